/*
 * Reads a rules text into a highlighter's info and its tree of ranges, moving once through the
 * text with a single position. ReadTag finds the next tag and keeps its last quoted value in
 * tagValue_. ReadValue takes a leaf element's one-line text together with its closing tag.
 * ReadElement keeps the open elements on a stack, while ReadChild and ReadRangeChild decide which
 * children each element accepts and where their values go. Read checks the UniHighlighter header
 * and handles the top-level tags. Any error throws RulesFileError, and whatever was read before
 * the error stays in the highlighter.
 */
#include "RulesReader.h"

#include "RuleHighlighter.h"
#include "RulesTagNames.h"
#include "RulesValues.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace korvel {

namespace {

// Each name must compare strictly after the one before it, and >= 0 also rejects a repeated name,
// so the build stops on an entry that is out of order or duplicated.
constexpr bool TagTableIsSorted() {
    for (size_t i = 1; i < TagNameTexts.size(); ++i) {
        if (CompareTagNames(TagNameTexts[i - 1], TagNameTexts[i]) >= 0) return false;
    }
    return true;
}
static_assert(TagTableIsSorted(), "the tag table must stay sorted for its binary search");

// The elements that have children, each with the children it accepts.
enum class TElement : uint8_t { Info, General, Author, Version, History, Sample, Range, KW, Attributes };

// One open element on the reader's stack, holding only the pointer its element needs: Range for a
// Range frame, Group for a KW frame, and Attributes for an Attributes frame, which may be a
// group's set, a range's default set or its number set.
struct TFrame {
    TElement Element;
    // The tag that opened it, whose closing tag ends it.
    TTagName Name;
    TRuleRange* Range = nullptr;
    TRuleSymbolGroup* Group = nullptr;
    THighlighterAttributes* Attributes = nullptr;
};

// EndOfText comes when no '<' is left. Skipped comes only when ReadTag may pass unknown names.
// Closing also covers a tag whose quoted value runs to the end of the text.
enum class TTagKind : uint8_t { EndOfText, Skipped, Opening, Closing };

struct TTag {
    TTagKind Kind;
    TTagName Name;
};

class TRulesReader {
public:
    // Everything from the first NUL onwards is ignored; when there is no NUL, find returns npos
    // and the min keeps the whole text.
    TRulesReader(std::string_view text, TRuleHighlighter& highlighter)
        : text_(text.substr(0, std::min(text.size(), text.find('\0')))), highlighter_(highlighter) {}

    void Read();

private:
    TTag ReadTag(bool allowUnknown);
    std::string ReadValue(TTagName element);
    // Reads an element's children, and theirs, until its closing tag.
    void ReadElement(const TFrame& element);
    // Handles an opening tag inside `frame`; false when the element does not accept it.
    bool ReadChild(const TFrame& frame, TTagName child, std::vector<TFrame>& open);
    bool ReadRangeChild(TRuleRange& range, TTagName child, std::vector<TFrame>& open);

    [[noreturn]] void Fail(const std::string& message) const {
        throw RulesFileError(message);
    }
    [[noreturn]] void FailEndOfLine() const {
        // Used both when a CR and when the end of the text cuts a tag or a value short.
        Fail("Unexpected end of line. Line " + std::to_string(line_));
    }

