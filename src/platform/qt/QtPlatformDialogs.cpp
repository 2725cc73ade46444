#include "QtPlatformDialogs.h"

#include "FontChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace korvel {

namespace {

// The program's name, as on the main window.
QString MessageBoxCaption() { return QStringLiteral("Korvel"); }

std::optional<QString> RunFileDialog(QWidget* parent, const TFileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.Title, request.InitialDir);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(NameFiltersFromFilter(request.Filter));
    dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::optional<QString> TQtPlatformDialogs::ChooseFileToOpen(QWidget* parent, const TFileDialogRequest& request) {
    return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<QString> TQtPlatformDialogs::ChooseFileToSave(QWidget* parent, const TFileDialogRequest& request) {
    return RunFileDialog(parent, request, QFileDialog::AcceptSave);
}

TQuestionAnswer TQtPlatformDialogs::AskYesNoCancel(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText); // file names are shown as they are, never as markup
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return TQuestionAnswer::Yes;
    case QMessageBox::No: return TQuestionAnswer::No;
    default: return TQuestionAnswer::Cancel;
    }
}

void TQtPlatformDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, MessageBoxCaption(), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int TQtPlatformDialogs::AskChoice(QWidget* parent, const TChoiceRequest& request) {
    QMessageBox box(QMessageBox::Question, request.Title, request.Text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : request.Choices) buttons << box.addButton(choice, QMessageBox::ActionRole);
    if (buttons.isEmpty()) return request.Escape;
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.value(request.Default, buttons.front())));
    box.setEscapeButton(buttons.value(request.Escape, buttons.front()));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? request.Escape : static_cast<int>(chosen);
}

void TQtPlatformDialogs::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, MessageBoxCaption(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<QFont> TQtPlatformDialogs::ChooseFont(QWidget* parent, const TFontRequest& request) {
    TFontChooser chooser(request, parent);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.ChosenFont();
}

bool TQtPlatformDialogs::SetUpPrinter(QWidget* parent, QPrinter& printer, bool selectionOffered) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

void TQtPlatformDialogs::Beep() { QApplication::beep(); }

QStringList NameFiltersFromFilter(const QString& filter) {
    QStringList nameFilters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (patterns.isEmpty()) continue;
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) description = description.left(open).trimmed();
        }
        const QString patternList = QLatin1Char('(') + patterns.join(QLatin1Char(' ')).trimmed() + QLatin1Char(')');
        nameFilters.push_back(description.isEmpty() ? patternList : description + QLatin1Char(' ') + patternList);
    }
    return nameFilters;
}

} // namespace korvel
