// The code editor control: a scroll area that shows a TEditorModel's text coloured by a
// highlighter, with a line-number gutter, and edits it by keyboard and mouse.
//
// Errors: nothing thrown inside the control's own event handling crosses the Qt event loop. A
// highlighter caught in an infinite loop while a line is painted stops the painting of that line;
// that error, and any other raised while the control handles an event, is reported through the
// ErrorRaised signal, emitted after the event has been handled (queued). The painting error is
// reported once per highlighter assignment and rules reload, not at every repaint. The operations
// called from outside (CutToClipboard, Undo, Lines().LoadFromFile, ...) raise their errors to
// their caller. Text typed, pasted or dropped that the document's encoding cannot hold is no
// error: it is left out whole, with a beep and the CharacterRefused signal.
#pragma once

#include "ColourContrast.h"
#include "EditorModel.h"
#include "EditorOptions.h"
#include "Gutter.h"
#include "LineFolds.h"
#include "LineMarks.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace korvel {

class TGutterArea;
class TLineLayout;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

class TCodeEditor : public QAbstractScrollArea, private ITextLinesListener {
    Q_OBJECT

public:
    explicit TCodeEditor(QWidget* parent = nullptr);
    ~TCodeEditor() override;

    // --- Settings ---------------------------------------------------------------------------
    // Assigning subscribes the editor to the highlighter's rules changes and rescans every line;
    // the previous highlighter is left. The highlighter must outlive the editor, or be replaced
    // (by nullptr) before it goes.
    void SetHighlighter(TCustomHighlighter* highlighter);
    TCustomHighlighter* Highlighter() const { return model_.Highlighter(); }
    TEditorOptions Options() const { return model_.Options(); }
    void SetOptions(TEditorOptions options);
    TGutter& Gutter() { return gutter_; }
    const TGutter& Gutter() const { return gutter_; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle scrollBars);
    // Shown on a right click; not owned.
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    // The background of the caret's line; clNone for none (the default).
    TColor ActiveLineColor() const { return activeLineColor_; }
    void SetActiveLineColor(TColor color);
    bool InsertMode() const { return model_.InsertMode(); }
    void SetInsertMode(bool insertMode);
    bool ReadOnly() const { return model_.ReadOnly(); }
    void SetReadOnly(bool readOnly);

    // --- Text -------------------------------------------------------------------------------
    // The lines: LoadFromFile, SaveToFile, AppendLines, Count, line access. Changes made through
    // it directly are shown, rescanned and reported like the editor's own.
    TTextLines& Lines() { return model_.Lines(); }
    const TTextLines& Lines() const { return model_.Lines(); }
    // The model under the control, for tests and tools. Text changed through it is shown and
    // reported; a caret moved through it is reported with the next change.
    TEditorModel& Model() { return model_; }
    const TEditorModel& Model() const { return model_; }

    // --- Encoding ----------------------------------------------------------------------------
    // Reads the same bytes in another encoding (no edit, no undo step).
    void ReopenInEncoding(TTextEncoding encoding);
    // Rewrites the bytes in another encoding as one undoable edit; throws
    // TUnencodableCharacterError, changing nothing, when a character has no place in it.
    void ConvertToEncoding(TTextEncoding encoding);
    // Text on its way in (typed, pasted, dropped, or added by a command) held a character the
    // encoding cannot hold, and was left out: a beep and CharacterRefused.
    void RefuseText(const TUnencodableCharacterError& error);

    // --- Clipboard, undo, selection ---------------------------------------------------------
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void Undo();
    void Redo();
    int UndoCount() const { return model_.UndoCount(); }
    int RedoCount() const { return model_.RedoCount(); }
    // Characters selected (a line break counts as one), 0 without a selection.
    int SelLength() const;
    QString SelText() const;
    void SelectAll();
    void SetSelection(TTextPos anchor, TTextPos caret);
    // Deletes the selection, as an undoable edit.
    void ClearSelection();
    // TEditorModel::ReplaceRanges, shown and reported as one change.
    void ReplaceRanges(const std::vector<TTextReplacement>& replacements);

    // --- Marks ------------------------------------------------------------------------------
    // Ranges painted over the text with a marker colour (the find bar marks its matches); an
    // empty one as a thin bar. The source is asked, at every painting, for the marks of each line
    // on screen that meet its bytes `fromByte` to `toByte`: the whole line, or only the part on
    // screen of a long one (LongLineBytes), which should not be searched whole at every key.
    // nullptr for none. Setting it repaints.
    using TMarkSource = std::function<void(int line, int fromByte, int toByte, std::vector<TTextRange>& marks)>;
    void SetMarkSource(TMarkSource source);
    bool HasMarkSource() const { return static_cast<bool>(markSource_); }
    // What the source marks in the lines `firstLine` to `lastLine`, asked for whole lines.
    std::vector<TTextRange> Marks(int firstLine, int lastLine) const;
    // Ranges that belong together, outlined in another colour (the keywords of a block around
    // the caret); an empty list for none.
    void SetPairMarks(std::vector<TTextRange> marks);
    const std::vector<TTextRange>& PairMarks() const { return pairMarks_; }

