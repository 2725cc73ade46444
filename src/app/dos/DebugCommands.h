// Debug in Korvel, the window's side: breakpoints set in the gutter or by F9 on the caret's line
// (kept by each page's editor, moving with its text), and a debugging session of the active
// document in the DOS machine: F5 builds when needed (with a listing and a map) and runs to the
// first breakpoint, then continues; F10 steps over a line, F11 into a procedure, Shift+F11 out of
// it, Ctrl+F10 runs to the caret's line, Shift+F5 stops. At every stop the line about to run is
// marked in the gutter, the caret goes there and the panels show registers, flags, variables,
// memory and the stack; while the session lasts the documents are read-only and say so.
//
// The session runs the program on a thread of its own; its stops come back to the window's
// thread through the event loop. Owned by the main window (a child of it), which it sees only as
// IDocumentWindow; the build is asked for through `build`.
#pragma once

#include "DebugPanels.h"
#include "DebugSession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;

namespace korvel {

class IDocumentWindow;
class TEditorPage;
struct TDebugValues;

// Saves the active document and builds it for debugging when needed, then calls the function
// with the document and its program (nothing is called when the build fails or is refused).
using TDebugBuild = std::function<void(std::function<void(const QString& document, const QString& program)>)>;

class TDebugCommands final : public QObject, private TDosConsole, private TDebugListener {
    Q_OBJECT

public:
    // Adds the commands to the window's Build menu and the panels to the window.
    TDebugCommands(IDocumentWindow& window, TDebugBuild build);
    ~TDebugCommands() override;

    bool Debugging() const { return session_ != nullptr; }
    const TDebugSession* Session() const { return session_.get(); }

    // The commands, as their keys give them.
    void StartOrContinue();  // F5
    void StepOver();         // F10
    void StepInto();         // F11
    void StepOut();          // Shift+F11
    void RunToCaret();       // Ctrl+F10
    void StopDebugging();    // Shift+F5
    void ToggleBreakpoint(); // F9

    QAction* DebugInKorvel1 = nullptr;
    QAction* StepOver1 = nullptr;
    QAction* StepInto1 = nullptr;
    QAction* StepOut1 = nullptr;
    QAction* RunToCursor1 = nullptr;
    QAction* StopDebugging1 = nullptr;
    QAction* ToggleBreakpoint1 = nullptr;
    TRegistersPanel* RegistersPanel = nullptr;
    TVariablesPanel* VariablesPanel = nullptr;
    TMemoryPanel* MemoryPanel = nullptr;
    TDebugConsolePanel* ConsolePanel = nullptr;
    QLabel* StatusLabel = nullptr;  // "Debugging: read-only" in the status bar

private:
    QString Text(const char* key) const;
    TPanelTexts PanelTexts() const;
    QAction* AddCommand(QMenu& menu, const char* name, const QKeySequence& key, void (TDebugCommands::*command)());
    void PageAdded(TEditorPage& page);
    void Start(const QString& document, const QString& program);
    // The breakpoints of every page that has a file; moves each to where it stops and says so.
    void SendBreakpoints(bool showMoves);
    void Command(bool (TDebugSession::*command)());
    void ShowStop();
    void ShowPanels(const TDebugSnapshot& snapshot);
    void ShowMemory();
    void EndSession(const QString& why);
    void SetDocumentsReadOnly(bool readOnly);
    void ClearExecutionLine();
    void UpdateCommands();

    // TDebugListener and TDosConsole: on the session's thread.
    void Stopped() override;
    void WriteStream(TStandardStream, std::string_view bytes) override { Teletype(bytes); }
    void Teletype(std::string_view bytes) override;

    IDocumentWindow& window_;
    TDebugBuild build_;
    std::unique_ptr<TDebugSession> session_;
    std::shared_ptr<TDebugValues> values_;  // what hovers over the text show
    QPointer<TEditorPage> executionPage_;
    QString memoryAddress_;
    uint64_t shownStops_ = 0;
};

} // namespace korvel
