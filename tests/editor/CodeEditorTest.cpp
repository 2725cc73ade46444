// The code editor widget on the offscreen platform: keys, mouse, clipboard, undo, the status
// report, painting and what assistive tools see.
#include "CodeEditor.h"

#include "EditorAccessibility.h"
#include "FakeHighlighter.h"
#include "MarkedText.h"
#include "RuleHighlighter.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace korvel;
using korvel::test::Marked;
using korvel::test::ParseMarked;
using korvel::test::TFakeHighlighter;

namespace {

const TEditorOptions PageOptions = DefaultEditorOptions - eoScrollPastEol;

std::unique_ptr<TCodeEditor> MakeEditor(const char* marked, TEditorOptions options = PageOptions) {
    auto editor = std::make_unique<TCodeEditor>();
    editor->resize(640, 400);
    editor->SetOptions(options);
    const auto parsed = ParseMarked(marked);
    editor->Lines().LoadFromBytes(parsed.Text);
    editor->SetSelection(parsed.Anchor, parsed.Caret);
    editor->show();
    return editor;
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}

// Types text the way a keyboard does, one key event per character, Cyrillic included.
void Type(QWidget* widget, const QString& text) {
    for (QChar character : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Viewport points of a cell (row and display column, the view scrolled to the start).
QPoint CellCenter(const TCodeEditor& editor, int row, int column) {
    return QPoint(qRound(2 + (column + 0.5) * editor.CharWidth()), row * editor.LineHeight() + editor.LineHeight() / 2);
}

QPoint CellLeft(const TCodeEditor& editor, int row, int column) {
    return QPoint(qRound(2 + column * editor.CharWidth()) + 1, row * editor.LineHeight() + editor.LineHeight() / 2);
}

// A pixel of a cell's top edge, where no glyph reaches.
QColor CellBackground(const QImage& image, const TCodeEditor& editor, int row, int column) {
    return image.pixelColor(CellCenter(editor, row, column).x(), row * editor.LineHeight());
}

struct TRecordedEvent {
    QAccessible::Event Type = QAccessible::InvalidEvent;
    int Position = -1;
    QString Text;
    int SelectionStart = -1;
    int SelectionEnd = -1;
};
std::vector<TRecordedEvent> recordedEvents;

void RecordAccessibleEvent(QAccessibleEvent* event) {
    TRecordedEvent recorded;
    recorded.Type = event->type();
    if (auto* inserted = dynamic_cast<QAccessibleTextInsertEvent*>(event)) {
        recorded.Position = inserted->changePosition();
        recorded.Text = inserted->textInserted();
    } else if (auto* removed = dynamic_cast<QAccessibleTextRemoveEvent*>(event)) {
        recorded.Position = removed->changePosition();
        recorded.Text = removed->textRemoved();
    } else if (auto* selection = dynamic_cast<QAccessibleTextSelectionEvent*>(event)) {
        recorded.SelectionStart = selection->selectionStart();
        recorded.SelectionEnd = selection->selectionEnd();
        recorded.Position = selection->cursorPosition();
    } else if (auto* cursor = dynamic_cast<QAccessibleTextCursorEvent*>(event)) {
        recorded.Position = cursor->cursorPosition();
    }
    recordedEvents.push_back(recorded);
}

} // namespace

class CodeEditorTest : public QObject {
    Q_OBJECT

private slots:
    void keyBindingsEditAndMoveAsAUserExpects();
    void clipboardCarriesTheSelectionThroughTheDocumentsCodec();
    void undoAndRedoKeysAndCounts();
    void statusChangeReportsEachKindSynchronously();
    void highlighterAssignmentRescansAndReplacementUnsubscribes();
    void paintingUsesTokenRangeAndSelectionColours();
    void aLongLineScrolledFarPaintsAsItsVisibleTextAloneBeforeAndAfterAKey();
    void aGlyphReachingPastItsCellIsNotCoveredByTheBackgroundAfterIt();
    void columnsFollowTheFontsOwnAdvanceEvenWhenFractional();
    void anInfiniteLoopInTheHighlighterIsReportedOnceAndOtherLinesStillPaint();
    void mouseClicksMapToColumnsWithTabsAndCyrillic();
    void mouseSelectsByDraggingShiftClickAndDoubleClick();
    void droppedTextIsInsertedWhereItFalls();
    void textTheEncodingCannotHoldIsRefusedWithASignal();
    void rightClickShowsThePopupMenu();
    void gutterSizesToTheLineNumbers();
    void assistiveToolsReadTextCaretAndSelectionAndHearChanges();
};

void CodeEditorTest::keyBindingsEditAndMoveAsAUserExpects() {
    struct TCase {
        const char* Before;
        std::function<void(QWidget*)> Keys;
        const char* After;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const TCase cases[] = {
        {"ab|c", [](QWidget* w) { Type(w, "XY"); }, "abXY|c"},
        {"|x", [](QWidget* w) { Type(w, QString::fromUtf8("пр")); }, "\xD0\xBF\xD1\x80|x"},
        {"    mov|ax", [](QWidget* w) { Key(w, Qt::Key_Return); }, "    mov\n    |ax"},
        {"ab|", [](QWidget* w) { Key(w, Qt::Key_Tab); }, "ab      |"},
        {"        a|b", [=](QWidget* w) { Key(w, Qt::Key_Backtab, shift); }, "a|b"},
        {"ab|c", [](QWidget* w) { Key(w, Qt::Key_Backspace); }, "a|c"},
        {"ab|c", [](QWidget* w) { Key(w, Qt::Key_Delete); }, "ab|"},
        {"mov ax|, 1", [=](QWidget* w) { Key(w, Qt::Key_Backspace, ctrl); }, "mov |, 1"},
        {"a\nb|b\nc", [=](QWidget* w) { Key(w, Qt::Key_Y, ctrl); }, "a\n|c"},
        {"    mo|v", [](QWidget* w) { Key(w, Qt::Key_Home); }, "    |mov"},
        {"    mo|v", [](QWidget* w) { Key(w, Qt::Key_Home); Key(w, Qt::Key_Home); }, "|    mov"},
        {"m|ov  ", [](QWidget* w) { Key(w, Qt::Key_End); }, "mov|  "},
        {"a\nb|\nc", [=](QWidget* w) { Key(w, Qt::Key_Home, ctrl); }, "|a\nb\nc"},
        {"a\nb|\nc", [=](QWidget* w) { Key(w, Qt::Key_End, ctrl | shift); }, "a\nb^\nc|"},
        {"|mov ax, 1", [=](QWidget* w) { Key(w, Qt::Key_Right, ctrl); Key(w, Qt::Key_Right, ctrl); }, "mov ax, |1"},
        {"mov ax|", [=](QWidget* w) { Key(w, Qt::Key_Left, ctrl | shift); }, "mov |ax^"},
        {"a|bc\nd", [=](QWidget* w) { Key(w, Qt::Key_Right, shift); Key(w, Qt::Key_Down, shift); }, "a^bc\nd|"},
        {"ab|\ncd", [](QWidget* w) { Key(w, Qt::Key_Right); }, "ab\n|cd"},
        {"ab\nc|d", [](QWidget* w) { Key(w, Qt::Key_Up); Key(w, Qt::Key_Left); }, "|ab\ncd"},
        {"a|bcd", [](QWidget* w) { Key(w, Qt::Key_Insert); Type(w, "XY"); }, "aXY|d"},
        {"a|b\ncd", [=](QWidget* w) { Key(w, Qt::Key_A, ctrl); }, "^ab\ncd|"},
        {"ab|", [=](QWidget* w) { Type(w, "c"); Key(w, Qt::Key_Z, ctrl); }, "ab|"},
        {"ab|", [=](QWidget* w) { Type(w, "c"); Key(w, Qt::Key_Z, ctrl); Key(w, Qt::Key_Z, ctrl | shift); }, "abc|"},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n|30",
         [](QWidget* w) { Key(w, Qt::Key_PageUp); Key(w, Qt::Key_PageUp); Key(w, Qt::Key_PageUp); },
         "|1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30"},
    };
    for (const TCase& c : cases) {
        auto editor = MakeEditor(c.Before);
        c.Keys(editor.get());
        const std::string actual = Marked(editor->Model());
        QVERIFY2(actual == c.After, (std::string(c.Before) + " gave " + actual + ", not " + c.After).c_str());
    }
}

void CodeEditorTest::clipboardCarriesTheSelectionThroughTheDocumentsCodec() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto editor = MakeEditor("x^\xD0\xBF\xD1\x80\nab|c");
    Key(editor.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString::fromUtf8("пр\nab"));
    QCOMPARE(editor->SelLength(), 5);
    Key(editor.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Marked(editor->Model()), std::string("x|c"));
    clipboard->setText("1\r\n2");
    Key(editor.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->Lines().Text(), std::string("x1\n2c"));  // new lines take the document's break

    // A Windows-1251 document: "пр" is two bytes, and pasted Cyrillic becomes 1251 bytes.
    editor->Lines().LoadFromBytes("\xEF\xF0 x");
    editor->SelectAll();
    editor->CopyToClipboard();
    QCOMPARE(clipboard->text(), QString::fromUtf8("пр x"));
    clipboard->setText(QString::fromUtf8("да"));
    editor->PasteFromClipboard();
    QCOMPARE(editor->Lines().Text(), std::string("\xE4\xE0"));
    editor->SelectAll();
    editor->CutToClipboard();
    QCOMPARE(editor->Lines().Text(), std::string());
    QCOMPARE(clipboard->text(), QString::fromUtf8("да"));
}

void CodeEditorTest::undoAndRedoKeysAndCounts() {
    auto editor = MakeEditor("|");
    QCOMPARE(editor->UndoCount(), 0);
    Type(editor.get(), "abc");
    QCOMPARE(editor->UndoCount(), 1);
    Key(editor.get(), Qt::Key_Return);
    Type(editor.get(), "d");
    QCOMPARE(editor->UndoCount(), 3);
    editor->Undo();
    editor->Undo();
    QCOMPARE(Marked(editor->Model()), std::string("abc|"));
    QCOMPARE(editor->RedoCount(), 2);
    editor->Redo();
    QCOMPARE(Marked(editor->Model()), std::string("abc\n|"));
    Type(editor.get(), "x");
    QCOMPARE(editor->RedoCount(), 0);
    editor->Lines().AppendLines({"tail"});
    QCOMPARE(editor->UndoCount(), 3);
}

void CodeEditorTest::statusChangeReportsEachKindSynchronously() {
    auto editor = MakeEditor("ab|c\nxyz\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26");
    std::vector<TStatusChanges> reports;
    int undoCountSeen = -1;
    int selLengthSeen = -1;
    editor->OnStatusChange = [&](TCodeEditor& sender, TStatusChanges changes) {
        QCOMPARE(&sender, editor.get());
        reports.push_back(changes);
        undoCountSeen = sender.UndoCount();
        selLengthSeen = sender.SelLength();
    };
    struct TCase {
        const char* Name;
        std::function<void()> Action;
        TStatusChanges Expected;
    };
    const TCase cases[] = {
        {"typing", [&] { Type(editor.get(), "X"); }, {scCaretX, scModified}},
        {"a line down", [&] { Key(editor.get(), Qt::Key_Down); }, {scCaretY}},
        {"a selection", [&] { Key(editor.get(), Qt::Key_Left, Qt::ShiftModifier); }, {scCaretX, scSelection}},
        {"the insert key", [&] { Key(editor.get(), Qt::Key_Insert); }, {scInsertMode}},
        {"read-only", [&] { editor->SetReadOnly(true); editor->SetReadOnly(false); }, {scReadOnly}},
        {"scrolling", [&] { editor->SetTopLine(3); }, {scTopLine}},
        {"the scroll bar", [&] { editor->verticalScrollBar()->setValue(0); }, {scTopLine}},
        {"appended lines", [&] { editor->Lines().AppendLines({"more"}); }, {scModified}},
        {"undo", [&] { editor->Undo(); }, {scCaretY, scModified, scSelection}},
        {"loading", [&] { editor->Lines().LoadFromBytes("new"); }, {scAll, scCaretX, scModified}},
    };
    for (const TCase& c : cases) {
        reports.clear();
        c.Action();
        QVERIFY2(!reports.empty(), c.Name);
        TStatusChanges all;
        for (TStatusChanges changes : reports) all += changes;
        QVERIFY2(all == c.Expected, (std::string(c.Name) + ": kinds " + std::to_string(all.Bits())).c_str());
    }
    reports.clear();
    Key(editor.get(), Qt::Key_Left);  // at the start already
    QVERIFY(reports.empty());

    Key(editor.get(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(selLengthSeen, 3);
    Type(editor.get(), "z");
    QCOMPARE(undoCountSeen, 1);
    QCOMPARE(selLengthSeen, 0);
}

void CodeEditorTest::highlighterAssignmentRescansAndReplacementUnsubscribes() {
    auto editor = MakeEditor("a\nb\nc");
    TFakeHighlighter first;
    TFakeHighlighter second;
    editor->SetHighlighter(&first);
    QCOMPARE(first.StartedLines, (std::vector<int>{0, 1, 2}));
    editor->SetHighlighter(&second);
    first.StartedLines.clear();
    first.SimulateRulesReload();
    QVERIFY(first.StartedLines.empty());
    second.StartedLines.clear();
    second.SimulateRulesReload();
    QCOMPARE(second.StartedLines, (std::vector<int>{0, 1, 2}));
    editor->SetHighlighter(nullptr);
}

void CodeEditorTest::paintingUsesTokenRangeAndSelectionColours() {
    auto editor = MakeEditor("db \"a b\nx\" ok\nplain|");
    TFakeHighlighter highlighter;
    editor->SetHighlighter(&highlighter);
    const QColor yellow(255, 255, 204);
    const QColor base = editor->palette().color(QPalette::Base);
    QImage image = editor->viewport()->grab().toImage();
    QCOMPARE(CellBackground(image, *editor, 0, 5), yellow);   // the space inside the string
    QCOMPARE(CellBackground(image, *editor, 0, 2), base);     // the space before it
    QCOMPARE(CellBackground(image, *editor, 0, 20), yellow);  // after the text: the string runs on
    QCOMPARE(CellBackground(image, *editor, 1, 1), yellow);   // the close quote
    QCOMPARE(CellBackground(image, *editor, 1, 20), base);    // after the text: back in the root range
    QCOMPARE(CellBackground(image, *editor, 3, 0), base);     // below the last line

    editor->SetSelection({1, 0}, {2, 2});
    image = editor->viewport()->grab().toImage();
    const QColor selection = editor->palette().color(QPalette::Highlight);
    QCOMPARE(CellBackground(image, *editor, 1, 2), selection);
    QCOMPARE(CellBackground(image, *editor, 2, 1), selection);
    QCOMPARE(CellBackground(image, *editor, 2, 3), base);

    editor->SetActiveLineColor(0x00FF00);
    image = editor->viewport()->grab().toImage();
    QCOMPARE(CellBackground(image, *editor, 2, 10), QColor(0, 255, 0));
    editor->SetHighlighter(nullptr);
}

void CodeEditorTest::aLongLineScrolledFarPaintsAsItsVisibleTextAloneBeforeAndAfterAKey() {
    // A long line is laid out from anchors and scanned from resume points only around the view;
    // what shows there must be what the same text shows at the start of a line of its own.
    const std::string rules = "<UniHighlighter><Range><KW><Attri><Fore>$FF</Fore></Attri><W>mov</W></KW>\r\n"
                              "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol>"
                              "<Def><Back>$CCFFFF</Back></Def></Range>\r\n</Range></UniHighlighter>";
    std::string prefix;
    while (prefix.size() < 12 * static_cast<size_t>(LongLineBytes)) prefix += "mov ax, 'str' ";
    const std::string tail = "mov 'a b' x 'cd' mov bx, 12" + std::string(200, ' ');
    struct TView {
        std::unique_ptr<TCodeEditor> Editor;
        int Offset;  // where the text both show starts in the line
        TRuleHighlighter Highlighter;
        std::vector<std::pair<int, int>> MarksAsked{};  // the bytes of the line the marks were asked for
    };
    TView far{MakeEditor("|"), static_cast<int>(prefix.size()), {}};
    TView near{MakeEditor("|"), 0, {}};
    for (TView* view : {&far, &near}) {
        view->Highlighter.LoadFromBytes(rules);
        view->Editor->Lines().LoadFromBytes(prefix.substr(0, static_cast<size_t>(view->Offset)) + tail + "\nnext");
        view->Editor->SetHighlighter(&view->Highlighter);
        // One mark that begins left of the view, one inside it.
        view->Editor->SetMarkSource([view](int line, int fromByte, int toByte, std::vector<TTextRange>& marks) {
            if (line != 0) return;
            view->MarksAsked.emplace_back(fromByte, toByte);
            marks.push_back({{0, std::max(0, view->Offset - 3)}, {0, view->Offset + 2}});
            marks.push_back({{0, view->Offset + 12}, {0, view->Offset + 16}});
        });
    }
    // The backgrounds of the first cells of the view scrolled to the shared text, the caret right
    // of them (the scroll range reaches as far as the caret).
    const auto cells = [](TView& view) {
        view.Editor->SetSelection({0, view.Offset + 100}, {0, view.Offset + 100});
        view.Editor->horizontalScrollBar()->setValue(view.Offset);
        const QImage image = view.Editor->viewport()->grab().toImage();
        std::vector<QRgb> colours;
        for (int column = 0; column < 40; ++column) colours.push_back(CellBackground(image, *view.Editor, 0, column).rgb());
        return colours;
    };
    const std::vector<QRgb> shown = cells(near);
    const QRgb base = near.Editor->palette().color(QPalette::Base).rgb();
    QCOMPARE(shown[6], QColor(0xFF, 0xFF, 0xCC).rgb());  // inside 'a b'
    QCOMPARE(shown[10], base);
    QVERIFY(shown[1] != base && shown[14] != base);  // marked
    QCOMPARE(cells(far), shown);
    // The marks of the long line were asked for around the view, those of the short one whole.
    QVERIFY(!far.MarksAsked.empty());
    for (const auto& [fromByte, toByte] : far.MarksAsked) {
        QVERIFY2(fromByte <= far.Offset && fromByte > 0 && toByte > far.Offset + 40 && toByte - fromByte < LongLineBytes,
                 qPrintable(QStringLiteral("%1 to %2").arg(fromByte).arg(toByte)));
    }
    QCOMPARE(near.MarksAsked.back(), (std::pair<int, int>(0, static_cast<int>(near.Editor->Lines()[0].size()))));

    // A quote typed in the view opens a string that runs to the line's end.
    for (TView* view : {&far, &near}) {
        view->Editor->SetSelection({0, view->Offset + 20}, {0, view->Offset + 20});
        Type(view->Editor.get(), "'");
    }
    const std::vector<QRgb> typed = cells(near);
    QCOMPARE(typed[35], QColor(0xFF, 0xFF, 0xCC).rgb());
    QCOMPARE(cells(far), typed);
    for (TView* view : {&far, &near}) view->Editor->SetHighlighter(nullptr);
}

void CodeEditorTest::aGlyphReachingPastItsCellIsNotCoveredByTheBackgroundAfterIt() {
    // An italic d leans into the next cell: the backgrounds of the run after it and of the rest of
    // the line must not wipe its top off ("typed" read as "typeo").
    TRuleHighlighter highlighter;
    highlighter.LoadFromBytes("<UniHighlighter><Range><Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol>"
                              "<CloseOnEol>True</CloseOnEol><Def><Style>I</Style></Def></Range></Range></UniHighlighter>");
    auto editor = MakeEditor("; d d\n|");
    editor->SetHighlighter(&highlighter);
    QFont italic = editor->font();
    italic.setItalic(true);
    const QFontMetricsF metrics(italic);
    const qreal overhang = metrics.boundingRect(QChar('d')).right() - metrics.horizontalAdvance(QChar('d'));
    if (overhang < 1) QSKIP("this font's italic d stays inside its cell");
    const QImage image = editor->viewport()->grab().toImage();
    const QRgb base = editor->palette().color(QPalette::Base).rgb();
    // After each d: a space in a run of its own, and the empty rest of the line.
    for (const int column : {3, 5}) {
        const int left = qCeil(2 + column * editor->CharWidth());
        int ink = 0;
        for (int x = left; x < left + qFloor(overhang); ++x) {
            for (int y = 0; y < editor->LineHeight() / 2; ++y) ink += image.pixel(x, y) != base ? 1 : 0;
        }
        QVERIFY2(ink > 0, qPrintable(QString("column %1").arg(column)));
    }
    editor->SetHighlighter(nullptr);
}

void CodeEditorTest::columnsFollowTheFontsOwnAdvanceEvenWhenFractional() {
    // Rounding the advance would let long runs of text drift off the grid, and the background of
    // the next run would then cover their last characters.
    auto editor = MakeEditor("|");
    for (const qreal size : {9.0, 10.3, 11.7, 13.1}) {
        QFont font = editor->font();
        font.setPointSizeF(size);
        editor->setFont(font);
        const qreal drawn = QFontMetricsF(editor->font()).horizontalAdvance(QString(60, QLatin1Char('M')));
        QVERIFY2(qAbs(drawn - 60 * editor->CharWidth()) < 0.5, qPrintable(QString::number(size)));
    }
}

void CodeEditorTest::anInfiniteLoopInTheHighlighterIsReportedOnceAndOtherLinesStillPaint() {
    auto editor = MakeEditor("ok\n@loop\nok|");
    TFakeHighlighter highlighter;
    editor->SetHighlighter(&highlighter);
    QSignalSpy errors(editor.get(), &TCodeEditor::ErrorRaised);
    const QImage image = editor->viewport()->grab().toImage();
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QString("The highlighter seems to be in an infinite loop"));
    editor->viewport()->grab();
    QTest::qWait(20);
    QCOMPARE(errors.count(), 1);

    // The line after the failing one is drawn: its cells hold glyph pixels in the text colour.
    const QColor base = editor->palette().color(QPalette::Base);
    bool inked = false;
    for (int x = 2; x < qRound(2 + 2 * editor->CharWidth()); ++x) {
        for (int y = 2 * editor->LineHeight(); y < 3 * editor->LineHeight(); ++y) inked = inked || image.pixelColor(x, y) != base;
    }
    QVERIFY(inked);
    editor->SetHighlighter(nullptr);
}

void CodeEditorTest::mouseClicksMapToColumnsWithTabsAndCyrillic() {
    struct TCase {
        const char* Text;
        int Column;
        int Byte;
        int CaretX;
    };
    const TCase cases[] = {
        {"\t\xD0\xBF\xD1\x80 x", 0, 0, 1},
        {"\t\xD0\xBF\xD1\x80 x", 3, 0, 1},   // nearer the tab's start
        {"\t\xD0\xBF\xD1\x80 x", 5, 1, 9},   // nearer its end
        {"\t\xD0\xBF\xD1\x80 x", 9, 3, 10},  // between the two letters
        {"\t\xD0\xBF\xD1\x80 x", 40, 7, 13}, // past the end: at the end
        {"\t\xEF\xF0 x", 9, 2, 10},          // the same letters in Windows-1251
    };
    for (const TCase& c : cases) {
        auto editor = MakeEditor("|");
        editor->Lines().LoadFromBytes(c.Text);
        const QPoint point = CellLeft(*editor, 0, c.Column);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(editor->CaretPos().Byte, c.Byte);
        QCOMPARE(editor->CaretX(), c.CaretX);
    }
}

void CodeEditorTest::mouseSelectsByDraggingShiftClickAndDoubleClick() {
    auto editor = MakeEditor("|mov ax, bx\nint 21h");
    QWidget* viewport = editor->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellLeft(*editor, 0, 4));
    QMouseEvent move(QEvent::MouseMove, CellLeft(*editor, 1, 3),
                     viewport->mapToGlobal(QPoint()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, CellLeft(*editor, 1, 3));
    QCOMPARE(Marked(editor->Model()), std::string("mov ^ax, bx\nint| 21h"));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, CellLeft(*editor, 0, 1));
    QCOMPARE(Marked(editor->Model()), std::string("m|ov ^ax, bx\nint 21h"));

    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCenter(*editor, 1, 5));
    QCOMPARE(Marked(editor->Model()), std::string("mov ax, bx\nint ^21h|"));
    QCOMPARE(editor->SelText(), QString("21h"));
}

