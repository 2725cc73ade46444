// The find bar below the editor: the text to find, next and previous, the options (letter case,
// whole words, regular expressions), the count of matches and a note, and, when it is asked for,
// the replace row. It only shows and reports: TSearchController does the searching. Its texts
// come from the main window's catalogue by the components' names; the count and the note are
// set by the controller.
//
// Keys: Enter in the find field asks for the next match and Shift+Enter for the previous one,
// Enter in the replace field for "Replace and find", Esc anywhere in the bar to close it.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel {

class TFindBar : public QWidget {
    Q_OBJECT

public:
    explicit TFindBar(QWidget* parent);

    void SetReplaceShown(bool shown);
    bool ReplaceShown() const;
    // The count of matches (or "not found") beside the buttons.
    void SetCount(const QString& text);
    // A note under the find field: a wrapped search, a replacement made, an error (in the error
    // colour). An empty text hides it.
    void SetNote(const QString& text, bool error);
    // Shows the find field in the error colour: nothing found, or a pattern that is not valid.
    void SetFindFieldBad(bool bad);

    QLabel* FindLabel = nullptr;
    QLineEdit* FindEdit = nullptr;
    QPushButton* FindPreviousBtn = nullptr;
    QPushButton* FindNextBtn = nullptr;
    QLabel* FindCountLabel = nullptr;
    QToolButton* FindCloseBtn = nullptr;
    QCheckBox* MatchCaseCheck = nullptr;
    QCheckBox* WholeWordsCheck = nullptr;
    QCheckBox* RegexCheck = nullptr;
    QCheckBox* InSelectionCheck = nullptr;
    QLabel* FindNoteLabel = nullptr;
    QLabel* ReplaceLabel = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QPushButton* ReplaceBtn = nullptr;
    QPushButton* ReplaceFindBtn = nullptr;
    QPushButton* ReplaceAllBtn = nullptr;

signals:
    void FindNextRequested();
    void FindPreviousRequested();
    void ReplaceAndFindRequested();
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Gives a label or a field the colours of an error, or its own again.
void ShowAsError(QWidget& widget, bool error);
// The small button that closes a bar below the editor.
QToolButton* NewBarCloseButton(QWidget& bar, const char* name);

} // namespace korvel
