/*
 * Exercises TTranslator, which writes a catalogue's texts onto the named objects of one window,
 * and the free functions that map catalogue property names onto Qt properties. A translator
 * flagged to translate the application shares its language with the others. A new translator
 * adopts the language of the earliest-created application-wide translator still alive. Switching
 * an application-wide one sets every other live translator in creation order before its own
 * AfterTranslated fires. The tests also cover unknown languages, signals only on real changes,
 * windows destroyed before or during a switch, string lookup, and texts kept to their own window.
 */
#include "ComponentTexts.h"
#include "Translator.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace korvel {

namespace {

// A window with a label, an action and a menu of its own, translated by a two-language catalogue.
struct TTestWindow {
    // With a parent the window is made a dialog, otherwise a top-level window. The objects carry
    // the names the catalogue entries use, while the "Missing" entry has no object to land on. The
    // translator is built last, and the tests expect it to have already applied its starting
    // language's texts when the constructor returns.
    TTestWindow(const char* name, const char* designLanguage, bool translateApplication, QWidget* parent = nullptr)
        : window(std::make_unique<QWidget>(parent, parent ? Qt::Dialog : Qt::Window)) {
        window->setObjectName(QLatin1String(name));
        label = new QLabel(window.get());
        label->setObjectName(QStringLiteral("Label1"));
        menu = new QMenu(window.get());
        menu->setObjectName(QStringLiteral("Menu1"));
        item = menu->addAction(QStringLiteral("design"));
        item->setObjectName(QStringLiteral("Item1"));
        translator = new TTranslator(*window,
                                     TCatalogue({"English", "Russian"}, designLanguage,
                                                {
                                                    {name, "Caption", {std::string(name) + " en", std::string(name) + " ru"}},
                                                    {"Label1", "Caption", {"Path:", "Путь:"}},
                                                    {"Menu1", "Caption", {"File", "Файл"}},
                                                    {"Item1", "Caption", {"Open...", "Открыть..."}},
                                                    {"Item1", "Hint", {""}},
                                                    {"Missing", "Caption", {"nobody", "никто"}},
                                                },
                                                {{"KEY", {"English text", "Русский текст"}}}),
                                     translateApplication);
    }

    // Joins the title, label text, menu title and item text with "|" so one comparison checks all
    // four at once.
    QString Texts() const {
        return window->windowTitle() + "|" + label->text() + "|" + menu->title() + "|" + item->text();
    }

    std::unique_ptr<QWidget> window;
    QLabel* label = nullptr;
    QMenu* menu = nullptr;
    QAction* item = nullptr;
    TTranslator* translator = nullptr;
};

// These expectations hold only for a window named "A", because the title text is built from the
// name.
const QString EnglishTexts = QStringLiteral("A en|Path:|File|Open...");
const QString RussianTexts = QStringLiteral("A ru|Путь:|Файл|Открыть...");

} // namespace

class TranslatorTest : public QObject {
    Q_OBJECT

private slots:
    // The first block shows that a lone translator keeps its design language. The second shows
    // that a local translator created earlier is neither adopted by the main window nor by later
    // windows; they take the main window's English.
    void CreationAdoptsTheFirstApplicationWideLanguage() {
        {
            TTestWindow alone("A", "Russian", false);
            QCOMPARE(alone.translator->Language(), std::string("Russian"));
            QCOMPARE(alone.Texts(), RussianTexts);
        }
        {
            TTestWindow local("L", "Russian", false);
            TTestWindow main("M", "English", true);
            QCOMPARE(main.translator->Language(), std::string("English")); // a local one is not adopted
            TTestWindow created("A", "Russian", false);
            QCOMPARE(created.translator->Language(), std::string("English"));
            QCOMPARE(created.Texts(), EnglishTexts);
        }
        {
            TTestWindow first("M", "English", true);
            TTestWindow second("O", "English", true);
            // With the flag off, the switch to Russian stays local, so first keeps English even
            // after second rejoins; re-enabling the flag pushes nothing.
            second.translator->SetTranslateApplication(false);
            second.translator->SetLanguage("Russian");
            second.translator->SetTranslateApplication(true);
            QCOMPARE(first.translator->Language(), std::string("English"));
            // Adopts English from first, the earliest application-wide translator. Once first
            // leaves, the next window adopts second's Russian.
            TTestWindow created("A", "Russian", false);
            QCOMPARE(created.translator->Language(), std::string("English"));
            first.translator->SetTranslateApplication(false);
            TTestWindow later("A", "English", false);
            QCOMPARE(later.translator->Language(), std::string("Russian"));
            QCOMPARE(later.Texts(), RussianTexts);
        }
    }

