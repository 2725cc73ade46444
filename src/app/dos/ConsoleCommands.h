// Run in Korvel, after the build's side has built the program and checked its parameters
// (TBuildCommands::RunInKorvelRequested): the program runs in Korvel's DOS machine on a thread
// of its own (TConsoleRun), in the console panel below the documents, with the [Build] TimeLimit
// of Settings.ini as its time limit. The panel's line says which program runs, when it waits for
// keys and how it ended, in the window's language. One program runs at a time: a new run, Close,
// and the window going away each stop the one running first, and wait for its thread.
//
// Owned by the main window, of which it sees only IDocumentWindow; the panel is the window's.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

class IDocumentWindow;
class TBuildCommands;
class TConsolePanel;
class TConsoleRun;
class TTranslator;

class TConsoleCommands : public QObject {
    Q_OBJECT

public:
    // Places the panel below the documents and takes the build's requests to run in Korvel.
    TConsoleCommands(IDocumentWindow& window, TBuildCommands& build);
    ~TConsoleCommands() override;
    // The panel's line follows the window's language from then on.
    void FollowLanguage(TTranslator& translator);

    // Runs `programPath` with `parameters` (as typed; they must be ones DOS can take), after
    // stopping the program that runs now. Shows the panel and gives the console the keyboard.
    void Start(const QString& programPath, const QString& parameters);
    // Asks the program to stop; the panel then says so.
    void Stop();
    // Stops the program at once, waiting for its thread.
    void StopNow();
    // Stops the program and hides the panel; the keyboard goes back to the document.
    void ClosePanel();

    bool Running() const;
    // The run shown in the panel, running or ended; nullptr before the first.
    TConsoleRun* CurrentRun() const { return run_.get(); }

    TConsolePanel* Panel = nullptr;

signals:
    // The program of the current run ended and the panel says how.
    void RunEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(const char* key) const;
    void Finished();
    void ShowPanel();
    void FocusDocument();
    void SetStatus(std::function<QString()> status);
    QString OutcomeText() const;

    IDocumentWindow& window_;
    std::unique_ptr<TConsoleRun> run_;
    QString programName_;
    std::function<QString()> status_;
    bool panelSized_ = false;
    bool panelGone_ = false; // the window's widgets go before its other children
};

} // namespace korvel
