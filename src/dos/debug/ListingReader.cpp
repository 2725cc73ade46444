#include "ListingReader.h"

#include "AsciiCase.h"
#include "LineSplitting.h"
#include "ListingColumns.h"
#include "ListingDirectives.h"
#include "ReportText.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace korvel {

using namespace debuginfo;

const TListingSegment* TListing::FindSegment(const std::string& name) const {
    for (const auto& segment : Segments) {
        if (EqualsIgnoringCase(segment.Name, name)) return &segment;
    }
    return nullptr;
}

const TListingSymbol* TListing::FindSymbol(const std::string& name) const {
    for (const auto& symbol : Symbols) {
        if (EqualsIgnoringCase(symbol.Name, name)) return &symbol;
    }
    return nullptr;
}

namespace {

enum class TPart { Source, Symbols, Segments, Other };

// A file's lines as compared with listed lines, and where each text stands.
struct TSourceFile {
    std::vector<std::string> Lines;  // blanks collapsed
    std::unordered_map<std::string, std::vector<size_t>> Where;
};

// Blanks collapsed to one space and trimmed, for comparing a listed line with its source.
std::string Normalised(std::string_view text) {
    std::string normal;
    for (const auto word : SplitWords(text)) {
        if (!normal.empty()) normal += ' ';
        normal.append(word);
    }
    return normal;
}

// Both with blanks collapsed; the listing may cut a long line short.
bool SameLine(const std::string& listed, const std::string& source) {
    return listed == source || (listed.size() >= 60 && source.compare(0, listed.size(), listed) == 0);
}

// One level of nesting: a file whose lines are being listed, or a macro's expansion.
struct TLevel {
    bool Macro = false;
    int File = 0;
    int Line = 0;     // the file's line listed last (for a macro: the line that invoked it)
    size_t Next = 0;  // a file's next line, from 0
};

class TListingWalk {
public:
    explicit TListingWalk(const TSourceTexts& sources) : sources_(sources) {
        listing_.Files.emplace_back();
        levels_.push_back(TLevel{});
    }

    void Line(std::string_view raw) {
        while (!raw.empty() && (raw.front() == '\f')) raw.remove_prefix(1);
        const std::string_view trimmed = TrimBlanks(raw);
        if (trimmed.rfind("Turbo Assembler", 0) == 0) {
            titleNext_ = true;
            return;
        }
        // The line after a page header is the page's title: the source's name, or the name of
        // the table the page holds.
        const bool title = titleNext_;
        titleNext_ = false;
        if (trimmed == "Symbol Table") {
            part_ = TPart::Symbols;
            return;
        }
        if (trimmed.rfind("Groups & Segments", 0) == 0) {
            part_ = TPart::Segments;
            return;
        }
        if (trimmed == "Error Summary" || trimmed.rfind("Macro Name", 0) == 0 ||
            trimmed.rfind("Structure Name", 0) == 0 || trimmed.rfind("Record Name", 0) == 0 ||
            trimmed.rfind("Type Name", 0) == 0 || trimmed.rfind("Cross Reference", 0) == 0) {
            part_ = TPart::Other;
            return;
        }
        if (title) {
            if (listing_.Files[0].empty() && part_ == TPart::Source) listing_.Files[0] = std::string(trimmed);
            return;
        }
        if (trimmed.empty()) return;
        if (trimmed.rfind("**", 0) == 0 || trimmed.rfind("*Warning*", 0) == 0) return;  // messages
        switch (part_) {
        case TPart::Source: SourceLine(raw); break;
        case TPart::Symbols: SymbolRow(raw); break;
        case TPart::Segments: SegmentRow(raw); break;
        case TPart::Other: break;
        }
    }

