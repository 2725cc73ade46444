// The templates panel with documents: Add macro appends the chosen template after the active
// document's text, outside the undo history; the list follows the language; a template that
// cannot be read is reported and the ones read before it stay listed.
#include "DocumentSession.h"

#include "EncodingCommands.h"
#include "NoticePanel.h"
#include "TemplatesManager.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace korvel {

namespace {

const QByteArray LoopText = "\tmov\tcx, 10\r\nnext:\r\n\tloop\tnext\r\n";
// "; Выход из программы в DOS" in CP866, the DOS code page.
const QByteArray Cp866Exit = "; \x82\xEB\xE5\xAE\xA4 \xA8\xA7 \xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB \xA2 DOS";

} // namespace

class TemplatesPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TScriptedDialogs& D() { return session_->Dialogs; }

    // A session whose workspace holds three templates, the second one's text unreadable when
    // asked. The workspace is made with the window, so the library is read again afterwards.
    void Start(const QByteArray& settings, bool secondUnreadable = false) {
        session_.reset();
        session_ = std::make_unique<TDocumentSession>(settings);
        WriteTemplates(secondUnreadable);
        M().English1->trigger();
        D().Errors.clear();
    }
    void WriteTemplates(bool secondUnreadable) {
        S().Workspace().MakeFolder("Templates");
        S().Write("Templates/01-loop.ini", "[Description]\r\nEnglish=Loop\r\nRussian=Цикл\r\n");
        S().Write("Templates/01-loop.txt", LoopText);
        S().Write("Templates/02-print.ini", "[Description]\r\nEnglish=Print a string\r\nRussian=Вывод строки\r\n");
        if (secondUnreadable) {
            // Opens as a regular file, but its first page fails to read, even for root.
            QVERIFY(QFile::link("/proc/self/mem", S().PathOf("Templates/02-print.txt")));
        } else {
            S().Write("Templates/02-print.txt", "\tmov\tah, 9\r\n\tint\t21h\r\n");
        }
        S().Write("Templates/03-exit.ini", "[Main]\r\nEnglish=Exit to DOS\r\n");
        S().Write("Templates/03-exit.txt", "\tmov\tax, 4C00h\r\n\tint\t21h\r\n");
    }

    QStringList ListRows() const {
        QStringList rows;
        for (int i = 0; i < session_->Main().TemplatesList->count(); ++i) rows << session_->Main().TemplatesList->item(i)->text();
        return rows;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { Start("[Main]\nLanguage=English\nEnableTemplates=1\n"); }
    void cleanup() { session_.reset(); }

    void AddMacroAppendsAfterTheDocumentOutsideUndo_data() {
        QTest::addColumn<bool>("editedBefore");
        QTest::newRow("unedited document") << false;
        QTest::newRow("edited document") << true;
    }
    void AddMacroAppendsAfterTheDocumentOutsideUndo() {
        QFETCH(bool, editedBefore);
        QByteArray tenLines;
        for (int i = 1; i <= 10; ++i) tenLines += "\tnop\t; line " + QByteArray::number(i) + "\r\n";
        S().Write("prog.asm", tenLines);
        S().Open(S().PathOf("prog.asm"));
        TEditorPage& page = S().Active();
        if (editedBefore) TDocumentSession::Type(page, "x");
        const int undoBefore = page.Editor->UndoCount();

        M().TemplatesList->setCurrentRow(0);
        QTest::mouseClick(M().TemplatesAddMacroBtn, Qt::LeftButton);
        const TTextLines& lines = page.Editor->Lines();
        QCOMPARE(lines[10], std::string_view("\tmov\tcx, 10"));
        QCOMPARE(lines[11], std::string_view("next:"));
        QCOMPARE(lines[12], std::string_view("\tloop\tnext"));
        QCOMPARE(lines.Count(), 14); // and the empty line after the last break
        for (int line = 10; line < lines.Count(); ++line) QVERIFY(lines.State(line) != InsertedLineMarker());
        QCOMPARE(page.Editor->UndoCount(), undoBefore);
        QCOMPARE(M().Undo1->isEnabled(), editedBefore);
        QVERIFY(D().Errors.isEmpty());

        // Undo takes back the edit, never the template, and the template stays unsaved.
        M().Undo1Click();
        M().Undo1Click();
        QCOMPARE(lines[0], std::string_view("\tnop\t; line 1"));
        QCOMPARE(lines[12], std::string_view("\tloop\tnext"));
        QVERIFY(page.Modified);
        QVERIFY(M().SaveAsToolBtn->isEnabled());
    }

    // Text added from the templates panel is the user's work: the page is modified until it is
    // saved, and closing it asks first, though the append is no undo step.
    void AppendedTemplateIsUnsavedUntilSaved() {
        S().New();
        TEditorPage& page = S().Active();
        M().TemplatesList->setCurrentRow(0);
        M().TemplatesAddMacroBtn->click();
        QCOMPARE(page.Editor->UndoCount(), 0);
        QVERIFY(page.Modified);
        QVERIFY(M().SaveAsToolBtn->isEnabled() && M().Saveas1->isEnabled());
        QVERIFY(!M().SaveToolBtn->isEnabled()); // no file name yet
        QVERIFY(M().Save1->isEnabled());        // which Save asks for
        QVERIFY(!M().Undo1->isEnabled());

        // Close, Close all and Exit each ask; Cancel keeps it.
        M().Close1->trigger();
        M().ToolButton6Click();
        bool canClose = true;
        M().FormCloseQuery(canClose);
        QVERIFY(!canClose);
        QCOMPARE(D().Questions, QStringList(3, QStringLiteral("File Untitled 1 unsaved, save it now?")));
        QCOMPARE(S().Count(), 1);

        // Saved as a file: Save is enabled, and once saved nothing is left to ask about.
        D().SaveAnswers.push_back(S().PathOf("loop.asm"));
        M().SaveAsToolBtn->click();
        QVERIFY(M().SaveToolBtn->isEnabled() && M().Save1->isEnabled());
        page.Editor->SetCaretPos({1, 0});
        QVERIFY(!page.Modified);
        QVERIFY(!M().SaveAsToolBtn->isEnabled());
        QCOMPARE(S().Read("loop.asm"), LoopText);
        M().Close1->trigger();
        QCOMPARE(S().Count(), 0);
        QCOMPARE(D().Questions.size(), 3);
    }

    void AddMacroAppendsToTheActiveDocumentOnly() {
        S().New();
        S().New();
        M().PageControl->setCurrentIndex(0);
        M().TemplatesList->setCurrentRow(2);
        M().TemplatesAddMacroBtn->click();
        QCOMPARE(S().Page(0).Editor->Lines().Text(), std::string("\tmov\tax, 4C00h\r\n\tint\t21h\r\n"));
        QCOMPARE(S().Page(1).Editor->Lines().Text(), std::string());
    }

    // A template is read in its own encoding and goes in in the document's, as typed text does:
    // a character the document's encoding lacks is refused, the template left out whole, with
    // the notice typing gives.
    void AddMacroWritesTheTemplateInTheDocumentsEncoding_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("expected");  // the document's bytes; empty when refused
        const QByteArray exit = "; \xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4 \xD0\xB8\xD0\xB7 \xD0\xBF\xD1\x80\xD0\xBE"
                                "\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B \xD0\xB2 DOS\r\n";
        QTest::newRow("CP866 template, UTF-8 document") << 3 << "UTF-8" << exit;
        QTest::newRow("CP866 template, Windows-1251 document")
            << 3 << "Windows-1251" << QByteArray("; \xC2\xFB\xF5\xEE\xE4 \xE8\xE7 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB \xE2 DOS\r\n");
        QTest::newRow("CP866 template, CP866 document") << 3 << "CP866" << Cp866Exit + "\r\n";
        QTest::newRow("UTF-8 euro sign, Windows-1251 document") << 4 << "Windows-1251" << QByteArray("db '\x88'\r\n");
        QTest::newRow("UTF-8 euro sign, CP866 document") << 4 << "CP866" << QByteArray();
        QTest::newRow("UTF-8 euro sign, UTF-8 document") << 4 << "UTF-8" << QByteArray("db '\xE2\x82\xAC'\r\n");
    }
    void AddMacroWritesTheTemplateInTheDocumentsEncoding() {
        QFETCH(int, row);
        QFETCH(QString, encoding);
        QFETCH(QByteArray, expected);
        S().Write("Templates/04-ru.ini", "[Description]\r\nEnglish=Russian comment\r\n");
        S().Write("Templates/04-ru.txt", Cp866Exit + "\r\n");
        S().Write("Templates/05-euro.ini", "[Description]\r\nEnglish=Euro\r\n");
        S().Write("Templates/05-euro.txt", "db '\xE2\x82\xAC'\r\n");
        M().English1->trigger();
        S().New();
        TEditorPage& page = S().Active();
        const std::optional<TTextEncoding> documentEncoding = EncodingByName(encoding.toStdString());
        QVERIFY(documentEncoding);
        M().EncodingCommands->ReopenItem(*documentEncoding)->trigger();

        M().TemplatesList->setCurrentRow(row);
        M().TemplatesAddMacroBtn->click();
        QCOMPARE(QByteArray::fromStdString(page.Editor->Lines().Text()), expected);
        QVERIFY(D().Errors.isEmpty());
        QCOMPARE(M().NoticePanel->isHidden(), !expected.isEmpty());
        if (expected.isEmpty()) {
            QCOMPARE(M().NoticePanel->text(), QStringLiteral("Not inserted: CP866 has no \"\u20AC\" (U+20AC). To use it, "
                                                             "convert the document to UTF-8 (File > Encoding)."));
            QVERIFY(!page.Modified);
        }
    }

    void AddMacroWithoutAChosenTemplateAppendsNothing() {
        S().New();
        TDocumentSession::Type(S().Active(), "x");
        QCOMPARE(M().SelectedTemplateIndex(), -1);
        M().TemplatesAddMacroBtn->click();
        QCOMPARE(S().Active().Editor->Lines().Text(), std::string("x"));
        QVERIFY(D().Errors.isEmpty());
    }

    void ListFollowsTheLanguageWithNothingSelected() {
        QCOMPARE(ListRows(), (QStringList{"Loop", "Print a string", "Exit to DOS"}));
        M().TemplatesList->setCurrentRow(1);
        QCOMPARE(M().SelectedTemplateIndex(), 1);
        M().N2->trigger();
        QCOMPARE(ListRows(), (QStringList{"Цикл", "Вывод строки", "Error"}));
        QCOMPARE(M().SelectedTemplateIndex(), -1);
        QCOMPARE(M().TemplatesList->currentRow(), -1);
        M().English1->trigger();
        QCOMPARE(ListRows(), (QStringList{"Loop", "Print a string", "Exit to DOS"}));
        QCOMPARE(M().SelectedTemplateIndex(), -1);
    }

    void UnreadableTemplateIsReportedAndTheOnesBeforeItStay() {
        Start("[Main]\nLanguage=English\nEnableTemplates=1\n", true);
        M().N2->trigger();
        QCOMPARE(D().Errors.size(), 1);
        QVERIFY2(D().Errors[0].startsWith("Cannot open file \"./Templates/02-print.txt\". "), qPrintable(D().Errors[0]));
        QCOMPARE(ListRows(), QStringList{"Цикл"});
        QCOMPARE(M().TemplatesManager->Count(), 1);

        // What is listed can be appended.
        S().New();
        M().TemplatesList->setCurrentRow(0);
        M().TemplatesAddMacroBtn->click();
        QCOMPARE(S().Active().Editor->Lines().Text(), std::string(LoopText.constData()));
    }

    void DisabledTemplatesAreStillReadByALanguageCommand() {
        Start("[Main]\nLanguage=English\nEnableTemplates=0\n");
        QVERIFY(!M().TemplatesToolBtn->isEnabled());
        QVERIFY(M().TemplatesPanel->isHidden());
        M().N2->trigger();
        QCOMPARE(ListRows(), (QStringList{"Цикл", "Вывод строки", "Error"}));
        QVERIFY(M().TemplatesPanel->isHidden());
        QVERIFY(D().Errors.isEmpty());
    }
};

} // namespace korvel

QTEST_MAIN(korvel::TemplatesPanelTest)
#include "TemplatesPanelTest.moc"
