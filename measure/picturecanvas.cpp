/*
 * Keeps a bitmap and paints it unscaled from the widget's top left corner; drawing alters only the
 * bitmap until Changed() requests a repaint.
 */
#include "measure/picturecanvas.h"

#include <QPaintEvent>
#include <QPainter>

TPictureCanvas::TPictureCanvas(QWidget* parent) : QWidget(parent)
{
    picture = QImage(1, 1, QImage::Format_BGR888);
    picture.fill(Qt::white);
    // Qt then skips erasing the background, which the picture covers anyway.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureCanvas::SetPictureSize(QSize size)
{
    if (size == picture.size())
        return;
    picture = picture.copy(QRect(QPoint(0, 0), size.expandedTo(QSize(0, 0))));
}

void TPictureCanvas::Fill(QRgb colour)
{
    picture.fill(QColor::fromRgb(colour));
}

void TPictureCanvas::Changed()
{
    resize(picture.size());
    update();
}

void TPictureCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, picture);
}
