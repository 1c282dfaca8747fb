#include "analysis/dotsegmentation.h"
#include "analysis/tonelevels.h"
#include "platform/dialogs.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace corvala;
using namespace corvala::test;

namespace {

class Segmentation : public ::testing::Test {
protected:
    void SetUp() override { ResetAnalysisState(); }
    void TearDown() override { EXPECT_EQ(LiveEdgePointCount(), 0) << "outline points leaked"; }
};

std::vector<QPoint> pointsOf(const TEdgePoint* p)
{
    std::vector<QPoint> points;
    for (; p; p = p->Next)
        points.emplace_back(p->X, p->Row);
    return points;
}

TEdgePoint* chain(std::initializer_list<QPoint> points)
{
    TEdgePoint* first = nullptr;
    TEdgePoint** tail = &first;
    for (const QPoint& p : points) {
        *tail = NewEdgePoint(p.x(), p.y());
        tail = &(*tail)->Next;
    }
    return first;
}

int countDots(const TDotRec* d)
{
    int n = 0;
    for (; d; d = d->Next)
        ++n;
    return n;
}

void paintRect(QImage& image, int left, int top, int right, int bottom, Bgr colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            std::uint8_t* p = image.scanLine(y) + 3 * x;
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
}

constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kLight{200, 200, 200};

// The literal vote: the 25 neighbours of every scanned pixel.
segmentation_detail::RowClassifier literalVote(const PictureView& bitmap, int threshold, int channel,
                                               int cut = segmentation_detail::kVoteHalfWeight)
{
    return [=](int y, std::uint8_t* high) {
        std::fill(high, high + bitmap.width, 0);
        for (int x = 2; x < bitmap.width - 2; ++x) {
            int vote = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (channelValue(bitmap.row(y + dy) + 3 * (x + dx), channel) >= threshold)
                        vote += 4 - std::abs(dx) - std::abs(dy);
            high[x] = vote > cut;
        }
    };
}

void expectSameDots(const TDotRec* a, const TDotRec* b)
{
    int index = 0;
    for (; a && b; a = a->Next, b = b->Next, ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(a->Area, b->Area);
        EXPECT_EQ(a->Perimeter, b->Perimeter);
        EXPECT_EQ(a->CoreCount, b->CoreCount);
        EXPECT_EQ(a->RedMean, b->RedMean);
        EXPECT_EQ(a->RedVariance, b->RedVariance);
        EXPECT_EQ(QRect(QPoint(a->Left, a->Top), QPoint(a->Right, a->Bottom)),
                  QRect(QPoint(b->Left, b->Top), QPoint(b->Right, b->Bottom)));
        EXPECT_EQ(QPoint(a->CentreX, a->CentreY), QPoint(b->CentreX, b->CentreY));
        EXPECT_EQ(pointsOf(a->ClosedOutline), pointsOf(b->ClosedOutline));
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

}  // namespace

TEST_F(Segmentation, NewDotFindSpanAndSetRightEnd)
{
    TDotRec* dot = NewDot(4, 9, 7, 3, 50, 900);
    EXPECT_EQ(pointsOf(dot->OpenOutline), (std::vector<QPoint>{{4, 7}, {9, 7}}));
    EXPECT_EQ(dot->OpenRightEnd, dot->OpenOutline->Next);
    EXPECT_EQ(QRect(QPoint(dot->Left, dot->Top), QPoint(dot->Right, dot->Bottom)), QRect(QPoint(4, 7), QPoint(9, 7)));
    EXPECT_TRUE(dot->Open);
    EXPECT_EQ(dot->Area, 0);
    EXPECT_EQ(dot->RedMean, 50);
    EXPECT_EQ(dot->RedVariance, 900);

    // FindSpan: the first pair of recent points that overlaps xs..xe.
    TEdgePoint* outline = chain({{2, 5}, {6, 5}, {8, 6}, {12, 6}, {15, 6}});
    EXPECT_EQ(FindSpan(outline, 7, 9, 7), outline->Next->Next);  // (8,6)-(12,6); (6,5) is too old
    EXPECT_EQ(FindSpan(outline, 13, 20, 7), outline->Next->Next->Next);
    EXPECT_EQ(FindSpan(outline, 16, 20, 7), nullptr);
    EXPECT_EQ(FindSpan(outline, 7, 9, 6), outline->Next);  // (6,5)-(8,6) counts one row later
    EXPECT_EQ(FindSpan(outline->Next->Next->Next->Next, 0, 99, 6), nullptr);  // a single point

    // SetRightEnd: the rightmost recent point ends the open outline, the
    // points behind it go reversed to the end of the closed outline.
    dot->ClosedOutline = chain({{1, 1}});
    dot->ClosedTail = dot->ClosedOutline;
    FreeEdgeList(dot->OpenOutline);
    dot->OpenOutline = chain({{3, 8}, {10, 8}, {14, 6}, {11, 7}, {5, 7}});
    SetRightEnd(dot, 8);
    EXPECT_EQ(pointsOf(dot->OpenOutline), (std::vector<QPoint>{{3, 8}, {10, 8}, {14, 6}, {11, 7}}));
    EXPECT_EQ(dot->OpenRightEnd->X, 11);
    EXPECT_EQ(pointsOf(dot->ClosedOutline), (std::vector<QPoint>{{1, 1}, {5, 7}}));
    // Row 6 is not above Row - 2, so (14, 6) did not count; one row later it does
    SetRightEnd(dot, 7);
    EXPECT_EQ(dot->OpenRightEnd->X, 14);
    EXPECT_EQ(pointsOf(dot->ClosedOutline), (std::vector<QPoint>{{1, 1}, {5, 7}, {11, 7}}));
    FreeDot(dot);
    FreeEdgeList(outline);
}

TEST_F(Segmentation, PruneOutlineCutsUpToTheLastPointJustAboveOnItsLeft)
{
    TEdgePoint* p = chain({{10, 9}, {4, 8}, {12, 8}, {9, 8}, {9, 7}, {20, 8}});
    PruneOutline(p);
    // (4,8) and (9,8) qualify (row 8, successor row >= 7, X <= 10); the cut
    // runs to the last of them.
    EXPECT_EQ(pointsOf(p), (std::vector<QPoint>{{10, 9}, {9, 7}, {20, 8}}));
    FreeEdgeList(p);

    TEdgePoint* kept = chain({{10, 9}, {11, 8}, {9, 8}, {9, 6}, {2, 8}});
    PruneOutline(kept);  // (11,8) is right of P, (9,8) is followed by row 6, (2,8) has no successor
    EXPECT_EQ(pointsOf(kept), (std::vector<QPoint>{{10, 9}, {11, 8}, {9, 8}, {9, 6}, {2, 8}}));
    FreeEdgeList(kept);
}

TEST_F(Segmentation, AddRunToDotsKeepsTheListInColumnOrderAndMergesArmsThatMeet)
{
    TDotRec* list = AddRunToDots(nullptr, 20, 25, 1, 10, 100, 5);
    list = AddRunToDots(list, 2, 6, 1, 10, 100, 5);     // ends left of the first dot: in front
    list = AddRunToDots(list, 40, 44, 1, 10, 100, 5);   // no span: after the last dot left of it
    list = AddRunToDots(list, 30, 33, 1, 10, 100, 5);
    std::vector<int> starts;
    for (TDotRec* d = list; d; d = d->Next)
        starts.push_back(d->OpenOutline->X);
    EXPECT_EQ(starts, (std::vector<int>{2, 20, 30, 40}));

    // Next row: one run under the dots at 20 and 30 joins them.
    for (TDotRec* d = list; d; d = d->Next)
        d->Open = false;
    list = AddRunToDots(list, 22, 31, 2, 5, 25, 6);
    ASSERT_EQ(countDots(list), 3);
    TDotRec* joined = list->Next;
    EXPECT_TRUE(joined->Open);
    EXPECT_EQ(joined->CoreCount, 1 + 2 + 1);
    EXPECT_EQ(joined->RedMean, 10 + 5 + 10);
    EXPECT_EQ(joined->RedVariance, 100 + 25 + 100);
    EXPECT_EQ(pointsOf(joined->OpenOutline), (std::vector<QPoint>{{22, 6}, {31, 6}, {33, 5}}));
    // (30,5) of the merged dot lay just above on the left of (31,6): pruned.
    EXPECT_EQ(pointsOf(joined->ClosedOutline), (std::vector<QPoint>{{20, 5}, {25, 5}}));
    EXPECT_EQ(list->Next->Next->OpenOutline->X, 40);
    FreeDots(list);
}

TEST_F(Segmentation, AddRunToDotsEndsTheOpenOutlineAtTheRightmostRecentPointWhereverItLies)
{
    // The rightmost recent point lies before the span the run joins: the
    // points behind it, the new run among them, go reversed to the closed outline.
    TDotRec* dot = NewDot(12, 40, 7, 0, 0, 0);
    dot->OpenOutline->Next->Row = 9;
    dot->OpenOutline->Next->Next = chain({{10, 9}, {14, 9}});
    dot->Open = false;
    TDotRec* list = AddRunToDots(dot, 11, 13, 1, 10, 100, 10);
    ASSERT_EQ(list, dot);
    EXPECT_EQ(pointsOf(dot->OpenOutline), (std::vector<QPoint>{{12, 7}, {40, 9}}));
    EXPECT_EQ(dot->OpenRightEnd->X, 40);
    EXPECT_EQ(pointsOf(dot->ClosedOutline), (std::vector<QPoint>{{14, 9}, {13, 10}, {11, 10}, {10, 9}}));

    // The same where the prune starts at an earlier point of the run's last column.
    FreeDot(dot);
    dot = NewDot(12, 40, 7, 0, 0, 0);
    dot->OpenOutline->Next->Row = 9;
    dot->OpenOutline->Next->Next = chain({{13, 8}, {10, 9}, {14, 9}});
    dot->Open = false;
    AddRunToDots(dot, 11, 13, 1, 10, 100, 10);
    EXPECT_EQ(pointsOf(dot->OpenOutline), (std::vector<QPoint>{{12, 7}, {40, 9}}));
    EXPECT_EQ(pointsOf(dot->ClosedOutline), (std::vector<QPoint>{{14, 9}, {13, 10}, {11, 10}, {10, 9}, {13, 8}}));
    FreeDot(dot);
}

TEST_F(Segmentation, CloseDotsFiltersFinishedDotsAndPutsKeptOnesInFront)
{
    struct Case {
        const char* what;
        int left, right, top, bottom, area;
        bool kept;
    };
    const Case cases[] = {
        {"square", 20, 26, 20, 26, 40, true},
        {"area under 10", 20, 23, 20, 23, 9, false},
        {"area under a quarter of the box", 20, 30, 20, 30, 24, false},
        {"top in the margin band", 20, 26, 9, 15, 40, false},
        {"left in the margin band", 9, 15, 20, 26, 40, false},
        {"bottom in the margin band", 20, 26, 80, 91, 40, false},
        {"right in the margin band", 85, 91, 20, 26, 40, false},
        {"flat", 20, 30, 20, 22, 20, false},
        {"more than twice as tall", 20, 24, 20, 29, 30, false},
        {"twice as wide", 20, 28, 20, 24, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDotRec* dot = NewDot(c.left, c.right, c.top, 0, 2 * c.area, 8 * c.area);
        dot->Open = false;
        dot->Top = c.top;
        dot->Bottom = c.bottom;
        dot->Area = c.area;
        TDotRec* older = NewDot(1, 2, 1, 0, 0, 0);
        older->Open = false;
        older->Area = 40;
        older->Left = 20, older->Right = 26, older->Top = 20, older->Bottom = 26;
        TDotRec* list = dot;
        TDotRec* result = CloseDots(nullptr, list, 0, 100, 100);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(result != nullptr, c.kept);
        if (result) {
            EXPECT_EQ(result->RedMean, 2);
            EXPECT_EQ(result->RedVariance, 8 - 4);
        }
        // Kept dots go in front of the result: newest first.
        TDotRec* second = older;
        result = CloseDots(result, second, 0, 100, 100);
        EXPECT_EQ(result, older);
        EXPECT_EQ(countDots(result), c.kept ? 2 : 1);
        FreeDots(result);
    }
}

TEST_F(Segmentation, HandTracedSquareDot)
{
    // A black 6 x 6 square at columns and rows 17..22 on light grey. The vote
    // makes its four corner pixels light, so the dark region is an octagon.
    QImage picture = uniformField(40, 40, kLight);
    paintRect(picture, 17, 17, 22, 22, kBlack);
    QImage shown = picture.copy();
    ImageCanvas canvas(shown);
    std::vector<int> gauge;
    TDotRec* dark = reinterpret_cast<TDotRec*>(1);
    TDotRec* light = reinterpret_cast<TDotRec*>(1);

    const Extended share =
        SegmentDots(&canvas, viewOf(picture), 128, 0, [&](int p) { gauge.push_back(p); }, dark, light, 0, 100);

    EXPECT_EQ(light, nullptr);  // the background touches every border
    ASSERT_EQ(countDots(dark), 1);
    EXPECT_EQ(QRect(QPoint(dark->Left, dark->Top), QPoint(dark->Right, dark->Bottom)),
              QRect(QPoint(17, 17), QPoint(23, 22)));
    EXPECT_EQ(dark->Area, 28);       // the octagon, 30 less four half pixels
    EXPECT_EQ(dark->Perimeter, 20);  // 14 + 4 sqrt 2
    EXPECT_EQ(dark->CentreX, 20);
    EXPECT_EQ(dark->CentreY, 20);    // 19.5 goes to the even neighbour
    EXPECT_EQ(dark->CoreCount, 34);
    // The sums were divided by the area while building (33): every run of
    // rows 18..21 ends on one light pixel (red 200).
    EXPECT_DOUBLE_EQ(static_cast<double>(dark->RedMean), 800.0 / 33.0);
    EXPECT_NEAR(static_cast<double>(dark->RedVariance), 160000.0 / 33.0 - std::pow(800.0 / 33.0, 2), 1e-9);
    EXPECT_EQ(pointsOf(dark->ClosedOutline),
              (std::vector<QPoint>{{23, 21}, {22, 22}, {18, 22}, {17, 21}, {17, 20}, {17, 19}, {17, 18}, {18, 17},
                                   {22, 17}, {23, 18}, {23, 19}, {23, 20}}));
    EXPECT_EQ(dark->OpenOutline, nullptr);

    // Share: the weighted part of the scanned pixels that voted high.
    double high = 0;
    double total = 0;
    for (int y = 3; y <= 37; ++y)
        for (int x = 3; x <= 37; ++x) {
            const double w = SegmentationBorderWeight(x, y, 40, 40, 0);
            total += w;
            const bool corner = (x == 17 || x == 22) && (y == 17 || y == 22);
            if (!(x >= 17 && x <= 22 && y >= 17 && y <= 22) || corner)
                high += w;
        }
    EXPECT_NEAR(static_cast<double>(share), high / total, 1e-12);

    // The overlay: outline red, core pixels 0, the other run pixels 160,
    // scanned high pixels 255, unscanned pixels the fill colour.
    auto colourAt = [&](int x, int y) { return canvas.pixel(x, y); };
    EXPECT_EQ(colourAt(20, 19), qRgb(0, 0, 0));
    EXPECT_EQ(colourAt(17, 19), qRgb(255, 0, 0));
    EXPECT_EQ(colourAt(23, 19), qRgb(255, 0, 0));
    EXPECT_EQ(colourAt(24, 19), qRgb(255, 255, 255));
    EXPECT_EQ(colourAt(1, 1), qRgb(127, 0, 0));
    EXPECT_EQ(colourAt(38, 19), qRgb(127, 0, 0));  // the last column and its neighbour
    EXPECT_EQ(colourAt(39, 19), qRgb(127, 0, 0));
    EXPECT_EQ(colourAt(39, 39), qRgb(127, 0, 0));
    EXPECT_EQ(canvas.penColor(), qRgb(255, 0, 0));

    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge.front(), 40 + 4);  // row 3: round(180 / 40) = round(4.5) = 4
    EXPECT_EQ(gauge.back(), 40 + 56);  // row 37: round(55.5) = 56
    EXPECT_EQ(gauge.size(), 35u);
    FreeDots(dark);
}

TEST_F(Segmentation, RunPixelsThatAreNotCoreShowAs160)
{
    // A dark grey dot (value 90) above the level 80 is no core: the overlay
    // shows its run pixels as 160 on channels 0 to 2.
    QImage picture = uniformField(40, 40, kLight);
    paintRect(picture, 16, 16, 23, 23, Bgr{90, 90, 90});
    QImage shown = picture.copy();
    ImageCanvas canvas(shown);
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    SegmentDots(&canvas, viewOf(picture), 128, 0, {}, dark, light, 0, 80);
    ASSERT_EQ(countDots(dark), 1);
    EXPECT_EQ(dark->CoreCount, 0);
    EXPECT_EQ(canvas.pixel(20, 20), qRgb(160, 160, 160));
    FreeDots(dark);
}

TEST_F(Segmentation, CoreCountsFollowTheLevelAtEitherEndOfTheByteRange)
{
    // Run pixels are black (0) or light (200). A dark dot's core pixels lie
    // below the level; a light dot's lie above 2 * threshold - level. Levels
    // outside 0..255 must count everything or nothing, not wrap.
    QImage darkDot = uniformField(40, 40, kLight);
    paintRect(darkDot, 16, 16, 23, 23, kBlack);
    QImage lightDot = uniformField(40, 40, kBlack);
    paintRect(lightDot, 16, 16, 23, 23, kLight);
    auto coreCount = [](const QImage& picture, int level, bool dark) {
        TDotRec* darkDots = nullptr;
        TDotRec* lightDots = nullptr;
        SegmentDots(nullptr, viewOf(picture), 128, 0, {}, darkDots, lightDots, 0, level);
        const TDotRec* dot = dark ? darkDots : lightDots;
        const int count = countDots(dot) == 1 ? dot->CoreCount : -1;
        FreeDots(darkDots);
        FreeDots(lightDots);
        return count;
    };
    const int blackOnly = coreCount(darkDot, 1, true);
    const int everyPixel = coreCount(darkDot, 201, true);
    ASSERT_GT(blackOnly, 0);
    ASSERT_GT(everyPixel, blackOnly);
    for (auto [level, expected] : {std::pair{-5, 0}, {0, 0}, {200, blackOnly}, {255, everyPixel}, {256, everyPixel},
                                   {1000, everyPixel}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(coreCount(darkDot, level, true), expected);
    }
    // Light dot, threshold 128: core above 256 - level.
    const int lightOnly = coreCount(lightDot, 56, false);  // above 200: none; above 199: the light pixels
    EXPECT_EQ(lightOnly, 0);
    const int lightPixels = coreCount(lightDot, 57, false);
    const int allPixels = coreCount(lightDot, 257, false);  // above -1
    ASSERT_GT(lightPixels, 0);
    ASSERT_GT(allPixels, lightPixels);
    for (auto [level, expected] : {std::pair{-100, 0}, {1, 0}, {200, lightPixels}, {256, lightPixels},
                                   {1000, allPixels}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(coreCount(lightDot, level, false), expected);
    }
}

TEST_F(Segmentation, UShapedRegionBecomesOneDotWithOneOutline)
{
    QImage picture = uniformField(80, 80, kLight);
    paintRect(picture, 20, 20, 26, 50, kBlack);  // left arm
    paintRect(picture, 40, 20, 46, 50, kBlack);  // right arm
    paintRect(picture, 20, 44, 46, 50, kBlack);  // the bottom joins them
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    SegmentDots(nullptr, viewOf(picture), 128, 0, {}, dark, light, 0, 100);
    ASSERT_EQ(countDots(dark), 1);
    EXPECT_EQ(dark->Left, 20);
    EXPECT_GE(dark->Right, 46);
    EXPECT_EQ(dark->Top, 20);
    EXPECT_GE(dark->Bottom, 50);
    // The outline runs around both arms: its area is the U's, far above one arm's.
    EXPECT_NEAR(dark->Area, 2 * 7 * 31 + 13 * 7, 40);
    FreeDots(dark);
    FreeDots(light);
}

TEST_F(Segmentation, DotsMeetingAtACornerPixelStayApartOnlyInTheDotClass)
{
    // Two ink squares touching at one corner, and the same on paper: the
    // dot class is never joined through a corner, the other class is.
    for (bool inkSquares : {true, false}) {
        QImage picture = uniformField(200, 160, inkSquares ? kLight : kBlack);
        const Bgr square = inkSquares ? kBlack : kLight;
        paintRect(picture, 60, 50, 89, 79, square);
        paintRect(picture, 90, 80, 119, 109, square);
        const PictureView view = viewOf(picture);
        for (DotClass dots : {DotClass::Dark, DotClass::Light}) {
            SCOPED_TRACE(::testing::Message() << (inkSquares ? "ink" : "paper") << " squares, "
                                              << (dots == DotClass::Dark ? "dark" : "light") << " dots");
            TDotRec* dark = nullptr;
            TDotRec* light = nullptr;
            std::int64_t crossings = 0;
            segmentation_detail::Options options;
            options.crossings = &crossings;
            segmentation_detail::SegmentDotsWith(options, nullptr, view, 100, 0, {}, dark, light, 0, 80, dots);
            const bool squaresAreDots = inkSquares == (dots == DotClass::Dark);
            const TDotRec* squares = inkSquares ? dark : light;
            ASSERT_EQ(countDots(squares), squaresAreDots ? 2 : 1);
            EXPECT_NEAR(squares->Area, squaresAreDots ? 900 : 1800, squaresAreDots ? 40 : 80) << "the vote rounds corners";
            EXPECT_EQ(crossings, 1);
            FreeDots(dark);
            FreeDots(light);
        }
    }
}

TEST_F(Segmentation, InkFillingWholeRowsIsOneRegionAndItsHolesAreTheDots)
{
    // A band of ink across the whole frame with two paper holes in it, as an
    // axis-aligned screen above 50 % has: the rows of ink above and below
    // the holes run from end to end of the scan. They join the ink between
    // the holes into one region that reaches the border (no dot); the holes
    // are the dots. On either channel sense.
    QImage picture = uniformField(60, 60, kLight);
    paintRect(picture, 0, 20, 59, 39, kBlack);
    paintRect(picture, 14, 26, 21, 33, kLight);
    paintRect(picture, 30, 26, 37, 33, kLight);
    for (int channel : {0, 3}) {
        SCOPED_TRACE(channel);
        TDotRec* dark = nullptr;
        TDotRec* light = nullptr;
        const int threshold = channel == 3 ? 255 - 128 : 128;
        SegmentDots(nullptr, viewOf(picture), threshold, 0, {}, dark, light, channel, channel == 3 ? 155 : 100);
        EXPECT_EQ(countDots(dark), 0);
        ASSERT_EQ(countDots(light), 2);
        for (const TDotRec* hole = light; hole; hole = hole->Next) {
            EXPECT_EQ(hole->Top, 26);
            EXPECT_EQ(hole->Bottom, 33);
            EXPECT_NEAR(hole->Area, 8 * 8, 16);
        }
        FreeDots(dark);
        FreeDots(light);
    }
}

TEST_F(Segmentation, ChannelThreeKeepsDarkRegionsInTheDarkChainAndReturnsTheDarkShare)
{
    QImage picture = uniformField(60, 60, kLight);
    paintRect(picture, 20, 20, 29, 29, kBlack);
    TDotRec* dark0 = nullptr;
    TDotRec* light0 = nullptr;
    const Extended share0 = SegmentDots(nullptr, viewOf(picture), 128, 0, {}, dark0, light0, 0, 100);
    TDotRec* dark3 = nullptr;
    TDotRec* light3 = nullptr;
    const Extended share3 = SegmentDots(nullptr, viewOf(picture), 128, 0, {}, dark3, light3, 3, 200);
    ASSERT_EQ(countDots(dark0), 1);
    ASSERT_EQ(countDots(dark3), 1);
    EXPECT_EQ(light3, nullptr);
    EXPECT_EQ(dark3->Area, dark0->Area);
    EXPECT_NEAR(static_cast<double>(share0 + share3), 1.0, 0.02);
    EXPECT_LT(share3, 0.2);
    FreeDots(dark0);
    FreeDots(dark3);
}

TEST_F(Segmentation, MarginBandDropsDotsNearTheBorderAndWeightsRiseAsTheSquareRoot)
{
    QImage picture = uniformField(300, 300, kLight);
    paintRect(picture, 62, 150, 70, 158, kBlack);  // 12 px inside a margin of 50: left at 62
    paintRect(picture, 140, 140, 148, 148, kBlack);
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    SegmentDots(nullptr, viewOf(picture), 128, 50, {}, dark, light, 0, 100);
    ASSERT_EQ(countDots(dark), 2);
    FreeDots(dark);
    paintRect(picture, 56, 100, 64, 108, kBlack);  // touches the band of Margin + 10
    SegmentDots(nullptr, viewOf(picture), 128, 50, {}, dark, light, 0, 100);
    EXPECT_EQ(countDots(dark), 2);
    FreeDots(dark);

    EXPECT_NEAR(SegmentationBorderWeight(53, 240, 640, 480, 50), std::sqrt(3.0) / 10, 1e-12);
    EXPECT_DOUBLE_EQ(SegmentationBorderWeight(150, 240, 640, 480, 50), 1.0);
    EXPECT_DOUBLE_EQ(SegmentationBorderWeight(300, 240, 640, 480, 50), 1.0);
    EXPECT_DOUBLE_EQ(SegmentationBorderWeight(490, 240, 640, 480, 50), 1.0);
    EXPECT_NEAR(SegmentationBorderWeight(587, 240, 640, 480, 50), std::sqrt(3.0) / 10, 1e-12);
    EXPECT_NEAR(SegmentationBorderWeight(53, 53, 640, 480, 50), 0.0, 1e-12);  // 138 from the corner point
    EXPECT_NEAR(SegmentationBorderWeight(100, 100, 640, 480, 50), std::sqrt(100 - std::sqrt(5000.0)) / 10, 1e-12);
    double largest = 0;
    for (int x = 53; x <= 587; ++x)
        for (int y = 53; y <= 427; y += 7)
            largest = std::max(largest, SegmentationBorderWeight(x, y, 640, 480, 50));
    EXPECT_DOUBLE_EQ(largest, 1.0);
}

TEST_F(Segmentation, DegenerateFramesReturnCleanly)
{
    struct Case {
        const char* what;
        QImage picture;
        double share;
    };
    QImage stripe = uniformField(400, 40, kLight);
    paintRect(stripe, 100, 12, 108, 20, kBlack);
    const Case cases[] = {
        {"one colour, all high", uniformField(64, 48, kLight), 1.0},
        {"one colour, all low", uniformField(64, 48, kBlack), 0.0},
        {"1 x 1", uniformField(1, 1, kLight), 0.0},
        {"5 x 5", uniformField(5, 5, kLight), 0.0},
        {"one row", uniformField(300, 1, kLight), 0.0},
        {"wider than high", stripe, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage shown = c.picture.copy();
        ImageCanvas canvas(shown);
        TDotRec* dark = nullptr;
        TDotRec* light = nullptr;
        const Extended share = SegmentDots(&canvas, viewOf(c.picture), 128, 0, {}, dark, light, 0, 100);
        if (c.share >= 0) {
            EXPECT_DOUBLE_EQ(static_cast<double>(share), c.share);
            EXPECT_EQ(dark, nullptr);
            EXPECT_EQ(light, nullptr);
        } else {
            EXPECT_EQ(countDots(dark), 1);
        }
        FreeDots(dark);
        FreeDots(light);
    }
}

TEST_F(Segmentation, AFailedAllocationIsReportedAndTheRunDropped)
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    QImage picture = uniformField(40, 40, kLight);
    paintRect(picture, 17, 17, 22, 22, kBlack);
    SimulateOutOfMemoryAfter(0);
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    SegmentDots(nullptr, viewOf(picture), 128, 0, {}, dark, light, 0, 100);
    SimulateOutOfMemoryAfter(-1);
    EXPECT_EQ(dark, nullptr);
    ASSERT_FALSE(recorder.shown().empty());
    EXPECT_EQ(recorder.shown()[0].caption, QStringLiteral("Ombrix 4.0 Error"));
    EXPECT_EQ(recorder.shown()[0].text, QStringLiteral("Out of Memory!"));
    EXPECT_EQ(recorder.shown()[0].icon, DialogIcon::Error);
    EXPECT_EQ(recorder.shown()[0].buttons, unsigned(ButtonsOkCancel));
}

TEST_F(Segmentation, FastAndLiteralScansFindTheSameDotsOnRenderedScreens)
{
    // Either class as the dot class, and the narrowed vote of the dots that
    // touch; round-square spots near 50 % meet their neighbours at corners.
    struct Case {
        double area, angle, lpi, blur, noise;
        bool roundInkDots = false;
        bool cosineSpot = false;
        DotClass dots = DotClass::Dark;
        int cut = segmentation_detail::kVoteHalfWeight;
    };
    for (const Case& c : {Case{0.05, 0, 150, 0, 0}, Case{0.3, 15, 150, 1.0, 4}, Case{0.5, 45, 200, 0.8, 3},
                          Case{0.7, 75, 120, 1.2, 2}, Case{0.95, 30, 150, 0.5, 6}, Case{0.7, 45, 150, 1.0, 3, true},
                          Case{0.8, 0, 200, 1.0, 3, true}, Case{0.85, 0, 150, 1.0, 3},
                          Case{0.5, 45, 150, 1.0, 3, false, true}, Case{0.5, 45, 150, 1.0, 3, false, true, DotClass::Light},
                          Case{0.5, 15, 200, 1.0, 3, false, true, DotClass::Light},
                          Case{0.5, 0, 150, 1.0, 3, false, true, DotClass::Dark, 10},
                          Case{0.5, 30, 150, 1.0, 3, false, true, DotClass::Light, 30},
                          Case{0.3, 15, 150, 1.0, 4, false, false, DotClass::Light}}) {
        SCOPED_TRACE(::testing::Message() << c.area << (c.roundInkDots ? ", round" : "") << (c.cosineSpot ? ", cosine" : "")
                                          << (c.dots == DotClass::Dark ? ", dark" : ", light") << " dots, cut " << c.cut);
        ScreenSpec spec;
        spec.width = 520;
        spec.height = 400;
        spec.dotArea = c.area;
        spec.angleDegrees = c.angle;
        spec.lpi = c.lpi;
        spec.blurSigma = c.blur;
        spec.noiseSigma = c.noise;
        spec.roundInkDots = c.roundInkDots;
        spec.cosineSpot = c.cosineSpot;
        const RenderedScreen screen = renderScreen(spec);
        const PictureView view = viewOf(screen.image);
        const int threshold = 133;
        const int level = 110;

        TDotRec* fastDark = nullptr;
        TDotRec* fastLight = nullptr;
        segmentation_detail::Options quick;
        quick.voteCut = c.cut;
        const Extended fast = segmentation_detail::SegmentDotsWith(quick, nullptr, view, threshold, 0, {}, fastDark,
                                                                   fastLight, 0, level, c.dots);

        segmentation_detail::Options literal;
        literal.classifyRow = literalVote(view, threshold, 0, c.cut);
        literal.literalListWalks = true;
        TDotRec* slowDark = nullptr;
        TDotRec* slowLight = nullptr;
        const Extended slow = segmentation_detail::SegmentDotsWith(literal, nullptr, view, threshold, 0, {}, slowDark,
                                                                   slowLight, 0, level, c.dots);
        EXPECT_GT(countDots(fastDark) + countDots(fastLight), 10);
        expectSameDots(fastDark, slowDark);
        expectSameDots(fastLight, slowLight);
        EXPECT_NEAR(static_cast<double>(fast), static_cast<double>(slow), 1e-12);
        FreeDots(fastDark);
        FreeDots(fastLight);
        FreeDots(slowDark);
        FreeDots(slowLight);
    }
}

TEST_F(Segmentation, ShareOfRenderedScreensFollowsTheirDotArea)
{
    // The high share is the paper share of the screen; the tolerance covers
    // the vote's rounding of dot edges on blurred, noisy pictures.
    for (double area : {0.05, 0.2, 0.4, 0.5, 0.6, 0.8, 0.95}) {
        for (double angle : {0.0, 45.0}) {
            SCOPED_TRACE(::testing::Message() << area << " at " << angle);
            ScreenSpec spec;
            spec.width = 640;
            spec.height = 480;
            spec.dotArea = area;
            spec.angleDegrees = angle;
            spec.blurSigma = 1.0;
            spec.noiseSigma = 3;
            const RenderedScreen screen = renderScreen(spec);
            const PictureView view = viewOf(screen.image);
            TDotRec* dark = nullptr;
            TDotRec* light = nullptr;
            // A threshold halfway between paper and ink puts the edge where the coverage is half.
            const Extended share = SegmentDots(nullptr, view, (30 + 235) / 2, 0, {}, dark, light, 0, 100);
            EXPECT_NEAR(static_cast<double>(share), 1.0 - screen.inkShare, 0.01);
            FreeDots(dark);
            FreeDots(light);
        }
    }
}

TEST_F(Segmentation, OutlinesJoinedInOneWalkMatchThePointByPointWalksAcrossScreens)
{
    // The joining of runs to open outlines is checked on its own here, over
    // tones, rulings and angles, with the margin band and channel 3 as well:
    // wide frames give the regions around the dots long open outlines.
    // Round ink dots above 50 % leave the paper one web across the frame,
    // whose open outline runs around every dot the row passes; on screens
    // at 0 degrees whole rows of ink (or paper) join that web.
    struct Case {
        double area, angle, lpi, blur, noise;
        int margin, channel;
        bool roundInkDots = false;
    };
    const Case cases[] = {
        {0.05, 15, 150, 1.0, 3, 0, 0},  {0.15, 0, 60, 0.6, 2, 0, 0},   {0.3, 45, 100, 1.0, 3, 0, 0},
        {0.4, 75, 200, 0.8, 4, 0, 0},   {0.5, 15, 150, 1.0, 3, 0, 0},  {0.5, 0, 150, 0.0, 0, 0, 0},
        {0.5, 45, 100, 1.5, 5, 50, 0},   {0.6, 30, 175, 1.0, 3, 0, 3},  {0.7, 15, 150, 1.0, 3, 0, 0},
        {0.85, 75, 100, 0.5, 6, 50, 0}, {0.95, 15, 150, 1.0, 3, 0, 0}, {0.5, 15, 300, 1.0, 3, 0, 0},
        {0.6, 45, 80, 1.0, 3, 0, 0, true},  {0.7, 45, 150, 1.0, 3, 0, 0, true}, {0.7, 0, 200, 1.0, 3, 0, 0, true},
        {0.75, 45, 200, 0.8, 4, 50, 0, true}, {0.8, 45, 120, 1.0, 3, 0, 0, true}, {0.65, 0, 120, 1.2, 2, 0, 3, true},
        {0.6, 0, 200, 1.0, 3, 0, 0},    {0.8, 0, 150, 1.0, 3, 0, 0},   {0.9, 0, 100, 0.8, 4, 50, 3},
        {0.95, 0, 150, 0.5, 2, 0, 0},   {0.1, 0, 150, 1.0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area << " at " << c.angle << " deg, " << c.lpi << " lpi, channel "
                                          << c.channel << ", margin " << c.margin << (c.roundInkDots ? ", round" : ""));
        ScreenSpec spec;
        spec.width = 800;
        spec.height = 400;
        spec.dotArea = c.area;
        spec.angleDegrees = c.angle;
        spec.lpi = c.lpi;
        spec.blurSigma = c.blur;
        spec.noiseSigma = c.noise;
        spec.seed = static_cast<unsigned>(c.lpi + 100 * c.area);
        spec.roundInkDots = c.roundInkDots;
        const RenderedScreen screen = renderScreen(spec);
        const PictureView view = viewOf(screen.image);
        const int threshold = c.channel == 3 ? 255 - 133 : 133;
        const int level = c.channel == 3 ? 255 - 110 : 110;

        segmentation_detail::Options literal;
        literal.literalListWalks = true;
        TDotRec* slowDark = nullptr;
        TDotRec* slowLight = nullptr;
        const Extended slow = segmentation_detail::SegmentDotsWith(literal, nullptr, view, threshold, c.margin, {},
                                                                   slowDark, slowLight, c.channel, level);
        EXPECT_GT(countDots(slowDark) + countDots(slowLight), 3);
        // The index as the scan uses it (long outlines only), on every
        // outline, and not at all.
        for (int indexed : {segmentation_detail::Options{}.indexedOutlineLength, 2, 1 << 30}) {
            SCOPED_TRACE(indexed);
            segmentation_detail::Options quick;
            quick.indexedOutlineLength = indexed;
            TDotRec* fastDark = nullptr;
            TDotRec* fastLight = nullptr;
            const Extended fast = segmentation_detail::SegmentDotsWith(quick, nullptr, view, threshold, c.margin, {},
                                                                       fastDark, fastLight, c.channel, level);
            expectSameDots(fastDark, slowDark);
            expectSameDots(fastLight, slowLight);
            EXPECT_EQ(fast, slow);
            FreeDots(fastDark);
            FreeDots(fastLight);
        }
        FreeDots(slowDark);
        FreeDots(slowLight);
    }
}

TEST_F(Segmentation, QuickScanDrawsTheSameOverlayAndShareAsThePixelByPixelScan)
{
    // The quick scan sums the high weight run by run and paints high runs in
    // one fill: the picture shown and the share must stay those of the
    // pixel-by-pixel scan, bit for bit, with a margin band and on channel 3.
    struct Case {
        double area;
        int margin, channel;
        double angle = 15;
    };
    for (const Case& c : {Case{0.3, 0, 0}, Case{0.5, 50, 0}, Case{0.7, 0, 3}, Case{0.95, 20, 0}, Case{0.8, 0, 0, 0},
                          Case{0.85, 20, 3, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.area << " at " << c.angle << " deg, margin " << c.margin
                                          << ", channel " << c.channel);
        ScreenSpec spec;
        spec.width = 640;
        spec.height = 360;
        spec.dotArea = c.area;
        spec.angleDegrees = c.angle;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        const RenderedScreen screen = renderScreen(spec);
        const PictureView view = viewOf(screen.image);
        const int threshold = c.channel == 3 ? 255 - 133 : 133;
        const int level = c.channel == 3 ? 255 - 110 : 110;
        auto scan = [&](bool literalWalks, QImage& shown) {
            segmentation_detail::Options options;
            options.literalListWalks = literalWalks;
            ImageCanvas canvas(shown);
            TDotRec* dark = nullptr;
            TDotRec* light = nullptr;
            const Extended share = segmentation_detail::SegmentDotsWith(options, &canvas, view, threshold, c.margin,
                                                                        {}, dark, light, c.channel, level);
            FreeDots(dark);
            FreeDots(light);
            return share;
        };
        QImage quickShown = screen.image.copy();
        QImage literalShown = screen.image.copy();
        const Extended quick = scan(false, quickShown);
        const Extended literal = scan(true, literalShown);
        EXPECT_GT(quick, 0);
        EXPECT_EQ(quick, literal);
        EXPECT_TRUE(quickShown == literalShown);
    }
}

TEST_F(Segmentation, IndexedAndWalkedJoinsAgreeOnRandomBlobs)
{
    // Random blobs of every density give ragged outlines: an older point in
    // the run's last column before the run, chains that reach right of later
    // ones. The index hands such cases to the walk; the dots stay the same.
    std::mt19937 random(5);
    for (int round = 0; round < 16; ++round) {
        std::vector<float> cover(300 * 240);
        std::uniform_real_distribution<float> u(0, 1);
        for (float& c : cover)
            c = u(random) < 0.3f + 0.027f * round ? 1.f : 0.f;
        QImage picture = detail::paint(cover, 300, 240, kInk, kPaper, 0.5 + 0.1 * (round % 12), 2, 7);
        const PictureView view = viewOf(picture);
        segmentation_detail::Options literal;
        literal.literalListWalks = true;
        TDotRec* slowDark = nullptr;
        TDotRec* slowLight = nullptr;
        segmentation_detail::SegmentDotsWith(literal, nullptr, view, 133, 0, {}, slowDark, slowLight, 0, 110);
        for (int indexed : {segmentation_detail::Options{}.indexedOutlineLength, 2}) {
            segmentation_detail::Options quick;
            quick.indexedOutlineLength = indexed;
            TDotRec* fastDark = nullptr;
            TDotRec* fastLight = nullptr;
            segmentation_detail::SegmentDotsWith(quick, nullptr, view, 133, 0, {}, fastDark, fastLight, 0, 110);
            expectSameDots(fastDark, slowDark);
            expectSameDots(fastLight, slowLight);
            FreeDots(fastDark);
            FreeDots(fastLight);
        }
        EXPECT_GT(countDots(slowDark) + countDots(slowLight), 20);
        FreeDots(slowDark);
        FreeDots(slowLight);
    }
}

TEST_F(Segmentation, IndexedAndWalkedJoinsAgreeOnCoarseRandomRegions)
{
    // Coarse random cells make wide regions full of holes and bays: long
    // open outlines whose index is carried over many rows, runs that split
    // and rejoin, and dots that merge, in both classes.
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        const int width = 420;
        const int height = 260;
        const int cell = 3 + round % 4 * 2;
        const float density = 0.35f + 0.03f * static_cast<float>(round);
        std::uniform_real_distribution<float> u(0, 1);
        std::vector<float> cells(static_cast<std::size_t>((width / cell + 1) * (height / cell + 1)));
        for (float& c : cells)
            c = u(random) < density ? 1.f : 0.f;
        std::vector<float> cover(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cover[static_cast<std::size_t>(y * width + x)] =
                    cells[static_cast<std::size_t>(y / cell * (width / cell + 1) + x / cell)];
        QImage picture = detail::paint(cover, width, height, kInk, kPaper, 0.8 + 0.2 * (round % 3), 3,
                                       static_cast<unsigned>(round));
        const PictureView view = viewOf(picture);
        const int margin = round % 5 == 4 ? 20 : 0;
        segmentation_detail::Options literal;
        literal.literalListWalks = true;
        TDotRec* slowDark = nullptr;
        TDotRec* slowLight = nullptr;
        segmentation_detail::SegmentDotsWith(literal, nullptr, view, 133, margin, {}, slowDark, slowLight, 0, 110);
        for (int indexed : {segmentation_detail::Options{}.indexedOutlineLength, 2}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", indexed from " << indexed);
            segmentation_detail::Options quick;
            quick.indexedOutlineLength = indexed;
            TDotRec* fastDark = nullptr;
            TDotRec* fastLight = nullptr;
            segmentation_detail::SegmentDotsWith(quick, nullptr, view, 133, margin, {}, fastDark, fastLight, 0, 110);
            expectSameDots(fastDark, slowDark);
            expectSameDots(fastLight, slowLight);
            FreeDots(fastDark);
            FreeDots(fastLight);
        }
        EXPECT_GT(countDots(slowDark) + countDots(slowLight), 10);
        FreeDots(slowDark);
        FreeDots(slowLight);
    }
}

TEST_F(Segmentation, PicturesBeyondSixteenBitSidesAndNegativeMarginsAreRefusedBeforeTheScan)
{
    struct Case {
        const char* what;
        int width, height, margin;
    };
    const Case cases[] = {
        {"one column too wide", kLargestSegmentedSide + 1, 40, 0},
        {"one row too tall", 40, kLargestSegmentedSide + 1, 0},
        {"negative margin", 60, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture = uniformField(c.width, c.height, kLight);
        paintRect(picture, 20, 17, 25, 22, kBlack);
        QImage shown = picture.copy();
        ImageCanvas canvas(shown);
        TDotRec* dark = reinterpret_cast<TDotRec*>(1);
        TDotRec* light = reinterpret_cast<TDotRec*>(1);
        EXPECT_THROW(SegmentDots(&canvas, viewOf(picture), 128, c.margin, {}, dark, light, 0, 100), AnalysisError);
        EXPECT_EQ(dark, nullptr);
        EXPECT_EQ(light, nullptr);
        EXPECT_TRUE(shown == picture);
    }

    // The widest picture taken: a dot at its right end keeps its columns.
    QImage widest = uniformField(kLargestSegmentedSide, 40, kLight);
    paintRect(widest, kLargestSegmentedSide - 30, 17, kLargestSegmentedSide - 25, 22, kBlack);
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    SegmentDots(nullptr, viewOf(widest), 128, 0, {}, dark, light, 0, 100);
    ASSERT_EQ(countDots(dark), 1);
    EXPECT_EQ(dark->Left, kLargestSegmentedSide - 30);
    EXPECT_EQ(dark->Area, 28);
    FreeDots(dark);
    FreeDots(light);
}