void CodeEditorTest::droppedTextIsInsertedWhereItFalls() {
    auto editor = MakeEditor("abc|\ndef");
    QMimeData data;
    data.setText("XY");
    const QPoint point = CellLeft(*editor, 1, 1);
    // A drop goes to the widget that accepted the drag when it entered.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &drop);
    QCOMPARE(Marked(editor->Model()), std::string("abc\ndXY|ef"));
    QCOMPARE(editor->UndoCount(), 1);
}

void CodeEditorTest::textTheEncodingCannotHoldIsRefusedWithASignal() {
    auto editor = MakeEditor("; \x8F|");  // "П" in CP866
    editor->Lines().SetEncoding(TTextEncoding::Cp866);
    QSignalSpy refused(editor.get(), &TCodeEditor::CharacterRefused);
    QSignalSpy errors(editor.get(), &TCodeEditor::ErrorRaised);
    QSignalSpy encodings(editor.get(), &TCodeEditor::DocumentEncodingChanged);

    Type(editor.get(), QString::fromUtf8("€"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("р€"));
    editor->PasteFromClipboard();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor.get());
    accessible->editableTextInterface()->insertText(0, QString::fromUtf8("€"));
    QCOMPARE(refused.count(), 3);
    QCOMPARE(refused.at(0).at(0).value<char32_t>(), U'€');
    QCOMPARE(editor->Lines().Text(), std::string("; \x8F"));
    QCOMPARE(editor->UndoCount(), 0);

    editor->ConvertToEncoding(TTextEncoding::Utf8);
    QCOMPARE(encodings.count(), 1);
    editor->SetCaretPos({0, 4});
    Type(editor.get(), "\xE2\x82\xAC");
    QCOMPARE(editor->Lines().Text(), std::string("; \xD0\x9F\xE2\x82\xAC"));
    editor->Undo();
    editor->Undo();
    QCOMPARE(encodings.count(), 2);
    QCOMPARE(editor->Lines().Encoding(), TTextEncoding::Cp866);
    editor->ReopenInEncoding(TTextEncoding::Koi8R);
    QCOMPARE(encodings.count(), 3);
    QCOMPARE(editor->Lines().Text(), std::string("; \x8F"));
    QCOMPARE(refused.count(), 3);
    QCOMPARE(errors.count(), 0);
}

