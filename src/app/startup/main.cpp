// The program's entry point: `korvel [--help] [--version] [--] [FILE...]`. It works in the current
// working directory, the TASM workspace; data files the workspace lacks come from the installed
// copies. The files named open in tabs once the main window shows.
#include "CommandLine.h"
#include "KorvelApplication.h"
#include "MainForm.h"
#include "QtPlatformDialogs.h"
#include "RecoveryKeeper.h"
#include "Startup.h"

#include <QFile>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

int Answer(const korvel::TCommandLine& commandLine, const korvel::TDataFiles& dataFiles) {
    const korvel::TTerminalAnswer answer = korvel::AnswerOnTerminal(commandLine, korvel::TerminalLanguage(dataFiles));
    std::fputs(answer.Text.c_str(), answer.ToStandardError ? stderr : stdout);
    return answer.ExitCode;
}

} // namespace

int main(int argc, char** argv) {
    const korvel::TDataFiles dataFiles(".", korvel::InstalledDataFolder(korvel::RunningProgramPath()));
    // Answered before Qt starts, so that no display is needed: --help, --version and an unknown
    // option of two dashes. Qt's own options have one dash and are Qt's to take out.
    const korvel::TCommandLine early = korvel::ParseCommandLine(Arguments(argc, argv), true);
    if (early.Request != korvel::TCommandLine::TRequest::Edit) return Answer(early, dataFiles);

    korvel::TKorvelApplication application(argc, argv);  // takes Qt's own options (-platform ...) out
    const korvel::TCommandLine commandLine = korvel::ParseCommandLine(Arguments(argc, argv));
    if (commandLine.Request != korvel::TCommandLine::TRequest::Edit) return Answer(commandLine, dataFiles);
    QStringList files;
    for (const std::string& file : commandLine.Files) files << QFile::decodeName(QByteArray::fromStdString(file));

    korvel::TQtPlatformDialogs dialogs;
    application.SetDialogs(&dialogs);
    korvel::TStartupOptions options;
    options.InstalledDataFolder = dataFiles.Installed();
    korvel::TApplicationWindows windows = korvel::StartUp(dialogs, options);
    windows.mainForm->show();
    korvel::TRecoveryKeeper recovery(*windows.mainForm);
    recovery.OfferLeftovers();
    // Opened from the message loop, so that the window is up when an error box asks about a file.
    QTimer::singleShot(0, windows.mainForm.get(), [&windows, files] { windows.mainForm->OpenFiles(files); });
    const int result = application.exec();
    application.SetDialogs(nullptr);
    return result;
}
