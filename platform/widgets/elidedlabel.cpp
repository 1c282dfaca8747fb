/*
 * Draws a label's text cut to the room it has, while the stored text stays whole. Painting, the
 * cut test and the hint go through the same elision, so the hint with the whole text appears just
 * when the painted text is cut.
 */
#include "platform/widgets/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace corvala {

namespace {
// What a cut text keeps at least: a few characters and the "…".
const QString kLeastShown = QStringLiteral("MMM…");
}  // namespace

QString ElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ElidedLabel::Elided() const
{
    return ShownText() != text();
}

QString ElidedLabel::HintText() const
{
    return Elided() ? text() : toolTip();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    const int least = fontMetrics().horizontalAdvance(kLeastShown) + margins.left() + margins.right() + 2 * margin();
    // Never asks for more than the whole text needs. With a least width of 40 and LeastWholeWidth
    // 120, a text 300 wide may shrink to 120, and one 80 wide stays at 80.
    return {std::min(whole.width(), std::max(least, LeastWholeWidth)), whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && Elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), HintText(), this);
        return true;
    }
    return QLabel::event(event);
}

}  // namespace corvala
