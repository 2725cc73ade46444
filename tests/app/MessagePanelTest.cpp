// The message panel with lists and outputs of the sizes a flood of tool messages gives: every
// row reachable and right, the current row kept when the rows are shown again (as after a
// language switch), and the output page holding every line once it has been filled in steps.
#include "MessagePanel.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace korvel {

namespace {

// Rows made from their index, counting how many were asked for.
class TCountedRows final : public TMessageRows {
public:
    explicit TCountedRows(int count, QString language = QStringLiteral("en")) : count_(count), language_(language) {}
    int Count() const override { return count_; }
    TMessageRow Row(int index) const override {
        ++made;
        TMessageRow row;
        row.Kind = index % 2 == 0 ? TMessageKind::Warning : TMessageKind::Error;
        row.KindText = language_ + (index % 2 == 0 ? "-warning" : "-error");
        row.File = QStringLiteral("file%1.inc").arg(index % 7);
        row.Path = index % 3 == 0 ? QString() : "/w/" + row.File;
        row.Line = index + 1;
        row.Text = QStringLiteral("message %1").arg(index);
        return row;
    }
    mutable int made = 0;

private:
    int count_;
    QString language_;
};

QString Lines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("line %1 of the output").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class MessagePanelTest : public QObject {
    Q_OBJECT

private slots:
    void SixtyThousandRowsAreAllThereAndOnlyTheShownOnesAreMade() {
        TMessagePanel panel(nullptr);
        panel.resize(600, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto rows = std::make_shared<TCountedRows>(60000);
        panel.Show(rows, QStringLiteral("60000 messages"), nullptr);
        QTest::qWait(0);
        QCOMPARE(panel.RowCount(), 60000);
        QVERIFY2(rows->made < 2000, qPrintable(QString::number(rows->made)));
        QCOMPARE(panel.MessageList->model()->rowCount(), 60000);
        QCOMPARE(panel.Row(59999)->Text, QStringLiteral("message 59999"));
        QVERIFY(!panel.Row(60000).has_value());
        QVERIFY(!panel.Row(-1).has_value());

        // Previous from nowhere goes to the last row, and activation names its file and line.
        QSignalSpy activated(&panel, &TMessagePanel::MessageActivated);
        QVERIFY(panel.PreviousMessage());
        QCOMPARE(panel.CurrentRow(), 59999);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated[0][0].toString(), QStringLiteral("/w/file2.inc"));
        QCOMPARE(activated[0][1].toInt(), 60000);
        QVERIFY(!panel.NextMessage());
        QVERIFY(panel.PreviousMessage());
        QCOMPARE(panel.CurrentRow(), 59998);
        // A row without a file is selected but leads nowhere.
        panel.ActivateRow(59997);
        QCOMPARE(panel.CurrentRow(), 59997);
        QCOMPARE(activated.size(), 2);

        // The same rows in another language: the current row stays.
        panel.Show(std::make_shared<TCountedRows>(60000, QStringLiteral("ru")), QStringLiteral("60000"), nullptr);
        QCOMPARE(panel.CurrentRow(), 59997);
        QCOMPARE(panel.Row(59997)->KindText, QStringLiteral("ru-error"));
        QCOMPARE(panel.MessageList->model()->data(panel.MessageList->model()->index(59997, 3)).toString(),
                 QStringLiteral("message 59997"));
        // Fewer rows than the current one: none is current.
        panel.Show(std::make_shared<TCountedRows>(3), QString(), nullptr);
        QCOMPARE(panel.CurrentRow(), -1);
        panel.Show(nullptr, QString(), nullptr);
        QCOMPARE(panel.RowCount(), 0);
        QVERIFY(!panel.NextMessage());
    }

    void TheOutputPageHoldsEveryLineOnceFilled_data() {
        QTest::addColumn<QString>("output");
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("C:\\>TASM.EXE");
        QTest::newRow("ending in a line break") << QStringLiteral("a\nb\n");
        QTest::newRow("empty lines") << QStringLiteral("\n\na\n\n");
        QTest::newRow("sixty thousand lines") << Lines(60000);
        QTest::newRow("two thousand and one lines") << Lines(2001) + QLatin1Char('\n');
    }
    void TheOutputPageHoldsEveryLineOnceFilled() {
        QFETCH(QString, output);
        TMessagePanel panel(nullptr);
        int asked = 0;
        panel.Show(std::make_shared<TCountedRows>(1), QString(), [&] {
            ++asked;
            return output;
        });
        QCOMPARE(asked, 0); // made only when shown
        panel.RawOutputButton->click();
        QVERIFY(QTest::qWaitFor([&] { return panel.RawOutputComplete(); }, 20000));
        QCOMPARE(asked, 1);
        QCOMPARE(panel.RawOutput->toPlainText(), output);
    }

    void NewRowsWhileTheOutputIsFilledStartItAgain() {
        TMessagePanel panel(nullptr);
        panel.Show(nullptr, QString(), [] { return Lines(60000); });
        panel.RawOutputButton->click();
        QVERIFY(!panel.RawOutputComplete()); // one step so far
        panel.Show(nullptr, QString(), [] { return QStringLiteral("the next build"); });
        QVERIFY(QTest::qWaitFor([&] { return panel.RawOutputComplete(); }, 20000));
        QTest::qWait(20);
        QCOMPARE(panel.RawOutput->toPlainText(), QStringLiteral("the next build"));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::MessagePanelTest)
#include "MessagePanelTest.moc"
