// Fuzz target: a document's bytes through the line splitters and every text codec. Opening and
// saving must give back the same bytes whatever the encoding; decoding and encoding must give
// back the bytes wherever the codec promises it (every byte of an 8-bit code page, valid UTF-8);
// the character and UTF-16 counts the editor keeps must agree with a plain decode. Converting a
// document to another encoding keeps every character or refuses, changing nothing, and its undo
// gives back the bytes.
#include "EditorModel.h"
#include "FileIO.h"
#include "FuzzScratchFolder.h"
#include "LineLayout.h"
#include "LineSplitting.h"
#include "TextCodec.h"
#include "TextLines.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvel;

void Check(bool condition) {
    if (!condition) std::abort();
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
    // Broken UTF-8 competes with the code pages; valid UTF-8 is UTF-8.
    Check(!IsValidUtf8(bytes) || DetectEncoding(bytes) == TTextEncoding::Utf8);

    // The text in every other encoding: exactly, or refused at the first character without a place.
    for (TTextEncoding other : AllEncodings) {
        const std::optional<size_t> bad = FindUnencodable(other, characters);
        const size_t fits = bad.value_or(characters.size());
        for (size_t i = 0; i < fits; ++i) Check(CanEncode(other, characters[i]));
        try {
            const std::string exact = EncodeExactly(other, characters);
            Check(!bad && Decode(other, exact) == characters && exact == Encode(other, characters));
        } catch (const TUnencodableCharacterError& error) {
            Check(bad && error.Character() == characters[*bad] && error.Encoding() == other);
            Check(!CanEncode(other, characters[*bad]));
        }
    }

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
void CheckDocumentRoundTrip(std::string_view bytes) {
    const std::string opened = (fuzz::ScratchFolder() / "opened.asm").string();
    const std::string saved = (fuzz::ScratchFolder() / "saved.asm").string();
    WriteFileAtomically(opened, bytes);
    TTextLines lines;
    lines.LoadFromFile(opened);
    Check(lines.Encoding() == DetectEncoding(bytes));
    Check(lines.Count() == static_cast<int>(SplitLines(bytes).size()));
    for (TTextEncoding encoding : AllEncodings) {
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

// A document read in `from` and converted to `to`: every character kept, or the whole refused at
// the first character `to` has no place for with nothing changed; undone, the bytes come back.
void CheckConversion(std::string_view bytes, TTextEncoding from, TTextEncoding to) {
    TEditorModel model;
    model.Lines().LoadFromBytes(bytes);
    model.Lines().SetEncoding(from);
    const std::string before = model.Lines().Text();
    const std::u32string characters = Decode(from, before);
    const std::optional<size_t> bad = FindUnencodable(to, characters);
    try {
        model.ConvertEncoding(to);
    } catch (const TUnencodableCharacterError& error) {
        Check(bad && error.Character() == characters[*bad] && error.Encoding() == to);
        Check(model.Lines().Text() == before && model.Lines().Encoding() == from && model.UndoCount() == 0);
        return;
    }
    Check(!bad && model.Lines().Encoding() == to);
    Check(Decode(to, model.Lines().Text()) == characters);
    if (model.UndoCount() == 0) return;  // nothing but ASCII: only the encoding changed
    model.Undo();
    Check(model.Lines().Text() == before && model.Lines().Encoding() == from);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckSplitLines(bytes);
    for (TTextEncoding encoding : AllEncodings) CheckCodec(encoding, bytes);
    CheckDocumentRoundTrip(bytes);
    for (TTextEncoding from : AllEncodings) {
        for (TTextEncoding to : AllEncodings) {
            if (from != to) CheckConversion(bytes, from, to);
        }
    }
    return 0;
}
