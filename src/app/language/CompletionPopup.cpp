#include "CompletionPopup.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace korvel {

namespace {

constexpr int kMostWidth = 640;

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TCompletionPopup::TCompletionPopup(QWidget& owner) : QTreeWidget(&owner) {
    setObjectName(QStringLiteral("CompletionList"));
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setColumnCount(3);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit RowClicked(indexOfTopLevelItem(item)); });
    hide();
}

void TCompletionPopup::ShowItems(const std::vector<TCompletionItem>& items, const QRect& caret) {
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem*> rows;
    const QBrush quiet = palette().brush(QPalette::Disabled, QPalette::Text);
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kMostRows); ++i) {
        auto* row = new QTreeWidgetItem(QStringList{Utf8(items[i].Text), Utf8(items[i].Kind), Utf8(items[i].Hint)});
        row->setForeground(1, quiet);
        row->setForeground(2, quiet);
        rows.append(row);
    }
    addTopLevelItems(rows); // the list owns them now
    if (!rows.isEmpty()) setCurrentItem(rows.front());
    for (int column = 0; column < columnCount(); ++column) resizeColumnToContents(column);
    setUpdatesEnabled(true);

    const int rowPixels = rows.isEmpty() ? fontMetrics().height() : rowHeight(indexFromItem(rows.front()));
    const int height = rowPixels * std::min<int>(kVisibleRows, std::max<qsizetype>(1, rows.size())) + 2 * frameWidth();
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columnCount(); ++column) width += header()->sectionSize(column);
    width = std::min(width, kMostWidth);

    QPoint at = caret.bottomLeft() + QPoint(0, 1);
    if (const QScreen* screen = QGuiApplication::screenAt(caret.center())) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height > room.bottom()) at.setY(caret.top() - height - 1);
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    }
    setGeometry(QRect(at, QSize(width, height)));
    show();
    raise();
    if (!rows.isEmpty()) scrollToItem(rows.front());
}

void TCompletionPopup::MoveChoice(int rows) {
    const int count = topLevelItemCount();
    if (count == 0) return;
    const int row = std::clamp(Choice() + rows, 0, count - 1);
    setCurrentItem(topLevelItem(row));
    scrollToItem(topLevelItem(row));
}

int TCompletionPopup::Choice() const {
    QTreeWidgetItem* item = currentItem();
    return item == nullptr ? -1 : indexOfTopLevelItem(item);
}

} // namespace korvel