void CodeEditorTest::rightClickShowsThePopupMenu() {
    auto editor = MakeEditor("ab|c");
    QMenu menu;
    menu.addAction("Cut");
    editor->SetPopupMenu(&menu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, CellCenter(*editor, 0, 0), editor->viewport()->mapToGlobal(CellCenter(*editor, 0, 0)));
    QApplication::sendEvent(editor->viewport(), &event);
    QTRY_VERIFY(menu.isVisible());
    menu.close();
    QCOMPARE(Marked(editor->Model()), std::string("ab|c"));  // a right click leaves the caret
}

void CodeEditorTest::gutterSizesToTheLineNumbers() {
    auto editor = MakeEditor("|a");
    TGutter& gutter = editor->Gutter();
    gutter.ShowLineNumbers = true;
    gutter.AutoSize = true;
    gutter.BorderStyle = gbsNone;
    gutter.DigitCount = 3;
    gutter.LeftOffset = 2;
    gutter.RightOffset = 2;
    gutter.Gradient = true;
    gutter.GradientSteps = 8;
    gutter.GradientEndColor = cl3DLight;
    editor->viewport()->grab();
    const int threeDigits = editor->GutterWidth();
    QCOMPARE(threeDigits, 2 + qCeil(3 * editor->CharWidth()) + 2);
    QCOMPARE(editor->viewport()->x() - editor->contentsRect().x(), threeDigits);
    std::vector<std::string> lines(1200, "x");
    editor->Lines().AppendLines(lines);
    const int fourDigits = 2 + qCeil(4 * editor->CharWidth()) + 2;
    QCOMPARE(editor->GutterWidth(), fourDigits);
    QCOMPARE(editor->viewport()->x() - editor->contentsRect().x(), fourDigits);

    // The gradient ends in the 3D light colour at its right edge.
    QWidget* area = editor->findChild<QWidget*>("Gutter");
    QVERIFY(area != nullptr);
    const QImage image = area->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() - 1, 0).rgb(), editor->palette().color(QPalette::Midlight).rgb());
}

