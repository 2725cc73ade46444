// The Run dialog: shows the program's path, takes command-line parameters, offers where the
// program runs (a DOSBox window, or Korvel's own console below the editor) and a Debug option;
// Run hands them to the main window, which starts the program. One object serves every showing,
// so what was typed, chosen and ticked stays.
#pragma once

#include "PlatformDialogs.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvel {

class TTranslator;

class TrunForm : public QDialog {
    Q_OBJECT

public:
    // `mainForm` parents the dialog, which is shown centred over it.
    TrunForm(IPlatformDialogs& dialogs, QWidget& mainForm);

    // Asks the main window to run the program (RunRequested); the dialog closes once it starts.
    void btnRunClick();
    void btnCancelClick();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QRadioButton* RunInDosBoxRadio = nullptr; // chosen at first: Run did only this before
    QRadioButton* RunInKorvelRadio = nullptr;
    QLabel* Label4 = nullptr;
    QFrame* Bevel1 = nullptr;
    QCheckBox* DebugCheckBox = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnCancel = nullptr;
    TTranslator* Translator = nullptr;

signals:
    void RunRequested();

protected:
    // Neither Enter nor Escape acts: the dialog has no default and no cancel button.
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace korvel
