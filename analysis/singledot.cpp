/*
 * Measures one dot near a given circle. A spiral search from the circle's centre finds a pixel of
 * the dot's class, a flood fill grows the dot from there, and the circle is moved and resized to
 * what was grown. A second fill then marks the surroundings, and a final pass counts the dot's
 * pixels. The steps pass their results through colour marks on the canvas as well as through the
 * sums, so their order matters, while pixel values are read from the bitmap.
 */
#include "analysis/singledot.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corvala {

namespace {

// The legs have lengths 1, 1, 2, 2 and so on up to 50, so a search tests at most 2 · (1 + ... +
// 50) = 2550 pixels.
constexpr int kMaxLegs = 100;
constexpr int kSearchBorder = 5;
// Must stay at least 2: highVote reads two pixels to each side without a bounds check.
constexpr int kGrowthBorder = 8;
constexpr int kVoteHalfWeight = 20;

double distanceBetween(int x1, int y1, int x2, int y2)
{
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    return std::sqrt(dx * dx + dy * dy);
}

struct Position {
    int x;
    int y;
};

// Sums and bounds of the grown pixels. The offsets count from the x of frame point 3 and the y of
// frame point 0, which must be added back to get a position.
struct Growth {
    std::int64_t count = 0;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    double values = 0;
    double squares = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The circle is held by reference, so a change the caller makes between two steps is seen by the
// next one.
class SingleDot {
public:
    SingleDot(AnalysisCanvas& image, const PictureView& bitmap, const std::array<QPoint, 5>& frame, TCircle& circle,
              int threshold, int channel, double factor, bool dark)
        : image(image), bitmap(bitmap), frame(frame), circle(circle), threshold(threshold), channel(channel),
          factor(factor), dark(dark)
    {
    }

    bool frameInside() const
    {
        // The fifth point is not tested; it is used for drawing the outline.
        for (int i = 0; i <= 3; ++i)
            if (!bitmap.contains(frame[i].x(), frame[i].y()))
                return false;
        return true;
    }

    // The square spiral down 1, right 1, up 2, left 2, down 3 ...; returns
    // whether a pixel was found and leaves `at` one step past it.
    bool search(Position& at) const
    {
        static constexpr int kDx[4] = {0, 1, 0, -1};
        static constexpr int kDy[4] = {1, 0, -1, 0};
        at = {circle.X, circle.Y};
        for (int leg = 1; leg <= kMaxLegs; ++leg) {
            const int steps = (leg - 1) / 2 + 1;
            const int direction = (leg - 1) % 4;
            for (int s = 0; s < steps; ++s) {
                // The pixel is tested before the step, and its result is honoured before the
                // border check. A hit therefore counts even when the step after it lands in the
                // border.
                const bool found = bitmap.contains(at.x, at.y) && ofDotClass(at.x, at.y);
                at.x += kDx[direction];
                at.y += kDy[direction];
                if (found)
                    return true;
                if (nearBorder(at))
                    return false;
            }
        }
        return false;
    }

