/*
 * Runs the debugger's menu commands and panels around one TDebugSession at a time. F5 with no
 * session asks build_ to build the active document; its callback reaches Start, which loads the
 * session, shows the panels, makes every page read-only, sends the breakpoints and continues. The
 * session reports back through the TDosConsole and TDebugListener interfaces this object
 * implements: Stopped and Teletype queue their work onto this object's thread. There ShowStop
 * reads a snapshot, marks the execution line and fills the registers, variables and memory panels,
 * and fills values_, which every page's hover provider shares. EndSession drops the session and
 * undoes the read-only state.
 */
#include "DebugCommands.h"

#include "CodeEditor.h"
#include "DebugHover.h"
#include "DebugValues.h"
#include "DocumentWindow.h"
#include "DosNames.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "PanelRows.h"
#include "TextCodec.h"
#include "Translator.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <stdexcept>

namespace korvel {

namespace {

// How many bytes the memory panel reads from its start address on each refresh.
constexpr size_t MemoryBytes = 128;

// Paths go to the session in the local 8-bit file name encoding that QFile::encodeName gives.
std::string HostPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The page's file name, or where it was loaded from when it has none; when both are empty,
// SendBreakpoints skips the page.
QString PathOf(const TEditorPage& page) { return page.FileName.isEmpty() ? page.LoadedFrom() : page.FileName; }

} // namespace

// Parented to the window's widget, so Qt deletes it with the window; values_ is shared with every
// page's hover provider.
TDebugCommands::TDebugCommands(IDocumentWindow& window, TDebugBuild build)
    : QObject(&window.Window()), window_(window), build_(std::move(build)), values_(std::make_shared<TDebugValues>()) {
    setObjectName(QStringLiteral("DebugCommands"));
    QMenu& menu = window.BuildMenu();
    menu.addSeparator()->setObjectName(QStringLiteral("DebugSeparator1"));
    DebugInKorvel1 = AddCommand(menu, "DebugInKorvel1", QKeySequence(Qt::Key_F5), &TDebugCommands::StartOrContinue);
    StepOver1 = AddCommand(menu, "StepOver1", QKeySequence(Qt::Key_F10), &TDebugCommands::StepOver);
    StepInto1 = AddCommand(menu, "StepInto1", QKeySequence(Qt::Key_F11), &TDebugCommands::StepInto);
    StepOut1 = AddCommand(menu, "StepOut1", QKeySequence(Qt::SHIFT | Qt::Key_F11), &TDebugCommands::StepOut);
    RunToCursor1 = AddCommand(menu, "RunToCursor1", QKeySequence(Qt::CTRL | Qt::Key_F10), &TDebugCommands::RunToCaret);
    StopDebugging1 = AddCommand(menu, "StopDebugging1", QKeySequence(Qt::SHIFT | Qt::Key_F5), &TDebugCommands::StopDebugging);
    ToggleBreakpoint1 = AddCommand(menu, "ToggleBreakpoint1", QKeySequence(Qt::Key_F9), &TDebugCommands::ToggleBreakpoint);

    QWidget& owner = window.Window();
    RegistersPanel = new TRegistersPanel(owner);
    VariablesPanel = new TVariablesPanel(owner);
    MemoryPanel = new TMemoryPanel(owner);
    ConsolePanel = new TDebugConsolePanel(owner);
    for (QDockWidget* panel : std::initializer_list<QDockWidget*>{RegistersPanel, VariablesPanel, MemoryPanel, ConsolePanel}) {
        window.AddDockPanel(*panel);
    }
    // Returns the problem shown to the user, or an empty string when the write went through. An
    // index past the current snapshot's variables also returns empty and writes nothing. The text
    // is parsed into ElementSize-wide items for the variable's Length, and the bytes go to the
    // variable's linear address.
    VariablesPanel->OnEdit = [this](size_t index, const QString& text) {
        if (!session_) return QString();
        const TDebugSnapshot snapshot = session_->Snapshot();
        if (index >= snapshot.Variables.size()) return QString();
        const TVariable& variable = *snapshot.Variables[index].Variable;
        const TParsedValues parsed = ParseValues(text.toStdString(), variable.ElementSize, variable.Length);
        QString problem;
        if (parsed.Problem != TValueProblem::None) {
            problem = Text("DEBUG_BAD_VALUE").arg(QString::fromStdString(variable.Name), QString::fromStdString(parsed.Item));
            window_.ShowNotice(problem);
        } else if (!session_->WriteMemory(variable.Address.Linear(), parsed.Bytes)) {
            problem = Text("DEBUG_RUNNING");
            window_.ShowNotice(problem);
        }
        // The table is being edited: it is filled again once the edit is over.
        QTimer::singleShot(0, this, [this] {
            // The session may have ended by the time this runs, hence the check.
            if (session_) ShowPanels(session_->Snapshot());
        });
        return problem;
    };
    // The typed address is kept so that later stops show the same place; an empty one falls back
    // to ShowMemory's default.
    MemoryPanel->OnAddress = [this](const QString& address) {
        memoryAddress_ = address;
        ShowMemory();
    };
    // The panel's text is encoded to code page 866 and typed into the session's keyboard; without
    // a session it is dropped.
    ConsolePanel->OnKeys = [this](const QString& keys) {
        if (!session_) return;
        const auto bytes = Encode(TTextEncoding::Cp866, keys.toStdU32String());
        session_->Keyboard().TypeText(bytes);
    };

    // Hidden until Start shows it, and hidden again by EndSession.
    StatusLabel = new QLabel(&window.StatusArea());
    StatusLabel->setObjectName(QStringLiteral("DebugStatus"));
    window.StatusArea().addPermanentWidget(StatusLabel);
    StatusLabel->hide();

    // This object is passed as the context of both hooks.
    window.OnPageAdded(*this, [this](TEditorPage& page) { PageAdded(page); });
    window.OnActivePageChanged(*this, [this] { UpdateCommands(); });
    UpdateCommands();
}

// The destructor body runs before any member is destroyed, so the session goes first, while
// everything it reports to still exists.
TDebugCommands::~TDebugCommands() { session_.reset(); }

QString TDebugCommands::Text(const char* key) const { return window_.Texts().LookupString(key); }

TPanelTexts TDebugCommands::PanelTexts() const {
    return {Text("DEBUG_COLUMN_NAME"), Text("DEBUG_COLUMN_VALUE"),      Text("DEBUG_CHANGED"),
            Text("DEBUG_COLUMN_HEX"),  Text("DEBUG_COLUMN_DECIMAL"),    Text("DEBUG_COLUMN_CHARACTERS"),
            Text("DEBUG_NEXT_INSTRUCTION")};
}

// Each command is made with empty text and a window-wide shortcut, and runs wrapped by Guarded
// with the window's dialogs.
QAction* TDebugCommands::AddCommand(QMenu& menu, const char* name, const QKeySequence& key,
                                    void (TDebugCommands::*command)()) {
    QAction* action = menu.addAction(QString());
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, Guarded(window_.Dialogs(), &window_.Window(), [this, command] {
        (this->*command)();
    }));
    return action;
}

