#include "AppTestSupport.h"

#include "ComponentTexts.h"
#include "Translator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace korvel {

TWorkspace::TWorkspace() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) qFatal("cannot make a working directory");
}

TWorkspace::~TWorkspace() { QDir::setCurrent(previous_); }

void TWorkspace::Write(const QString& name, const QByteArray& bytes) const {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a test file");
}

void TWorkspace::MakeFolder(const QString& name) const {
    if (!QDir(dir_.path()).mkpath(name)) qFatal("cannot make a test folder");
}

QByteArray BitmapBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(0x20, 0x40, 0x80));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TApplicationWindows StartForTest(TScriptedDialogs& dialogs, std::function<void(TSplashForm&)> splashShown,
                                 std::chrono::milliseconds splashDuration, const QString& installedDataFolder) {
    TStartupOptions options;
    options.InstalledDataFolder = installedDataFolder.toStdString();
    options.SplashDuration = splashDuration;
    options.SplashShown = std::move(splashShown);
    return StartUp(dialogs, options);
}

QStringList CatalogueMismatches(const TTranslator& translator, const char* language) {
    QStringList mismatches;
    const TCatalogue& catalogue = translator.Catalogue();
    const size_t index = catalogue.RequireLanguage(language);
    for (const TCatalogueEntry& entry : catalogue.Entries()) {
        const QString where = QString::fromStdString(entry.Component + "." + entry.Property);
        const QObject* component = translator.FindComponent(entry.Component);
        if (!component) {
            mismatches << where + ": no such component";
            continue;
        }
        const std::optional<QString> shown = ReadComponentText(*component, entry.Property);
        const QString expected = QString::fromStdString(catalogue.Text(entry, index));
        if (!shown) {
            mismatches << where + ": no such property";
        } else if (*shown != expected) {
            mismatches << where + ": '" + *shown + "' instead of '" + expected + "'";
        }
    }
    return mismatches;
}

} // namespace korvel
