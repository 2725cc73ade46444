/*
 * A label that shows a notice, then hides after ShownMilliseconds; each Show restarts the
 * single-shot timer.
 */
#include "NoticePanel.h"

#include <QTimer>

namespace korvel {

TNoticePanel::TNoticePanel(QWidget& parent) : QLabel(&parent), timer_(new QTimer(this)) {
    setIndent(2);
    hide();
    timer_->setSingleShot(true);
    timer_->setInterval(ShownMilliseconds);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

void TNoticePanel::Show(const QString& text) {
    setText(text);
    show();
    timer_->start();
}

} // namespace korvel
