// Folding in the code editor widget: hidden lines leave the screen but not the text, the keys
// step over them, whatever else moves the caret onto one opens it, edits inside and around a
// fold, and the gutter's fold marks.
#include "CodeEditor.h"

#include "MarkedText.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace korvel;
using korvel::test::Marked;
using korvel::test::ParseMarked;

namespace {

// Two procedures: lines 0-4 and 5-9.
constexpr const char* Program =
    "main proc\n"       // 0
    "  mov ax, 1\n"     // 1
    "  call print\n"    // 2
    "  ret\n"           // 3
    "main endp\n"       // 4
    "print proc\n"      // 5
    "  push ax\n"       // 6
    "  pop ax\n"        // 7
    "  ret\n"           // 8
    "print endp\n"      // 9
    "end";              // 10

std::unique_ptr<TCodeEditor> MakeEditor(const std::string& marked = Program) {
    auto editor = std::make_unique<TCodeEditor>();
    editor->resize(640, 400);
    editor->SetOptions(DefaultEditorOptions - eoScrollPastEol);
    const auto parsed = ParseMarked(marked);
    editor->Lines().LoadFromBytes(parsed.Text);
    editor->SetSelection(parsed.Anchor, parsed.Caret);
    editor->SetFoldableRanges({{0, 4}, {5, 9}});
    editor->show();
    return editor;
}

// The folded ranges, as "0-4 5-9".
QString FoldedText(const TCodeEditor& editor) {
    QStringList parts;
    for (const TFoldRange& fold : editor.Folds().Folded()) parts << QStringLiteral("%1-%2").arg(fold.Start).arg(fold.End);
    return parts.join(QLatin1Char(' '));
}

QPoint RowPoint(const TCodeEditor& editor, int row, int x = 20) {
    return QPoint(x, row * editor.LineHeight() + editor.LineHeight() / 2);
}

} // namespace

class CodeEditorFoldingTest : public QObject {
    Q_OBJECT

private slots:
    void foldedLinesLeaveTheScreenAndTheKeysStepOverThem();
    void aCaretSentOntoAHiddenLineOpensItsFold();
    void editsInsideAndAroundAFold();
    void foldAtTheCaretAndFoldAll();
    void theGutterMarksFoldAndUnfold();
    void rowsCountInScrollingAndTheTopLine();
    void aControlClickReportsWhereItPlacedTheCaret();
    void marksPaintOnTheRowsTheirLinesShowIn();
};

