/*
 * Writes the three listings from one pass over the lines. ScanLines resets the highlighter, calls
 * a token handler for every token and a line-end handler with the text after the last token. The
 * token listing writes one tab-separated record per token and one per line end. The ANSI and HTML
 * listings wrap each styled token in its own escapes or span. Every handler appends to the sink's
 * buffer and then calls out.Pass(); Flush writes out whatever is still held.
 */
#include "Listings.h"

#include "RulePaths.h"
#include "SystemColors.h"
#include "TextCodec.h"

#include <charconv>
#include <optional>

namespace korvel {

namespace {

// Twenty-four bytes hold any int64_t, which has at most nineteen digits plus a sign, so to_chars
// cannot fail here. For example, -5 appends "-5".
void AppendNumber(std::string& out, int64_t number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

// Text as the terminal or the page shows it: UTF-8 input as it is, other input read as the
// Windows Cyrillic code page.
void AppendDisplayText(std::string& out, std::string_view bytes, bool utf8) {
    if (utf8) {
        out += bytes;
        return;
    }
    // DecodeNext moves `pos` past each character it reads, and each character is appended again as
    // UTF-8, so the loop ends once every byte has been consumed.
    size_t pos = 0;
    while (pos < bytes.size()) AppendEncoded(TTextEncoding::Utf8, DecodeNext(TTextEncoding::Windows1251, bytes, pos), out);
}

// Calls `token` for every token of every line and `lineEnd` after each line's tokens, with the
// part of the line after its last token (text after a NUL byte, which ends the scan).
template <typename TokenHandler, typename LineEndHandler>
void ScanLines(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines, TokenHandler&& token,
               LineEndHandler&& lineEnd) {
    // Resetting first makes every call start from the root range, whatever an earlier scan left
    // open.
    highlighter.ResetLineState();
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        highlighter.StartLine(line, static_cast<int32_t>(index));
        size_t scanned = 0;
        while (!highlighter.IsLineEnd()) {
            token(index, highlighter);
            // `scanned` is the end of the last token read. A token at offset 4 with three bytes of
            // text gives 7.
            scanned = static_cast<size_t>(highlighter.TokenStart()) + highlighter.TokenText().size();
            highlighter.NextToken();
        }
        // A line with no tokens keeps `scanned` at 0, so the whole line becomes the rest. The min
        // keeps substr in bounds.
        lineEnd(index, highlighter, line.substr(std::min(scanned, line.size())));
    }
}

} // namespace

// The buffer is written once and then cleared even when the write fails, so the failed bytes are
// dropped. `failed_` never resets, so every later Flush also answers false.
bool TOutputSink::Flush() {
    if (file_ != nullptr && !buffer_.empty()) {
        if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
        buffer_.clear();
    }
    if (file_ != nullptr && !failed_ && std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

void WriteTokenListing(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines, TOutputSink& out) {
    // Named after loading, before the first scan; preparation does not change the tree's shape.
    const TRulePaths paths(highlighter.RootRange());
    std::string& text = out.Buffer();
    ScanLines(
        highlighter, lines,
        [&](size_t index, const TRuleHighlighter& scanner) {
            // One record per token: line index, token start, token length and attribute name. For
            // example "3\t4\t2\tName\n".
            AppendNumber(text, static_cast<int64_t>(index));
            text += '\t';
            AppendNumber(text, scanner.TokenStart());
            text += '\t';
            AppendNumber(text, static_cast<int64_t>(scanner.TokenText().size()));
            text += '\t';
            paths.AppendAttributesName(text, scanner.TokenAttributes());
            text += '\n';
            out.Pass();
        },
        [&](size_t index, const TRuleHighlighter& scanner, std::string_view) {
            // The line-end record names the range still open after the line, for example
            // "3\tend\t" followed by the range path.
            AppendNumber(text, static_cast<int64_t>(index));
            text += "\tend\t";
            paths.AppendRangePath(text, scanner.CurrentRange());
            text += '\n';
            out.Pass();
        });
}

namespace {

// A colour that does not resolve writes nothing. Otherwise an RGB escape is written, with "38"
// selecting foreground and "48" background; foreground 255,0,0 gives ESC[38;2;255;0;0m.
void AppendAnsiColor(std::string& out, const char* selector, TColor color) {
    const std::optional<TRgb> rgb = ResolveColor(color);
    if (!rgb) return;
    out += "\x1b[";
    out += selector;
    out += ";2;";
    AppendNumber(out, rgb->Red);
    out += ';';
    AppendNumber(out, rgb->Green);
    out += ';';
    AppendNumber(out, rgb->Blue);
    out += 'm';
}

} // namespace

void WriteAnsiListing(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines, bool utf8,
                      TOutputSink& out) {
    std::string& text = out.Buffer();
    ScanLines(
        highlighter, lines,
        [&](size_t, const TRuleHighlighter& scanner) {
            const THighlighterAttributes* attributes = scanner.TokenAttributes();
            const size_t plainSize = text.size();
            if (attributes != nullptr) {
                AppendAnsiColor(text, "38", attributes->Foreground);
                AppendAnsiColor(text, "48", attributes->Background);
                if (attributes->Style & fsBold) text += "\x1b[1m";
                if (attributes->Style & fsItalic) text += "\x1b[3m";
                if (attributes->Style & fsUnderline) text += "\x1b[4m";
                if (attributes->Style & fsStrikeOut) text += "\x1b[9m";
            }
            // The reset is written only when some escape was written. A token whose colours do not
            // resolve and that has no style gets no escapes at all.
            const bool styled = text.size() != plainSize;
            AppendDisplayText(text, scanner.TokenText(), utf8);
            if (styled) text += "\x1b[0m";
            out.Pass();
        },
        [&](size_t index, const TRuleHighlighter&, std::string_view rest) {
            AppendDisplayText(text, rest, utf8);
            // Lines are separated, not terminated: no newline follows the last line.
            if (index + 1 < lines.size()) text += '\n';
            out.Pass();
        });
}

namespace {

void AppendHtmlText(std::string& out, std::string_view bytes, bool utf8) {
    std::string display;
    AppendDisplayText(display, bytes, utf8);
    // The text is made UTF-8 before escaping, so the cast below leaves bytes from 0x80 up, which
    // belong to multibyte characters, as they are.
    for (char c : display) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters other than the tab have no place in a page.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                out += "&#xFFFD;";
            } else {
                out += c;
            }
        }
    }
}

// Each component is written as two lowercase hex digits, high nibble first; 255,128,0 gives
// "color:#ff8000;".
void AppendCssColor(std::string& out, const char* property, TColor color) {
    const std::optional<TRgb> rgb = ResolveColor(color);
    if (!rgb) return;
    constexpr char hex[] = "0123456789abcdef";
    out += property;
    out += ":#";
    for (uint8_t part : {rgb->Red, rgb->Green, rgb->Blue}) {
        out += hex[part >> 4];
        out += hex[part & 15];
    }
    out += ';';
}

} // namespace

