// Fuzz target: a document's bytes through the line splitters and every text codec. Opening and
// saving must give back the same bytes whatever the encoding; decoding and encoding must give
// back the bytes wherever the codec promises it (every byte of an 8-bit code page, valid UTF-8);
// the character and UTF-16 counts the editor keeps must agree with a plain decode.
#include "FileIO.h"
#include "FuzzScratchFolder.h"
#include "LineLayout.h"
#include "LineSplitting.h"
#include "TextCodec.h"
#include "TextLines.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvel;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Every encoding there is: the enumeration counts up from 0, and each value has a name of its own.
std::vector<TTextEncoding> AllEncodings() {
    std::vector<TTextEncoding> encodings;
    for (int value = 0;; ++value) {
        const auto encoding = static_cast<TTextEncoding>(value);
        if (EncodingByName(EncodingName(encoding)) != encoding) return encodings;
        encodings.push_back(encoding);
    }
}

// The views SplitLines gives point into the text, so the breaks between them are recovered from
// the gaps and the text is rebuilt from the pieces.
void CheckSplitLines(std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    Check(!lines.empty());
    std::string rebuilt;
    for (size_t i = 0; i < lines.size(); ++i) {
        Check(lines[i].find_first_of("\r\n") == std::string_view::npos);
        rebuilt += lines[i];
        if (i + 1 == lines.size()) break;
        const char* gapBegin = lines[i].data() + lines[i].size();
        const std::string_view gap(gapBegin, static_cast<size_t>(lines[i + 1].data() - gapBegin));
        Check(gap == "\r\n" || gap == "\n" || gap == "\r");
        rebuilt += gap;
    }
    Check(rebuilt == text);

    const std::vector<std::string> list = StringListFromText(text);
    Check(StringListFromText(TextFromStringList(list)) == list);
}

void CheckCodec(TTextEncoding encoding, std::string_view bytes) {
    const std::u32string characters = Decode(encoding, bytes);
    Check(static_cast<int>(characters.size()) == CharCount(bytes, encoding));
    int64_t units = 0;
    for (char32_t c : characters) {
        Check(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
        units += c >= 0x10000 ? 2 : 1;
    }
    Check(units == Utf16Length(bytes, encoding));
    Check(CountText(bytes, encoding).Chars == static_cast<int64_t>(characters.size()));
    Check(CountText(bytes, encoding).Utf16Units == units);

    const bool mustRoundTrip = encoding != TTextEncoding::Utf8 || IsValidUtf8(bytes);
    const std::string encoded = Encode(encoding, characters);
    if (mustRoundTrip) Check(encoded == bytes);
    // What was encoded decodes to itself: unmappable characters were replaced once and for all.
    Check(Encode(encoding, Decode(encoding, encoded)) == encoded);

    // The boundaries caret movement takes are the ones the layout gives, both ways.
    const std::string_view line = bytes.substr(0, std::min<size_t>(bytes.size(), 512));
    const TLineLayout layout(line, encoding);
    Check(layout.ByteLength() == static_cast<int>(line.size()));
    Check(layout.Width() == DisplayWidth(line, encoding));
    for (int i = 0; i < layout.CharCount(); ++i) {
        Check(NextCharBoundary(line, layout.CharByte(i), encoding) == layout.CharByte(i + 1));
        Check(PreviousCharBoundary(line, layout.CharByte(i + 1), encoding) == layout.CharByte(i));
        Check(layout.CharAtByte(layout.CharByte(i)) == i);
        Check(layout.CharAtColumn(layout.CharColumn(i), true) <= i);
    }
}

// Opens the bytes from a file as a document and saves them again: not one byte may change.
void CheckDocumentRoundTrip(std::string_view bytes, const std::vector<TTextEncoding>& encodings) {
    const std::string opened = (fuzz::ScratchFolder() / "opened.asm").string();
    const std::string saved = (fuzz::ScratchFolder() / "saved.asm").string();
    WriteFileAtomically(opened, bytes);
    TTextLines lines;
    lines.LoadFromFile(opened);
    Check(lines.Encoding() == DetectEncoding(bytes));
    Check(lines.Count() == static_cast<int>(SplitLines(bytes).size()));
    for (TTextEncoding encoding : encodings) {
        lines.SetEncoding(encoding);
        lines.SaveToFile(saved);
        Check(ReadFileBytes(saved) == bytes);

        // The offsets kept per block add up to the counts of a plain walk over the lines.
        int64_t chars = 0;
        int64_t units = 0;
        for (int i = 0; i < lines.Count(); ++i) {
            const TTextCount count = CountText(lines.Line(i), encoding);
            Check(lines.CharOffsetOf({i, 0}) == chars);
            Check(lines.Utf16OffsetOf({i, 0}) == units);
            Check(lines.PosAtUtf16Offset(units) == TTextPos{i, 0});
            chars += count.Chars + 1;
            units += count.Utf16Units + 1;
        }
        Check(lines.Utf16Length() == units - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const std::vector<TTextEncoding> encodings = AllEncodings();
    Check(encodings.size() >= 2);
    CheckSplitLines(bytes);
    for (TTextEncoding encoding : encodings) CheckCodec(encoding, bytes);
    CheckDocumentRoundTrip(bytes, encodings);
    return 0;
}