void CodeEditorFoldingTest::foldedLinesLeaveTheScreenAndTheKeysStepOverThem() {
    auto editor = MakeEditor();
    TCodeEditor& e = *editor;
    QVERIFY(e.ToggleFold(0));
    QCOMPARE(FoldedText(e), QStringLiteral("0-4"));
    // Row 1 now shows "print proc", and a click there lands in it.
    QCOMPARE(e.PositionAt(RowPoint(e, 1)).Line, 5);
    QCOMPARE(e.CharacterRect({5, 0}).top(), e.LineHeight());

    struct TStep {
        const char* Name;
        std::function<void()> Press;
        const char* After;
    };
    const auto key = [&e](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [&e, k, m] { QTest::keyClick(&e, k, m); };
    };
    e.SetCaretPos({0, 3});
    const TStep steps[] = {
        {"down over the fold", key(Qt::Key_Down), "pri|nt proc"},
        {"and up again", key(Qt::Key_Up), "mai|n proc"},
        {"right at the header's end", [&e] { e.SetCaretPos({0, 9}); QTest::keyClick(&e, Qt::Key_Right); }, "|print proc"},
        {"left at the start of the line after", key(Qt::Key_Left), "main proc|"},
        {"a word right", key(Qt::Key_Right, Qt::ControlModifier), "|print proc"},
        {"shift+up selects over the fold", key(Qt::Key_Up, Qt::ShiftModifier), "|main proc"},
        {"page down", [&e] { e.SetCaretPos({0, 0}); QTest::keyClick(&e, Qt::Key_PageDown); }, "|end"},
    };
    for (const TStep& step : steps) {
        step.Press();
        const int line = e.CaretPos().Line;
        const std::string text(e.Lines()[line]);
        std::string marked = text;
        marked.insert(static_cast<size_t>(e.CaretPos().Byte), "|");
        QVERIFY2(marked == step.After, step.Name);
        QVERIFY2(e.Folds().IsFolded(0), step.Name);
    }
    // The selection made over the fold holds its hidden lines.
    e.SetCaretPos({5, 0});
    QTest::keyClick(&e, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(e.SelText().count(QLatin1Char('\n')), 5);
}

void CodeEditorFoldingTest::aCaretSentOntoAHiddenLineOpensItsFold() {
    struct TCase {
        const char* Name;
        std::function<void(TCodeEditor&)> Act;
        int Line;  // where the caret ends
    };
    const TCase cases[] = {
        {"the caret put there (a search, a message)", [](TCodeEditor& e) { e.SetCaretPos({7, 2}); }, 7},
        {"a selection ending there", [](TCodeEditor& e) { e.SetSelection({5, 0}, {8, 1}); }, 8},
        {"a line revealed (go to line)", [](TCodeEditor& e) { e.RevealLine(6); e.SetCaretPos({6, 0}); }, 6},
        {"undo of an edit there", [](TCodeEditor& e) {
             e.ToggleFold(5);
             e.SetCaretPos({7, 0});
             QTest::keyClicks(&e, "x");
             e.SetCaretPos({5, 0});
             e.ToggleFold(5);
             e.Undo();
         }, 7},
    };
    for (const TCase& c : cases) {
        auto editor = MakeEditor("ma|in proc\n  mov ax, 1\n  ret\nmain endp\nx\nprint proc\n  push ax\n  pop ax\n  ret\nprint endp\nend");
        editor->SetFoldableRanges({{0, 3}, {5, 9}});
        editor->ToggleFold(5);
        editor->ToggleFold(0);
        c.Act(*editor);
        QVERIFY2(!editor->Folds().IsFolded(5), c.Name);
        QVERIFY2(editor->Folds().IsFolded(0), c.Name);  // the other fold stays
        QVERIFY2(editor->CaretPos().Line == c.Line, c.Name);
        QVERIFY2(!editor->Folds().IsHidden(editor->CaretPos().Line), c.Name);
    }
}

void CodeEditorFoldingTest::editsInsideAndAroundAFold() {
    struct TCase {
        const char* Name;
        std::function<void(TCodeEditor&)> Edit;
        const char* Folded;  // afterwards
        int Rows;
    };
    const TCase cases[] = {
        {"typed on the header", [](TCodeEditor& e) { e.SetCaretPos({5, 5}); QTest::keyClicks(&e, "_num"); }, "5-9", 7},
        {"a line added above", [](TCodeEditor& e) { e.SetCaretPos({4, 9}); QTest::keyClick(&e, Qt::Key_Return); }, "6-10", 8},
        {"a line deleted above", [](TCodeEditor& e) { e.SetCaretPos({3, 0}); QTest::keyClick(&e, Qt::Key_Y, Qt::ControlModifier); },
         "4-8", 6},
        {"a line added below", [](TCodeEditor& e) { e.SetCaretPos({10, 3}); QTest::keyClick(&e, Qt::Key_Return); }, "5-9", 8},
        {"Enter at the header's end opens it", [](TCodeEditor& e) { e.SetCaretPos({5, 10}); QTest::keyClick(&e, Qt::Key_Return); },
         "", 12},
        {"a hidden line changed in place (a rename) stays hidden",
         [](TCodeEditor& e) { e.ReplaceRanges({{{{7, 6}, {7, 8}}, "bx"}}); }, "5-9", 7},
        {"a selection over the fold deleted", [](TCodeEditor& e) {
             e.SetSelection({4, 0}, {10, 0});
             QTest::keyClick(&e, Qt::Key_Delete);
         }, "", 5},
        {"and that undone", [](TCodeEditor& e) {
             e.SetSelection({4, 0}, {10, 0});
             QTest::keyClick(&e, Qt::Key_Delete);
             e.Undo();
         }, "", 11},
    };
    for (const TCase& c : cases) {
        auto editor = MakeEditor();
        editor->ToggleFold(5);
        c.Edit(*editor);
        const QString folded = FoldedText(*editor);
        QVERIFY2(folded == QLatin1String(c.Folded), qPrintable(QStringLiteral("%1: %2").arg(c.Name, folded)));
        QVERIFY2(editor->Folds().RowCount(editor->Lines().Count()) == c.Rows, c.Name);
        QVERIFY2(editor->verticalScrollBar()->maximum() == std::max(0, c.Rows - editor->LinesInWindow()), c.Name);
        // A fold still there heads the same procedure, and still hides its body.
        for (const TFoldRange& fold : editor->Folds().Folded()) {
            QVERIFY2(editor->Lines()[fold.Start].starts_with("print"), c.Name);
            QVERIFY2(editor->Lines()[fold.End] == "print endp", c.Name);
        }
        QVERIFY2(!editor->Folds().IsHidden(editor->CaretPos().Line), c.Name);
    }
}

void CodeEditorFoldingTest::foldAtTheCaretAndFoldAll() {
    auto editor = MakeEditor("main proc\n  mov ax, 1\n  call print\n  ret\nmain endp\nprint proc\n  push ax\n  po|p ax\n  ret\nprint endp\nend");
    TCodeEditor& e = *editor;
    e.SetFoldableRanges({{0, 4}, {5, 9}, {5, 8}});  // the shorter of two on one header is left out
    QVERIFY(e.FoldAroundCaret());
    QCOMPARE(FoldedText(e), QStringLiteral("5-9"));
    QCOMPARE(Marked(e.Model()).substr(Marked(e.Model()).find("print proc")), std::string("print proc|\n  push ax\n  pop ax\n  ret\nprint endp\nend"));
    QVERIFY(!e.FoldAroundCaret());  // nothing around the folded procedure
    QVERIFY(e.UnfoldAtCaret());
    QVERIFY(!e.UnfoldAtCaret());
    e.SetCaretPos({2, 3});
    QVERIFY(e.FoldAll());
    QCOMPARE(FoldedText(e), QStringLiteral("0-4 5-9"));
    QCOMPARE(e.CaretPos(), (TTextPos{0, 9}));
    QVERIFY(e.UnfoldAll());
    QCOMPARE(e.Folds().RowCount(e.Lines().Count()), 11);
}

void CodeEditorFoldingTest::theGutterMarksFoldAndUnfold() {
    auto editor = MakeEditor();
    TCodeEditor& e = *editor;
    e.Gutter().ShowLineNumbers = true;
    e.Gutter().AutoSize = true;
    e.Gutter().BorderStyle = gbsNone;
    const int withoutMarks = e.GutterWidth();
    e.Gutter().ShowFoldMarks = true;
    e.update();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QTest::qWait(1);
    const int width = e.GutterWidth();
    QVERIFY(width > withoutMarks);
    QWidget* gutter = e.findChild<QWidget*>(QStringLiteral("Gutter"));
    QVERIFY(gutter != nullptr);
    QSignalSpy folds(&e, &TCodeEditor::FoldsChanged);
    const QPoint mark(width - 4, 5 * e.LineHeight() + e.LineHeight() / 2);
    QTest::mouseClick(gutter, Qt::LeftButton, {}, mark);
    QCOMPARE(FoldedText(e), QStringLiteral("5-9"));
    QTest::mouseClick(gutter, Qt::LeftButton, {}, mark);
    QCOMPARE(FoldedText(e), QStringLiteral(""));
    QCOMPARE(folds.count(), 2);
    // Beside a line without a mark, or on the numbers, a click selects the line.
    QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(width - 4, 2 * e.LineHeight() + 2));
    QCOMPARE(FoldedText(e), QStringLiteral(""));
    QCOMPARE(e.SelText(), QStringLiteral("  call print\n"));
    QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(2, 5 * e.LineHeight() + 2));
    QCOMPARE(FoldedText(e), QStringLiteral(""));
    QCOMPARE(e.SelText(), QStringLiteral("print proc\n"));
}

