/*
 * Checks how dots are scored, split into groups, given a nearest neighbour and sorted, using
 * chains of hand-made dots. The dots live on the heap and are linked through Next; the grouping
 * calls then move them out of that chain into groups, so the groups and the rest of the chain are
 * freed separately. Expected groups follow from scores worked out by hand. The neighbour grid is
 * instead compared with a plain scan of all pairs.
 */
#include "analysis/dotgrouping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace corvala;

namespace {

class Grouping : public ::testing::Test {
protected:
    // Global state must not carry over between tests: one of them sets gInvWeight, which changes
    // the sort key, and leaves it set.
    void SetUp() override { ResetAnalysisState(); }
};

// A dot with a box of the given size around (cx, cy).
TDotRec* boxDot(int cx, int cy, int width, int height, int area)
{
    auto* d = new TDotRec;
    // Right - Left is exactly the width and the halves round down, so width 5 at cx 10 gives Left
    // 8 and Right 13, a centre of 10.5.
    d->Left = cx - width / 2;
    d->Right = d->Left + width;
    d->Top = cy - height / 2;
    d->Bottom = d->Top + height;
    d->Area = area;
    d->Perimeter = 20;
    return d;
}

TDotRec* chainOf(const std::vector<TDotRec*>& dots)
{
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // vector.
    for (std::size_t i = 0; i + 1 < dots.size(); ++i)
        dots[i]->Next = dots[i + 1];
    return dots.empty() ? nullptr : dots.front();
}

std::vector<TDotRec*> listOf(TDotRec* d)
{
    std::vector<TDotRec*> dots;
    // The walk stops at a null Next and nowhere else, so the last dot must have one.
    for (; d; d = d->Next)
        dots.push_back(d);
    return dots;
}

int groupCount(const TDotGroup* g)
{
    int n = 0;
    for (; g; g = g->Next)
        ++n;
    return n;
}

}  // namespace

TEST_F(Grouping, DotScoresPerFeature)
{
    TDotRec d;
    d.Area = 100;
    d.Perimeter = 36;
    d.NeighbourDistance = 64;
    d.Left = 0, d.Right = 10, d.Top = 0, d.Bottom = 10;
    d.RedMean = 90;
    d.NeighbourAngle = 30;
    // Fuzzy position 3, scale 1.
    const int expected[8] = {20, 18, 32, 1, 20, 15, 36, 20};
    for (int feature = 0; feature < 8; ++feature)
        EXPECT_EQ(DotScore(&d, feature, 1.0, 3), expected[feature]) << feature;
    EXPECT_EQ(DotScore(&d, 0, 0.5, 3), 10);  // the scale of a 1280-wide frame

    // Positions 0 and 1 give features 2, 4 and 7 the factor 0: every dot scores 0.
    for (int fuzzy : {0, 1})
        for (int feature : {2, 4, 7})
            EXPECT_EQ(DotScore(&d, feature, 1.0, fuzzy), 0);

    // Out-of-range values saturate; divisions by zero do not reach the histogram.
    d.Area = 1000000;
    // Feature 0 gives twice the root of the area here: area 100 scored 20, so 1000000 would score
    // 2000 and is cut to 255.
    EXPECT_EQ(DotScore(&d, 0, 1.0, 3), 255);
    d.Area = 0;
    EXPECT_EQ(DotScore(&d, 7, 1.0, 3), 255);  // box / 0
    EXPECT_EQ(DotScore(&d, 3, 1.0, 3), 255);
    // The box is flattened first and narrowed afterwards, so that width / 0 is seen to saturate
    // before 0 / 0 is seen to give 0.
    d.Bottom = d.Top;
    EXPECT_EQ(DotScore(&d, 4, 1.0, 3), 255);  // width / 0
    d.Right = d.Left;
    EXPECT_EQ(DotScore(&d, 4, 1.0, 3), 0);    // 0 / 0
    EXPECT_EQ(DotScore(&d, 7, 1.0, 3), 0);
}

