// How documents look: zoom by keys, menu and Ctrl+wheel in every tab with its gutter, the editor's
// font, and the themes, whose palette every panel follows and on whose background the rules'
// colours are made readable; all of it kept for the next start, and bad or unwritable choices
// never in the way.
#include "DocumentSession.h"

#include "ColourContrast.h"
#include "NoticePanel.h"
#include "PaletteColors.h"
#include "ScopedEnvironment.h"
#include "ViewCommands.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <memory>

namespace korvel {

namespace {

// "mov" in bold navy, which is hard to read on a dark background.
const QByteArray NavyRules = "<UniHighlighter>\r\n<Range Name=\"Code\">\r\n"
                             "<KW Name=\"Words\"><Attri><Fore>$8B0000</Fore><Style>B</Style></Attri>"
                             "<W>mov</W></KW>\r\n</Range>\r\n</UniHighlighter>\r\n";
constexpr TRgb Navy{0, 0, 139};

int PointSize(const TEditorPage& page) { return page.Editor->font().pointSize(); }

// The colour of a token's text as painted: of the pixels in its cells, the one furthest in
// contrast from the background (a glyph's stem is drawn in the pen's colour itself).
TRgb PaintedTextColour(TCodeEditor& editor, int line, int firstByte, int endByte) {
    const QImage image = editor.viewport()->grab().toImage();
    const QRect cells = editor.CharacterRect({line, firstByte}).united(editor.CharacterRect({line, endByte - 1}));
    const TRgb background = RgbOf(editor.palette().color(QPalette::Base));
    TRgb furthest = background;
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const TRgb pixel = RgbOf(image.pixelColor(x, y));
            if (ContrastRatio(pixel, background) > ContrastRatio(furthest, background)) furthest = pixel;
        }
    }
    return furthest;
}

} // namespace

class ViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<test::ScopedEnvironment> configVariable_;
    QPalette desktopPalette_;

    static TViewCommands& View(TDocumentSession& session) { return *session.Main().ViewCommands; }
    static QAction& Item(TDocumentSession& session, const char* name) {
        QAction* item = session.Main().findChild<QAction*>(QLatin1String(name));
        if (item == nullptr) qFatal("no item %s", name);
        return *item;
    }

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        desktopPalette_ = QApplication::palette();
    }
    void init() {
        config_ = std::make_unique<QTemporaryDir>();
        configVariable_ = std::make_unique<test::ScopedEnvironment>("XDG_CONFIG_HOME", config_->path().toStdString());
    }
    void cleanup() {
        QApplication::setPalette(QPalette());
        configVariable_.reset();
        config_.reset();
    }

    void ZoomGrowsEveryTabAndItsGutterAndSurvivesARestart() {
        int base = 0;
        {
            TDocumentSession session;
            session.New();
            TEditorPage& first = session.Active();
            base = PointSize(first);
            QVERIFY(base > 0);
            const int gutter = first.Editor->GutterWidth();
            session.Main().show();
            QVERIFY(QTest::qWaitForWindowActive(&session.Main()));
            QTest::keyClick(first.Editor, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(first.Editor, Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(PointSize(first), base + 2);
            QVERIFY(first.Editor->GutterWidth() > gutter);

            session.New();  // a tab opened later shows at the zoom too
            TEditorPage& second = session.Active();
            QCOMPARE(PointSize(second), base + 2);
            // Ctrl and the wheel, over the text and over the gutter; half a notch is no step yet.
            const auto wheel = [](QWidget* target, int delta) {
                QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &event);
            };
            wheel(second.Editor->viewport(), 60);
            QCOMPARE(PointSize(second), base + 2);
            wheel(second.Editor->viewport(), 60);
            QCOMPARE(PointSize(second), base + 3);
            wheel(second.Editor->findChild<QWidget*>("Gutter"), -240);
            QCOMPARE(PointSize(second), base + 1);
            QCOMPARE(PointSize(first), base + 1);
            QTest::keyClick(second.Editor, Qt::Key_Minus, Qt::ControlModifier);
            QTest::keyClick(second.Editor, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(PointSize(first), base - 1);
        }
        {
            TDocumentSession session;
            session.New();
            QCOMPARE(PointSize(session.Active()), base - 1);
            QCOMPARE(View(session).Zoom(), -1);
            Item(session, "NormalSize1").trigger();
            QCOMPARE(PointSize(session.Active()), base);
        }
        TDocumentSession session;
        QCOMPARE(View(session).Zoom(), 0);
        // The sizes stop at their limits, and zooming back takes as many steps as sizes were seen.
        for (int step = 0; step < 200; ++step) View(session).ZoomBy(-1);
        session.New();
        QCOMPARE(PointSize(session.Active()), SmallestZoomedSize);
        View(session).ZoomBy(1);
        QCOMPARE(PointSize(session.Active()), SmallestZoomedSize + 1);
    }

    void ChosenFontIsShownEverywhereAndSurvivesARestart() {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QFont chosen(fixed.family(), 17);
        {
            TDocumentSession session;
            session.New();
            View(session).ZoomBy(2);
            session.Dialogs.FontAnswers = {std::nullopt, chosen};
            Item(session, "Font1").trigger();  // cancelled: nothing changes
            QCOMPARE(session.Dialogs.FontRequests.size(), size_t{1});
            const TFontRequest& request = session.Dialogs.FontRequests.front();
            QCOMPARE(request.Title, QStringLiteral("Editor font"));
            QCOMPARE(request.FixedWidthHeading, QStringLiteral("Fixed-width fonts"));
            // The dialog starts from the size the user sees.
            QCOMPARE(request.Current.pointSize(), PointSize(session.Active()));
            QCOMPARE(View(session).Zoom(), 2);

            Item(session, "Font1").trigger();
            QCOMPARE(session.Active().Editor->font().family(), fixed.family());
            QCOMPARE(PointSize(session.Active()), 17);  // the size chosen is the size seen
            QCOMPARE(View(session).Zoom(), 0);
            View(session).ZoomBy(1);
        }
        TDocumentSession session;
        session.New();
        QCOMPARE(session.Active().Editor->font().family(), fixed.family());
        QCOMPARE(PointSize(session.Active()), 18);
    }

    void DarkThemeMakesTheRulesReadableEverywhereAndSurvivesARestart() {
        const TColourScheme& dark = DarkScheme();
        {
            TDocumentSession session("[Main]\nLanguage=English\nEnableTemplates=1\n", &NavyRules);
            QVERIFY(Item(session, "DesktopTheme1").isChecked());
            session.Main().resize(700, 500);
            session.Main().show();
            session.New();
            TEditorPage& page = session.Active();
            TDocumentSession::Type(page, QStringLiteral("mov ax, 1"));
            QCOMPARE(PaintedTextColour(*page.Editor, 0, 0, 3), Navy);  // readable on white as it is

            Item(session, "DarkTheme1").trigger();
            QVERIFY(Item(session, "DarkTheme1").isChecked());
            QCOMPARE(RgbOf(QApplication::palette().color(QPalette::Base)), dark[TSchemeRole::Base]);
            QApplication::processEvents();  // the palette reaches the widgets by posted events
            const TRgb shown = PaintedTextColour(*page.Editor, 0, 0, 3);
            QCOMPARE(shown, WithContrast(Navy, dark[TSchemeRole::Base]));
            QVERIFY(ContrastRatio(shown, dark[TSchemeRole::Base]) >= ReadableContrast);
            QVERIFY(shown.Blue > shown.Red && shown.Blue > shown.Green);  // still a blue

            // Every part of the window takes the theme's colours; none keeps colours of its own.
            QStringList ownColours;
            for (const QWidget* widget : session.Main().findChildren<QWidget*>()) {
                const QPalette& colours = widget->palette();
                if (RgbOf(colours.color(QPalette::Active, QPalette::Window)) != dark[TSchemeRole::Window] ||
                    RgbOf(colours.color(QPalette::Active, QPalette::Base)) != dark[TSchemeRole::Base] ||
                    RgbOf(colours.color(QPalette::Active, QPalette::Text)) != dark[TSchemeRole::Text]) {
                    ownColours << widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
                }
            }
            QVERIFY2(ownColours.isEmpty(), qPrintable(ownColours.join(QStringLiteral(", "))));
        }
        QApplication::setPalette(QPalette());
        {
            TDocumentSession session;
            QVERIFY(Item(session, "DarkTheme1").isChecked());
            QCOMPARE(RgbOf(QApplication::palette().color(QPalette::Base)), dark[TSchemeRole::Base]);
            Item(session, "LightTheme1").trigger();
            QCOMPARE(RgbOf(QApplication::palette().color(QPalette::Base)), LightScheme()[TSchemeRole::Base]);
            // As the desktop: the desktop's own palette again.
            Item(session, "DesktopTheme1").trigger();
            QCOMPARE(QApplication::palette().color(QPalette::Base), desktopPalette_.color(QPalette::Base));
            QCOMPARE(QApplication::palette().color(QPalette::Window), desktopPalette_.color(QPalette::Window));
        }
        TDocumentSession session;
        QVERIFY(Item(session, "DesktopTheme1").isChecked());
    }

    // A choice file that says something else is no choice; a config folder that cannot be written
    // leaves the choice for this run and says so.
    void BadOrUnwritableChoicesAreNoHarm() {
        const QString folder = config_->path() + QStringLiteral("/korvel");
        QDir().mkpath(folder);
        for (const char* name : {"theme", "editor-zoom", "editor-font"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\xFF\xFE garbage 99999999999\n\0\n", 26);
        }
        int base = 0;
        {
            TDocumentSession session;
            QVERIFY(Item(session, "DesktopTheme1").isChecked());
            QCOMPARE(View(session).Zoom(), 0);
            session.New();
            base = PointSize(session.Active());
            QCOMPARE(session.Active().Editor->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        }
        QFile blocker(config_->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        test::ScopedEnvironment unwritable("XDG_CONFIG_HOME", (config_->path() + QStringLiteral("/file/config")).toStdString());
        TDocumentSession session;
        session.New();
        Item(session, "ZoomIn1").trigger();
        QCOMPARE(PointSize(session.Active()), base + 1);
        QVERIFY(!session.Main().NoticePanel->isHidden());
        QVERIFY2(session.Main().NoticePanel->text().startsWith(QStringLiteral("The choice was not kept for the next start.")),
                 qPrintable(session.Main().NoticePanel->text()));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::ViewTest)
#include "ViewTest.moc"
