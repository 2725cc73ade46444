#include "EditorAccessibility.h"

#include "CodeEditor.h"
#include "TextConversion.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace korvel {

namespace {

QAccessibleInterface* CodeEditorAccessibleFactory(const QString&, QObject* object) {
    if (auto* editor = qobject_cast<TCodeEditor*>(object)) return new TCodeEditorAccessible(editor);
    return nullptr;
}

int ClampOffset(int offset, int count) {
    return std::clamp(offset, 0, count);
}

} // namespace

void InstallCodeEditorAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(CodeEditorAccessibleFactory);
        return true;
    }();
    (void)installed;
}

namespace {
TAccessibleEventSink eventSink = nullptr;
} // namespace

void SetAccessibleEventSink(TAccessibleEventSink sink) {
    eventSink = sink;
}

bool AccessibilityListening() {
    return eventSink != nullptr || QAccessible::isActive();
}

void SendAccessibleEvent(QAccessibleEvent* event) {
    if (eventSink != nullptr) {
        eventSink(event);
    } else {
        QAccessible::updateAccessibility(event);
    }
}

TCodeEditorAccessible::TCodeEditorAccessible(TCodeEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

TCodeEditor* TCodeEditorAccessible::Editor() const {
    return static_cast<TCodeEditor*>(widget());
}

void* TCodeEditorAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TCodeEditorAccessible::text(QAccessible::Text type) const {
    // The value of a document can be tens of megabytes; tools read it through the text interface.
    if (type == QAccessible::Value) return Editor()->Lines().Count() > 1000 ? QString() : text(0, characterCount());
    return QAccessibleWidget::text(type);
}

QAccessible::State TCodeEditorAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Editor()->ReadOnly();
    state.readOnly = Editor()->ReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void TCodeEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    const TEditorModel& model = Editor()->Model();
    if (selectionIndex != 0 || !model.HasSelection()) return;
    *startOffset = static_cast<int>(Editor()->Lines().Utf16OffsetOf(model.SelStart()));
    *endOffset = static_cast<int>(Editor()->Lines().Utf16OffsetOf(model.SelEnd()));
}

int TCodeEditorAccessible::selectionCount() const {
    return Editor()->Model().HasSelection() ? 1 : 0;
}

void TCodeEditorAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TCodeEditorAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    Editor()->SetCaretPos(Editor()->CaretPos());
}

void TCodeEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const TTextLines& lines = Editor()->Lines();
    Editor()->SetSelection(lines.PosAtUtf16Offset(startOffset), lines.PosAtUtf16Offset(endOffset));
}

int TCodeEditorAccessible::cursorPosition() const {
    return static_cast<int>(Editor()->Lines().Utf16OffsetOf(Editor()->CaretPos()));
}

void TCodeEditorAccessible::setCursorPosition(int position) {
    Editor()->SetCaretPos(Editor()->Lines().PosAtUtf16Offset(position));
}

QString TCodeEditorAccessible::text(int startOffset, int endOffset) const {
    const TTextLines& lines = Editor()->Lines();
    const int count = characterCount();
    startOffset = ClampOffset(startOffset, count);
    endOffset = ClampOffset(endOffset < 0 ? count : endOffset, count);
    if (endOffset <= startOffset) return {};
    const TTextPos from = lines.PosAtUtf16Offset(startOffset);
    const TTextPos to = lines.PosAtUtf16Offset(endOffset);
    return DecodeForDisplay(lines, lines.Copy(from, to).Join("\n"));
}

QString TCodeEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
    const TTextLines& lines = Editor()->Lines();
    const int count = characterCount();
    *startOffset = *endOffset = -1;
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    if (offset < 0 || offset > count) return {};
    // Every boundary is looked for inside the offset's line, so no query walks the document.
    const TTextPos pos = lines.PosAtUtf16Offset(offset);
    const int lineStart = static_cast<int>(lines.Utf16OffsetOf({pos.Line, 0}));
    const QString line = DecodeForDisplay(lines, lines[pos.Line]);
    const bool lastLine = pos.Line + 1 == lines.Count();
    const int inLine = offset - lineStart;
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        *startOffset = lineStart;
        *endOffset = lineStart + static_cast<int>(line.size()) + (lastLine ? 0 : 1);
        return lastLine ? line : line + QLatin1Char('\n');
    }
    if (inLine >= line.size()) {
        if (lastLine) return {};
        *startOffset = offset;
        *endOffset = offset + 1;
        return QStringLiteral("\n");
    }
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    if (boundaryType == QAccessible::WordBoundary) type = QTextBoundaryFinder::Word;
    if (boundaryType == QAccessible::SentenceBoundary) type = QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, line);
    finder.setPosition(inLine);
    int start = finder.isAtBoundary() ? inLine : finder.toPreviousBoundary();
    finder.setPosition(inLine);
    int end = finder.toNextBoundary();
    if (start < 0) start = 0;
    if (end < 0) end = static_cast<int>(line.size());
    *startOffset = lineStart + start;
    *endOffset = lineStart + end;
    return line.mid(start, end - start);
}

QString TCodeEditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    *startOffset = *endOffset = -1;
    if (start <= 0) return {};
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TCodeEditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    *startOffset = *endOffset = -1;
    if (end < 0 || end >= characterCount()) return {};
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int TCodeEditorAccessible::characterCount() const {
    return static_cast<int>(std::min<int64_t>(Editor()->Lines().Utf16Length(), INT_MAX));
}

QRect TCodeEditorAccessible::characterRect(int offset) const {
    TCodeEditor* editor = Editor();
    const QRect local = editor->CharacterRect(editor->Lines().PosAtUtf16Offset(offset));
    return QRect(editor->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TCodeEditorAccessible::offsetAtPoint(const QPoint& point) const {
    TCodeEditor* editor = Editor();
    const QPoint local = editor->viewport()->mapFromGlobal(point);
    if (!editor->viewport()->rect().contains(local)) return -1;
    return static_cast<int>(editor->Lines().Utf16OffsetOf(editor->PositionAt(local)));
}

void TCodeEditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const TTextLines& lines = Editor()->Lines();
    Editor()->SetSelection(lines.PosAtUtf16Offset(startIndex), lines.PosAtUtf16Offset(endIndex));
}

QString TCodeEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

void TCodeEditorAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void TCodeEditorAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TCodeEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    TCodeEditor* editor = Editor();
    const TTextLines& lines = editor->Lines();
    editor->SetSelection(lines.PosAtUtf16Offset(startOffset), lines.PosAtUtf16Offset(endOffset));
    // Guarded: nothing may be thrown back into the accessibility bridge.
    editor->RunGuarded([&] { editor->Model().InsertText(EncodeForDocument(lines, text)); }, true);
}

} // namespace korvel
