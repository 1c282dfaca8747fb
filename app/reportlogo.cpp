/*
 * Paints the built-in report logo and decodes uploaded ones. ClearedLogo lays the painted picture
 * on a white canvas of the same size, and ReadUploadedLogo picks its decoder by the file's
 * extension alone.
 */
#include "app/reportlogo.h"

#include "app/langtext.h"
#include "platform/bmpfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
constexpr int kLogoWidth = 240;
constexpr int kLogoHeight = 130;
constexpr int kYourLogoText = 357;
}  // namespace

QImage DefaultLogoPicture()
{
    QImage picture(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill has to precede the drawing.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(0, 64, 128));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    // The title takes rows 30 to 69 and the line below it rows 72 to 95, so the two cannot
    // overlap.
    painter.drawText(QRect(0, 30, kLogoWidth, 40), Qt::AlignCenter, QStringLiteral("Corvala Vovur"));
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 72, kLogoWidth, 24), Qt::AlignCenter, LangTextOr(kYourLogoText, "Your logo"));
    return picture.convertToFormat(QImage::Format_BGR888);
}

QImage ClearedLogo()
{
    QImage picture(kLogoWidth, kLogoHeight, QImage::Format_BGR888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), DefaultLogoPicture());
    return picture;
}

UploadedLogo ReadUploadedLogo(const QString& path)
{
    UploadedLogo result;
    // Only the part after the last dot counts: "a.b.jpg" gives ".JPG", while "a.jpeg" gives
    // ".JPEG", matches neither branch and returns no picture with failed still false.
    const QString extension = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    if (extension == QLatin1String(".BMP")) {
        const corvala::BmpResult bmp = corvala::ReadBmpFile(path);
        result.failed = bmp.picture.isNull();
        if (!result.failed)
            result.picture = bmp.picture;
    } else if (extension == QLatin1String(".JPG")) {
        QImageReader reader(path, "jpg");
        const QImage decoded = reader.read();
        result.failed = decoded.isNull();
        if (!result.failed)
            result.picture = decoded.convertToFormat(QImage::Format_BGR888);
    }
    return result;
}
