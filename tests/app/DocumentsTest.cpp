// Documents: New, Open, Save, Save as, Close, Close all, the close question and its answers, the
// tab that becomes active, the failures, and the question before the window closes.
#include "DocumentSession.h"

#include "FileDialog.h"
#include "RuleHighlighter.h"
#include "RulesReader.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include <memory>
#include <optional>

namespace korvel {

namespace {

// The close question as the scripted dialogs record it; %1 is the tab text, not the file name, so
// a page saved as first.asm is still asked about as "Untitled 1".
const QString Question = QStringLiteral("File %1 unsaved, save it now?");

} // namespace

// Each slot works on its own TDocumentSession: Qt Test calls init before every test function and
// before every data row, and cleanup after, so no pages, counters or scripted answers carry over
// between tests.
class DocumentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    // Both accessors dereference session_, which init sets before every slot and a few tests
    // replace mid-test.
    TDocumentSession& S() { return *session_; }
    TScriptedDialogs& D() { return session_->Dialogs; }

private slots:
    // Several tests close or exit the main window; without this, the last window closing would
    // make QApplication quit the test run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    // Destroying the session drops the windows before the workspace, the order its destructor
    // keeps.
    void cleanup() { session_.reset(); }

    // The untitled number comes from UntitledCount, which Close all does not reset: two pages,
    // both closed, then New gives "Untitled 3".
    void NewNamesDocumentsByARunningCount() {
        S().New();
        S().Main().ToolButton1->click();
        QCOMPARE(S().TabTexts(), (QStringList{"Untitled 1", "Untitled 2"}));
        QCOMPARE(S().ActiveIndex(), 1);
        QVERIFY(S().Page(1).FileName.isEmpty());
        QVERIFY(!S().Page(1).Modified);
        // The window is never shown here, so isVisible alone is false; isHidden shows the tab
        // control was not hidden explicitly.
        QVERIFY(S().Main().PageControl->isVisible() || !S().Main().PageControl->isHidden());

        S().Main().ToolButton6->click(); // Close all: nothing unsaved, no question
        QCOMPARE(S().Count(), 0);
        S().New();
        QCOMPARE(S().TabTexts(), QStringList{"Untitled 3"});
        QCOMPARE(S().Main().UntitledCount, 3);
        QVERIFY(D().Questions.isEmpty());
    }

    // Open appends after the last tab even with tab 0 current, leaves FileName empty and
    // UntitledCount untouched; the dialog gets a pipe-separated filter and the default extension.
    void OpenAddsTheFileAtTheEndAndActivatesIt() {
        QDir(S().Workspace().Path()).mkpath("src");
        S().Write("src/prog.asm", "\tmov\tax, 1\r\n\tret\r\n");
        S().New();
        S().New();
        S().Main().PageControl->setCurrentIndex(0);
        S().Open(S().PathOf("src/prog.asm"));
        QCOMPARE(S().TabTexts(), (QStringList{"Untitled 1", "Untitled 2", "prog.asm"}));
        QCOMPARE(S().ActiveIndex(), 2);
        TEditorPage& page = S().Active();
        QCOMPARE(page.DisplayName(), QStringLiteral("prog.asm"));
        QCOMPARE(page.Editor->Lines().Text(), std::string("\tmov\tax, 1\r\n\tret\r\n"));
        QVERIFY(page.FileName.isEmpty());
        QVERIFY(!page.Modified);
        QCOMPARE(S().Main().UntitledCount, 2);
        QCOMPARE(D().OpenRequests.size(), size_t{1});
        QCOMPARE(D().OpenRequests[0].Filter, QStringLiteral("Assembler (*.asm)|*.asm"));
        QCOMPARE(D().OpenRequests[0].DefaultExt, QStringLiteral("asm"));

        // A cancelled dialog opens nothing.
        D().OpenAnswers.push_back(std::nullopt);
        // ToolButton2 is the toolbar twin of Open1; the queued nullopt is how a cancelled dialog
        // is scripted.
        S().Main().ToolButton2->click();
        QCOMPARE(S().Count(), 3);
        QVERIFY(D().Errors.isEmpty());
    }

