#include "RunForm.h"

#include "Catalogues.h"
#include "ElidedLabel.h"
#include "EventGuard.h"
#include "Translator.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace korvel {

namespace {

constexpr QSize ClientSize(313, 191);
constexpr int ButtonBandHeight = 40;

template <typename Widget>
Widget* Place(QWidget& parent, const char* name, const QRect& geometry) {
    auto* widget = new Widget(&parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A label as wide as the text boxes, so that the text of either language fits.
template <typename Label = QLabel>
QLabel* PlaceLabel(QWidget& parent, const char* name, const QPoint& position) {
    auto* label = new Label(&parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(position.x(), position.y(), 297, label->fontMetrics().height());
    return label;
}

QPushButton* PlaceButton(QWidget& parent, const char* name, const QRect& geometry) {
    auto* button = Place<QPushButton>(parent, name, geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TrunForm::TrunForm(IPlatformDialogs& dialogs, QWidget& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("runForm"));
    setFixedSize(ClientSize);

    Label1 = PlaceLabel(*this, "Label1", {8, 8});
    Edit1 = Place<QLineEdit>(*this, "Edit1", {8, 24, 297, 21});
    Edit1->setReadOnly(true);
    Label2 = PlaceLabel(*this, "Label2", {8, 56});
    Edit2 = Place<QLineEdit>(*this, "Edit2", {8, 72, 297, 21});
    RunInDosBoxRadio = Place<QRadioButton>(*this, "RunInDosBoxRadio", {8, 104, 145, 17});
    RunInDosBoxRadio->setChecked(true);
    RunInKorvelRadio = Place<QRadioButton>(*this, "RunInKorvelRadio", {160, 104, 145, 17});
    // Notes may name long paths; the dialog's size is fixed.
    Label4 = PlaceLabel<TElidedLabel>(*this, "Label4", {8, 128});
    Bevel1 = Place<QFrame>(*this, "Bevel1", {0, ClientSize.height() - ButtonBandHeight, ClientSize.width(), 2});
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    DebugCheckBox = Place<QCheckBox>(*this, "DebugCheckBox", {8, 168, 137, 17});
    DebugCheckBox->setEnabled(false);
    btnRun = PlaceButton(*this, "btnRun", {152, 160, 75, 25});
    btnCancel = PlaceButton(*this, "btnCancel", {232, 160, 75, 25});

    // The labels name their boxes for a screen reader.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, RunInDosBoxRadio);
    setTabOrder(RunInDosBoxRadio, RunInKorvelRadio);
    setTabOrder(RunInKorvelRadio, btnRun);
    setTabOrder(btnRun, btnCancel);
    setTabOrder(btnCancel, DebugCheckBox);

    connect(btnRun, &QPushButton::clicked, this, Guarded(dialogs, this, [this] { btnRunClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(dialogs, this, [this] { btnCancelClick(); }));

    Translator = new TTranslator(*this, RunFormCatalogue(), false);
}

void TrunForm::btnRunClick() { emit RunRequested(); }

void TrunForm::btnCancelClick() { reject(); }

void TrunForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace korvel
