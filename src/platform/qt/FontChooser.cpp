#include "FontChooser.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace korvel {

namespace {

constexpr int SmallestSize = 4;
constexpr int LargestSize = 96;
constexpr int FamilyRole = Qt::UserRole;  // the family's name; headings have none

// A heading between the groups of families: shown, never chosen.
void AddHeading(QListWidget& list, const QString& text) {
    auto* heading = new QListWidgetItem(text, &list);
    heading->setFlags(Qt::NoItemFlags);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
}

} // namespace

void OrderFontFamilies(std::vector<TFontFamily>& families) {
    std::stable_sort(families.begin(), families.end(), [](const TFontFamily& a, const TFontFamily& b) {
        if (a.FixedWidth != b.FixedWidth) return a.FixedWidth;
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
}

TFontChooser::TFontChooser(const TFontRequest& request, QWidget* parent) : QDialog(parent), current_(request.Current) {
    setObjectName(QStringLiteral("FontChooser"));
    setWindowTitle(request.Title);
    auto* layout = new QVBoxLayout(this);

    FamilyList = new QListWidget(this);
    FamilyList->setObjectName(QStringLiteral("FamilyList"));
    std::vector<TFontFamily> families;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family)) families.push_back({family, QFontDatabase::isFixedPitch(family)});
    }
    OrderFontFamilies(families);
    bool otherHeadingShown = false;
    if (!families.empty() && families.front().FixedWidth) AddHeading(*FamilyList, request.FixedWidthHeading);
    for (const TFontFamily& family : families) {
        if (!family.FixedWidth && !otherHeadingShown) {
            AddHeading(*FamilyList, request.OtherHeading);
            otherHeadingShown = true;
        }
        auto* item = new QListWidgetItem(family.Name, FamilyList);
        item->setData(FamilyRole, family.Name);
        if (family.Name.compare(current_.family(), Qt::CaseInsensitive) == 0) FamilyList->setCurrentItem(item);
    }
    layout->addWidget(FamilyList, 1);

    auto* form = new QFormLayout();
    SizeBox = new QSpinBox(this);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    SizeBox->setRange(SmallestSize, LargestSize);
    SizeBox->setValue(std::clamp(current_.pointSize() > 0 ? current_.pointSize() : 10, SmallestSize, LargestSize));
    form->addRow(request.SizeLabel, SizeBox);
    layout->addLayout(form);

    SampleLabel = new QLabel(request.Sample, this);
    SampleLabel->setObjectName(QStringLiteral("SampleLabel"));
    SampleLabel->setTextFormat(Qt::PlainText);
    SampleLabel->setMinimumHeight(60);
    SampleLabel->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(SampleLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(FamilyList, &QListWidget::currentItemChanged, this, [this] { ShowSample(); });
    connect(SizeBox, &QSpinBox::valueChanged, this, [this] { ShowSample(); });
    connect(FamilyList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    ShowSample();
    resize(420, 480);
}

QFont TFontChooser::ChosenFont() const {
    QFont font = current_;
    if (const QListWidgetItem* item = FamilyList->currentItem()) {
        const QString family = item->data(FamilyRole).toString();
        if (!family.isEmpty()) {
            font.setFamily(family);
            font.setFamilies({family});
        }
    }
    font.setPointSize(SizeBox->value());
    return font;
}

void TFontChooser::ShowSample() { SampleLabel->setFont(ChosenFont()); }

} // namespace korvel