    // --- Folding (CodeEditorFolding.cpp) -------------------------------------------------------
    // Hidden lines are the view's alone: the text, its undo and what assistive tools read keep
    // every line. The ranges that can fold are given from outside and kept in step with edits
    // until given again; with Gutter().ShowFoldMarks each has a mark in the gutter that folds and
    // unfolds it. The arrow and page keys step over folded lines; anything else that puts the
    // caret on a hidden line (a search, Go to line, undo, RevealLine) opens the folds that hide
    // it. Each call below is true when it changed what is shown.
    void SetFoldableRanges(std::vector<TFoldRange> ranges);
    const TLineFolds& Folds() const { return folds_; }
    // Folds the range headed by `headerLine`, or opens it when folded.
    bool ToggleFold(int headerLine);
    // Folds the innermost open range around the caret, which goes to its header.
    bool FoldAroundCaret();
    // Opens the fold headed by the caret's line.
    bool UnfoldAtCaret();
    bool FoldAll();
    bool UnfoldAll();
    // The text shown after a folded header for the number of lines hidden ("12 lines").
    void SetFoldLabel(std::function<QString(int hiddenLines)> label);
    QString FoldLabel(int hiddenLines) const;

    // --- Debugging ---------------------------------------------------------------------------
    // Breakpoints: red marks in a lane at the gutter's left, set and cleared by a click there or
    // by ToggleBreakpoint, moving with the text. The line about to run (from 0; -1 for none) has
    // an arrow in that lane and a background of its own.
    TLineMarks& Breakpoints() { return breakpoints_; }
    const TLineMarks& Breakpoints() const { return breakpoints_; }
    void ToggleBreakpoint(int line);
    int ExecutionLine() const { return executionLine_; }
    void SetExecutionLine(int line);
    // The lane's width in pixels, from the gutter's left edge (0 without Gutter().ShowBreakpoints).
    int MarksLaneWidth() const;

    // --- Caret and view (numbered from 1, as a status bar shows them) ------------------------
    int CaretX() const { return model_.CaretColumn() + 1; }  // display column, tabs expanded
    int CaretY() const { return model_.Caret().Line + 1; }
    TTextPos CaretPos() const { return model_.Caret(); }
    void SetCaretPos(TTextPos pos);
    int TopLine() const;
    void SetTopLine(int topLine);
    // Brings `line` (from 0) on screen when it is not, opening the folds that hide it: it then
    // shows a third of the way down (or in the middle), with its context around it. A line on
    // screen stays where it is. Call it before moving the caret there, which would scroll the
    // line only just into view.
    enum class TRevealAt { Third, Middle };
    void RevealLine(int line, TRevealAt at = TRevealAt::Third);
    int LeftChar() const;
    void SetLeftChar(int leftChar);
    int LinesInWindow() const;
    int CharsInWindow() const;
    int LineHeight() const { return lineHeight_; }
    qreal CharWidth() const { return charWidth_; }
    int GutterWidth() const;
    // The text position under a point of the viewport, and the viewport rectangle of a position.
    TTextPos PositionAt(const QPoint& viewportPoint) const;
    QRect CaretRect() const;
    QRect CharacterRect(TTextPos pos) const;

    // Called synchronously after every change of caret, scroll position, selection, text,
    // insert mode or read-only state, with the kinds of change.
    std::function<void(TCodeEditor& sender, TStatusChanges changes)> OnStatusChange;

signals:
    void ErrorRaised(const QString& message);
    // Text on its way in held a character the document's encoding cannot hold; nothing went in.
    void CharacterRefused(char32_t character);
    // The text is read in another encoding (reopened, converted, or such a step undone or redone).
    void DocumentEncodingChanged();
    // Emitted right after OnStatusChange, for any number of other listeners.
    void StatusChanged();
    // A left click with Ctrl placed the caret at `pos` (go to definition, for whoever listens).
    void ControlClicked(korvel::TTextPos pos);
    // Lines were folded or unfolded.
    void FoldsChanged();
    // Ctrl and the wheel over the text or the gutter: the text should grow by `steps` sizes
    // (shrink for negative ones). The editor's font is its owner's to change.
    void ZoomRequested(int steps);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TGutterArea;
    friend class TCodeEditorAccessible;

    // What a change is measured against: the state last reported to OnStatusChange.
    struct TStatusSnapshot {
        TSelectionState Selection;
        int CaretColumn = 0;
        int TopLine = 0;
        int LeftChar = 0;
        bool InsertMode = true;
        bool ReadOnly = false;
        uint64_t TextVersion = 0;
    };