    void grow(Position start)
    {
        // The left and top bounds start at the picture's size, beyond any pixel, so the first
        // grown pixel sets them.
        growth = Growth{};
        growth.left = bitmap.width;
        growth.top = bitmap.height;
        // An explicit work list: a large dot would nest too deep as recursion.
        // Popping in the recursion's order keeps its visiting order.
        std::vector<Position> work{start};
        const double limit = circle.R * factor;
        while (!work.empty()) {
            const Position p = work.back();
            work.pop_back();
            if (p.x <= kGrowthBorder || p.x >= bitmap.width - kGrowthBorder || p.y <= kGrowthBorder ||
                p.y >= bitmap.height - kGrowthBorder)
                continue;
            // Written as a negated comparison, so a radius or factor of 0 grows nothing.
            if (!(distanceBetween(p.x, p.y, circle.X, circle.Y) < limit))
                continue;
            // The marks double as the record of visited pixels, which ends the fill although a
            // pixel can be on the list several times. Yellow also makes the frame outline a wall.
            const QRgb mark = image.pixel(p.x, p.y);
            if (mark == kMarkYellow || mark == kMarkAqua || mark == kMarkRed)
                continue;
            const int vote = highVote(p.x, p.y);
            // A vote of exactly half, 20 of 40, belongs to a light dot and not to a dark one.
            const bool belongs = dark ? vote < kVoteHalfWeight : vote >= kVoteHalfWeight;
            if (!belongs) {
                // Red marks the rim of the dot. It is not tested again and stops the later fill of
                // the surroundings.
                image.setPixel(p.x, p.y, kMarkRed);
                continue;
            }
            image.setPixel(p.x, p.y, kMarkAqua);
            growth.left = std::min(growth.left, p.x);
            growth.right = std::max(growth.right, p.x);
            growth.top = std::min(growth.top, p.y);
            growth.bottom = std::max(growth.bottom, p.y);
            ++growth.count;
            growth.offsetX += p.x - frame[3].x();
            growth.offsetY += p.y - frame[0].y();
            const double v = value(p.x, p.y);
            growth.values += v;
            growth.squares += v * v;
            // The last one pushed is taken first, so the fill goes left before right, down and up.
            work.push_back({p.x, p.y - 1});
            work.push_back({p.x, p.y + 1});
            work.push_back({p.x + 1, p.y});
            work.push_back({p.x - 1, p.y});
        }
    }

    // Starts fills at 36 points about 10 degrees apart, 5 pixels outside the circle as it is now,
    // and so must follow its update. The fills stop at aqua and red, so holes enclosed by the dot
    // stay unmarked and countFinal can include them.
    void markSurroundings()
    {
        const int reach = circle.R + 5;
        for (int i = 0; i <= 35; ++i) {
            const double a = i * 6.283 / 36;
            growRing({roundHalfEven(circle.X + std::cos(a) * reach), roundHalfEven(circle.Y + std::sin(a) * reach)});
        }
    }

    int countFinal()
    {
        // The grown bounds widened by 8, cut to what both the bitmap and the canvas hold.
        const int x0 = std::max(0, growth.left - 8);
        const int x1 = std::min(std::min(bitmap.width, image.width()) - 1, growth.right + 8);
        const int y0 = std::max(0, growth.top - 8);
        const int y1 = std::min(std::min(bitmap.height, image.height()) - 1, growth.bottom + 8);
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const QRgb mark = image.pixel(x, y);
                if (mark == kMarkGreen) {
                    // Green was a temporary mark, so the picture's own colour is put back, with
                    // its blue, green, red bytes reversed for qRgb.
                    const std::uint8_t* p = bitmap.row(y) + 3 * x;
                    image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
                    continue;
                }
                const double distance = distanceBetween(x, y, circle.X, circle.Y);
                if (mark == kMarkYellow || !(distance < circle.R + 5))
                    continue;
                // Red near the rim is background, but red deeper inside is a flaw in the dot and
                // counts. With R = 30, a red pixel 15 from the centre is counted and one at 25 is
                // not.
                if (mark == kMarkRed && distance > circle.R - 10)
                    continue;
                // Counted pixels are aqua, inner red or enclosed unmarked ones. As yellow they
                // also block a later measurement on the same canvas.
                image.setPixel(x, y, kMarkYellow);
                ++count;
            }
        }
        return count;
    }

    const Growth& grown() const { return growth; }

private:
    bool nearBorder(Position at) const
    {
        // In a picture 200 wide, this holds for x up to 5 and from 194 on.
        return at.x <= kSearchBorder || at.y <= kSearchBorder || bitmap.width - 1 - at.x <= kSearchBorder ||
               bitmap.height - 1 - at.y <= kSearchBorder;
    }

    int value(int x, int y) const { return channelValue(bitmap.row(y) + 3 * x, channel); }

    bool ofDotClass(int x, int y) const
    {
        const int v = value(x, y);
        return dark ? v < threshold : v >= threshold;
    }