    TListing Finish() {
        NameSimplifiedSegments();
        return std::move(listing_);
    }

private:
    void SourceLine(std::string_view raw) {
        auto columns = ParseListingColumns(raw);
        if (!columns) {
            ++listing_.SkippedLines;
            continued_ = false;
            return;
        }
        if (continued_ && !listing_.Lines.empty()) {
            TListingColumns more;
            ReadCodeField(columns->Rest, more);
            TListedLine& last = listing_.Lines.back();
            last.Bytes.insert(last.Bytes.end(), more.Bytes.begin(), more.Bytes.end());
            last.BytesKnown = last.BytesKnown && more.BytesKnown;
            continued_ = more.Continued;
            return;
        }
        continued_ = columns->Continued;
        EnterDepth(columns->Depth);

        TListedLine line;
        TLevel& level = levels_.back();
        if (level.Macro) {
            line.Expansion = true;
        } else {
            PlaceInFile(level, columns->Text);
        }
        line.File = level.File;
        line.Line = level.Line;
        line.Offset = columns->Offset;
        line.Bytes = std::move(columns->Bytes);
        line.BytesKnown = columns->BytesKnown;
        line.Text = std::move(columns->Text);

        const TDirective directive = ReadDirective(line.Text);
        if (directive.Kind == TDirectiveKind::OpenSegment) segments_.push_back(directive.Name);
        if (directive.Kind == TDirectiveKind::SimplifiedSegment) {
            if (segments_.empty()) {
                segments_.push_back(directive.Name);
            } else {
                segments_.back() = directive.Name;
            }
        }
        if (!segments_.empty()) line.Segment = segments_.back();
        if (directive.Kind == TDirectiveKind::CloseSegment && !segments_.empty()) segments_.pop_back();

        const auto depth = static_cast<size_t>(columns->Depth);
        if (pendingIncludes_.size() <= depth) pendingIncludes_.resize(depth + 1);
        pendingIncludes_[depth] = directive.Kind == TDirectiveKind::Include ? directive.Name : std::string();
        listing_.Lines.push_back(std::move(line));
    }

    // Leaves the levels deeper than `depth` and opens the ones up to it: an INCLUDE file's when
    // the line before at the level above was its directive, else a macro's expansion that
    // belongs to that line.
    void EnterDepth(int depth) {
        const auto wanted = static_cast<size_t>(depth) + 1;
        while (levels_.size() > wanted) levels_.pop_back();
        while (levels_.size() < wanted) {
            const size_t above = levels_.size() - 1;
            TLevel level = levels_.back();
            if (above < pendingIncludes_.size() && !pendingIncludes_[above].empty()) {
                level = TLevel{false, FileIndex(pendingIncludes_[above]), 0, 0};
                pendingIncludes_[above].clear();
            } else {
                level.Macro = true;
                if (level.Line == 0) level.Line = 1;
            }
            levels_.push_back(level);
        }
    }

    // The next line of the level's file, or the first one further on with the listed text.
    void PlaceInFile(TLevel& level, const std::string& text) {
        size_t taken = level.Next;
        if (const TSourceFile* source = Source(level.File)) {
            const std::string listed = Normalised(text);
            const bool here = taken < source->Lines.size() && SameLine(listed, source->Lines[taken]);
            const auto found = here || listed.empty() ? source->Where.end() : source->Where.find(listed);
            if (found != source->Where.end()) {
                const auto after = std::upper_bound(found->second.begin(), found->second.end(), taken);
                if (after != found->second.end()) taken = *after;
            }
        }
        level.Line = static_cast<int>(taken) + 1;
        level.Next = taken + 1;
    }

    const TSourceFile* Source(int file) {
        if (!sources_) return nullptr;
        const auto index = static_cast<size_t>(file);
        if (loaded_.size() <= index) loaded_.resize(index + 1);
        auto& slot = loaded_[index];
        if (!slot.first) {
            slot.first = true;
            if (const auto text = sources_(file, listing_.Files[index])) {
                slot.second = std::make_unique<TSourceFile>();
                for (const auto line : SplitLines(*text)) {
                    slot.second->Where[Normalised(line)].push_back(slot.second->Lines.size());
                    slot.second->Lines.push_back(Normalised(line));
                }
            }
        }
        return slot.second.get();
    }

    int FileIndex(const std::string& name) {
        for (size_t i = 1; i < listing_.Files.size(); ++i) {
            if (EqualsIgnoringCase(listing_.Files[i], name)) return static_cast<int>(i);
        }
        listing_.Files.push_back(name);
        return static_cast<int>(listing_.Files.size() - 1);
    }

