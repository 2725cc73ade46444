// The go-to-line bar below the editor: a field for the line number, with the range of lines in
// its label, and a note that refuses a bad number in place. It only shows and reports:
// TSearchController checks the number and moves the caret. Enter asks to go, Esc to close.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel {

class TGoToLineBar : public QWidget {
    Q_OBJECT

public:
    explicit TGoToLineBar(QWidget* parent);

    // An empty text hides the note.
    void SetNote(const QString& text);

    QLabel* GoToLineLabel = nullptr;
    QLineEdit* GoToLineEdit = nullptr;
    QPushButton* GoToLineBtn = nullptr;
    QLabel* GoToLineNoteLabel = nullptr;
    QToolButton* GoToLineCloseBtn = nullptr;

signals:
    void GoRequested();
    void CloseRequested();
};

} // namespace korvel
