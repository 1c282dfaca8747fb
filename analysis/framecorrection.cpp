/*
 * Recolours a BGR frame one pixel at a time, in two independent ways. WarpFrame fetches a target
 * pixel from a displaced source position, then adjusts its value by the distance from the centre,
 * so it needs separate source and target pixels. BrightenFrame works in place, since its result
 * depends on the pixel's own three bytes alone.
 */
#include "analysis/framecorrection.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvala {

namespace {

std::uint8_t clampByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void prepareDestination(const QImage& source, QImage& dest)
{
    if (dest.size() != source.size() || dest.format() != QImage::Format_BGR888) {
        dest = QImage(source.size(), QImage::Format_BGR888);
        dest.fill(Qt::black);
    }
}

}  // namespace

void WarpFrame(const QImage& Source, QImage& Dest, double ShiftX, double ShiftY, double Lift, double Contrast)
{
    // This copy shares Source's pixels. Should Dest be the same image, scanLine detaches it, so
    // the displaced reads below still see uncorrected pixels.
    const QImage source = Source.format() == QImage::Format_BGR888 ? Source
                                                                   : Source.convertToFormat(QImage::Format_BGR888);
    // cx or cy of 0 would divide the displacement by zero.
    if (source.width() <= 2 || source.height() <= 2) {
        Dest = source.copy();
        return;
    }
    prepareDestination(source, Dest);
    // An even width leaves the last column to prepareDestination: 640 gives cx = 319 and columns 0
    // to 638.
    const int cx = (source.width() - 1) / 2;
    const int cy = (source.height() - 1) / 2;
    const double pi = std::numbers::pi;

    std::vector<double> sinI(2 * cx + 1), cosI(2 * cx + 1), sinJ(2 * cy + 1), cosJ(2 * cy + 1);
    for (int i = -cx; i <= cx; ++i) {
        sinI[i + cx] = std::sin(pi * i / (4.0 * cx));
        cosI[i + cx] = std::cos(pi * i / (4.0 * cx));
    }
    for (int j = -cy; j <= cy; ++j) {
        sinJ[j + cy] = std::sin(pi * j / (4.0 * cy));
        cosJ[j + cy] = std::cos(pi * j / (4.0 * cy));
    }

    const int lastColumn = source.width() - 1;
    const int lastRow = source.height() - 1;
    for (int j = -cy; j <= cy; ++j) {
        std::uint8_t* target = Dest.scanLine(cy + j);
        for (int i = -cx; i <= cx; ++i) {
            const double dx = ShiftX * sinI[i + cx] * cosJ[j + cy];
            const double dy = ShiftY * sinJ[j + cy] * cosI[i + cx];
            const int sx = std::clamp(roundHalfEvenInt(i + dx + cx), 0, lastColumn);
            const int sy = std::clamp(roundHalfEvenInt(j + dy + cy), 0, lastRow);
            const std::uint8_t* from = source.constScanLine(sy) + 3 * sx;
            // At i = 300, j = 100, r is 1: with Contrast 10 and Lift 20, a value of 177 becomes
            // 182, then 172. At the centre only the 30 is taken off.
            const double r = (static_cast<double>(i) * i + static_cast<double>(j) * j) / 100000.0;
            std::uint8_t* to = target + 3 * (cx + i);
            for (int byte = 0; byte < 3; ++byte) {
                int v = from[byte];
                v = v + roundHalfEvenInt(0.01 * r * Contrast * (v - 127));
                v = roundHalfEvenInt(r * Lift + v - 30);
                to[byte] = clampByte(v);
            }
        }
    }
}

void BrightenFrame(const PictureView& Bitmap, int Level)
{
    if (Level <= 0)
        return;
    for (int y = 0; y < Bitmap.height; ++y) {
        std::uint8_t* p = Bitmap.row(y);
        for (int x = 0; x < Bitmap.width; ++x, p += 3) {
            // Keeps the brightest byte at 254 or below. With Level 20 and a maximum of 198,
            // headroom is 56 and the lift 20 + sqrt(36) = 26. A maximum of 255 gives -1, hence the
            // floor at zero.
            const int headroom = 255 - std::max({p[0], p[1], p[2]}) - 1;
            double lift = headroom <= Level ? headroom : Level + std::sqrt(static_cast<double>(headroom - Level));
            if (lift < 0)
                lift = 0;
            const int add = roundHalfEvenInt(lift);
            for (int byte = 0; byte < 3; ++byte)
                p[byte] = clampByte(p[byte] + add);
        }
    }
}

}  // namespace corvala
