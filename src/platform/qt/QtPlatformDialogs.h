// The platform dialogs on Qt's file dialog and message boxes.
#pragma once

#include "PlatformDialogs.h"

#include <QStringList>

namespace korvel {

class TQtPlatformDialogs final : public IPlatformDialogs {
public:
    std::optional<QString> ChooseFileToOpen(QWidget* parent, const TFileDialogRequest& request) override;
    std::optional<QString> ChooseFileToSave(QWidget* parent, const TFileDialogRequest& request) override;
    TQuestionAnswer AskYesNoCancel(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& message) override;
    int AskChoice(QWidget* parent, const TChoiceRequest& request) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const TFontRequest& request) override;
    bool SetUpPrinter(QWidget* parent, QPrinter& printer, bool selectionOffered) override;
    void Beep() override;
};

// "Assembler (*.asm)|*.asm" gives {"Assembler (*.asm)"}: Qt's name filters, one a pair, each the
// description with its patterns in parentheses (a description that already ends in parentheses
// has them replaced by the patterns). A pair without patterns is dropped.
QStringList NameFiltersFromFilter(const QString& filter);

} // namespace korvel