// Each new page gets a hover provider reading the shared values_. A breakpoint change resends all
// breakpoints while debugging, without notes; the QPointer lets a page that outlives this object
// call the hook safely. A page added during a session is made read-only like the rest.
void TDebugCommands::PageAdded(TEditorPage& page) {
    page.Assists().AddHoverProvider(std::make_unique<TDebugValueHover>(values_), assist_rank::kValues);
    page.Editor->Breakpoints().OnChanged([self = QPointer<TDebugCommands>(this)] {
        TDebugCommands* const commands = self.data();
        if (commands != nullptr && commands->Debugging()) commands->SendBreakpoints(false);
    });
    if (session_) {
        page.Editor->SetReadOnly(true);
        page.Editor->setAccessibleDescription(Text("DEBUG_READ_ONLY"));
    }
}

// --- Commands --------------------------------------------------------------------------------------

void TDebugCommands::StartOrContinue() {
    // With a session, F5 continues; without one, it builds first.
    if (session_) {
        Command(&TDebugSession::Continue);
        return;
    }
    if (window_.ActivePage() == nullptr) return;
    // The build may call back later: the QPointer and the Debugging() check stop a start on a
    // destroyed object or on top of a session begun meanwhile.
    build_([self = QPointer<TDebugCommands>(this)](const QString& document, const QString& program) {
        TDebugCommands* const commands = self.data();
        if (commands != nullptr && !commands->Debugging()) commands->Start(document, program);
    });
}

