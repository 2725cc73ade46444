// The panel below the editor that lists the messages of the last build: kind, file, line and
// text, a summary ("2 errors, 1 warning"), and a button that shows the tools' output as they
// printed it. Activating a message (double-click or Enter) asks, through MessageActivated, for
// its file and line; Next and Previous step through the list and activate as they go.
//
// The panel only shows what it is given: the window renders the build's outcome into rows in
// the current language and hands them over again when the language changes.
#pragma once

#include "ToolMessages.h"

#include <QFrame>
#include <QString>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel {

struct TMessageRow {
    TMessageKind Kind = TMessageKind::Other;
    QString KindText; // empty for Other
    QString File;     // as shown: the file's name
    QString Path;     // the user's file; empty when the message names none that is there
    int Line = 0;     // from 1; 0 for none
    QString Text;
};

struct TMessageColumns {
    QString Kind, File, Line, Text;
};

class TMessagePanel : public QFrame {
    Q_OBJECT

public:
    explicit TMessagePanel(QWidget* parent);

    void SetColumns(const TMessageColumns& columns);
    // Replaces the list, the summary and the raw output; the row that was current stays current
    // when there still is one.
    void Show(const std::vector<TMessageRow>& rows, const QString& summary, const QString& rawOutput);

    int RowCount() const;
    int CurrentRow() const;
    const TMessageRow* Row(int index) const;

    // Select the next (previous) row and activate it; false when there is none.
    bool NextMessage();
    bool PreviousMessage();
    void ActivateRow(int index);

    QLabel* MessageSummary = nullptr;
    QToolButton* PreviousMessageButton = nullptr;
    QToolButton* NextMessageButton = nullptr;
    QToolButton* RawOutputButton = nullptr;
    QToolButton* CloseMessagesButton = nullptr;
    QTreeWidget* MessageList = nullptr;
    QPlainTextEdit* RawOutput = nullptr;

signals:
    void MessageActivated(const QString& path, int line);

private:
    void ShowRawOutput(bool shown);
    bool Step(int delta);

    QStackedWidget* pages_ = nullptr;
    std::vector<TMessageRow> rows_;
};

} // namespace korvel
