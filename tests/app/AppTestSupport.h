// Shared pieces of the application tests: a scratch working directory, start-up in it with a
// short splash, and the check that a window shows every text of its catalogue.
#pragma once

#include "MainForm.h"
#include "RunForm.h"
#include "ScriptedDialogs.h"
#include "SplashForm.h"
#include "Startup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace korvel {

class TTranslator;

// A temporary directory made the working directory for the object's lifetime.
class TWorkspace {
public:
    TWorkspace();
    ~TWorkspace();
    TWorkspace(const TWorkspace&) = delete;
    TWorkspace& operator=(const TWorkspace&) = delete;

    void Write(const QString& name, const QByteArray& bytes) const;
    void MakeFolder(const QString& name) const;
    QString Path() const { return dir_.path(); }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// A 24-bit Windows bitmap of the given size.
QByteArray BitmapBytes(int width, int height);

// Start-up in the working directory with a splash that ends at once (unless a hook stops it),
// and installed data files in `installedDataFolder` (none when empty).
TApplicationWindows StartForTest(TScriptedDialogs& dialogs, std::function<void(TSplashForm&)> splashShown = {},
                                 std::chrono::milliseconds splashDuration = std::chrono::milliseconds(0),
                                 const QString& installedDataFolder = {});

// The catalogue texts that `translator`'s window does not show in `language`, one line each
// ("Label1.Caption: 'shown' instead of 'expected'"), and the entries without a component.
QStringList CatalogueMismatches(const TTranslator& translator, const char* language);

} // namespace korvel
