#include "FindBar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace korvel {

namespace {

const QColor ErrorText(176, 0, 0);
const QColor ErrorBase(255, 224, 224);

template <typename TWidget>
TWidget* Named(QWidget* parent, const char* name) {
    auto* widget = new TWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Buttons take the focus from the keyboard only, so that a click leaves it in the field typed in.
QPushButton* Button(QWidget* parent, const char* name) {
    QPushButton* button = Named<QPushButton>(parent, name);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* Option(QWidget* parent, const char* name) {
    QCheckBox* check = Named<QCheckBox>(parent, name);
    check->setFocusPolicy(Qt::TabFocus);
    return check;
}

} // namespace

void ShowAsError(QWidget& widget, bool error) {
    QPalette colors = widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
    if (error) {
        colors.setColor(QPalette::WindowText, ErrorText);
        colors.setColor(QPalette::Text, ErrorText);
        colors.setColor(QPalette::Base, ErrorBase);
    }
    widget.setPalette(colors);
}

QToolButton* NewBarCloseButton(QWidget& bar, const char* name) {
    QToolButton* button = Named<QToolButton>(&bar, name);
    button->setIcon(bar.style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

TFindBar::TFindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    FindLabel = Named<QLabel>(this, "FindLabel");
    FindEdit = Named<QLineEdit>(this, "FindEdit");
    FindLabel->setBuddy(FindEdit);
    FindPreviousBtn = Button(this, "FindPreviousBtn");
    FindNextBtn = Button(this, "FindNextBtn");
    FindCountLabel = Named<QLabel>(this, "FindCountLabel");
    FindCountLabel->setMinimumWidth(FindCountLabel->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 18);
    FindCloseBtn = NewBarCloseButton(*this, "FindCloseBtn");
    grid->addWidget(FindLabel, 0, 0);
    grid->addWidget(FindEdit, 0, 1);
    grid->addWidget(FindPreviousBtn, 0, 2);
    grid->addWidget(FindNextBtn, 0, 3);
    grid->addWidget(FindCountLabel, 0, 4);
    grid->addWidget(FindCloseBtn, 0, 5);

    auto* options = new QHBoxLayout;
    options->setSpacing(10);
    MatchCaseCheck = Option(this, "MatchCaseCheck");
    WholeWordsCheck = Option(this, "WholeWordsCheck");
    RegexCheck = Option(this, "RegexCheck");
    InSelectionCheck = Option(this, "InSelectionCheck");
    for (QCheckBox* option : {MatchCaseCheck, WholeWordsCheck, RegexCheck}) options->addWidget(option);
    options->addStretch(1);
    grid->addLayout(options, 1, 1, 1, 5);

    ReplaceLabel = Named<QLabel>(this, "ReplaceLabel");
    ReplaceEdit = Named<QLineEdit>(this, "ReplaceEdit");
    ReplaceLabel->setBuddy(ReplaceEdit);
    auto* replaceButtons = new QHBoxLayout;
    ReplaceBtn = Button(this, "ReplaceBtn");
    ReplaceFindBtn = Button(this, "ReplaceFindBtn");
    ReplaceAllBtn = Button(this, "ReplaceAllBtn");
    for (QPushButton* button : {ReplaceBtn, ReplaceFindBtn, ReplaceAllBtn}) replaceButtons->addWidget(button);
    replaceButtons->addSpacing(6);
    replaceButtons->addWidget(InSelectionCheck);  // it concerns Replace all alone
    replaceButtons->addStretch(1);
    grid->addWidget(ReplaceLabel, 2, 0);
    grid->addWidget(ReplaceEdit, 2, 1);
    grid->addLayout(replaceButtons, 2, 2, 1, 4);
    // The note has a row of its own and wraps, so that a long one never widens the window.
    FindNoteLabel = Named<QLabel>(this, "FindNoteLabel");
    FindNoteLabel->setWordWrap(true);
    FindNoteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FindNoteLabel->hide();
    grid->addWidget(FindNoteLabel, 3, 1, 1, 5);
    grid->setColumnStretch(1, 1);

    setTabOrder(FindEdit, ReplaceEdit);
    FindEdit->installEventFilter(this);
    ReplaceEdit->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TFindBar::CloseRequested);
    connect(FindNextBtn, &QPushButton::clicked, this, &TFindBar::FindNextRequested);
    connect(FindPreviousBtn, &QPushButton::clicked, this, &TFindBar::FindPreviousRequested);
    connect(FindCloseBtn, &QToolButton::clicked, this, &TFindBar::CloseRequested);
    SetReplaceShown(false);
}

void TFindBar::SetReplaceShown(bool shown) {
    for (QWidget* widget : {static_cast<QWidget*>(ReplaceLabel), static_cast<QWidget*>(ReplaceEdit),
                            static_cast<QWidget*>(ReplaceBtn), static_cast<QWidget*>(ReplaceFindBtn),
                            static_cast<QWidget*>(ReplaceAllBtn), static_cast<QWidget*>(InSelectionCheck)}) {
        widget->setVisible(shown);
    }
}

bool TFindBar::ReplaceShown() const { return !ReplaceEdit->isHidden(); }

void TFindBar::SetCount(const QString& text) { FindCountLabel->setText(text); }

void TFindBar::SetNote(const QString& text, bool error) {
    FindNoteLabel->setText(text);
    ShowAsError(*FindNoteLabel, error);
    FindNoteLabel->setVisible(!text.isEmpty());
}

void TFindBar::SetFindFieldBad(bool bad) { ShowAsError(*FindEdit, bad); }

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
            if (watched == FindEdit && shift) {
                emit FindPreviousRequested();
            } else if (watched == FindEdit) {
                emit FindNextRequested();
            } else {
                emit ReplaceAndFindRequested();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel
