#include "TextLines.h"

#include "FileErrors.h"
#include "FileIO.h"
#include "LineLayout.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace korvel {

TLineState InsertedLineMarker() {
    return reinterpret_cast<TLineState>(intptr_t{-1});
}

TTextLines::TTextLines() {
    store_.BuildAppend({}, TLineBreak::None, InsertedLineMarker());
    store_.FinishBuild();
}

template <typename TCall>
void TTextLines::Notify(TCall call) {
    // A listener may remove itself (or another) while it is told.
    const std::vector<ITextLinesListener*> listeners = listeners_;
    for (ITextLinesListener* listener : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
    }
}

void TTextLines::AddListener(ITextLinesListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void TTextLines::RemoveListener(ITextLinesListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TTextLines::LoadFromFile(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    // Lines and columns are 32-bit throughout, as the highlighter's interface is.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) throw FileOpenError(path, EFBIG);
    ReplaceAll(bytes);
}

void TTextLines::LoadFromBytes(std::string_view bytes) {
    ReplaceAll(bytes);
}

void TTextLines::ReplaceAll(std::string_view bytes) {
    store_.Clear();
    newLineBreak_ = TLineBreak::CrLf;
    bool breakSeen = false;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        TLineBreak lineBreak = TLineBreak::Lf;
        size_t next = i + 1;
        if (c == '\r') {
            lineBreak = TLineBreak::Cr;
            if (next < bytes.size() && bytes[next] == '\n') {
                lineBreak = TLineBreak::CrLf;
                ++next;
            }
        }
        if (!breakSeen) {
            newLineBreak_ = lineBreak;
            breakSeen = true;
        }
        store_.BuildAppend(bytes.substr(start, i - start), lineBreak, InsertedLineMarker());
        start = next;
        i = next - 1;
    }
    store_.BuildAppend(bytes.substr(start), TLineBreak::None, InsertedLineMarker());
    store_.FinishBuild();
    encoding_ = DetectEncoding(bytes);
    Notify([](ITextLinesListener& l) { l.LinesReset(); });
}

void TTextLines::SetEncoding(TTextEncoding encoding) {
    if (encoding == encoding_) return;
    encoding_ = encoding;
    store_.InvalidateCounts();
    Notify([](ITextLinesListener& l) { l.EncodingChanged(); });
}

void TTextLines::SaveToFile(const std::string& path) const {
    WriteFileAtomically(path, Text());
}

void TTextLines::Clear() {
    store_.Clear();
    store_.BuildAppend({}, TLineBreak::None, InsertedLineMarker());
    store_.FinishBuild();
    newLineBreak_ = TLineBreak::CrLf;
    encoding_ = TTextEncoding::Utf8;
    Notify([](ITextLinesListener& l) { l.LinesReset(); });
}

void TTextLines::AppendLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    TTextFragment added;
    added.Lines.clear();
    for (const std::string& line : lines) {
        const TTextFragment pieces = TTextFragment::FromText(line, newLineBreak_);
        added.Lines.insert(added.Lines.end(), pieces.Lines.begin(), pieces.Lines.end());
    }
    added.Breaks.assign(added.Lines.size(), newLineBreak_);

    const TTextPos oldEnd = EndPos();
    int at = Count() - 1;
    std::vector<std::string_view> texts(added.Lines.begin(), added.Lines.end());
    if (!Line(at).empty()) {
        store_.SetBreak(at, newLineBreak_);
        ++at;
        texts.emplace_back();
        added.Breaks.back() = newLineBreak_;
        added.Breaks.push_back(TLineBreak::None);
    }
    store_.Insert(at, texts, added.Breaks, InsertedLineMarker());
    const int count = static_cast<int>(texts.size());
    Notify([&](ITextLinesListener& l) { l.TextAppended(oldEnd); });
    Notify([&](ITextLinesListener& l) { l.LinesInserted(at, count); });
}