void TDebugCommands::StepOver() { Command(&TDebugSession::StepOver); }
void TDebugCommands::StepInto() { Command(&TDebugSession::StepInto); }
void TDebugCommands::StepOut() { Command(&TDebugSession::StepOut); }

// Only while paused. CaretY is taken as the 1-based line, the same line ToggleBreakpoint marks at
// CaretY()-1. When the session finds no code there, only a notice is shown and nothing changes.
void TDebugCommands::RunToCaret() {
    TEditorPage* page = window_.ActivePage();
    if (!session_ || page == nullptr || session_->State() != TSessionState::Paused) return;
    const int line = page->Editor->CaretY();
    if (!session_->RunTo({HostPath(PathOf(*page)), line})) {
        window_.ShowNotice(Text("DEBUG_NO_CODE_AT").arg(line));
        return;
    }
    ClearExecutionLine();
    StatusLabel->setText(Text("DEBUG_STATUS_RUNNING"));
    UpdateCommands();
}

void TDebugCommands::StopDebugging() {
    if (session_) session_->Stop();
}

void TDebugCommands::ToggleBreakpoint() {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    TCodeEditor& editor = *page->Editor;
    const int line = editor.CaretY() - 1;
    editor.ToggleBreakpoint(line);
    window_.ShowNotice(Text(editor.Breakpoints().Has(line) ? "DEBUG_BREAKPOINT_SET" : "DEBUG_BREAKPOINT_CLEARED").arg(line + 1));
}

// A command the session refuses only beeps. An accepted one clears the execution line, turns off
// hover values until the next stop and shows the running status.
void TDebugCommands::Command(bool (TDebugSession::*command)()) {
    if (!session_) return;
    if (!(session_.get()->*command)()) {
        window_.Dialogs().Beep();
        return;
    }
    ClearExecutionLine();
    values_->Active = false;
    StatusLabel->setText(Text("DEBUG_STATUS_RUNNING"));
    UpdateCommands();
}

// --- The session -----------------------------------------------------------------------------------

void TDebugCommands::Start(const QString& document, const QString& program) {
    // Lets DescribeLoadError look up its texts in the window's language.
    const TTextLookup lookup = [this](std::string_view key) { return window_.Texts().LookupString(key).toStdString(); };
    TDebugLaunch launch;
    launch.Program.ProgramPath = HostPath(program);
    launch.DocumentPath = HostPath(document);
    // The listing and map are found next to the document, under the extensions given here.
    launch.ListingPath = ProductPath(launch.DocumentPath, "lst");
    launch.MapPath = ProductPath(launch.DocumentPath, "map");
    // The session writes and reports to this object, as its console and as its listener.
    auto session = std::make_unique<TDebugSession>(static_cast<TDosConsole&>(*this), static_cast<TDebugListener&>(*this));
    try {
        // A load failure leaves session_ empty and the panels untouched; the thrown message
        // carries the described reason.
        session->Load(launch);
    } catch (const TLoadError& error) {
        throw std::runtime_error(DescribeLoadError(error, lookup));
    }
    session_ = std::move(session);
    // The first stop of the new session must count as new in ShowStop.
    shownStops_ = 0;
    memoryAddress_.clear();
    if (session_->ListingProblem() != TListingProblem::None) window_.ShowNotice(Text("DEBUG_NO_LINES"));
    ConsolePanel->Clear();
    for (QDockWidget* panel : std::initializer_list<QDockWidget*>{RegistersPanel, VariablesPanel, MemoryPanel, ConsolePanel}) {
        panel->show();
    }
    SetDocumentsReadOnly(true);
    StatusLabel->show();
    // On start, breakpoints the session moved or could not place are reported in a notice.
    SendBreakpoints(true);
    Command(&TDebugSession::Continue);
}