TEST_F(Grouping, FuzzyPassSplitsByTheModesOfTheScoreHistogram)
{
    // Sizes score 10 (area 25) and 40 (area 400) at fuzzy 3; one dot scores 200.
    std::vector<TDotRec*> dots;
    // Six dots of each size are enough for a group, since a range needs at least five.
    for (int i = 0; i < 6; ++i)
        dots.push_back(boxDot(10 * i, 0, 4, 4, 25));
    for (int i = 0; i < 6; ++i)
        dots.push_back(boxDot(10 * i, 50, 20, 20, 400));
    TDotRec* outlier = boxDot(0, 90, 100, 100, 10000);
    dots.push_back(outlier);
    TDotRec* chain = chainOf(dots);

    TDotGroup* groups = FuzzyPass(nullptr, chain, 0, 1.0, 3);
    ASSERT_EQ(groupCount(groups), 2);
    // Newest group first; each group's dots in reverse chain order.
    EXPECT_EQ(groups->Count, 6);
    EXPECT_EQ(groups->Dots, dots[11]);
    EXPECT_EQ(listOf(groups->Dots).back(), dots[6]);
    EXPECT_EQ(groups->Next->Dots, dots[5]);
    // The lone high score's squared, smoothed count is 0: it stays behind.
    EXPECT_EQ(chain, outlier);
    EXPECT_EQ(outlier->Next, nullptr);
    // Each dot is now either in a group or in what is left of the chain, so the two calls free
    // separate lists.
    FreeDotGroups(groups);
    FreeDots(chain);
}

TEST_F(Grouping, FewerThanFiveLikeDotsMakeNoGroup)
{
    std::vector<TDotRec*> dots;
    for (int i = 0; i < 4; ++i)
        dots.push_back(boxDot(10 * i, 0, 4, 4, 25));
    dots.push_back(boxDot(0, 90, 100, 100, 10000));
    TDotRec* chain = chainOf(dots);
    // The fuzzy position comes before the scale here, the other way round from FuzzyPass and
    // DotScore; both are numbers, so a swap would compile.
    TDotGroup* groups = SelectDotsFuzzy(chain, 0, 3, 1.0);
    EXPECT_EQ(groups, nullptr);
    // dots[0] to dots[3] are now in neither the chain nor a group, so their pointers must not be
    // used from here on.
    EXPECT_EQ(chain, dots[4]);  // only the dot that fell into no range is left

    // A named variable is needed because the call changes the chain head it is given.
    TDotRec* empty = nullptr;
    EXPECT_EQ(SelectDotsFuzzy(empty, 0xFF, 3, 1.0), nullptr);
    FreeDots(chain);
}

TEST_F(Grouping, NeighbourAnglesFoldIntoOneQuadrant)
{
    struct Case {
        int dx, dy;
        double angle;
    };
    // A neighbour to the right reads 0 but one to the left reads 90, although both lie on the same
    // axis. For (10, -5) the slope is 26.6 degrees, which folds to 63.4 and is expected as the
    // whole number 63.
    for (const Case& c : {Case{10, 0, 0}, Case{-10, 0, 90}, Case{0, -10, 90}, Case{0, 10, 90}, Case{10, 10, 45},
                          Case{-10, 10, 45}, Case{10, -5, 63}}) {
        TDotRec* a = boxDot(100, 100, 2, 2, 4);
        TDotRec* b = boxDot(100 + c.dx, 100 + c.dy, 2, 2, 4);
        a->Next = b;
        NearestNeighbours(a);
        EXPECT_EQ(a->Neighbour, b);
        EXPECT_DOUBLE_EQ(a->NeighbourAngle, c.angle) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(a->NeighbourDistance, std::hypot(c.dx, c.dy));
        FreeDots(a);
    }
    TDotRec* lone = boxDot(5, 5, 2, 2, 4);
    NearestNeighbours(lone);
    EXPECT_EQ(lone->Neighbour, nullptr);
    // A dot with no neighbour holds 10000 as its distance, so only the null Neighbour tells it
    // from a real length.
    EXPECT_DOUBLE_EQ(lone->NeighbourDistance, 10000);
    FreeDots(lone);
}