TTextPos TTextLines::Insert(TTextPos at, const TTextFragment& fragment) {
    assert(at.Line >= 0 && at.Line < Count() && at.Byte >= 0 && at.Byte <= static_cast<int>(Line(at.Line).size()));
    const std::string_view line = Line(at.Line);
    const TLineBreak lastBreak = BreakAfter(at.Line);
    const TTextPos end = fragment.EndWhenInsertedAt(at);

    if (fragment.LineCount() == 1) {
        store_.ReplaceBytes(at.Line, at.Byte, 0, fragment.Lines[0]);
        const auto inserted = static_cast<int>(fragment.Lines[0].size());
        Notify([&](ITextLinesListener& l) { l.LineBytesReplaced(at.Line, at.Byte, 0, inserted); });
        return end;
    }
    const std::string tail(line.substr(static_cast<size_t>(at.Byte)));

    // The changed line is told first and the new lines after it, so that every listener sees the
    // lines as they are at each step.
    std::string head(line.substr(0, static_cast<size_t>(at.Byte)));
    head += fragment.Lines[0];
    store_.SetText(at.Line, head);
    store_.SetBreak(at.Line, fragment.Breaks[0]);
    Notify([&](ITextLinesListener& l) { l.LineChangedFrom(at.Line, at.Byte); });

    const std::string last = fragment.Lines.back() + tail;
    std::vector<std::string_view> texts(fragment.Lines.begin() + 1, fragment.Lines.end() - 1);
    texts.emplace_back(last);
    std::vector<TLineBreak> breaks(fragment.Breaks.begin() + 1, fragment.Breaks.end());
    breaks.push_back(lastBreak);
    store_.Insert(at.Line + 1, texts, breaks, InsertedLineMarker());
    const int count = static_cast<int>(texts.size());
    Notify([&](ITextLinesListener& l) { l.LinesInserted(at.Line + 1, count); });
    return end;
}

TTextFragment TTextLines::Copy(TTextPos from, TTextPos to) const {
    assert(from <= to);
    TTextFragment fragment;
    if (from.Line == to.Line) {
        fragment.Lines[0] = std::string(Line(from.Line).substr(static_cast<size_t>(from.Byte),
                                                               static_cast<size_t>(to.Byte - from.Byte)));
        return fragment;
    }
    fragment.Lines[0] = std::string(Line(from.Line).substr(static_cast<size_t>(from.Byte)));
    for (int line = from.Line; line < to.Line; ++line) {
        fragment.Breaks.push_back(BreakAfter(line));
        if (line + 1 < to.Line) fragment.Lines.emplace_back(Line(line + 1));
    }
    fragment.Lines.emplace_back(Line(to.Line).substr(0, static_cast<size_t>(to.Byte)));
    return fragment;
}

TTextFragment TTextLines::Delete(TTextPos from, TTextPos to) {
    assert(from <= to && to.Line < Count());
    TTextFragment removed = Copy(from, to);
    if (from == to) return removed;
    if (from.Line == to.Line) {
        store_.ReplaceBytes(from.Line, from.Byte, to.Byte - from.Byte, {});
        Notify([&](ITextLinesListener& l) { l.LineBytesReplaced(from.Line, from.Byte, to.Byte - from.Byte, 0); });
        return removed;
    }
    std::string joined(Line(from.Line).substr(0, static_cast<size_t>(from.Byte)));
    joined += Line(to.Line).substr(static_cast<size_t>(to.Byte));
    const TLineBreak lastBreak = BreakAfter(to.Line);

    // The lines go first, so that the rescan that follows the change of the joined line runs
    // over the lines as they now are.
    if (to.Line > from.Line) {
        const int count = to.Line - from.Line;
        store_.Erase(from.Line + 1, count);
        store_.SetBreak(from.Line, lastBreak);
        Notify([&](ITextLinesListener& l) { l.LinesDeleted(from.Line + 1, count); });
    }
    store_.SetText(from.Line, joined);
    Notify([&](ITextLinesListener& l) { l.LineChangedFrom(from.Line, from.Byte); });
    return removed;
}

namespace {

// What a line adds to the offsets: its characters and UTF-16 units, and one of each for its break.
auto LineMeasure(TTextEncoding encoding) {
    return [encoding](std::string_view line) {
        TTextCount count = CountText(line, encoding);
        ++count.Chars;
        ++count.Utf16Units;
        return count;
    };
}

} // namespace

int64_t TTextLines::CharOffsetOf(TTextPos pos) const {
    return store_.CountBefore(pos.Line, LineMeasure(encoding_)).Chars +
           CountText(Line(pos.Line).substr(0, static_cast<size_t>(pos.Byte)), encoding_).Chars;
}

int64_t TTextLines::Utf16OffsetOf(TTextPos pos) const {
    return store_.CountBefore(pos.Line, LineMeasure(encoding_)).Utf16Units +
           CountText(Line(pos.Line).substr(0, static_cast<size_t>(pos.Byte)), encoding_).Utf16Units;
}

TTextPos TTextLines::PosAtUtf16Offset(int64_t offset) const {
    TTextCount before;
    const int line = store_.LineAtUtf16(std::max<int64_t>(0, offset), LineMeasure(encoding_), before);
    return {line, ByteAtUtf16Offset(Line(line), std::max<int64_t>(0, offset - before.Utf16Units), encoding_)};
}

int64_t TTextLines::Utf16Length() const {
    return Utf16OffsetOf(EndPos());
}

} // namespace korvel
