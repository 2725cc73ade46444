// The list completion shows below the caret: each row a word, its kind and a one-line hint. A
// window of its own, so that it may reach past the editor's edges, that never takes the keyboard:
// the editor keeps it and hands the list the keys that move in it (TCompletionController).
#pragma once

#include "EditorAssists.h"

#include <QTreeWidget>

#include <vector>

namespace korvel {

class TCompletionPopup final : public QTreeWidget {
    Q_OBJECT

public:
    // The most rows a list holds; a longer list is cut, and typing on narrows it.
    static constexpr int kMostRows = 200;
    static constexpr int kVisibleRows = 10;

    // A child of `owner` (the editor), hidden until shown.
    explicit TCompletionPopup(QWidget& owner);

    // Fills the list with `items` (the first kMostRows), the first one chosen, and shows it below
    // `caret` (global coordinates), or above it where the screen ends.
    void ShowItems(const std::vector<TCompletionItem>& items, const QRect& caret);
    // Moves the chosen row by `rows` (negative: up), staying within the list.
    void MoveChoice(int rows);
    // The chosen row, -1 when the list is empty.
    int Choice() const;

signals:
    // A row clicked with the mouse.
    void RowClicked(int row);
};

} // namespace korvel
