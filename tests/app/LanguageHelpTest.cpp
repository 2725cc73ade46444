// The help on the language in the window, as a user meets it: tips where the mouse rests on an
// instruction, a directive and an INT (the function the code before it selects) in English and
// in Russian, F1 with the entry and the index in the reference panel, the panel's search and
// links, and completion while typing (what it offers, in which letter case, its keys, where it
// stays closed).
#include "DocumentSession.h"

#include "CompletionController.h"
#include "CompletionPopup.h"
#include "HelpPanel.h"
#include "HoverTips.h"
#include "LanguageHelp.h"

#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace korvel {

namespace {

const QByteArray Program =
    "\t.model small\r\n"       // 0
    "\t.code\r\n"              // 1
    "start:\tmov ah, 09h\r\n"  // 2
    "\tint 21h ; print\r\n"    // 3
    "\tmov ax, 4C00h\r\n"      // 4
    "\tint 21h\r\n"            // 5
    "\r\n";                    // 6

} // namespace

class LanguageHelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TLanguageHelp& Help() { return *M().LanguageHelp; }
    THelpPanel& Panel() { return *Help().Panel; }
    TCodeEditor& E() { return *S().Active().Editor; }
    TCompletionController& Completion() { return *E().findChild<TCompletionController*>(); }

    // The shipped reference, copied into the workspace as a teacher would.
    void CopyReference() {
        S().Workspace().MakeFolder(QStringLiteral("Reference"));
        const QDir shipped(QStringLiteral(KORVEL_SOURCE_DIR "/data/Reference"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.ref")}, QDir::Files)) {
            QFile file(shipped.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            S().Write(QStringLiteral("Reference/") + name, file.readAll());
        }
    }
    void OpenDocument(const QByteArray& text) {
        S().Write(QStringLiteral("prog.asm"), text);
        S().Open(S().PathOf(QStringLiteral("prog.asm")));
    }
    // The tip for the middle of the character at `pos`.
    QString TipAt(TTextPos pos) {
        const THoverTips* tips = E().findChild<THoverTips*>();
        if (tips == nullptr) return QStringLiteral("<no tips>");
        const std::optional<THoverTips::TTip> tip = tips->TipAt(E().CharacterRect(pos).center());
        return tip ? tip->Html : QString();
    }
    QString Line(int line) { return QString::fromUtf8(E().Lines()[line]); }
    void TypeAtEnd(int line, const QString& text) {
        E().SetCaretPos({line, static_cast<int>(E().Lines()[line].size())});
        QTest::keyClicks(&E(), text);
    }
    QStringList Offered() {
        QStringList words;
        for (const TCompletionItem& item : Completion().Items()) words << QString::fromStdString(item.Text);
        return words;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        session_ = std::make_unique<TDocumentSession>();
        CopyReference();
        M().show(); // the panel shows only in a shown window
        M().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&M()));
    }
    void cleanup() {
        if (session_) QVERIFY2(S().Dialogs.Errors.isEmpty(), qPrintable(S().Dialogs.Errors.join('\n')));
        session_.reset();
    }

    void TipsTellTheEntryAndTheFunctionInTheInterfaceLanguage() {
        OpenDocument(Program);
        QVERIFY(!Help().Library().Loaded()); // not read at start-up, nor when a document opens
        QString tip = TipAt({2, 7});
        QVERIFY(Help().Library().Loaded());
        QVERIFY2(tip.contains(QStringLiteral("<b>MOV</b> — Copy data")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Flags: not changed")), qPrintable(tip));
        tip = TipAt({0, 3});
        QVERIFY2(tip.contains(QStringLiteral("<b>.MODEL, MODEL</b> — Choose the memory model")), qPrintable(tip));
        tip = TipAt({3, 2});
        QVERIFY2(tip.contains(QStringLiteral("<b>INT 21h, AH = 09h</b> — Write a string")), qPrintable(tip));
        QVERIFY2(TipAt({5, 6}).contains(QStringLiteral("INT 21h, AH = 4Ch")), qPrintable(TipAt({5, 6})));
        QCOMPARE(TipAt({3, 12}), QString()); // the comment
        QCOMPARE(TipAt({2, 2}), QString());  // the label is the document's own name

        M().N2->trigger();
        tip = TipAt({2, 7});
        QVERIFY2(tip.contains(QStringLiteral("Пересылка данных")) && tip.contains(QStringLiteral("Флаги: не изменяются")),
                 qPrintable(tip));
        QVERIFY2(TipAt({0, 3}).contains(QStringLiteral("Выбор модели памяти")), qPrintable(TipAt({0, 3})));
        QVERIFY2(TipAt({3, 2}).contains(QStringLiteral("— Вывод строки")), qPrintable(TipAt({3, 2})));

        // As the platform asks when the mouse rests: the tip shows, and a place with nothing hides it.
        QWidget* viewport = E().viewport();
        const QPoint point = E().CharacterRect({3, 2}).center();
        QHelpEvent rest(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &rest);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("Вывод строки")));
        const QPoint past = E().CharacterRect({6, 0}).center() + QPoint(200, 0); // past a line's end
        QHelpEvent nothing(QEvent::ToolTip, past, viewport->mapToGlobal(past));
        QApplication::sendEvent(viewport, &nothing);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void F1ShowsTheEntryAtTheCaretOrTheIndex() {
        OpenDocument(Program);
        QVERIFY(Panel().isHidden());
        E().SetCaretPos({3, 3});
        Help().ReferenceHelp1->trigger();
        QVERIFY(Panel().isVisible());
        QVERIFY2(Panel().EntryView->toPlainText().contains(QStringLiteral("Write a string")),
                 qPrintable(Panel().EntryView->toPlainText()));
        QVERIFY(Panel().Index->currentItem() != nullptr);
        QVERIFY2(Panel().Index->currentItem()->text().startsWith(QStringLiteral("INT 21h AH=09h")),
                 qPrintable(Panel().Index->currentItem()->text()));

        E().SetCaretPos({0, 4});
        Help().ReferenceHelp1->trigger();
        QVERIFY(Panel().EntryView->toPlainText().startsWith(QStringLiteral(".MODEL")));
        QVERIFY(Panel().BackButton->isEnabled());
        QVERIFY(Panel().Back());
        QVERIFY(Panel().EntryView->toPlainText().contains(QStringLiteral("Write a string")));

        // Nothing at the caret the reference knows: the index, ready for a word.
        E().SetCaretPos({6, 0});
        Help().ReferenceHelp1->trigger();
        QCOMPARE(Panel().Shown(), std::string("index:"));
        QVERIFY(Panel().EntryView->toPlainText().contains(QStringLiteral("DOS and BIOS functions")));

        // The panel follows the language, and so does a list of functions.
        M().N2->trigger();
        QVERIFY(Panel().EntryView->toPlainText().contains(QStringLiteral("Функции DOS и BIOS")));
        QVERIFY(Panel().Search->hasFocus()); // the index is ready for a word
        E().Lines().LoadFromBytes("\tint 21h\r\n");
        E().SetCaretPos({0, 2});
        Help().ReferenceHelp1->trigger(); // with the keyboard in the panel: the index again
        QCOMPARE(Panel().Shown(), std::string("index:"));
        E().setFocus();
        Help().ReferenceHelp1->trigger();
        QCOMPARE(Panel().Shown(), std::string("int:33")); // the code does not tell the function: all of them
        QVERIFY(Panel().EntryView->toPlainText().contains(QStringLiteral("Вывод строки")));
        Help().ReferenceHelp1->trigger(); // again: the keyboard goes to the entry
        QVERIFY(Panel().EntryView->hasFocus());

        M().ToolButton6->click(); // no document
        Help().ReferenceHelp1->trigger();
        QCOMPARE(Panel().Shown(), std::string("index:"));
    }

    void ThePanelSearchesAndFollowsLinks() {
        M().View1->actions().last()->trigger(); // View > Reference
        QVERIFY(Panel().isVisible());
        QCOMPARE(Panel().Shown(), std::string("index:"));
        const int all = Panel().Index->count();
        QVERIFY(all > 700);
        Panel().Search->setText(QStringLiteral("write a str"));
        int shown = 0;
        for (int row = 0; row < all; ++row) shown += Panel().Index->item(row)->isHidden() ? 0 : 1;
        QVERIFY2(shown >= 1 && shown < 5, qPrintable(QString::number(shown)));
        QTest::keyClick(Panel().Search, Qt::Key_Return);
        QVERIFY(Panel().EntryView->toPlainText().contains(QStringLiteral("Write a string")));

        // A link of its "See also" leads on, Back returns.
        const std::string before = Panel().Shown();
        emit Panel().EntryView->anchorClicked(QUrl(QStringLiteral("int:33")));
        QCOMPARE(Panel().Shown(), std::string("int:33"));
        QVERIFY(Panel().EntryView->toPlainText().contains(QStringLiteral("4Ch")));
        QVERIFY(Panel().Back());
        QCOMPARE(Panel().Shown(), before);
        emit Panel().EntryView->anchorClicked(QUrl(QStringLiteral("http://example.org/"))); // not ours: nothing
        QCOMPARE(Panel().Shown(), before);
    }

    void CompletionOffersWhatIsTypedInTheDocumentsCase() {
        OpenDocument(Program);
        TypeAtEnd(6, QStringLiteral("    m"));
        QVERIFY(!Completion().IsOpen()); // one letter is not enough
        QTest::keyClick(&E(), Qt::Key_O);
        QVERIFY(Completion().IsOpen());
        QVERIFY(Completion().Popup().isVisible());
        QCOMPARE(Offered().value(0), QStringLiteral("mov"));
        for (const QString& word : Offered()) QVERIFY2(word.startsWith(QStringLiteral("mo")), qPrintable(word));
        QTest::keyClick(&E(), Qt::Key_V);
        QTest::keyClick(&E(), Qt::Key_S);
        QVERIFY(Offered().contains(QStringLiteral("movsb")));
        QVERIFY(!Offered().contains(QStringLiteral("mov")));
        QTest::keyClick(&E(), Qt::Key_Down);
        QCOMPARE(Completion().Popup().Choice(), 1);
        const QString chosen = Offered().value(1);
        QTest::keyClick(&E(), Qt::Key_Return);
        QVERIFY(!Completion().IsOpen());
        QCOMPARE(Line(6), QStringLiteral("    ") + chosen);
        QCOMPARE(E().Lines().Count(), 8); // Enter took the word and made no new line
        E().Undo();
        QCOMPARE(Line(6), QStringLiteral("    movs"));

        // Tab takes the first; the caret ends after it.
        TypeAtEnd(6, QStringLiteral(" ax, d"));
        QVERIFY(!Completion().IsOpen());
        QTest::keyClick(&E(), Qt::Key_S);
        QVERIFY(Completion().IsOpen());
        QCOMPARE(Offered().value(0), QStringLiteral("ds"));
        QTest::keyClick(&E(), Qt::Key_Tab);
        QCOMPARE(Line(6), QStringLiteral("    movs ax, ds"));
        QCOMPARE(E().CaretPos(), (TTextPos{6, 15}));

        // Esc closes it until the next word.
        E().Lines().AppendLines({""});
        TypeAtEnd(7, QStringLiteral("    pu"));
        QVERIFY(Completion().IsOpen());
        QTest::keyClick(&E(), Qt::Key_Escape);
        QVERIFY(!Completion().IsOpen());
        QTest::keyClicks(&E(), QStringLiteral("sh"));
        QVERIFY(!Completion().IsOpen());
        QTest::keyClicks(&E(), QStringLiteral(" ax"));
        QVERIFY(Completion().IsOpen());
        QTest::keyClick(&E(), Qt::Key_Space);
        QVERIFY(!Completion().IsOpen()); // a blank ends the word and the list
        QCOMPARE(Line(7), QStringLiteral("    push ax "));

        // Ctrl+Space opens it at once, also on one letter; moving the caret closes it.
        QTest::keyClicks(&E(), QStringLiteral("; b"));
        QTest::keyClick(&E(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!Completion().IsOpen()); // never in a comment
        E().Lines().AppendLines({""});
        TypeAtEnd(8, QStringLiteral("    b"));
        QTest::keyClick(&E(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(Completion().IsOpen());
        QTest::keyClick(&E(), Qt::Key_Left);
        QVERIFY(!Completion().IsOpen());
    }

    void TheDocumentsOwnNamesHaveTipsAndComplete() {
        OpenDocument("print_num proc near ; AX in decimal\r\n"
                     "\tret\r\n"
                     "print_num endp\r\n"
                     "start:\tcall print_num\r\n"
                     "\r\n");
        const QString tip = TipAt({3, 13});
        QVERIFY2(tip.contains(QStringLiteral("<b>print_num</b> — procedure")) &&
                     tip.contains(QStringLiteral("<code>print_num proc near ; AX in decimal</code>")),
                 qPrintable(tip));
        // Typed in, the text's new names count at once.
        TypeAtEnd(4, QStringLiteral("    jmp st"));
        QVERIFY(Completion().IsOpen());
        QVERIFY2(Offered().contains(QStringLiteral("start")), qPrintable(Offered().join(' '))); // and ST, a register
        QTest::keyClick(&E(), Qt::Key_Escape);
        E().Lines().AppendLines({""});
        TypeAtEnd(5, QStringLiteral("    call pri"));
        QVERIFY(Completion().IsOpen());
        QCOMPARE(Offered().value(0), QStringLiteral("print_num"));
        QCOMPARE(QString::fromStdString(Completion().Items().front().Kind), QStringLiteral("procedure"));
        QTest::keyClick(&E(), Qt::Key_Tab);
        QCOMPARE(Line(5), QStringLiteral("    call print_num"));
    }

    void CompletionStaysOutOfCommentsAndStringsAndFollowsUpperCase() {
        OpenDocument("\tMOV AX, @DATA\r\n\tMOV DS, AX\r\n\r\n");
        TypeAtEnd(2, QStringLiteral("    mo"));
        QVERIFY(Completion().IsOpen());
        QCOMPARE(Offered().value(0), QStringLiteral("MOV"));
        QTest::keyClick(&E(), Qt::Key_Return);
        QCOMPARE(Line(2), QStringLiteral("    MOV"));
        QTest::keyClicks(&E(), QStringLiteral(" AX, ; mo"));
        QVERIFY(!Completion().IsOpen());
        E().Lines().AppendLines({""});
        TypeAtEnd(3, QStringLiteral("MSG DB 'mo"));
        QVERIFY(!Completion().IsOpen());
        QTest::keyClicks(&E(), QStringLiteral("v', 0 "));
        QVERIFY(!Completion().IsOpen());
        QCOMPARE(Line(3), QStringLiteral("MSG DB 'mov', 0 "));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::LanguageHelpTest)
#include "LanguageHelpTest.moc"
