/*
 * Paints the small list icons afresh on each call: a framed box with a tone curve, in warm colours
 * for the standard index and in blue for other values.
 */
#include "curves/curvelistpictures.h"

#include <QPainter>
#include <QPainterPath>

QPixmap CurveListPicture(int index)
{
    // 16 by 15: the item height of the lists.
    QPixmap picture(16, 15);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool standard = index == kStandardCurvePicture;
    painter.setPen(QPen(QColor(96, 96, 96), 1));
    painter.setBrush(standard ? QColor(255, 236, 160) : QColor(208, 228, 255));
    // The half-pixel offset puts the one-pixel outline on whole pixels instead of smearing it over
    // two.
    painter.drawRect(QRectF(0.5, 0.5, 14, 13));
    QPainterPath tone;
    tone.moveTo(2, 12);
    tone.cubicTo(5, 5, 9, 3, 13, 2);
    // With a brush still set, the open path would be filled as well.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(standard ? QColor(176, 96, 0) : QColor(0, 64, 192), 1.6));
    painter.drawPath(tone);
    return picture;
}

QPixmap CurveListPictureOfJob(const QString& orderid)
{
    return CurveListPicture(orderid == QLatin1String("0") ? kStandardCurvePicture : kJobCurvePicture);
}
