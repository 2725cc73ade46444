/*
 * Builds the console panel: a header row with an eliding status label and the Stop and Close
 * buttons, above a scroll area that holds the console screen. The scroll area passes focus to the
 * screen. After each screen is shown, the view scrolls so the cursor's cell stays visible.
 */
#include "ConsolePanel.h"

#include "ConsoleScreen.h"
#include "ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Creates a text-only, auto-raised tool button owned by parent and placed in layout.
QToolButton* AddButton(QWidget& parent, QLayout& layout, const char* name) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    layout.addWidget(button);
    return button;
}

} // namespace

TConsolePanel::TConsolePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ConsolePanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* header = new QHBoxLayout;
    ConsoleStatus = new TElidedLabel(this); // a long program name or message must not widen the window
    ConsoleStatus->setObjectName(QStringLiteral("ConsoleStatus"));
    ConsoleStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    header->addWidget(ConsoleStatus, 1);
    StopProgramButton = AddButton(*this, *header, "StopProgramButton");
    // Stop stays disabled until SetRunning(true).
    StopProgramButton->setEnabled(false);
    CloseConsoleButton = AddButton(*this, *header, "CloseConsoleButton");
    layout->addLayout(header);

    ConsoleView = new QScrollArea(this);
    ConsoleView->setObjectName(QStringLiteral("ConsoleView"));
    ConsoleView->setWidgetResizable(true);
    ConsoleView->setFrameShape(QFrame::NoFrame);
    ConsoleView->setBackgroundRole(QPalette::Shadow);
    Screen = new TConsoleScreen(ConsoleView);
    ConsoleView->setWidget(Screen);
    ConsoleView->setFocusProxy(Screen);
    layout->addWidget(ConsoleView, 1);

    connect(Screen, &TConsoleScreen::ScreenShown, this, [this] { KeepCursorInView(); });
}

void TConsolePanel::SetStatus(const QString& text) { ConsoleStatus->setText(text); }

void TConsolePanel::SetRunning(bool running) { StopProgramButton->setEnabled(running); }

// Sums the screen's preferred height, the status line, the layout spacing, the frame's and the
// layout's top and bottom margins, and a horizontal scroll bar's height, so the whole screen fits
// even while that bar shows.
int TConsolePanel::FullHeight() const {
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    return Screen->sizeHint().height() + ConsoleStatus->sizeHint().height() + layout()->spacing() + margins.top() +
           margins.bottom() + ConsoleView->horizontalScrollBar()->sizeHint().height();
}

void TConsolePanel::KeepCursorInView() {
    const TScreenSnapshot& screen = Screen->Screen();
    // The cell rectangle is in the screen widget's coordinates, which ensureVisible takes for the
    // scrolled widget.
    const QRect cursor = Screen->CellRect({screen.CursorRow, screen.CursorColumn});
    ConsoleView->ensureVisible(cursor.center().x(), cursor.center().y(), cursor.width(), cursor.height());
}

} // namespace korvel
