// The command-state rules as a user meets them: page count, undo, redo and selection, the
// controls each one sets, tabs that re-evaluate nothing, and the editing commands with and
// without a document.
#include "DocumentSession.h"

#include "FindBar.h"
#include "GoToLineBar.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace korvel {

// Each private slot runs as one Qt Test case; init builds a fresh TDocumentSession before each
// case and cleanup destroys it afterwards, so no page, queued dialog answer or control state
// carries from one case into the next.
class CommandStatesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    // Dereferences session_ without a check, so it and the two accessors below are valid only
    // between init and cleanup.
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TScriptedDialogs& D() { return session_->Dialogs; }

    // Each pair is a menu action followed by its toolbar button. EnabledOf keeps this order, so
    // expected name lists in the tests must list the action first.
    QList<QObject*> UndoControls() { return {M().Undo1, M().ToolButton12}; }
    QList<QObject*> RedoControls() { return {M().Redo1, M().ToolButton13}; }
    // The last two entries are the editor's context-menu items;
    // EditingCommandsActOnTheActiveEditor triggers N21 as Copy and N11 as Cut.
    QList<QObject*> CutCopyControls() { return {M().Cut1, M().Copy1, M().ToolButton8, M().ToolButton9, M().N11, M().N21}; }
    // The controls no rule ever enables.
    QList<QObject*> NeverEnabled() { return {M().Paste2, M().Paste1}; }
    // The File menu's Save items and the everyday editing commands.
    QList<QObject*> EditingControls() {
        // The order here is the order of every expected list in
        // EditingCommandsFollowTheDocumentsAndTheSaveButtons, since the comparison there is of
        // ordered string lists.
        return {M().Save1, M().Saveas1, M().Selectall1, M().Clear1, M().ToolButton15, M().ToolButton16, M().ToolButton17};
    }

    // Collects, in input order, the objectName of each control that TDocumentSession::Enabled
    // reports as enabled. Because it takes a QObject, actions and buttons can share one list. An
    // empty input gives an empty list.
    static QStringList EnabledOf(const QList<QObject*>& controls) {
        QStringList names;
        for (const QObject* control : controls) {
            if (TDocumentSession::Enabled(control)) names << control->objectName();
        }
        return names;
    }
    // Returns every name regardless of state. Comparing EnabledOf(x) against NamesOf(x) therefore
    // asserts that every control in x is enabled.
    static QStringList NamesOf(const QList<QObject*>& controls) {
        QStringList names;
        for (const QObject* control : controls) names << control->objectName();
        return names;
    }