    // Typing right after New, Open or closing a tab goes into the document now shown, wherever
    // the focus was: the toolbar's buttons take none, and the tab bar would keep it.
    void TheDocumentShownTakesTheKeyboard() {
        // Focus checks need a shown, active window; QTRY_VERIFY polls because focus can arrive
        // through queued events after the command returns.
        S().Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&S().Main()));
        S().Write("prog.asm", "\tret\r\n");
        S().New();
        QTRY_VERIFY(S().Active().Editor->hasFocus());
        // The tab bar takes focus before each command, so each check proves the command itself
        // moved it to the editor.
        S().Main().PageControl->tabBar()->setFocus();
        S().Main().ToolButton1->click();
        QTRY_VERIFY(S().Active().Editor->hasFocus());
        S().Main().PageControl->tabBar()->setFocus();
        S().Open(S().PathOf("prog.asm"));
        QTRY_VERIFY(S().Active().Editor->hasFocus());
        S().Main().PageControl->tabBar()->setFocus();
        S().Main().Close1->trigger();
        // Three pages existed (two untitled, prog.asm); closing the active one leaves two, and the
        // newly shown page must get the focus.
        QCOMPARE(S().Count(), 2);
        QTRY_VERIFY(S().Active().Editor->hasFocus());
    }

    // Each Open builds its own page, editor and highlighter, so typing "x" into page 1 gives
    // "xone" there while page 0 keeps "one" and stays unmodified.
    void SameFileOpenedTwiceGivesIndependentDocuments() {
        S().Write("prog.asm", "one\ntwo\n");
        S().Open(S().PathOf("prog.asm"));
        S().Open(S().PathOf("prog.asm"));
        QCOMPARE(S().TabTexts(), (QStringList{"prog.asm", "prog.asm"}));
        S().Type(S().Page(1), "x");
        QCOMPARE(S().Page(1).Editor->Lines()[0], std::string_view("xone"));
        QCOMPARE(S().Page(0).Editor->Lines()[0], std::string_view("one"));
        QVERIFY(&S().Page(0).Highlighter() != &S().Page(1).Highlighter());
        QVERIFY(S().Page(1).Modified);
        QVERIFY(!S().Page(0).Modified);
    }

    // The error starts with the quoted path and ends in a system reason, hence startsWith; the tab
    // list stays as before.
    void FileThatCannotBeOpenedAddsNoTab() {
        S().New();
        S().Open(S().PathOf("missing.asm"));
        QCOMPARE(D().Errors.size(), 1);
        QVERIFY2(D().Errors[0].startsWith("Cannot open file \"" + S().PathOf("missing.asm") + "\". "),
                 qPrintable(D().Errors[0]));
        QCOMPARE(S().TabTexts(), QStringList{"Untitled 1"});
        QVERIFY(!S().Main().ToolButton6->isEnabled());
    }

    // The expected text is taken from loading the same bytes directly, so the test follows
    // whatever message the rules reader gives.
    void RejectedRulesFileMakesNewAndOpenFail() {
        const QByteArray bad = "<UniHighlighter>\r\n<Range Name=\"Code\">\r\n<KW><W>ax</W></KW>\r\n<Range>";
        std::string expected;
        try {
            TRuleHighlighter highlighter;
            highlighter.LoadFromBytes(bad.toStdString());
        } catch (const RulesFileError& error) {
            expected = error.what();
        }
        QVERIFY(!expected.empty());
        // The old session is destroyed first so that only one workspace and one main window exist
        // at a time.
        session_.reset();
        session_ = std::make_unique<TDocumentSession>("[Main]\nLanguage=English\n", &bad);
        S().Write("prog.asm", "ret\r\n");
        S().New();
        S().Main().ToolButton1->click();
        S().Open(S().PathOf("prog.asm"));
        // Three attempts (menu New, toolbar New, Open) each fail with the same message, add no
        // page and leave UntitledCount at 0, so the number only advances on success.
        QCOMPARE(D().Errors, QStringList(3, QString::fromStdString(expected)));
        QCOMPARE(S().Count(), 0);
        QCOMPARE(S().Main().UntitledCount, 0);
        QVERIFY(S().Main().PageControl->isHidden());

        // The file is read again by every new page: mended, New works.
        S().Write("Syntax.hgl", TDocumentSession::ShippedRules());
        S().New();
        QCOMPARE(S().TabTexts(), QStringList{"Untitled 1"});
    }

    // With a null rules pointer no Syntax.hgl is written; New still succeeds, with an empty root
    // range and no error.
    void NoRulesFileMeansPlainText() {
        session_.reset();
        session_ = std::make_unique<TDocumentSession>("[Main]\nLanguage=English\n", nullptr);
        S().New();
        QCOMPARE(S().Count(), 1);
        QCOMPARE(S().Active().Highlighter().RootRange().SymbolGroupCount(), size_t{0});
        QVERIFY(D().Errors.isEmpty());
    }

    // Modified follows the undo list: after "x" and "yz", undoing until UndoCount is 0 makes the
    // page unmodified again, so Close asks nothing.
    void EditedThenUndoneClosesWithoutAQuestion() {
        TEditorPage& page = S().NewModified();
        TDocumentSession::Type(page, "yz");
        while (page.Editor->UndoCount() > 0) S().Main().Undo1->trigger();
        QVERIFY(!page.Modified);
        S().Main().Close1->trigger();
        QCOMPARE(S().Count(), 0);
        QVERIFY(D().Questions.isEmpty());
    }

    // Yes with a path saves and closes, Yes with a cancelled save dialog keeps the page, No closes
    // without saving, and Cancel keeps it without showing the save dialog.
    void CloseQuestionAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("savePath"); // the save dialog's answer; empty: cancelled
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saveDialogShown");
        QTest::newRow("Yes, saved") << int(TQuestionAnswer::Yes) << "saved.asm" << true << true;
        QTest::newRow("Yes, save dialog cancelled") << int(TQuestionAnswer::Yes) << "" << false << true;
        QTest::newRow("No") << int(TQuestionAnswer::No) << "" << true << false;
        QTest::newRow("Cancel") << int(TQuestionAnswer::Cancel) << "" << false << false;
    }
    // Two pages, only the second modified and active; ToolButton5 closes the active page, so only
    // "Untitled 2" is asked about.
    void CloseQuestionAnswers() {
        QFETCH(int, answer);
        QFETCH(QString, savePath);
        QFETCH(bool, closed);
        QFETCH(bool, saveDialogShown);
        S().New();
        TEditorPage& page = S().NewModified();
        TDocumentSession::Type(page, "abc");
        D().QuestionAnswers.push_back(TQuestionAnswer(answer));
        // An empty savePath is scripted as a cancelled save dialog; otherwise the answer is a path
        // inside the workspace.
        D().SaveAnswers.push_back(savePath.isEmpty() ? std::nullopt : std::optional<QString>(S().PathOf(savePath)));

        S().Main().ToolButton5->click();
        QCOMPARE(D().Questions, QStringList{Question.arg("Untitled 2")});
        // SaveRequests records every showing of the save dialog, so its size tells whether Yes led
        // to one.
        QCOMPARE(D().SaveRequests.size(), size_t(saveDialogShown ? 1 : 0));
        if (saveDialogShown) {
            QCOMPARE(D().SaveRequests[0].FileName, QStringLiteral("Untitled 2"));
            QCOMPARE(D().SaveRequests[0].DefaultExt, QStringLiteral("asm"));
        }
        QCOMPARE(S().TabTexts(), closed ? QStringList{"Untitled 1"} : (QStringList{"Untitled 1", "Untitled 2"}));
        if (!closed) {
            QVERIFY(S().Page(1).Modified);
            QCOMPARE(S().Page(1).Editor->Lines()[0], std::string_view("xabc"));
        }
        // The saved file holds exactly the editor text, "x" plus "abc", with no line end added.
        if (!savePath.isEmpty()) QCOMPARE(S().Read(savePath), QByteArray("xabc"));
        QVERIFY(D().Errors.isEmpty());
    }

    // Save as sets FileName but leaves the tab text and Modified, so closing still asks and still
    // opens the save dialog preset to the tab text.
    void CloseOfASavedAsDocumentStillAsksWithTheTabText() {
        TEditorPage& page = S().NewModified();
        D().SaveAnswers.push_back(S().PathOf("first.asm"));
        S().Main().SaveAsToolBtn->click();
        QCOMPARE(page.FileName, S().PathOf("first.asm"));
        QCOMPARE(S().TabTexts(), QStringList{"Untitled 1"}); // Save as keeps the tab's text
        QVERIFY(S().Main().SaveToolBtn->isEnabled());
        QVERIFY(page.Modified); // nor does it touch Modified

        // Closing right away asks, and the save dialog comes all the same, preset to the tab.
        D().QuestionAnswers.push_back(TQuestionAnswer::Yes);
        D().SaveAnswers.push_back(S().PathOf("second.asm"));
        S().Main().Close1->trigger();
        QCOMPARE(D().Questions, QStringList{Question.arg("Untitled 1")});
        // Two requests: one from Save as, one from the Yes to the close question.
        QCOMPARE(D().SaveRequests.size(), size_t{2});
        QCOMPARE(D().SaveRequests[0].FileName, QStringLiteral("Untitled 1"));
        QCOMPARE(D().SaveRequests[1].FileName, QStringLiteral("Untitled 1"));
        QCOMPARE(S().Read("second.asm"), QByteArray("x"));
        QCOMPARE(S().Count(), 0);
    }

    // Save as writes the edited text to out.asm and redirects the page; the later Save writes
    // there without a dialog and leaves the opened prog.asm as it was.
    void SaveWritesToTheFileNameAndClearsModifiedUntilTheNextChange() {
        S().Write("prog.asm", "a\r\nb\r\n");
        S().Open(S().PathOf("prog.asm"));
        TEditorPage& page = S().Active();
        S().Type(page, "x");
        D().SaveAnswers.push_back(S().PathOf("out.asm"));
        S().Main().SaveAsToolBtn->click();
        QCOMPARE(S().Read("out.asm"), QByteArray("xa\r\nb\r\n"));
        QCOMPARE(D().SaveRequests[0].FileName, QStringLiteral("prog.asm"));

        S().Type(page, "y");
        S().Main().SaveToolBtn->click();
        QCOMPARE(S().Read("out.asm"), QByteArray("xya\r\nb\r\n"));
        QCOMPARE(S().Read("prog.asm"), QByteArray("a\r\nb\r\n"));
        QVERIFY(!page.Modified);
        QVERIFY(!S().Main().SaveToolBtn->isEnabled());
        QCOMPARE(D().SaveRequests.size(), size_t{1}); // Save asks nothing

        // The undo list still holds the edits: a mere caret move makes it modified again.
        page.Editor->SetCaretPos({1, 0});
        QVERIFY(page.Modified);
        QVERIFY(S().Main().SaveToolBtn->isEnabled());
    }

    // Answers go in tab order: No closes "Untitled 1" unsaved, Cancel on "Untitled 2" stops Close
    // all, so "Untitled 3" is never asked about.
    void CloseAllStopsAtTheFirstCancel() {
        for (int i = 0; i < 3; ++i) S().NewModified();
        D().QuestionAnswers = {TQuestionAnswer::No, TQuestionAnswer::Cancel};
        S().Main().ToolButton6->click();
        QCOMPARE(D().Questions, (QStringList{Question.arg("Untitled 1"), Question.arg("Untitled 2")}));
        QCOMPARE(S().TabTexts(), (QStringList{"Untitled 2", "Untitled 3"}));
        QCOMPARE(S().ActiveIndex(), 0);
        QVERIFY(S().Page(0).Modified && S().Page(1).Modified);
    }

    // After closing, the tab that was right of the closed one becomes active, else the first:
    // closing tab 0 while tab 2 is active still activates the new tab 0, "Untitled 2".
    void TheTabToTheRightBecomesActiveElseTheFirst_data() {
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("middle, active") << 1 << 1 << QStringList{"Untitled 1", "Untitled 3"} << 1;
        QTest::newRow("last, active") << 2 << 2 << QStringList{"Untitled 1", "Untitled 2"} << 0;
        QTest::newRow("first, active") << 0 << 0 << QStringList{"Untitled 2", "Untitled 3"} << 0;
        QTest::newRow("first, the last active") << 0 << 2 << QStringList{"Untitled 2", "Untitled 3"} << 0;
    }
    void TheTabToTheRightBecomesActiveElseTheFirst() {
        QFETCH(int, closed);
        QFETCH(int, active);
        QFETCH(QStringList, tabs);
        QFETCH(int, activeAfter);
        for (int i = 0; i < 3; ++i) S().New();
        S().Main().PageControl->setCurrentIndex(active);
        // ClosePage returns true when the page went; these pages are unmodified, so no question is
        // scripted.
        QVERIFY(S().Main().ClosePage(closed));
        QCOMPARE(S().TabTexts(), tabs);
        QCOMPARE(S().ActiveIndex(), activeAfter);
    }

    // With no pages the tab control hides and Label1, the hint, shows; ActivePage is then null and
    // Close1Click does nothing.
    void ClosingTheOnlyDocumentShowsTheHint() {
        S().New();
        S().Main().Close1->trigger();
        QCOMPARE(S().Count(), 0);
        QVERIFY(S().Main().PageControl->isHidden());
        QVERIFY(!S().Main().Label1->isHidden());
        QVERIFY(S().Main().ActivePage() == nullptr);
        S().Main().Close1Click(); // nothing to close: nothing happens
        QVERIFY(D().Errors.isEmpty());
    }

    void FailedSavesKeepTheDocumentUnsaved() {
        // The failure messages start with this prefix and the quoted path, followed by a system
        // reason.
        const QString cannotCreate = QStringLiteral("Cannot create file \"%1\". ");
        TEditorPage& page = S().NewModified();

        // Save as into a folder that does not exist: no file name, and Save stays disabled.
        D().SaveAnswers.push_back(S().PathOf("missing/other.asm"));
        S().Main().SaveAsToolBtn->click();
        QCOMPARE(D().Errors.size(), 1);
        QVERIFY2(D().Errors[0].startsWith(cannotCreate.arg(S().PathOf("missing/other.asm"))), qPrintable(D().Errors[0]));
        QVERIFY(page.FileName.isEmpty());
        QVERIFY(!S().Main().SaveToolBtn->isEnabled());
        QVERIFY(page.Modified);

        // A folder that goes away under a saved document makes Save fail: Save and Modified stay.
        QDir(S().Workspace().Path()).mkpath("gone");
        D().SaveAnswers.push_back(S().PathOf("gone/prog.asm"));
        S().Main().SaveAsToolBtn->click();
        QCOMPARE(page.FileName, S().PathOf("gone/prog.asm"));
        QVERIFY(QDir(S().PathOf("gone")).removeRecursively());
        S().Write("gone", "now a file");
        S().Type(page, "y");
        S().Main().SaveToolBtn->click();
        QCOMPARE(D().Errors.size(), 2);
        QVERIFY2(D().Errors[1].startsWith(cannotCreate.arg(S().PathOf("gone/prog.asm"))), qPrintable(D().Errors[1]));
        QVERIFY(page.Modified);
        QVERIFY(S().Main().SaveToolBtn->isEnabled());
        // The failed Save must not have written through to the file now named "gone".
        QCOMPARE(S().Read("gone"), QByteArray("now a file"));

        // Close, Yes, to an unwritable path: the page stays; Close all stops at it.
        S().NewModified();
        S().Main().PageControl->setCurrentIndex(0);
        D().QuestionAnswers = {TQuestionAnswer::Yes, TQuestionAnswer::Yes};
        D().SaveAnswers = {S().PathOf("gone/x.asm"), S().PathOf("gone/x.asm")};
        S().Main().Close1->trigger();
        QCOMPARE(S().Count(), 2);
        S().Main().ToolButton6->click();
        QCOMPARE(S().TabTexts(), (QStringList{"Untitled 1", "Untitled 2"}));
        QCOMPARE(D().Questions.size(), 2); // Close all asked once and stopped
        // Errors run 2 from before, 1 from Close, 1 from Close all, which asked only about page 0
        // and stopped after its failed save.
        QCOMPARE(D().Errors.size(), 4);
        QVERIFY(S().Page(0).Modified);
    }

    // The Save as above leaves "named" modified, which keeps Save enabled after New makes an
    // unnamed, unmodified page active.
    void SaveWithoutAFileNameFails() {
        // Save can still be enabled from another page when the active one has no file name.
        TEditorPage& named = S().NewModified();
        D().SaveAnswers.push_back(S().PathOf("named.asm"));
        S().Main().SaveAsToolBtn->click();
        S().New();
        QVERIFY(S().Main().SaveToolBtn->isEnabled());
        S().Main().SaveToolBtn->click();
        // Saving the active page with an empty FileName gives the create error with an empty
        // quoted path.
        QCOMPARE(D().Errors, QStringList{"Cannot create file \"\". No such file or directory."});
        QVERIFY(named.Modified);
    }

    // Three pages, only 1 and 3 modified: any Cancel, or a Yes whose save dialog is cancelled,
    // ends the questions and keeps the window; No to both, or Yes saved then No, ends it.
    void ExitAsksAboutEveryModifiedDocument_data() {
        QTest::addColumn<QList<int>>("answers");   // to the questions, in tab order
        QTest::addColumn<QStringList>("saveAnswers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("ended");
        QTest::newRow("Cancel at once") << QList<int>{int(TQuestionAnswer::Cancel)} << QStringList{} << 1 << false;
        QTest::newRow("No, then Cancel") << QList<int>{int(TQuestionAnswer::No), int(TQuestionAnswer::Cancel)}
                                         << QStringList{} << 2 << false;
        QTest::newRow("Yes, save dialog cancelled") << QList<int>{int(TQuestionAnswer::Yes)} << QStringList{""} << 1
                                                    << false;
        QTest::newRow("No to both") << QList<int>{int(TQuestionAnswer::No), int(TQuestionAnswer::No)}
                                    << QStringList{} << 2 << true;
        QTest::newRow("Yes and saved, then No") << QList<int>{int(TQuestionAnswer::Yes), int(TQuestionAnswer::No)}
                                                << QStringList{"one.asm"} << 2 << true;
    }
    void ExitAsksAboutEveryModifiedDocument() {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, saveAnswers);
        QFETCH(int, questions);
        QFETCH(bool, ended);
        TmainForm& main = S().Main();
        main.show();
        S().NewModified();
        S().New(); // unmodified: no question
        S().NewModified();
        // Answers are consumed in the order the questions come, one per modified page in tab
        // order.
        for (int answer : answers) D().QuestionAnswers.push_back(TQuestionAnswer(answer));
        for (const QString& path : saveAnswers) {
            D().SaveAnswers.push_back(path.isEmpty() ? std::nullopt : std::optional<QString>(S().PathOf(path)));
        }

        main.Exit1->trigger();
        QCOMPARE(D().Questions.size(), questions);
        QCOMPARE(D().Questions[0], Question.arg("Untitled 1"));
        if (questions > 1) QCOMPARE(D().Questions[1], Question.arg("Untitled 3"));
        // An ended exit shows as the window no longer visible; the pages stay either way.
        QCOMPARE(main.isVisible(), !ended);
        QCOMPARE(S().Count(), 3); // a cancelled exit keeps every document, saved or not
        // The saved page held only the single "x" typed by NewModified.
        if (saveAnswers.value(0) == "one.asm") QCOMPARE(S().Read("one.asm"), QByteArray("x"));
    }

    // close() returns false when the question refuses it; the window must stay visible each time.
    void ClosingTheWindowAsksLikeExit() {
        TmainForm& main = S().Main();
        main.show();
        S().NewModified();
        QVERIFY(!main.close()); // Cancel, the default answer
        QVERIFY(main.isVisible());
        QCOMPARE(D().Questions, QStringList{Question.arg("Untitled 1")});
        D().QuestionAnswers.push_back(TQuestionAnswer::Yes);
        // Yes plus a save that cannot be written still keeps the window open and reports one
        // error.
        D().SaveAnswers.push_back(S().PathOf("missing-folder/x.asm")); // the write fails
        QVERIFY(!main.close());
        QCOMPARE(D().Errors.size(), 1);
        QVERIFY(main.isVisible());
        D().QuestionAnswers.push_back(TQuestionAnswer::No);
        // No discards the change and lets the window close.
        QVERIFY(main.close());
        QVERIFY(!main.isVisible());
    }

    // The editor's ErrorRaised signal is shown through the scripted error box, text unchanged.
    void EditorErrorsGoToTheErrorBox() {
        S().New();
        emit S().Active().Editor->ErrorRaised(QStringLiteral("The highlighter seems to be in an infinite loop"));
        QCOMPARE(D().Errors, QStringList{"The highlighter seems to be in an infinite loop"});
    }
};

} // namespace korvel

// QTEST_MAIN builds the application and runs the slots; the .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(korvel::DocumentsTest)
#include "DocumentsTest.moc"