void CodeEditorFoldingTest::rowsCountInScrollingAndTheTopLine() {
    // 300 lines: a block of 200 in the middle.
    std::string text;
    for (int line = 0; line < 300; ++line) text += "line " + std::to_string(line) + "\n";
    text.pop_back();
    auto editor = MakeEditor(text);
    TCodeEditor& e = *editor;
    e.SetFoldableRanges({{50, 250}});
    QVERIFY(e.ToggleFold(50));
    QCOMPARE(e.verticalScrollBar()->maximum(), 100 - e.LinesInWindow());
    e.SetTopLine(252);  // line 251, shown right after the folded header
    QCOMPARE(e.verticalScrollBar()->value(), 51);
    QCOMPARE(e.TopLine(), 252);
    // Opening the fold keeps the line at the top where it was.
    QVERIFY(e.ToggleFold(50));
    QCOMPARE(e.TopLine(), 252);
    QCOMPARE(e.verticalScrollBar()->value(), 251);
    // A line revealed from inside a fold comes into view with its fold open.
    e.ToggleFold(50);
    e.SetTopLine(1);
    e.RevealLine(120);
    QVERIFY(e.Folds().Empty());
    QVERIFY(e.TopLine() - 1 <= 120 && 120 < e.TopLine() - 1 + e.LinesInWindow());
}

