// The main window: its components and their states at start, the commands it carries itself,
// shortcuts under disabled menus, the templates panel, the page-count rule and language switches.
#include "AppTestSupport.h"

#include "FileDialog.h"
#include "StatusBar.h"
#include "ToolBarImages.h"
#include "Translator.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace korvel {

namespace {

// Takes keys while it has the focus, as a document's editor will.
class TKeyRecorder : public QWidget {
public:
    TKeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QList<QKeyCombination> Keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Meta: return; // modifiers pressed on their own
        default: Keys << event->keyCombination();
        }
    }
};

QAction* Item(const TmainForm& main, const char* name) { return main.findChild<QAction*>(QLatin1String(name)); }

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWorkspace> workspace_;
    std::unique_ptr<TScriptedDialogs> dialogs_;
    TApplicationWindows windows_;

    TmainForm& Main() { return *windows_.mainForm; }

    void Start(const QByteArray& settings, const QStringList& tools) {
        windows_ = {};
        workspace_.reset(); // back to the first working directory before the next
        workspace_ = std::make_unique<TWorkspace>();
        workspace_->Write("Settings.ini", settings);
        for (const QString& tool : tools) workspace_->Write(tool, "MZ");
        dialogs_ = std::make_unique<TScriptedDialogs>();
        windows_ = StartForTest(*dialogs_);
    }

    void ShowMain() {
        Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }

    // Runs the Run dialog's modal showing that `trigger` starts; records whether it showed.
    bool RunDialogShown(const std::function<void()>& trigger) {
        bool shown = false;
        QTimer::singleShot(0, windows_.runForm, [&] {
            shown = windows_.runForm->isVisible();
            windows_.runForm->reject();
        });
        trigger();
        QCoreApplication::processEvents(); // a single shot not taken by a dialog ends here
        return shown;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() { Start("[Main]\nLanguage=English\nEnableTemplates=1\n", {"TASM.EXE", "TLINK.EXE", "TD.EXE"}); }

    void cleanup() {
        windows_ = {};
        dialogs_.reset();
        workspace_.reset();
    }

    void MenuItemsAtStart() {
        struct Row {
            const char* name;
            const char* shortcut;
            bool enabled;
        };
        const Row rows[] = {
            {"ZoomIn1", "Ctrl++", true},     {"ZoomOut1", "Ctrl+-", true},   {"NormalSize1", "Ctrl+0", true},
            {"Font1", "", true},
            {"New1", "Ctrl+N", true},        {"Open1", "Ctrl+O", true},      {"Save1", "Ctrl+S", false},
            {"Saveas1", "Ctrl+Alt+S", false}, {"Close1", "Ctrl+Alt+C", false}, {"Exit1", "Ctrl+Alt+X", true},
            {"Undo1", "Ctrl+Z", false},      {"Redo1", "Ctrl+Y", false},     {"Copy1", "Ctrl+C", false},
            {"Cut1", "Ctrl+X", false},       {"Paste2", "Ctrl+V", false},    {"Selectall1", "Ctrl+A", false},
            {"Clear1", "", false},           {"English1", "", true},         {"N2", "", true},
            {"Build2", "Ctrl+B", false},     {"Make1", "", false},           {"Run1", "Ctrl+R", true},
            {"RunInKorvel1", "Ctrl+F5", false}, {"About1", "", true},        {"N11", "", false},             {"N21", "", false},
            {"Paste1", "", false},           {"ReferenceHelp1", "F1", true},  {"ReferencePanel1", "", true},
            {"FoldAtCaret1", "Ctrl+Shift+[", false}, {"UnfoldAtCaret1", "Ctrl+Shift+]", false},
            {"FoldAll1", "", false},         {"UnfoldAll1", "", false},      {"GoToDefinition1", "F12", false},
            {"FindReferences1", "Shift+F12", false}, {"Rename1", "F2", false}, {"GoToMatching1", "Ctrl+]", false},
            {"GoBack1", "Alt+Left", false},  {"GoForward1", "Alt+Right", false},
            {"DebugInKorvel1", "F5", false}, {"StepOver1", "F10", false},    {"StepInto1", "F11", false},
            {"StepOut1", "Shift+F11", false}, {"RunToCursor1", "Ctrl+F10", false},
            {"StopDebugging1", "Shift+F5", false}, {"ToggleBreakpoint1", "F9", false},
            {"RegistersPanel1", "", true},   {"VariablesPanel1", "", true},  {"MemoryPanel1", "", true},
            {"DebugConsolePanel1", "", true},
        };
        for (const Row& row : rows) {
            QAction* item = Item(Main(), row.name);
            QVERIFY2(item, row.name);
            QCOMPARE(item->shortcut(), QKeySequence(QLatin1String(row.shortcut)));
            QVERIFY2(item->isEnabled() == row.enabled, row.name);
        }

        // Menus, their items in order, separators included.
        const auto names = [](const QMenu* menu) {
            QStringList list;
            for (const QAction* action : menu->actions()) {
                list << (action->menu() ? action->menu()->objectName() : action->objectName());
            }
            return list;
        };
        QStringList bar;
        for (const QAction* action : Main().MainMenu->actions()) bar << action->menu()->objectName();
        QCOMPARE(bar, (QStringList{"File1", "Edit1", "View1", "Build1", "Help1"}));
        QCOMPARE(names(Main().File1), (QStringList{"New1", "Open1", "RecentFiles1", "Save1", "Saveas1", "Close1",
                                                   "Encoding1", "ExportSeparator1", "ExportHtml1", "N1", "Exit1"}));
        QCOMPARE(names(Main().Edit1),
                 (QStringList{"Undo1", "Redo1", "N3", "Copy1", "CopyWithColours1", "Cut1", "Paste2", "N4", "Selectall1", "Clear1", "N7",
                              "GoToDefinition1", "FindReferences1", "Rename1", "GoToMatching1", "GoBack1",
                              "GoForward1"}));
        QCOMPARE(names(Main().View1), (QStringList{"Language1", "N6", "FoldAtCaret1", "UnfoldAtCaret1", "FoldAll1",
                                                   "UnfoldAll1", "OutlinePanel1", "ViewSeparator1", "ZoomIn1", "ZoomOut1",
                                                   "NormalSize1", "Font1", "Theme1", "RegistersPanel1",
                                                   "VariablesPanel1", "MemoryPanel1", "DebugConsolePanel1", "ReferencePanel1"}));
        QCOMPARE(names(Main().findChild<QMenu*>("Theme1")), (QStringList{"DesktopTheme1", "LightTheme1", "DarkTheme1"}));
        QCOMPARE(names(Main().Language1), (QStringList{"English1", "N2"}));
        QCOMPARE(names(Main().Build1),
                 (QStringList{"Build2", "Make1", "N5", "Run1", "RunInKorvel1", "DebugSeparator1", "DebugInKorvel1",
                              "StepOver1", "StepInto1", "StepOut1", "RunToCursor1", "StopDebugging1", "ToggleBreakpoint1"}));
        QCOMPARE(names(Main().Help1), (QStringList{"ReferenceHelp1", "About1"}));
        QCOMPARE(names(Main().EditorPopupMenu), (QStringList{"N11", "N21", "Paste1"}));
        for (QAction* separator : {Main().N1, Main().N3, Main().N4, Main().N5}) QVERIFY(separator->isSeparator());
        for (QAction* item : {Main().N11, Main().N21, Main().Paste1}) QVERIFY(!item->icon().isNull());
    }

    void ToolBarAtStart() {
        QStringList order;
        for (QAction* action : Main().ToolBar->actions()) {
            QWidget* widget = Main().ToolBar->widgetForAction(action);
            order << (action->isSeparator() ? action->objectName() : widget->objectName());
        }
        QCOMPARE(order, (QStringList{"ToolButton1", "ToolButton2", "SaveToolBtn", "SaveAsToolBtn", "ToolButton5",
                                     "ToolButton6", "ToolButton7", "ToolButton8", "ToolButton9", "ToolButton10",
                                     "ToolButton11", "ToolButton12", "ToolButton13", "ToolButton14", "ToolButton15",
                                     "ToolButton16", "ToolButton17", "ToolButton18", "TemplatesToolBtn"}));
        const QStringList enabledAtStart{"ToolButton1", "ToolButton2", "TemplatesToolBtn"};
        int buttons = 0;
        for (QToolButton* button : Main().ToolBar->findChildren<QToolButton*>()) {
            if (button->objectName().startsWith("qt_")) continue; // the toolbar's own extension button
            ++buttons;
            QVERIFY2(button->isEnabled() == enabledAtStart.contains(button->objectName()), qPrintable(button->objectName()));
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
        QCOMPARE(buttons, 15);
        QVERIFY(Main().TemplatesToolBtn->isCheckable());
        QCOMPARE(Main().SaveAsToolBtn->text(), QStringLiteral("Save as..."));
        QCOMPARE(Main().SaveAsToolBtn->toolTip(), QStringLiteral("Save as.."));
        QCOMPARE(Main().ToolButton16->text(), QStringLiteral("Replace..."));
        QCOMPARE(Main().ToolButton16->toolTip(), QStringLiteral("Replace..."));
        QCOMPARE(Main().ToolButton17->toolTip(), QStringLiteral("Go to line..."));
    }

    void EveryToolBarImageHasABundledPicture() {
        for (int index = 0; index < ToolBarImageCount; ++index) {
            const QIcon bundled(ToolBarImageResource(index));
            QVERIFY2(!bundled.pixmap(16, 16).isNull(), qPrintable(ToolBarImageResource(index)));
        }
        QVERIFY(!QIcon(QStringLiteral(":/korvel/icons/korvel.svg")).pixmap(64, 64).isNull());
    }

    void OtherComponentsAtStart() {
        QCOMPARE(Main().windowTitle(), QStringLiteral("Korvel"));
        QVERIFY(Main().PageControl->isHidden());
        QVERIFY(!Main().Label1->isHidden());
        QCOMPARE(Main().Label1->text(), QStringLiteral("Open or create a new file"));
        QCOMPARE(Main().Label1->alignment(), Qt::AlignCenter);
        QVERIFY(Main().TemplatesPanel->isHidden());
        QCOMPARE(Main().TemplatesPanel->width(), 158);
        QCOMPARE(Main().TemplatesList->geometry().topLeft(), QPoint(8, 24));
        QCOMPARE(Main().TemplatesList->width(), 145);
        QCOMPARE(Main().TemplatesAddMacroBtn->size(), QSize(145, 25));
        QVERIFY(Main().TemplatesAddMacroBtn->isEnabled());
        QCOMPARE(Main().StatusBar->PanelText(0), QStringLiteral("Ready"));
        QCOMPARE(Main().StatusBar->Panel(0)->width(), 50);
        QCOMPARE(Main().OpenDialog->Filter, QStringLiteral("Assembler (*.asm)|*.asm"));
        QCOMPARE(Main().OpenDialog->DefaultExt, QStringLiteral("asm"));
        QCOMPARE(Main().SaveDialog->Filter, QStringLiteral("Assembler (*.asm)|*.asm"));
        QCOMPARE(Main().SaveDialog->DefaultExt, QStringLiteral("asm"));
        QCOMPARE(Main().UntitledCount, 0);
        QCOMPARE(Main().size(), QSize(630, 492));
    }

    void ShortcutsActOnlyUnderEnabledMenus() {
        ShowMain();
        auto* editor = new TKeyRecorder;
        Main().PageControl->addTab(editor, QStringLiteral("doc"));
        Main().UpdatePageCommands();
        editor->setFocus();
        QVERIFY(editor->hasFocus());
        const QKeyCombination ctrlR(Qt::ControlModifier, Qt::Key_R);

        // Build menu enabled: Ctrl+R opens the Run dialog and the editor sees nothing.
        QVERIFY(RunDialogShown([&] { QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier); }));
        QVERIFY(editor->Keys.isEmpty());

        // Build menu disabled: Ctrl+R does nothing but reach the editor.
        Main().Build1->setEnabled(false);
        QVERIFY(!Main().Run1->isEnabled());
        QVERIFY(!RunDialogShown([&] { QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier); }));
        QCOMPARE(editor->Keys, QList<QKeyCombination>{ctrlR});

        // Enabled again, Run works again.
        Main().Build1->setEnabled(true);
        QVERIFY(Main().Run1->isEnabled());
        QVERIFY(RunDialogShown([&] { QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier); }));
        QCOMPARE(editor->Keys.size(), 1);

        // A disabled item's own key goes to the editor, an enabled one's to the command.
        QSignalSpy undone(Main().Undo1, &QAction::triggered);
        editor->Keys.clear();
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undone.count(), 0);
        QCOMPARE(editor->Keys, QList<QKeyCombination>{QKeyCombination(Qt::ControlModifier, Qt::Key_Z)});
        Main().Undo1->setEnabled(true);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undone.count(), 1);
        QCOMPARE(editor->Keys.size(), 1);

        // Under a disabled Edit menu, Undo's key reaches the editor again.
        Main().Edit1->setEnabled(false);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undone.count(), 1);
        QCOMPARE(editor->Keys.size(), 2);
    }

    void MenuStatesComeBackWithTheirMenu() {
        Main().Undo1->setEnabled(true);
        Main().Edit1->setEnabled(false);
        QVERIFY(!Main().Undo1->isEnabled());
        QVERIFY(!Main().Redo1->isEnabled());
        Main().Undo1->setEnabled(true); // set while the menu is disabled: remembered
        Main().Redo1->setEnabled(false);
        QVERIFY(!Main().Undo1->isEnabled());
        Main().Edit1->setEnabled(true);
        QVERIFY(Main().Undo1->isEnabled());
        QVERIFY(!Main().Redo1->isEnabled());

        // A submenu goes with the menu above it.
        Main().View1->setEnabled(false);
        QVERIFY(!Main().Language1->menuAction()->isEnabled());
        QVERIFY(!Main().English1->isEnabled());
        QVERIFY(!Main().N2->isEnabled());
        Main().View1->setEnabled(true);
        QVERIFY(Main().English1->isEnabled());
        QVERIFY(Main().N2->isEnabled());
    }

    void PageCountRule_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("before"); // every control's state before the rule
        QTest::newRow("none, all enabled before") << 0 << true;
        QTest::newRow("none, all disabled before") << 0 << false;
        QTest::newRow("one, all enabled before") << 1 << true;
        QTest::newRow("one, all disabled before") << 1 << false;
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three, all enabled before") << 3 << true;
    }
    void PageCountRule() {
        QFETCH(int, pages);
        QFETCH(bool, before);
        TmainForm& main = Main();
        for (int i = 0; i < pages; ++i) main.PageControl->addTab(new QWidget, QStringLiteral("Untitled %1").arg(i + 1));
        const QList<QObject*> controls{main.Close1, main.ToolButton5, main.ToolButton10, main.ToolButton6,
                                       main.SaveToolBtn, main.SaveAsToolBtn, main.ToolButton13, main.ToolButton12,
                                       main.Undo1, main.Redo1, main.Cut1, main.Copy1, main.ToolButton8,
                                       main.ToolButton9, main.N11, main.N21};
        for (QObject* control : controls) control->setProperty("enabled", before);
        for (QObject* control : QList<QObject*>{main.Save1, main.Saveas1, main.Clear1}) {
            control->setProperty("enabled", before);
        }
        main.UpdatePageCommands();

        QCOMPARE(main.PageControl->isHidden(), pages == 0);
        const auto enabled = [](QObject* control) { return control->property("enabled").toBool(); };
        if (pages == 0) {
            for (QObject* control : controls.mid(0, 10)) QVERIFY2(!enabled(control), qPrintable(control->objectName()));
        } else {
            for (QObject* control : QList<QObject*>{main.Close1, main.ToolButton5, main.ToolButton10}) {
                QVERIFY2(enabled(control), qPrintable(control->objectName()));
            }
            QCOMPARE(enabled(main.ToolButton6), pages >= 2);
            for (QObject* control : controls.mid(4, 6)) {
                QVERIFY2(enabled(control) == before, qPrintable(control->objectName()));
            }
        }
        // Cut and Copy are never touched by this rule.
        for (QObject* control : controls.mid(10)) QVERIFY2(enabled(control) == before, qPrintable(control->objectName()));
        // The File menu's Save items as the Save buttons; Select all and the search buttons as
        // Close; Clear goes with the last document and is otherwise the selection's.
        QCOMPARE(enabled(main.Save1), enabled(main.SaveToolBtn));
        QCOMPARE(enabled(main.Saveas1), enabled(main.SaveAsToolBtn));
        for (QObject* control : QList<QObject*>{main.Selectall1, main.ToolButton15, main.ToolButton16, main.ToolButton17}) {
            QVERIFY2(enabled(control) == (pages > 0), qPrintable(control->objectName()));
        }
        QCOMPARE(enabled(main.Clear1), pages > 0 && before);
    }

    void TemplatesPanelFollowsTheButtonAndTheResizeRule() {
        ShowMain();
        TmainForm& main = Main();
        QTest::mouseClick(main.TemplatesToolBtn, Qt::LeftButton);
        QVERIFY(!main.TemplatesPanel->isHidden());
        QVERIFY(main.TemplatesToolBtn->isChecked());

        const auto checkRule = [&main] {
            const int panelHeight = main.TemplatesPanel->height();
            QCOMPARE(main.TemplatesList->height(), panelHeight - 70);
            QCOMPARE(main.TemplatesAddMacroBtn->y(), panelHeight - main.TemplatesAddMacroBtn->height() - 12);
        };
        checkRule(); // also right when the panel is first shown
        for (const int height : {300, 700, 492, 250}) {
            main.resize(630, height);
            QTRY_COMPARE(main.height(), height);
            QTRY_VERIFY(main.TemplatesPanel->height() > 0 && main.TemplatesPanel->height() < height);
            checkRule();
        }

        QTest::mouseClick(main.TemplatesToolBtn, Qt::LeftButton);
        QVERIFY(main.TemplatesPanel->isHidden());
        QVERIFY(!main.TemplatesToolBtn->isChecked());
    }

    // However the button's state changes (a click, the handler, a screen reader's "Toggle"
    // action, which checks the button without clicking it), the panel follows it.
    void TemplatesPanelFollowsTheButtonHoweverItIsToggled() {
        ShowMain();
        TmainForm& main = Main();
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(main.TemplatesToolBtn);
        QAccessibleActionInterface* actions = button != nullptr ? button->actionInterface() : nullptr;
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        const std::function<void()> ways[] = {
            [actions] { actions->doAction(QAccessibleActionInterface::toggleAction()); },
            [&] { main.TemplatesToolBtnClick(); },
            [&] { QTest::mouseClick(main.TemplatesToolBtn, Qt::LeftButton); },
            [&] { main.TemplatesToolBtn->setChecked(!main.TemplatesToolBtn->isChecked()); },
        };
        for (const auto& toggle : ways) {
            for (const bool shown : {true, false}) {
                toggle();
                QCOMPARE(main.TemplatesToolBtn->isChecked(), shown);
                QCOMPARE(!main.TemplatesPanel->isHidden(), shown);
            }
        }
    }

    void AddMacroWithoutTemplateOrDocumentDoesNothing() {
        TmainForm& main = Main();
        main.TemplatesList->addItem(QStringLiteral("Loop"));
        main.TemplatesAddMacroBtnClick(); // nothing selected, no document
        main.TemplatesList->setCurrentRow(0);
        main.TemplatesAddMacroBtnClick(); // no document
        QTest::mouseClick(main.TemplatesAddMacroBtn, Qt::LeftButton);
        QVERIFY(dialogs_->Errors.isEmpty());
        QCOMPARE(main.PageControl->count(), 0);
    }

    void AboutShowsTheDeveloperNoteInTheCurrentLanguage() {
        Main().About1->trigger();
        Main().N2->trigger();
        Main().About1->trigger();
        QCOMPARE(dialogs_->Messages, (QStringList{"Only for developers!", "Только для разработчиков!"}));
    }

    void ExitClosesTheWindowWithoutAQuestion() {
        ShowMain();
        Main().PageControl->addTab(new QWidget, QStringLiteral("Untitled 1"));
        Main().Exit1->trigger();
        QVERIFY(!Main().isVisible());
        QVERIFY(dialogs_->Questions.isEmpty());
    }

    void LanguageSwitchThereAndBackRestoresEveryText() {
        TmainForm& main = Main();
        TTranslator& runTranslator = *windows_.runForm->Translator;
        main.PageControl->addTab(new QWidget, QStringLiteral("prog.asm"));
        main.TemplatesList->addItem(QStringLiteral("stale"));
        QCOMPARE(CatalogueMismatches(*main.Translator, "English"), QStringList{});
        QCOMPARE(CatalogueMismatches(runTranslator, "English"), QStringList{});

        main.N2->trigger();
        QCOMPARE(main.Translator->Language(), std::string("Russian"));
        QCOMPARE(CatalogueMismatches(*main.Translator, "Russian"), QStringList{});
        QCOMPARE(CatalogueMismatches(runTranslator, "Russian"), QStringList{});
        QCOMPARE(main.File1->title(), QStringLiteral("Файл"));
        QCOMPARE(main.N2->text(), QStringLiteral("Русский"));
        QCOMPARE(main.English1->text(), QStringLiteral("English"));
        QCOMPARE(main.StatusBar->PanelText(0), QStringLiteral("Готов"));
        QCOMPARE(windows_.runForm->windowTitle(), QStringLiteral("Запуск"));
        QCOMPARE(main.PageControl->tabText(0), QStringLiteral("prog.asm")); // not in the catalogue
        QCOMPARE(main.TemplatesList->count(), 0);                          // the library was reloaded
        QCOMPARE(dialogs_->Beeps, 1);

        main.N2->trigger(); // no change: no beep
        QCOMPARE(dialogs_->Beeps, 1);

        main.English1->trigger();
        QCOMPARE(CatalogueMismatches(*main.Translator, "English"), QStringList{});
        QCOMPARE(CatalogueMismatches(runTranslator, "English"), QStringList{});
        QCOMPARE(main.PageControl->tabText(0), QStringLiteral("prog.asm"));
        QCOMPARE(dialogs_->Beeps, 2);
        QVERIFY(dialogs_->Errors.isEmpty());
    }

    void StandardDialogButtonsFollowTheLanguage() {
        const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
        if (!QFile::exists(file)) QSKIP("Qt's Russian translations are not installed");
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        QCOMPARE(yes(), QStringLiteral("&Yes"));
        Main().N2->trigger();
        QCOMPARE(yes(), QStringLiteral("&Да"));
        Main().English1->trigger();
        QCOMPARE(yes(), QStringLiteral("&Yes"));
        Main().N2->trigger();
        windows_ = {}; // a window that goes takes its translations with it
        QCOMPARE(yes(), QStringLiteral("&Yes"));
    }

    void MissingToolsAreToldInTheCurrentLanguage() {
        Start("[Main]\nLanguage=Russian\n", {"TASM.EXE"});
        auto* panel = Main().findChild<QLabel*>(QStringLiteral("ToolsPanel"));
        QCOMPARE(panel->text(), QStringLiteral("TASM.EXE или TLINK.EXE не найден!"));
        Main().English1->trigger();
        QCOMPARE(panel->text(), QStringLiteral("TASM.EXE or TLINK.EXE not found!"));
        QVERIFY(!Main().Build1->menuAction()->isEnabled());
    }

    void RunShowsTheRunDialogOverTheMainWindow() {
        ShowMain();
        QRect dialogGeometry;
        QWidget* modal = nullptr;
        QTimer::singleShot(0, windows_.runForm, [&] {
            dialogGeometry = windows_.runForm->geometry();
            modal = QApplication::activeModalWidget();
            windows_.runForm->btnCancelClick();
        });
        Main().Run1->trigger();
        QVERIFY(!windows_.runForm->isVisible());
        QCOMPARE(modal, windows_.runForm);
        QVERIFY(qAbs(dialogGeometry.center().x() - Main().geometry().center().x()) < 20);
        QVERIFY(qAbs(dialogGeometry.center().y() - Main().geometry().center().y()) < 60);
    }
};

} // namespace korvel

QTEST_MAIN(korvel::MainFormTest)
#include "MainFormTest.moc"
