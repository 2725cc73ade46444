#include "GoToLineBar.h"

#include "FindBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace korvel {

TGoToLineBar::TGoToLineBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GoToLineBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    GoToLineLabel = new QLabel(this);
    GoToLineLabel->setObjectName(QStringLiteral("GoToLineLabel"));
    GoToLineEdit = new QLineEdit(this);
    GoToLineEdit->setObjectName(QStringLiteral("GoToLineEdit"));
    GoToLineEdit->setMaximumWidth(GoToLineEdit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 14);
    GoToLineLabel->setBuddy(GoToLineEdit);
    GoToLineBtn = new QPushButton(this);
    GoToLineBtn->setObjectName(QStringLiteral("GoToLineBtn"));
    GoToLineBtn->setFocusPolicy(Qt::TabFocus);
    GoToLineBtn->setAutoDefault(false);
    GoToLineNoteLabel = new QLabel(this);
    GoToLineNoteLabel->setObjectName(QStringLiteral("GoToLineNoteLabel"));
    GoToLineNoteLabel->setWordWrap(true);  // a long note must not widen the window
    GoToLineNoteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    GoToLineNoteLabel->hide();
    GoToLineCloseBtn = NewBarCloseButton(*this, "GoToLineCloseBtn");
    row->addWidget(GoToLineLabel);
    row->addWidget(GoToLineEdit);
    row->addWidget(GoToLineBtn);
    row->addWidget(GoToLineNoteLabel, 1);
    row->addWidget(GoToLineCloseBtn);

    connect(GoToLineEdit, &QLineEdit::returnPressed, this, &TGoToLineBar::GoRequested);
    connect(GoToLineBtn, &QPushButton::clicked, this, &TGoToLineBar::GoRequested);
    connect(GoToLineCloseBtn, &QToolButton::clicked, this, &TGoToLineBar::CloseRequested);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TGoToLineBar::CloseRequested);
}

void TGoToLineBar::SetNote(const QString& text) {
    GoToLineNoteLabel->setText(text);
    ShowAsError(*GoToLineNoteLabel, !text.isEmpty());
    ShowAsError(*GoToLineEdit, !text.isEmpty());
    GoToLineNoteLabel->setVisible(!text.isEmpty());
}

} // namespace korvel
