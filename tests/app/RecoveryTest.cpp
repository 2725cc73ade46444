// Recovery copies kept for the main window's documents, and the offer at start: a copy follows
// the unsaved text, goes when the text is saved or closed, and earlier runs' copies are restored,
// discarded or kept for later as the user answers; damaged ones are reported and kept.
#include "DocumentSession.h"

#include "FileIO.h"
#include "RecoveryKeeper.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <memory>

namespace korvel {

namespace {

namespace fs = std::filesystem;

constexpr TRecoveryTiming AtOnce{std::chrono::hours(1), std::chrono::milliseconds(0), std::chrono::hours(1)};

std::vector<TRecoveryCopy> CopiesIn(const std::string& folder) {
    std::vector<TRecoveryCopy> copies;
    if (folder.empty() || !fs::exists(folder)) return copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".korvel-recovery") {
            copies.push_back(ParseRecoveryCopy(ReadFileBytes(entry.path().string())));
        }
    }
    return copies;
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    std::unique_ptr<TRecoveryKeeper> keeper_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TScriptedDialogs& D() { return session_->Dialogs; }
    std::string Root() const { return session_->PathOf("state/recovery").toStdString(); }

    void StartKeeper(TRecoveryTiming timing = AtOnce) { keeper_ = std::make_unique<TRecoveryKeeper>(M(), Root(), timing); }
    std::vector<TRecoveryCopy> Copies() {
        keeper_->Check();
        keeper_->Flush();
        return CopiesIn(keeper_->Folder());
    }

    // What an earlier run left: two intact copies and a damaged one, in a folder no run holds.
    void LeaveCopies() {
        const auto folder = TRecoveryFolder::Create(Root());
        WriteFileAtomically(folder->PathOf("1.korvel-recovery"),
                            FormatRecoveryCopy({"Untitled 3", "", "UTF-8", "start:\r\n\tmov\tax, 1\r\n"}));
        WriteFileAtomically(folder->PathOf("2.korvel-recovery"),
                            FormatRecoveryCopy({"prog.asm", S().PathOf("prog.asm").toStdString(), "Windows-1251",
                                                "; \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0\n"}));
        WriteFileAtomically(folder->PathOf("3.korvel-recovery"), "Korvel recovery copy 1\nName: cut");
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    void cleanup() {
        keeper_.reset();
        session_.reset();
    }

    void ACopyFollowsTheUnsavedTextUntilItIsSavedOrClosed() {
        StartKeeper();
        S().New();
        TEditorPage& page = S().Active();
        QVERIFY(Copies().empty()); // nothing unsaved yet
        TDocumentSession::Type(page, "mov ax");
        QCOMPARE(Copies(), (std::vector<TRecoveryCopy>{{"Untitled 1", "", "UTF-8", "mov ax"}}));
        TDocumentSession::Type(page, ", 1");
        QCOMPARE(Copies().at(0).Bytes, std::string("mov ax, 1"));

        // Saved: the copy goes, and a caret move brings no new one.
        D().SaveAnswers.push_back(S().PathOf("one.asm"));
        M().SaveAsToolBtnClick();
        page.Editor->SetCaretPos({0, 0});
        QVERIFY(Copies().empty());

        // Every edit undone: nothing is unsaved, so no copy either.
        S().New();
        TDocumentSession::Type(S().Active(), "x");
        QCOMPARE(Copies().size(), size_t{1});
        S().Active().Editor->Undo();
        QVERIFY(Copies().empty());

        // Appended template lines are unsaved text too; closed without saving, the copy goes.
        S().Workspace().MakeFolder("Templates");
        S().Write("Templates/exit.ini", "[Description]\r\nEnglish=Exit\r\n");
        S().Write("Templates/exit.txt", "\tmov\tax, 4C00h\r\n\tint\t21h\r\n");
        M().English1->trigger();
        M().TemplatesList->setCurrentRow(0);
        M().TemplatesAddMacroBtn->click();
        QCOMPARE(Copies().size(), size_t{1});
        QCOMPARE(Copies().at(0).Bytes, std::string("\tmov\tax, 4C00h\r\n\tint\t21h\r\n"));
        D().QuestionAnswers.push_back(TQuestionAnswer::No);
        M().Close1->trigger();
        keeper_->Flush();
        QVERIFY(CopiesIn(keeper_->Folder()).empty());

        // A normal end takes the run's folder with it.
        const std::string folder = keeper_->Folder();
        QVERIFY(fs::exists(folder));
        keeper_.reset();
        QVERIFY(!fs::exists(folder));
    }

    void NoCopyIsWrittenWhileTheTextKeepsChanging() {
        StartKeeper({std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)});
        S().NewModified();
        QVERIFY(Copies().empty());
        QVERIFY(keeper_->Folder().empty());
    }

