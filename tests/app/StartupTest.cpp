// Start-up in scratch working directories: the probes for the picture and the tools, the splash
// and its ending, and the settings file.
#include "AppTestSupport.h"

#include "StatusBar.h"
#include "Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace korvel {

namespace {

QWidget* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name)) return widget;
    }
    return nullptr;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void ToolProbes_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("buildEnabled");
        QTest::addColumn<bool>("debugEnabled");
        QTest::newRow("no tools") << QStringList{} << false << false;
        QTest::newRow("assembler only") << QStringList{"TASM.EXE"} << false << false;
        QTest::newRow("linker only") << QStringList{"TLINK.EXE"} << false << false;
        QTest::newRow("assembler and linker") << QStringList{"TASM.EXE", "TLINK.EXE"} << true << false;
        QTest::newRow("debugger only") << QStringList{"TD.EXE"} << false << true;
        QTest::newRow("assembler missing, debugger present") << QStringList{"TLINK.EXE", "TD.EXE"} << false << true;
        QTest::newRow("all three") << QStringList{"TASM.EXE", "TLINK.EXE", "TD.EXE"} << true << true;
        // DOS names ignore letter case; a tools folder copied from a DOS disk often has lower-case names.
        QTest::newRow("names in lower case") << QStringList{"tasm.exe", "tlink.exe", "td.exe"} << true << true;
        QTest::newRow("names in mixed case") << QStringList{"Tasm.Exe", "TLINK.exe"} << true << false;
        QTest::newRow("folders of those names") << QStringList{"TASM.EXE/", "TLINK.EXE/", "TD.EXE/"} << false << false;
    }
    void ToolProbes() {
        QFETCH(QStringList, files);
        QFETCH(bool, buildEnabled);
        QFETCH(bool, debugEnabled);
        TWorkspace workspace;
        for (const QString& file : files) {
            if (file.endsWith('/')) {
                workspace.MakeFolder(file);
            } else {
                workspace.Write(file, "MZ");
            }
        }
        TScriptedDialogs dialogs;
        TApplicationWindows windows = StartForTest(dialogs);
        TmainForm& main = *windows.mainForm;

        QCOMPARE(main.Build1->isEnabled(), buildEnabled);
        QCOMPARE(main.Build1->menuAction()->isEnabled(), buildEnabled);
        QCOMPARE(main.Run1->isEnabled(), buildEnabled); // its shortcut goes with it
        QCOMPARE(windows.runForm->DebugCheckBox->isEnabled(), debugEnabled);
        QCOMPARE(main.AssemblerMissing(), !buildEnabled);
        auto* toolsPanel = main.findChild<QLabel*>(QStringLiteral("ToolsPanel"));
        QVERIFY(toolsPanel);
        QCOMPARE(toolsPanel->text(), buildEnabled ? QString() : QStringLiteral("TASM.EXE or TLINK.EXE not found!"));
        QCOMPARE(toolsPanel->isHidden(), buildEnabled);
        QVERIFY(dialogs.Errors.isEmpty());
    }

    void ToolsFolderFromTheSettings_data() {
        QTest::addColumn<QByteArray>("toolsFolder");
        QTest::addColumn<bool>("buildEnabled");
        QTest::newRow("relative") << QByteArray("Инструменты TASM") << true;
        QTest::newRow("absolute") << QByteArray("<absolute>") << true;
        QTest::newRow("missing folder") << QByteArray("nowhere") << false;
    }
    void ToolsFolderFromTheSettings() {
        QFETCH(QByteArray, toolsFolder);
        QFETCH(bool, buildEnabled);
        TWorkspace workspace;
        workspace.MakeFolder("Инструменты TASM");
        for (const char* tool : {"Инструменты TASM/tasm.exe", "Инструменты TASM/TLINK.EXE", "Инструменты TASM/TD.EXE"})
            workspace.Write(QString::fromUtf8(tool), "MZ");
        workspace.Write("TASM.EXE", "MZ"); // the working directory's tools do not count then
        workspace.Write("TLINK.EXE", "MZ");
        if (toolsFolder == "<absolute>") toolsFolder = (workspace.Path() + "/Инструменты TASM").toUtf8();
        workspace.Write("Settings.ini", "[Main]\nLanguage=English\n[Build]\nToolsFolder=" + toolsFolder + "\n");
        TScriptedDialogs dialogs;
        TApplicationWindows windows = StartForTest(dialogs);
        QCOMPARE(windows.mainForm->Build1->isEnabled(), buildEnabled);
        QCOMPARE(windows.runForm->DebugCheckBox->isEnabled(), buildEnabled);
    }

    void LogoProbe_data() {
        QTest::addColumn<QByteArray>("logo"); // empty: no file
        QTest::addColumn<bool>("present");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << false << QSize() << QString();
        QTest::newRow("valid") << BitmapBytes(200, 130) << true << QSize(200, 130) << QString();
        QTest::newRow("larger, shown unscaled") << BitmapBytes(320, 240) << true << QSize(320, 240) << QString();
        QTest::newRow("smaller") << BitmapBytes(50, 20) << true << QSize(50, 20) << QString();
        QTest::newRow("text") << QByteArray("not a picture") << true << QSize() << "Bitmap image is not valid";
        QTest::newRow("truncated bitmap") << BitmapBytes(200, 130).left(40) << true << QSize()
                                          << "Bitmap image is not valid";
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage(200, 130, QImage::Format_RGB32).save(&buffer, "PNG");
        }
        QTest::newRow("another format") << png << true << QSize() << "Bitmap image is not valid";
    }
    void LogoProbe() {
        QFETCH(QByteArray, logo);
        QFETCH(bool, present);
        QFETCH(QSize, pictureSize);
        QFETCH(QString, error);
        TWorkspace workspace;
        if (present) workspace.Write("Logo.bmp", logo);
        workspace.Write("TD.EXE", "MZ"); // the later probes would disable Build and enable Debug

        TScriptedDialogs dialogs;
        QSize shownSize;
        QSize areaSize;
        TApplicationWindows windows = StartForTest(dialogs, [&](TSplashForm& splash) {
            const QPixmap picture = splash.Image1->pixmap();
            shownSize = picture.isNull() ? QSize() : picture.size();
            areaSize = splash.Image1->size();
        });
        QCOMPARE(shownSize, pictureSize);
        QCOMPARE(areaSize, QSize(200, 130));
        QCOMPARE(dialogs.Errors, error.isEmpty() ? QStringList{} : QStringList{error});
        const bool probesSkipped = !error.isEmpty();
        QCOMPARE(windows.mainForm->Build1->isEnabled(), probesSkipped);
        QCOMPARE(windows.runForm->DebugCheckBox->isEnabled(), !probesSkipped);
    }

    void SplashShowsAloneInTheLanguageOfTheSettings_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("hint");
        QTest::newRow("English") << QByteArray("[Main]\nLanguage=English\n") << "Click if you dont want to wait";
        QTest::newRow("Russian") << QByteArray("[Main]\nLanguage=Russian\n") << "Нажмите, если не хотите ждать";
        QTest::newRow("no settings") << QByteArray() << "Click if you dont want to wait";
    }
    void SplashShowsAloneInTheLanguageOfTheSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, hint);
        TWorkspace workspace;
        if (!settings.isEmpty()) workspace.Write("Settings.ini", settings);
        TScriptedDialogs dialogs;
        bool splashVisible = false;
        bool mainVisible = true;
        bool runVisible = true;
        QString shownHint;
        bool hintFits = false;
        QSize splashSize;
        QPointer<TSplashForm> splashPointer;
        TApplicationWindows windows = StartForTest(dialogs, [&](TSplashForm& splash) {
            splashPointer = &splash;
            splashVisible = splash.isVisible();
            mainVisible = TopLevel("mainForm") && TopLevel("mainForm")->isVisible();
            runVisible = TopLevel("runForm") && TopLevel("runForm")->isVisible();
            shownHint = splash.Label1->text();
            hintFits = QFontMetrics(splash.Label1->font()).horizontalAdvance(shownHint) <= splash.Label1->width();
            splashSize = splash.size();
        });
        QVERIFY(splashVisible);
        QVERIFY(!mainVisible);
        QVERIFY(!runVisible);
        QCOMPARE(shownHint, hint);
        QVERIFY(hintFits);
        QCOMPARE(splashSize, QSize(200, 130));
        QVERIFY(splashPointer.isNull()); // destroyed before start-up returns
        QVERIFY(!windows.mainForm->isVisible()); // the message loop shows it
    }

    void SplashEndsAtTheFirstClickOrKey_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("key") << "key";
        QTest::newRow("another key") << "escape";
        QTest::newRow("click on the picture") << "picture";
        QTest::newRow("click on the hint") << "hint";
    }
    void SplashEndsAtTheFirstClickOrKey() {
        QFETCH(QString, how);
        TWorkspace workspace;
        workspace.Write("Logo.bmp", BitmapBytes(200, 130));
        TScriptedDialogs dialogs;
        bool waitingBefore = false;
        bool waitingAfter = true;
        // A timer far longer than any test: only the click or the key can end this splash.
        StartForTest(
            dialogs,
            [&](TSplashForm& splash) {
                waitingBefore = splash.Waiting();
                if (how == "key") QTest::keyClick(&splash, Qt::Key_A);
                if (how == "escape") QTest::keyClick(&splash, Qt::Key_Escape);
                if (how == "picture") QTest::mouseClick(splash.Image1, Qt::LeftButton, {}, QPoint(30, 30));
                if (how == "hint") QTest::mouseClick(splash.Label1, Qt::LeftButton);
                waitingAfter = splash.Waiting();
                if (waitingAfter) splash.TimerTimer(); // let the test end and report
            },
            std::chrono::hours(1));
        QVERIFY(waitingBefore);
        QVERIFY(!waitingAfter);
    }

    void SplashEndsWhenItsTimerFires() {
        TWorkspace workspace;
        TScriptedDialogs dialogs;
        int interval = 0;
        StartForTest(dialogs, [&](TSplashForm& splash) { interval = splash.Timer->interval(); },
                     std::chrono::milliseconds(30));
        QCOMPARE(interval, 30);
        QCOMPARE(TStartupOptions().SplashDuration, std::chrono::milliseconds(3500));
    }

    void DataFolderCanBeGiven() {
        TWorkspace data;
        data.Write("Settings.ini", "[Main]\nLanguage=Russian\nEnableTemplates=1\n");
        data.Write("TASM.EXE", "MZ");
        data.Write("TLINK.EXE", "MZ");
        data.Write("TD.EXE", "MZ");
        const QString folder = data.Path();
        TWorkspace elsewhere; // the working directory holds nothing
        TScriptedDialogs dialogs;
        TStartupOptions options;
        options.DataFolder = folder.toStdString();
        options.SplashDuration = std::chrono::milliseconds(0);
        TApplicationWindows windows = StartUp(dialogs, options);
        QCOMPARE(windows.mainForm->Translator->Language(), std::string("Russian"));
        QVERIFY(windows.mainForm->Build1->isEnabled());
        QVERIFY(windows.runForm->DebugCheckBox->isEnabled());
        QVERIFY(windows.mainForm->TemplatesToolBtn->isEnabled());
    }

    void Settings_data() {
        QTest::addColumn<QByteArray>("settings"); // empty: no file
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("beeps");
        QTest::newRow("no file") << QByteArray() << "English" << false << QString() << 0;
        QTest::newRow("empty file") << QByteArray("\n") << "English" << false << QString() << 0;
        QTest::newRow("templates 1") << QByteArray("[Main]\nEnableTemplates=1\n") << "English" << true << QString() << 0;
        QTest::newRow("templates 2") << QByteArray("[Main]\nEnableTemplates=2\n") << "English" << true << QString() << 0;
        QTest::newRow("templates 0x1") << QByteArray("[Main]\nEnableTemplates=0x1\n") << "English" << true << QString() << 0;
        QTest::newRow("templates $1") << QByteArray("[Main]\nEnableTemplates=$1\n") << "English" << true << QString() << 0;
        QTest::newRow("templates -1") << QByteArray("[Main]\nEnableTemplates=-1\n") << "English" << true << QString() << 0;
        QTest::newRow("templates true") << QByteArray("[Main]\nEnableTemplates=true\n") << "English" << false << QString() << 0;
        QTest::newRow("templates 0") << QByteArray("[Main]\nEnableTemplates=0\n") << "English" << false << QString() << 0;
        QTest::newRow("templates empty") << QByteArray("[Main]\nEnableTemplates=\n") << "English" << false << QString() << 0;
        QTest::newRow("English configured") << QByteArray("[Main]\r\nLanguage=English\r\nEnableTemplates=1\r\n")
                                            << "English" << true << QString() << 0;
        QTest::newRow("Russian configured") << QByteArray("[Main]\nLanguage=Russian\nEnableTemplates=1\n") << "Russian"
                                            << true << QString() << 1;
        QTest::newRow("names in any case") << QByteArray("[MAIN]\nlanguage=Russian\nENABLETEMPLATES=1\n") << "Russian"
                                           << true << QString() << 1;
        QTest::newRow("another section") << QByteArray("[Other]\nLanguage=Russian\nEnableTemplates=1\n") << "English"
                                         << false << QString() << 0;
        QTest::newRow("language in lower case") << QByteArray("[Main]\nLanguage=russian\nEnableTemplates=0\n")
                                                << "English" << false << "Unknown language 'russian'" << 0;
        QTest::newRow("language in Russian letters")
            << QByteArray("[Main]\nLanguage=Русский\n") << "English" << false << "Unknown language 'Русский'" << 0;
        QTest::newRow("empty language") << QByteArray("[Main]\nLanguage=\n") << "English" << false
                                        << "Unknown language ''" << 0;
    }
    void Settings() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, language);
        QFETCH(bool, templates);
        QFETCH(QString, error);
        QFETCH(int, beeps);
        TWorkspace workspace;
        if (!settings.isEmpty()) workspace.Write("Settings.ini", settings);
        TScriptedDialogs dialogs;
        TApplicationWindows windows = StartForTest(dialogs);
        TmainForm& main = *windows.mainForm;

        QCOMPARE(dialogs.Errors, error.isEmpty() ? QStringList{} : QStringList{error});
        QCOMPARE(dialogs.Beeps, beeps);
        QCOMPARE(QString::fromStdString(main.Translator->Language()), language);
        QCOMPARE(CatalogueMismatches(*main.Translator, language.toUtf8().constData()), QStringList{});
        QCOMPARE(CatalogueMismatches(*windows.runForm->Translator, language.toUtf8().constData()), QStringList{});
        QVERIFY(main.SettingsFile);

        QAction* templatesButton = main.ToolBarActionOf(main.TemplatesToolBtn);
        if (error.isEmpty()) {
            QCOMPARE(main.TemplatesToolBtn->isEnabled(), templates);
            QCOMPARE(templatesButton->isVisible(), templates);
            QCOMPARE(main.ToolButton18->isVisible(), templates);
            QCOMPARE(main.TemplatesManager != nullptr, templates);
            QVERIFY(main.PageControl->isHidden()); // so Label1 shows
        } else {
            // The rest of the set-up was skipped: the design-time states remain.
            QVERIFY(main.TemplatesToolBtn->isEnabled());
            QVERIFY(templatesButton->isVisible());
            QVERIFY(main.ToolButton18->isVisible());
            QVERIFY(!main.TemplatesManager);
            QVERIFY(!main.PageControl->isHidden());
            QCOMPARE(main.TemplatesList->count(), 0);
        }
        QVERIFY(main.TemplatesPanel->isHidden());
        QVERIFY(!main.TemplatesToolBtn->isChecked());
    }
};

} // namespace korvel

QTEST_MAIN(korvel::StartupTest)
#include "StartupTest.moc"