    std::string_view text_;
    TRuleHighlighter& highlighter_;
    // Offset in text_ where the next search for '<' starts; ReadValue also reads its text from
    // here.
    size_t pos_ = 0;
    // The CRs passed while looking for tags.
    int32_t line_ = 0;
    // The last tag's quoted value, decoded.
    std::string tagValue_;
};

// The header must be the first tag and a known one. After it, unknown tags are skipped, and
// reading succeeds only at the closing /UniHighlighter; any other closing tag at this level, or
// the end of the text, fails.
void TRulesReader::Read() {
    const TTag header = ReadTag(false);
    if (header.Kind != TTagKind::Opening || header.Name != TTagName::UniHighlighter) {
        Fail("Highlighter header tag (\"<UniHighlighter>\") was not found.");
    }
    for (;;) {
        const TTag tag = ReadTag(true);
        if (tag.Kind == TTagKind::EndOfText || tag.Kind == TTagKind::Closing) {
            if (tag.Kind == TTagKind::Closing && tag.Name == TTagName::UniHighlighter) return;
            break;
        }
        if (tag.Kind == TTagKind::Skipped) continue;
        switch (tag.Name) {
        case TTagName::Copyright:
            // Read only to consume the text and its closing tag; the value is not stored.
            ReadValue(TTagName::Copyright);
            break;
        case TTagName::Info:
            ReadElement({TElement::Info, TTagName::Info});
            break;
        case TTagName::Range:
            // Every top-level range fills the root; the last one names it.
            highlighter_.RootRange().Name = tagValue_;
            // The name is taken from tagValue_ first because ReadElement's first ReadTag clears
            // it.
            ReadElement({TElement::Range, TTagName::Range, &highlighter_.RootRange()});
            break;
        default:
            // Other known tags are passed over; their contents are then read at this level.
            break;
        }
    }
    Fail("Closing tag: /UniHighlighter was not found. Line " + std::to_string(line_));
}

// Searches for the next '<' from pos_. Spaces after '<' are passed over, a '/' makes the tag a
// closing one, and the name runs up to a space or '>'. A known tag is then read through its '>'.
// For example, "< /Range>" gives Closing Range, with pos_ just past the '>'.
TTag TRulesReader::ReadTag(bool allowUnknown) {
    tagValue_.clear();
    const char* begin = text_.data();
    const char* end = begin + text_.size();

    const char* cursor = begin + pos_;
    const auto* opening = static_cast<const char*>(std::memchr(cursor, '<', static_cast<size_t>(end - cursor)));
    const char* stop = opening != nullptr ? opening : end;
    // line_ counts the CRs in text between tags; a tag may contain a CR only inside quotes.
    line_ += static_cast<int32_t>(std::count(cursor, stop, '\r'));
    if (opening == nullptr) {
        pos_ = text_.size();
        return {TTagKind::EndOfText, TTagName::UniHighlighter};
    }

    cursor = opening + 1;
    while (cursor != end && *cursor == ' ') ++cursor;
    const bool closing = cursor != end && *cursor == '/';
    if (closing) ++cursor;

    const char* nameBegin = cursor;
    while (cursor != end && *cursor != ' ' && *cursor != '>') {
        if (*cursor == '\r') FailEndOfLine();
        ++cursor;
    }
    if (cursor == end) FailEndOfLine();
    const std::string_view written(nameBegin, static_cast<size_t>(cursor - nameBegin));
    // Set before the name lookup, so a Skipped return resumes just after the name.
    pos_ = static_cast<size_t>(cursor - begin);

    const std::optional<TTagName> name = FindTagName(written);
    if (!name) {
        // At the top level the rest of an unknown tag is read as text between tags.
        if (allowUnknown) return {TTagKind::Skipped, TTagName::UniHighlighter};
        Fail("Tag \"" + std::string(written) + "\" is unknown (line " + std::to_string(line_) + ")");
    }

    // Between the name and '>', only the quoted parts matter; other characters are passed over,
    // and a CR or the end of the text outside quotes fails. With <Range "a" "b">, the value kept
    // is b.
    for (;;) {
        if (cursor == end || *cursor == '\r') FailEndOfLine();
        if (*cursor == '>') break;
        if (*cursor == '"') {
            // The last quoted part is the value; inside it '>' and CR are ordinary.
            const char* quoted = cursor + 1;
            const auto* closingQuote =
                static_cast<const char*>(std::memchr(quoted, '"', static_cast<size_t>(end - quoted)));
            if (closingQuote == nullptr) {
                // Cut off inside the quotes: the tag ends there and counts as a closing tag.
                tagValue_ = DecodeEntities(std::string_view(quoted, static_cast<size_t>(end - quoted)));
                pos_ = text_.size();
                return {TTagKind::Closing, *name};
            }
            tagValue_ = DecodeEntities(std::string_view(quoted, static_cast<size_t>(closingQuote - quoted)));
            cursor = closingQuote + 1;
            continue;
        }
        ++cursor;
    }
    pos_ = static_cast<size_t>(cursor + 1 - begin);
    return {closing ? TTagKind::Closing : TTagKind::Opening, *name};
}

// Reads a leaf element's text, which must end at the next '<' on the same line, and then requires
// that tag to close this same element. For example, <Name>Pascal</Name> yields Pascal, while a CR
// before the '<' fails.
std::string TRulesReader::ReadValue(TTagName element) {
    const size_t valueBegin = pos_;
    const size_t valueEnd = text_.find_first_of("<\r", valueBegin);
    if (valueEnd == std::string_view::npos || text_[valueEnd] == '\r') FailEndOfLine();
    const std::string_view raw = text_.substr(valueBegin, valueEnd - valueBegin);
    // Text without '&' is copied as it is and skips the decoding.
    std::string value = raw.find('&') == std::string_view::npos ? std::string(raw) : DecodeEntities(raw);
    pos_ = valueEnd;

    // With false, an unknown tag fails here too rather than being skipped.
    const TTag tag = ReadTag(false);
    if (tag.Kind != TTagKind::Closing || tag.Name != element) {
        Fail("Close tag: /" + std::string(TagNameText(element)) + " is not found. Line " + std::to_string(line_));
    }
    return value;
}

// Loops until the given element's closing tag is read. Children that have children of their own
// are pushed, while leaf children are consumed whole by ReadValue inside ReadChild, so every
// closing tag met here must match the top frame.
void TRulesReader::ReadElement(const TFrame& element) {
    // Ranges nest to any depth: the open elements are kept on an explicit stack.
    std::vector<TFrame> open{element};
    while (!open.empty()) {
        // A copy, not a reference: ReadChild pushes onto open, which may reallocate and leave a
        // reference dangling.
        const TFrame frame = open.back();
        const TTag tag = ReadTag(false);
        switch (tag.Kind) {
        case TTagKind::EndOfText:
            Fail("Unexpected end of text: closing tag /" + std::string(TagNameText(frame.Name)) +
                 " was not found. Line " + std::to_string(line_));
        case TTagKind::Closing:
            if (tag.Name != frame.Name) {
                Fail("Unexpected tag: /" + std::string(TagNameText(tag.Name)) + " line " + std::to_string(line_));
            }
            open.pop_back();
            break;
        case TTagKind::Opening:
            if (!ReadChild(frame, tag.Name, open)) {
                Fail("Unexpected tag: " + std::string(TagNameText(tag.Name)) + " line " + std::to_string(line_));
            }
            break;
        case TTagKind::Skipped:
            break;
        }
    }
}

// Dispatches on the element in force. Info parts are stored in highlighter_.Info, Range children
// go to ReadRangeChild, and keyword-group and attribute children write through the frame's Group
// or Attributes pointer.
bool TRulesReader::ReadChild(const TFrame& frame, TTagName child, std::vector<TFrame>& open) {
    THighlighterInfo& info = highlighter_.Info;
    switch (frame.Element) {
    case TElement::Info:
        switch (child) {
        case TTagName::General: open.push_back({TElement::General, child}); return true;
        case TTagName::Author: open.push_back({TElement::Author, child}); return true;
        case TTagName::Version: open.push_back({TElement::Version, child}); return true;
        case TTagName::History: open.push_back({TElement::History, child}); return true;
        case TTagName::Sample:
            // A new Sample element replaces any earlier sample lines, whereas History lines keep
            // accumulating across History elements.
            info.Sample.clear();
            open.push_back({TElement::Sample, child});
            return true;
        default: return false;
        }
    case TElement::General:
        switch (child) {
        case TTagName::Name: info.General.Name = ReadValue(child); return true;
        case TTagName::FileTypeName: info.General.FileTypeName = ReadValue(child); return true;
        case TTagName::Layout: info.General.Layout = ReadValue(child); return true;
        default: return false;
        }
    case TElement::Author:
        switch (child) {
        case TTagName::Name: info.Author.Name = ReadValue(child); return true;
        case TTagName::Email: info.Author.Email = ReadValue(child); return true;
        case TTagName::Web: info.Author.Web = ReadValue(child); return true;
        case TTagName::Copyright: info.Author.Copyright = ReadValue(child); return true;
        case TTagName::Company: info.Author.Company = ReadValue(child); return true;
        case TTagName::Remark: info.Author.Remark = ReadValue(child); return true;
        default: return false;
        }
    case TElement::Version:
        switch (child) {
        case TTagName::Version: info.Version.Version = ParseRulesInteger(ReadValue(child)); return true;
        case TTagName::Revision: info.Version.Revision = ParseRulesInteger(ReadValue(child)); return true;
        case TTagName::Date: info.Version.Date = ParseRulesInteger(ReadValue(child)); return true;
        case TTagName::Type: {
            const std::string type = ReadValue(child);
            // Any text other than Beta or Release, including an empty one, gives vtInternalTest.
            info.Version.Type = type == "Beta"      ? THighlighterInfo::vtBeta
                                : type == "Release" ? THighlighterInfo::vtRelease
                                                    : THighlighterInfo::vtInternalTest;
            return true;
        }
        default: return false;
        }
    case TElement::History:
        if (child != TTagName::H) return false;
        info.History.push_back(ReadValue(child));
        return true;
    case TElement::Sample:
        if (child != TTagName::S) return false;
        info.Sample.push_back(ReadValue(child));
        return true;
    case TElement::Range:
        return ReadRangeChild(*frame.Range, child, open);
    case TElement::KW:
        switch (child) {
        // W adds one keyword per element, to the group that was created when its KW tag opened.
        case TTagName::Attri: open.push_back({TElement::Attributes, child, nullptr, nullptr, frame.Group->Attributes}); return true;
        case TTagName::W: frame.Group->Keywords.push_back(ReadValue(child)); return true;
        default: return false;
        }
    case TElement::Attributes:
        switch (child) {
        // The colour and style settings overwrite the attribute set the frame points to, so the
        // last one given wins.
        case TTagName::Back: frame.Attributes->Background = ParseRulesColor(ReadValue(child)); return true;
        case TTagName::Fore: frame.Attributes->Foreground = ParseRulesColor(ReadValue(child)); return true;
        case TTagName::Style: frame.Attributes->Style = ParseRulesStyle(ReadValue(child)); return true;
        default: return false;
        }
    }
    return false;
}

// Each setting overwrites the range's earlier value, so the last occurrence wins. Def, Num, KW and
// Range push frames whose children ReadElement reads afterwards.
bool TRulesReader::ReadRangeChild(TRuleRange& range, TTagName child, std::vector<TFrame>& open) {
    switch (child) {
    case TTagName::OpenSymbol: range.OpenSymbol.Text = ReadValue(child); return true;
    case TTagName::CloseSymbol: range.CloseSymbol.Text = ReadValue(child); return true;
    case TTagName::DelimiterChars: range.DelimiterChars = ParseRulesCharSet(ReadValue(child)); return true;
    case TTagName::AnyTerm:
        // Only an AnyTerm that is present leaves tmAuto: true gives tmAnyTerm and false gives
        // tmNeedTerm.
        range.OpenSymbol.TermMode = ParseRulesBoolean(ReadValue(child)) ? tmAnyTerm : tmNeedTerm;
        return true;
    case TTagName::CloseOnTerm: range.CloseOnTerm = ParseRulesBoolean(ReadValue(child)); return true;
    case TTagName::CloseOnEol: range.CloseOnEol = ParseRulesBoolean(ReadValue(child)); return true;
    case TTagName::CaseSensitive: range.SetCaseSensitive(ParseRulesBoolean(ReadValue(child))); return true;
    case TTagName::Def: open.push_back({TElement::Attributes, child, nullptr, nullptr, &range.DefaultAttri}); return true;
    case TTagName::Num: open.push_back({TElement::Attributes, child, nullptr, nullptr, &range.NumberAttri}); return true;
    case TTagName::KW: {
        // Appended before its contents are read, so a failure leaves it in the tree.
        auto group = std::make_unique<TRuleSymbolGroup>("", range.AddAttribute("unknown"));
        // tagValue_ still holds the KW tag's quoted value, since no tag has been read since then.
        // The group starts with no keywords, and its attribute set is owned by the range.
        group->Name = tagValue_;
        TRuleSymbolGroup* added = group.get();
        range.AddSymbolGroup(std::move(group));
        open.push_back({TElement::KW, child, nullptr, added});
        return true;
    }
    case TTagName::Range: {
        // The open and close texts start empty and are filled by the sub-range's own OpenSymbol
        // and CloseSymbol children. Later tags go to this sub-range until its /Range closes the
        // pushed frame.
        auto subRange = std::make_unique<TRuleRange>("", "");
        // tagValue_ is the quoted value of this Range tag, read just before.
        subRange->Name = tagValue_;
        TRuleRange* added = subRange.get();
        range.AddRange(std::move(subRange));
        open.push_back({TElement::Range, child, added});
        return true;
    }
    default: return false;
    }
}

} // namespace

// Throws RulesFileError at the first error; nothing is undone, so the highlighter keeps what was
// read before it.
void ReadRules(std::string_view text, TRuleHighlighter& highlighter) {
    TRulesReader(text, highlighter).Read();
}

} // namespace korvel
