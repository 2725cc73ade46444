/*
 * The outline panel: a filter field and a by-kind check box above a list view whose model holds
 * the document's definitions. The model keeps the entries exactly as given, plus a separate vector
 * of indices into them. Relist rebuilds that vector on each new set of entries, each filter edit
 * and each toggle, so the entries themselves are never reordered. A choice in the list becomes
 * EntryChosen with the entry's line and column, and FollowLine moves the current row with the
 * caret. While the panel changes the list or its current row itself, following_ is set, so the
 * current-row change this causes is not taken as a choice.
 */
#include "OutlinePanel.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace korvel {

// The entries listed: indices into the document's definitions, filtered and ordered.
class TOutlineModel final : public QAbstractListModel {
public:
    // kindName_ turns an entry's kind into the text shown beside its name.
    TOutlineModel(QObject* parent, std::function<QString(TSymbolKind)> kindName)
        : QAbstractListModel(parent), kindName_(std::move(kindName)) {}

    // New entries are listed with the filter and ordering of the last Relist, so the user's filter
    // survives a reassembly.
    void SetEntries(std::vector<TOutlineEntry> entries) {
        entries_ = std::move(entries);
        Relist(filter_, byKind_);
    }

    void Relist(const QString& filter, bool byKind) {
        // Bracketing the rebuild in a reset keeps the view from reading rows_ while its indices
        // change.
        beginResetModel();
        filter_ = filter;
        byKind_ = byKind;
        rows_.clear();
        // Both sides are upper-cased as bytes, so the filter "proc" matches an entry named
        // "MyProc"; an empty or all-blank filter lists every entry.
        const QByteArray wanted = filter.trimmed().toUtf8().toUpper();
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (wanted.isEmpty() || QByteArray::fromStdString(entries_[i].Name).toUpper().contains(wanted)) {
                rows_.push_back(i);
            }
        }
        if (byKind) {
            std::stable_sort(rows_.begin(), rows_.end(),
                             [this](size_t a, size_t b) { return entries_[a].Kind < entries_[b].Kind; });
        }
        endResetModel();
    }

    // An out-of-range row, such as -1 from an invalid index or row 0 of an empty list, gives
    // nullptr, which every caller checks before emitting.
    const TOutlineEntry* Entry(int row) const {
        return row >= 0 && row < static_cast<int>(rows_.size()) ? &entries_[rows_[static_cast<size_t>(row)]] : nullptr;
    }

    // The row of the last entry at or above `line` (in the order of lines), -1 for none listed.
    int RowAtLine(int line) const {
        int best = -1;
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            const TOutlineEntry& entry = entries_[rows_[static_cast<size_t>(row)]];
            if (entry.Line <= line && (best < 0 || entries_[rows_[static_cast<size_t>(best)]].Line < entry.Line)) best = row;
        }
        return best;
    }

    // A flat list: a valid parent has no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const TOutlineEntry* entry = Entry(index.row());
        if (entry == nullptr) return {};
        // The entry's name is held as UTF-8 bytes.
        const QString name = QString::fromUtf8(entry->Name.data(), static_cast<qsizetype>(entry->Name.size()));
        if (role == Qt::DisplayRole) return QStringLiteral("%1   %2").arg(name, kindName_(entry->Kind));
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
            // The tip and the accessible text add the line, counted from 1.
            return QStringLiteral("%1, %2, %3").arg(name, kindName_(entry->Kind)).arg(entry->Line + 1);
        }
        return {};
    }

private:
    std::function<QString(TSymbolKind)> kindName_;
    std::vector<TOutlineEntry> entries_;
    std::vector<size_t> rows_;
    QString filter_;
    bool byKind_ = false;
};

TOutlinePanel::TOutlinePanel(QWidget* parent, std::function<QString(TSymbolKind)> kindName) : QDockWidget(parent) {
    setObjectName(QStringLiteral("OutlinePanel"));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    OutlineFilter = new QLineEdit(content);
    OutlineFilter->setObjectName(QStringLiteral("OutlineFilter"));
    OutlineFilter->setClearButtonEnabled(true);
    bar->addWidget(OutlineFilter, 1);
    OutlineByKind = new QCheckBox(content);
    OutlineByKind->setObjectName(QStringLiteral("OutlineByKind"));
    bar->addWidget(OutlineByKind);
    layout->addLayout(bar);
    OutlineList = new QListView(content);
    OutlineList->setObjectName(QStringLiteral("OutlineList"));
    OutlineList->setUniformItemSizes(true);
    OutlineList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is the panel's child and is freed with it.
    model_ = new TOutlineModel(this, std::move(kindName));
    OutlineList->setModel(model_);
    layout->addWidget(OutlineList, 1);
    setWidget(content);
    // Focusing the panel puts the keyboard in the filter.
    setFocusProxy(OutlineFilter);

    connect(OutlineFilter, &QLineEdit::textChanged, this, [this] { Relist(); });
    connect(OutlineByKind, &QCheckBox::toggled, this, [this] { Relist(); });
    // Moving through the list with the keys chooses each entry it reaches, unless the move comes
    // from the panel itself.
    connect(OutlineList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (following_) return;
        if (const TOutlineEntry* entry = model_->Entry(index.row())) emit EntryChosen(entry->Line, entry->Column);
    });
    // Activation is never caused by the panel, so it is not checked against following_.
    connect(OutlineList, &QListView::activated, this, [this](const QModelIndex& index) {
        if (const TOutlineEntry* entry = model_->Entry(index.row())) emit EntryChosen(entry->Line, entry->Column);
    });
    // Enter in the filter chooses the first entry listed.
    connect(OutlineFilter, &QLineEdit::returnPressed, this, [this] {
        // When nothing is listed, Entry(0) is null and Enter does nothing.
        if (const TOutlineEntry* entry = model_->Entry(0)) emit EntryChosen(entry->Line, entry->Column);
    });
}

void TOutlinePanel::SetEntries(std::vector<TOutlineEntry> entries) {
    // following_ is set around the rebuild, as in Relist, so that a change of current row during
    // it is not taken as the user's choice.
    following_ = true;
    model_->SetEntries(std::move(entries));
    following_ = false;
}

void TOutlinePanel::Relist() {
    following_ = true;
    model_->Relist(OutlineFilter->text(), OutlineByKind->isChecked());
    following_ = false;
}

void TOutlinePanel::FollowLine(int line) {
    const int row = model_->RowAtLine(line);
    // Without this flag, marking the definition the caret is in would emit EntryChosen and pull
    // the caret back to that definition's start.
    following_ = true;
    if (row < 0) {
        OutlineList->clearSelection();
    } else {
        OutlineList->setCurrentIndex(model_->index(row));
        OutlineList->scrollTo(model_->index(row));
    }
    following_ = false;
}

int TOutlinePanel::RowCount() const { return model_->rowCount(); }

const TOutlineEntry* TOutlinePanel::Row(int row) const { return model_->Entry(row); }

int TOutlinePanel::CurrentRow() const {
    const QModelIndex index = OutlineList->currentIndex();
    // -1 when the list has no current row.
    return index.isValid() ? index.row() : -1;
}

} // namespace korvel
