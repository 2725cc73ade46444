#include "StatusBar.h"

#include <QLabel>

namespace korvel {

TStatusBar::TStatusBar(QWidget& parent, const std::vector<int>& panelWidths) : QStatusBar(&parent) {
    for (const int width : panelWidths) {
        auto* panel = new QLabel(this);
        panel->setFixedWidth(width);
        panel->setIndent(2);
        addWidget(panel);
        panels_.push_back(panel);
    }
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    if (QLabel* panel = Panel(index)) panel->setText(text);
}

QString TStatusBar::PanelText(int index) const {
    const QLabel* panel = Panel(index);
    return panel ? panel->text() : QString();
}

QLabel* TStatusBar::Panel(int index) const {
    return index >= 0 && index < PanelCount() ? panels_[static_cast<size_t>(index)] : nullptr;
}

void TStatusBar::SetSimpleText(const QString& text) {
    simpleText_ = text;
    if (text.isEmpty()) {
        clearMessage();
    } else {
        showMessage(text);
    }
}

} // namespace korvel
