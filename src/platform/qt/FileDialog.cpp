#include "FileDialog.h"

#include <QWidget>

namespace korvel {

TFileDialog::TFileDialog(TKind kind, IPlatformDialogs& dialogs, QWidget& owner)
    : QObject(&owner), kind_(kind), dialogs_(dialogs), owner_(owner) {}

bool TFileDialog::Execute() {
    const TFileDialogRequest request{Title, Filter, DefaultExt, FileName, InitialDir};
    const std::optional<QString> chosen = kind_ == TKind::Open ? dialogs_.ChooseFileToOpen(&owner_, request)
                                                               : dialogs_.ChooseFileToSave(&owner_, request);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

} // namespace korvel
