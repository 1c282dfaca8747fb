#include "app/programicon.h"

#include <QPainter>
#include <QPixmap>

namespace {
// A screen-dot disc: what the program measures, legible at 16 pixels.
QPixmap drawIcon(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 64, 128));
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    painter.setBrush(Qt::white);
    const double pitch = size / 4.0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Dots grow from the top left to the bottom right, as a tone ramp.
            const double radius = pitch * (0.18 + 0.06 * (row + column));
            const QPointF centre(pitch * (column + 1), pitch * (row + 1));
            painter.drawEllipse(centre, radius, radius);
        }
    }
    return picture;
}
}  // namespace

const QIcon& ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon drawn;
        for (int size : {16, 24, 32, 48, 64})
            drawn.addPixmap(drawIcon(size));
        return drawn;
    }();
    return icon;
}
