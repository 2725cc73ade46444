// The panel below the documents where a program runs in Korvel's DOS machine: a line that says
// which program runs, waits for keys or how it ended, the Stop and Close buttons, and the console
// (TConsoleScreen), scrolled when the panel is smaller than the 80x25 screen so that the cursor
// stays in view. The panel only shows: TConsoleCommands runs the programs and words the line.
#pragma once

#include <QFrame>

class QLabel;
class QScrollArea;
class QToolButton;

namespace korvel {

class TConsoleScreen;

class TConsolePanel : public QFrame {
    Q_OBJECT

public:
    explicit TConsolePanel(QWidget* parent);

    void SetStatus(const QString& text);
    // While a program runs, Stop is enabled.
    void SetRunning(bool running);
    // The height that shows the whole screen with the panel's line.
    int FullHeight() const;

    QLabel* ConsoleStatus = nullptr;
    QToolButton* StopProgramButton = nullptr;
    QToolButton* CloseConsoleButton = nullptr;
    QScrollArea* ConsoleView = nullptr;
    TConsoleScreen* Screen = nullptr;

private:
    void KeepCursorInView();
};

} // namespace korvel
