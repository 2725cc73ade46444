#include "EventGuard.h"
#include "FileDialog.h"
#include "FontChooser.h"
#include "QtPlatformDialogs.h"
#include "QtText.h"
#include "ScriptedDialogs.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QWidget>
#include <QtTest>

#include <stdexcept>

namespace korvel {

class PlatformQtTest : public QObject {
    Q_OBJECT

private slots:
    void NameFiltersFromWindowsFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("description with its patterns") << "Assembler (*.asm)|*.asm" << QStringList{"Assembler (*.asm)"};
        QTest::newRow("description without patterns") << "Assembler|*.asm" << QStringList{"Assembler (*.asm)"};
        QTest::newRow("patterns listed in the description differ")
            << "Sources (*.asm)|*.asm;*.inc" << QStringList{"Sources (*.asm *.inc)"};
        QTest::newRow("two pairs") << "Assembler (*.asm)|*.asm|All files (*.*)|*.*"
                                   << QStringList{"Assembler (*.asm)", "All files (*.*)"};
        QTest::newRow("pair without patterns dropped") << "Nothing|" << QStringList{};
        QTest::newRow("odd part ignored") << "Assembler|*.asm|Dangling" << QStringList{"Assembler (*.asm)"};
        QTest::newRow("empty description") << "|*.asm" << QStringList{"(*.asm)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void NameFiltersFromWindowsFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(NameFiltersFromFilter(filter), expected);
    }

    void GuardShowsTheMessageAndGoesOn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("runtime error") << 0 << "Cannot open file \"x\". No such file";
        QTest::newRow("UTF-8 message") << 1 << "Unknown language 'Русский'";
        QTest::newRow("Windows-1251 message") << 2 << "Unknown language 'Рус'";
        QTest::newRow("not a std::exception") << 3 << "Unknown error";
        QTest::newRow("no error") << 4 << "";
    }
    void GuardShowsTheMessageAndGoesOn() {
        QFETCH(int, kind);
        QFETCH(QString, expectedError);
        TScriptedDialogs dialogs;
        bool after = false;
        const bool completed = RunGuarded(dialogs, nullptr, [&] {
            switch (kind) {
            case 0: throw std::runtime_error("Cannot open file \"x\". No such file");
            case 1: throw std::runtime_error("Unknown language 'Русский'");
            case 2: throw std::runtime_error("Unknown language '\xD0\xF3\xF1'");
            case 3: throw 42;
            default: break;
            }
            after = true;
        });
        QCOMPARE(completed, expectedError.isEmpty());
        QCOMPARE(after, expectedError.isEmpty());
        QCOMPARE(dialogs.Errors, expectedError.isEmpty() ? QStringList{} : QStringList{expectedError});
    }

    void FileDialogComponentPassesItsSettingsAndKeepsTheChoice() {
        TScriptedDialogs dialogs;
        QWidget owner;
        TFileDialog save(TFileDialog::TKind::Save, dialogs, owner);
        save.setProperty("Filter", QStringLiteral("Assembler (*.asm)|*.asm"));
        save.setProperty("DefaultExt", QStringLiteral("asm"));
        save.FileName = QStringLiteral("Untitled 1");

        dialogs.SaveAnswers = {std::nullopt, QStringLiteral("/tmp/prog.asm")};
        QVERIFY(!save.Execute());
        QCOMPARE(save.FileName, QStringLiteral("Untitled 1"));
        QVERIFY(save.Execute());
        QCOMPARE(save.FileName, QStringLiteral("/tmp/prog.asm"));

        QCOMPARE(dialogs.SaveRequests.size(), size_t{2});
        QCOMPARE(dialogs.SaveRequests[0].FileName, QStringLiteral("Untitled 1"));
        QCOMPARE(dialogs.SaveRequests[0].Filter, QStringLiteral("Assembler (*.asm)|*.asm"));
        QCOMPARE(dialogs.SaveRequests[0].DefaultExt, QStringLiteral("asm"));
        QVERIFY(dialogs.OpenRequests.empty());
    }

    void FontFamiliesListFixedWidthOnesFirst() {
        std::vector<TFontFamily> families{{"Noto Sans", false}, {"monofur", true}, {"Arial", false},
                                          {"DejaVu Sans Mono", true}, {"arial black", false}, {"Courier", true}};
        OrderFontFamilies(families);
        const std::vector<TFontFamily> expected{{"Courier", true}, {"DejaVu Sans Mono", true}, {"monofur", true},
                                                {"Arial", false}, {"arial black", false}, {"Noto Sans", false}};
        QVERIFY(families == expected);
    }

    // The dialog starts at the current font, lists a fixed-width family under its heading before
    // any other, and gives the family and size chosen; headings cannot be chosen.
    void FontChooserGivesTheChosenFamilyAndSize() {
        TFontRequest request;
        request.FixedWidthHeading = QStringLiteral("Fixed-width fonts");
        request.OtherHeading = QStringLiteral("Other fonts");
        request.Current = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        request.Current.setPointSize(13);
        TFontChooser chooser(request, nullptr);
        QCOMPARE(chooser.SizeBox->value(), 13);
        QList<QListWidgetItem*> fixed;
        for (int row = 0; row < chooser.FamilyList->count(); ++row) {
            QListWidgetItem* item = chooser.FamilyList->item(row);
            if (item->flags() == Qt::NoItemFlags) continue;  // a heading
            if (QFontDatabase::isFixedPitch(item->text())) fixed << item;
        }
        if (fixed.isEmpty()) QSKIP("no fixed-width font installed");
        QCOMPARE(chooser.FamilyList->item(0)->text(), request.FixedWidthHeading);
        QCOMPARE(chooser.FamilyList->item(0)->flags(), Qt::NoItemFlags);
        QCOMPARE(chooser.FamilyList->item(1), fixed.front());
        chooser.FamilyList->setCurrentItem(fixed.back());
        chooser.SizeBox->setValue(21);
        QCOMPARE(chooser.ChosenFont().family(), fixed.back()->text());
        QCOMPARE(chooser.ChosenFont().pointSize(), 21);
        QCOMPARE(chooser.SampleLabel->font().pointSize(), 21);
    }

    void TextFromBytesFallsBackToWindows1251() {
        QCOMPARE(TextFromBytes("mov ax, 1"), QStringLiteral("mov ax, 1"));
        QCOMPARE(TextFromBytes("Цикл"), QStringLiteral("Цикл"));
        QCOMPARE(TextFromBytes("\xD6\xE8\xEA\xEB"), QStringLiteral("Цикл"));
    }
};

} // namespace korvel

QTEST_MAIN(korvel::PlatformQtTest)
#include "PlatformQtTest.moc"
