#include "NoticePanel.h"

#include <QTimer>

namespace korvel {

TNoticePanel::TNoticePanel(QWidget& parent) : QLabel(&parent), timer_(new QTimer(this)) {
    setIndent(2);
    // A long notice is cut at the panel's edge, never widening the window; the whole of it is
    // its tooltip, and what a screen reader reads.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hide();
    timer_->setSingleShot(true);
    timer_->setInterval(ShownMilliseconds);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

void TNoticePanel::Show(const QString& text) {
    setText(text);
    setToolTip(text);
    show();
    timer_->start();
}

} // namespace korvel
