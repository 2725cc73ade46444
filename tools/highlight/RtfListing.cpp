// The rich-text listing, for word processors: a fixed-width font, a colour table of every colour
// of the looks, each run of a look a group that sets its colours and styles.
#include "Listings.h"

#include "ListingRuns.h"
#include "TextCodec.h"

#include <algorithm>
#include <vector>

namespace korvel {

namespace {

// The characters of a run as rich text holds them: ASCII as it is but for the three characters
// that are its markup, other characters by their UTF-16 code units, control characters as the
// replacement character (they have no place in a document).
class TRtfText {
public:
    explicit TRtfText(bool utf8) : encoding_(utf8 ? TTextEncoding::Utf8 : TTextEncoding::Windows1251) {}

    bool ShowsAsIs(std::string_view bytes) const {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return IsPlain(static_cast<unsigned char>(c)); });
    }

    void Append(TOutputBuffer& out, std::string_view bytes) const {
        std::string text;
        for (size_t pos = 0; pos < bytes.size();) {
            const char32_t character = DecodeNext(encoding_, bytes, pos);
            if (character < 0x80 && IsPlain(character)) {
                text += static_cast<char>(character);
            } else if (character == '\\' || character == '{' || character == '}') {
                text += '\\';
                text += static_cast<char>(character);
            } else if (character == '\t') {
                text += "\\tab ";
            } else if (character < 0x20 || (character >= 0x7F && character < 0xA0) || character > 0x10FFFF) {
                AppendUnit(text, 0xFFFD);
            } else if (character >= 0x10000) {
                AppendUnit(text, 0xD800 + ((character - 0x10000) >> 10));
                AppendUnit(text, 0xDC00 + ((character - 0x10000) & 0x3FF));
            } else {
                AppendUnit(text, character);
            }
        }
        out.Append(text);
    }

private:
    static bool IsPlain(char32_t c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}'; }
    // \uN takes a signed 16-bit number; the "?" after it is what a reader without Unicode shows.
    static void AppendUnit(std::string& text, char32_t unit) {
        text += "\\u";
        text += std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit)));
        text += '?';
    }

    TTextEncoding encoding_;
};

// The colour table (entry 0 is the reader's own colour) and the control words of each look.
class TRtfLooks {
public:
    TRtfLooks(const TLookTable& looks, const TPageColours& colours) {
        const auto entry = [this](const std::optional<TRgb>& colour) {
            if (!colour) return 0;
            const auto found = std::find(table_.begin(), table_.end(), *colour);
            if (found != table_.end()) return static_cast<int>(found - table_.begin()) + 1;
            table_.push_back(*colour);
            return static_cast<int>(table_.size());
        };
        page_ = Words(entry(colours.Text), entry(colours.Background), 0);
        for (int look = 0; look < looks.TreeCount(); ++look) {
            const TLook& shown = looks.Look(look);
            words_.push_back(Words(entry(shown.Foreground), entry(shown.Background), shown.Style));
        }
    }

    std::string Head() const {
        std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}{\\colortbl;";
        for (const TRgb& colour : table_) {
            head += "\\red" + std::to_string(colour.Red) + "\\green" + std::to_string(colour.Green) + "\\blue" +
                    std::to_string(colour.Blue) + ";";
        }
        return head + "}\n\\f0\\fs20" + page_ + " ";
    }
    // The control words of a look of the rules' tree.
    const std::string& WordsOf(int look) const { return words_[static_cast<size_t>(look)]; }

private:
    static std::string Words(int foreground, int background, TFontStyles style) {
        std::string words;
        if (foreground != 0) words += "\\cf" + std::to_string(foreground);
        // Readers differ in which of the two they take for a character's background.
        if (background != 0) words += "\\cb" + std::to_string(background) + "\\chcbpat" + std::to_string(background);
        if (style & fsBold) words += "\\b";
        if (style & fsItalic) words += "\\i";
        if (style & fsUnderline) words += "\\ul";
        if (style & fsStrikeOut) words += "\\strike";
        return words;
    }

    std::vector<TRgb> table_;
    std::string page_;
    std::vector<std::string> words_;
};

class TRtfListingWriter final : public TListingWriter {
public:
    TRtfListingWriter(TRuleHighlighter& highlighter, bool utf8, const TPageColours& colours)
        : highlighter_(highlighter), looks_(highlighter.RootRange(), colours.LookOf), display_(utf8) {
        ReadAsFewTokensAsTheLooksAllow(highlighter_, looks_);
        rtfLooks_ = std::make_unique<TRtfLooks>(looks_, colours);
        for (int look = 0; look < looks_.TreeCount(); ++look) {
            openings_.push_back("{" + rtfLooks_->WordsOf(look) + " ");
        }
    }

    void WriteHead(TOutputBuffer& out) override { out.Append(rtfLooks_->Head()); }
    void WriteTail(TOutputBuffer& out) override { out.Append("}\n"); }

    void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) override {
        WriteRuns(
            highlighter_, lines, end, index, looks_, display_, "\\line\n", out,
            [&](int from, int to) {
                if (from != TLookTable::Plain) out.Append('}');
                // A look from outside the rules' tree shows in the page's colours.
                if (to != TLookTable::Plain) {
                    out.Append(to < static_cast<int>(openings_.size()) ? std::string_view(openings_[static_cast<size_t>(to)])
                                                                      : std::string_view("{"));
                }
            },
            [&] { LineListed(highlighter_, out); });
    }

private:
    TRuleHighlighter& highlighter_;
    TLookTable looks_;
    const TRtfText display_;
    std::unique_ptr<TRtfLooks> rtfLooks_;
    std::vector<std::string> openings_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeRtfListingWriter(TRuleHighlighter& highlighter, bool utf8, const TPageColours& colours) {
    return std::make_unique<TRtfListingWriter>(highlighter, utf8, colours);
}

} // namespace korvel
