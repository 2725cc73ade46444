// Recovery copies kept for the main window's documents, and the offer at start: a copy follows
// the unsaved text, goes when the text is saved or closed, and earlier runs' copies are restored,
// discarded or kept for later as the user answers; damaged ones are reported and kept.
#include "DocumentSession.h"

#include "EncodingCommands.h"
#include "FileIO.h"
#include "NoticePanel.h"
#include "RecoveryKeeper.h"
#include "ScopedEnvironment.h"
#include "UnfinishedSaves.h"
#include "UserFolders.h"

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

    // A save in place that a killed run left unfinished is offered first, naming the file, what
    // it holds and where the copy is; each answer does what it says, and only "delete the copy"
    // deletes it. A record whose copy is gone is reported instead.
    void AnUnfinishedSaveIsOfferedAndAnsweredAsTheUserSays_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("file");  // its contents afterwards
        QTest::addColumn<bool>("copyKept");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("put the old contents back") << 0 << QByteArray("old text\r\n") << false << false;
        QTest::newRow("keep the file, delete the copy") << 1 << QByteArray("new tex") << false << false;
        QTest::newRow("keep the file and the copy") << 2 << QByteArray("new tex") << true << false;
        QTest::newRow("decide later") << 3 << QByteArray("new tex") << true << true;
    }
    void AnUnfinishedSaveIsOfferedAndAnsweredAsTheUserSays() {
        QFETCH(int, answer);
        QFETCH(QByteArray, file);
        QFETCH(bool, copyKept);
        QFETCH(bool, askedAgain);
        const test::ScopedEnvironment state("XDG_STATE_HOME", S().PathOf("state").toStdString());
        const std::string saving = EnsurePrivateFolder(SavingFolder());
        const std::string path = S().PathOf("prog.asm").toStdString();
        const std::string copy = saving + "/prog.asm.AbCdEf";
        S().Write("prog.asm", "new tex");
        WriteFileAtomically(copy, "old text\r\n");
        TSaveInProgress({path, copy, 10, RecoveryChecksum("old text\r\n"), 1700000000}).Keep();
        WriteFileAtomically(saving + "/gone.korvel-saving",
                            FormatSaveRecord({S().PathOf("gone.asm").toStdString(), saving + "/gone.asm.GhIjKl", 3, 0, 0}));
        StartKeeper();
        D().ChoiceAnswers.push_back(answer);
        keeper_->OfferLeftovers();

        QCOMPARE(D().Errors.size(), 1);
        QCOMPARE(D().Errors[0], "Korvel stopped while it was writing \"" + S().PathOf("gone.asm") +
                                    "\", and the copy of its old contents, \"" + QString::fromStdString(saving) +
                                    "/gone.asm.GhIjKl\", is gone.");
        QCOMPARE(D().ChoiceRequests.size(), size_t{1});
        const TChoiceRequest& request = D().ChoiceRequests[0];
        QCOMPARE(request.Title, QStringLiteral("Unfinished save"));
        QVERIFY2(request.Text.startsWith("Korvel stopped while it was writing \"" + S().PathOf("prog.asm") + "\"") &&
                     request.Text.contains("The file may hold part of the new text and part of the old.") &&
                     request.Text.contains("\"" + QString::fromStdString(copy) + "\""),
                 qPrintable(request.Text));
        QCOMPARE(request.Choices, (QStringList{"Put the old contents back", "Keep the file, delete the copy",
                                               "Keep the file and the copy", "Decide later"}));
        QCOMPARE(S().Read("prog.asm"), file);
        QCOMPARE(fs::exists(copy), copyKept);
        QCOMPARE(fs::exists(copy + ".korvel-saving"), askedAgain);
        QVERIFY(!fs::exists(saving + "/gone.korvel-saving"));
        keeper_->OfferLeftovers();
        QCOMPARE(D().ChoiceRequests.size(), size_t{askedAgain ? 2u : 1u});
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

    // Told in the notice panel, never in a box that would take the keys being typed; once, and
    // again only after a copy was written since.
    void AFolderThatCannotBeWrittenIsNoticedOnce() {
        S().Write("state", "a file where the folder should be");
        StartKeeper();
        S().NewModified();
        keeper_->Check();
        QVERIFY(D().Errors.isEmpty());
        QVERIFY(!M().NoticePanel->isHidden());
        QVERIFY2(M().NoticePanel->text().startsWith("Copies of unsaved documents for recovery after a crash cannot be "
                                                    "written: Cannot create file \""),
                 qPrintable(M().NoticePanel->text()));
        M().NoticePanel->hide();
        TDocumentSession::Type(S().Active(), "y");
        keeper_->Check();
        QVERIFY(M().NoticePanel->isHidden());
        QVERIFY(D().Errors.isEmpty());
    }

    // The copy says how its bytes read: reopened in another encoding, the document's copy follows.
    void ACopyFollowsTheEncodingTheDocumentIsReopenedIn() {
        StartKeeper();
        S().Write("ru.asm", "; \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE4\xEB\xFF DOS\r\n");
        S().Open(S().PathOf("ru.asm"));
        TDocumentSession::Type(S().Active(), "x");
        QCOMPARE(Copies().at(0).EncodingName, std::string("Windows-1251"));
        M().EncodingCommands->ReopenItem(TTextEncoding::Koi8R)->trigger();
        QCOMPARE(Copies().at(0).EncodingName, std::string("KOI8-R"));
        QCOMPARE(Copies().at(0).Bytes, "x" + ReadFileBytes(S().PathOf("ru.asm").toStdString()));
    }

    // Untitled documents of different runs share numbers; restored, each gets a tab name of its
    // own, the ones whose number is free keeping it, and New goes on after them all.
    void UntitledCopiesOfTwoRunsRestoreUnderNumbersOfTheirOwn() {
        const std::vector<std::vector<TRecoveryCopy>> runs{
            {{"Untitled 1", "", "UTF-8", "first run"}},
            {{"Untitled 1", "", "UTF-8", "second run"}, {"Untitled 2", "", "UTF-8", "second run, two"}},
        };
        for (const auto& copies : runs) {
            const auto folder = TRecoveryFolder::Create(Root());
            for (size_t i = 0; i < copies.size(); ++i) {
                WriteFileAtomically(folder->PathOf(std::to_string(i + 1) + ".korvel-recovery"), FormatRecoveryCopy(copies[i]));
            }
        }
        S().New(); // an Untitled 1 of this run, open already
        StartKeeper();
        D().ChoiceAnswers.push_back(0);
        keeper_->OfferLeftovers();

        QStringList names = S().TabTexts();
        QCOMPARE(names.size(), 4);
        QCOMPARE(names[0], QStringLiteral("Untitled 1"));
        for (int index = 1; index < S().Count(); ++index) {
            if (S().Page(index).Editor->Lines().Text() == "second run, two") QCOMPARE(names[index], QStringLiteral("Untitled 2"));
        }
        names.sort();
        QCOMPARE(names, (QStringList{"Untitled 1", "Untitled 2", "Untitled 3", "Untitled 4"}));
        S().New();
        QCOMPARE(S().Active().DisplayName(), QStringLiteral("Untitled 5"));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::RecoveryTest)
#include "RecoveryTest.moc"
