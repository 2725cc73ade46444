#include "ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace korvel {

namespace {

const QString Ellipsis = QStringLiteral("…");

} // namespace

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TElidedLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    const int around = width() - TextArea().width();
    size.setWidth(fontMetrics().horizontalAdvance(Ellipsis) + around);
    return size;
}

QRect TElidedLabel::TextArea() const {
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0) {
        if (alignment() & Qt::AlignRight) {
            area.setRight(area.right() - indent());
        } else {
            area.setLeft(area.left() + indent());
        }
    }
    return area;
}

bool TElidedLabel::IsElided() const { return fontMetrics().horizontalAdvance(text()) > TextArea().width(); }

void TElidedLabel::paintEvent(QPaintEvent* event) {
    // A text that fits is QLabel's to paint, with its selection and the like.
    if (!IsElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = TextArea();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

bool TElidedLabel::event(QEvent* event) {
    // A tooltip of its own, when one was set, wins; else the whole text when it is cut.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (IsElided()) {
            QToolTip::showText(help->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}

} // namespace korvel
