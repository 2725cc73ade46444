// The message panel's list as a model of rows made when they are asked for: a build whose tools
// print 60,000 lines is shown at once, since only the rows on the screen are ever made (and the
// last one asked for is kept, as a view asks for every column of a row in turn).
#pragma once

#include "ToolMessages.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <memory>

namespace korvel {

struct TMessageRow {
    TMessageKind Kind = TMessageKind::Other;
    QString KindText; // empty for Other
    QString File;     // as shown: the file's name
    QString Path;     // the user's file; empty when the message names none that is there
    int Line = 0;     // from 1; 0 for none
    QString Text;
};

// Where the rows come from; the panel asks for a row only while it is shown or stepped to.
class TMessageRows {
public:
    virtual ~TMessageRows() = default;
    virtual int Count() const = 0;
    // 0 <= index < Count().
    virtual TMessageRow Row(int index) const = 0;
};

struct TMessageColumns {
    QString Kind, File, Line, Text;
};

class TMessageListModel : public QAbstractTableModel {
public:
    enum Column { KindColumn, FileColumn, LineColumn, TextColumn, ColumnCount };

    explicit TMessageListModel(QObject* parent);

    // Replaces every row (a reset: the view's current row is the caller's to restore).
    void SetRows(std::shared_ptr<const TMessageRows> rows);
    void SetColumns(const TMessageColumns& columns);
    int Count() const { return rows_ ? rows_->Count() : 0; }
    // nullptr for an index out of range; valid until the next call.
    const TMessageRow* Row(int index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const TMessageRows> rows_;
    TMessageColumns columns_;
    QIcon errorIcon_, warningIcon_, otherIcon_;
    mutable int cachedIndex_ = -1;
    mutable TMessageRow cached_;
};

} // namespace korvel
