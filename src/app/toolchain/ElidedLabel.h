// A one-line label that never widens its window: a text too long for the room it has is shown
// with "…" in its middle (the start and the end of a message about a file are what say most),
// its tooltip then shows it whole, and text() and the accessible name always hold it whole. Its
// minimum width is that of "…", so a long file name in the status bar or the Run dialog cannot
// push the window past the screen.
#pragma once

#include <QLabel>

namespace korvel {

class TElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit TElidedLabel(QWidget* parent);

    QSize minimumSizeHint() const override;
    // Whether the text is shown cut, as the label's width is now.
    bool IsElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect TextArea() const;
};

} // namespace korvel
