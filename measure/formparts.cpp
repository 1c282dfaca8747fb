#include "measure/formparts.h"

#include "app/formbase.h"

#include <QHelpEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TkxButton* CreateBitmapButton(QWidget* parent, const char* name, int tag, const QString& hint, ButtonSign sign,
                              QRect geometry, bool toggle)
{
    auto* button = Named(new TkxButton(parent), name, tag);
    SetButtonPictures(button, sign, geometry.width());
    button->setGeometry(geometry);
    button->SetHint(hint);
    button->Toggle = toggle;
    return button;
}

void KeepSystemMenuOnly(QWidget* form)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint);
}

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool TElidedLabel::Elided() const
{
    return ShownText() != text();
}

QString TElidedLabel::HintText() const
{
    return Elided() ? text() : toolTip();
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

bool TElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && Elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), HintText(), this);
        return true;
    }
    return QLabel::event(event);
}
