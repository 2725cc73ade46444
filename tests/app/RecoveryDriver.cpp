// The program as main() runs it (start-up, the main window, recovery copies and the message loop),
// with scripted dialogs and a script of its own, for the end-to-end test of recovery after a crash:
//   korvel_recovery_driver type DOCUMENT TEXT EXPECTED
//       opens DOCUMENT, types TEXT (UTF-8) at its end, writes the document's bytes to EXPECTED,
//       waits until its recovery copy is written, prints "ready" and runs until it is killed;
//   korvel_recovery_driver restore ANSWER SAVE
//       answers the recovery question with button ANSWER (0 restore, 1 discard, 2 later), prints
//       what it was asked and what it opened, saves the first document as SAVE (when one is
//       open) and ends normally.
//   korvel_recovery_driver save-crash DOCUMENT
//       opens DOCUMENT, appends lines that take it past 4 KB and saves it over itself with a
//       file size limit of 4 KB: the write kills the program (SIGXFSZ) half-way.
#include "CodeEditor.h"
#include "EditorPage.h"
#include "FileIO.h"
#include "KorvelApplication.h"
#include "MainForm.h"
#include "RecoveryKeeper.h"
#include "ScriptedDialogs.h"
#include "Startup.h"

#include <QFile>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace korvel;

namespace {

constexpr TRecoveryTiming QuickTiming{std::chrono::milliseconds(50), std::chrono::milliseconds(100),
                                      std::chrono::milliseconds(1000)};

// Key presses that type `text`, as a keyboard does (QTest's own typing knows only ASCII).
void TypeKeys(QWidget* editor, const QString& text) {
    for (const QChar character : text) {
        if (character == QLatin1Char('\n')) {
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (character == QLatin1Char('\t')) {
            QTest::keyClick(editor, Qt::Key_Tab);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(editor, &release);
        }
    }
}

int Type(QApplication& application, TScriptedDialogs& dialogs, TmainForm& form, TRecoveryKeeper& keeper,
         char** argv) {
    dialogs.OpenAnswers.push_back(QString::fromLocal8Bit(argv[2]));
    form.Open1->trigger();
    TEditorPage* page = form.ActivePage();
    if (page == nullptr) return 2;
    page->Editor->SetCaretPos(page->Editor->Lines().EndPos());
    TypeKeys(page->Editor, QString::fromUtf8(ReadFileBytes(argv[3]).c_str()));
    WriteFileAtomically(argv[4], page->Editor->Lines().Text());
    // Until the copy of this very text is on disk.
    while (!page->HasUnsavedText() || keeper.Folder().empty()) QTest::qWait(20);
    QTest::qWait(200);
    keeper.Check();
    keeper.Flush();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

int Restore(TScriptedDialogs& dialogs, TmainForm& form, TRecoveryKeeper& keeper, char** argv) {
    dialogs.ChoiceAnswers.push_back(std::atoi(argv[2]));
    keeper.OfferLeftovers();
    std::printf("questions %zu\n", dialogs.ChoiceRequests.size());
    for (const QString& error : dialogs.Errors) std::printf("error %s\n", error.toUtf8().constData());
    for (int index = 0; index < form.PageControl->count(); ++index) {
        const TEditorPage& page = *form.Page(index);
        std::printf("page %s modified %d save-as %d\n", page.DisplayName().toUtf8().constData(), page.Modified ? 1 : 0,
                    form.SaveAsToolBtn->isEnabled() ? 1 : 0);
    }
    if (form.PageControl->count() > 0) {
        form.PageControl->setCurrentIndex(0);
        dialogs.SaveAnswers.push_back(QString::fromLocal8Bit(argv[3]));
        form.SaveAsToolBtnClick();
    }
    std::fflush(stdout);
    return 0;
}

int SaveCrash(TScriptedDialogs& dialogs, TmainForm& form, char** argv) {
    dialogs.OpenAnswers.push_back(QString::fromLocal8Bit(argv[2]));
    form.Open1->trigger();
    TEditorPage* page = form.ActivePage();
    if (page == nullptr) return 2;
    page->Editor->Lines().AppendLines(std::vector<std::string>(400, "\tmov\tax, bx"));
    const rlimit noCoreFile{0, 0};
    const rlimit fileSize{4096, 4096};
    if (::setrlimit(RLIMIT_CORE, &noCoreFile) != 0 || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 3;
    dialogs.SaveAnswers.push_back(QString::fromLocal8Bit(argv[2]));
    form.SaveAsToolBtnClick();
    std::printf("saved\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool typing = argc == 5 && std::strcmp(argv[1], "type") == 0;
    const bool restoring = argc == 4 && std::strcmp(argv[1], "restore") == 0;
    const bool crashing = argc == 3 && std::strcmp(argv[1], "save-crash") == 0;
    if (!typing && !restoring && !crashing) {
        std::fprintf(stderr, "usage: %s type DOCUMENT TEXT EXPECTED | restore ANSWER SAVE | save-crash DOCUMENT\n",
                     argv[0]);
        return 64;
    }
    TKorvelApplication application(argc, argv);
    TScriptedDialogs dialogs;
    application.SetDialogs(&dialogs);
    TStartupOptions options;
    options.SplashDuration = std::chrono::milliseconds(0);
    TApplicationWindows windows = StartUp(dialogs, options);
    windows.mainForm->show();
    TRecoveryKeeper keeper(*windows.mainForm, TRecoveryFolder::Root(), QuickTiming);
    const int result = typing     ? Type(application, dialogs, *windows.mainForm, keeper, argv)
                       : crashing ? SaveCrash(dialogs, *windows.mainForm, argv)
                                  : Restore(dialogs, *windows.mainForm, keeper, argv);
    application.SetDialogs(nullptr);
    return result;
}
