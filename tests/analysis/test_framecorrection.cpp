/*
 * Checks the frame warp and the brightening step on small pictures built in memory. The warp tests
 * feed a gradient whose blue and green bytes encode each pixel's position, so a value in the
 * result tells where it was copied from. The brightening test puts each headroom case in its own
 * pixel of a single row. Results are read back through helpers that need three-byte BGR rows.
 */
#include "analysis/framecorrection.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

using namespace corvala;
using namespace corvala::test;

namespace {
// Blue byte = column mod 256, green byte = row mod 256, red byte 200.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each row is reached through scanLine because QImage pads rows to four bytes: 41
            // pixels fill 123 bytes, but the next row starts after 124.
            std::uint8_t* p = image.scanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 200;
        }
    return image;
}

Bgr at(const QImage& image, int x, int y)
{
    const std::uint8_t* p = image.constScanLine(y) + 3 * x;
    return Bgr{p[0], p[1], p[2]};
}

// The position goes into each message because a failure is reported from here and not from the
// calling line.
void expectPixel(const QImage& image, int x, int y, int b, int g, int r)
{
    const Bgr p = at(image, x, y);
    EXPECT_EQ(p.b, b) << x << "," << y;
    EXPECT_EQ(p.g, g) << x << "," << y;
    EXPECT_EQ(p.r, r) << x << "," << y;
}
}  // namespace

TEST(FrameCorrection, WarpMovesCornersInwardAndDarkensTheCentre)
{
    const QImage source = gradient(640, 480);
    QImage dest = uniformField(640, 480, Bgr{1, 2, 3});
    WarpFrame(source, dest, -40, -40, 10, 1.0);

    // Centre (319, 239): copied from itself, only darkened by 30.
    expectPixel(dest, 319, 239, 319 % 256 - 30, 239 - 30, 170);
    // Corner (0, 0) comes from (20, 20); r = (319² + 239²) / 100000:
    // blue 20 -> 20 + round(0.01 r (20 - 127)) = 18 -> round(10 r + 18 - 30) = 4;
    // red 200 -> 201 -> round(10 r + 201 - 30) = 187.
    expectPixel(dest, 0, 0, 4, 4, 187);
    // With an even size the last column and row keep what Dest held.
    expectPixel(dest, 639, 100, 1, 2, 3);
    expectPixel(dest, 100, 479, 1, 2, 3);
}

TEST(FrameCorrection, WarpGivesDestTheSourceSizeAndLeavesTinyFramesUnchanged)
{
    const QImage source = gradient(41, 31);
    QImage dest;
    WarpFrame(source, dest, -40, -40, 10, 1.0);
    EXPECT_EQ(dest.size(), source.size());
    EXPECT_EQ(dest.format(), QImage::Format_BGR888);

    for (QSize size : {QSize(2, 50), QSize(50, 2), QSize(1, 1)}) {
        const QImage tiny = gradient(size.width(), size.height());
        // Starting at 5x5 shows that the result takes the source's size even when the pixels pass
        // through unchanged.
        QImage out = uniformField(5, 5, Bgr{});
        WarpFrame(tiny, out, -40, -40, 10, 1.0);
        EXPECT_EQ(out, tiny) << size.width() << "x" << size.height();
    }
}

TEST(FrameCorrection, BrightenLiftsDarkPixelsByLevelPlusTheRootOfTheRest)
{
    QImage image = uniformField(4, 1, Bgr{100, 100, 100});
    std::fill_n(image.scanLine(0) + 3, 3, std::uint8_t{250});  // headroom 4: lifted fully
    image.scanLine(0)[6 + 2] = 254;                           // brightest byte 254
    image.scanLine(0)[9 + 0] = 255;                           // brightest byte 255
    const QImage before = image;

    BrightenFrame(viewOf(image), 0);
    EXPECT_EQ(image, before);

    BrightenFrame(viewOf(image), 10);
    expectPixel(image, 0, 0, 122, 122, 122);  // headroom 154: 10 + sqrt(144)
    expectPixel(image, 1, 0, 254, 254, 254);  // headroom 4 <= 10
    // The brightest byte sets the headroom for the whole pixel, here 254 - 254 = 0 and 254 - 255 =
    // -1, so the bytes of 100 beside it are not lifted either.
    EXPECT_EQ(at(image, 2, 0).r, 254);
    EXPECT_EQ(at(image, 3, 0).b, 255);
    EXPECT_EQ(at(image, 2, 0).b, at(before, 2, 0).b);
    EXPECT_EQ(at(image, 3, 0).g, at(before, 3, 0).g);
}