void WriteHtmlListing(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines, bool utf8,
                      std::string_view title, TOutputSink& out) {
    std::string& text = out.Buffer();
    // The title goes through the same conversion and escaping as the listed text.
    text += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendHtmlText(text, title, utf8);
    text += "</title>\n<style>pre { font-family: monospace; tab-size: 8; }</style>\n</head>\n<body>\n<pre>";
    // One string is reused for every token, so its storage is allocated once rather than per
    // token.
    std::string style;
    ScanLines(
        highlighter, lines,
        [&](size_t, const TRuleHighlighter& scanner) {
            const THighlighterAttributes* attributes = scanner.TokenAttributes();
            style.clear();
            if (attributes != nullptr) {
                AppendCssColor(style, "color", attributes->Foreground);
                AppendCssColor(style, "background-color", attributes->Background);
                if (attributes->Style & fsBold) style += "font-weight:bold;";
                if (attributes->Style & fsItalic) style += "font-style:italic;";
                const bool underline = attributes->Style & fsUnderline;
                const bool strikeOut = attributes->Style & fsStrikeOut;
                // Both decorations share one property, for example "text-decoration: underline
                // line-through;".
                if (underline || strikeOut) {
                    style += "text-decoration:";
                    if (underline) style += " underline";
                    if (strikeOut) style += " line-through";
                    style += ';';
                }
            }
            // A span is opened only when some style was produced, and it is closed on the same
            // condition.
            if (!style.empty()) {
                text += "<span style=\"";
                text += style;
                text += "\">";
            }
            AppendHtmlText(text, scanner.TokenText(), utf8);
            if (!style.empty()) text += "</span>";
            out.Pass();
        },
        [&](size_t index, const TRuleHighlighter&, std::string_view rest) {
            AppendHtmlText(text, rest, utf8);
            if (index + 1 < lines.size()) text += '\n';
            out.Pass();
        });
    // The page is closed after the last line. Nothing here flushes the sink.
    text += "</pre>\n</body>\n</html>\n";
}

} // namespace korvel
