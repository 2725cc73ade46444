// Regular expressions in the find bar as a user writes them: replacement text that keeps what it
// does not give a meaning to (TASM strings end in '$', paths hold backslashes), patterns that
// match empty places (the start or end of a line, a word boundary) to find and replace, and whole
// words with alternatives of which the longer one is the word.
#include "DocumentSession.h"

#include "FindBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace korvel {

namespace {

const QByteArray Source = "msg db 'Hello$'\r\n"
                          "    mov ax, @data\r\n"
                          "    movsb\r\n"
                          "    mov ds, ax";

} // namespace

class SearchPatternsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TFindBar& F() { return *session_->Main().FindBar; }
    TCodeEditor& E() { return *S().Active().Editor; }

    void OpenSource() {
        S().Write("source.asm", Source);
        S().Open(S().PathOf("source.asm"));
    }
    void FindRegex(const QString& pattern) {
        M().ToolButton16Click();
        F().RegexCheck->setChecked(true);
        F().FindEdit->setText(pattern);
    }
    std::string Line(int line) { return std::string(E().Lines()[line]); }
    TTextRange Selection() { return {E().Model().SelStart(), E().Model().SelEnd()}; }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { session_ = std::make_unique<TDocumentSession>(); }
    void cleanup() {
        if (session_) QVERIFY(S().Dialogs.Errors.isEmpty());
        session_.reset();
    }

    // Only \0-\9, $0-$9, \t, \n, \\ and $$ mean something; the rest is written as typed.
    void ReplacementTextKeepsWhatHasNoMeaning() {
        OpenSource();
        FindRegex(QStringLiteral("'(\\w+)\\$'"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 1"));
        struct TCase {
            const char* Replacement;
            const char* Line0;
        };
        const TCase cases[] = {
            {"'$1 $'", "msg db 'Hello $'"},
            {"'C:\\dir\\$1.txt$'", "msg db 'C:\\dir\\Hello.txt$'"},
            {"\\$$ $ \\\\ \\q \\", "msg db \\$ $ \\ \\q \\"},
        };
        for (const TCase& c : cases) {
            F().ReplaceEdit->setText(QString::fromUtf8(c.Replacement));
            F().ReplaceAllBtn->click();
            QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 1"));
            QCOMPARE(Line(0), std::string(c.Line0));
            M().Undo1->trigger();
        }
        // \n breaks the line, with the document's own line break.
        F().ReplaceEdit->setText(QStringLiteral("'$1'\\n    db '$'"));
        F().ReplaceAllBtn->click();
        QCOMPARE(Line(0), std::string("msg db 'Hello'"));
        QCOMPARE(Line(1), std::string("    db '$'"));
        QCOMPARE(E().Lines().Count(), 5);
        QCOMPARE(E().Lines().Text().substr(0, 28), std::string("msg db 'Hello'\r\n    db '$'\r\n"));
        M().Undo1->trigger();
        QCOMPARE(QByteArray::fromStdString(E().Lines().Text()), Source);
    }

    // "^" comments every line out, as in any editor; "$" and "\b" find their empty places.
    void EmptyMatchesAreFoundAndReplaced() {
        OpenSource();
        FindRegex(QStringLiteral("^"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 4"));
        QCOMPARE(Selection(), (TTextRange{{0, 0}, {0, 0}}));
        M().FindNextClick();  // on from an empty match: to the next line
        QCOMPARE(Selection(), (TTextRange{{1, 0}, {1, 0}}));
        QCOMPARE(F().FindCountLabel->text(), QStringLiteral("Match 2 of 4"));
        M().FindNextClick();
        QCOMPARE(Selection(), (TTextRange{{2, 0}, {2, 0}}));
        M().FindPreviousClick();
        QCOMPARE(Selection(), (TTextRange{{1, 0}, {1, 0}}));
        // Replace at the caret's empty match, then on to the next line.
        F().ReplaceEdit->setText(QStringLiteral("; "));
        F().ReplaceFindBtn->click();
        QCOMPARE(Line(1), std::string(";     mov ax, @data"));
        QCOMPARE(Selection(), (TTextRange{{2, 0}, {2, 0}}));
        M().Undo1->trigger();

        F().ReplaceAllBtn->click();
        QCOMPARE(F().FindNoteLabel->text(), QStringLiteral("Replaced: 4"));
        for (int line = 0; line < 4; ++line) QVERIFY2(Line(line).substr(0, 2) == "; ", Line(line).c_str());
        QCOMPARE(E().UndoCount(), 1);
        M().Undo1->trigger();

        F().FindEdit->setText(QStringLiteral("$"));
        F().ReplaceEdit->setText(QStringLiteral(" ;"));
        F().ReplaceAllBtn->click();
        QCOMPARE(Line(2), std::string("    movsb ;"));
        QCOMPARE(Line(3), std::string("    mov ds, ax ;"));
        M().Undo1->trigger();

        F().FindEdit->setText(QStringLiteral("\\b"));
        QTRY_VERIFY(F().FindCountLabel->text().endsWith(QStringLiteral(" 20")));
        const std::vector<TTextRange> marked{{{3, 4}, {3, 4}}, {{3, 7}, {3, 7}}, {{3, 8}, {3, 8}},
                                             {{3, 10}, {3, 10}}, {{3, 12}, {3, 12}}, {{3, 14}, {3, 14}}};
        QCOMPARE(E().Marks(3, 3), marked);
        F().ReplaceEdit->setText(QStringLiteral("|"));
        F().ReplaceAllBtn->click();
        QCOMPARE(Line(3), std::string("    |mov| |ds|, |ax|"));
    }

    // A pattern's longer alternative is a whole word where the shorter one is not.
    void WholeWordsTryEveryAlternative() {
        OpenSource();
        F().WholeWordsCheck->setChecked(true);
        FindRegex(QStringLiteral("mov|movsb"));
        QTRY_COMPARE(F().FindCountLabel->text(), QStringLiteral("Match 1 of 3"));
        M().FindNextClick();
        QCOMPARE(Selection(), (TTextRange{{2, 4}, {2, 9}}));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::SearchPatternsTest)
#include "SearchPatternsTest.moc"
