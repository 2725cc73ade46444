/*
 * Builds the four debugger docks, each with a body widget and a vertical layout, and fills their
 * tables from a snapshot. Rows are written through SetRow, which reuses existing items and marks
 * changed values in bold, in a tint and in the accessible text. The variables, memory and console
 * panels hand what the user typed to OnEdit, OnAddress and OnKeys, which the owner sets. Show in
 * the variables panel raises filling_ while it writes cells, so its own writes are not taken as
 * user edits.
 */
#include "DebugPanels.h"

#include "DebugValues.h"

#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace korvel {

namespace {

// The tint behind a row that changed in the last step.
const QColor ChangedBackground(255, 225, 200);

// Tables start with no rows; SetRow and SetRows add rows as values arrive.
QTableWidget* NewTable(QWidget& parent, const char* name, int columns) {
    auto* table = new QTableWidget(0, columns, &parent);
    table->setObjectName(QLatin1String(name));
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table->setTabKeyNavigation(false);  // Tab leaves the table, as everywhere else
    return table;
}

// The constructors add their widgets through body->layout(), which is the vertical layout made
// here.
QWidget* NewBody(QDockWidget& dock) {
    auto* body = new QWidget(&dock);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    dock.setWidget(body);
    return body;
}

// A row's cells, read-only unless `editable` (from the second cell on); a changed row bold on a
// tint, and "changed" in what a screen reader reads.
void SetRow(QTableWidget& table, int row, const QStringList& cells, bool changed, const TPanelTexts& texts,
            bool editable = false) {
    // Only grows the table, so one row can be written without knowing the total.
    if (table.rowCount() <= row) table.setRowCount(row + 1);
    for (int column = 0; column < cells.size(); ++column) {
        // Existing items are reused, so a repeated Show rewrites text and style in place.
        QTableWidgetItem* item = table.item(row, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            table.setItem(row, column, item);
        }
        item->setText(cells[column]);
        // Flags are set again on every call, so each cell ends up exactly as this call asks.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable && column > 0) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        // Bold is set from `changed` each time, so a row that changed at the previous stop returns
        // to normal at the next one.
        QFont font = item->font();
        font.setBold(changed);
        item->setFont(font);
        item->setBackground(changed ? QBrush(ChangedBackground) : QBrush());
        // The first cell reads alone; the others are prefixed with the row's name, so cells {"AX",
        // "0005"} read "AX 0005" in column 1, and "AX 0005, changed" when the row changed.
        const QString spoken = column == 0 ? cells[0] : cells[0] + QLatin1Char(' ') + cells[column];
        item->setData(Qt::AccessibleTextRole, changed ? spoken + QStringLiteral(", ") + texts.Changed : spoken);
    }
}

void SetRows(QTableWidget& table, const std::vector<TPanelRow>& rows, const TPanelTexts& texts) {
    table.setHorizontalHeaderLabels({texts.Name, texts.Value});
    // Setting the exact count first drops rows left over from a longer list shown earlier.
    table.setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        SetRow(table, static_cast<int>(i), {QString::fromStdString(rows[i].Name), QString::fromStdString(rows[i].Value)},
               rows[i].Changed, texts);
    }
}

} // namespace

TRegistersPanel::TRegistersPanel(QWidget& window) : QDockWidget(&window) {
    setObjectName(QStringLiteral("RegistersPanel"));
    QWidget* body = NewBody(*this);
    Registers = NewTable(*body, "RegistersTable", 2);
    Flags = NewTable(*body, "FlagsTable", 2);
    Next = new QLabel(body);
    Next->setObjectName(QStringLiteral("NextInstruction"));
    Next->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Next->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    body->layout()->addWidget(Registers);
    body->layout()->addWidget(Flags);
    body->layout()->addWidget(Next);
}

void TRegistersPanel::Show(const TDebugSnapshot& snapshot, const QString& nextInstruction, const TPanelTexts& texts) {
    SetRows(*Registers, RegisterRows(snapshot), texts);
    SetRows(*Flags, FlagRows(snapshot), texts);
    // With no instruction the label is hidden, though its text is still set.
    Next->setVisible(!nextInstruction.isEmpty());
    Next->setText(texts.NextInstruction.arg(nextInstruction));
    Next->setAccessibleName(Next->text());
}

