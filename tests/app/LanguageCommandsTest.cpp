// The commands that know the program, as a user meets them in the window: the program of each
// page kept up to date as it is edited (a long text indexed on a worker), folding from the View
// menu and its keys.
#include "DocumentSession.h"

#include "DocumentProgram.h"
#include "LanguageCommands.h"
#include "NoticePanel.h"
#include "OutlinePanel.h"
#include "ReferencesPanel.h"
#include "Translator.h"

#include <QLineEdit>
#include <QListView>

namespace korvel {

namespace {

// A procedure holding a conditional block, and a macro.
const QByteArray Program =
    "print macro text\r\n"      // 0
    "    lea dx, text\r\n"      // 1
    "endm\r\n"                  // 2
    "main proc\r\n"             // 3
    "    if 1\r\n"              // 4
    "        nop\r\n"           // 5
    "    endif\r\n"             // 6
    "    ret\r\n"               // 7
    "main endp\r\n";            // 8

// A program of two files: the main one includes the procedures.
const QByteArray MainFile =
    "include io.inc\r\n"            // 0
    "start:\r\n"                    // 1
    "    call print_num\r\n"        // 2
    "    call missing\r\n"          // 3
    "    jmp start\r\n";            // 4
const QByteArray IncludeFile =
    "; the procedures\r\n"          // 0
    "print_num proc\r\n"            // 1
    "    ret\r\n"                   // 2
    "print_num endp\r\n";           // 3

} // namespace

// Each test gets a new session from init() and loses it in cleanup(), so no files, pages or
// navigation history carry over from one test to the next.
class LanguageCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    // Valid only between init() and cleanup(), while session_ holds a session.
    TDocumentSession& S() { return *session_; }
    TLanguageCommands& L() { return *S().Main().LanguageCommands; }
    // This is re-evaluated on each call and follows the active page. After a jump opens or
    // switches tabs, the next E() is the other page's editor, and key clicks go to that editor.
    TCodeEditor& E() { return *S().Active().Editor; }

    // Shows the window and waits for it to become active before writing and opening Program. Key
    // clicks in the fold and block tests need a focused editor.
    TEditorPage& OpenProgram() {
        S().Main().show();
        // qFatal ends the whole run instead of failing one test, because nothing after this point
        // could work without an active window.
        if (!QTest::qWaitForWindowActive(&S().Main())) qFatal("the window does not become active");
        S().Write("main.asm", Program);
        S().Open(S().PathOf("main.asm"));
        return S().Active();
    }

private slots:
    // ClosingTheLastPageDisablesTheCommands closes the only page, and this keeps the application
    // from quitting when that happens.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    void cleanup() { session_.reset(); }