TEST_F(Grouping, NeighbourGridChoosesAsTheScanOfAllPairs)
{
    // Lattices full of equal distances, jittered sets, and dots wide enough
    // that their nearest others are skipped; each compared with the scan.
    std::mt19937 random(7);
    // The counts run from 1, where no neighbour exists, to 1 + 39 * 7 = 274. The remainders by 3
    // and by 4 vary independently, so lattices are tried with narrow and with wide dots.
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<std::pair<TDotRec*, TDotRec*>> pairs;
        const int count = 1 + trial * 7;
        const bool lattice = trial % 3 == 0;
        std::uniform_int_distribution<int> coordinate(0, 400);
        std::uniform_int_distribution<int> width(1, trial % 4 == 1 ? 40 : 6);
        std::vector<TDotRec*> a, b;
        for (int i = 0; i < count; ++i) {
            const int x = lattice ? 20 * (i % 12) : coordinate(random);
            const int y = lattice ? 20 * (i / 12) : coordinate(random);
            const int w = width(random);
            // Each search writes its result into the dots, so both need their own copy of the same
            // set.
            a.push_back(boxDot(x, y, w, w, w * w));
            b.push_back(boxDot(x, y, w, w, w * w));
        }
        TDotRec* gridChain = chainOf(a);
        TDotRec* scanChain = chainOf(b);
        grouping_detail::NearestNeighboursOnGrid(gridChain);
        grouping_detail::NearestNeighboursByScan(scanChain);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(::testing::Message() << "trial " << trial << " dot " << i);
            // The two chains hold different pointers, so neighbours are compared by their position
            // in the list, with -1 for none.
            const auto indexOf = [](const std::vector<TDotRec*>& v, const TDotRec* d) {
                return d ? static_cast<int>(std::find(v.begin(), v.end(), d) - v.begin()) : -1;
            };
            EXPECT_EQ(indexOf(a, a[i]->Neighbour), indexOf(b, b[i]->Neighbour));
            // Compared exactly, without a tolerance: both searches must settle equal distances
            // alike and do the same arithmetic.
            EXPECT_EQ(a[i]->NeighbourDistance, b[i]->NeighbourDistance);
            EXPECT_EQ(a[i]->NeighbourAngle, b[i]->NeighbourAngle);
        }
        FreeDots(gridChain);
        FreeDots(scanChain);
    }
}

TEST_F(Grouping, EqualKeysKeepTheirInsertionOrder)
{
    auto group = [](int count, Extended variance) {
        auto* g = new TDotGroup;
        g->Count = count;
        g->MeanArea = 100;
        g->MeanPerimeter = 36;
        g->MeanRedVariance = variance;
        g->MeanBoxFill = 2;
        return g;
    };
    TDotGroup* first = group(10, 1000);
    TDotGroup* second = group(10, 1000);
    TDotGroup* small = group(5, 1000);
    TDotGroup* large = group(20, 1000);
    first->Next = second;
    second->Next = small;
    // Sorting relinks the groups, so the returned head must be used from here on; the old one may
    // no longer come first.
    TDotGroup* sorted = SortDotGroups(first, nullptr, true);
    sorted = InsertDotGroup(sorted, large);
    ASSERT_EQ(groupCount(sorted), 4);
    EXPECT_EQ(sorted, large);
    EXPECT_EQ(sorted->Next, first);
    EXPECT_EQ(sorted->Next->Next, second);
    EXPECT_EQ(sorted->Next->Next->Next, small);
    EXPECT_TRUE(first->Dark);
    EXPECT_NEAR(static_cast<double>(DotGroupKey(first)), 10 * 10 * 1.0 / 6.0, 1e-12);
    // The key reads this flag at each call: the same group goes from 16.67 to 5, so a list sorted
    // under one setting need not be in order under the other.
    gInvWeight = true;
    EXPECT_NEAR(static_cast<double>(DotGroupKey(first)), 5.0, 1e-12);
    FreeDotGroups(sorted);
}

TEST_F(Grouping, AxisAlignedScreenHasAngleZero)
{
    // A square lattice of like dots: every neighbour lies along an axis.
    std::vector<TDotRec*> dots;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            dots.push_back(boxDot(100 + 30 * x, 100 + 30 * y, 8, 8, 50));
    TDotRec* chain = chainOf(dots);
    TDotGroup* groups = SelectDotsFuzzy(chain, 0x1F, 3, 1.0);
    ASSERT_EQ(groupCount(groups), 1);
    EXPECT_EQ(groups->Count, 36);
    EXPECT_FALSE(std::isnan(static_cast<double>(groups->Angle)));
    // Neighbours along the axes may read 0 or 90, and the group must still come out at 0 and not
    // at a mean between them.
    EXPECT_DOUBLE_EQ(static_cast<double>(groups->Angle), 0.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(groups->Period), 30.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(groups->MeanArea), 50.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(groups->MeanBoxFill), 64.0 / 50.0);
    FreeDotGroups(groups);
    FreeDots(chain);
}
