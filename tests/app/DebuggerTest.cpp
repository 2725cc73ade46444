// Debug in Korvel as a user meets it, on the debug fixture with its program, listing and map
// already built beside it: a breakpoint clicked in the gutter's marks lane (moved to the next
// line with code), F5 to it, a step over and a step into the INCLUDE file's procedure, the marked
// line, the caret, the read-only documents, registers, flags and variables with what changed, a
// variable edited, and the end of the session giving the documents back.
#include "DocumentSession.h"

#include "CodeEditor.h"
#include "DebugCommands.h"
#include "GutterArea.h"

#include <QDockWidget>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <filesystem>
#include <memory>

namespace korvel {

namespace {

constexpr int StopTimeout = 20000;

QString Cell(const QTableWidget& table, const QString& name, int column = 1) {
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0) != nullptr && table.item(row, 0)->text() == name) {
            return table.item(row, column) != nullptr ? table.item(row, column)->text() : QString();
        }
    }
    return QStringLiteral("<no %1>").arg(name);
}

bool Changed(const QTableWidget& table, const QString& name) {
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0) != nullptr && table.item(row, 0)->text() == name) {
            return table.item(row, 1)->data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("changed"));
        }
    }
    return false;
}

} // namespace

class DebuggerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDocumentSession> session_;
    TDocumentSession& S() { return *session_; }
    TmainForm& M() { return session_->Main(); }
    TDebugCommands& D() { return *M().findChild<TDebugCommands*>(); }
    TCodeEditor& E() { return *S().Active().Editor; }
    QTableWidget& Registers() { return *D().RegistersPanel->Registers; }
    QTableWidget& Flags() { return *D().RegistersPanel->Flags; }
    QTableWidget& Variables() { return *D().VariablesPanel->Variables; }

    // The fixture's source and include file, then its products, newer than both.
    void CopyFixture() {
        const QString sources = QStringLiteral(KORVEL_SOURCE_DIR "/tests/toolchain/standin/debug/");
        const QString built = QStringLiteral(KORVEL_DEBUG_FIXTURES "/");
        for (const char* name : {"DEBUGEXE.ASM", "DEBUGLIB.INC"}) {
            QFile file(sources + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            S().Write(QLatin1String(name), file.readAll());
        }
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const char* name : {"DEBUGEXE.EXE", "DEBUGEXE.LST", "DEBUGEXE.MAP"}) {
            QFile file(built + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            S().Write(QLatin1String(name), file.readAll());
            std::filesystem::last_write_time(QFile::encodeName(S().PathOf(QLatin1String(name))).toStdString(),
                                             now + std::chrono::seconds(5));
        }
    }
    void ClickMarksLane(int line) {
        QWidget* gutter = E().findChild<TGutterArea*>();
        QVERIFY(gutter != nullptr);
        const int y = E().CharacterRect({line, 0}).center().y();
        QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, QPoint(3, y));
    }
    QString ActivePath() {
        const TEditorPage& page = S().Active();
        return page.FileName.isEmpty() ? page.LoadedFrom() : page.FileName;
    }
    // Runs a command and waits until the line about to run is `line` (from 1) of the active page.
    bool StopsAt(QAction* command, const QString& file, int line) {
        command->trigger();
        return QTest::qWaitFor([&] {
            return D().Debugging() && ActivePath().endsWith(file) && E().ExecutionLine() == line - 1 &&
                   D().Session()->State() == TSessionState::Paused;
        }, StopTimeout);
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        session_ = std::make_unique<TDocumentSession>();
        CopyFixture();
        M().show();
        QVERIFY(QTest::qWaitForWindowExposed(&M()));
        S().Open(S().PathOf(QStringLiteral("DEBUGEXE.ASM")));
    }
    void cleanup() {
        if (session_) QVERIFY2(S().Dialogs.Errors.isEmpty(), qPrintable(S().Dialogs.Errors.join('\n')));
        session_.reset();
    }

    void BreakpointsComeAndGoByClickAndF9() {
        ClickMarksLane(21);  // the label alone on line 22
        QCOMPARE(E().Breakpoints().Lines(), std::vector<int>{21});
        ClickMarksLane(21);
        QVERIFY(E().Breakpoints().Empty());
        E().SetCaretPos({28, 0});
        D().ToggleBreakpoint1->trigger();
        QCOMPARE(E().Breakpoints().Lines(), std::vector<int>{28});
        // Lines typed above it push it down.
        E().SetCaretPos({0, 0});
        QTest::keyClick(&E(), Qt::Key_Return);
        QCOMPARE(E().Breakpoints().Lines(), std::vector<int>{29});
        QVERIFY(!D().StepOver1->isEnabled());
    }

    void RunsToABreakpointAndStepsOverAndIntoTheProcedure() {
        ClickMarksLane(21);  // moves to "add ax, [si]" when the session starts
        QVERIFY(StopsAt(D().DebugInKorvel1, QStringLiteral("DEBUGEXE.ASM"), 23));
        QCOMPARE(E().Breakpoints().Lines(), std::vector<int>{22});
        QCOMPARE(E().CaretY(), 23);
        QVERIFY(E().ReadOnly());
        QVERIFY(!E().accessibleDescription().isEmpty());
        QVERIFY(D().RegistersPanel->isVisible());
        QCOMPARE(Cell(Registers(), QStringLiteral("AX")), QStringLiteral("0000"));
        QCOMPARE(Cell(Registers(), QStringLiteral("CX")), QStringLiteral("0004"));
        QCOMPARE(Cell(Variables(), QStringLiteral("NUMBERS")), QStringLiteral("0001 0002 0002 0004"));

        // F10: AX takes the first number; ZF goes off with it.
        QVERIFY(StopsAt(D().StepOver1, QStringLiteral("DEBUGEXE.ASM"), 24));
        QCOMPARE(Cell(Registers(), QStringLiteral("AX")), QStringLiteral("0001"));
        QVERIFY(Changed(Registers(), QStringLiteral("AX")));
        QVERIFY(!Changed(Registers(), QStringLiteral("CX")));
        QCOMPARE(Cell(Flags(), QStringLiteral("ZF")), QStringLiteral("0"));

        // The breakpoint off, run to the call and into the procedure of the INCLUDE file.
        E().ToggleBreakpoint(22);
        E().SetCaretPos({27, 0});
        QVERIFY(StopsAt(D().RunToCursor1, QStringLiteral("DEBUGEXE.ASM"), 28));
        QCOMPARE(Cell(Variables(), QStringLiteral("TOTAL")), QStringLiteral("0009"));
        QVERIFY(StopsAt(D().StepInto1, QStringLiteral("DEBUGLIB.INC"), 11));
        QVERIFY(E().ReadOnly());  // the INCLUDE file opened for the line is read-only too
        QVERIFY(StopsAt(D().StepOut1, QStringLiteral("DEBUGEXE.ASM"), 29));

        // A variable typed in takes its new value in memory.
        QTableWidgetItem* total = nullptr;
        for (int row = 0; row < Variables().rowCount(); ++row) {
            if (Variables().item(row, 0)->text() == QStringLiteral("TOTAL")) total = Variables().item(row, 1);
        }
        QVERIFY(total != nullptr);
        total->setText(QStringLiteral("7"));
        QTRY_COMPARE(Cell(Variables(), QStringLiteral("TOTAL")), QStringLiteral("0007"));

        // Shift+F5 ends it: the documents are theirs again.
        D().StopDebugging1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!D().Debugging(), StopTimeout);
        for (int i = 0; i < S().Count(); ++i) QVERIFY(!S().Page(i).Editor->ReadOnly());
        QCOMPARE(E().ExecutionLine(), -1);
        QVERIFY(!D().RegistersPanel->isVisible());
    }

    void TheProgramRunsToItsEndWithoutBreakpoints() {
        D().DebugInKorvel1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(D().ConsolePanel->Output->toPlainText().contains(QStringLiteral("Sum: T")), StopTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!D().Debugging(), StopTimeout);
        QVERIFY(!E().ReadOnly());
    }
};

} // namespace korvel

QTEST_MAIN(korvel::DebuggerTest)
#include "DebuggerTest.moc"
