#include "DocumentListing.h"

#include "ColourContrast.h"
#include "TextCodec.h"
#include "TextLines.h"

namespace korvel {

namespace {

void AppendUtf8(std::string& out, std::string_view bytes, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Utf8) {
        out += bytes;
    } else {
        out += Encode(TTextEncoding::Utf8, Decode(encoding, bytes));
    }
}

} // namespace

TUtf8Part Utf8Part(const TTextLines& lines, TTextPos start, TTextPos end) {
    TUtf8Part part;
    const TTextEncoding encoding = lines.Encoding();
    const auto offsetIn = [&](TTextPos pos, std::string_view line) {
        std::string prefix;
        AppendUtf8(prefix, line.substr(0, std::min(line.size(), static_cast<size_t>(std::max(pos.Byte, 0)))), encoding);
        return part.Text.size() + prefix.size();
    };
    for (int index = 0; index <= end.Line && index < lines.Count(); ++index) {
        if (index > 0) part.Text += '\n';
        const std::string_view line = lines[index];
        if (index == start.Line) part.Start = offsetIn(start, line);
        if (index == end.Line) part.End = offsetIn(end, line);
        AppendUtf8(part.Text, line, encoding);
    }
    part.End = std::max(part.Start, std::min(part.End, part.Text.size()));
    return part;
}

std::string ListPart(TListingWriter& writer, const TUtf8Part& part) {
    TOutputBuffer out;
    writer.WriteHead(out);
    std::string listing(out.Text());
    out.Clear();

    uint64_t index = 0;
    const size_t firstLineStart = part.Start == 0 ? 0 : part.Text.rfind('\n', part.Start - 1) + 1;
    if (firstLineStart > 0) {
        TLineCursor before(part.Text);
        writer.WriteLines(before, firstLineStart, index, out);
        out.Clear();
    }
    TLineCursor lines(std::string_view(part.Text).substr(part.Start, part.End - part.Start));
    writer.WriteLines(lines, std::string_view::npos, index, out);
    writer.WriteTail(out);
    listing += out.Text();
    return listing;
}

TPageColours PageColoursOf(const TColourScheme& scheme) {
    TPageColours colours;
    const TRgb text = scheme[TSchemeRole::Text];
    const TRgb base = scheme[TSchemeRole::Base];
    colours.Text = text;
    colours.Background = base;
    colours.LookOf = [scheme, text, base](const THighlighterAttributes& attributes) {
        const TTokenColours shown = ReadableTokenColours(ResolveInScheme(attributes.Foreground, scheme),
                                                         ResolveInScheme(attributes.Background, scheme), text, base);
        TLook look{shown.Foreground, shown.Background, attributes.Style};
        if (shown.Background == base) look.Background.reset();
        return look;
    };
    return colours;
}

} // namespace korvel
