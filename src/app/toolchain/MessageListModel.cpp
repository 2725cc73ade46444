#include "MessageListModel.h"

#include <QApplication>
#include <QStyle>

namespace korvel {

TMessageListModel::TMessageListModel(QObject* parent)
    : QAbstractTableModel(parent),
      errorIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)),
      warningIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)),
      otherIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)) {}

void TMessageListModel::SetRows(std::shared_ptr<const TMessageRows> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    cachedIndex_ = -1;
    endResetModel();
}

void TMessageListModel::SetColumns(const TMessageColumns& columns) {
    columns_ = columns;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

const TMessageRow* TMessageListModel::Row(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    if (index != cachedIndex_) {
        cached_ = rows_->Row(index);
        cachedIndex_ = index;
    }
    return &cached_;
}

int TMessageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TMessageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TMessageListModel::data(const QModelIndex& index, int role) const {
    const TMessageRow* row = index.isValid() ? Row(index.row()) : nullptr;
    if (row == nullptr) return {};
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case KindColumn: return row->KindText;
        case FileColumn: return row->File;
        case LineColumn: return row->Line > 0 ? QVariant(row->Line) : QVariant();
        case TextColumn: return row->Text;
        default: return {};
        }
    }
    if (role == Qt::DecorationRole && column == KindColumn) {
        switch (row->Kind) {
        case TMessageKind::Error:
        case TMessageKind::Fatal: return errorIcon_;
        case TMessageKind::Warning: return warningIcon_;
        case TMessageKind::Other: return otherIcon_;
        }
    }
    if (role == Qt::ToolTipRole && (column == TextColumn || column == FileColumn)) {
        return column == TextColumn ? row->Text : (row->Path.isEmpty() ? row->File : row->Path);
    }
    return {};
}

QVariant TMessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case KindColumn: return columns_.Kind;
    case FileColumn: return columns_.File;
    case LineColumn: return columns_.Line;
    case TextColumn: return columns_.Text;
    default: return {};
    }
}

} // namespace korvel
