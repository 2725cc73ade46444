#include "LinkMap.h"

#include "AsciiCase.h"
#include "LineSplitting.h"
#include "ReportText.h"

namespace korvel {

using namespace debuginfo;

const TMapSegment* TLinkMap::FindSegment(std::string_view name) const {
    for (const auto& segment : Segments) {
        if (EqualsIgnoringCase(segment.Name, name)) return &segment;
    }
    return nullptr;
}

const TMapPublic* TLinkMap::FindPublic(std::string_view name) const {
    for (const auto& symbol : Publics) {
        if (EqualsIgnoringCase(symbol.Name, name)) return &symbol;
    }
    return nullptr;
}

namespace {

enum class TSection { None, Segments, Detailed, Publics, LineNumbers };

// "00020H" as 0x20.
std::optional<uint32_t> ParseHexWithH(std::string_view word) {
    if (word.size() < 2 || AsciiUpper(word.back()) != 'H') return std::nullopt;
    return ParseHex(word.substr(0, word.size() - 1));
}

std::optional<TMapAddress> ParseAddress(std::string_view word) {
    const auto pair = ParseHexPair(word);
    if (!pair || pair->First > 0xFFFF || pair->Second > 0xFFFF) return std::nullopt;
    return TMapAddress{static_cast<uint16_t>(pair->First), static_cast<uint16_t>(pair->Second)};
}

class TMapWalk {
public:
    void Line(std::string_view raw) {
        const std::string line = ExpandTabs(raw);
        const auto words = SplitWords(line);
        if (words.empty()) return;
        if (Heading(words)) return;
        bool read = false;
        switch (section_) {
        case TSection::Segments: read = SegmentRow(words); break;
        case TSection::Detailed: read = DetailedRow(words); break;
        case TSection::Publics: read = PublicRow(words); break;
        case TSection::LineNumbers: read = LineNumberRow(words); break;
        case TSection::None: break;
        }
        if (!read) ++map_.SkippedLines;
    }

    TLinkMap Finish() { return std::move(map_); }

private:
    bool Heading(const std::vector<std::string_view>& words) {
        if (words.size() >= 4 && words[0] == "Start" && words[1] == "Stop" && words[2] == "Length") {
            section_ = TSection::Segments;
            return true;
        }
        if (words.size() >= 3 && words[0] == "Detailed" && words[1] == "map") {
            section_ = TSection::Detailed;
            return true;
        }
        if (words.size() >= 3 && words[words.size() - 2] == "by" && words[words.size() - 3] == "Publics") {
            section_ = TSection::Publics;
            return true;
        }
        if (words.size() >= 5 && words[0] == "Line" && words[1] == "numbers" && words[2] == "for") {
            section_ = TSection::LineNumbers;
            lineFile_.clear();
            lineSegment_.clear();
            const std::string_view module = words[3];
            const size_t open = module.find('(');
            if (open != std::string_view::npos && module.back() == ')') {
                lineFile_ = std::string(module.substr(open + 1, module.size() - open - 2));
            } else {
                lineFile_ = std::string(module);
            }
            if (words[words.size() - 2] == "segment") lineSegment_ = std::string(words.back());
            return true;
        }
        if (words.size() == 5 && words[0] == "Program" && words[1] == "entry" && words[3] == "at") {
            if (auto entry = ParseAddress(words[4])) {
                map_.Entry = entry;
            } else {
                ++map_.SkippedLines;
            }
            section_ = TSection::None;
            return true;
        }
        return false;
    }

    bool SegmentRow(const std::vector<std::string_view>& words) {
        if (words.size() < 4) return false;
        const auto start = ParseHexWithH(words[0]);
        const auto stop = ParseHexWithH(words[1]);
        const auto length = ParseHexWithH(words[2]);
        if (!start || !stop || !length) return false;
        TMapSegment segment;
        segment.Start = *start;
        segment.Length = *length;
        segment.Name = std::string(words[3]);
        if (words.size() > 4) segment.Class = std::string(words[4]);
        map_.Segments.push_back(std::move(segment));
        return true;
    }

    // "0002:0000 000E C=DATA S=_DATA G=DGROUP M=HELLO.ASM ACBP=48": the group of a segment.
    bool DetailedRow(const std::vector<std::string_view>& words) {
        const auto address = words.empty() ? std::nullopt : ParseAddress(words[0]);
        if (!address) return false;
        std::string name;
        std::string group;
        for (const auto word : words) {
            if (word.rfind("S=", 0) == 0) name = std::string(word.substr(2));
            if (word.rfind("G=", 0) == 0) group = std::string(word.substr(2));
        }
        if (name.empty()) return false;
        if (group == "(none)") group.clear();
        for (auto& segment : map_.Segments) {
            if (EqualsIgnoringCase(segment.Name, name) && segment.Group.empty()) {
                segment.Group = group;
                break;
            }
        }
        return true;
    }

    bool PublicRow(const std::vector<std::string_view>& words) {
        if (words.size() < 2) return false;
        const auto address = ParseAddress(words[0]);
        if (!address) return false;
        TMapPublic symbol;
        symbol.Address = *address;
        size_t name = 1;
        if (words.size() >= 3 && (words[1] == "Abs" || words[1] == "Idle")) {
            symbol.Absolute = words[1] == "Abs";
            name = 2;
        }
        symbol.Name = std::string(words[name]);
        // "by Value" lists the same symbols again.
        if (map_.FindPublic(symbol.Name) == nullptr) map_.Publics.push_back(std::move(symbol));
        return true;
    }

    // Pairs of "LINE SSSS:OOOO", several on a row.
    bool LineNumberRow(const std::vector<std::string_view>& words) {
        if (words.size() % 2 != 0) return false;
        std::vector<TMapLineNumber> row;
        for (size_t i = 0; i < words.size(); i += 2) {
            const auto line = ParseDecimal(words[i]);
            const auto address = ParseAddress(words[i + 1]);
            if (!line || !address) return false;
            row.push_back(TMapLineNumber{lineFile_, lineSegment_, static_cast<int>(*line), *address});
        }
        map_.LineNumbers.insert(map_.LineNumbers.end(), row.begin(), row.end());
        return true;
    }

    TLinkMap map_;
    TSection section_ = TSection::None;
    std::string lineFile_;
    std::string lineSegment_;
};

} // namespace

TLinkMap ReadLinkMap(std::string_view text) {
    TMapWalk walk;
    TLineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) walk.Line(line);
    return walk.Finish();
}

} // namespace korvel
