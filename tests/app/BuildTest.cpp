// Build, Make and Run end to end: the stand-in TASM and TLINK run for real in DOSBox, without a
// display, on documents in folders with Cyrillic letters and spaces and with long names.
#include "AppTestSupport.h"

#include "BuildCommands.h"
#include "CodeEditor.h"
#include "ConsoleCommands.h"
#include "ConsolePanel.h"
#include "ConsoleScreen.h"
#include "EditorPage.h"
#include "MessagePanel.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <optional>
#include <unistd.h>

namespace korvel {

namespace {

// Each wait for a build's end, for a run's console to stop and for Run's log file to appear is
// capped by this value. If a wait runs out, the test fails instead of hanging.
constexpr int BuildTimeout = 90000; // milliseconds; the emulator starts slowly on a busy machine

// The tools folder and the documents folder both sit under this folder. It also becomes the
// current directory, which is why Settings.ini can name the tools folder by its bare relative
// name.
const QString Work = QStringLiteral("Рабочая папка");
const QString Documents = QStringLiteral("Мои программы с пробелами");
const QString Tools = QStringLiteral("Инструменты TASM");
// The name has a second dot before .asm, so products replace only the last extension. For example,
// the program becomes "Очень длинное имя программы.v1.exe", while the raw output shows the tools
// working on V1.ASM.
const QString DocumentName = QStringLiteral("Очень длинное имя программы.v1.asm");

// A workspace under a folder with a Cyrillic name: Settings.ini, the stand-in tools in a tools
// folder of their own (under lower-case names) and a folder of documents.
class TBuildSession {
public:
    // Folders are made, the tools are copied and Settings.ini is written before StartForTest, so
    // the windows start with these settings already on disk. Any failure here stops the whole run
    // through qFatal, not just the one test.
    explicit TBuildSession(const QByteArray& buildSettings = {}) {
        QDir root(workspace_.Path());
        root.mkpath(Work + "/" + Tools);
        root.mkpath(Work + "/" + Documents);
        folder_ = root.filePath(Work);
        QDir::setCurrent(folder_);
        for (const char* tool : {"TASM.EXE", "TLINK.EXE", "TD.EXE"}) {
            const QString from = QStringLiteral(KORVEL_STANDIN_TOOLS "/") + tool;
            // QFile::copy refuses to overwrite an existing file, but each session gets a fresh
            // workspace, so the target is always new. The lower-case names check that the tools
            // are found whatever the case of their names.
            if (!QFile::copy(from, PathOf(Tools + "/" + QString::fromLatin1(tool).toLower())))
                qFatal("cannot copy the stand-in tools");
        }
        // buildSettings is appended after the ToolsFolder line, so its keys land in the [Build]
        // section. For example, "TimeLimit=3\n" adds TimeLimit beside ToolsFolder. Callers must
        // end each setting with a newline themselves.
        Write("Settings.ini", "[Main]\nLanguage=English\n[Build]\nToolsFolder=" + Tools.toUtf8() + "\n" + buildSettings);
        windows_ = StartForTest(Dialogs);
    }
    // The windows are released in the destructor body, before any member is destroyed. Dialogs,
    // the folder name and the workspace therefore still exist while the windows close.
    ~TBuildSession() { windows_ = {}; }

    // These accessors dereference without checks, so they rely on StartForTest having filled every
    // window pointer.
    TmainForm& Main() const { return *windows_.mainForm; }
    TrunForm& RunForm() const { return *windows_.runForm; }
    TBuildCommands& Build() const { return *Main().BuildCommands; }
    TMessagePanel& Panel() const { return *Build().Panel; }

    // Relative names are resolved against the work folder, not against the documents folder. That
    // is why callers prefix Documents + "/".
    QString PathOf(const QString& name) const { return folder_ + "/" + name; }
    QString DocumentPath(const QString& name = DocumentName) const { return PathOf(Documents + "/" + name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(PathOf(name));
        // A short write counts as a failure as well, so a test never starts on a partly written
        // file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a test file");
    }
    QByteArray Read(const QString& name) const {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // Opens a document written with `text` in the documents folder.
    TEditorPage& OpenDocument(const QByteArray& text, const QString& name = DocumentName) {
        Write(Documents + "/" + name, text);
        Dialogs.OpenAnswers.push_back(DocumentPath(name));
        Main().Open1->trigger();
        return *Main().ActivePage();
    }

    bool WaitForBuild() const {
        // qWait(0) first handles pending events so a build that was just triggered is under way.
        // Then Busy is polled until it clears. If no build started, this returns true at once; it
        // returns false only on timeout.
        QTest::qWait(0);
        return QTest::qWaitFor([&] { return !Build().Controller().Busy(); }, BuildTimeout);
    }

    // The tools' output as its page shows it, once the page is shown and filled.
    QString RawOutput() const {
        // Checking the button shows the raw-output page, which fills in the background. Unchecking
        // it afterwards puts the panel back as it was for the rest of the test. "<unfinished>"
        // reports a page that was still filling after ten seconds.
        Panel().RawOutputButton->setChecked(true);
        if (!QTest::qWaitFor([&] { return Panel().RawOutputComplete(); }, 10000)) return QStringLiteral("<unfinished>");
        const QString text = Panel().RawOutput->toPlainText();
        Panel().RawOutputButton->setChecked(false);
        return text;
    }

    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < Panel().RowCount(); ++i) {
            const std::optional<TMessageRow> row = Panel().Row(i);
            rows << QStringLiteral("%1|%2|%3|%4").arg(row->KindText, row->File).arg(row->Line).arg(row->Text);
        }
        return rows;
    }

