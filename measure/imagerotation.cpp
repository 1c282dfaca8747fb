/*
 * Turns pointer positions into a view angle and paints a stored picture at that angle. A drag runs
 * MouseDown, MouseMove, MouseUp on one TImageRotation, and DrawRotatedPicture takes the angle as
 * its theta. It shares ViewAreaSize and ViewScale with ShownPoint, so points and pixels land in
 * the same place. Pointer angles grow clockwise on the screen and view angles anticlockwise, which
 * is why a drag subtracts the current pointer angle.
 */
#include "measure/imagerotation.h"

#include "analysis/analysishelpers.h"
#include "app/qavdata.h"
#include "platform/numbers.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kCentreX = kImgPictureWidth / 2;
constexpr int kCentreY = kImgPictureHeight / 2;
constexpr double kPi = std::numbers::pi;
const QColor kAngleTextColour(0, 255, 0);

// Turns a point given relative to the centre, then moves it there. With y downward a positive
// angle turns anticlockwise on the screen: a quarter turn takes (1, 0) to (0, -1), straight up.
QPoint TurnedCorner(double s, double c, double x, double y, QPoint centre)
{
    return {corvala::roundHalfEvenInt(c * x + s * y) + centre.x(), corvala::roundHalfEvenInt(-s * x + c * y) + centre.y()};
}

// The affine map that takes the picture's rectangle onto the parallelogram of
// three corners (upper left, upper right, lower left).
QTransform ParallelogramTransform(QSize source, const std::array<QPoint, 3>& corners)
{
    const double w = source.width();
    const double h = source.height();
    const QPoint& ul = corners[0];
    const QPoint& ur = corners[1];
    const QPoint& ll = corners[2];
    // QTransform takes the step for one source pixel to the right, then the step for one row down,
    // then the origin; the fourth corner follows. An empty picture would divide by zero.
    return QTransform((ur.x() - ul.x()) / w, (ur.y() - ul.y()) / w, (ll.x() - ul.x()) / h, (ll.y() - ul.y()) / h,
                      ul.x(), ul.y());
}
}  // namespace

bool ActualSizeOffered(QSize picture)
{
    // Widened before multiplying: 50000 x 50000 is 2.5 billion and would overflow an int.
    return qint64(picture.width()) * picture.height() <= kMostActualSizePixels;
}

QSize ViewAreaSize(QSize picture, TImgViewScale view)
{
    const QSize area(kImgPictureWidth, kImgPictureHeight);
    return view == TImgViewScale::Actual ? picture.expandedTo(area) : area;
}

double ViewScale(QSize picture, TImgViewScale view)
{
    return view == TImgViewScale::Actual ? 1.0 : PictureScale(picture);
}

QPointF ShownPoint(QSize picture, TImgViewScale view, QPointF stored)
{
    const double scale = ViewScale(picture, view);
    const QSizeF area(ViewAreaSize(picture, view));
    const QSizeF shown = QSizeF(picture) * scale;
    // Half the unused area on each axis, then the scaled offset: 1280 x 1024 shown whole is 600 x
    // 480, so stored (0, 0) lands at (20, 0).
    return QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2) + stored * scale;
}

double PointerAngle(int x, int y)
{
    return PointerAngle(x, y, QPoint(kCentreX, kCentreY));
}

double PointerAngle(int x, int y, QPoint centre)
{
    const int dx = x - centre.x();
    const int dy = y - centre.y();
    if (dx != 0) {
        const double a = std::atan(double(dy) / double(dx));
        // atan covers only the right half, so the left half is set half a turn further on. Up and
        // to the right is negative, and crossing the vertical above the centre jumps by a full
        // turn, which leaves the turned picture the same.
        return corvala::SignOf(dx) < 0 ? a + kPi : a;
    }
    // The centre itself, with dy = 0, also falls here and gives 3π/2.
    return dy > 0 ? kPi / 2 : 3 * kPi / 2;
}

void TImageRotation::Reset()
{
    ViewAngle = 0.0;
    DragStartAngle = 0.0;
    DragBaseAngle = 0.0;
}

void TImageRotation::MouseDown()
{
    DragBaseAngle = ViewAngle;
    DragStartAngle = 0.0;
    Rotating = true;
}