void CodeEditorTest::assistiveToolsReadTextCaretAndSelectionAndHearChanges() {
    auto editor = MakeEditor("ab\n\xD0\xBF\xD1\x80|\xF0\x9F\x98\x80");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor.get());
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = accessible->textInterface();
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(text != nullptr && editable != nullptr);
    QCOMPARE(text->characterCount(), 2 + 1 + 2 + 2);
    QCOMPARE(text->text(0, text->characterCount()), QString::fromUtf8("ab\nпр😀"));
    QCOMPARE(text->cursorPosition(), 5);
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(4, QAccessible::LineBoundary, &start, &end), QString::fromUtf8("пр😀"));
    QCOMPARE(start, 3);
    QCOMPARE(end, 7);
    QCOMPARE(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end), QString::fromUtf8("пр"));

    text->setSelection(0, 1, 4);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);
    QCOMPARE(editor->SelText(), QString("b\n\xD0\xBF"));

    recordedEvents.clear();
    SetAccessibleEventSink(RecordAccessibleEvent);
    editor->SetCaretPos({1, 2});
    Type(editor.get(), "X");
    Key(editor.get(), Qt::Key_Backspace);
    editable->insertText(0, "Z");
    editor->Lines().AppendLines({"end"});
    SetAccessibleEventSink(nullptr);

    const auto find = [](QAccessible::Event type, const QString& changed) {
        return std::find_if(recordedEvents.begin(), recordedEvents.end(), [&](const TRecordedEvent& e) {
            return e.Type == type && e.Text == changed;
        });
    };
    const auto selectionGone = std::find_if(recordedEvents.begin(), recordedEvents.end(), [](const TRecordedEvent& e) {
        return e.Type == QAccessible::TextSelectionChanged && e.SelectionStart == -1;
    });
    QVERIFY(selectionGone != recordedEvents.end());
    const auto inserted = find(QAccessible::TextInserted, "X");
    QVERIFY(inserted != recordedEvents.end());
    QCOMPARE(inserted->Position, 4);
    const auto removed = find(QAccessible::TextRemoved, "X");
    QVERIFY(removed != recordedEvents.end());
    QCOMPARE(removed->Position, 4);
    QVERIFY(find(QAccessible::TextInserted, "Z") != recordedEvents.end());
    const auto appended = find(QAccessible::TextInserted, "\nend\n");
    QVERIFY(appended != recordedEvents.end());
    QCOMPARE(appended->Position, 8);
    QVERIFY(std::any_of(recordedEvents.begin(), recordedEvents.end(), [](const TRecordedEvent& e) {
        return e.Type == QAccessible::TextCaretMoved && e.Position == 5;
    }));
    QCOMPARE(editor->Lines().Text(), std::string("Zab\n\xD0\xBF\xD1\x80\xF0\x9F\x98\x80\nend\n"));
    QCOMPARE(text->text(0, 3), QString("Zab"));
}

QTEST_MAIN(CodeEditorTest)
#include "CodeEditorTest.moc"