private slots:
    // Keeps the test process from quitting when a shown window closes, since several cases show
    // the main window.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    // Checks that Paste1 and Paste2 stayed disabled after every case. The check must run before
    // the reset, because the controls belong to the session's main form.
    void cleanup() {
        if (session_) QCOMPARE(EnabledOf(NeverEnabled()), QStringList{});
        session_.reset();
    }

    // A new page alone enables none of these controls. The first edit enables Undo and Save as but
    // not Save, because a new document has no file name, and Redo stays off because nothing has
    // been undone.
    void NewDocumentChangesNothingUntilItsEditorReports() {
        S().New();
        QCOMPARE(EnabledOf(UndoControls() + RedoControls() + QList<QObject*>{M().SaveToolBtn, M().SaveAsToolBtn}),
                 QStringList{});
        QVERIFY(!S().Active().Modified);
        TDocumentSession::Type(S().Active(), "a");
        QCOMPARE(EnabledOf(UndoControls() + RedoControls() + QList<QObject*>{M().SaveToolBtn, M().SaveAsToolBtn}),
                 (QStringList{"Undo1", "ToolButton12", "SaveAsToolBtn"}));
    }

    // Both rows expect the same states: after an edit Save stays off whether the page came from a
    // file or from New, until Save as gives it a name.
    void EditEnablesSaveOnlyForADocumentWithAFileName_data() {
        QTest::addColumn<bool>("opened"); // opened from a file, else new
        QTest::newRow("new") << false;
        QTest::newRow("opened") << true;
    }
    void EditEnablesSaveOnlyForADocumentWithAFileName() {
        QFETCH(bool, opened);
        // Written for both rows; only the "opened" row reads it.
        S().Write("prog.asm", "ret\r\n");
        if (opened) {
            S().Open(S().PathOf("prog.asm"));
        } else {
            S().New();
        }
        TEditorPage& page = S().Active();
        TDocumentSession::Type(page, "x");
        QVERIFY(M().SaveAsToolBtn->isEnabled());
        QVERIFY(!M().SaveToolBtn->isEnabled());
        // The scripted dialog's answer must be queued before the click that asks for it.
        D().SaveAnswers.push_back(S().PathOf("saved.asm"));
        M().SaveAsToolBtn->click();
        QVERIFY(M().SaveToolBtn->isEnabled()); // Save as enables it
        M().SaveToolBtn->click();
        QVERIFY(!M().SaveToolBtn->isEnabled()); // Save disables it
        TDocumentSession::Type(page, "y");
        QVERIFY(M().SaveToolBtn->isEnabled()); // and now an edit enables it
    }

    // Trace: NewModified leaves "x", which is saved as a.asm. Typing "yz" at the start gives
    // "yzx". The toolbar Undo removes "yz", leaving "x", and the menu Undo removes "x", leaving
    // "". Both Redo controls then restore "yzx".
    void UndoingEveryEditDisablesUndoSaveAndSaveAsAndEnablesRedo() {
        TEditorPage& page = S().NewModified();
        D().SaveAnswers.push_back(S().PathOf("a.asm"));
        M().SaveAsToolBtn->click();
        // The caret move starts a new undo step, so "yz" is undone separately from the "x" that
        // NewModified typed.
        page.Editor->SetCaretPos({0, 0});
        TDocumentSession::Type(page, "yz");
        QCOMPARE(EnabledOf(UndoControls() + RedoControls() + QList<QObject*>{M().SaveToolBtn, M().SaveAsToolBtn}),
                 (QStringList{"Undo1", "ToolButton12", "SaveToolBtn", "SaveAsToolBtn"}));
        M().ToolButton12->click();
        QCOMPARE(EnabledOf(RedoControls()), (QStringList{"Redo1", "ToolButton13"}));
        QVERIFY(M().Undo1->isEnabled());
        M().Undo1->trigger();
        // After two undo steps the text is empty and the page counts as unmodified, so Save, Save
        // as and both Undo controls go off together.
        QCOMPARE(page.Editor->Lines().Text(), std::string());
        QCOMPARE(EnabledOf(UndoControls() + RedoControls() + QList<QObject*>{M().SaveToolBtn, M().SaveAsToolBtn}),
                 (QStringList{"Redo1", "ToolButton13"}));
        QVERIFY(!page.Modified);
        M().ToolButton13->click();
        M().Redo1->trigger();
        QCOMPARE(page.Editor->Lines().Text(), std::string("yzx"));
        QCOMPARE(EnabledOf(UndoControls() + RedoControls()), (QStringList{"Undo1", "ToolButton12"}));
    }

    // Close all (ToolButton6) needs at least two pages, while Close, ToolButton5 and ToolButton10
    // are on with one. Closing one of two pages turns Close all off again.
    void CloseAllNeedsTwoDocuments() {
        S().New();
        QVERIFY(!M().ToolButton6->isEnabled());
        QCOMPARE(EnabledOf({M().Close1, M().ToolButton5, M().ToolButton10}),
                 (QStringList{"Close1", "ToolButton5", "ToolButton10"}));
        S().New();
        QVERIFY(M().ToolButton6->isEnabled());
        M().Close1->trigger();
        QVERIFY(!M().ToolButton6->isEnabled());
    }

    void ClosingTheLastDocumentDisablesItsCommands() {
        TEditorPage& page = S().NewModified();
        D().SaveAnswers.push_back(S().PathOf("a.asm"));
        M().SaveAsToolBtn->click();
        page.Editor->SetCaretPos({0, 0}); // the next typing is an undo step of its own
        TDocumentSession::Type(page, "yz");
        M().Undo1->trigger();
        page.Editor->SelectAll();
        // At this point one undo step ("x") remains and one redo step exists, the page is modified
        // after its save, and text is selected. So every control here is on except Close all,
        // which needs a second page.
        const QList<QObject*> documentControls{M().Close1, M().ToolButton5, M().ToolButton10, M().ToolButton6,
                                               M().SaveToolBtn, M().SaveAsToolBtn, M().Undo1, M().ToolButton12,
                                               M().Redo1, M().ToolButton13};
        QCOMPARE(EnabledOf(documentControls).size(), documentControls.size() - 1); // all but Close all

        // Queues the answer to the question that closing the modified page asks. With No, the page
        // still closes, as the count of 0 shows.
        D().QuestionAnswers.push_back(TQuestionAnswer::No);
        M().ToolButton5->click();
        QCOMPARE(S().Count(), 0);
        QCOMPARE(EnabledOf(documentControls), QStringList{});
        // With no pages, the tab control hides and the placeholder label takes its place.
        QVERIFY(M().PageControl->isHidden());
        QVERIFY(!M().Label1->isHidden());
        QCOMPARE(M().Label1->text(), QStringLiteral("Open or create a new file"));
        // The page-count rule leaves Cut and Copy as the last selection left them.
        QCOMPARE(EnabledOf(CutCopyControls()), NamesOf(CutCopyControls()));
    }

    // A three-character selection turns on all six Cut and Copy controls but neither Paste item.
    // Moving the caret, which clears the selection, turns all six off.
    void SelectionEnablesCutAndCopyEverywhereButNotPaste() {
        S().Write("prog.asm", "mov ax, bx\r\n");
        S().Open(S().PathOf("prog.asm"));
        TEditorPage& page = S().Active();
        page.Editor->SetSelection({0, 0}, {0, 3});
        QCOMPARE(EnabledOf(CutCopyControls()), NamesOf(CutCopyControls()));
        QVERIFY(!M().Paste1->isEnabled());
        QVERIFY(!M().Paste2->isEnabled());
        QVERIFY(M().ToolButton10->isEnabled()); // the toolbar's Paste follows the page count
        page.Editor->SetCaretPos({0, 1});
        QCOMPARE(EnabledOf(CutCopyControls()), QStringList{});
    }

    // The same file is opened twice, giving two pages with index 1 active. Switching tabs away and
    // back leaves the controls as the first page's edit and selection set them, even though page 1
    // is neither modified nor selected.
    void ChoosingAnotherTabReevaluatesNothing() {
        S().Write("prog.asm", "mov ax, bx\r\n");
        S().Open(S().PathOf("prog.asm"));
        TEditorPage& first = S().Active();
        TDocumentSession::Type(first, "x");
        first.Editor->SelectAll();
        S().Open(S().PathOf("prog.asm"));
        QCOMPARE(S().ActiveIndex(), 1);
        M().PageControl->setCurrentIndex(0);
        M().PageControl->setCurrentIndex(1);
        QCOMPARE(EnabledOf(CutCopyControls()), NamesOf(CutCopyControls()));
        QCOMPARE(EnabledOf(UndoControls()), NamesOf(UndoControls()));
        QVERIFY(M().SaveAsToolBtn->isEnabled());

        // Until the editor of the tab now active reports a change.
        S().Active().Editor->SetCaretPos({0, 2});
        QCOMPARE(EnabledOf(CutCopyControls() + UndoControls() + QList<QObject*>{M().SaveAsToolBtn}), QStringList{});
        QVERIFY(first.Modified); // the other page's state stays its own
    }

    // Trace on "one two": cutting columns 0–4 puts "one " on the clipboard and leaves "two".
    // Pasting at column 3 gives "twoone ". Copying 0–3 puts "two" on the clipboard. Undo removes
    // the paste, and Redo puts it back. Page 1 is the empty new document.
    void EditingCommandsActOnTheActiveEditor() {
        S().Write("prog.asm", "one two\r\n");
        S().Open(S().PathOf("prog.asm"));
        S().New();
        M().PageControl->setCurrentIndex(0);
        TEditorPage& page = S().Active();
        page.Editor->SetSelection({0, 0}, {0, 4});
        M().ToolButton8->click(); // Cut
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one "));
        QCOMPARE(page.Editor->Lines()[0], std::string_view("two"));
        page.Editor->SetCaretPos({0, 3});
        M().ToolButton10->click(); // Paste
        QCOMPARE(page.Editor->Lines()[0], std::string_view("twoone "));
        page.Editor->SetSelection({0, 0}, {0, 3});
        M().Copy1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
        M().Undo1->trigger();
        QCOMPARE(page.Editor->Lines()[0], std::string_view("two"));
        M().Redo1->trigger();
        QCOMPARE(page.Editor->Lines()[0], std::string_view("twoone "));
        QCOMPARE(S().Page(1).Editor->Lines().Text(), std::string()); // the other document untouched

        // The context menu's Cut and Copy act as the commands do.
        page.Editor->SetSelection({0, 3}, {0, 6});
        // Copy of columns 3–6 of "twoone " takes "one".
        M().N21->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
        page.Editor->SetSelection({0, 0}, {0, 3});
        // Cut of columns 0–3 takes "two" and leaves "one ".
        M().N11->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
        QCOMPARE(page.Editor->Lines()[0], std::string_view("one "));
    }

    // After the last page closes, Cut1 is still enabled from that page's selection. The handlers
    // are called directly so that they run even where their controls are disabled. None may change
    // the clipboard, show a bar, report an error, ask to save or create a page.
    void EditingCommandsWithoutADocumentDoNothing() {
        TEditorPage& page = S().NewModified();
        page.Editor->SelectAll();
        D().QuestionAnswers.push_back(TQuestionAnswer::No);
        M().Close1->trigger();
        QVERIFY(M().Cut1->isEnabled()); // still enabled from the closed document
        // A sentinel: any Cut or Copy that acted would replace it.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        M().Cut1->trigger();
        M().Copy1->trigger();
        M().ToolButton8->click();
        M().ToolButton9->click();
        M().Undo1Click();
        M().Redo1Click();
        M().Paste2Click();
        M().SaveToolBtnClick();
        M().SaveAsToolBtnClick();
        M().Build2Click();
        M().Make1Click();
        M().RunInKorvel1Click();
        M().Selectall1Click();
        M().Clear1Click();
        M().ToolButton15Click();
        M().ToolButton16Click();
        M().ToolButton17Click();
        M().FindNextClick();
        M().FindPreviousClick();
        QVERIFY(M().FindBar->isHidden());
        QVERIFY(M().GoToLineBar->isHidden());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        QVERIFY(D().Errors.isEmpty());
        QVERIFY(D().SaveRequests.empty());
        QCOMPARE(S().Count(), 0);
    }

    // Build, Make and Run in Korvel follow the page count, and the Build menu keeps them off while
    // it is disabled.
    void BuildAndMakeNeedADocumentAndTheBuildMenu_data() {
        // Columns: whether Build1 is enabled, how many new pages to create, and whether Build2,
        // Make1 and RunInKorvel1 should then be on.
        QTest::addColumn<bool>("buildMenu");
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no document") << true << 0 << false;
        QTest::newRow("one document") << true << 1 << true;
        QTest::newRow("two documents") << true << 2 << true;
        QTest::newRow("menu disabled, no document") << false << 0 << false;
        QTest::newRow("menu disabled, one document") << false << 1 << false;
    }
    void BuildAndMakeNeedADocumentAndTheBuildMenu() {
        QFETCH(bool, buildMenu);
        QFETCH(int, documents);
        QFETCH(bool, enabled);
        // Build1's state is set before any page exists, so the page-count rule runs while the menu
        // is already off.
        M().Build1->setEnabled(buildMenu);
        for (int i = 0; i < documents; ++i) S().New();
        const QStringList expected = enabled ? QStringList{"Build2", "Make1", "RunInKorvel1"} : QStringList{};
        QCOMPARE(EnabledOf({M().Build2, M().Make1, M().RunInKorvel1}), expected);
        // The menu enabled again gives each its own state back.
        M().Build1->setEnabled(true);
        // Re-enabling the menu shows what the page-count rule left: all three items on with a
        // page, none without one.
        QCOMPARE(EnabledOf({M().Build2, M().Make1, M().RunInKorvel1}).size(), documents > 0 ? 3 : 0);
        if (documents == 0) return;
        D().QuestionAnswers.push_back(TQuestionAnswer::No);
        while (S().Count() > 0) M().Close1->trigger();
        QCOMPARE(EnabledOf({M().Build2, M().Make1, M().RunInKorvel1}), QStringList{});
    }

    // Each step leaves the editing commands as the rules say, and the File menu's Save as as the
    // toolbar's button is; its Save is the Save button's wherever the document has a file name.
    void EditingCommandsFollowTheDocumentsAndTheSaveButtons() {
        // One scripted step: a label, an action run in sequence, and the names from
        // EditingControls expected on afterwards, in that list's order.
        struct TStep {
            const char* What;
            std::function<void()> Action;
            QStringList Enabled;
        };
        // On whenever any page exists. Clear1 additionally needs a selection, as the "text
        // selected" step shows.
        const QStringList withDocument{"Selectall1", "ToolButton15", "ToolButton16", "ToolButton17"};
        S().Write("prog.asm", "mov ax, bx\r\n");
        const std::vector<TStep> steps{
            {"at start", [] {}, {}},
            {"a document opened", [&] { S().Open(S().PathOf("prog.asm")); }, withDocument},
            {"an edit", [&] { TDocumentSession::Type(S().Active(), "x"); }, QStringList{"Save1", "Saveas1"} + withDocument},
            {"saved as",
             [&] {
                 D().SaveAnswers.push_back(S().PathOf("saved.asm"));
                 M().Saveas1->trigger();
             },
             QStringList{"Save1", "Saveas1"} + withDocument},
            {"saved with the menu item", [&] { M().Save1->trigger(); }, QStringList{"Saveas1"} + withDocument},
            {"a caret move after saving", [&] { S().Active().Editor->SetCaretPos({0, 2}); },
             QStringList{"Save1", "Saveas1"} + withDocument},
            {"text selected", [&] { M().Selectall1->trigger(); },
             QStringList{"Save1", "Saveas1", "Selectall1", "Clear1", "ToolButton15", "ToolButton16", "ToolButton17"}},
            {"every edit undone", [&] { M().Undo1->trigger(); }, withDocument},
            {"a second document", [&] { S().New(); }, withDocument},
            {"text typed and selected there",
             [&] {
                 TDocumentSession::Type(S().Active(), "ab");
                 S().Active().Editor->SelectAll();
             },
             {"Save1", "Saveas1", "Selectall1", "Clear1", "ToolButton15", "ToolButton16", "ToolButton17"}},
            {"both closed",
             [&] {
                 D().QuestionAnswers.push_back(TQuestionAnswer::No);
                 M().ToolButton6->click();
             },
             {}},
        };
        // Steps build on one another (the same page is edited, saved, selected and undone), so
        // their order is part of each expectation.
        for (const TStep& step : steps) {
            step.Action();
            QCOMPARE(EnabledOf(EditingControls()), step.Enabled);
            // Save offers Save as where there is no file name; elsewhere it is the Save button.
            if (S().Count() > 0 && !S().Active().FileName.isEmpty()) {
                // With a file name, the menu's Save must mirror the toolbar Save button. Without
                // one, only the toolbar button is required to be off, because the menu item then
                // acts as Save as.
                QCOMPARE(M().Save1->isEnabled(), M().SaveToolBtn->isEnabled());
            } else {
                QVERIFY(!M().SaveToolBtn->isEnabled());
            }
            QCOMPARE(M().Saveas1->isEnabled(), M().SaveAsToolBtn->isEnabled());
        }
        // The file holds the text as the menu Save left it: "x" typed ahead of the original line.
        // The later undo never reached the file.
        QCOMPARE(S().Read("saved.asm"), QByteArray("xmov ax, bx\r\n"));
        QVERIFY(D().Errors.isEmpty());
    }

    // Trace: "one\r\ntwo\r\n" selected in full gives 3 + 1 + 3 + 1 = 8 characters. Clear empties
    // the page, turns Clear1 off since no selection remains, and marks the page modified. Undo
    // brings back the text with its CRLF breaks.
    void SelectAllAndClearActOnTheActiveEditorAndClearIsUndone() {
        S().Write("prog.asm", "one\r\ntwo\r\n");
        S().Open(S().PathOf("prog.asm"));
        S().New();
        M().PageControl->setCurrentIndex(0);
        TEditorPage& page = S().Active();
        M().Selectall1->trigger();
        QCOMPARE(page.Editor->SelLength(), 8); // each line break counts one
        QVERIFY(M().Clear1->isEnabled());
        M().Clear1->trigger();
        QCOMPARE(page.Editor->Lines().Text(), std::string());
        QVERIFY(!M().Clear1->isEnabled());
        QVERIFY(page.Modified);
        M().Undo1->trigger();
        QCOMPARE(page.Editor->Lines().Text(), std::string("one\r\ntwo\r\n"));
        QCOMPARE(S().Page(1).Editor->SelLength(), 0); // the other document untouched
    }

    // Ctrl+S saves; a document without a file name (opened, or new) it saves as, starting in the
    // folder it was opened from, while the toolbar's Save stays as its rules leave it.
    // Ctrl+Shift+S is Save as too; Ctrl+A selects all.
    void SaveAndSelectAllKeys() {
        // Key clicks go through focus and the window's shortcuts, so the main window must be shown
        // and active first.
        M().show();
        QVERIFY(QTest::qWaitForWindowActive(&M()));
        S().Workspace().MakeFolder("lab");
        S().Write("lab/prog.asm", "ret\r\n");
        S().Open(S().PathOf("lab/prog.asm"));
        TEditorPage& page = S().Active();
        page.Editor->setFocus();
        QTest::keyClicks(page.Editor, "x");
        QVERIFY(M().Save1->isEnabled());
        QVERIFY(!M().SaveToolBtn->isEnabled());
        // A nullopt answer cancels the dialog, but the request is still recorded. That is what
        // lets the test check its starting folder and suggested name.
        D().SaveAnswers.push_back(std::nullopt);
        QTest::keyClick(page.Editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(D().SaveRequests.size(), size_t{1});
        QCOMPARE(D().SaveRequests[0].InitialDir, S().PathOf("lab"));
        QCOMPARE(D().SaveRequests[0].FileName, QStringLiteral("prog.asm"));
        QVERIFY(page.FileName.isEmpty()); // cancelled
        QCOMPARE(S().Read("lab/prog.asm"), QByteArray("ret\r\n"));

        D().SaveAnswers.push_back(S().PathOf("lab/saved.asm"));
        // Second request: saving as lab/saved.asm gives the page a file name.
        QTest::keyClick(page.Editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(page.FileName, S().PathOf("lab/saved.asm"));
        QCOMPARE(S().Read("lab/saved.asm"), QByteArray("xret\r\n"));
        QVERIFY(M().SaveToolBtn->isEnabled()); // as after Save as

        // With a file name it saves there, without a dialog.
        QTest::keyClicks(page.Editor, "y");
        // The page now has a name, so Ctrl+S writes directly; the request count stays at two.
        QTest::keyClick(page.Editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(D().SaveRequests.size(), size_t{2});
        QCOMPARE(S().Read("lab/saved.asm"), QByteArray("xyret\r\n"));
        QVERIFY(!M().Save1->isEnabled());
        QVERIFY(!page.Modified);

        D().SaveAnswers.push_back(S().PathOf("other.asm"));
        // Ctrl+Shift+S always asks, even with a file name, giving a third request.
        QTest::keyClick(page.Editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(D().SaveRequests.size(), size_t{3});
        QCOMPARE(page.FileName, S().PathOf("other.asm"));

        // A new document has no folder to start in: the dialog chooses.
        S().New();
        TEditorPage& fresh = S().Active();
        QTest::keyClicks(fresh.Editor, "z");
        // The fourth request comes from a new page, with no starting folder and the default title
        // as the suggested name.
        QTest::keyClick(fresh.Editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(D().SaveRequests.size(), size_t{4});
        QCOMPARE(D().SaveRequests[3].InitialDir, QString());
        QCOMPARE(D().SaveRequests[3].FileName, QStringLiteral("Untitled 1"));
        QVERIFY(fresh.FileName.isEmpty()); // the script has no answer: cancelled

        QVERIFY(M().Selectall1->isEnabled());
        QTest::keyClick(fresh.Editor, Qt::Key_A, Qt::ControlModifier);
        // The fresh page holds only the typed "z", so selecting all gives a length of 1.
        QCOMPARE(fresh.Editor->SelLength(), 1);
        QVERIFY(D().Errors.isEmpty());
    }

    // Tabs re-evaluate nothing, so after another page reports, Undo1 stays disabled for the edited
    // page. The editor still handles Ctrl+Z and Ctrl+Y itself.
    void UndoAndRedoKeysReachTheEditorWhileTheirCommandsAreDisabled() {
        M().show();
        QVERIFY(QTest::qWaitForWindowActive(&M()));
        S().Write("prog.asm", "first\r\nsecond\r\nthird\r\n");
        S().Open(S().PathOf("prog.asm"));
        TEditorPage& edited = S().Active();
        edited.Editor->setFocus();
        QTest::keyClicks(edited.Editor, "abc");
        QVERIFY(M().Undo1->isEnabled());

        // Another document reports its state: Undo and Redo are disabled, and stay so when the
        // edited document is chosen again.
        S().Open(S().PathOf("prog.asm"));
        // This caret move is the report from the second page that turns Undo off.
        S().Active().Editor->SetCaretPos({1, 0});
        QVERIFY(!M().Undo1->isEnabled());
        M().PageControl->setCurrentIndex(0);
        edited.Editor->setFocus();
        QVERIFY(edited.Editor->hasFocus());
        QVERIFY(!M().Undo1->isEnabled());

        // Ctrl+Z is the editor's own undo.
        QTest::keyClick(edited.Editor, Qt::Key_Z, Qt::ControlModifier);
        // The three typed letters form one undo step: a single Ctrl+Z brings back "first".
        QCOMPARE(edited.Editor->Lines()[0], std::string_view("first"));
        QVERIFY(M().Redo1->isEnabled());
        QTest::keyClick(edited.Editor, Qt::Key_Y, Qt::ControlModifier); // now Redo's key
        QCOMPARE(edited.Editor->Lines()[0], std::string_view("abcfirst"));
        QVERIFY(!M().Redo1->isEnabled());

        // With Redo disabled, Ctrl+Y deletes the caret's line.
        QTest::keyClick(edited.Editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edited.Editor->Lines()[0], std::string_view("second"));
        QCOMPARE(edited.Editor->Lines().Count(), 3);
    }
};

} // namespace korvel

QTEST_MAIN(korvel::CommandStatesTest)
#include "CommandStatesTest.moc"
