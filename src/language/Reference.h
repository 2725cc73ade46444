// The instruction and DOS reference: every entry of the reference files of a folder, with the
// look-ups the editor's help needs (an entry by word and kind, the words that start with what is
// typed, a service by its interrupt and AH or AX, the index).
//
// Loading reads every "*.ref" file of the folder, in name order; the shipped folder is
// "Reference" beside Syntax.hgl, found as the other data files are. A problem in the data is
// collected in Errors() with its file and line and leaves out only its entry (or, when a file
// cannot be read, that file). Two entries of one kind for one word (or two for one service) are
// a problem of the later one. The reference is read once and then only read: it may be shared
// between threads. Entries are never moved after loading, so the pointers it hands out live as
// long as the reference.
#pragma once

#include "ReferenceEntry.h"
#include "ReferenceReader.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// A reference file's name and bytes.
struct TReferenceSource {
    std::string Name;
    std::string Text;
};

// One word of the index and the entry it belongs to (an entry of several words is listed once
// for each).
struct TReferenceWord {
    std::string_view Word; // as the entry writes it
    const TReferenceEntry* Entry = nullptr;
};

class TReference {
public:
    TReference() = default;
    TReference(TReference&&) = default;
    TReference& operator=(TReference&&) = default;
    TReference(const TReference&) = delete;
    TReference& operator=(const TReference&) = delete;

    // The "*.ref" files of `folder`; a folder without any is an error of its own.
    static TReference LoadFolder(const std::string& folder);
    // The given texts, in their order.
    static TReference FromSources(const std::vector<TReferenceSource>& sources);

    const std::vector<TReferenceError>& Errors() const { return errors_; }

    // Every entry, in the order of the files and within them.
    const std::vector<TReferenceEntry>& Entries() const { return entries_; }
    size_t Count(TReferenceKind kind) const { return counts_[static_cast<size_t>(kind)]; }

    // The entry of `kind` for `word`, letter case ignored; null when there is none.
    const TReferenceEntry* Find(std::string_view word, TReferenceKind kind) const;
    // Every entry for `word`, in the order of TReferenceKind.
    std::vector<const TReferenceEntry*> FindAll(std::string_view word) const;
    // The index: every word of every entry except the services, sorted ignoring letter case, a
    // word's kinds in their order.
    const std::vector<TReferenceWord>& Words() const { return words_; }
    // The words of the index that start with `prefix` (letter case ignored), in index order.
    std::vector<TReferenceWord> WordsStartingWith(std::string_view prefix) const;

    // The service INT `interrupt` selects with AH = `ah` and, when it is known, AL = `al`: the
    // entry for all of AX when there is one, else the entry for AH. Null when neither exists.
    const TReferenceEntry* FindService(uint8_t interrupt, uint8_t ah, std::optional<uint8_t> al = std::nullopt) const;
    // The services of one interrupt in the order of their numbers.
    std::vector<const TReferenceEntry*> Services(uint8_t interrupt) const;
    // The entry a link leads to; null when it names none.
    const TReferenceEntry* Follow(const TReferenceLink& link) const;

private:
    void Add(std::vector<TReferenceEntry> read);
    void Index();
    void CheckLinks();
    const TReferenceEntry* ExactService(uint8_t interrupt, uint8_t ah, std::optional<uint8_t> al) const;

    std::vector<TReferenceEntry> entries_;
    std::vector<TReferenceError> errors_;
    std::vector<TReferenceWord> words_;
    std::vector<const TReferenceEntry*> services_; // sorted by interrupt, AH, then AL
    std::array<size_t, kReferenceKindCount> counts_{};
};

} // namespace korvel