    void EarlierCopiesAreRestoredDiscardedOrKeptAsTheUserAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("restore") << 0;
        QTest::newRow("discard") << 1;
        QTest::newRow("decide later") << 2;
    }
    void EarlierCopiesAreRestoredDiscardedOrKeptAsTheUserAnswers() {
        QFETCH(int, answer);
        LeaveCopies();
        StartKeeper();
        D().ChoiceAnswers.push_back(answer);
        keeper_->OfferLeftovers();

        // The damaged copy is reported and kept, whatever the answer.
        QCOMPARE(D().Errors.size(), 1);
        QVERIFY2(D().Errors[0].startsWith("A recovery copy cannot be restored: it was not written to its end. It is kept as \""),
                 qPrintable(D().Errors[0]));
        const fs::path damaged = fs::path(Root()) / "damaged";
        QCOMPARE(std::distance(fs::directory_iterator(damaged), fs::directory_iterator()), 1);

        QCOMPARE(D().ChoiceRequests.size(), size_t{1});
        const TChoiceRequest& request = D().ChoiceRequests[0];
        QCOMPARE(request.Title, QStringLiteral("Recovery"));
        QVERIFY(request.Text.contains("Untitled 3\nprog.asm (" + S().PathOf("prog.asm") + ")"));
        QCOMPARE(request.Choices, (QStringList{"Restore", "Discard", "Decide later"}));

        const size_t runFolders = static_cast<size_t>(std::count_if(
            fs::directory_iterator(Root()), fs::directory_iterator(),
            [](const fs::directory_entry& entry) { return entry.path().filename().string().rfind("run-", 0) == 0; }));
        if (answer == 2) {
            QCOMPARE(S().Count(), 0);
            QCOMPARE(runFolders, size_t{1}); // kept for the next start, which asks again
            D().ChoiceAnswers.push_back(1);
            keeper_->OfferLeftovers();
            QCOMPARE(D().ChoiceRequests.size(), size_t{2});
            return;
        }
        if (answer == 1) {
            QCOMPARE(S().Count(), 0);
            QCOMPARE(runFolders, size_t{0});
            return;
        }
        // Restored: unsaved documents with their names, text and encoding, and their copies kept.
        QCOMPARE(S().TabTexts(), (QStringList{"Untitled 3", "prog.asm"}));
        QCOMPARE(S().ActiveIndex(), 0);
        TEditorPage& untitled = S().Page(0);
        TEditorPage& prog = S().Page(1);
        QCOMPARE(untitled.Editor->Lines().Text(), std::string("start:\r\n\tmov\tax, 1\r\n"));
        QVERIFY(untitled.FileName.isEmpty());
        QCOMPARE(prog.FileName, S().PathOf("prog.asm"));
        QCOMPARE(prog.Editor->Lines().Encoding(), TTextEncoding::Windows1251);
        QVERIFY(untitled.Modified && prog.Modified);
        QCOMPARE(untitled.Editor->UndoCount(), 0);
        QVERIFY(M().SaveAsToolBtn->isEnabled());
        QVERIFY(!M().SaveToolBtn->isEnabled());
        M().PageControl->setCurrentIndex(1);
        prog.Editor->SetCaretPos({0, 1});
        QVERIFY(M().SaveToolBtn->isEnabled()); // it has a file name
        QCOMPARE(runFolders, size_t{1});       // this run's own, holding the two copies
        QCOMPARE(CopiesIn(keeper_->Folder()).size(), size_t{2});

        S().New();
        QCOMPARE(S().Active().DisplayName(), QStringLiteral("Untitled 4"));
        M().ToolButton6Click(); // both ask; the script has no answer, so Cancel keeps them
        QCOMPARE(D().Questions.size(), 1);
        QCOMPARE(S().Count(), 3);
    }

    void TheQuestionSpeaksTheInterfaceLanguage() {
        LeaveCopies();
        M().N2->trigger();
        StartKeeper();
        keeper_->OfferLeftovers();
        QCOMPARE(D().ChoiceRequests.at(0).Title, QStringLiteral("Восстановление"));
        QCOMPARE(D().ChoiceRequests.at(0).Choices, (QStringList{"Восстановить", "Удалить", "Решить позже"}));
        QVERIFY2(D().Errors.at(0).startsWith("Копию для восстановления не удаётся открыть: она записана не до конца."),
                 qPrintable(D().Errors.at(0)));
    }

    void AFolderThatCannotBeWrittenIsReportedOnce() {
        S().Write("state", "a file where the folder should be");
        StartKeeper();
        S().NewModified();
        keeper_->Check();
        keeper_->Check();
        QCOMPARE(D().Errors.size(), 1);
        QVERIFY2(D().Errors[0].startsWith("Copies of unsaved documents for recovery after a crash cannot be written: "
                                          "Cannot create file \""),
                 qPrintable(D().Errors[0]));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::RecoveryTest)
#include "RecoveryTest.moc"