    // "NAME  TYPE  VALUE", a long name maybe on a line of its own; "Symbol Name ..." heads the table.
    void SymbolRow(std::string_view raw) {
        const std::string line = ExpandTabs(raw);
        const auto words = SplitWords(line);
        if (line.rfind("Symbol Name", 0) == 0) return;
        const bool indented = line.front() == ' ';
        if (words.size() == 1 && !indented) {
            pendingName_ = std::string(words[0]);
            return;
        }
        size_t first = 0;
        TListingSymbol symbol;
        if (indented && !pendingName_.empty()) {
            symbol.Name = std::move(pendingName_);
        } else if (!indented && words.size() >= 2) {
            symbol.Name = std::string(words[0]);
            first = 1;
        } else {
            ++listing_.SkippedLines;
            return;
        }
        pendingName_.clear();
        if (first >= words.size()) {
            ++listing_.SkippedLines;
            return;
        }
        symbol.Type = std::string(words[first]);
        const size_t valueAt = static_cast<size_t>(words[first].data() + words[first].size() - line.data());
        std::string_view value = TrimBlanks(std::string_view(line).substr(valueAt));
        // A cross-reference listing adds the lines that define and use the symbol: "#12 15".
        const size_t cref = value.find(" #");
        if (symbol.Type != "Text" && cref != std::string_view::npos) value = TrimBlanks(value.substr(0, cref));
        if (!value.empty() && value.front() == '#') value = {};
        symbol.Value = std::string(value);
        const auto valueWords = SplitWords(value);
        if (!valueWords.empty()) {
            const size_t colon = valueWords[0].find(':');
            if (colon != std::string_view::npos && colon > 0) {
                if (const auto offset = ParseHex(valueWords[0].substr(colon + 1))) {
                    symbol.Segment = std::string(valueWords[0].substr(0, colon));
                    symbol.Offset = offset;
                }
            }
        }
        listing_.Symbols.push_back(std::move(symbol));
    }

    // "NAME  Group", then its segments indented: "  _DATA  16  0006 Word  Public  DATA".
    void SegmentRow(std::string_view raw) {
        const std::string line = ExpandTabs(raw);
        const auto words = SplitWords(line);
        const bool indented = line.front() == ' ';
        if (words.size() == 2 && words[1] == "Group") {
            group_ = std::string(words[0]);
            return;
        }
        if (!indented) group_.clear();
        const auto bits = words.size() >= 5 ? ParseDecimal(words[1]) : std::nullopt;
        const auto size = words.size() >= 5 ? ParseHex(words[2]) : std::nullopt;
        if (!bits || !size) {
            ++listing_.SkippedLines;
            return;
        }
        TListingSegment segment;
        segment.Name = std::string(words[0]);
        segment.Group = group_;
        segment.Bits = static_cast<int>(*bits);
        segment.Size = *size;
        segment.Align = std::string(words[3]);
        segment.Combine = std::string(words[4]);
        if (words.size() > 5) segment.Class = Unquote(words[5]);
        listing_.Segments.push_back(std::move(segment));
    }

    static std::string Unquote(std::string_view text) {
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
        return std::string(text);
    }

    // A simplified directive's default name (_TEXT) that the segment table does not hold stands
    // for the segment named like it there (a medium model's NAME_TEXT), else the one of its class.
    void NameSimplifiedSegments() {
        if (listing_.Segments.empty()) return;
        for (auto& line : listing_.Lines) {
            if (line.Segment.empty()) continue;
            if (const auto* known = listing_.FindSegment(line.Segment)) {
                line.Segment = known->Name;
                continue;
            }
            const std::string_view segmentClass = SimplifiedSegmentClass(line.Segment);
            if (segmentClass.empty()) continue;
            const TListingSegment* chosen = nullptr;
            for (const auto& segment : listing_.Segments) {
                const bool namedLike = segment.Name.size() > line.Segment.size() &&
                                       EqualsIgnoringCase(std::string_view(segment.Name).substr(
                                                              segment.Name.size() - line.Segment.size()),
                                                          line.Segment);
                if (namedLike) {
                    chosen = &segment;
                    break;
                }
                if (chosen == nullptr && EqualsIgnoringCase(segment.Class, segmentClass)) chosen = &segment;
            }
            if (chosen != nullptr) line.Segment = chosen->Name;
        }
    }

    const TSourceTexts& sources_;
    TListing listing_;
    TPart part_ = TPart::Source;
    bool titleNext_ = false;
    bool continued_ = false;
    std::vector<TLevel> levels_;
    std::vector<std::string> pendingIncludes_;  // per depth: the file the last line there included
    std::vector<std::string> segments_;         // open segments, innermost last
    std::vector<std::pair<bool, std::unique_ptr<TSourceFile>>> loaded_;
    std::string pendingName_;
    std::string group_;
};

} // namespace

TListing ReadListing(std::string_view text, const TSourceTexts& sources) {
    TListingWalk walk(sources);
    TLineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) walk.Line(line);
    return walk.Finish();
}

} // namespace korvel
