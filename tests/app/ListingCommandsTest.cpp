// Export as HTML and Copy with colours: the document's text, every line of it, with the
// colours of its tokens, whether the whole document or its selection goes out.
#include "DocumentSession.h"

#include "ColourContrast.h"
#include "ListingCommands.h"
#include "PaletteColors.h"
#include "ScopedEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

namespace korvel {

namespace {

// "mov" in bold navy, a comment in green to the line's end, a string in red that runs over lines.
const QByteArray Rules = "<UniHighlighter>\r\n<Range Name=\"Code\">\r\n"
                         "<KW Name=\"Words\"><Attri><Fore>$8B0000</Fore><Style>B</Style></Attri><W>mov</W></KW>\r\n"
                         "<Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol>"
                         "<Def><Fore>$008000</Fore></Def></Range>\r\n"
                         "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol>"
                         "<Def><Fore>$0000C0</Fore></Def></Range>\r\n"
                         "</Range>\r\n</UniHighlighter>\r\n";
constexpr TRgb Navy{0, 0, 139};
constexpr TRgb Green{0, 128, 0};
constexpr TRgb Red{192, 0, 0};

QString Hex(TRgb colour) { return QColorOf(colour).name(QColor::HexRgb); }

// The colour a page gives the first run of `text`: of its span's class, or of the span itself.
QString ColourOfRun(const QString& html, const QString& text) {
    const qsizetype at = html.indexOf(text);
    if (at < 0) return QStringLiteral("<no %1>").arg(text);
    const qsizetype span = html.lastIndexOf(QStringLiteral("<span class=\""), at);
    if (span < 0 || html.lastIndexOf(QStringLiteral("</span>"), at) > span) return QStringLiteral("<plain>");
    const qsizetype classStart = span + 13;
    const QString name = html.mid(classStart, html.indexOf(QLatin1Char('"'), classStart) - classStart);
    const QRegularExpression rule(QStringLiteral("\\.%1 \\{ color:(#[0-9a-f]{6});").arg(name));
    const QRegularExpressionMatch match = rule.match(html);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no colour for %1>").arg(name);
}

// What a page shows as text: without its markup, its entities read.
QString TextOfPage(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    // The break after the page's last line reads as a blank.
    QString text = document.toPlainText();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

} // namespace

class ListingCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<test::ScopedEnvironment> configVariable_;

    static QAction& Item(TDocumentSession& session, const char* name) {
        QAction* item = session.Main().findChild<QAction*>(QLatin1String(name));
        if (item == nullptr) qFatal("no item %s", name);
        return *item;
    }
    // A document of numbered lines opened from a file: "mov ax, N ; line N" and a string that
    // runs from line 3 to line 5.
    static TEditorPage& OpenNumberedLines(TDocumentSession& session, int count) {
        QByteArray text;
        for (int line = 1; line <= count; ++line) {
            if (line > 1) text += "\r\n";
            if (line == 3) {
                text += "db 'text & <more>";
            } else if (line == 5) {
                text += "end of string' mov";
            } else {
                text += "mov ax, " + QByteArray::number(line) + " ; line " + QByteArray::number(line);
            }
        }
        session.Write(QStringLiteral("lines.asm"), text);
        session.Open(session.PathOf(QStringLiteral("lines.asm")));
        return session.Active();
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        config_ = std::make_unique<QTemporaryDir>();
        configVariable_ = std::make_unique<test::ScopedEnvironment>("XDG_CONFIG_HOME", config_->path().toStdString());
    }
    void cleanup() {
        QApplication::setPalette(QPalette());
        configVariable_.reset();
        config_.reset();
    }

