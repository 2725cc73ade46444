// The font dialog: the families with the fixed-width ones first (source text lines up in columns
// only in those), a size, and a sample in the font as it is being chosen. Qt's own font dialog
// can only list all families in one order or the fixed-width ones alone.
#pragma once

#include "PlatformDialogs.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QListWidget;
class QSpinBox;

namespace korvel {

// A font family as the dialog lists it.
struct TFontFamily {
    QString Name;
    bool FixedWidth = false;
    bool operator==(const TFontFamily&) const = default;
};

// Fixed-width families first, then the others, each part by name without regard to case.
void OrderFontFamilies(std::vector<TFontFamily>& families);

class TFontChooser : public QDialog {
    Q_OBJECT

public:
    TFontChooser(const TFontRequest& request, QWidget* parent);

    QFont ChosenFont() const;

    QListWidget* FamilyList = nullptr;
    QSpinBox* SizeBox = nullptr;
    QLabel* SampleLabel = nullptr;

private:
    void ShowSample();

    QFont current_;
};

} // namespace korvel