    int highVote(int x, int y) const
    {
        // The centre weighs 4 and the corners 0, 40 in all, the same weights as in voteRow.
        int vote = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (value(x + dx, y + dy) >= threshold)
                    vote += 4 - std::abs(dx) - std::abs(dy);
        return vote;
    }

    void growRing(Position start)
    {
        // Lies 5 beyond the starting ring, which leaves the fill room to join up around the dot.
        // Inward there is no limit but the marks.
        const double limit = circle.R + 10;
        std::vector<Position> work{start};
        while (!work.empty()) {
            const Position p = work.back();
            work.pop_back();
            if (!(kGrowthBorder < p.x && p.x < bitmap.width - kGrowthBorder && kGrowthBorder < p.y &&
                  p.y < bitmap.height - kGrowthBorder))
                continue;
            if (!(distanceBetween(p.x, p.y, circle.X, circle.Y) < limit))
                continue;
            const QRgb mark = image.pixel(p.x, p.y);
            // Green is included, so a start inside an area already filled from an earlier point
            // ends at once.
            if (mark == kMarkYellow || mark == kMarkAqua || mark == kMarkRed || mark == kMarkGreen)
                continue;
            image.setPixel(p.x, p.y, kMarkGreen);
            work.push_back({p.x, p.y + 1});
            work.push_back({p.x, p.y - 1});
            work.push_back({p.x + 1, p.y});
            work.push_back({p.x - 1, p.y});
        }
    }

    AnalysisCanvas& image;
    const PictureView& bitmap;
    const std::array<QPoint, 5>& frame;
    TCircle& circle;
    int threshold;
    int channel;
    double factor;
    bool dark;
    Growth growth;
};

}  // namespace

// Returns the counted pixels, or 0 if the frame leaves the picture, no pixel is found or nothing
// grows. In those three cases Circle is unchanged, Centre is its centre and Variance is 0.
int MeasureSingleDot(AnalysisCanvas& Image, const PictureView& Bitmap, const std::array<QPoint, 5>& Frame,
                     TCircle& Circle, int Threshold, int Channel, double Factor, bool Dark, QPoint& Centre,
                     double& Variance)
{
    Centre = QPoint(Circle.X, Circle.Y);
    Variance = 0;
    SingleDot dot(Image, Bitmap, Frame, Circle, Threshold, Channel, Factor, Dark);
    if (!dot.frameInside())
        return 0;

    Position at{};
    if (!dot.search(at)) {
        // A failed search leaves a blue line from the circle's centre to the place where it
        // stopped.
        Image.setPenColor(kMarkBlue);
        Image.moveTo(Circle.X, Circle.Y);
        Image.lineTo(at.x, at.y);
        return 0;
    }

    // The outline has to be drawn before grow, which stops at yellow.
    Image.setPenColor(kMarkYellow);
    const QPoint outline[5] = {Frame[0], Frame[1], Frame[2], Frame[3], Frame[4]};
    Image.polygon(outline, 5);
    dot.grow(at);
    const Growth& g = dot.grown();
    // Search judges a single pixel but grow judges the weighted vote around its start, so a lone
    // matching pixel can end here. Returning also avoids dividing by zero below.
    if (g.count == 0)
        return 0;

    Centre = QPoint(static_cast<int>(g.offsetX / g.count) + Frame[3].x(),
                    static_cast<int>(g.offsetY / g.count) + Frame[0].y());
    // Mean of the squares less the square of the mean: values 10 and 14 give 148 - 144 = 4.
    const double mean = g.values / static_cast<double>(g.count);
    Variance = g.squares / static_cast<double>(g.count) - mean * mean;
    Circle.X = Centre.x();
    Circle.Y = Centre.y();
    // Half the average of width and height, rounded down: spans of 20 and 22 give 42 / 4 = 10.
    Circle.R = ((g.right - g.left) + (g.bottom - g.top)) / 4;

    dot.markSurroundings();
    return dot.countFinal();
}

}  // namespace corvala
