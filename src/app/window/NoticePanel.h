// A status bar panel that tells the user something for a while (text refused by the document's
// encoding, a list that could not be saved), then hides. As a label, screen readers hear it.
#pragma once

#include <QLabel>

class QTimer;

namespace korvel {

class TNoticePanel : public QLabel {
    Q_OBJECT

public:
    static constexpr int ShownMilliseconds = 20000;

    explicit TNoticePanel(QWidget& parent);

    void Show(const QString& text);

private:
    QTimer* timer_ = nullptr;
};

} // namespace korvel
