// The find bar and the go-to-line bar as a user meets them, on a Russian document saved in
// Windows-1251: search as you type, next and previous with wrapping, the count, the marks,
// replacing (one match, every match, in the selection) with one undo step, what the encoding
// cannot hold, going to a line, the keys, the language, and a long document that keeps the
// window free while it is counted.
#include "DocumentSession.h"

#include "FindBar.h"
#include "GoToLineBar.h"
#include "TextCodec.h"
#include "Translator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace korvel {

namespace {

// "Привет" three times, once in capitals, and "приветствие" once, in Windows-1251.
const QString RussianText = QStringLiteral(
    "msg db 'Привет, мир!$' ; приветствие\r\n"
    "    mov ax, @data\r\n"
    "    ; ПРИВЕТ ещё раз\r\n"
    "    lea dx, msg ; привет\r\n");

QByteArray Windows1251(const QString& text) {
    return QByteArray::fromStdString(Encode(TTextEncoding::Windows1251, text.toStdU32String()));
}

} // namespace

class SearchBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TFindBar& F() { return *session_->Main().FindBar; }
    TGoToLineBar& G() { return *session_->Main().GoToLineBar; }
    TCodeEditor& E() { return *S().Active().Editor; }

    TEditorPage& OpenRussian() {
        S().Write("privet.asm", Windows1251(RussianText));
        S().Open(S().PathOf("privet.asm"));
        return S().Active();
    }
    QString Selected() { return E().SelText(); }
    TTextRange Selection() { return {E().Model().SelStart(), E().Model().SelEnd()}; }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    void cleanup() {
        if (session_) QVERIFY(S().Dialogs.Errors.isEmpty());
        session_.reset();
    }

    void FindsAsYouTypeAndGoesRoundWithANote() {
        OpenRussian();
        E().SetCaretPos({1, 0});
        M().ToolButton15->click();
        QVERIFY(!F().isHidden());
        QVERIFY(!F().ReplaceShown());
        QVERIFY(F().FindEdit->hasFocus() || !M().isVisible());
        F().FindEdit->setText(QStringLiteral("привет"));
        // From the caret on: the one in capitals on line 3 first, letter case ignored.
        QCOMPARE(Selection(), (TTextRange{{2, 6}, {2, 12}}));
        QCOMPARE(Selected(), QStringLiteral("ПРИВЕТ"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 3 of 4"));
        const std::vector<TTextRange> marked{
            {{0, 8}, {0, 14}}, {{0, 25}, {0, 31}}, {{2, 6}, {2, 12}}, {{3, 18}, {3, 24}}};
        QCOMPARE(E().Marks(0, 4), marked);
        QCOMPARE(E().Marks(1, 2).size(), size_t{1}); // only what the lines asked for hold

        emit F().FindNextRequested();
        QCOMPARE(Selection(), (TTextRange{{3, 18}, {3, 24}}));
        QCOMPARE(F().FindCountLabel->text(), QStringLiteral("Match 4 of 4"));
        QVERIFY(F().FindNoteLabel->isHidden());
        M().FindNextClick(); // F3: past the end, on from the top
        QCOMPARE(Selection(), (TTextRange{{0, 8}, {0, 14}}));
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Passed the end, went on from the top"));
        QCOMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 4"));
        M().FindPreviousClick(); // Shift+F3: back round the start
        QCOMPARE(Selection(), (TTextRange{{3, 18}, {3, 24}}));
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Passed the start, went on from the bottom"));

        // Options: letter case, then whole words.
        F().MatchCaseCheck->setChecked(true);
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 2 of 2"));
        F().MatchCaseCheck->setChecked(false);
        F().WholeWordsCheck->setChecked(true);
        QTRY_COMPARE(F().FindCountLabel->text().right(4), QStringLiteral("of 3")); // not "приветствие"

        // Nothing to find: the field says so and the selection goes.
        F().FindEdit->setText(QStringLiteral("пока"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Not found"));
        QCOMPARE(E().SelLength(), 0);
        QVERIFY(F().FindEdit->palette().color(QPalette::Base) != F().palette().color(QPalette::Base));

        // Closing takes the marks away and gives the editor the focus back.
        emit F().CloseRequested();
        QVERIFY(F().isHidden());
        QVERIFY(!E().HasMarkSource());
    }

    void TheTextToFindComesFromASelectionWithinALine() {
        OpenRussian();
        E().SetSelection({1, 4}, {1, 7});
        M().ToolButton15Click();
        QCOMPARE(F().FindEdit->text(), QStringLiteral("mov"));
        QCOMPARE(Selection(), (TTextRange{{1, 4}, {1, 7}}));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 1"));
        // Across lines it does not; Replace... then works in that selection.
        E().SetSelection({0, 0}, {2, 0});
        M().ToolButton16Click();
        QCOMPARE(F().FindEdit->text(), QStringLiteral("mov"));
        QVERIFY(F().ReplaceShown());
        QVERIFY(F().InSelectionCheck->isChecked());
    }

    void RegularExpressionsWithGroupsAndBadPatterns() {
        TEditorPage& page = OpenRussian();
        M().ToolButton16Click();
        F().RegexCheck->setChecked(true);
        F().FindEdit->setText(QStringLiteral("(mov|lea) (\\S+), (\\S+)"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 2"));
        F().ReplaceEdit->setText(QStringLiteral("$1 $3, \\2"));
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 2"));
        QCOMPARE(page.Editor->Lines()[1], std::string_view("    mov @data, ax"));
        QCOMPARE(page.Editor->Lines()[3].substr(0, 16), std::string_view("    lea msg, dx "));

        F().FindEdit->setText(QStringLiteral("при(вет"));
        QVERIFY(F().FindNoteLabel->text().startsWith(QStringLiteral("Not a valid regular expression: ")));
        QVERIFY(!E().HasMarkSource());
        F().ReplaceAllBtn->click(); // nothing to replace with a bad pattern
        QCOMPARE(page.Editor->Lines()[1], std::string_view("    mov @data, ax"));
    }

    void ReplacingKeepsTheEncodingAndReplaceAllIsOneUndoStep() {
        TEditorPage& page = OpenRussian();
        const std::string original = page.Editor->Lines().Text();
        M().ToolButton16Click();
        F().FindEdit->setText(QStringLiteral("привет"));
        F().ReplaceEdit->setText(QStringLiteral("Здравствуй"));

        // Replace and find: the selected match, then the next one is selected.
        QCOMPARE(Selection(), (TTextRange{{0, 8}, {0, 14}}));
        F().ReplaceFindBtn->click();
        QCOMPARE(Selection(), (TTextRange{{0, 29}, {0, 35}}));
        QCOMPARE(E().Lines()[0].substr(8, 10), std::string_view("\xC7\xE4\xF0\xE0\xE2\xF1\xF2\xE2\xF3\xE9"));
        // Replace alone: the match goes, nothing more is selected.
        F().ReplaceBtn->click();
        QCOMPARE(E().SelLength(), 0);
        QCOMPARE(page.Editor->UndoCount(), 2);

        // Replace all, in the selection: only the third line's.
        E().SetSelection({2, 0}, {3, 0});
        F().InSelectionCheck->setChecked(true);
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 1"));
        QCOMPARE(DecodeForTest(page, 2), QStringLiteral("    ; Здравствуй ещё раз"));
        QCOMPARE(DecodeForTest(page, 3), QStringLiteral("    lea dx, msg ; привет"));
        QCOMPARE(Selection(), (TTextRange{{2, 0}, {3, 0}}));

        // In the whole document, as one step to undo.
        F().InSelectionCheck->setChecked(false);
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 1"));
        QCOMPARE(page.Editor->UndoCount(), 4);
        M().Undo1->trigger();
        QCOMPARE(DecodeForTest(page, 3), QStringLiteral("    lea dx, msg ; привет"));
        while (page.Editor->UndoCount() > 0) M().Undo1->trigger();
        QCOMPARE(page.Editor->Lines().Text(), original);

        // Saved, the file holds Windows-1251 bytes.
        F().ReplaceAllBtn->click();
        S().Dialogs.SaveAnswers.push_back(S().PathOf("saved.asm"));
        M().Saveas1->trigger();
        QCOMPARE(S().Read("saved.asm"), Windows1251(QString(RussianText).replace(QStringLiteral("Привет"), QStringLiteral("Здравствуй"))
                                                        .replace(QStringLiteral("ПРИВЕТ"), QStringLiteral("Здравствуй"))
                                                        .replace(QStringLiteral("привет"), QStringLiteral("Здравствуй"))));
    }

    // "In selection": typing looks for the text without taking the user's selection away, and
    // Replace all replaces every match in it, also after F3 went to a match elsewhere.
    void ReplaceAllWorksInTheSelectionTheUserMade() {
        TEditorPage& page = OpenRussian();
        E().SetSelection({0, 0}, {3, 0});
        M().ToolButton16Click();
        QVERIFY(F().InSelectionCheck->isChecked());
        F().FindEdit->setText(QStringLiteral("привет"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Matches: 4"));
        QCOMPARE(Selection(), (TTextRange{{0, 0}, {3, 0}}));
        F().ReplaceEdit->setText(QStringLiteral("пока"));
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 3"));
        QCOMPARE(DecodeForTest(page, 2), QStringLiteral("    ; пока ещё раз"));
        QCOMPARE(DecodeForTest(page, 3), QStringLiteral("    lea dx, msg ; привет"));
        M().Undo1->trigger();

        E().SetSelection({0, 0}, {3, 0});
        M().FindNextClick();
        QCOMPARE(Selection(), (TTextRange{{3, 18}, {3, 24}}));
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 3"));
        QCOMPARE(DecodeForTest(page, 3), QStringLiteral("    lea dx, msg ; привет"));
        M().Undo1->trigger();

        // A selection the user makes afterwards is the range from then on.
        E().SetSelection({2, 0}, {4, 0});
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 2"));
        QCOMPARE(DecodeForTest(page, 0), QStringLiteral("msg db 'Привет, мир!$' ; приветствие"));
    }

    void AReplacementTheEncodingCannotHoldIsRefusedInTheBar() {
        TEditorPage& page = OpenRussian();
        const std::string original = page.Editor->Lines().Text();
        M().ToolButton16Click();
        F().FindEdit->setText(QStringLiteral("мир"));
        F().ReplaceEdit->setText(QStringLiteral("café ☺"));
        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(),
                 QStringLiteral("Not replaced: the document's encoding Windows-1251 has no character for \"é☺\""));
        F().ReplaceBtn->click();
        QCOMPARE(page.Editor->Lines().Text(), original);
        QCOMPARE(page.Editor->UndoCount(), 0);
        // Switching the language says it in Russian.
        M().N2->trigger();
        QCOMPARE(F().FindNoteLabel->text(),
                 QStringLiteral("Замена не выполнена: в кодировке документа Windows-1251 нет символа «é☺»"));
        QCOMPARE(F().ReplaceAllBtn->text(), QStringLiteral("Заменить все"));
    }

    void GoToLineRefusesABadNumberInPlace() {
        OpenRussian();
        M().ToolButton17Click();
        QVERIFY(!G().isHidden());
        QCOMPARE(G().GoToLineLabel->text(), QStringLiteral("Line number (1 to 5):"));
        QCOMPARE(G().GoToLineEdit->text(), QStringLiteral("1"));
        for (const char* bad : {"0", "6", "abc", "", "2.5"}) {
            G().GoToLineEdit->setText(QLatin1String(bad));
            emit G().GoRequested();
            QVERIFY2(!G().isHidden(), bad);
            QCOMPARE(G().GoToLineNoteLabel->text(),
                     QStringLiteral("\"%1\" is not a line number from 1 to 5").arg(QLatin1String(bad)));
            QCOMPARE(E().CaretY(), 1);
        }
        M().N2->trigger();
        QCOMPARE(G().GoToLineLabel->text(), QStringLiteral("Номер строки (от 1 до 5):"));
        QCOMPARE(G().GoToLineNoteLabel->text(), QStringLiteral("«2.5» — не номер строки от 1 до 5"));
        G().GoToLineEdit->setText(QStringLiteral(" 4 "));
        emit G().GoRequested();
        QVERIFY(G().isHidden());
        QCOMPARE(E().CaretPos(), (TTextPos{3, 0}));
    }

    void KeysActOnlyWhileTheirButtonsAreEnabled() {
        M().show();
        QVERIFY(QTest::qWaitForWindowActive(&M()));
        QTest::keyClick(&M(), Qt::Key_F, Qt::ControlModifier); // no document: Find... is disabled
        QTest::keyClick(&M(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(F().isHidden());
        QVERIFY(G().isHidden());

        OpenRussian();
        E().setFocus();
        QTest::keyClick(&E(), Qt::Key_F3); // nothing to find yet: the bar opens
        QVERIFY(!F().isHidden());
        QTRY_VERIFY(F().FindEdit->hasFocus());
        QTest::keyClicks(F().FindEdit, QStringLiteral("msg"));
        QCOMPARE(Selection(), (TTextRange{{0, 0}, {0, 3}}));
        QTest::keyClick(F().FindEdit, Qt::Key_Return);
        QCOMPARE(Selection(), (TTextRange{{3, 12}, {3, 15}}));
        QTest::keyClick(F().FindEdit, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(Selection(), (TTextRange{{0, 0}, {0, 3}}));
        QTest::keyClick(F().FindEdit, Qt::Key_Escape);
        QVERIFY(F().isHidden());
        QTRY_VERIFY(E().hasFocus());
        QTest::keyClick(&E(), Qt::Key_F3); // the bar closed, F3 still finds
        QCOMPARE(Selection(), (TTextRange{{3, 12}, {3, 15}}));
        QTest::keyClick(&E(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(Selection(), (TTextRange{{0, 0}, {0, 3}}));

        QTest::keyClick(&E(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY(!F().isHidden());
        QVERIFY(F().ReplaceShown());
        QTest::keyClick(&M(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(!G().isHidden());
        QTRY_VERIFY(G().GoToLineEdit->hasFocus());
        QTest::keyClicks(G().GoToLineEdit, QStringLiteral("3"));
        QTest::keyClick(G().GoToLineEdit, Qt::Key_Return);
        QCOMPARE(E().CaretY(), 3);
        QVERIFY(G().isHidden());
    }

    void TheBarFollowsTheActiveDocument() {
        OpenRussian();
        S().Write("other.asm", "mov ax, 1\r\nmov bx, 2\r\n");
        S().Open(S().PathOf("other.asm"));
        M().ToolButton15Click();
        F().FindEdit->setText(QStringLiteral("mov"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 2"));
        M().PageControl->setCurrentIndex(0);
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Matches: 1"));
        QVERIFY(E().HasMarkSource());
        QVERIFY(!S().Page(1).Editor->HasMarkSource());
        M().ToolButton5->click(); // Close: the other document is active now
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 2"));
        M().ToolButton5->click();
        QVERIFY(F().isHidden());
    }

    // A long document is counted in slices: the window goes on between them, and an edit made
    // meanwhile is counted again.
    void ALongDocumentIsCountedWhileTheWindowGoesOn() {
        std::string text;
        for (int line = 0; line < 100000; ++line) text += line % 1000 == 999 ? "    int 21h\r\n" : "    mov ax, bx\r\n";
        S().Write("long.asm", QByteArray::fromStdString(text));
        S().Open(S().PathOf("long.asm"));
        M().ToolButton15Click();
        F().FindEdit->setText(QStringLiteral("int 21h"));
        QCOMPARE(Selection(), (TTextRange{{999, 4}, {999, 11}}));  // found before the count ends
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Match 1 of 100"), 20000);
        // An edit, and a count running when it comes, are counted again.
        E().SetCaretPos({0, 0});
        E().Model().InsertText("int 21h ");
        E().SetSelection({0, 0}, {0, 7});
        F().FindEdit->setText(QStringLiteral("int 21"));
        E().SetCaretPos({1, 0});
        E().Model().InsertText("int 21h ");
        E().SetSelection({0, 0}, {0, 6});
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Match 1 of 102"), 20000);
    }

private:
    static QString DecodeForTest(TEditorPage& page, int line) {
        return QString::fromStdU32String(Decode(page.Editor->Lines().Encoding(), page.Editor->Lines()[line]));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::SearchBarTest)
#include "SearchBarTest.moc"
