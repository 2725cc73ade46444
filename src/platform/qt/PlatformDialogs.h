// The modal services the windows use: file dialogs, question, error and message boxes, and the
// beep. The program uses the Qt implementation; tests install a scripted one that answers at once.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace korvel {

// What a file dialog is asked for. Filter is "Description|patterns|Description|patterns", the
// patterns separated by ';'.
struct TFileDialogRequest {
    QString Title;       // empty: the dialog's own title
    QString Filter;
    QString DefaultExt;  // added to a chosen name that has no extension
    QString FileName;    // preset name
    QString InitialDir;  // empty: the dialog's own choice
};

enum class TQuestionAnswer { Yes, No, Cancel };

// What the font dialog shows, in the interface language, and the font it starts from.
struct TFontRequest {
    QString Title;
    QString FixedWidthHeading;  // above the fixed-width families, which come first
    QString OtherHeading;       // above the others
    QString SizeLabel;
    QString Sample;             // shown in the font as it is being chosen
    QFont Current;
};

// A question whose buttons say what they do.
struct TChoiceRequest {
    QString Title;
    QString Text;
    QStringList Choices;  // the buttons' captions, in order
    int Default = 0;      // the button Enter presses
    int Escape = 0;       // the answer when the box is closed without a button
};

class IPlatformDialogs {
public:
    virtual ~IPlatformDialogs() = default;

    // The chosen file's full path, or nothing when the user cancels. The open dialog lets the
    // user pick an existing file; the save dialog asks nothing before replacing a file.
    virtual std::optional<QString> ChooseFileToOpen(QWidget* parent, const TFileDialogRequest& request) = 0;
    virtual std::optional<QString> ChooseFileToSave(QWidget* parent, const TFileDialogRequest& request) = 0;

    // Caption "Confirm", a question icon, Yes, No and Cancel; closing the box answers Cancel.
    virtual TQuestionAnswer AskYesNoCancel(QWidget* parent, const QString& text) = 0;

    virtual void ShowError(QWidget* parent, const QString& message) = 0;

    // A question icon, the request's text and buttons; the index of the chosen button.
    virtual int AskChoice(QWidget* parent, const TChoiceRequest& request) = 0;

    // A message with an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

    // The chosen font, or nothing when the user cancels.
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const TFontRequest& request) = 0;

    // The system's print dialog, which sets `printer` up (a printer or a PDF file, the pages, the
    // copies); `selectionOffered` lets the user print only the selection. False when the user
    // cancels.
    virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer, bool selectionOffered) = 0;

    // The system's default beep.
    virtual void Beep() = 0;

protected:
    IPlatformDialogs() = default;
    IPlatformDialogs(const IPlatformDialogs&) = default;
    IPlatformDialogs& operator=(const IPlatformDialogs&) = default;
};

} // namespace korvel
