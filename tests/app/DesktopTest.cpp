// Korvel as a desktop program: the installed data beside a workspace without any, files from the
// command line, a file manager's drop and the recent files, and documents in DOS and other
// Cyrillic encodings: detected, shown, saved byte for byte, reopened, converted, and text they
// cannot hold refused.
#include "DocumentSession.h"

#include "EncodingCommands.h"
#include "FileDrop.h"
#include "NoticePanel.h"
#include "RecentFilesMenu.h"
#include "RuleHighlighter.h"
#include "ScopedEnvironment.h"
#include "TextConversion.h"
#include "Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace korvel {

namespace {

// A short DOS program's comments and strings, as a DOS editor saves them.
const char32_t DosText[] = U"; Программа выводит приветствие\r\n"
                           U"msg db 'Нажмите любую клавишу$'\r\n"
                           U"\tmov ah, 9\r\n";

QByteArray Bytes(TTextEncoding encoding, std::u32string_view text) {
    return QByteArray::fromStdString(EncodeExactly(encoding, text));
}

QString LineText(const TEditorPage& page, int line) { return DecodeForDisplay(page.Editor->Lines(), page.Editor->Lines()[line]); }

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// A drag of local files from a file manager, which also offers their paths as text.
std::unique_ptr<QMimeData> FileDrag(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

// A file of the workspace opened as File > Open... opens it; its page.
TEditorPage& OpenFile(TDocumentSession& session, const QString& name, const QByteArray& bytes) {
    session.Write(name, bytes);
    session.Open(session.PathOf(name));
    return session.Active();
}

// Types text as keys do, one character a key (QTest's key clicks know Latin-1 only).
void TypeKeys(TCodeEditor& editor, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&editor, &press);
    }
}