void TDebugCommands::SendBreakpoints(bool showMoves) {
    struct TMarked {
        TEditorPage* Page;
        int Line;  // from 0
    };
    std::vector<TBreakpointLine> lines;
    std::vector<TMarked> marked;
    for (int i = 0; i < window_.PageCount(); ++i) {
        TEditorPage* page = window_.Page(i);
        if (page == nullptr || PathOf(*page).isEmpty()) continue;
        for (const int line : page->Editor->Breakpoints().Lines()) {
            lines.push_back({HostPath(PathOf(*page)), line + 1});
            marked.push_back({page, line});
        }
    }
    const std::vector<TResolvedBreakpoint> resolved = session_->SetBreakpoints(lines);
    if (!showMoves) return;
    QStringList notes;
    for (size_t i = 0; i < resolved.size(); ++i) {
        const int requested = resolved[i].Requested.Line;
        if (!resolved[i].Line) {
            notes << Text("DEBUG_BREAKPOINT_NO_CODE").arg(requested);
        } else if (*resolved[i].Line != requested) {
            notes << Text("DEBUG_BREAKPOINT_MOVED").arg(requested).arg(*resolved[i].Line);
            // Moving the mark sends the breakpoints again, to the same places.
            TLineMarks& marks = marked[i].Page->Editor->Breakpoints();
            marks.Set(marked[i].Line, false);
            marks.Set(*resolved[i].Line - 1, true);
            marked[i].Page->Editor->update();
        }
    }
    // All notes go into one notice, separated by semicolons.
    if (!notes.isEmpty()) window_.ShowNotice(notes.join(QStringLiteral("; ")));
}

// May be called off this thread: the stop is shown later on this object's thread, and errors from
// ShowStop go through the window's dialogs.
void TDebugCommands::Stopped() {
    QMetaObject::invokeMethod(this, [this] { RunGuarded(window_.Dialogs(), &window_.Window(), [this] { ShowStop(); }); },
                              Qt::QueuedConnection);
}

// Output is decoded from code page 866 and carriage returns are dropped, so CR LF gives one line
// break; the text is captured by value for the queued append.
void TDebugCommands::Teletype(std::string_view bytes) {
    QString text = QString::fromStdU32String(Decode(TTextEncoding::Cp866, bytes));
    text.remove(QLatin1Char('\r'));
    QMetaObject::invokeMethod(this, [this, text] { ConsolePanel->Append(text); }, Qt::QueuedConnection);
}

// A snapshot still running, or with the stop count already shown, is ignored, so a stop that is
// reported twice is shown once.
void TDebugCommands::ShowStop() {
    if (!session_) return;
    const TDebugSnapshot snapshot = session_->Snapshot();
    if (snapshot.State == TSessionState::Running || snapshot.Stops == shownStops_) return;
    shownStops_ = snapshot.Stops;
    // An ended program closes the session, with the notice telling how it ended.
    if (snapshot.State == TSessionState::Ended) {
        const TTextLookup lookup = [this](std::string_view key) { return window_.Texts().LookupString(key).toStdString(); };
        EndSession(Text("DEBUG_ENDED").arg(QString::fromStdString(DescribeEnding(snapshot.Ending, lookup))));
        return;
    }
    ClearExecutionLine();
    QString where;
    if (snapshot.Line) {
        // Opens or activates the file and returns the page, or nullptr, in which case no execution
        // line is marked.
        if (TEditorPage* page = window_.ShowFileLine(QFile::decodeName(QByteArray::fromStdString(snapshot.Line->Path)),
                                                     snapshot.Line->Line)) {
            page->Editor->SetExecutionLine(snapshot.Line->Line - 1);
            page->Editor->setFocus();
            executionPage_ = page;
        }
        SetDocumentsReadOnly(true);  // an INCLUDE file may have been opened for the line
        where = Text("DEBUG_STATUS_LINE").arg(snapshot.Line->Line);
    } else {
        where = Text("DEBUG_STATUS_ADDRESS").arg(QString::fromStdString(
            FormatAddress({snapshot.Registers.Cs, snapshot.Registers.Ip()})));
    }
    // Any reason but a breakpoint shows as paused.
    const char* reason = snapshot.Reason == TStopReason::Breakpoint ? "DEBUG_STATUS_BREAKPOINT" : "DEBUG_STATUS_PAUSED";
    StatusLabel->setText(Text(reason).arg(where));
    window_.ShowNotice(StatusLabel->text());
    ShowPanels(snapshot);
    UpdateCommands();
}

