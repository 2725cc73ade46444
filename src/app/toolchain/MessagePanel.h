// The panel below the editor that lists the messages of the last build: kind, file, line and
// text, a summary ("2 errors, 1 warning"), and a button that shows the tools' output as they
// printed it. Activating a message (double-click or Enter) asks, through MessageActivated, for
// its file and line; Next and Previous step through the list and activate as they go.
//
// The panel only shows what it is given: the window renders the build's outcome into rows in
// the current language and hands them over again when the language changes. However many rows
// and lines there are, showing them never holds the window: rows are made only when they are
// on the screen, and the output is put into its page a few thousand lines at a time, when that
// page is first shown.
#pragma once

#include "MessageListModel.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeView;

namespace korvel {

class TMessagePanel : public QFrame {
    Q_OBJECT

public:
    explicit TMessagePanel(QWidget* parent);

    void SetColumns(const TMessageColumns& columns);
    // Replaces the list, the summary and the output (`rawOutput` makes it, when it is first
    // shown); the row that was current stays current when there still is one.
    void Show(std::shared_ptr<const TMessageRows> rows, const QString& summary, std::function<QString()> rawOutput);

    int RowCount() const;
    int CurrentRow() const;
    std::optional<TMessageRow> Row(int index) const;

    // Select the next (previous) row and activate it; false when there is none.
    bool NextMessage();
    bool PreviousMessage();
    void ActivateRow(int index);
    // Whether the output page holds all of the output (it is filled in steps once shown).
    bool RawOutputComplete() const;

    QLabel* MessageSummary = nullptr;
    QToolButton* PreviousMessageButton = nullptr;
    QToolButton* NextMessageButton = nullptr;
    QToolButton* RawOutputButton = nullptr;
    QToolButton* CloseMessagesButton = nullptr;
    QTreeView* MessageList = nullptr;
    QPlainTextEdit* RawOutput = nullptr;

signals:
    void MessageActivated(const QString& path, int line);

private:
    void ShowRawOutput(bool shown);
    void FillRawOutputStep();
    bool Step(int delta);
    void SetCurrentRow(int index);

    QStackedWidget* pages_ = nullptr;
    TMessageListModel* model_ = nullptr;
    std::function<QString()> rawSource_;
    QString rawText_;          // the output being put into its page
    qsizetype rawFilled_ = -1; // how much of it is there; -1 before it is made
    QTimer* rawFill_ = nullptr;
};

} // namespace korvel
