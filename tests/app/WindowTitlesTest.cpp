// What the title bars show. Qt's platform windows append the application's display name to any
// title that does not end with it ("Run — Korvel"); Korvel's windows must show their own captions:
// the main window "Korvel", the Run dialog "Run" ("Запуск"), the question box "Confirm".
#include "AppTestSupport.h"

#include "KorvelApplication.h"
#include "QtPlatformDialogs.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <qpa/qplatformwindow.h>

namespace korvel {

namespace {

// The title a platform window shows for `title`, formatted as the desktop platforms do it.
class TTitleBar final : public QPlatformWindow {
public:
    static QString Shown(const QString& title) { return formatWindowTitle(title, QString::fromUtf8(" \u2014 ")); }
};

} // namespace

class WindowTitlesTest : public QObject {
    Q_OBJECT

private slots:
    void TitleBarsShowTheWindowsOwnCaptions() {
        TWorkspace workspace;
        workspace.Write("Settings.ini", "[Main]\nLanguage=English\n");
        TScriptedDialogs dialogs;
        TApplicationWindows windows = StartForTest(dialogs);
        QCOMPARE(TTitleBar::Shown(windows.mainForm->windowTitle()), QStringLiteral("Korvel"));
        QCOMPARE(TTitleBar::Shown(windows.runForm->windowTitle()), QStringLiteral("Run"));
        windows.mainForm->N2->trigger();
        QCOMPARE(TTitleBar::Shown(windows.runForm->windowTitle()), QStringLiteral("Запуск"));
        QCOMPARE(TTitleBar::Shown(windows.mainForm->windowTitle()), QStringLiteral("Korvel"));

        // The question box as the program shows it, read while it is open.
        QString question;
        QTimer::singleShot(0, [&question] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                question = TTitleBar::Shown(box->windowTitle());
                box->close();
            }
        });
        TQtPlatformDialogs real;
        real.AskYesNoCancel(windows.mainForm.get(), QStringLiteral("File Untitled 1 unsaved, save it now?"));
        QCOMPARE(question, QStringLiteral("Confirm"));
    }
};

} // namespace korvel

// The program's own application object, whose settings decide what the title bars show.
int main(int argc, char** argv) {
    korvel::TKorvelApplication application(argc, argv);
    korvel::WindowTitlesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTitlesTest.moc"
