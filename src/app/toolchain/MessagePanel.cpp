#include "MessagePanel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvel {

namespace {

enum Column { KindColumn, FileColumn, LineColumn, TextColumn, ColumnCount };

QToolButton* AddButton(QWidget& parent, QLayout& layout, const char* name) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    layout.addWidget(button);
    return button;
}

QStyle::StandardPixmap KindIcon(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Error:
    case TMessageKind::Fatal: return QStyle::SP_MessageBoxCritical;
    case TMessageKind::Warning: return QStyle::SP_MessageBoxWarning;
    case TMessageKind::Other: break;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

TMessagePanel::TMessagePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MessagePanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* header = new QHBoxLayout;
    MessageSummary = new QLabel(this);
    MessageSummary->setObjectName(QStringLiteral("MessageSummary"));
    MessageSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    header->addWidget(MessageSummary, 1);
    PreviousMessageButton = AddButton(*this, *header, "PreviousMessageButton");
    NextMessageButton = AddButton(*this, *header, "NextMessageButton");
    RawOutputButton = AddButton(*this, *header, "RawOutputButton");
    RawOutputButton->setCheckable(true);
    CloseMessagesButton = AddButton(*this, *header, "CloseMessagesButton");
    layout->addLayout(header);

    pages_ = new QStackedWidget(this);
    MessageList = new QTreeWidget(pages_);
    MessageList->setObjectName(QStringLiteral("MessageList"));
    MessageList->setColumnCount(ColumnCount);
    MessageList->setRootIsDecorated(false);
    MessageList->setUniformRowHeights(true);
    MessageList->setAllColumnsShowFocus(true);
    MessageList->setSelectionMode(QAbstractItemView::SingleSelection);
    MessageList->header()->setStretchLastSection(true);
    pages_->addWidget(MessageList);
    RawOutput = new QPlainTextEdit(pages_);
    RawOutput->setObjectName(QStringLiteral("RawOutput"));
    RawOutput->setReadOnly(true);
    RawOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    RawOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pages_->addWidget(RawOutput);
    layout->addWidget(pages_, 1);

    connect(MessageList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ActivateRow(MessageList->indexOfTopLevelItem(item)); });
    connect(NextMessageButton, &QToolButton::clicked, this, [this] { NextMessage(); });
    connect(PreviousMessageButton, &QToolButton::clicked, this, [this] { PreviousMessage(); });
    connect(RawOutputButton, &QToolButton::toggled, this, [this](bool shown) { ShowRawOutput(shown); });
    connect(CloseMessagesButton, &QToolButton::clicked, this, &QWidget::hide);
}

void TMessagePanel::SetColumns(const TMessageColumns& columns) {
    MessageList->setHeaderLabels({columns.Kind, columns.File, columns.Line, columns.Text});
}

void TMessagePanel::Show(const std::vector<TMessageRow>& rows, const QString& summary, const QString& rawOutput) {
    const int current = CurrentRow();
    rows_ = rows;
    MessageList->clear();
    QList<QTreeWidgetItem*> items;
    for (const TMessageRow& row : rows_) {
        auto* item = new QTreeWidgetItem;
        item->setIcon(KindColumn, style()->standardIcon(KindIcon(row.Kind)));
        item->setText(KindColumn, row.KindText);
        item->setText(FileColumn, row.File);
        if (row.Line > 0) item->setText(LineColumn, QString::number(row.Line));
        item->setText(TextColumn, row.Text);
        item->setToolTip(TextColumn, row.Text);
        items.push_back(item);
    }
    MessageList->addTopLevelItems(items);
    for (int column : {KindColumn, FileColumn, LineColumn}) MessageList->resizeColumnToContents(column);
    if (current >= 0 && current < RowCount()) MessageList->setCurrentItem(MessageList->topLevelItem(current));
    MessageSummary->setText(summary);
    RawOutput->setPlainText(rawOutput);
    PreviousMessageButton->setEnabled(!rows_.empty());
    NextMessageButton->setEnabled(!rows_.empty());
}

int TMessagePanel::RowCount() const { return static_cast<int>(rows_.size()); }

int TMessagePanel::CurrentRow() const {
    QTreeWidgetItem* item = MessageList->currentItem();
    return item == nullptr ? -1 : MessageList->indexOfTopLevelItem(item);
}

const TMessageRow* TMessagePanel::Row(int index) const {
    return index >= 0 && index < RowCount() ? &rows_[static_cast<size_t>(index)] : nullptr;
}

bool TMessagePanel::NextMessage() { return Step(1); }
bool TMessagePanel::PreviousMessage() { return Step(-1); }

bool TMessagePanel::Step(int delta) {
    const int current = CurrentRow();
    const int next = current < 0 ? (delta > 0 ? 0 : RowCount() - 1) : current + delta;
    if (next < 0 || next >= RowCount()) return false;
    show();
    if (RawOutputButton->isChecked()) RawOutputButton->setChecked(false);
    ActivateRow(next);
    return true;
}

void TMessagePanel::ActivateRow(int index) {
    const TMessageRow* row = Row(index);
    if (row == nullptr) return;
    if (CurrentRow() != index) MessageList->setCurrentItem(MessageList->topLevelItem(index));
    if (row->Path.isEmpty()) return;
    emit MessageActivated(row->Path, row->Line);
}

void TMessagePanel::ShowRawOutput(bool shown) {
    pages_->setCurrentWidget(shown ? static_cast<QWidget*>(RawOutput) : static_cast<QWidget*>(MessageList));
}

} // namespace korvel
