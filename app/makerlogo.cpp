/*
 * Draws a 160 by 48 pixel image in memory, with grey italic text centred on a transparent ground.
 */
#include "app/makerlogo.h"

#include <QFont>
#include <QPainter>

QImage builtInMakerLogo()
{
    QImage logo(160, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until filled.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setPen(QColor(200, 200, 200));
    QFont font = painter.font();
    font.setPointSize(14);
    font.setItalic(true);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Brennholt"));
    return logo;
}
