// A status bar with fixed-width text panels, addressed by index like the catalogue's
// "Panels[i].Text", and a simple text shown in place of the panels when set.
#pragma once

#include <QStatusBar>
#include <QString>

#include <vector>

class QLabel;

namespace korvel {

class TStatusBar : public QStatusBar {
    Q_OBJECT
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)

public:
    TStatusBar(QWidget& parent, const std::vector<int>& panelWidths);

    Q_INVOKABLE void SetPanelText(int index, const QString& text);
    Q_INVOKABLE QString PanelText(int index) const;
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QLabel* Panel(int index) const;

    QString SimpleText() const { return simpleText_; }
    void SetSimpleText(const QString& text);

private:
    std::vector<QLabel*> panels_;
    QString simpleText_;
};

} // namespace korvel