    // Runs `action` as one change: afterwards the view follows the caret if asked, the screen
    // is updated and the change is reported. Nested runs report once, at the outermost.
    void RunChange(const std::function<void()>& action, bool followCaret);
    // As RunChange, for event handlers: an error is reported through ErrorRaised, not thrown.
    void RunGuarded(const std::function<void()>& action, bool followCaret = true);
    void CommitChange();
    TStatusSnapshot Snapshot() const;
    void ReportError(const QString& message);

    static constexpr int TextMargin = 2;  // pixels between the gutter and column 0

    // Rows: what the screen shows, a line each, folded lines left out (CodeEditor.cpp).
    int TopRow() const;
    int RowOfLine(int line) const { return folds_.RowOfLine(line); }
    // The line of a row, rows past either end clamped to the first or last row.
    int LineOfRow(int row) const;
    int RowCount() const { return folds_.RowCount(Lines().Count()); }
    int LineTop(int line) const { return (RowOfLine(line) - TopRow()) * lineHeight_; }

    // Layout (CodeEditor.cpp)
    void UpdateMetrics();
    void UpdateLayout();
    void UpdateScrollRanges();
    void EnsureCaretVisible();
    qreal ColumnX(int column) const;  // viewport x where a display column starts
    int ColumnAt(int viewportX) const;
    void InvalidateLines(int first, int last);
    void RestartCaretBlink();

    // Painting (CodeEditorPainting.cpp)
    void PaintLine(QPainter& painter, int line, int y, const QRect& clip);
    void PaintGutter(QPainter& painter, const QRect& clip);
    void PaintMarksLane(QPainter& painter, int top, int first, int last);
    // The background of the line about to run: a pale yellow the text reads well on.
    static inline const QColor ExecutionLineColor{255, 244, 170};
    void DrawText(QPainter& painter, const TLineLayout& layout, int firstChar, int endChar, int y,
                  const QColor& foreground, TFontStyles style);
    const QFont& FontFor(TFontStyles style);
    // The marks of the lines shown in rows `firstRow` to `lastRow` (CodeEditorMarks.cpp).
    void PaintMarks(QPainter& painter, int firstRow, int lastRow);

    // Folding (CodeEditorFolding.cpp)
    int FoldLaneWidth() const;
    // Runs a change of the folds, keeping the top line where it is; true when it changed them.
    bool ChangeFolds(const std::function<bool()>& change);
    // The line a vertical move of `rows` rows from the caret leads to.
    int LineRowsFromCaret(int rows) const;
    // After a key moved the caret onto a hidden line: on to the nearest shown place that way.
    void StepOverFold(bool forward, bool extendSelection);
    void PaintFoldMark(QPainter& painter, int line, int y);
    void PaintFoldLabel(QPainter& painter, int line, int y, qreal textEnd);

    // Input (CodeEditorInput.cpp, CodeEditorMouse.cpp)
    bool HandleKey(QKeyEvent* event);
    void StartDrag();
    void AutoScroll();
    void ExtendMouseSelection(const QPoint& viewportPoint);

    // ITextLinesListener: changes made to the lines from outside the editor's own commands.
    void LineChanged(int line) override;
    void LinesInserted(int line, int count) override;
    void LinesDeleted(int line, int count) override;
    void LinesReset() override;
    void EncodingChanged() override;
    void LinesChangedOutside();
    void NotifyAccessibleEdit(bool inserted, TTextPos from, const TTextFragment& text);

    TEditorModel model_;
    TGutter gutter_;
    TGutter appliedGutter_;
    TGutterArea* gutterArea_ = nullptr;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    QPointer<QMenu> popupMenu_;
    TColor activeLineColor_ = clNone;
    TMarkSource markSource_;
    TLineMarks breakpoints_;
    int executionLine_ = -1;
    std::vector<TTextRange> marks_;  // kept to spare an allocation at every painting
    std::vector<TTextRange> pairMarks_;
    TLineFolds folds_;
    std::function<QString(int)> foldLabel_;
    TReadableColours readableColours_;

    qreal charWidth_ = 8;  // the font's advance, often fractional: columns are laid out in qreal
    int lineHeight_ = 16;
    int ascent_ = 12;
    std::array<std::unique_ptr<QFont>, 16> styledFonts_;

    int changeDepth_ = 0;
    bool followCaret_ = false;
    bool resetPending_ = false;
    TStatusSnapshot reported_;
    bool paintErrorReported_ = false;

    QTimer* caretTimer_ = nullptr;
    bool caretShown_ = true;
    QTimer* scrollTimer_ = nullptr;
    bool selecting_ = false;
    bool lineSelecting_ = false;
    int lineSelectAnchor_ = 0;
    bool dragPending_ = false;
    bool dragging_ = false;
    bool dropMovedInside_ = false;
    QPoint pressPoint_;
    QPoint lastMousePoint_;
    bool dropCaretShown_ = false;
    TTextPos dropCaret_;
    int zoomWheelTurn_ = 0;  // of a notch (120), turned with Ctrl and not yet a zoom step
};

} // namespace korvel
