// The text of a code editor: lines of bytes, each with the line break that ended it in the file,
// so that a file opened and saved again is written back byte for byte. The last line has no
// break; an empty text is one empty line. The highlighter's state after each line is kept beside
// the line (TLineStates fills it in).
#pragma once

#include "CustomHighlighter.h"
#include "LineStore.h"
#include "TextCodec.h"
#include "TextPosition.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Told of every change of the lines, right after it happened.
class ITextLinesListener {
public:
    virtual void LineChanged(int line) = 0;
    // As LineChanged, from an edit that knows where: the line's bytes before `byte` are as they
    // were. Listeners that keep something along a line (long lines) keep that part.
    virtual void LineChangedFrom(int line, int /*byte*/) { LineChanged(line); }
    // As LineChangedFrom, from an edit inside one line that replaced `removed` bytes at `byte` by
    // `inserted` bytes: the bytes after them are those that came after the removed ones.
    virtual void LineBytesReplaced(int line, int byte, int /*removed*/, int /*inserted*/) { LineChangedFrom(line, byte); }
    virtual void LinesInserted(int line, int count) = 0;
    virtual void LinesDeleted(int line, int count) = 0;
    // All text was replaced (load, clear).
    virtual void LinesReset() = 0;
    // The same bytes are now read in another encoding.
    virtual void EncodingChanged() {}
    // Whole lines were appended after the text's end, which was at `oldEnd`: an append, not an
    // edit, and the text before `oldEnd` is as it was. Told before LinesInserted of those lines.
    virtual void TextAppended(TTextPos /*oldEnd*/) {}

protected:
    ~ITextLinesListener() = default;
};

// The state an inserted line holds until it is scanned; it equals no state a highlighter hands out.
TLineState InsertedLineMarker();

class TTextLines {
public:
    TTextLines();
    TTextLines(const TTextLines&) = delete;
    TTextLines& operator=(const TTextLines&) = delete;

    int Count() const { return store_.Count(); }
    // The bytes of a line, without its break. Valid until the next change.
    std::string_view operator[](int line) const { return store_.Text(line); }
    std::string_view Line(int line) const { return store_.Text(line); }
    TLineBreak BreakAfter(int line) const { return store_.Break(line); }
    // The break that new lines get: the first break found at load, CR LF for text never loaded.
    TLineBreak NewLineBreak() const { return newLineBreak_; }
    // The codec of display and typing, chosen when the text was loaded.
    TTextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TTextEncoding encoding);
    // The whole text as it is saved.
    std::string Text() const { return store_.Bytes(); }
    // The text as it is now, to be read on another thread while this one goes on changing.
    TLineStore::TSnapshot Snapshot() const { return store_.Snapshot(); }
    TTextPos EndPos() const { return {Count() - 1, static_cast<int>(Line(Count() - 1).size())}; }

    // Replaces all text by the file's lines (a line ends at CR LF, LF or CR). Throws
    // FileOpenError and then leaves the text as it was.
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(std::string_view bytes);
    // Writes the text safely (see WriteFileAtomically); throws FileCreateError, leaving the old
    // contents of the file.
    void SaveToFile(const std::string& path) const;
    // Adds whole lines after the last line break, in one update: when the last line is empty the
    // new lines go before it, otherwise the last line is ended first. So the text ends with a line
    // break afterwards, as a file of whole lines does. A string holding breaks gives several lines.
    void AppendLines(const std::vector<std::string>& lines);
    void Clear();

    // Edits. Positions must lie inside the text. Insert returns the position after the new text.
    TTextPos Insert(TTextPos at, const TTextFragment& fragment);
    // Removes the text between two positions and returns it with its line breaks.
    TTextFragment Delete(TTextPos from, TTextPos to);
    TTextFragment Copy(TTextPos from, TTextPos to) const;

    TLineState State(int line) const { return store_.State(line); }
    void SetState(int line, TLineState state) { store_.SetState(line, state); }

    // Offsets in characters, and in UTF-16 units (for assistive tools), of the decoded text, with
    // one for every line break. Counted per block and kept until the block changes, so only the
    // first call after loading walks the whole text.
    int64_t CharOffsetOf(TTextPos pos) const;
    int64_t Utf16OffsetOf(TTextPos pos) const;
    TTextPos PosAtUtf16Offset(int64_t offset) const;
    int64_t Utf16Length() const;

    void AddListener(ITextLinesListener* listener);
    void RemoveListener(ITextLinesListener* listener);

private:
    template <typename TCall>
    void Notify(TCall call);
    void ReplaceAll(std::string_view bytes);

    TLineStore store_;
    TLineBreak newLineBreak_ = TLineBreak::CrLf;
    TTextEncoding encoding_ = TTextEncoding::Utf8;
    std::vector<ITextLinesListener*> listeners_;
};

} // namespace korvel