    // Checks that the fold actions are disabled with no page open and enabled once one is.
    void FoldCommandsFollowTheCaretAndTheKeys() {
        QVERIFY(!L().FoldAll1->isEnabled());
        OpenProgram();
        QVERIFY(L().FoldAll1->isEnabled());
        QVERIFY(E().Gutter().ShowFoldMarks);
        // Lines are 0-based: the macro is 0–2, the procedure 3–8, and the conditional block 4–6,
        // nested inside the procedure.
        E().SetFoldableRanges({{0, 2}, {3, 8}, {4, 6}});

        // The innermost block around the caret folds, the caret going to its header.
        E().SetCaretPos({5, 4});
        QTest::keyClick(&E(), Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(E().Folds().IsFolded(4));
        QCOMPARE(E().CaretPos().Line, 4);
        // Again: the block around that one.
        QTest::keyClick(&E(), Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(E().Folds().IsFolded(3));
        QCOMPARE(E().CaretPos().Line, 3);
        // Ctrl+Shift+] unfolds only the block around the caret. The inner fold of {4, 6} stays and
        // shows again once the procedure is open.
        QTest::keyClick(&E(), Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!E().Folds().IsFolded(3));
        QVERIFY(E().Folds().IsFolded(4));

        L().UnfoldAll1->trigger();
        QVERIFY(E().Folds().Empty());
        L().FoldAll1->trigger();
        QCOMPARE(E().Folds().Folded().size(), size_t(3));
        QCOMPARE(E().Folds().RowCount(E().Lines().Count()), 3);  // the macro, the procedure and the empty last line
    }

    // Unlike the test above, the ranges here come from the program itself, not from
    // SetFoldableRanges.
    void FoldRangesAreTheProgramsBlocksAndFollowEdits() {
        TEditorPage& page = OpenProgram();
        TDocumentProgram& program = TDocumentProgram::Of(page);
        // The ranges are rebuilt by this explicit call before each comparison.
        program.UpdateFoldableRanges();
        QCOMPARE(E().Folds().Foldable(), (std::vector<TFoldRange>{{0, 2}, {3, 8}, {4, 6}}));

        // A line typed in the conditional block: the blocks grow, and the index knows the new line.
        E().SetCaretPos({5, 11});
        QTest::keyClick(&E(), Qt::Key_Return);
        S().Type(page, QStringLiteral("call print"));
        program.UpdateFoldableRanges();
        QCOMPARE(E().Folds().Foldable(), (std::vector<TFoldRange>{{0, 2}, {3, 9}, {4, 7}}));
        const TDocumentIndex* index = program.Index();
        QVERIFY(index != nullptr);
        // Equal counts show the index took in the inserted line instead of keeping the old 10.
        QCOMPARE(index->LineCount(), E().Lines().Count());
        // Found by search, so the check holds whatever indent the Return key gave the new line.
        const int column = static_cast<int>(E().Lines()[6].find("print"));
        const std::optional<TIndexItem> use = index->ItemAt(6, column);
        QVERIFY(use);
        QCOMPARE(std::string(use->Name), std::string("print"));

        // The hover's program is the same: the macro's definition is found from the new use.
        const TProgramView view = program.View();
        QVERIFY(view.Program);
        const std::vector<TSymbol> definitions = view.Program->DefinitionsAt(0, 6, column);
        QCOMPARE(definitions.size(), size_t(1));
        QCOMPARE(definitions.front().Place.Line, 0);
    }

    void ALongTextIsIndexedOnAWorkerAndKeepsTheEditsMadeMeanwhile() {
        S().Main().show();
        QByteArray text;
        // One more than a third of the limit, plus ten. Three lines per procedure gives at least
        // kMostLinesAtOnce + 28 lines, enough to send the text to the worker.
        const int procedures = TDocumentProgram::kMostLinesAtOnce / 3 + 10;
        for (int i = 0; i < procedures; ++i) {
            const QByteArray name = "p" + QByteArray::number(i);
            text += name + " proc\r\n    ret\r\n" + name + " endp\r\n";
        }
        S().Write("long.asm", text);
        S().Open(S().PathOf("long.asm"));
        TEditorPage& page = S().Active();
        TDocumentProgram& program = TDocumentProgram::Of(page);
        // Right after Open the worker is still reading: Building() is true, there is no index yet
        // and the view has no program.
        QVERIFY(program.Building());
        QCOMPARE(program.Index(), nullptr);
        QVERIFY(!program.View().Program);
        // Edits while the worker reads: a line at the top, and one at the end.
        E().SetCaretPos({0, 0});
        // "top:" and Return move every original line down by one.
        S().Type(page, QStringLiteral("top:"));
        QTest::keyClick(&E(), Qt::Key_Return);
        // The text ends with CRLF, so the last line is the empty one after the final "endp". "call
        // p7" goes there.
        const int last = E().Lines().Count() - 1;
        E().SetCaretPos({last, 0});
        S().Type(page, QStringLiteral("call p7"));

        // Blocks until the worker is done. The checks below prove its result covers both edits
        // made while it ran.
        program.WaitForIndex();
        const TDocumentIndex* index = program.Index();
        QVERIFY(index != nullptr);
        QCOMPARE(index->LineCount(), E().Lines().Count());
        QVERIFY(index->ItemAt(0, 2));
        QCOMPARE(std::string(index->ItemAt(0, 2)->Name), std::string("top"));
        const std::vector<TSymbol> definitions = program.View().Program->DefinitionsAt(0, last, 6);
        QCOMPARE(definitions.size(), size_t(1));
        QCOMPARE(definitions.front().Place.Line, 1 + 7 * 3);
        program.UpdateFoldableRanges();
        // One foldable range per procedure: the index built on the worker feeds the folds just as
        // a small one does.
        QCOMPARE(E().Folds().Foldable().size(), size_t(procedures));
    }

    void GoToDefinitionAcrossFilesAndBackAndForward() {
        S().Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&S().Main()));
        S().Write("main.asm", MainFile);
        // The include line says io.inc, but the file is written as IO.INC, so the lookup must
        // ignore letter case.
        S().Write("IO.INC", IncludeFile);  // DOS names: letter case ignored
        S().Open(S().PathOf("main.asm"));
        TEditorPage& main = S().Active();

        // F12 on a use in the same file.
        E().SetCaretPos({4, 9});
        QTest::keyClick(&E(), Qt::Key_F12);
        QCOMPARE(E().CaretPos(), (TTextPos{1, 0}));

        // On a name the INCLUDE file defines: the file opens in a tab, the caret on the name.
        E().SetCaretPos({2, 12});
        QTest::keyClick(&E(), Qt::Key_F12);
        QCOMPARE(S().Count(), 2);
        TEditorPage& io = S().Active();
        QVERIFY(&io != &main);
        QCOMPARE(E().CaretPos(), (TTextPos{1, 0}));

        // Back to each place jumped from, across the tabs, then forward again.
        QTest::keyClick(&E(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(&S().Active(), &main);
        QCOMPARE(E().CaretPos(), (TTextPos{2, 12}));
        QTest::keyClick(&E(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(E().CaretPos(), (TTextPos{4, 9}));
        // Alt+Right replays the jumps in order: first {2, 12} in main.asm, then the definition in
        // io.inc.
        QTest::keyClick(&E(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(E().CaretPos(), (TTextPos{2, 12}));
        QTest::keyClick(&E(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(&S().Active(), &io);
        QCOMPARE(E().CaretPos(), (TTextPos{1, 0}));

        // A closed tab's places are forgotten: Forward has nowhere to go, Back goes on in the tab left.
        QTest::keyClick(&E(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(&S().Active(), &main);
        // The tab is closed through the window by its index, the same way the user closes it.
        QVERIFY(S().Main().ClosePage(S().Main().IndexOfPage(io)));
        L().GoForward1->trigger();
        QCOMPARE(E().CaretPos(), (TTextPos{2, 12}));
        L().GoBack1->trigger();
        QCOMPARE(E().CaretPos(), (TTextPos{4, 9}));
    }

    // Each row must leave the caret where it was, show its reason in the notice panel and open no
    // tab.
    void GoToDefinitionSaysWhyItCannot() {
        S().Write("main.asm", MainFile);
        S().Write("io.inc", IncludeFile);
        S().Open(S().PathOf("main.asm"));
        const struct {
            TTextPos caret;
            const char* notice;
        } rows[] = {
            {{3, 10}, "\"missing\" is defined nowhere in the program"},
            {{3, 4}, "No name at the caret"},  // an instruction
            {{0, 0}, "No name at the caret"},  // a directive
        };
        // Rows: {3, 10} is inside "missing", a name nothing defines; {3, 4} is on "call"; {0, 0}
        // is on "include".
        for (const auto& row : rows) {
            E().SetCaretPos(row.caret);
            L().GoToDefinition1->trigger();
            QCOMPARE(E().CaretPos(), row.caret);
            QCOMPARE(S().Main().NoticePanel->text(), QString::fromUtf8(row.notice));
        }
        // None of the failed lookups opened io.inc.
        QCOMPARE(S().Count(), 1);
    }

    void ControlClickGoesToTheDefinition() {
        S().Main().show();
        S().Write("main.asm", MainFile);
        S().Write("io.inc", IncludeFile);
        S().Open(S().PathOf("main.asm"));
        TCodeEditor& editor = E();
        editor.SetCaretPos({2, 12});
        // Clicking the centre of the character's rectangle puts the click on the name itself. Ctrl
        // turns the click into go-to-definition, which opens io.inc.
        const QRect name = editor.CharacterRect({2, 12});
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::ControlModifier, name.center());
        QCOMPARE(S().Count(), 2);
        QCOMPARE(E().CaretPos(), (TTextPos{1, 0}));
    }

    void FindReferencesListsEveryUseAndGoesThere() {
        S().Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&S().Main()));
        S().Write("main.asm", MainFile + "    call PRINT_NUM\r\n");
        S().Write("io.inc", IncludeFile);
        S().Open(S().PathOf("main.asm"));
        TEditorPage& main = S().Active();
        TReferencesPanel& panel = *L().References;
        QVERIFY(panel.isHidden());
        E().SetCaretPos({2, 12});
        QTest::keyClick(&E(), Qt::Key_F12, Qt::ShiftModifier);
        QVERIFY(panel.isVisible());
        QStringList rows;
        for (int i = 0; i < panel.RowCount(); ++i) {
            const TMessageRow row = *panel.Row(i);
            rows << QStringLiteral("%1 %2 %3: %4").arg(row.KindText, row.File).arg(row.Line).arg(row.Text);
        }
        QCOMPARE(rows, (QStringList{"Use main.asm 3: call print_num", "Use main.asm 6: call PRINT_NUM",
                                    "Definition io.inc 2: print_num proc", "Use io.inc 4: print_num endp"}));
        QVERIFY(panel.MessageSummary->text().contains(QStringLiteral("4 references to print_num")));

        // Activating a row goes there, opening the INCLUDE file; Back returns.
        panel.ActivateRow(2);
        QCOMPARE(S().Count(), 2);
        QCOMPARE(E().CaretPos(), (TTextPos{1, 0}));
        panel.ActivateRow(1);
        QCOMPARE(&S().Active(), &main);
        QCOMPARE(E().CaretPos(), (TTextPos{5, 9}));
        // Activating a row counts as a jump, so Back returns to the definition in io.inc.
        QTest::keyClick(&E(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(E().CaretPos(), (TTextPos{1, 0}));
    }

    void OutlineListsFiltersMovesTheCaretAndFollowsIt() {
        OpenProgram();
        TOutlinePanel& outline = *L().Outline;
        QVERIFY(outline.isHidden());
        // The panel starts hidden and is shown by the window's action named OutlinePanel1.
        S().Main().findChild<QAction*>(QStringLiteral("OutlinePanel1"))->trigger();
        QVERIFY(outline.isVisible());
        const auto listed = [&] {
            QStringList rows;
            for (int i = 0; i < outline.RowCount(); ++i) rows << QString::fromStdString(outline.Row(i)->Name);
            return rows;
        };
        QCOMPARE(listed(), (QStringList{"print", "main"}));
        // The list's display text puts the entry's kind after its name.
        QCOMPARE(outline.OutlineList->model()->index(0, 0).data().toString(), QStringLiteral("print   macro"));

        // Choosing an entry moves the caret; the caret moved in the text moves the mark.
        outline.OutlineList->setCurrentIndex(outline.OutlineList->model()->index(1, 0));
        QCOMPARE(E().CaretPos(), (TTextPos{3, 0}));
        E().SetCaretPos({1, 2});
        QCOMPARE(outline.CurrentRow(), 0);
        E().SetCaretPos({7, 2});
        QCOMPARE(outline.CurrentRow(), 1);

        // The filter "AI" keeps only "main". The match ignores letter case and is not limited to
        // the start of the name.
        outline.OutlineFilter->setText(QStringLiteral("AI"));
        QCOMPARE(listed(), QStringList{"main"});
        outline.OutlineFilter->clear();

        // A procedure typed in: the outline follows a moment later.
        E().SetCaretPos({8, 9});
        QTest::keyClick(&E(), Qt::Key_Return);
        S().Type(S().Active(), QStringLiteral("other proc"));
        // QTRY_COMPARE polls, because the outline is updated a moment after the edit and not at
        // once.
        QTRY_COMPARE(listed(), (QStringList{"print", "main", "other"}));
    }

    void RenameChangesEveryFileAsOneStepEach() {
        S().Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&S().Main()));
        S().Write("main.asm", MainFile + "    call PRINT_NUM\r\n");
        S().Write("io.inc", IncludeFile);
        S().Open(S().PathOf("main.asm"));
        TEditorPage& main = S().Active();
        QString asked;
        // Stands in for the dialog. It records the old name it was asked about and always answers
        // show_num.
        L().AskNewName = [&](const QString& oldName) {
            asked = oldName;
            return std::optional<QString>(QStringLiteral("show_num"));
        };
        E().SetCaretPos({2, 12});
        QTest::keyClick(&E(), Qt::Key_F2);
        QCOMPARE(asked, QStringLiteral("print_num"));
        // The INCLUDE file is opened with its change, unsaved; the document stays active.
        QCOMPARE(S().Count(), 2);
        QCOMPARE(&S().Active(), &main);
        TEditorPage& io = S().Page(1);
        QCOMPARE(QString::fromStdString(main.Editor->Lines().Text()),
                 QString::fromLatin1(MainFile + "    call PRINT_NUM\r\n").replace("print_num", "show_num").replace("PRINT_NUM", "show_num"));
        QCOMPARE(QString::fromStdString(io.Editor->Lines().Text()), QString::fromLatin1(IncludeFile).replace("print_num", "show_num"));
        QVERIFY(io.Modified);
        // The change stays unsaved: the file on disk still holds the old text.
        QCOMPARE(S().Read("io.inc"), IncludeFile);
        // One step to undo in each.
        main.Editor->Undo();
        io.Editor->Undo();
        QCOMPARE(QString::fromStdString(main.Editor->Lines().Text()), QString::fromLatin1(MainFile + "    call PRINT_NUM\r\n"));
        QCOMPARE(QString::fromStdString(io.Editor->Lines().Text()), QString::fromLatin1(IncludeFile));
    }

    // Each refusal leaves its reason in the notice panel. Together they open no file and leave
    // nothing to undo.
    void RenameIsRefusedWithTheReason() {
        S().Write("main.asm", MainFile);
        S().Write("io.inc", IncludeFile);
        S().Open(S().PathOf("main.asm"));
        const struct {
            TTextPos caret;
            const char* newName;
            const char* notice;
        } rows[] = {
            {{2, 12}, "ax", "\"ax\" is a register"},
            {{2, 12}, "mov", "\"mov\" is an instruction"},
            {{2, 12}, "endp", "\"endp\" is a word of the assembler (a directive, an operator or a predefined symbol)"},
            {{2, 12}, "start", "\"start\" is already a name in the same scope"},
            {{2, 12}, "9lives", "\"9lives\" is not a valid name"},
            {{3, 10}, "found", "\"missing\" has no definition in the program to rename"},
            {{3, 4}, "x", "No name at the caret"},
        };
        for (const auto& row : rows) {
            E().SetCaretPos(row.caret);
            // RenameAtCaret returns false when it refuses.
            QVERIFY(!L().RenameAtCaret(QString::fromLatin1(row.newName)));
            QCOMPARE(S().Main().NoticePanel->text(), QString::fromUtf8(row.notice));
        }
        QCOMPARE(S().Count(), 1);
        QCOMPARE(E().UndoCount(), 0);
    }

    // io.inc is open and has unsaved changes, so its text no longer matches the file the program
    // model reads. The rename is refused and main.asm is left untouched.
    void RenameLeavesAnOpenFileEditedSinceItWasSavedAlone() {
        S().Write("main.asm", MainFile);
        S().Write("io.inc", IncludeFile);
        S().Open(S().PathOf("io.inc"));
        TEditorPage& io = S().Active();
        io.Editor->SetCaretPos({0, 0});
        // A line break at the top moves every io.inc line down by one without saving.
        S().Type(io, QStringLiteral("\r"));  // the lines move down, unsaved
        S().Open(S().PathOf("main.asm"));
        E().SetCaretPos({2, 12});
        QVERIFY(!L().RenameAtCaret(QStringLiteral("show_num")));
        QCOMPARE(S().Main().NoticePanel->text(), QStringLiteral("io.inc has changed since it was saved: save it, then rename"));
        QCOMPARE(E().UndoCount(), 0);
    }

    void BlockKeywordsShowTheirPartnerAndTheKeyJumpsThere() {
        OpenProgram();
        // Builds a range within one line; the end column is the one just past the keyword.
        const auto range = [](int line, int start, int end) { return TTextRange{{line, start}, {line, end}}; };
        const struct {
            TTextPos caret;
            std::vector<TTextRange> marks;
        } rows[] = {
            {{3, 7}, {range(3, 5, 9), range(8, 5, 9)}},   // PROC and its ENDP
            {{8, 9}, {range(8, 5, 9), range(3, 5, 9)}},   // ENDP, the caret just after it
            {{4, 4}, {range(4, 4, 6), range(6, 4, 9)}},   // IF and its ENDIF
            {{0, 7}, {range(0, 6, 11), range(2, 0, 4)}},  // MACRO and its ENDM
            {{3, 1}, {}},                                 // the procedure's name
            {{5, 9}, {}},                                 // an instruction
        };
        for (const auto& row : rows) {
            E().SetCaretPos(row.caret);
            QCOMPARE(E().PairMarks(), row.marks);
        }
        // Ctrl+] from PROC at {3, 5} jumps to the start of ENDP at {8, 5}, and a second press
        // jumps back.
        E().SetCaretPos({3, 6});
        QTest::keyClick(&E(), Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(E().CaretPos(), (TTextPos{8, 5}));
        QTest::keyClick(&E(), Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(E().CaretPos(), (TTextPos{3, 5}));
        E().SetCaretPos({7, 5});
        L().GoToMatching1->trigger();
        QCOMPARE(E().CaretPos(), (TTextPos{7, 5}));
        QCOMPARE(S().Main().NoticePanel->text(), QStringLiteral("The caret is on no keyword of a block with a partner"));
    }

    void FoldLabelSpeaksTheWindowsLanguage() {
        OpenProgram();
        const struct {
            const char* language;
            int lines;
            const char* label;
        } rows[] = {
            {"English", 1, "1 line"},   {"English", 5, "5 lines"},  {"Russian", 1, "1 строка"},
            {"Russian", 3, "3 строки"}, {"Russian", 5, "5 строк"}, {"Russian", 21, "21 строка"},
        };
        for (const auto& row : rows) {
            // The label changes as soon as the language is switched. The Russian rows check its
            // three plural forms, with 21 taking the same form as 1.
            S().Main().Translator->SetLanguage(row.language);
            QCOMPARE(E().FoldLabel(row.lines), QString::fromUtf8(row.label));
        }
    }

    void ClosingTheLastPageDisablesTheCommands() {
        OpenProgram();
        // Closes the only page, so no page is left for the fold actions to act on.
        S().Main().Close1->trigger();
        for (QAction* item : {L().FoldAtCaret1, L().UnfoldAtCaret1, L().FoldAll1, L().UnfoldAll1}) {
            QVERIFY(!item->isEnabled());
        }
    }
};

} // namespace korvel

// QTEST_MAIN supplies main() and the application object. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(korvel::LanguageCommandsTest)
#include "LanguageCommandsTest.moc"
