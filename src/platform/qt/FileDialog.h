// The file-open and file-save dialog components of a window: they keep the dialog's settings as
// text properties (so the window's catalogue can set them) and show the dialog through the
// platform dialogs.
#pragma once

#include "PlatformDialogs.h"

#include <QObject>
#include <QString>

namespace korvel {

class TFileDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DefaultExt MEMBER DefaultExt)
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(QString InitialDir MEMBER InitialDir)
    Q_PROPERTY(QString Title MEMBER Title)

public:
    enum class TKind { Open, Save };

    // `owner` parents the component and the dialog it shows.
    TFileDialog(TKind kind, IPlatformDialogs& dialogs, QWidget& owner);

    // Shows the dialog with the settings below. When the user picks a file, FileName becomes its
    // full path and the result is true; a cancelled dialog changes nothing.
    bool Execute();

    QString DefaultExt;
    QString FileName;
    QString Filter;
    QString InitialDir;
    QString Title;

private:
    TKind kind_;
    IPlatformDialogs& dialogs_;
    QWidget& owner_;
};

} // namespace korvel