// The registers panel also shows the one instruction at CS:IP, or nothing when none could be
// disassembled. The hover values become active, each variable shown as hex with its decimal in
// parentheses.
void TDebugCommands::ShowPanels(const TDebugSnapshot& snapshot) {
    const TPanelTexts texts = PanelTexts();
    QString next;
    const auto instructions = session_->Disassemble({snapshot.Registers.Cs, snapshot.Registers.Ip()}, 1);
    if (!instructions.empty()) {
        next = QString::fromStdString(FormatAddress(instructions[0].At) + "  " + instructions[0].Instruction.Text());
    }
    RegistersPanel->Show(snapshot, next, texts);
    VariablesPanel->Show(snapshot, texts);
    ShowMemory();

    values_->Active = true;
    values_->Registers = snapshot.Registers;
    values_->Variables.clear();
    for (const TVariableValue& value : snapshot.Variables) {
        const int size = value.Variable->ElementSize;
        values_->Variables.emplace_back(value.Variable->Name, FormatValues(value.Bytes, size, TValueView::Hex) + " (" +
                                                                  FormatValues(value.Bytes, size, TValueView::Decimal) + ")");
    }
}

// The start is the typed address when there is one, else the first variable, else DS:0. An address
// that does not parse shows a problem and reads nothing; a failed read shows as no bytes.
void TDebugCommands::ShowMemory() {
    if (!session_) return;
    const TDebugSnapshot snapshot = session_->Snapshot();
    const auto& variables = session_->Info().Variables();
    std::optional<TSegmentedAddress> from;
    if (!memoryAddress_.isEmpty()) {
        from = ParseAddress(memoryAddress_.toStdString(), snapshot.Registers, session_->Info());
        if (!from) {
            MemoryPanel->ShowProblem(Text("DEBUG_BAD_ADDRESS").arg(memoryAddress_));
            return;
        }
    } else if (!variables.empty()) {
        from = TSegmentedAddress{variables.front().Address.Segment, variables.front().Address.Offset};
    } else {
        from = TSegmentedAddress{snapshot.Registers.Ds, 0};
    }
    const std::optional<std::string> bytes = session_->ReadMemory(from->Linear(), MemoryBytes);
    MemoryPanel->Show(MemoryLines(*from, bytes.value_or(std::string())), StackRows(snapshot), PanelTexts());
}

void TDebugCommands::EndSession(const QString& why) {
    session_.reset();
    ClearExecutionLine();
    values_->Active = false;
    SetDocumentsReadOnly(false);
    // The console panel stays visible, so the program's output can still be read.
    for (QDockWidget* panel : std::initializer_list<QDockWidget*>{RegistersPanel, VariablesPanel, MemoryPanel}) {
        panel->hide();
    }
    StatusLabel->hide();
    window_.ShowNotice(why);
    UpdateCommands();
}

// The QPointer goes null if the page was deleted, and then nothing is unmarked.
void TDebugCommands::ClearExecutionLine() {
    if (TEditorPage* const page = executionPage_.data()) {
        if (TCodeEditor* const editor = page->Editor) editor->SetExecutionLine(-1);
    }
    executionPage_.clear();
}

void TDebugCommands::SetDocumentsReadOnly(bool readOnly) {
    for (int i = 0; i < window_.PageCount(); ++i) {
        TEditorPage* page = window_.Page(i);
        // Pages already in the wanted state are skipped, so their description is left alone.
        if (page == nullptr || page->Editor->ReadOnly() == readOnly) continue;
        page->Editor->SetReadOnly(readOnly);
        page->Editor->setAccessibleDescription(readOnly ? Text("DEBUG_READ_ONLY") : QString());
    }
}

void TDebugCommands::UpdateCommands() {
    const bool paused = session_ && session_->State() == TSessionState::Paused;
    // F5 is on when paused, to continue, or with no session and an active page, to start; while
    // running it is off.
    DebugInKorvel1->setEnabled(session_ ? paused : window_.ActivePage() != nullptr);
    for (QAction* step : {StepOver1, StepInto1, StepOut1, RunToCursor1}) step->setEnabled(paused);
    StopDebugging1->setEnabled(session_ != nullptr);
    ToggleBreakpoint1->setEnabled(window_.ActivePage() != nullptr);
}

} // namespace korvel