void CodeEditorFoldingTest::aControlClickReportsWhereItPlacedTheCaret() {
    auto editor = MakeEditor();
    TCodeEditor& e = *editor;
    e.ToggleFold(0);
    QSignalSpy clicks(&e, &TCodeEditor::ControlClicked);
    QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(e, 1, qRound(2 + 2.5 * e.CharWidth())));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.front().front().value<TTextPos>(), (TTextPos{5, 2}));
    QCOMPARE(e.CaretPos(), (TTextPos{5, 2}));
    QVERIFY(!e.Model().HasSelection());
    QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(e, 2));
    QCOMPARE(clicks.count(), 1);
}

void CodeEditorFoldingTest::marksPaintOnTheRowsTheirLinesShowIn() {
    auto editor = MakeEditor();
    TCodeEditor& e = *editor;
    e.ToggleFold(0);
    // A search mark on a hidden line and on "print" (row 1), a pair mark on "endp" (row 5).
    e.SetMarkSource([](int line, int, int, std::vector<TTextRange>& marks) {
        if (line == 2 || line == 5) marks.push_back({{line, 0}, {line, 5}});
    });
    e.SetPairMarks({{{9, 6}, {9, 10}}});
    const QImage image = e.viewport()->grab().toImage();
    const auto cell = [&](int row, int column) {
        return image.pixelColor(qRound(2 + (column + 0.5) * e.CharWidth()), row * e.LineHeight() + 1);
    };
    const QColor base = e.palette().color(QPalette::Base);
    QVERIFY(cell(1, 1) != base);   // the search mark of line 5
    QVERIFY(cell(2, 1) == base);   // row 2 shows line 6: the hidden line's mark is nowhere
    QVERIFY(cell(5, 7) != base);   // the pair mark of line 9
    QVERIFY(cell(5, 7) != cell(1, 1));  // in its own colour
    QVERIFY(cell(0, 1) == base);
}

QTEST_MAIN(CodeEditorFoldingTest)
#include "CodeEditorFoldingTest.moc"