    // The scripted dialogs are public so tests can queue Open and Save answers and read the
    // errors, beeps and save requests the application produced instead of showing real dialogs.
    TScriptedDialogs Dialogs;

private:
    // The workspace is declared before windows_, so members alone would also destroy the windows
    // before the folder under them.
    TWorkspace workspace_;
    QString folder_;
    TApplicationWindows windows_;
};

const QByteArray FaultySource = "\t.model small\r\n"
                                "\tinclude macros.inc\r\n"
                                "\tmov ax, foo ;@error Undefined symbol: FOO\r\n"
                                "\tprint msg ;@error PRINT(3) Undefined symbol: X\r\n"
                                "\tend\r\n";
const QByteArray IncludeFile = "; shared macros\r\nx dw 1 ;@warning Open segment: DATA\r\n";
// This source has the same include but no error, so its builds succeed with just the include's
// warning.
const QByteArray GoodSource = "\t.model small\r\n\tinclude macros.inc\r\n\tmov ax, 1\r\n\tend\r\n";

} // namespace

// Each test makes its own TBuildSession, so no folder, setting or window carries over from one
// test to the next.
class BuildTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // This keeps the application alive when a test closes its last visible window, such as the
        // Run dialog.
        QApplication::setQuitOnLastWindowClosed(false);
        // The variables must be set before any emulator starts, because each emulator process
        // inherits them from this one.
        qputenv("SDL_VIDEODRIVER", "dummy"); // the Run window too has no display here
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    // The window is shown and made active before Ctrl+B is sent, so the key reaches the editor's
    // shortcut. Right after the key, the build must already be busy with its Stop button showing.
    void ErrorsAreListedWithTheirFilesAndLinesAndLeadToThem() {
        TBuildSession session;
        session.Write(Documents + "/macros.inc", IncludeFile);
        TEditorPage& page = session.OpenDocument(FaultySource);
        QVERIFY(session.Main().Build2->isEnabled());
        session.Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&session.Main()));
        page.Editor->setFocus();
        QTest::keyClick(page.Editor, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(session.Build().Controller().Busy());
        QVERIFY(session.Build().StopBuildButton->isVisibleTo(&session.Main()));
        QVERIFY(session.WaitForBuild());

        // The include's warning is listed first and the document's errors follow in line order,
        // each naming the file where it was found.
        QCOMPARE(session.Rows(), (QStringList{
                                     "Warning|macros.inc|2|Open segment: DATA",
                                     "Error|" + DocumentName + "|3|Undefined symbol: FOO",
                                     "Error|" + DocumentName + "|4|PRINT(3) Undefined symbol: X",
                                 }));
        QCOMPARE(session.Panel().MessageSummary->text(), QStringLiteral("2 errors, 1 warning"));
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Build failed: 2 errors, 1 warning"));
        QVERIFY(!session.Build().StopBuildButton->isVisibleTo(&session.Main()));
        QVERIFY(session.Panel().isVisibleTo(&session.Main()));
        // A failed build leaves no program beside the document.
        QVERIFY(!QFile::exists(session.DocumentPath("Очень длинное имя программы.v1.exe")));
        const QString raw = session.RawOutput();
        // The raw output shows the tools' own command line, with the document under its short DOS
        // name and C:\SRC as the include folder, plus the assembler's error count.
        QVERIFY2(raw.contains("TASM.EXE /zi /iC:\\SRC V1.ASM,V1.OBJ") && raw.contains("Error messages:    2"),
                 qPrintable(raw));

        // Enter on a message puts the caret on its line; an included file opens in a tab of its own.
        session.Panel().MessageList->setFocus();
        session.Panel().MessageList->setCurrentIndex(session.Panel().MessageList->model()->index(2, 0));
        QTest::keyClick(session.Panel().MessageList, Qt::Key_Return);
        QCOMPARE(session.Main().ActivePage(), &page);
        QCOMPARE(page.Editor->CaretY(), 4);
        // The focus can be nowhere when the window lost activation during the test, so that case
        // is accepted as well.
        QVERIFY(page.Editor->hasFocus() || !QApplication::focusWidget());
        session.Panel().ActivateRow(0);
        QCOMPARE(session.Main().PageControl->count(), 2);
        QCOMPARE(session.Main().ActivePage()->DisplayName(), QStringLiteral("macros.inc"));
        QCOMPARE(session.Main().ActivePage()->Editor->CaretY(), 2);

        // F8 and Shift+F8 step through the list; the open tab is reused.
        session.Build().NextMessage1->trigger();
        QCOMPARE(session.Main().ActivePage(), &page);
        QCOMPARE(page.Editor->CaretY(), 3);
        session.Build().PreviousMessage1->trigger();
        QCOMPARE(session.Main().PageControl->count(), 2);
        QCOMPARE(session.Main().ActivePage()->Editor->CaretY(), 2);
        session.Build().PreviousMessage1->trigger(); // nothing before the first
        // Stepping back past the first message only beeps. No error dialog appears.
        QCOMPARE(session.Dialogs.Beeps, 1);
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }

    void AFixedDocumentBuildsAProgramBesideItAndMakeStartsClean() {
        TBuildSession session;
        session.Write(Documents + "/macros.inc", IncludeFile);
        TEditorPage& page = session.OpenDocument(FaultySource);
        // The editor now holds the good source while the file on disk still holds the faulty one.
        // Build must save first for the program to come out.
        page.Editor->Lines().LoadFromBytes(GoodSource.toStdString());
        page.Modified = true;
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        QCOMPARE(session.Read(Documents + "/" + DocumentName), GoodSource); // saved before the build
        const QString program = session.DocumentPath("Очень длинное имя программы.v1.exe");
        QVERIFY(QFile::exists(program));
        // MZ at the start marks a DOS .EXE, which tells it apart from a .COM image.
        QCOMPARE(session.Read(Documents + "/Очень длинное имя программы.v1.exe").left(2), QByteArray("MZ"));
        QVERIFY(QFile::exists(session.DocumentPath("Очень длинное имя программы.v1.obj")));
        QCOMPARE(session.Build().StatusText->text(),
                 QStringLiteral("Build succeeded: Очень длинное имя программы.v1.exe"));
        QCOMPARE(session.Rows(), QStringList{"Warning|macros.inc|2|Open segment: DATA"});
        // LastProgram maps the document's path to the program this build produced.
        QCOMPARE(session.Build().LastProgram(session.DocumentPath()), program);

        // Make: the products of an earlier build go first, a stale .COM among them.
        session.Write(Documents + "/Очень длинное имя программы.v1.COM", "stale");
        // Make deletes the earlier products, including the stale .COM, and then builds again, so
        // the .EXE exists afterwards while the .COM is gone.
        session.Main().Make1->trigger();
        QVERIFY(session.WaitForBuild());
        QVERIFY(!QFile::exists(session.DocumentPath("Очень длинное имя программы.v1.COM")));
        QVERIFY(QFile::exists(program));
    }

    // A product of the build is never a file it reads: the document (named like a product, or
    // reached through a link) or an included file. Build refuses before anything is written;
    // Make leaves such a file alone and deletes only the old products that are not the document.
    void NoProductIsTheDocument_data() {
        // Each row gives the document's name and source, whether Make or Build runs, an optional
        // link to the document created under a product's name, the refusal expected, and the
        // program expected when the build goes on.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("make");
        QTest::addColumn<QString>("link");   // "hard NAME" or "symbolic NAME": a link to the document
        QTest::addColumn<QString>("refusal"); // the error, or empty when the build goes on
        QTest::addColumn<QString>("program"); // the program made, when it goes on
        const QByteArray exe = "\t.model small\r\n\tmov ax, 1\r\n\tend\r\n";
        // The tiny model with org 100h yields a .COM, as ATinyModelSourceBecomesACom shows. For
        // notes.com with this source, Build would write the document itself.
        const QByteArray com = "\t.model tiny\r\n\torg 100h\r\nstart:\tret\r\n\tend start\r\n";
        // This builds the exact refusal text, with the offending product's name between the curly
        // quotes.
        const auto writes = [](const QString& name) {
            return "The build would write its result over “" + name +
                   "”, which is the document itself. Give the document a name that ends in .asm.";
        };
        QTest::newRow("Build of prog.obj") << "prog.obj" << exe << false << "" << writes("prog.obj") << "";
        QTest::newRow("Make of prog.obj") << "prog.obj" << exe << true << "" << writes("prog.obj") << "";
        QTest::newRow("Build of a tiny notes.com") << "notes.com" << com << false << "" << writes("notes.com") << "";
        // Here Make leaves the document notes.com alone and builds notes.exe from the small-model
        // source.
        QTest::newRow("Make of notes.com") << "notes.com" << exe << true << "" << "" << "notes.exe";
        // The product keeps the document's upper case. A .COM source named NOTES.EXE builds
        // NOTES.COM, and Make does not delete the document.
        QTest::newRow("Make of NOTES.EXE, a .COM source") << "NOTES.EXE" << com << true << "" << "" << "NOTES.COM";
        QTest::newRow("an object hard-linked to the document")
            << "lab.asm" << exe << false << "hard lab.obj" << writes("lab.obj") << "";
        QTest::newRow("Build with a program linked to the document")
            << "lab.asm" << exe << false << "symbolic lab.exe" << writes("lab.exe") << "";
        QTest::newRow("Make with a program linked to the document")
            << "lab.asm" << exe << true << "symbolic lab.exe" << writes("lab.exe") << "";
    }
    void NoProductIsTheDocument() {
        QFETCH(QString, name);
        QFETCH(QByteArray, source);
        QFETCH(bool, make);
        QFETCH(QString, link);
        QFETCH(QString, refusal);
        QFETCH(QString, program);
        TBuildSession session;
        session.OpenDocument(source, name);
        const QString document = session.DocumentPath(name);
        if (link.startsWith("hard ")) {
            // "hard " is five characters long, so mid(5) leaves the product name, for example
            // lab.obj. ::link gives that name a second directory entry for the document's own
            // file.
            QVERIFY(::link(QFile::encodeName(document), QFile::encodeName(session.DocumentPath(link.mid(5)))) == 0);
        } else if (link.startsWith("symbolic ")) {
            // "symbolic " is nine characters long. QFile::link makes a symbolic link under the
            // product's name that points to the document.
            QVERIFY(QFile::link(document, session.DocumentPath(link.mid(9))));
        }
        (make ? session.Main().Make1 : session.Main().Build2)->trigger();
        QVERIFY(session.WaitForBuild());
        // Whether the build was refused or went on, the document's bytes must be unchanged.
        QCOMPARE(session.Read(Documents + "/" + name), source);
        // An empty refusal means no error dialog at all. Otherwise exactly that one message is
        // expected.
        QCOMPARE(session.Dialogs.Errors, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!program.isEmpty()) {
            QCOMPARE(session.Build().StatusText->text(), "Build succeeded: " + program);
            QVERIFY(QFile::exists(session.DocumentPath(program)));
        }
    }

    void ATinyModelSourceBecomesACom() {
        TBuildSession session;
        session.OpenDocument("\t.model tiny\r\n\t.code\r\n\torg 100h\r\nstart:\tret\r\n\tend start\r\n", "hello.asm");
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        const QByteArray program = session.Read(Documents + "/hello.com");
        QVERIFY(program != "<none>");
        QVERIFY(!program.startsWith("MZ"));
        QVERIFY(!QFile::exists(session.DocumentPath("hello.exe")));
        // /t in the link command asks TLINK for a .COM image. The command must appear exactly once
        // in the raw output.
        QCOMPARE(session.RawOutput().count("TLINK.EXE /t HELLO.OBJ,HELLO.COM"), 1);
    }

    // DOS takes these names for its devices whatever their extension: "con.asm" would be the
    // keyboard and the screen.
    void DocumentsNamedLikeDevicesBuild_data() {
        QTest::addColumn<QString>("name");
        // Com9 in mixed case checks that device names are recognised whatever their case.
        for (const char* name : {"con", "nul", "prn", "aux", "lpt1", "com1", "Com9"}) QTest::newRow(name) << name;
    }
    void DocumentsNamedLikeDevicesBuild() {
        QFETCH(QString, name);
        // TimeLimit=10 bounds each tool run, so a device name that blocks the tools fails in
        // seconds instead of running into BuildTimeout.
        TBuildSession session("TimeLimit=10\n");
        session.OpenDocument("\t.model small\r\n\tmov ax, 1 ;@warning Checked\r\n\tend\r\n", name + ".asm");
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        // The message and the program both keep the device-like name, for example con.asm and
        // con.exe.
        QCOMPARE(session.Rows(), QStringList{"Warning|" + name + ".asm|2|Checked"});
        QCOMPARE(session.Build().StatusText->text(), "Build succeeded: " + name + ".exe");
        QCOMPARE(session.Read(Documents + "/" + name + ".exe").left(2), QByteArray("MZ"));
    }

    // INCLUDE files under any name the source gives them (long, Cyrillic, with blanks, in
    // folders, beside the document's folder), included files' own INCLUDEs too: each is found,
    // and a message in it leads to it.
    void IncludeFilesOfEveryNameAreFoundAndLeadBack() {
        TBuildSession session;
        // lib sits inside the documents folder, while common sits beside it in the work folder, so
        // ..\common\shared.inc from the document reaches it.
        QDir(session.PathOf(Documents)).mkpath("lib");
        QDir(session.PathOf("")).mkpath("common");
        // Each says where it is (in ASCII: the tools' messages are read in the DOS code page).
        const auto include = [&](const QString& name, const QByteArray& tag, const QByteArray& more = {}) {
            session.Write(name, "; " + name.toUtf8() + "\r\nx db 1 ;@warning From " + tag + "\r\n" + more);
        };
        include(Documents + "/longmacroname.inc", "longmacroname.inc");
        include(Documents + "/мои макросы.inc", "the Cyrillic one");
        include(Documents + "/with space.inc", "with space.inc");
        // The nested include is written relative to the document's folder, not to io.inc's folder,
        // since the file lives in Documents/lib.
        include(Documents + "/lib/io.inc", "io.inc", "\tinclude \"lib\\nested long name.inc\"\r\n");
        include(Documents + "/lib/nested long name.inc", "nested long name.inc");
        include("common/shared.inc", "shared.inc");
        TEditorPage& page = session.OpenDocument("\t.model small\r\n"
                                                 "\tinclude longmacroname.inc\r\n"
                                                 "\tinclude \"мои макросы.inc\"\r\n"
                                                 "\tINCLUDE 'with space.inc' ; blanks need quotes\r\n"
                                                 "\tinclude lib\\io.inc\r\n"
                                                 "\tinclude ..\\common\\shared.inc\r\n"
                                                 "\tmov ax, 1 ;@warning In the document\r\n"
                                                 "\tend\r\n");
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        QCOMPARE(session.Rows(), (QStringList{
                                     "Warning|longmacroname.inc|2|From longmacroname.inc",
                                     "Warning|мои макросы.inc|2|From the Cyrillic one",
                                     "Warning|with space.inc|2|From with space.inc",
                                     "Warning|io.inc|2|From io.inc",
                                     "Warning|nested long name.inc|2|From nested long name.inc",
                                     "Warning|shared.inc|2|From shared.inc",
                                     "Warning|" + DocumentName + "|7|In the document",
                                 }));
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Build succeeded: Очень длинное имя программы.v1.exe"));
        const QStringList paths = {"longmacroname.inc", "мои макросы.inc", "with space.inc", "lib/io.inc",
                                   "lib/nested long name.inc"};
        for (int row = 0; row < paths.size(); ++row) {
            // Comparing QFileInfo objects instead of strings checks that each row leads to the
            // right file, however its path is spelled.
            QCOMPARE(QFileInfo(session.Panel().Row(row)->Path), QFileInfo(session.DocumentPath(paths[row])));
        }
        QCOMPARE(QFileInfo(session.Panel().Row(5)->Path), QFileInfo(session.PathOf("common/shared.inc")));
        // The user's files are as they were: only the build's own copies name the short names.
        QCOMPARE(session.Read(Documents + "/" + DocumentName).count("include"), 4);
        QVERIFY(session.Read(Documents + "/lib/io.inc").contains("lib\\nested long name.inc"));

        session.Panel().ActivateRow(1);
        QCOMPARE(session.Main().ActivePage()->DisplayName(), QStringLiteral("мои макросы.inc"));
        QCOMPARE(session.Main().ActivePage()->Editor->CaretY(), 2);
        session.Panel().ActivateRow(6);
        QCOMPARE(session.Main().ActivePage(), &page);
        QCOMPARE(page.Editor->CaretY(), 7);
    }

    void LinkerMessagesNameTheDocument() {
        TBuildSession session;
        session.OpenDocument("\tcall foo ;@link-error Undefined symbol FOO\r\n; ;@link-warning No stack\r\n");
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        QCOMPARE(session.Rows(), (QStringList{"Error|" + DocumentName + "|0|Undefined symbol FOO in module V1.ASM",
                                              "Warning||0|No stack"}));
        session.Panel().ActivateRow(0);
        QCOMPARE(session.Main().PageControl->count(), 1);
    }

    // A NUL in a tool's line shows as a visible sign, and the rest of the line follows it.
    void ControlCharactersInMessagesShowAndCutNothing() {
        TBuildSession session;
        session.OpenDocument("\tmov ax, 1 ;@error Bad^@value after the NUL\r\n");
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        // Both the message row and the raw output show the U+2400 sign in place of the NUL and
        // keep all of the text after it.
        QCOMPARE(session.Rows(), QStringList{"Error|" + DocumentName + "|1|Bad\u2400value after the NUL"});
        QVERIFY(session.RawOutput().contains("V1.ASM(1) Bad\u2400value after the NUL\n"));
    }

    // Products that cannot be put beside the document fail the build with the reason, and the
    // tools' messages stay.
    void AResultThatCannotBeWrittenFailsTheBuildWithTheReason() {
        TBuildSession session;
        session.OpenDocument("\t.model small\r\n\tmov ax, 1 ;@warning Checked\r\n\tend\r\n");
        session.Main().Build2->trigger();
        // Something takes the program's place while the tools run.
        QVERIFY(QDir().mkpath(session.DocumentPath("Очень длинное имя программы.v1.exe")));
        QVERIFY(session.WaitForBuild());
        const QStringList rows = session.Rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], "Warning|" + DocumentName + "|2|Checked");
        QVERIFY2(rows[1].startsWith("Error||0|The build's result could not be put beside the document: Cannot create file"),
                 qPrintable(rows[1]));
        QVERIFY2(rows[1].contains("Очень длинное имя программы.v1.exe"), qPrintable(rows[1]));
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Build failed: 1 error, 1 warning"));
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }

    // The build's status names the document: a long name is cut in its middle instead of
    // widening the window, and the tooltip and a screen reader still get the whole text.
    void ALongNameInTheStatusNeverWidensTheWindow() {
        TBuildSession session;
        const QString name = QStringLiteral("Лабораторная работа номер семь: вывод строки, ввод числа и проверка того, "
                                            "что всё это работает в DOSBox 0.74, v.asm");
        // The exact length confirms that the name is long enough to need cutting at 640 pixels.
        QCOMPARE(name.size(), 115);
        session.OpenDocument("\t.model small\r\n\tmov ax, 1\r\n\tend\r\n", name);
        // The window never needs to be wider than the user made it.
        constexpr int Width = 640;
        session.Main().resize(Width, 480);
        session.Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&session.Main()));
        session.Main().Build2->trigger();
        // While it builds, the status and the panel's summary name the document.
        QTest::qWait(20);
        QVERIFY(session.Build().StatusText->text().contains(name));
        QVERIFY2(session.Main().minimumSizeHint().width() <= Width,
                 qPrintable(QString::number(session.Main().minimumSizeHint().width())));
        QVERIFY(session.WaitForBuild());
        QTest::qWait(20);
        QLabel& status = *session.Build().StatusText;
        // chopped(3) removes "asm" but keeps the dot, so "…v.asm" becomes "…v.exe" in the expected
        // status.
        const QString text = "Build succeeded: " + name.chopped(3) + "exe";
        QCOMPARE(status.text(), text);
        QVERIFY2(session.Main().minimumSizeHint().width() <= Width,
                 qPrintable(QString::number(session.Main().minimumSizeHint().width())));
        QCOMPARE(session.Main().width(), Width);
        // The label holds the whole text but is narrower than that text, so it is cut when
        // painted, not in text().
        QVERIFY(status.width() < status.fontMetrics().horizontalAdvance(text));

        // A tooltip event sent straight to the label gets the tooltip without real mouse movement.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), status.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&status, &hover);
        QCOMPARE(QToolTip::text(), text);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&status);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), text);
    }

    void AnUntitledDocumentIsSavedWhereTheUserSays() {
        TBuildSession session;
        session.Main().New1->trigger();
        TEditorPage& page = *session.Main().ActivePage();
        QTest::keyClicks(page.Editor, "ret");
        // No save answer is queued, so the save dialog is answered as cancelled. The build must
        // not start, and exactly one save request is recorded.
        session.Main().Build2->trigger(); // the save dialog is cancelled: no build
        // size_t matches the type of the request container's size, which QCOMPARE needs to compare
        // the two.
        QCOMPARE(session.Dialogs.SaveRequests.size(), size_t(1));
        QVERIFY(!session.Build().Controller().Busy());

        session.Dialogs.SaveAnswers.push_back(session.DocumentPath("new program.asm"));
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        // The saved file holds exactly the typed "ret", with no line end added.
        QCOMPARE(session.Read(Documents + "/new program.asm"), QByteArray("ret"));
        QVERIFY(QFile::exists(session.DocumentPath("new program.exe")));
    }

    void WithoutAnEmulatorBuildSaysWhatToInstallAndChangesNothing() {
        TBuildSession session("Emulator=/nonexistent/dosbox\n");
        TEditorPage& page = session.OpenDocument(GoodSource);
        QTest::keyClicks(page.Editor, "; edited");
        session.Main().Build2->trigger();
        // The check happens before anything else, so the edited page stays modified, the file
        // keeps its old bytes and the message panel stays hidden.
        QCOMPARE(session.Dialogs.Errors,
                 QStringList{"No DOS emulator found. Install DOSBox (the Debian package dosbox), or name the emulator "
                             "in Settings.ini: Emulator= in the [Build] section."});
        QVERIFY(page.Modified);
        QCOMPARE(session.Read(Documents + "/" + DocumentName), GoodSource);
        QVERIFY(session.Panel().isHidden());

        // Run says the same.
        session.Dialogs.Errors.clear();
        // btnRunClick is called directly, without showing the Run dialog, so Run's own emulator
        // check is tested alone.
        session.RunForm().btnRunClick();
        QCOMPARE(session.Dialogs.Errors.size(), 1);
        QVERIFY(session.Dialogs.Errors[0].startsWith("No DOS emulator found."));
    }

    void AHungToolIsEndedAfterTheTimeLimit() {
        TBuildSession session("TimeLimit=3\n");
        // The ;@hang marker keeps TASM running, so only the three-second limit from Settings.ini
        // ends it.
        session.OpenDocument("\tnop\r\n\tnop ;@hang\r\n");
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        // The forced end is reported as a Fatal row with no file, and it counts as one error in
        // the status.
        QCOMPARE(session.Rows(), QStringList{"Fatal||0|TASM.EXE did not finish within 3 seconds and was ended."});
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Build failed: 1 error, 0 warnings"));
    }

    void ASecondBuildIsRefusedAndStopEndsTheFirst() {
        TBuildSession session;
        session.OpenDocument("\tnop ;@hang\r\n");
        session.Main().Build2->trigger();
        QVERIFY(session.Build().Controller().Busy());
        // Make during a build is refused with a beep and a status line, with no dialog, and the
        // first build goes on.
        session.Main().Make1->trigger();
        QCOMPARE(session.Dialogs.Beeps, 1);
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("A build is running already: wait for it or stop it."));
        QVERIFY(session.Dialogs.Errors.isEmpty());

        // The half-second wait lets the tools get under way before Stop is clicked, so Stop ends a
        // running tool.
        QTest::qWait(500);
        QTest::mouseClick(session.Build().StopBuildButton, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !session.Build().Controller().Busy(); }, 10000));
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Build stopped"));
        QCOMPARE(session.Panel().MessageSummary->text(), QStringLiteral("Build stopped"));
    }

    void RussianTextsAndTheSwitchBack() {
        TBuildSession session;
        // N2 switches the texts to Russian, as the expected status shows.
        session.Main().N2->trigger();
        session.Write(Documents + "/macros.inc", IncludeFile);
        session.OpenDocument(FaultySource);
        session.Main().Build2->trigger();
        QVERIFY(session.WaitForBuild());
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Сборка не удалась: 2 ошибки, 1 предупреждение"));
        // Header column 3 is the message text. The messages keep the tools' own wording, and only
        // their kind is translated.
        QCOMPARE(session.Panel().MessageList->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Сообщение"));
        QCOMPARE(session.Rows().value(1), "Ошибка|" + DocumentName + "|3|Undefined symbol: FOO");
        // Switching back translates the status and rows already shown, without another build.
        session.Main().English1->trigger();
        QCOMPARE(session.Build().StatusText->text(), QStringLiteral("Build failed: 2 errors, 1 warning"));
        QCOMPARE(session.Panel().NextMessageButton->text(), QStringLiteral("Next"));
        QCOMPARE(session.Rows().value(1), "Error|" + DocumentName + "|3|Undefined symbol: FOO");
    }

    // Run builds the missing program, starts it in the document's folder with its parameters
    // (code page 866), and the dialog closes; with Debug ticked the debugger gets the program.
    void RunBuildsFirstThenStartsTheProgramWithItsParameters_data() {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QByteArray>("logged");
        // The logged bytes are compared byte for byte, so the leading blank and the 50% must come
        // through exactly as typed.
        QTest::newRow("program") << false << "RUN.LOG" << QByteArray(" /LOG \x8F\xE0\xA8\xA2\xA5\xE2 50%");
        // The debugger's log starts with the program's path on drive D: before the same
        // parameters.
        QTest::newRow("debugger") << true << "TD.LOG" << QByteArray(" D:\\V1.EXE /LOG \x8F\xE0\xA8\xA2\xA5\xE2 50%");
    }
    void RunBuildsFirstThenStartsTheProgramWithItsParameters() {
        QFETCH(bool, debug);
        QFETCH(QString, log);
        QFETCH(QByteArray, logged);
        TBuildSession session;
        session.OpenDocument("\t.model small\r\n\tmov ax, 1\r\n\tend\r\n");
        TrunForm& run = session.RunForm();
        bool closed = false;
        // Run1's trigger returns only once the dialog closes, so this timer fires inside the
        // dialog's own loop. reject() closes the dialog if Run never does, so the test cannot hang
        // there.
        QTimer::singleShot(0, &run, [&] {
            // Before any build, Edit1 already names the program the build will make, and the note
            // says it will be built first.
            QCOMPARE(run.Edit1->text(), session.DocumentPath("Очень длинное имя программы.v1.exe"));
            QCOMPARE(run.Label4->text(), QStringLiteral("The program is built first."));
            run.Edit2->setText(QStringLiteral("/LOG Привет 50%"));
            run.DebugCheckBox->setChecked(debug);
            QTest::mouseClick(run.btnRun, Qt::LeftButton);
            QVERIFY(session.Build().Controller().Busy());
            // The dialog closes once the build has ended and the program or debugger has started.
            closed = QTest::qWaitFor([&] { return !run.isVisible(); }, BuildTimeout);
            if (!closed) run.reject();
        });
        session.Main().Run1->trigger();
        QVERIFY(closed);
        QVERIFY(session.Dialogs.Errors.isEmpty());
        // The log file appears in the documents folder because the program runs there. The poll
        // waits until its content matches exactly.
        QVERIFY(QTest::qWaitFor([&] { return session.Read(Documents + "/" + log) == logged; }, BuildTimeout));
    }

    // The debugger is looked for when Run is pressed, not only at start: gone since, Run says
    // so and starts nothing.
    void DebugWithoutTheDebuggerSaysSoAndStartsNothing() {
        TBuildSession session;
        session.OpenDocument(GoodSource);
        // The debugger is removed after the session started, so only the check done when Run is
        // pressed can notice it.
        QVERIFY(QFile::remove(session.PathOf(Tools + "/td.exe")));
        TrunForm& run = session.RunForm();
        QString note;
        bool busy = true;
        QTimer::singleShot(0, &run, [&] {
            run.DebugCheckBox->setChecked(true);
            run.btnRunClick();
            note = run.Label4->text();
            // Busy is read right after the click, so it shows that no build began.
            busy = session.Build().Controller().Busy();
            run.reject();
        });
        session.Main().Run1->trigger();
        QCOMPARE(note, "TD.EXE was not found in " + session.PathOf(Tools) + ": put it back, or untick Debug.");
        QVERIFY(!busy);
        QVERIFY(session.Dialogs.Errors.isEmpty());
        QVERIFY(!QFile::exists(session.DocumentPath("Очень длинное имя программы.v1.exe")));
    }

    // Run in Korvel saves and builds the modified document first, then runs the program in the
    // console with the Run dialog's parameters; a second time it runs at once.
    void RunInKorvelBuildsFirstThenRunsTheProgramInTheConsole() {
        TBuildSession session;
        TEditorPage& page = session.OpenDocument(GoodSource);
        // The editor's new text differs from the file, so this run needs a save and a build first.
        page.Editor->Lines().LoadFromBytes("\t.model small\r\n\tmov ax, 2\r\n\tend\r\n");
        page.Modified = true;
        session.RunForm().Edit2->setText(QStringLiteral("Привет"));
        session.Main().RunInKorvel1->trigger();
        QVERIFY(session.Build().Controller().Busy());
        TConsoleCommands& console = *session.Main().ConsoleCommands;
        // A run counts as ended only when one exists and has stopped, so the check cannot pass
        // before the first run begins.
        const auto ended = [&] { return console.CurrentRun() != nullptr && !console.Running(); };
        QVERIFY(QTest::qWaitFor(ended, BuildTimeout));
        const QString screen = console.Panel->Screen->Text();
        // The parameters line repeats the Run dialog's parameter text, which carries over to Run
        // in Korvel.
        QVERIFY2(screen.startsWith("Hello from the test program!\nПривет из тестовой программы!\nParameters: Привет\n"),
                 qPrintable(screen));
        QCOMPARE(console.Panel->ConsoleStatus->text(),
                 QStringLiteral("Очень длинное имя программы.v1.exe: The program ended with return code 0."));
        // The document was saved before the build, so the page is no longer modified.
        QVERIFY(!page.Modified);

        session.Main().RunInKorvel1->trigger();
        // The program is newer than the saved document, so this run starts without a build.
        QVERIFY(!session.Build().Controller().Busy()); // built already
        QVERIFY(QTest::qWaitFor(ended, BuildTimeout));
        QVERIFY(session.Dialogs.Errors.isEmpty());
    }

    void ParametersDosCannotTakeAreRefusedBeforeAnythingRuns() {
        TBuildSession session;
        session.OpenDocument(GoodSource);
        TrunForm& run = session.RunForm();
        QString note;
        QTimer::singleShot(0, &run, [&] {
            // The parameter holds a DOS redirection sign, which cannot be passed to a program.
            run.Edit2->setText(QStringLiteral("> NUL"));
            run.btnRunClick();
            note = run.Label4->text();
            run.reject();
        });
        session.Main().Run1->trigger();
        // The refusal appears in the dialog's note, not as an error dialog. No build starts and no
        // program appears.
        QCOMPARE(note, QStringLiteral("DOS cannot pass “>” to a program."));
        QVERIFY(!session.Build().Controller().Busy());
        QVERIFY(!QFile::exists(session.DocumentPath("Очень длинное имя программы.v1.exe")));
    }
};

} // namespace korvel

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(korvel::BuildTest)
#include "BuildTest.moc"
