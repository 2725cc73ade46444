// The outline: a panel docked at the window's side that lists the definitions of the active
// document (segments, procedures, macros, structures, variables, constants, labels) in the order
// of their lines or by kind, filtered as the user types. Choosing an entry (a click, Enter, or
// moving through the list) asks, through EntryChosen, to put the caret there; the list follows
// the caret, marking the definition the caret is in or below.
#pragma once

#include "Program.h"

#include <QDockWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListView;

namespace korvel {

class TOutlineModel;

class TOutlinePanel : public QDockWidget {
    Q_OBJECT

public:
    // `kindName` names a kind of definition in the window's language.
    TOutlinePanel(QWidget* parent, std::function<QString(TSymbolKind)> kindName);

    // The definitions of the document shown, in the order of their lines.
    void SetEntries(std::vector<TOutlineEntry> entries);
    // Marks the last entry at or above `line` among those listed, without choosing it.
    void FollowLine(int line);
    // The entries listed, in the list's order.
    int RowCount() const;
    const TOutlineEntry* Row(int row) const;
    int CurrentRow() const;

    QLineEdit* OutlineFilter = nullptr;
    QCheckBox* OutlineByKind = nullptr;
    QListView* OutlineList = nullptr;

signals:
    void EntryChosen(int line, int column);

private:
    void Relist();

    TOutlineModel* model_ = nullptr;
    bool following_ = false;  // the list moves with the caret: nothing is chosen
};

} // namespace korvel
