// The coloured listings. Both cut each line into runs of one look and write a change of colour
// only between runs, and each line of the listing begins and ends in the plain look, so that any
// line of it can be shown alone.
#include "Listings.h"

#include "DisplayText.h"
#include "ListingRuns.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvel {

namespace {

// The parameters of the escape that selects a look: 24-bit colours, then the styles.
std::string AnsiParameters(const TLook& look) {
    std::string parameters;
    const auto color = [&](const char* selector, const std::optional<TRgb>& rgb) {
        if (!rgb) return;
        if (!parameters.empty()) parameters += ';';
        parameters += selector;
        for (unsigned part : {rgb->Red, rgb->Green, rgb->Blue}) {
            parameters += ';';
            AppendDecimal(parameters, part);
        }
    };
    color("38;2", look.Foreground);
    color("48;2", look.Background);
    for (const auto& [style, code] : {std::pair{fsBold, "1"}, {fsItalic, "3"}, {fsUnderline, "4"}, {fsStrikeOut, "9"}}) {
        if (!(look.Style & style)) continue;
        if (!parameters.empty()) parameters += ';';
        parameters += code;
    }
    return parameters;
}

constexpr std::string_view AnsiReset = "\x1b[0m";

// The escape that goes from one look to another, made once per look: from the plain look it only
// selects; from another it resets and selects in one escape.
class TAnsiEscapes {
public:
    explicit TAnsiEscapes(const TLookTable& looks) : looks_(looks) {}

    std::string_view Between(int from, int to) {
        if (to == TLookTable::Plain) return AnsiReset;
        if (static_cast<size_t>(to) >= escapes_.size()) [[unlikely]] MakeUpTo(to);
        const TEscapes& escapes = escapes_[static_cast<size_t>(to)];
        return from == TLookTable::Plain ? escapes.FromPlain : escapes.FromOther;
    }

private:
    struct TEscapes {
        std::string FromPlain;
        std::string FromOther;
    };
    void MakeUpTo(int look) {
        while (static_cast<int>(escapes_.size()) <= look) {
            const std::string parameters = AnsiParameters(looks_.Look(static_cast<int>(escapes_.size())));
            escapes_.push_back({"\x1b[" + parameters + "m", "\x1b[0;" + parameters + "m"});
        }
    }

    const TLookTable& looks_;
    std::vector<TEscapes> escapes_;
};

class TAnsiListingWriter final : public TListingWriter {
public:
    TAnsiListingWriter(TRuleHighlighter& highlighter, bool utf8)
        : highlighter_(highlighter), looks_(highlighter.RootRange()), escapes_(looks_), display_(utf8, false) {
        ReadAsFewTokensAsTheLooksAllow(highlighter_, looks_);
    }

    void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) override {
        WriteRuns(
            highlighter_, lines, end, index, looks_, display_, "\n", out,
            [&](int from, int to) { out.Append(escapes_.Between(from, to)); },
            [&] { LineListed(highlighter_, out); });
    }

private:
    TRuleHighlighter& highlighter_;
    TLookTable looks_;
    TAnsiEscapes escapes_;
    const TDisplayText display_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeAnsiListingWriter(TRuleHighlighter& highlighter, bool utf8) {
    return std::make_unique<TAnsiListingWriter>(highlighter, utf8);
}

namespace {

std::string CssDeclarations(const TLook& look) {
    std::string declarations;
    const auto color = [&](const char* property, const std::optional<TRgb>& rgb) {
        if (!rgb) return;
        constexpr char hex[] = "0123456789abcdef";
        declarations += property;
        declarations += ":#";
        for (uint8_t part : {rgb->Red, rgb->Green, rgb->Blue}) {
            declarations += hex[part >> 4];
            declarations += hex[part & 15];
        }
        declarations += ';';
    };
    color("color", look.Foreground);
    color("background-color", look.Background);
    if (look.Style & fsBold) declarations += "font-weight:bold;";
    if (look.Style & fsItalic) declarations += "font-style:italic;";
    if (look.Style & (fsUnderline | fsStrikeOut)) {
        declarations += "text-decoration:";
        if (look.Style & fsUnderline) declarations += " underline";
        if (look.Style & fsStrikeOut) declarations += " line-through";
        declarations += ';';
    }
    return declarations;
}

// The tag that opens a run of a look: a class of the page's style sheet for the looks of the
// rules, made once per look.
class THtmlSpans {
public:
    explicit THtmlSpans(const TLookTable& looks) : looks_(looks) {}

    std::string StyleSheet() const {
        std::string sheet;
        for (int look = TLookTable::Plain + 1; look < looks_.TreeCount(); ++look) {
            sheet += ".s";
            AppendDecimal(sheet, static_cast<unsigned>(look));
            sheet += " { " + CssDeclarations(looks_.Look(look)) + " }\n";
        }
        return sheet;
    }

    std::string_view Opening(int look) {
        while (static_cast<int>(openings_.size()) <= look) {
            const int next = static_cast<int>(openings_.size());
            if (next < looks_.TreeCount()) {
                openings_.push_back("<span class=\"s" + std::to_string(next) + "\">");
            } else {
                // A look from outside the rules' tree has no class.
                openings_.push_back("<span style=\"" + CssDeclarations(looks_.Look(next)) + "\">");
            }
        }
        return openings_[static_cast<size_t>(look)];
    }

private:
    const TLookTable& looks_;
    std::vector<std::string> openings_;
};

class THtmlListingWriter final : public TListingWriter {
public:
    THtmlListingWriter(TRuleHighlighter& highlighter, bool utf8, std::string_view title, const TPageColours& colours)
        : highlighter_(highlighter), looks_(highlighter.RootRange(), colours.LookOf), spans_(looks_), display_(utf8, true),
          titleDisplay_(true, true), title_(NameAsUtf8(title)), pageLook_{colours.Text, colours.Background, 0} {
        ReadAsFewTokensAsTheLooksAllow(highlighter_, looks_);
    }

    void WriteHead(TOutputBuffer& out) override {
        out.Append("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
        titleDisplay_.Append(out, title_);
        out.Append("</title>\n<style>\n");
        if (!pageLook_.IsPlain()) out.Append("body { " + CssDeclarations(pageLook_) + " }\n");
        out.Append("pre { font-family: monospace; tab-size: 8; }\n");
        out.Append(spans_.StyleSheet());
        // A page drops the line break right after <pre>: this one, so that a text's own first
        // line, even an empty one, stays.
        out.Append("</style>\n</head>\n<body>\n<pre>\n");
    }

    void WriteTail(TOutputBuffer& out) override { out.Append("</pre>\n</body>\n</html>\n"); }

    void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) override {
        WriteRuns(
            highlighter_, lines, end, index, looks_, display_, "\n", out,
            [&](int from, int to) {
                if (from != TLookTable::Plain) out.Append("</span>");
                if (to != TLookTable::Plain) out.Append(spans_.Opening(to));
            },
            [&] { LineListed(highlighter_, out); });
    }

private:
    TRuleHighlighter& highlighter_;
    TLookTable looks_;
    THtmlSpans spans_;
    const TDisplayText display_;
    const TDisplayText titleDisplay_;  // file names are UTF-8 whatever the text is
    const std::string title_;
    const TLook pageLook_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeHtmlListingWriter(TRuleHighlighter& highlighter, bool utf8, std::string_view title,
                                                      const TPageColours& colours) {
    return std::make_unique<THtmlListingWriter>(highlighter, utf8, title, colours);
}

} // namespace korvel
