#include "MessagePanel.h"

#include "ElidedLabel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace korvel {

namespace {

// The output goes into its page this many lines at a time, each step a short turn of the window.
constexpr int RawLinesPerStep = 2000;
constexpr int ColumnSizingRows = 200;
constexpr int MaximumFileColumn = 200; // pixels, when the list is narrow

QToolButton* AddButton(QWidget& parent, QLayout& layout, const char* name) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    layout.addWidget(button);
    return button;
}

} // namespace

TMessagePanel::TMessagePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MessagePanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* header = new QHBoxLayout;
    MessageSummary = new TElidedLabel(this); // names the document while a build runs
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
    model_ = new TMessageListModel(this);
    MessageList = new QTreeView(pages_);
    MessageList->setObjectName(QStringLiteral("MessageList"));
    MessageList->setModel(model_);
    MessageList->setRootIsDecorated(false);
    MessageList->setUniformRowHeights(true);
    MessageList->setAllColumnsShowFocus(true);
    MessageList->setSelectionMode(QAbstractItemView::SingleSelection);
    MessageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    MessageList->header()->setStretchLastSection(true);
    // Columns fit the rows on the screen and some way beyond, never all of a huge list.
    MessageList->header()->setResizeContentsPrecision(ColumnSizingRows);
    pages_->addWidget(MessageList);
    RawOutput = new QPlainTextEdit(pages_);
    RawOutput->setObjectName(QStringLiteral("RawOutput"));
    RawOutput->setReadOnly(true);
    RawOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    RawOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pages_->addWidget(RawOutput);
    layout->addWidget(pages_, 1);
    rawFill_ = new QTimer(this);
    rawFill_->setSingleShot(true);

    connect(MessageList, &QTreeView::activated, this, [this](const QModelIndex& index) { ActivateRow(index.row()); });
    connect(NextMessageButton, &QToolButton::clicked, this, [this] { NextMessage(); });
    connect(PreviousMessageButton, &QToolButton::clicked, this, [this] { PreviousMessage(); });
    connect(RawOutputButton, &QToolButton::toggled, this, [this](bool shown) { ShowRawOutput(shown); });
    connect(CloseMessagesButton, &QToolButton::clicked, this, &QWidget::hide);
    connect(rawFill_, &QTimer::timeout, this, [this] { FillRawOutputStep(); });
}

void TMessagePanel::SetColumns(const TMessageColumns& columns) { model_->SetColumns(columns); }

void TMessagePanel::Show(std::shared_ptr<const TMessageRows> rows, const QString& summary,
                         std::function<QString()> rawOutput) {
    const int current = CurrentRow();
    model_->SetRows(std::move(rows));
    for (int column : {TMessageListModel::KindColumn, TMessageListModel::FileColumn, TMessageListModel::LineColumn}) {
        MessageList->resizeColumnToContents(column);
    }
    // A long file name leaves room for the message, cut in the view (its tooltip is the text).
    const int fileWidth = std::max(MaximumFileColumn, MessageList->viewport()->width() / 3);
    if (MessageList->columnWidth(TMessageListModel::FileColumn) > fileWidth) {
        MessageList->setColumnWidth(TMessageListModel::FileColumn, fileWidth);
    }
    if (current >= 0 && current < RowCount()) SetCurrentRow(current);
    MessageSummary->setText(summary);
    PreviousMessageButton->setEnabled(RowCount() > 0);
    NextMessageButton->setEnabled(RowCount() > 0);

    rawFill_->stop();
    rawSource_ = std::move(rawOutput);
    rawText_.clear();
    rawFilled_ = -1;
    RawOutput->clear();
    if (RawOutputButton->isChecked()) FillRawOutputStep();
}

int TMessagePanel::RowCount() const { return model_->Count(); }

int TMessagePanel::CurrentRow() const {
    const QModelIndex current = MessageList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::optional<TMessageRow> TMessagePanel::Row(int index) const {
    const TMessageRow* row = model_->Row(index);
    return row != nullptr ? std::optional<TMessageRow>(*row) : std::nullopt;
}

void TMessagePanel::SetCurrentRow(int index) {
    const QModelIndex row = model_->index(index, 0);
    MessageList->setCurrentIndex(row);
    MessageList->scrollTo(row);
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
    const TMessageRow* row = model_->Row(index);
    if (row == nullptr) return;
    const QString path = row->Path;
    const int line = row->Line;
    if (CurrentRow() != index) SetCurrentRow(index);
    if (path.isEmpty()) return;
    emit MessageActivated(path, line);
}

void TMessagePanel::ShowRawOutput(bool shown) {
    pages_->setCurrentWidget(shown ? static_cast<QWidget*>(RawOutput) : static_cast<QWidget*>(MessageList));
    if (shown && rawFilled_ < 0) FillRawOutputStep();
}

bool TMessagePanel::RawOutputComplete() const { return rawFilled_ > rawText_.size(); }

void TMessagePanel::FillRawOutputStep() {
    if (rawFilled_ < 0) {
        rawText_ = rawSource_ ? rawSource_() : QString();
        rawFilled_ = 0;
    }
    if (RawOutputComplete()) return;
    // Up to the line break that ends the step's last line, or to the end.
    qsizetype end = rawFilled_;
    for (int lines = 0; lines < RawLinesPerStep; ++lines) {
        end = rawText_.indexOf(QLatin1Char('\n'), lines == 0 ? end : end + 1);
        if (end < 0) break;
    }
    if (end < 0) end = rawText_.size();
    const QString piece = rawText_.mid(rawFilled_, end - rawFilled_);
    if (rawFilled_ == 0) {
        RawOutput->setPlainText(piece);
    } else {
        RawOutput->appendPlainText(piece); // a paragraph of its own: the line break before it
    }
    rawFilled_ = end + 1;
    if (!RawOutputComplete()) rawFill_->start(0);
}

} // namespace korvel
