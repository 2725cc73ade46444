// The debugger's docked panels, shown while a program is debugged: the registers and the flags
// one by one, the program's variables (their values editable), memory from any address or
// variable with the stack words at SS:SP, and the program's console. Each value that changed in
// the last step is drawn bold on a tinted background, and its accessible text says "changed",
// so that a screen reader tells it as well. The panels only show and take values; the debugger
// (TDebugCommands) gives them the snapshot and carries out what the user typed.
#pragma once

#include "DebugSnapshot.h"
#include "PanelRows.h"

#include <QDockWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace korvel {

// The words the panels use, in the interface's language.
struct TPanelTexts {
    QString Name, Value, Changed, Hex, Decimal, Characters, NextInstruction;
};

class TRegistersPanel final : public QDockWidget {
    Q_OBJECT

public:
    explicit TRegistersPanel(QWidget& window);
    void Show(const TDebugSnapshot& snapshot, const QString& nextInstruction, const TPanelTexts& texts);

    QTableWidget* Registers = nullptr;
    QTableWidget* Flags = nullptr;
    QLabel* Next = nullptr;  // the instruction about to run, for code without lines
};

class TVariablesPanel final : public QDockWidget {
    Q_OBJECT

public:
    explicit TVariablesPanel(QWidget& window);
    void Show(const TDebugSnapshot& snapshot, const TPanelTexts& texts);
    // A value typed into a variable's row (its index in the snapshot): the debugger answers
    // with an error text, empty when it took the value.
    std::function<QString(size_t variable, const QString& text)> OnEdit;

    QTableWidget* Variables = nullptr;

private:
    bool filling_ = false;
};

class TMemoryPanel final : public QDockWidget {
    Q_OBJECT

public:
    explicit TMemoryPanel(QWidget& window);
    // `lines` from MemoryLines; the stack from StackRows.
    void Show(const std::vector<std::string>& lines, const std::vector<TPanelRow>& stack, const TPanelTexts& texts);
    void ShowProblem(const QString& problem);
    // The address typed (Enter): the debugger shows memory there.
    std::function<void(const QString& address)> OnAddress;

    QLineEdit* Address = nullptr;
    QPlainTextEdit* Memory = nullptr;
    QTableWidget* Stack = nullptr;
};

class TDebugConsolePanel final : public QDockWidget {
    Q_OBJECT

public:
    explicit TDebugConsolePanel(QWidget& window);
    void Clear();
    void Append(const QString& text);
    // Keys typed for the program (Enter sends the line with a carriage return).
    std::function<void(const QString& text)> OnKeys;

    QPlainTextEdit* Output = nullptr;
    QLineEdit* Keys = nullptr;
};

} // namespace korvel
