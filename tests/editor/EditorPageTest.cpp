// The editor page on the offscreen platform: how it builds its editor and highlighter, the rules
// file it reads, its tab caption, and what its editor's state changes do to the commands.
#include "EditorPage.h"

#include "CodeEditor.h"
#include "FileErrors.h"
#include "PageCommands.h"
#include "RuleHighlighter.h"
#include "RulesReader.h"

#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace korvel;

namespace {

const QByteArray GoodRules = "<UniHighlighter>\r\n<Range Name=\"Code\">\r\n<KW Name=\"Registers\">\r\n"
                             "<Attri><Fore>255</Fore></Attri>\r\n<W>ax</W>\r\n</KW>\r\n</Range>\r\n"
                             "</UniHighlighter>\r\n";
// Cut off inside a range: the reader rejects it.
const QByteArray BadRules = "<UniHighlighter>\r\n<Range Name=\"Code\">\r\n<KW><W>ax</W></KW>\r\n<Range>";

// Records every rule a page applies, one line a rule.
class TRecordedCommands final : public IPageCommands {
public:
    QStringList Calls;

    void ApplyUndoRule(int undoCount, bool hasFileName) override {
        Calls << QStringLiteral("undo %1%2").arg(undoCount).arg(hasFileName ? " with file" : "");
    }
    void ApplyUnsavedTextRule(bool hasFileName) override {
        Calls << QStringLiteral("unsaved text%1").arg(hasFileName ? " with file" : "");
    }
    void ApplyRedoRule(int redoCount) override { Calls << QStringLiteral("redo %1").arg(redoCount); }
    void ApplySelectionRule(int selectionLength) override { Calls << QStringLiteral("selection %1").arg(selectionLength); }
};

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a test file");
}

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The message loading `rules` gives, read by a highlighter of its own.
QString ReaderMessage(const QByteArray& rules) {
    TRuleHighlighter highlighter;
    try {
        highlighter.LoadFromBytes(rules.toStdString());
    } catch (const RulesFileError& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

class EditorPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QMenu popup_;
    TRecordedCommands commands_;

    QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }

    // Two pages in a page control, the first active.
    struct TTwoPages {
        QTabWidget Tabs;
        TEditorPage* A = nullptr;
        TEditorPage* B = nullptr;
    };
    std::unique_ptr<TTwoPages> MakeTwoPages() {
        auto pages = std::make_unique<TTwoPages>();
        pages->A = new TEditorPage(&pages->Tabs, commands_, &popup_, Local(Path("Syntax.hgl")));
        pages->B = new TEditorPage(&pages->Tabs, commands_, &popup_, Local(Path("Syntax.hgl")));
        pages->Tabs.addTab(pages->A, QStringLiteral("a"));
        pages->Tabs.addTab(pages->B, QStringLiteral("b"));
        pages->Tabs.resize(500, 300);
        pages->Tabs.show();
        pages->Tabs.setCurrentIndex(0);
        commands_.Calls.clear();
        return pages;
    }

private slots:
    void init() {
        commands_.Calls.clear();
        Write(Path("Syntax.hgl"), GoodRules);
    }

    void ConstructionSetsUpEditorAndHighlighterAndReportsNothing() {
        QTabWidget tabs;
        TEditorPage page(&tabs, commands_, &popup_, Local(Path("Syntax.hgl")));
        TCodeEditor& editor = *page.Editor;
        QCOMPARE(editor.parentWidget(), &page);
        QCOMPARE(editor.Highlighter(), &page.Highlighter());
        QVERIFY(editor.Options() == DefaultEditorOptions - eoScrollPastEol);
        QCOMPARE(editor.ScrollBars(), ssVertical);
        QCOMPARE(editor.BorderStyle(), bsNone);
        QCOMPARE(editor.PopupMenu(), &popup_);
        const TGutter& gutter = editor.Gutter();
        QVERIFY(gutter.ShowLineNumbers);
        QVERIFY(gutter.AutoSize);
        QCOMPARE(gutter.BorderStyle, gbsNone);
        QCOMPARE(gutter.DigitCount, 3);
        QCOMPARE(gutter.LeftOffset, 2);
        QVERIFY(gutter.Gradient);
        QCOMPARE(gutter.GradientSteps, 8);
        QCOMPARE(gutter.GradientEndColor, cl3DLight);
        QVERIFY(!page.Modified);
        QVERIFY(page.FileName.isEmpty());
        QCOMPARE(page.Highlighter().RootRange().Name, std::string("Code"));
        QVERIFY(commands_.Calls.isEmpty());

        // The editor fills the page.
        page.resize(320, 200);
        page.show();
        QTRY_COMPARE(editor.geometry(), page.rect());
    }

    void MissingRulesFileLeavesTheRulesEmpty_data() {
        QTest::addColumn<QString>("rules");
        QTest::newRow("no file") << Path("none.hgl");
        QTest::newRow("a folder of that name") << folder_.path();
    }
    void MissingRulesFileLeavesTheRulesEmpty() {
        QFETCH(QString, rules);
        QTabWidget tabs;
        TEditorPage page(&tabs, commands_, &popup_, Local(rules));
        QCOMPARE(page.Highlighter().RootRange().SymbolGroupCount(), size_t{0});
        QCOMPARE(page.Highlighter().RootRange().RangeCount(), size_t{0});
    }

    void RulesFileErrorEndsTheConstruction() {
        Write(Path("Bad.hgl"), BadRules);
        QVERIFY(QFile::link("/proc/self/mem", Path("Unreadable.hgl"))); // opens, but its first page fails to read
        const QString reader = ReaderMessage(BadRules);
        QVERIFY(!reader.isEmpty());
        const std::pair<const char*, QString> cases[] = { // the file, the message's beginning
            {"Bad.hgl", reader},
            {"Unreadable.hgl", QStringLiteral("Cannot open file \"%1\". ").arg(Path("Unreadable.hgl"))},
        };
        for (const auto& [file, expected] : cases) {
            QTabWidget tabs;
            const int childrenBefore = static_cast<int>(tabs.children().size());
            QString message;
            try {
                TEditorPage page(&tabs, commands_, &popup_, Local(Path(file)));
                QFAIL(file);
            } catch (const std::exception& error) {
                message = QString::fromUtf8(error.what());
            }
            QVERIFY2(message.startsWith(expected), qPrintable(message));
            QCOMPARE(static_cast<int>(tabs.children().size()), childrenBefore); // nothing left behind
        }
        QVERIFY(commands_.Calls.isEmpty());
    }

    void DisplayNameSetsTheTabCaption() {
        QTabWidget tabs;
        auto* page = new TEditorPage(&tabs, commands_, &popup_, Local(Path("Syntax.hgl")));
        page->SetDisplayName(QStringLiteral("before.asm")); // no tab yet
        QCOMPARE(page->DisplayName(), QStringLiteral("before.asm"));
        tabs.addTab(page, page->TabCaption());
        QCOMPARE(tabs.tabText(0), QStringLiteral("before.asm"));
        page->SetDisplayName(QStringLiteral("R&D.asm"));
        QCOMPARE(page->DisplayName(), QStringLiteral("R&D.asm"));
        QCOMPARE(tabs.tabText(0), QStringLiteral("R&&D.asm")); // shown as R&D.asm, no mnemonic
    }

    void LoadFromFileReplacesTheTextOnly() {
        QTabWidget tabs;
        TEditorPage page(&tabs, commands_, &popup_, Local(Path("Syntax.hgl")));
        page.SetDisplayName(QStringLiteral("Untitled 1"));
        Write(Path("prog.asm"), "mov ax, 1\r\nret\r\n");
        page.LoadFromFile(Path("prog.asm"));
        QCOMPARE(page.Editor->Lines().Count(), 3);
        QCOMPARE(page.Editor->Lines()[1], std::string_view("ret"));
        QCOMPARE(page.Editor->UndoCount(), 0);
        QVERIFY(page.FileName.isEmpty());
        QVERIFY(!page.Modified);
        QCOMPARE(page.DisplayName(), QStringLiteral("Untitled 1"));
        QVERIFY(commands_.Calls.isEmpty()); // not placed, so not active

        try {
            page.LoadFromFile(Path("missing.asm"));
            QFAIL("a missing file loads");
        } catch (const FileOpenError& error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith("Cannot open file \"" + Path("missing.asm") + "\". "));
        }
        QCOMPARE(page.Editor->Lines()[1], std::string_view("ret"));
    }

    void ActivePageAppliesUndoRedoAndSelectionRules() {
        const auto pages = MakeTwoPages();
        TEditorPage& a = *pages->A;
        QTest::keyClick(a.Editor, Qt::Key_X);
        QCOMPARE(commands_.Calls, (QStringList{"undo 1", "redo 0", "selection 0"}));
        QVERIFY(a.Modified);

        commands_.Calls.clear();
        a.Editor->Undo();
        QCOMPARE(commands_.Calls, (QStringList{"undo 0", "redo 1", "selection 0"}));
        QVERIFY(!a.Modified);

        commands_.Calls.clear();
        a.Editor->Redo();
        a.FileName = QStringLiteral("/tmp/x.asm");
        a.Editor->SelectAll();
        QCOMPARE(commands_.Calls, (QStringList{"undo 1", "redo 0", "selection 0", "undo 1 with file", "redo 0",
                                               "selection 1"}));
        QVERIFY(a.Modified);

        // Modified follows the undo list at every change, a caret move included.
        a.Modified = false;
        a.Editor->SetCaretPos({0, 0});
        QVERIFY(a.Modified);
    }

    // Appended lines record no undo step, yet they are unsaved text: the page stays modified, with
    // Save as (and Save, given a file name) enabled, until it is saved.
    void AppendedTextKeepsThePageModifiedUntilItIsSaved() {
        const auto pages = MakeTwoPages();
        TEditorPage& a = *pages->A;
        a.FileName = Path("saved.asm");
        a.Editor->Lines().AppendLines({"mov ax, 1"});
        QCOMPARE(commands_.Calls,
                 (QStringList{"undo 0 with file", "unsaved text with file", "redo 0", "selection 0"}));
        QVERIFY(a.Modified);
        QVERIFY(a.HasUnsavedText());

        QTest::keyClick(a.Editor, Qt::Key_X);
        a.Editor->Undo();
        QCOMPARE(a.Editor->UndoCount(), 0);
        QVERIFY(a.Modified); // undoing the typing leaves the appended text unsaved

        a.SaveToFile(a.FileName);
        commands_.Calls.clear();
        a.Editor->SetCaretPos({1, 0});
        QCOMPARE(commands_.Calls, (QStringList{"undo 0 with file", "redo 1", "selection 0"}));
        QVERIFY(!a.Modified);
        QVERIFY(!a.HasUnsavedText());

        // Loaded text is the file's, whatever was appended before.
        a.Editor->Lines().AppendLines({"more"});
        QVERIFY(a.Modified);
        a.Editor->Lines().LoadFromBytes("fresh");
        QVERIFY(!a.Modified);
    }

    void PageThatIsNotActiveSetsNothing() {
        const auto pages = MakeTwoPages();
        TEditorPage& b = *pages->B;
        b.Editor->Lines().LoadFromBytes("one\ntwo");
        b.Editor->SetSelection({0, 0}, {1, 1});
        b.Editor->Model().TypeText(U"typed");
        b.Editor->SetCaretPos({0, 1});
        QVERIFY(b.Editor->UndoCount() > 0);
        QVERIFY(commands_.Calls.isEmpty());
        QVERIFY(!b.Modified);

        // Once it is the active page, its next change counts.
        pages->Tabs.setCurrentIndex(1);
        QVERIFY(commands_.Calls.isEmpty()); // choosing the tab is no change of the editor
        b.Editor->SetCaretPos({0, 0});
        QCOMPARE(commands_.Calls, (QStringList{"undo 1", "redo 0", "selection 0"}));
        QVERIFY(b.Modified);
    }

    void PageGoesBeforeItsHighlighterIsUsedAgain() {
        // The editor is a child of the page and outlives the page's own members; closing the page
        // while text is selected and painted must not reach the gone highlighter.
        auto pages = MakeTwoPages();
        pages->A->Editor->Lines().LoadFromBytes("mov ax, 1\n\"open string\nax");
        pages->A->Editor->SelectAll();
        pages->A->Editor->repaint();
        delete pages->A;
        QCOMPARE(pages->Tabs.count(), 1);
        pages->Tabs.repaint();
    }
};

QTEST_MAIN(EditorPageTest)
#include "EditorPageTest.moc"