bool TImageRotation::MouseMove(int x, int y)
{
    return MouseMove(x, y, QPoint(kCentreX, kCentreY));
}

bool TImageRotation::MouseMove(int x, int y, QPoint centre)
{
    if (!Rotating)
        return false;
    const double a = PointerAngle(x, y, centre);
    // A start angle of exactly 0 counts as not taken, so a drag that begins
    // right of the centre takes its start at the next move.
    if (DragStartAngle == 0.0) {
        DragStartAngle = a;
        return false;
    }
    // Worked out from the drag's start each time, so rounding does not pile up: base 0.5, start
    // 1.0 and pointer now at 0.8 give 0.7.
    ViewAngle = DragStartAngle - a + DragBaseAngle;
    return true;
}

void TImageRotation::MouseUp()
{
    Rotating = false;
}

double NormalizedViewAngle(double theta)
{
    return theta < 0 ? theta + 2 * kPi : theta;
}

double PictureScale(QSize picture)
{
    if (picture.isEmpty())
        return 1.0;
    // The smaller ratio keeps both sides inside the area. Small pictures are enlarged: 320 x 240
    // gives 2.
    return std::min(double(kImgPictureWidth) / picture.width(), double(kImgPictureHeight) / picture.height());
}

QSizeF ShownPictureSize(QSize picture)
{
    return QSizeF(picture) * PictureScale(picture);
}

std::array<QPoint, 3> RotatedCorners(double theta, QSizeF shown, QPoint centre)
{
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double halfWidth = shown.width() / 2;
    const double halfHeight = shown.height() / 2;
    return {TurnedCorner(s, c, -halfWidth, -halfHeight, centre), TurnedCorner(s, c, halfWidth, -halfHeight, centre),
            TurnedCorner(s, c, -halfWidth, halfHeight, centre)};
}

double ShownDegrees(double theta)
{
    const double shown = theta > kPi ? theta - 2 * kPi : theta;
    return shown * 180.0 / kPi;
}

QString AngleText(const QString& prefix, double theta, const QString& degreeSign)
{
    return prefix + QLatin1Char(' ') + DotToDecimalSep(QString::asprintf("%1.1f", ShownDegrees(theta)))
           + QLatin1Char(' ') + degreeSign;
}

QImage DrawRotatedPicture(const QImage& work, double theta, const QString& anglePrefix, const QString& degreeSign,
                          const QFont& font, TImgViewScale view, QPoint textAt)
{
    theta = NormalizedViewAngle(theta);
    const QSize area = ViewAreaSize(work.size(), view);
    const QPoint centre(area.width() / 2, area.height() / 2);
    QImage shown(area, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        // The painter must end before the image is converted, hence the inner block.
        QPainter painter(&shown);
        const QSizeF size = QSizeF(work.size()) * ViewScale(work.size(), view);
        if (theta == 0.0) {
            // Unturned, the picture keeps its pixels where it is shown at its
            // own size and is scaled as a whole, centred, where it is larger.
            if (size == QSizeF(work.size())) {
                // toPoint rounds a half-pixel margin to a whole one (19.5 becomes 20), so the
                // pixels are not resampled.
                painter.drawImage(ShownPoint(work.size(), view, QPointF(0, 0)).toPoint(), work);
            } else {
                const QRectF target(ShownPoint(work.size(), view, QPointF(0, 0)), size);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(target, work);
            }
        } else {
            painter.save();
            if (size != QSizeF(work.size()))
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(ParallelogramTransform(work.size(), RotatedCorners(theta, size, centre)));
            painter.drawImage(0, 0, work);
            // The turn and the smoothing end here, or the text would be turned with the picture.
            painter.restore();
            // Plain pixels of the one colour, as the canvas writes text.
            QFont crisp = font;
            crisp.setStyleStrategy(QFont::NoAntialias);
            painter.setFont(crisp);
            painter.setPen(kAngleTextColour);
            painter.drawText(QRect(textAt, QSize(kImgPictureWidth - 20, kImgPictureHeight - 20)),
                             Qt::AlignLeft | Qt::AlignTop,
                             AngleText(anglePrefix, theta, degreeSign));
        }
    }
    return shown.convertToFormat(QImage::Format_BGR888);
}