TVariablesPanel::TVariablesPanel(QWidget& window) : QDockWidget(&window) {
    setObjectName(QStringLiteral("VariablesPanel"));
    QWidget* body = NewBody(*this);
    Variables = NewTable(*body, "VariablesTable", 4);
    body->layout()->addWidget(Variables);
    // Any key starts editing, so typing over a selected value replaces it.
    Variables->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // itemChanged also fires when Show writes cells, which filling_ filters out. The name column
    // is never passed on, and the row is the variable's index in the snapshot.
    connect(Variables, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || !OnEdit || item->column() == 0) return;
        const QString problem = OnEdit(static_cast<size_t>(item->row()), item->text());
        if (!problem.isEmpty()) Variables->setToolTip(problem);
    });
}

void TVariablesPanel::Show(const TDebugSnapshot& snapshot, const TPanelTexts& texts) {
    // Held for the whole fill, including the header labels and the row count.
    filling_ = true;
    Variables->setHorizontalHeaderLabels({texts.Name, texts.Hex, texts.Decimal, texts.Characters});
    Variables->setRowCount(static_cast<int>(snapshot.Variables.size()));
    for (size_t i = 0; i < snapshot.Variables.size(); ++i) {
        const TVariableValue& value = snapshot.Variables[i];
        // Each of the three value columns formats the same bytes, read as elements of the
        // variable's element size.
        const int size = value.Variable->ElementSize;
        SetRow(*Variables, static_cast<int>(i),
               {QString::fromStdString(value.Variable->Name),
                QString::fromStdString(FormatValues(value.Bytes, size, TValueView::Hex)),
                QString::fromStdString(FormatValues(value.Bytes, size, TValueView::Decimal)),
                QString::fromStdString(FormatValues(value.Bytes, size, TValueView::Characters))},
               value.Changed(), texts, true);
    }
    filling_ = false;
}

TMemoryPanel::TMemoryPanel(QWidget& window) : QDockWidget(&window) {
    setObjectName(QStringLiteral("MemoryPanel"));
    QWidget* body = NewBody(*this);
    Address = new QLineEdit(body);
    Address->setObjectName(QStringLiteral("MemoryAddress"));
    Memory = new QPlainTextEdit(body);
    Memory->setObjectName(QStringLiteral("MemoryView"));
    Memory->setReadOnly(true);
    Memory->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memory->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memory->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Stack = NewTable(*body, "StackTable", 2);
    body->layout()->addWidget(Address);
    body->layout()->addWidget(Memory);
    body->layout()->addWidget(Stack);
    // The address is passed on only when Enter is pressed, not on each keystroke.
    connect(Address, &QLineEdit::returnPressed, this, [this] {
        if (OnAddress) OnAddress(Address->text());
    });
}

void TMemoryPanel::Show(const std::vector<std::string>& lines, const std::vector<TPanelRow>& stack,
                        const TPanelTexts& texts) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    // Replaces the whole view each time rather than appending to it.
    Memory->setPlainText(text.join(QLatin1Char('\n')));
    SetRows(*Stack, stack, texts);
}

// Only the memory text is replaced; the stack table keeps the rows it had.
void TMemoryPanel::ShowProblem(const QString& problem) { Memory->setPlainText(problem); }

TDebugConsolePanel::TDebugConsolePanel(QWidget& window) : QDockWidget(&window) {
    setObjectName(QStringLiteral("DebugConsolePanel"));
    QWidget* body = NewBody(*this);
    Output = new QPlainTextEdit(body);
    Output->setObjectName(QStringLiteral("DebugConsoleOutput"));
    Output->setReadOnly(true);
    Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Output->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Keys = new QLineEdit(body);
    Keys->setObjectName(QStringLiteral("DebugConsoleKeys"));
    body->layout()->addWidget(Output);
    body->layout()->addWidget(Keys);
    connect(Keys, &QLineEdit::returnPressed, this, [this] {
        // Enter adds a carriage return to the line. The field is cleared even when no OnKeys is
        // set.
        if (OnKeys) OnKeys(Keys->text() + QLatin1Char('\r'));
        Keys->clear();
    });
}

void TDebugConsolePanel::Clear() { Output->clear(); }

void TDebugConsolePanel::Append(const QString& text) {
    // Moving to the end first makes the text go after earlier output even if the user clicked or
    // selected elsewhere; moving again keeps the newest output in view.
    Output->moveCursor(QTextCursor::End);
    Output->insertPlainText(text);
    Output->moveCursor(QTextCursor::End);
}

} // namespace korvel