    void ExportWritesThePageInTheColoursTheDocumentShowsIn() {
        TDocumentSession session("[Main]\nLanguage=English\nEnableTemplates=1\n", &Rules);
        QVERIFY(!Item(session, "ExportHtml1").isEnabled());
        TEditorPage& page = OpenNumberedLines(session, 6);
        QVERIFY(Item(session, "ExportHtml1").isEnabled());
        const QString target = session.PathOf(QStringLiteral("out.html"));
        session.Dialogs.SaveAnswers.push_back(target);
        Item(session, "LightTheme1").trigger();
        Item(session, "ExportHtml1").trigger();
        QVERIFY2(session.Dialogs.Errors.isEmpty(), qPrintable(session.Dialogs.Errors.join('\n')));
        QCOMPARE(session.Dialogs.SaveRequests.back().FileName, QStringLiteral("lines.html"));
        QString html = QString::fromUtf8(session.Read(QStringLiteral("out.html")));
        QCOMPARE(TextOfPage(html), QString::fromUtf8(page.Editor->Lines().Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(ColourOfRun(html, QStringLiteral(">mov<")), Hex(Navy));
        QCOMPARE(ColourOfRun(html, QStringLiteral("; line ")), Hex(Green));
        QCOMPARE(ColourOfRun(html, QStringLiteral("end of string'")), Hex(Red));  // opened two lines before
        QVERIFY(html.contains(QStringLiteral("&amp; &lt;more&gt;")));

        // In the dark theme, the colours the editor shows there: readable on its background.
        const TColourScheme& dark = DarkScheme();
        Item(session, "DarkTheme1").trigger();
        QApplication::processEvents();
        session.Dialogs.SaveAnswers.push_back(target);
        Item(session, "ExportHtml1").trigger();
        html = QString::fromUtf8(session.Read(QStringLiteral("out.html")));
        QVERIFY(html.contains(QStringLiteral("background-color:%1;").arg(Hex(dark[TSchemeRole::Base]))));
        QCOMPARE(ColourOfRun(html, QStringLiteral(">mov<")), Hex(WithContrast(Navy, dark[TSchemeRole::Base])));
        QCOMPARE(ColourOfRun(html, QStringLiteral("; line ")), Hex(WithContrast(Green, dark[TSchemeRole::Base])));

        // A cancelled dialog writes nothing; a file that cannot be written is an error, and the
        // file already there stays.
        session.Write(QStringLiteral("kept.html"), "kept");
        session.Dialogs.SaveAnswers.push_back(std::nullopt);
        Item(session, "ExportHtml1").trigger();
        session.Dialogs.SaveAnswers.push_back(session.PathOf(QStringLiteral("no such folder/out.html")));
        Item(session, "ExportHtml1").trigger();
        QCOMPARE(session.Dialogs.Errors.size(), 1);
        QCOMPARE(session.Read(QStringLiteral("kept.html")), QByteArray("kept"));
    }

    void CopyWithColoursPutsTheSelectionAsPageRichTextAndPlainText() {
        TDocumentSession session("[Main]\nLanguage=English\nEnableTemplates=1\n", &Rules);
        TEditorPage& page = OpenNumberedLines(session, 6);
        // Nothing selected: nothing to copy.
        Item(session, "CopyWithColours1").trigger();
        QCOMPARE(session.Dialogs.Beeps, 1);

        // From the middle of line 2 to the end of line 5, through a string opened on line 3.
        page.Editor->SetSelection({1, 4}, {4, 18});
        Item(session, "CopyWithColours1").trigger();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        const QString expected = QStringLiteral("ax, 2 ; line 2\ndb 'text & <more>\nmov ax, 4 ; line 4\nend of string' mov");
        QCOMPARE(data->text(), expected);
        QCOMPARE(TextOfPage(data->html()), expected);
        QCOMPARE(ColourOfRun(data->html(), QStringLiteral(">mov<")), Hex(Navy));
        QCOMPARE(ColourOfRun(data->html(), QStringLiteral("; line ")), Hex(Green));
        QCOMPARE(ColourOfRun(data->html(), QStringLiteral("mov ax, ")), Hex(Red));

        const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
        QCOMPARE(data->data(QStringLiteral("application/rtf")), rtf);
        QVERIFY2(rtf.startsWith("{\\rtf1"), rtf.constData());
        for (const QByteArray& piece : {QByteArray("\\red0\\green0\\blue139;"), QByteArray("\\red0\\green128\\blue0;"),
                                        QByteArray("ax, 2 "), QByteArray(" 'text & <more>}\\line"),
                                        QByteArray("\\b mov}"), QByteArray("end of string' }")}) {
            QVERIFY2(rtf.contains(piece), (piece + " in " + rtf).constData());
        }
        // Paper is white: the dark theme changes nothing of a copy.
        Item(session, "DarkTheme1").trigger();
        QApplication::processEvents();
        Item(session, "CopyWithColours1").trigger();
        QCOMPARE(ColourOfRun(QApplication::clipboard()->mimeData()->html(), QStringLiteral(">mov<")), Hex(Navy));
    }

};

} // namespace korvel

QTEST_MAIN(korvel::ListingCommandsTest)
#include "ListingCommandsTest.moc"