    // Every rejected name, including ones differing only in case and the empty name, leaves the
    // language and all four texts unchanged and emits nothing.
    void UnknownLanguageLeavesEverythingAsItWas() {
        TTestWindow window("A", "English", true);
        QSignalSpy translated(window.translator, &TTranslator::AfterTranslated);
        for (const char* name : {"russian", "RUSSIAN", "German", ""}) {
            try {
                window.translator->SetLanguage(name);
                QFAIL("no error");
            } catch (const TUnknownLanguageError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unknown language '%1'").arg(QLatin1String(name)));
            }
            QCOMPARE(window.translator->Language(), std::string("English"));
            QCOMPARE(window.Texts(), EnglishTexts);
        }
        QCOMPARE(translated.count(), 0);
    }

    // The signal's second and third arguments carry the old and new language names; requesting the
    // current language emits nothing.
    void AfterTranslatedFollowsActualChangesOnly() {
        TTestWindow main("A", "English", true);
        QSignalSpy translated(main.translator, &TTranslator::AfterTranslated);
        main.translator->SetLanguage("English");
        QCOMPARE(translated.count(), 0);
        main.translator->SetLanguage("Russian");
        QCOMPARE(translated.count(), 1);
        QCOMPARE(translated[0][1].toString(), QStringLiteral("English"));
        QCOMPARE(translated[0][2].toString(), QStringLiteral("Russian"));
        QCOMPARE(main.Texts(), RussianTexts);
        main.translator->SetLanguage("Russian");
        QCOMPARE(translated.count(), 1);
        main.translator->SetLanguage("English");
        QCOMPARE(translated.count(), 2);
        QCOMPARE(main.Texts(), EnglishTexts);
    }

    // The order B, C, A shows the others are switched in creation order, the non-application-wide
    // B included, and the requesting translator's own signal comes last.
    void ApplicationWideSwitchFollowsCreationOrderBeforeItsOwnEvent() {
        TTestWindow main("A", "English", true);
        TTestWindow first("B", "English", false);
        TTestWindow second("C", "English", true);
        QStringList order;
        for (TTestWindow* window : {&main, &first, &second}) {
            connect(window->translator, &TTranslator::AfterTranslated, window->translator,
                    [&order, window] { order << window->window->objectName(); });
        }
        main.translator->SetLanguage("Russian");
        QCOMPARE(order, (QStringList{"B", "C", "A"}));
        QCOMPARE(first.label->text(), QStringLiteral("Путь:"));
        QCOMPARE(second.label->text(), QStringLiteral("Путь:"));

        // A window that does not translate the application switches only itself.
        order.clear();
        first.translator->SetLanguage("English");
        QCOMPARE(order, QStringList{"B"});
        QCOMPARE(main.translator->Language(), std::string("Russian"));

        // An application-wide request sets the others even when its own language stays.
        order.clear();
        // Main already speaks Russian, so it emits nothing, yet it still pushes Russian to first,
        // which emits once because it did change.
        main.translator->SetLanguage("Russian");
        QCOMPARE(order, QStringList{"B"});
        QCOMPARE(first.translator->Language(), std::string("Russian"));
    }

    // The destroyed window must have left the shared list, or the switch would reach its
    // translator; the new window's Russian confirms that the switch ran.
    void DestroyedWindowsAreNoLongerSwitched() {
        TTestWindow main("A", "English", true);
        auto other = std::make_unique<TTestWindow>("B", "English", false);
        other.reset();
        main.translator->SetLanguage("Russian");
        TTestWindow created("C", "English", false);
        QCOMPARE(created.translator->Language(), std::string("Russian"));
    }

    // First's handler destroys second in the middle of the broadcast, and second comes after first
    // in creation order. The switch has to notice this and skip it rather than call into a
    // translator that is gone.
    void AWindowClosedByAFollowersHandlerIsSkipped() {
        TTestWindow main("A", "English", true);
        TTestWindow first("B", "English", false);
        auto second = std::make_unique<TTestWindow>("C", "English", false);
        connect(first.translator, &TTranslator::AfterTranslated, first.translator, [&second] { second.reset(); });
        main.translator->SetLanguage("Russian");
        QVERIFY(!second);
        QCOMPARE(first.translator->Language(), std::string("Russian"));
    }

    void LookupStringUsesTheCurrentLanguage() {
        TTestWindow window("A", "English", true);
        QCOMPARE(window.translator->LookupString("KEY"), QStringLiteral("English text"));
        QCOMPARE(window.translator->LookupString("NOPE"), QStringLiteral("[NOPE]"));
        window.translator->SetLanguage("Russian");
        QCOMPARE(window.translator->LookupString("KEY"), QStringLiteral("Русский текст"));
    }

