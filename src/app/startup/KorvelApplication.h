// The application object. Its event delivery is the last guard at the event boundary: an error
// that escapes any event handler is shown in the error box and the program goes on.
#pragma once

#include "PlatformDialogs.h"

#include <QApplication>

namespace korvel {

class TKorvelApplication : public QApplication {
    Q_OBJECT

public:
    TKorvelApplication(int& argc, char** argv);

    void SetDialogs(IPlatformDialogs* dialogs) { dialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    IPlatformDialogs* dialogs_ = nullptr;
};

} // namespace korvel
