// The reference's entries written out for the reader, in the HTML Qt shows in a tip and in a
// text browser: a short form for the hover, the full entry with links for the help panel, the
// list of an interrupt's functions, and the index's first page. The labels ("Flags", "See also")
// come from the window's catalogue and the entries' texts from the reference, both in the
// interface's language.
#pragma once

#include "Catalogue.h"
#include "Reference.h"
#include "ReferenceTopic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The interface's language as an article needs it: the catalogue's labels and the reference's
// texts. Lives no longer than the catalogue it reads.
class TArticleTexts {
public:
    // `language` is one of the catalogue's ("English", "Russian"); throws TUnknownLanguageError
    // for another. The reference's texts are its Russian ones for "Russian", else its English.
    TArticleTexts(const TCatalogue& catalogue, std::string_view language);

    std::string Label(std::string_view key) const;
    // The label with "%1" and "%2" replaced.
    std::string Label(std::string_view key, std::string_view first, std::string_view second = {}) const;
    // Whether the catalogue has the key at all.
    bool HasLabel(std::string_view key) const;
    // A counted label ("REF_BITS" gives "REF_BITS_FEW" in Russian for 32) with "%1" the count.
    std::string Counted(std::string_view key, long long count) const;
    // What an entry of the kind is called ("instruction"), and a heading for all of them.
    std::string KindName(TReferenceKind kind) const;
    std::string KindHeading(TReferenceKind kind) const;

    const TReferenceTexts& Of(const TReferenceEntry& entry) const { return entry.In(reference_); }
    TReferenceLanguage Language() const { return reference_; }

private:
    const TCatalogue& catalogue_;
    std::string language_;
    size_t languageIndex_ = 0;
    TReferenceLanguage reference_ = TReferenceLanguage::English;
};

// --- For the hover --------------------------------------------------------------------------------
// The entry in a few lines: its words and title, its forms or syntax, flags or parts, and the
// first sentences of its text.
std::string ShortArticle(const TReferenceEntry& entry, const TArticleTexts& texts);
// The functions of INT `interrupt` (those of AH = `ah` when the reference has them), for an
// INT whose function the code before it does not tell.
std::string ShortServiceList(const TReference& reference, uint8_t interrupt, std::optional<uint8_t> ah,
                             const TArticleTexts& texts);
// The hover of a topic: the entry's short article, or the list of functions.
std::string ShortTopicArticle(const TReference& reference, const TReferenceTopic& topic, const TArticleTexts& texts);

// --- For the help panel ---------------------------------------------------------------------------
// Links between articles: "entry:N" (N the entry's place in the reference's Entries()), "int:N"
// (the list of the functions of INT N, decimal) and "index:" (the index's first page).
std::string EntryLink(const TReference& reference, const TReferenceEntry& entry);
std::string InterruptLink(uint8_t interrupt);
inline constexpr std::string_view kIndexLink = "index:";

struct TArticleTarget {
    const TReferenceEntry* Entry = nullptr;
    std::optional<uint8_t> Interrupt; // neither set: the index
};
// Where a link leads; nothing for a link that is not one of these.
std::optional<TArticleTarget> FollowArticleLink(const TReference& reference, std::string_view link);

// Everything the entry says, with its links.
std::string FullArticle(const TReference& reference, const TReferenceEntry& entry, const TArticleTexts& texts);
// Every function of an interrupt, each a link.
std::string ServiceListArticle(const TReference& reference, uint8_t interrupt, const TArticleTexts& texts);
// The index's first page: what the reference holds, the interrupts, and the problems found in
// its files.
std::string IndexArticle(const TReference& reference, const TArticleTexts& texts);

// The name a list shows for an entry: its word, or for a function "INT 21h AH=09h".
std::string IndexName(const TReferenceEntry& entry, std::string_view word);

// Text made safe to put into HTML.
std::string HtmlEscaped(std::string_view text);

} // namespace korvel
