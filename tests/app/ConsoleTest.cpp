// Run in Korvel and the console panel: the machine's test programs (tests/dos/programs) run in the
// panel as the programs of open documents, already built: their output and how they ended, keys
// typed into the console, Russian both ways, Stop and the time limit on a program that never
// ends, a second run and a closed window stopping the first, copying, what a screen reader gets,
// and the Run dialog's choice.
#include "AppTestSupport.h"

#include "BuildCommands.h"
#include "CodeEditor.h"
#include "ConsoleCommands.h"
#include "ConsoleKeys.h"
#include "ConsolePanel.h"
#include "ConsoleRun.h"
#include "ConsoleScreen.h"
#include "EditorAccessibility.h"
#include "EditorPage.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace korvel {

namespace {

constexpr int RunTimeout = 20000; // milliseconds; a busy machine runs the tests side by side

// A workspace with Settings.ini, the stand-in tools (without an assembler the Build menu is off)
// and, for each test, a document whose program is already built: one of the machine's test
// programs, newer than the document, so that the tools never run.
class TConsoleSession {
public:
    explicit TConsoleSession(const QByteArray& buildSettings = {}) {
        workspace_.Write("Settings.ini", "[Main]\nLanguage=English\n[Build]\n" + buildSettings);
        for (const char* tool : {"TASM.EXE", "TLINK.EXE"}) {
            if (!QFile::copy(QStringLiteral(KORVEL_STANDIN_TOOLS "/") + tool, workspace_.Path() + "/" + tool)) {
                qFatal("cannot copy the stand-in tools");
            }
        }
        windows_ = StartForTest(Dialogs);
    }
    ~TConsoleSession() { windows_ = {}; }

    TmainForm& Main() const { return *windows_.mainForm; }
    TrunForm& RunForm() const { return *windows_.runForm; }
    TConsoleCommands& Console() const { return *Main().ConsoleCommands; }
    TConsolePanel& Panel() const { return *Console().Panel; }
    TConsoleScreen& Screen() const { return *Panel().Screen; }

    // Opens "NAME.asm" (a .COM program's source) with the test program PROGRAM as its program.
    TEditorPage& OpenBuilt(const QString& program, const QString& name = QStringLiteral("prog")) {
        const QString document = workspace_.Path() + "/" + name + ".asm";
        workspace_.Write(name + ".asm", "\torg 100h\r\n\tend\r\n");
        const QString built = workspace_.Path() + "/" + name + ".com";
        QFile::remove(built);
        if (!QFile::copy(QStringLiteral(KORVEL_DOS_PROGRAMS "/") + program, built)) qFatal("cannot copy a test program");
        QFile file(built);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(QFileInfo(document).lastModified().addSecs(60), QFileDevice::FileModificationTime)) {
            qFatal("cannot date the test program");
        }
        Dialogs.OpenAnswers.push_back(document);
        Main().Open1->trigger();
        return *Main().ActivePage();
    }

    // Run in Korvel with these parameters (the Run dialog's).
    void RunInKorvel(const QString& parameters = {}) {
        RunForm().Edit2->setText(parameters);
        Main().RunInKorvel1->trigger();
    }
    bool WaitForEnd() const {
        return QTest::qWaitFor([&] { return Console().CurrentRun() != nullptr && !Console().Running(); }, RunTimeout);
    }
    bool WaitForScreen(const QString& text) const {
        return QTest::qWaitFor([&] { return Screen().Text().contains(text); }, RunTimeout);
    }
    QString Status() const { return Panel().ConsoleStatus->text(); }

    // A key pressed in the console as the user presses it (the window's shortcuts are asked first).
    void Press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::sendKeyEvent(QTest::Press, &Screen(), key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, &Screen(), key, text, modifiers);
    }

    TScriptedDialogs Dialogs;

private:
    TWorkspace workspace_;
    TApplicationWindows windows_;
};

// Accessibility events the console sends, as text.
QStringList& HeardEvents() {
    static QStringList events;
    return events;
}

void HearEvent(QAccessibleEvent* event) {
    if (qobject_cast<TConsoleScreen*>(event->object()) == nullptr) return;
    switch (event->type()) {
    case QAccessible::TextInserted:
        HeardEvents() << "insert " + static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextUpdated:
        HeardEvents() << "update " + static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        HeardEvents() << "remove " + static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    default: break;
    }
}

} // namespace

class ConsoleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void AProgramRunsInThePanelAndThePanelSaysHowItEnded_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("status");
        QTest::newRow("hello") << "HELLO.COM"
                               << "" << "Hello, world!"
                               << "prog.com: The program ended with return code 0.";
        QTest::newRow("Russian") << "PRINT.COM"
                                 << "r" << "Привет"
                                 << "prog.com: The program ended with return code 0.";
        QTest::newRow("video memory") << "PRINT.COM"
                                      << "v" << "Hi!"
                                      << "prog.com: The program ended with return code 0.";
        QTest::newRow("return code") << "EXIT.COM"
                                     << "c7" << ""
                                     << "prog.com: The program ended with return code 7.";
        QTest::newRow("parameters") << "ARGS.COM"
                                    << "one два" << "tail=[ one два]"
                                    << "prog.com: The program ended with return code 0.";
        QTest::newRow("unsupported") << "UNSUPPORTED.COM"
                                     << "5" << "before"
                                     << "prog.com: INT 21h function 5Ch is not supported here; run the program in DOSBox";
    }
    void AProgramRunsInThePanelAndThePanelSaysHowItEnded() {
        QFETCH(QString, program);
        QFETCH(QString, parameters);
        QFETCH(QString, screen);
        QFETCH(QString, status);
        TConsoleSession session;
        session.OpenBuilt(program);
        QVERIFY(!session.Panel().isVisibleTo(&session.Main()));
        session.RunInKorvel(parameters);
        QVERIFY(session.Panel().isVisibleTo(&session.Main()));
        QVERIFY(session.WaitForEnd());
        QVERIFY2(session.Screen().Text().contains(screen), qPrintable(session.Screen().Text()));
        QVERIFY2(session.Status().startsWith(status), qPrintable(session.Status()));
        QVERIFY(!session.Panel().StopProgramButton->isEnabled());
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }

    // How a program ended names it and says why: a long name with a long message is cut in the
    // middle instead of widening the window; a screen reader still gets the whole text.
    void ALongEndingNeverWidensTheWindow() {
        TConsoleSession session;
        const QString name = QStringLiteral("Лабораторная работа номер семь, вывод строки и ввод числа, v");
        session.OpenBuilt("UNSUPPORTED.COM", name);
        constexpr int Width = 640;
        session.Main().resize(Width, 480);
        session.Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.Main()));
        session.RunInKorvel("5");
        QVERIFY(session.WaitForEnd());
        QTest::qWait(20);
        QLabel& status = *session.Panel().ConsoleStatus;
        QVERIFY2(status.text().startsWith(name + ".com: INT 21h function 5Ch is not supported here"), qPrintable(status.text()));
        QVERIFY2(session.Main().minimumSizeHint().width() <= Width,
                 qPrintable(QString::number(session.Main().minimumSizeHint().width())));
        QCOMPARE(session.Main().width(), Width);
        QVERIFY(status.width() < status.fontMetrics().horizontalAdvance(status.text()));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&status);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), status.text());
    }

    void KeysTypedInTheConsoleReachTheProgram() {
        TConsoleSession session;
        session.OpenBuilt("INPUT.COM");
        session.Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&session.Main()));

        // A line by INT 21h function 0Ah: Latin and Russian letters, Backspace, Enter; Ctrl+C
        // with nothing selected would break the program off, so it is not pressed here.
        session.RunInKorvel("a");
        QVERIFY(QTest::qWaitFor([&] { return session.Status() == "prog.com waits for keys: type them in the console."; }, RunTimeout));
        QCOMPARE(QApplication::focusWidget(), &session.Screen());
        session.Press(Qt::Key_J, "J");
        session.Press(Qt::Key_X, "x");
        session.Press(Qt::Key_Backspace);
        session.Press(Qt::Key_O, "o");
        session.Press(Qt::Key_Space, " ");
        session.Press(Qt::Key_unknown, "Щука");
        session.Press(Qt::Key_Return);
        QVERIFY(session.WaitForEnd());
        QVERIFY2(session.Screen().Text().contains("[Jo Щука]"), qPrintable(session.Screen().Text()));

        // INT 16h gets the scan codes: F1 (3Bh, no character), Ctrl+B (30h, 02h) before the
        // window's Build takes it.
        session.RunInKorvel("k");
        QVERIFY(QTest::qWaitFor([&] { return session.Console().Running(); }, RunTimeout));
        session.Press(Qt::Key_F1);
        session.Press(Qt::Key_B, "\x02", Qt::ControlModifier);
        QVERIFY(session.WaitForEnd());
        QVERIFY2(session.Screen().Text().contains("3B00 3002"), qPrintable(session.Screen().Text()));
        QVERIFY(!session.Main().BuildCommands->Controller().Busy());

        // A program that polls for a key (INT 21h function 0Bh, INT 16h function 01h) runs on
        // and never waits; the key still reaches it.
        for (const QString mode : {"b", "p"}) {
            session.RunInKorvel(mode);
            QVERIFY(QTest::qWaitFor([&] { return session.Console().Running(); }, RunTimeout));
            QTest::qWait(20);
            session.Press(Qt::Key_Q, "q");
            QVERIFY(session.WaitForEnd());
            QVERIFY2(session.Screen().Text().contains("(q)"), qPrintable(session.Screen().Text()));
        }

        // Once the program has ended, Esc gives the keyboard back to the document.
        session.Press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), session.Main().ActivePage()->Editor);
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }

    void TheKeysOfThePcKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("physical");
        QTest::addColumn<QList<int>>("expected"); // character and scan code of each key
        const int none = Qt::NoModifier;
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << 0 << QList<int>{0x61, 0x1E};
        QTest::newRow("capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << 0 << QList<int>{0x41, 0x1E};
        QTest::newRow("Russian on its key") << int(Qt::Key_unknown) << none << "ф" << 0x1E << QList<int>{0xE4, 0x1E};
        QTest::newRow("Russian, key unknown") << int(Qt::Key_unknown) << none << "Ё" << 0 << QList<int>{0xF0, 0x00};
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 0 << QList<int>{0x0D, 0x1C};
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "" << 0 << QList<int>{0x0A, 0x1C};
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << 0 << QList<int>{0x1B, 0x01};
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << 0 << QList<int>{0x00, 0x0F};
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03" << 0 << QList<int>{0x03, 0x2E};
        QTest::newRow("Ctrl+H is no Backspace") << int(Qt::Key_H) << int(Qt::ControlModifier) << "\x08" << 0
                                                << QList<int>{0x08, 0x23};
        QTest::newRow("left") << int(Qt::Key_Left) << none << "" << 0 << QList<int>{0x00, 0x4B};
        QTest::newRow("Ctrl+left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << "" << 0 << QList<int>{0x00, 0x73};
        QTest::newRow("F10") << int(Qt::Key_F10) << none << "" << 0 << QList<int>{0x00, 0x44};
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << "" << 0 << QList<int>{0x00, 0x54};
        QTest::newRow("F12") << int(Qt::Key_F12) << none << "" << 0 << QList<int>{0x00, 0x86};
        QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << "7" << 0x47 << QList<int>{0x37, 0x47};
        QTest::newRow("two characters at once") << int(Qt::Key_unknown) << none << "ab" << 0x1E
                                                << QList<int>{0x61, 0x1E, 0x62, 0x30};
        QTest::newRow("no code page 866 character") << int(Qt::Key_unknown) << none << "€" << 0 << QList<int>{};
        QTest::newRow("Alt is the menus'") << int(Qt::Key_F) << int(Qt::AltModifier) << "f" << 0 << QList<int>{};
        QTest::newRow("Ctrl+Shift is the window's") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                    << "" << 0 << QList<int>{};
    }
    void TheKeysOfThePcKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, physical);
        QFETCH(QList<int>, expected);
        const TPressedKey pressed{key, Qt::KeyboardModifiers(modifiers), text, static_cast<uint8_t>(physical)};
        QList<int> got;
        for (const TKey& dosKey : DosKeysOf(pressed)) got << dosKey.Character << dosKey.Scan;
        QCOMPARE(got, expected);
    }

    void StopAndTheTimeLimitEndARunawayProgram() {
        TConsoleSession session("TimeLimit=1\n");
        session.OpenBuilt("LOOP.COM");
        session.RunInKorvel();
        QVERIFY(session.WaitForScreen("looping"));
        QVERIFY(session.Console().Running());
        QVERIFY(session.Panel().StopProgramButton->isEnabled());
        QTest::mouseClick(session.Panel().StopProgramButton, Qt::LeftButton);
        QVERIFY(session.WaitForEnd());
        QVERIFY2(session.Status().startsWith("prog.com: The program was stopped at "), qPrintable(session.Status()));

        session.RunInKorvel();
        QVERIFY(session.WaitForEnd());
        QVERIFY2(session.Status().startsWith("prog.com: The program ran longer than 1 s and was stopped at "),
                 qPrintable(session.Status()));
        QVERIFY(session.Screen().Text().contains("looping"));
    }

    void ANewRunOrAClosedWindowStopsTheProgramFirst() {
        TConsoleSession session;
        session.OpenBuilt("LOOP.COM");
        session.Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.Main()));
        session.RunInKorvel();
        QVERIFY(session.WaitForScreen("looping"));

        session.OpenBuilt("HELLO.COM", "hello");
        session.RunInKorvel();
        QVERIFY(session.WaitForEnd());
        QVERIFY(session.Screen().Text().contains("Hello, world!"));
        QVERIFY(!session.Screen().Text().contains("looping"));

        session.Main().ShowPage(0);
        session.RunInKorvel();
        QVERIFY(session.WaitForScreen("looping"));
        session.Main().close();
        QVERIFY(!session.Console().Running());
        QVERIFY2(session.Status().startsWith("prog.com: the program was stopped"), qPrintable(session.Status()));
    }

    void TheScreenIsSelectedAndCopiedAsUnicode() {
        TConsoleSession session;
        session.OpenBuilt("PRINT.COM");
        session.RunInKorvel("r");
        QVERIFY(session.WaitForEnd());
        TConsoleScreen& screen = session.Screen();
        QVERIFY(!screen.HasSelection());

        // A drag from the first letter over the line's end and into the next line.
        const QPoint from = screen.CellRect({0, 0}).center();
        const QPoint to = screen.CellRect({1, 3}).center();
        QTest::mousePress(&screen, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, screen.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&screen, &move);
        QTest::mouseRelease(&screen, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(screen.HasSelection());
        QApplication::clipboard()->clear();
        session.Press(Qt::Key_C, "\x03", Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Привет\n"));
        QVERIFY(!screen.HasSelection()); // Ctrl+C copies once

        QTest::mouseDClick(&screen, Qt::LeftButton, Qt::NoModifier, screen.CellRect({0, 2}).center());
        screen.CopySelection();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Привет"));

        // The next run's screen is another: the selection made on this one goes.
        QVERIFY(screen.HasSelection());
        session.RunInKorvel("r");
        QVERIFY(!screen.HasSelection());
        QVERIFY(session.WaitForEnd());
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }

    void AScreenReaderReadsTheScreenAndHearsNewOutput() {
        TConsoleSession session;
        session.OpenBuilt("INPUT.COM");
        HeardEvents().clear();
        SetAccessibleEventSink(HearEvent);
        session.RunInKorvel("a");
        QVERIFY(QTest::qWaitFor([&] { return session.Status().contains("waits for keys"); }, RunTimeout));
        for (const QString& letter : {QStringLiteral("h"), QStringLiteral("i")}) session.Press(Qt::Key_unknown, letter);
        session.Press(Qt::Key_Return);
        QVERIFY(session.WaitForEnd());
        QVERIFY(QTest::qWaitFor([&] { return HeardEvents().join("|").contains("[hi]"); }, RunTimeout));
        SetAccessibleEventSink(nullptr);
        // Told in a few pieces, never a character at a time.
        QVERIFY2(HeardEvents().size() <= 2, qPrintable(HeardEvents().join("|")));

        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&session.Screen());
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->role(), QAccessible::Terminal);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Program's screen"));
        QAccessibleTextInterface* text = reader->textInterface();
        QVERIFY(text != nullptr);
        // Function 0Ah echoes the line and Enter as a carriage return: the answer overwrites it.
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("[hi]\n"));
        QCOMPARE(text->cursorPosition(), text->characterCount()); // the cursor is on the empty last line
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("[hi]\n"));
        text->setSelection(0, 1, 3);
        QCOMPARE(session.Screen().SelectedText(), QStringLiteral("hi"));
        text->setSelection(0, 0, 5);
        QCOMPARE(session.Screen().SelectedText(), QStringLiteral("[hi]"));
    }

    void TheRunDialogOffersTheConsoleBesideTheDosBoxWindow() {
        TConsoleSession session;
        session.OpenBuilt("ARGS.COM");
        TrunForm& run = session.RunForm();
        QVERIFY(run.RunInDosBoxRadio->isChecked()); // as Run always did
        QStringList notes;
        bool closed = false;
        QTimer::singleShot(0, &run, [&] {
            run.RunInKorvelRadio->setChecked(true);
            // Debugging needs TD.EXE, which runs in DOSBox.
            run.DebugCheckBox->setEnabled(true);
            run.DebugCheckBox->setChecked(true);
            QTest::mouseClick(run.btnRun, Qt::LeftButton);
            notes << run.Label4->text();
            run.DebugCheckBox->setChecked(false);
            run.Edit2->setText(QStringLiteral("a<b"));
            QTest::mouseClick(run.btnRun, Qt::LeftButton);
            notes << run.Label4->text();
            run.Edit2->setText(QStringLiteral("x y"));
            QTest::mouseClick(run.btnRun, Qt::LeftButton);
            closed = !run.isVisible();
            if (!closed) run.reject();
        });
        session.Main().Run1->trigger();
        QCOMPARE(notes, (QStringList{"The debugger (TD.EXE) runs in a DOSBox window: choose it, or untick Debug.",
                                     "DOS cannot pass “<” to a program."}));
        QVERIFY(closed);
        QVERIFY(session.WaitForEnd());
        QVERIFY2(session.Screen().Text().contains("tail=[ x y]"), qPrintable(session.Screen().Text()));
        // The choice stays for the next showing; the menu's Run in Korvel takes the same parameters.
        QVERIFY(run.RunInKorvelRadio->isChecked());
        session.Main().RunInKorvel1->trigger();
        QVERIFY(session.WaitForEnd());
        QVERIFY(session.Screen().Text().contains("tail=[ x y]"));
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }
};

} // namespace korvel

QTEST_MAIN(korvel::ConsoleTest)
#include "ConsoleTest.moc"