    // The dialog's label was overwritten locally, so its Russian text proves its own translator
    // ran, by following the application-wide switch. Main's search stops at the dialog, so "D" is
    // not found, while a menu's action and the window itself are. The unnamed label, absent from
    // the catalogue, is left alone.
    void TextsStayWithinTheirWindow() {
        TTestWindow main("A", "English", true);
        // A dialog parented by the main window, with a translator of its own and a label of the same name.
        TTestWindow dialog("D", "English", false, main.window.get());
        dialog.label->setText(QStringLiteral("dialog's own"));
        auto* runtimeTab = new QLabel(QStringLiteral("prog.asm"), main.window.get()); // not in the catalogue
        main.translator->SetLanguage("Russian");
        QCOMPARE(main.label->text(), QStringLiteral("Путь:"));
        QCOMPARE(dialog.label->text(), QStringLiteral("Путь:")); // by its own translator
        QCOMPARE(runtimeTab->text(), QStringLiteral("prog.asm"));
        QCOMPARE(main.translator->FindComponent("Label1"), static_cast<QObject*>(main.label));
        QCOMPARE(main.translator->FindComponent("Item1"), static_cast<QObject*>(main.item)); // menus are searched
        QCOMPARE(main.translator->FindComponent("D"), nullptr);
        QCOMPARE(main.translator->FindComponent("A"), static_cast<QObject*>(main.window.get()));
    }

    // Caption maps to windowTitle for windows and plain widgets, and to text for labels, check
    // boxes and actions. Hint maps to toolTip for widgets and to statusTip for actions. Writing
    // reports success as a bool and reading returns an optional.
    void ComponentTextsMapOntoQtProperties() {
        QWidget window;
        auto* label = new QLabel(&window);
        auto* box = new QCheckBox(&window);
        auto* menu = new QMenu(&window);
        auto* action = new QAction(QStringLiteral("Open..."), &window);
        auto* child = new QWidget(&window);

        struct Case {
            QObject* component;
            const char* property;
            const char* readBack; // Qt property holding it
        };
        const Case cases[] = {
            {&window, "Caption", "windowTitle"}, {label, "Caption", "text"},     {box, "Caption", "text"},
            {box, "Hint", "toolTip"},            {action, "Caption", "text"},    {action, "Hint", "statusTip"},
            {child, "Caption", "windowTitle"},   {label, "Hint", "toolTip"},
        };
        for (const Case& c : cases) {
            QVERIFY2(WriteComponentText(*c.component, c.property, QStringLiteral("текст")), c.property);
            QCOMPARE(c.component->property(c.readBack).toString(), QStringLiteral("текст"));
            QCOMPARE(ReadComponentText(*c.component, c.property).value_or("none"), QStringLiteral("текст"));
        }

        // A menu's caption is its title, and writing an empty hint reads back empty.
        QVERIFY(WriteComponentText(*menu, "Caption", QStringLiteral("File")));
        QCOMPARE(menu->title(), QStringLiteral("File"));
        QVERIFY(WriteComponentText(*menu, "Hint", QString()));
        QCOMPARE(ReadComponentText(*menu, "Hint").value_or("none"), QString());

        // "-" makes a menu item a separator line, which shows no text.
        QAction* line = menu->addAction(QStringLiteral("item"));
        QVERIFY(WriteComponentText(*line, "Caption", QStringLiteral("-")));
        QVERIFY(line->isSeparator());
        QVERIFY(line->text().isEmpty());
        QCOMPARE(ReadComponentText(*line, "Caption").value_or("none"), QStringLiteral("-"));

        // An empty hint stays empty (an action's tool tip would fall back to its text).
        QVERIFY(WriteComponentText(*action, "Hint", QString()));
        QCOMPARE(ReadComponentText(*action, "Hint").value_or("none"), QString());

        // Properties the component does not have.
        QVERIFY(!WriteComponentText(*label, "Filter", QStringLiteral("x")));
        QVERIFY(!ReadComponentText(*label, "Filter").has_value());
        QVERIFY(!WriteComponentText(*label, "Panels[0].Text", QStringLiteral("x")));
        QVERIFY(!ReadComponentText(*label, "Panels[0].Text").has_value());
        QVERIFY(!WriteComponentText(*label, "Panels[x].Text", QStringLiteral("x")));
    }
};

} // namespace korvel

// QTEST_MAIN supplies a main that creates the application object widgets need and runs each
// private slot; the moc include is required because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(korvel::TranslatorTest)
#include "TranslatorTest.moc"
