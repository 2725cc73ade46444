// The find bar on texts too long to search at once: one line of megabytes, and a document of many
// lines searched with F3 for a pattern it does not hold. The key that starts a search returns
// after one bounded step, the rest goes on between the window's events (with a note while F3
// searches), and the result is the one a search at once would give.
#include "DocumentSession.h"

#include "FindBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <memory>
#include <string>

namespace korvel {

class SearchLongTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TFindBar& F() { return *session_->Main().FindBar; }
    TCodeEditor& E() { return *S().Active().Editor; }
    TTextRange Selection() { return {E().Model().SelStart(), E().Model().SelEnd()}; }

    void OpenText(const std::string& text) {
        S().Write("long.asm", QByteArray::fromStdString(text));
        S().Open(S().PathOf("long.asm"));
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    void cleanup() {
        if (session_) QVERIFY(S().Dialogs.Errors.isEmpty());
        session_.reset();
    }

    void TypingOnALongLineSearchesAndCountsInSteps() {
        constexpr std::string_view Piece = "mov ax, bx ; ";
        std::string line;
        while (line.size() < 2'000'000) line += Piece;
        const int pieces = static_cast<int>(line.size() / Piece.size());
        const int far = static_cast<int>(line.size());
        line += "int 21h";
        OpenText(line);
        M().ToolButton15Click();

        // A match near the caret shows at once; the count goes on after the key.
        F().FindEdit->setText(QStringLiteral("mov"));
        QCOMPARE(Selection(), (TTextRange{{0, 0}, {0, 3}}));
        QVERIFY(F().FindCountLabel->text().startsWith(QStringLiteral("Counting: ")));
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Match 1 of %1").arg(pieces), 20000);

        // A match at the far end is found after the key, as are regular expressions' matches.
        F().FindEdit->setText(QStringLiteral("int 21h"));
        QVERIFY(Selection().Start.Byte < far);
        QTRY_COMPARE_WITH_TIMEOUT(Selection(), (TTextRange{{0, far}, {0, far + 7}}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Match 1 of 1"), 20000);
        E().SetCaretPos({0, 0});
        F().RegexCheck->setChecked(true);
        F().FindEdit->setText(QStringLiteral("\\bb[x-z],\\s*;?$|(bx) ;"));
        QCOMPARE(Selection(), (TTextRange{{0, 8}, {0, 12}}));
        QVERIFY(F().FindCountLabel->text().startsWith(QStringLiteral("Counting: ")));
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Match 1 of %1").arg(pieces), 20000);
        M().FindPreviousClick();  // round the start, to the last match of the line
        QTRY_COMPARE_WITH_TIMEOUT(Selection(), (TTextRange{{0, far - 5}, {0, far - 1}}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Match %1 of %1").arg(pieces), 20000);
    }

    void FindNextThroughALongDocumentSearchesInStepsWithANote() {
        std::string text;
        for (int line = 0; line < 100000; ++line) text += "    mov ax, bx\r\n";
        OpenText(text);
        M().ToolButton15Click();
        F().RegexCheck->setChecked(true);
        F().FindEdit->setText(QStringLiteral("int\\s+21h"));
        QTRY_COMPARE_WITH_TIMEOUT(F().FindCountLabel->text(), QStringLiteral("Not found"), 20000);

        M().FindNextClick();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Searching..."));
        QTRY_VERIFY_WITH_TIMEOUT(F().FindNoteLabel->isHidden(), 20000);
        QCOMPARE(E().SelLength(), 0);

        // With the bar closed the note shows in the status bar, and a search in vain beeps.
        emit F().CloseRequested();
        M().FindNextClick();
        QCOMPARE(M().statusBar()->currentMessage(), QStringLiteral("Searching..."));
        QTRY_COMPARE_WITH_TIMEOUT(S().Dialogs.Beeps, 1, 20000);
        QCOMPARE(M().statusBar()->currentMessage(), QString());

        // An edit while it searches ends the search; the next F3 finds the new text.
        M().FindNextClick();
        E().SetCaretPos({99999, 4});
        E().Model().InsertText("int 21h ");
        QTest::qWait(50);
        QCOMPARE(M().statusBar()->currentMessage(), QString());
        QCOMPARE(S().Dialogs.Beeps, 1);
        E().SetCaretPos({0, 0});
        M().FindNextClick();
        QTRY_COMPARE_WITH_TIMEOUT(Selection(), (TTextRange{{99999, 4}, {99999, 11}}), 20000);

        // The window closed while F3 searches, its note in the status bar.
        E().SetCaretPos({0, 0});
        E().Model().InsertText("x");
        M().FindNextClick();
        QCOMPARE(M().statusBar()->currentMessage(), QStringLiteral("Searching..."));
        QVERIFY(S().Dialogs.Errors.isEmpty());
        session_.reset();
    }
};

} // namespace korvel

QTEST_MAIN(korvel::SearchLongTextTest)
#include "SearchLongTextTest.moc"
