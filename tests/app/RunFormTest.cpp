// The Run dialog: layout, focus order, keys that do nothing, closing, the Run request, and state
// kept between showings.
#include "AppTestSupport.h"

#include "Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace korvel {

class RunFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> mainForm_;
    std::unique_ptr<TScriptedDialogs> dialogs_;
    TrunForm* runForm_ = nullptr;

    // Shows the dialog modally, runs `whileShown` in its modal loop, then ends the loop if it is
    // still running. The result tells whether `whileShown` closed it.
    bool ClosedWhileShown(const std::function<void()>& whileShown) {
        bool closed = true;
        QTimer::singleShot(0, runForm_, [&] {
            QVERIFY(QTest::qWaitForWindowActive(runForm_));
            whileShown();
            if (runForm_->isVisible()) {
                closed = false;
                runForm_->reject();
            }
        });
        runForm_->exec();
        return closed;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        mainForm_ = std::make_unique<QWidget>();
        mainForm_->setObjectName(QStringLiteral("mainForm"));
        dialogs_ = std::make_unique<TScriptedDialogs>();
        runForm_ = new TrunForm(*dialogs_, *mainForm_);
    }

    void cleanup() {
        mainForm_.reset();
        dialogs_.reset();
    }

    void Layout() {
        QCOMPARE(runForm_->size(), QSize(313, 191));
        QCOMPARE(runForm_->minimumSize(), runForm_->maximumSize()); // fixed size
        QCOMPARE(runForm_->windowType(), Qt::Tool);
        QCOMPARE(runForm_->windowTitle(), QStringLiteral("Run"));
        struct Row {
            QWidget* widget;
            QRect geometry;
        };
        const Row rows[] = {
            {runForm_->Edit1, {8, 24, 297, 21}},          {runForm_->Edit2, {8, 72, 297, 21}},
            {runForm_->RunInDosBoxRadio, {8, 104, 145, 17}}, {runForm_->RunInKorvelRadio, {160, 104, 145, 17}},
            {runForm_->DebugCheckBox, {8, 168, 137, 17}}, {runForm_->btnRun, {152, 160, 75, 25}},
            {runForm_->btnCancel, {232, 160, 75, 25}},
        };
        for (const Row& row : rows) QCOMPARE(row.widget->geometry(), row.geometry);
        QCOMPARE(runForm_->Label1->pos(), QPoint(8, 8));
        QCOMPARE(runForm_->Label2->pos(), QPoint(8, 56));
        QCOMPARE(runForm_->Label4->pos(), QPoint(8, 128));
        QCOMPARE(runForm_->Bevel1->y(), 191 - 40);
        QCOMPARE(runForm_->Bevel1->width(), 313);

        QCOMPARE(runForm_->Label1->text(), QStringLiteral("Path:"));
        QCOMPARE(runForm_->Label2->text(), QStringLiteral("Parameters:"));
        QCOMPARE(runForm_->Label4->text(), QString());
        QCOMPARE(runForm_->btnRun->text(), QStringLiteral("Run"));
        QCOMPARE(runForm_->btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(runForm_->DebugCheckBox->text(), QStringLiteral("Debug"));
        QCOMPARE(runForm_->DebugCheckBox->toolTip(), QStringLiteral("Run in debugger"));
        QCOMPARE(runForm_->RunInDosBoxRadio->text(), QStringLiteral("In a DOSBox window"));
        QCOMPARE(runForm_->RunInKorvelRadio->text(), QStringLiteral("In Korvel's console"));
        QVERIFY(runForm_->RunInDosBoxRadio->isChecked()); // where Run always ran
        QVERIFY(!runForm_->RunInKorvelRadio->isChecked());

        QVERIFY(runForm_->Edit1->isReadOnly());
        QVERIFY(runForm_->Edit1->text().isEmpty());
        QVERIFY(!runForm_->Edit2->isReadOnly());
        QVERIFY(runForm_->Edit2->text().isEmpty());
        QVERIFY(!runForm_->DebugCheckBox->isEnabled());
        QVERIFY(!runForm_->DebugCheckBox->isChecked());
        for (QPushButton* button : {runForm_->btnRun, runForm_->btnCancel}) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    void FocusMovesInItsOrder() {
        runForm_->DebugCheckBox->setEnabled(true); // a disabled box takes no focus
        QStringList order;
        ClosedWhileShown([&] {
            runForm_->Edit1->setFocus();
            for (int i = 0; i < 6; ++i) {
                order << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            order << QApplication::focusWidget()->objectName();
        });
        // Of the two places to run, Tab stops at the chosen one; the arrows choose.
        QCOMPARE(order, (QStringList{"Edit1", "Edit2", "RunInDosBoxRadio", "btnRun", "btnCancel", "DebugCheckBox", "Edit1"}));
    }

    void EnterAndEscapeDoNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the parameters") << "Edit2";
        QTest::newRow("on Run") << "btnRun";
        QTest::newRow("on Cancel") << "btnCancel";
    }
    void EnterAndEscapeDoNothing() {
        QFETCH(QString, focus);
        auto* target = runForm_->findChild<QWidget*>(focus);
        const bool closed = ClosedWhileShown([&] {
            target->setFocus();
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, key);
                QTest::keyClick(runForm_, key);
            }
        });
        QVERIFY(!closed);
    }

    void CancelAndTheCloseButtonClose_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel clicked") << "cancel";
        QTest::newRow("Space on Cancel") << "space";
        QTest::newRow("close button") << "close";
    }
    void CancelAndTheCloseButtonClose() {
        QFETCH(QString, how);
        const bool closed = ClosedWhileShown([&] {
            if (how == "cancel") QTest::mouseClick(runForm_->btnCancel, Qt::LeftButton);
            if (how == "space") {
                runForm_->btnCancel->setFocus();
                QTest::keyClick(runForm_->btnCancel, Qt::Key_Space);
            }
            if (how == "close") runForm_->close();
        });
        QVERIFY(closed);
    }

    // Run asks the main window to start the program and leaves the closing to it.
    void RunAsksForTheProgramAndStaysOpen() {
        QSignalSpy requests(runForm_, &TrunForm::RunRequested);
        const bool closed = ClosedWhileShown([&] {
            QTest::mouseClick(runForm_->btnRun, Qt::LeftButton);
            QTest::mouseClick(runForm_->btnRun, Qt::LeftButton);
        });
        QVERIFY(!closed);
        QCOMPARE(requests.size(), 2);
        QVERIFY(dialogs_->Errors.isEmpty());
    }

    void TypedTextAndDebugStayForTheNextShowing() {
        runForm_->DebugCheckBox->setEnabled(true);
        ClosedWhileShown([&] {
            QTest::keyClicks(runForm_->Edit2, QStringLiteral("-v input.txt"));
            QTest::mouseClick(runForm_->DebugCheckBox, Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(runForm_->btnCancel, Qt::LeftButton);
        });
        QString parameters;
        bool debug = false;
        ClosedWhileShown([&] {
            parameters = runForm_->Edit2->text();
            debug = runForm_->DebugCheckBox->isChecked();
            runForm_->btnCancelClick();
        });
        QCOMPARE(parameters, QStringLiteral("-v input.txt"));
        QVERIFY(debug);
    }

    void ADisabledDebugBoxCannotBeTicked() {
        ClosedWhileShown([&] { QTest::mouseClick(runForm_->DebugCheckBox, Qt::LeftButton, {}, QPoint(5, 8)); });
        QVERIFY(!runForm_->DebugCheckBox->isChecked());
    }

    void SwitchesOnlyItself() {
        TTranslator& translator = *runForm_->Translator;
        QVERIFY(!translator.TranslateApplication());
        translator.SetLanguage("Russian");
        QCOMPARE(runForm_->windowTitle(), QStringLiteral("Запуск"));
        QCOMPARE(runForm_->btnCancel->text(), QStringLiteral("Отмена"));
        QCOMPARE(runForm_->DebugCheckBox->toolTip(), QStringLiteral("Запуск в отладчике"));
        QCOMPARE(CatalogueMismatches(translator, "Russian"), QStringList{});
    }
};

} // namespace korvel

QTEST_MAIN(korvel::RunFormTest)
#include "RunFormTest.moc"