// Drags `data` over `target` and drops it there; true when the drop was taken.
bool DropOn(QWidget& target, const QMimeData& data) {
    const QPoint point = target.rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QApplication::processEvents();  // the files open from the message loop
    return drop.isAccepted();
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    // Every case remembers its user's choices in a config folder of its own.
    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<test::ScopedEnvironment> configVariable_;

    static TEncodingCommands& Encodings(const TDocumentSession& s) { return *s.Main().EncodingCommands; }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        config_ = std::make_unique<QTemporaryDir>();
        configVariable_ = std::make_unique<test::ScopedEnvironment>("XDG_CONFIG_HOME", config_->path().toStdString());
    }
    void cleanup() {
        configVariable_.reset();
        config_.reset();
    }

    void InstalledDataServesAWorkspaceWithoutData() {
        QTemporaryDir installed;
        const QString data = installed.path();
        WriteFile(data + "/Settings.ini", "[Main]\nLanguage=Russian\nEnableTemplates=1\n");
        WriteFile(data + "/Syntax.hgl", TDocumentSession::ShippedRules());
        WriteFile(data + "/Logo.bmp", BitmapBytes(200, 130));
        WriteFile(data + "/Templates/loop.ini", "[Description]\nEnglish=Loop\nRussian=Цикл\n");
        WriteFile(data + "/Templates/loop.txt", "\tloop again\r\n");
        for (const char* tool : {"/TASM.EXE", "/TLINK.EXE", "/TD.EXE"}) WriteFile(data + tool, "MZ"); // never taken

        TWorkspace empty;
        TScriptedDialogs dialogs;
        bool logoShown = false;
        TApplicationWindows windows = StartForTest(
            dialogs, [&](TSplashForm& splash) { logoShown = !splash.Image1->pixmap().isNull(); }, std::chrono::milliseconds(0), data);
        TmainForm& main = *windows.mainForm;
        QVERIFY(dialogs.Errors.isEmpty());
        QVERIFY(logoShown);
        QCOMPARE(main.Translator->Language(), std::string("Russian"));
        QCOMPARE(main.TemplatesList->count(), 1);
        QCOMPARE(main.TemplatesList->item(0)->text(), QStringLiteral("Цикл"));
        QVERIFY(!main.Build1->isEnabled());
        QVERIFY(!windows.runForm->DebugCheckBox->isEnabled());

        main.New1->trigger();
        QVERIFY(main.ActivePage()->Highlighter().IsKeyword("mov"));
        main.TemplatesList->setCurrentRow(0);
        main.TemplatesAddMacroBtn->click();
        QCOMPARE(main.ActivePage()->Editor->Lines()[0], std::string_view("\tloop again"));
    }

    void TheWorkspaceKeepsItsOwnDataInAnyLetterCase() {
        QTemporaryDir installed;
        WriteFile(installed.path() + "/Settings.ini", "[Main]\nLanguage=Russian\nEnableTemplates=1\n");
        WriteFile(installed.path() + "/Syntax.hgl", TDocumentSession::ShippedRules());
        WriteFile(installed.path() + "/Templates/a.ini", "[Main]\nEnglish=Installed\n");
        WriteFile(installed.path() + "/Templates/a.txt", "x\n");

        TWorkspace workspace;
        workspace.Write("settings.ini", "[Main]\nLanguage=English\nEnableTemplates=1\n");
        workspace.Write("SYNTAX.HGL", "<UniHighlighter><Range Name=\"Code\"></Range></UniHighlighter>"); // no keywords
        workspace.MakeFolder("templates");
        workspace.Write("templates/mine.ini", "[Main]\nEnglish=Mine\n");
        workspace.Write("templates/mine.txt", "mine\n");
        TScriptedDialogs dialogs;
        TApplicationWindows windows = StartForTest(dialogs, {}, std::chrono::milliseconds(0), installed.path());
        TmainForm& main = *windows.mainForm;
        QCOMPARE(main.Translator->Language(), std::string("English"));
        QCOMPARE(main.TemplatesList->count(), 1);
        QCOMPARE(main.TemplatesList->item(0)->text(), QStringLiteral("Mine"));
        main.New1->trigger();
        QCOMPARE(dialogs.Errors, QStringList{});
        QVERIFY(!main.ActivePage()->Highlighter().IsKeyword("mov"));
    }

    void FilesFromOutsideOpenAsOpenOpensThem() {
        TDocumentSession s;
        s.Write("a.asm", "a\r\n");
        s.Write("b.asm", "b\r\n");
        s.New();
        s.Main().OpenFiles({s.PathOf("a.asm"), s.PathOf("missing.asm"), QStringLiteral("b.asm")});
        QCOMPARE(s.TabTexts(), (QStringList{"Untitled 1", "a.asm", "b.asm"}));
        QCOMPARE(s.ActiveIndex(), 2);
        QCOMPARE(s.Dialogs.Errors.size(), 1);
        QVERIFY2(s.Dialogs.Errors[0].startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(s.PathOf("missing.asm"))),
                 qPrintable(s.Dialogs.Errors[0]));
        QVERIFY(s.Page(1).FileName.isEmpty()); // as Open leaves it
        QVERIFY(!s.Page(2).Modified);
        // Recent files hold full paths, the last opened first.
        const std::vector<std::string> expected = {s.PathOf("b.asm").toStdString(), s.PathOf("a.asm").toStdString()};
        QCOMPARE(s.Main().RecentFilesMenu->Paths(), expected);
    }

    void DroppedFilesOpenAndTextStaysTheEditors() {
        TDocumentSession s;
        s.Write("one.asm", "one\r\n");
        s.Write("two.asm", "two\r\n");
        s.Main().show();
        const std::unique_ptr<QMimeData> files = FileDrag({s.PathOf("one.asm"), s.PathOf("two.asm")});
        QVERIFY(DropOn(s.Main(), *files));
        QCOMPARE(s.TabTexts(), (QStringList{"one.asm", "two.asm"}));

        // Onto a document: the editor takes no files as text; they go on to the window.
        TCodeEditor& editor = *s.Active().Editor;
        QVERIFY(DropOn(*editor.viewport(), *FileDrag({s.PathOf("one.asm")})));
        QCOMPARE(editor.Lines().Text(), std::string("two\r\n"));
        QCOMPARE(s.TabTexts(), (QStringList{"one.asm", "two.asm", "one.asm"}));
        s.Main().PageControl->setCurrentWidget(&s.Page(1));
        // Plain text dropped on it is inserted, as before.
        QMimeData text;
        text.setText(QStringLiteral("mov "));
        QVERIFY(DropOn(*editor.viewport(), text));
        QVERIFY(editor.Lines().Text().find("mov ") != std::string::npos);
        // Text or remote links dropped on the window open nothing.
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/a.asm"))});
        QVERIFY(!DropOn(s.Main(), remote));
        QVERIFY(!DropOn(s.Main(), text));
        QCOMPARE(s.Count(), 3);
    }

    void RecentFilesAreListedAndReopened() {
        TDocumentSession s;
        TRecentFilesMenu& recent = *s.Main().RecentFilesMenu;
        QVERIFY(recent.NoRecentFiles1->isVisible());
        QVERIFY(!recent.NoRecentFiles1->isEnabled());
        QVERIFY(!recent.ClearRecentFiles1->isEnabled());
        s.Write("a&b.asm", "x\r\n");
        s.Open(s.PathOf("a&b.asm"));
        auto* first = recent.RecentFiles1->findChild<QAction*>(QStringLiteral("RecentFile1"));
        QVERIFY(first != nullptr);
        QCOMPARE(first->text(), QStringLiteral("&1 ") + QString(s.PathOf("a&b.asm")).replace('&', "&&"));
        QVERIFY(!recent.NoRecentFiles1->isVisible());
        first->trigger();
        QCOMPARE(s.Count(), 2);
        QCOMPARE(s.Page(1).DisplayName(), QStringLiteral("a&b.asm"));

        // A later Korvel lists it too; a file gone since gives Open's error.
        TDocumentSession later;
        QCOMPARE(later.Main().RecentFilesMenu->Paths(), std::vector<std::string>{s.PathOf("a&b.asm").toStdString()});
        QFile::remove(s.PathOf("a&b.asm"));
        later.Main().RecentFilesMenu->RecentFiles1->findChild<QAction*>(QStringLiteral("RecentFile1"))->trigger();
        QCOMPARE(later.Count(), 0);
        QCOMPARE(later.Dialogs.Errors.size(), 1);
        TRecentFilesMenu& laterRecent = *later.Main().RecentFilesMenu;
        laterRecent.ClearRecentFiles1->trigger();
        QVERIFY(laterRecent.Paths().empty());
        QCOMPARE(laterRecent.RecentFiles1->actions().size(), 3); // "(none)", a line, "Clear list"
        QVERIFY(laterRecent.NoRecentFiles1->isVisible());
    }

    void AListThatCannotBeSavedIsToldInTheStatusBar() {
        TDocumentSession s;
        WriteFile(config_->path() + "/korvel", "a file where the folder should be");
        s.Write("a.asm", "x\r\n");
        s.Open(s.PathOf("a.asm"));
        QCOMPARE(s.Count(), 1);
        QVERIFY(s.Dialogs.Errors.isEmpty());
        QVERIFY(!s.Main().NoticePanel->isHidden());
        QVERIFY2(s.Main().NoticePanel->text().startsWith(QStringLiteral("The list of recent files was not saved. Cannot create file")),
                 qPrintable(s.Main().NoticePanel->text()));
    }

    void ADosFileOpensInRussianAndSavesBackByteForByte() {
        TDocumentSession s;
        const QByteArray dos = Bytes(TTextEncoding::Cp866, DosText);
        TEditorPage& page = OpenFile(s, "hello.asm", dos);
        QCOMPARE(page.Editor->Lines().Encoding(), TTextEncoding::Cp866);
        QCOMPARE(LineText(page, 0), QStringLiteral("; Программа выводит приветствие"));
        QCOMPARE(LineText(page, 1), QStringLiteral("msg db 'Нажмите любую клавишу$'"));
        QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("CP866"));
        QVERIFY(!Encodings(s).EncodingPanel->isHidden());
        QVERIFY(Encodings(s).ReopenItem(TTextEncoding::Cp866)->isChecked());

        s.Dialogs.SaveAnswers.push_back(s.PathOf("copy.asm"));
        s.Main().SaveAsToolBtn->setEnabled(true);
        s.Main().SaveAsToolBtn->click();
        QCOMPARE(s.Read("copy.asm"), dos);

        // Every code page keeps its bytes, and each reads as the Russian it was written in.
        for (const TTextEncoding encoding : {TTextEncoding::Windows1251, TTextEncoding::Koi8R, TTextEncoding::Utf8}) {
            const QString name = QStringLiteral("in-%1.asm").arg(static_cast<int>(encoding));
            s.Write(name, Bytes(encoding, DosText));
            s.Open(s.PathOf(name));
            QCOMPARE(s.Active().Editor->Lines().Encoding(), encoding);
            QCOMPARE(LineText(s.Active(), 0), QStringLiteral("; Программа выводит приветствие"));
            QCOMPARE(QByteArray::fromStdString(s.Active().Editor->Lines().Text()), Bytes(encoding, DosText));
        }
        // The panel follows the active document.
        s.Main().PageControl->setCurrentIndex(0);
        QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("CP866"));
        s.Main().ToolButton6->click();
        QVERIFY(Encodings(s).EncodingPanel->isHidden());
        QVERIFY(!Encodings(s).ReopenEncoding1->isEnabled());
        QVERIFY(!Encodings(s).ConvertEncoding1->isEnabled());
    }

    void ReopeningChangesOnlyWhatIsShown() {
        TDocumentSession s;
        const QByteArray dos = Bytes(TTextEncoding::Cp866, DosText);
        TEditorPage& page = OpenFile(s, "hello.asm", dos);
        page.Editor->SetCaretPos({1, 8});
        Encodings(s).ReopenItem(TTextEncoding::Windows1251)->trigger();
        QCOMPARE(page.Editor->Lines().Encoding(), TTextEncoding::Windows1251);
        QCOMPARE(QByteArray::fromStdString(page.Editor->Lines().Text()), dos);
        QCOMPARE(page.Editor->UndoCount(), 0);
        QVERIFY(!page.Modified);
        QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("Windows-1251"));
        QVERIFY(Encodings(s).ReopenItem(TTextEncoding::Windows1251)->isChecked());
        QVERIFY(!Encodings(s).ConvertItem(TTextEncoding::Windows1251)->isEnabled());

        // Back in UTF-8 the bytes make no valid text; they stay as they are all the same.
        Encodings(s).ReopenItem(TTextEncoding::Utf8)->trigger();
        QVERIFY(LineText(page, 0).contains(QChar(0xFFFD)));
        Encodings(s).ReopenItem(TTextEncoding::Cp866)->trigger();
        QCOMPARE(LineText(page, 0), QStringLiteral("; Программа выводит приветствие"));
        QCOMPARE(page.Editor->CaretPos(), (TTextPos{1, 8}));
        s.Dialogs.SaveAnswers.push_back(s.PathOf("copy.asm"));
        s.Main().SaveAsToolBtn->setEnabled(true);
        s.Main().SaveAsToolBtn->click();
        QCOMPARE(s.Read("copy.asm"), dos);
    }

    void ConvertingIsOneEditThatUndoTakesBack() {
        TDocumentSession s;
        const QByteArray dos = Bytes(TTextEncoding::Cp866, DosText);
        TEditorPage& page = OpenFile(s, "hello.asm", dos);
        page.Editor->SetCaretPos({0, 6}); // after "; Прог"
        Encodings(s).ConvertItem(TTextEncoding::Utf8)->trigger();
        QCOMPARE(QByteArray::fromStdString(page.Editor->Lines().Text()), Bytes(TTextEncoding::Utf8, DosText));
        QCOMPARE(page.Editor->Lines().Encoding(), TTextEncoding::Utf8);
        QCOMPARE(page.Editor->CaretPos(), (TTextPos{0, 10}));
        QCOMPARE(page.Editor->UndoCount(), 1);
        QVERIFY(page.Modified);
        QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("UTF-8"));
        QVERIFY(s.Main().Undo1->isEnabled());

        s.Main().Undo1->trigger();
        QCOMPARE(QByteArray::fromStdString(page.Editor->Lines().Text()), dos);
        QCOMPARE(page.Editor->Lines().Encoding(), TTextEncoding::Cp866);
        QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("CP866"));
        QCOMPARE(LineText(page, 0), QStringLiteral("; Программа выводит приветствие"));
        QVERIFY(!page.Modified);
        s.Main().Redo1->trigger();
        QCOMPARE(page.Editor->Lines().Encoding(), TTextEncoding::Utf8);
        QCOMPARE(QByteArray::fromStdString(page.Editor->Lines().Text()), Bytes(TTextEncoding::Utf8, DosText));

        // Then to KOI8-R, and it saves as such.
        Encodings(s).ConvertItem(TTextEncoding::Koi8R)->trigger();
        s.Dialogs.SaveAnswers.push_back(s.PathOf("koi.asm"));
        s.Main().SaveAsToolBtn->click();
        QCOMPARE(s.Read("koi.asm"), Bytes(TTextEncoding::Koi8R, DosText));
    }

    void ConvertingRefusesWhatTheEncodingCannotHold() {
        TDocumentSession s;
        TEditorPage& page = OpenFile(s, "price.asm", Bytes(TTextEncoding::Utf8, U"; цена\n; 5 € за штуку\n"));
        Encodings(s).ConvertItem(TTextEncoding::Cp866)->trigger();
        QCOMPARE(s.Dialogs.Errors,
                 QStringList{QStringLiteral("Cannot convert the document to CP866: it has no place for \"€\" (U+20AC) in line 2.")});
        QCOMPARE(page.Editor->Lines().Encoding(), TTextEncoding::Utf8);
        QCOMPARE(page.Editor->UndoCount(), 0);
        QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("UTF-8"));
        // Windows-1251 has the euro.
        Encodings(s).ConvertItem(TTextEncoding::Windows1251)->trigger();
        QCOMPARE(QByteArray::fromStdString(page.Editor->Lines().Text()), Bytes(TTextEncoding::Windows1251, U"; цена\n; 5 € за штуку\n"));
    }

    void NewDocumentsTakeTheChosenEncoding() {
        {
            TDocumentSession s;
            QVERIFY(Encodings(s).NewDocumentItem(TTextEncoding::Utf8)->isChecked());
            s.New();
            QCOMPARE(s.Active().Editor->Lines().Encoding(), TTextEncoding::Utf8);
            Encodings(s).NewDocumentItem(TTextEncoding::Cp866)->trigger();
            QCOMPARE(ReadFile(config_->path() + "/korvel/new-document-encoding"), QByteArray("CP866\n"));
            QCOMPARE(s.Active().Editor->Lines().Encoding(), TTextEncoding::Utf8); // only new ones
            s.New();
            QCOMPARE(s.Active().Editor->Lines().Encoding(), TTextEncoding::Cp866);
            QCOMPARE(Encodings(s).EncodingPanel->text(), QStringLiteral("CP866"));
            TypeKeys(*s.Active().Editor, QStringLiteral("; Привет"));
            s.Dialogs.SaveAnswers.push_back(s.PathOf("new.asm"));
            s.Main().SaveAsToolBtn->click();
            QCOMPARE(s.Read("new.asm"), Bytes(TTextEncoding::Cp866, U"; Привет"));
        }
        TDocumentSession later;
        QVERIFY(Encodings(later).NewDocumentItem(TTextEncoding::Cp866)->isChecked());
        later.New();
        QCOMPARE(later.Active().Editor->Lines().Encoding(), TTextEncoding::Cp866);
    }

    void TextTheEncodingCannotHoldIsRefused() {
        TDocumentSession s;
        TEditorPage& page = OpenFile(s, "dos.asm", Bytes(TTextEncoding::Cp866, DosText));
        const std::string before = page.Editor->Lines().Text();
        page.Editor->SetCaretPos({2, 0});
        TypeKeys(*page.Editor, QStringLiteral("a€b"));
        QCOMPARE(page.Editor->Lines()[2], std::string_view("ab\tmov ah, 9"));
        TNoticePanel& notice = *s.Main().NoticePanel;
        QVERIFY(!notice.isHidden());
        QCOMPARE(notice.text(), QStringLiteral("Not inserted: CP866 has no \"€\" (U+20AC). To use it, convert the "
                                               "document to UTF-8 (File > Encoding)."));
        QCOMPARE(page.Editor->UndoCount(), 1);

        // Pasted: nothing of it goes in.
        notice.hide();
        QGuiApplication::clipboard()->setText(QStringLiteral("д€"));
        s.Main().ToolButton10->click();
        QCOMPARE(page.Editor->Lines()[2], std::string_view("ab\tmov ah, 9"));
        QVERIFY(!notice.isHidden());
        QVERIFY(s.Dialogs.Errors.isEmpty());

        // Dropped as text: refused alike; and in Russian when the interface is.
        s.Main().N2->trigger();
        QMimeData text;
        text.setText(QStringLiteral("€"));
        DropOn(*page.Editor->viewport(), text);
        QCOMPARE(page.Editor->Lines()[2], std::string_view("ab\tmov ah, 9"));
        QVERIFY2(notice.text().startsWith(QStringLiteral("Не вставлено: в кодировке CP866 нет символа \"€\" (U+20AC).")),
                 qPrintable(notice.text()));

        // Switching documents takes the notice away.
        s.New();
        QVERIFY(notice.isHidden());
        QVERIFY(page.Editor->Lines().Text() != before);
    }
};

} // namespace korvel

QTEST_MAIN(korvel::DesktopTest)
#include "DesktopTest.moc"
