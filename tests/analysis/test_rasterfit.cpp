#include "analysis/dotgrouping.h"
#include "analysis/rasterfit.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <cmath>
#include <numbers>
#include <vector>

using namespace corvala;

namespace {

class RasterFit : public ::testing::Test {
protected:
    void SetUp() override { ResetAnalysisState(); }
};

TDotRec* dotAt(int cx, int cy)
{
    auto* d = new TDotRec;
    d->Left = cx - 3;
    d->Right = cx + 3;
    d->Top = cy - 3;
    d->Bottom = cy + 3;
    return d;
}

// A group of dots on a square lattice of the given period and angle, each
// shifted by a small known amount.
TDotGroup* latticeGroup(double period, double angleDegrees, const std::vector<QPoint>& jitter)
{
    auto* g = new TDotGroup;
    g->Period = period;
    g->Angle = angleDegrees;
    const double a = angleDegrees * std::numbers::pi / 180;
    TDotRec** tail = &g->Dots;
    int k = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i, ++k) {
            const double x = 200 + period * (i * std::cos(a) - j * std::sin(a));
            const double y = 200 + period * (i * std::sin(a) + j * std::cos(a));
            const QPoint shift = jitter[static_cast<std::size_t>(k) % jitter.size()];
            *tail = dotAt(static_cast<int>(std::lround(x)) + shift.x(), static_cast<int>(std::lround(y)) + shift.y());
            tail = &(*tail)->Next;
            ++g->Count;
        }
    return g;
}

std::vector<QPoint> centres(const TDotGroup* g)
{
    std::vector<QPoint> points;
    for (const TDotRec* d = g->Dots; d; d = d->Next)
        points.emplace_back(d->CentreX, d->CentreY);
    return points;
}

}  // namespace

TEST_F(RasterFit, SnapToStepMovesByWholeStepsTowardTheTarget)
{
    EXPECT_DOUBLE_EQ(SnapToStep(7, 5, 0), 2);
    EXPECT_DOUBLE_EQ(SnapToStep(-7.5, 5, 0), 2.5);  // the tie takes the further step
    EXPECT_DOUBLE_EQ(SnapToStep(12, 5, 30), 32);
    EXPECT_DOUBLE_EQ(SnapToStep(7, 0, 0), 7);
    EXPECT_DOUBLE_EQ(SnapToStep(7, -5, 0), 7);
    // A vanishing step ends at once near the target instead of looping for ever.
    EXPECT_NEAR(SnapToStep(1000, 1e-9, 0), 0, 1e-8);
    EXPECT_NEAR(SnapToStep(-3, 1e-300, 0), 0, 1e-6);
    EXPECT_DOUBLE_EQ(SnapToStep(1e300, 1, 0), 0);
}

TEST_F(RasterFit, LatticeFitPutsJitteredCentresOnTheLattice)
{
    const std::vector<QPoint> jitter = {{0, 0}, {2, -1}, {-1, 2}, {1, 1}, {-2, 0}};
    TDotGroup* exact = latticeGroup(30, 0, {{0, 0}});
    TDotGroup* jittered = latticeGroup(30, 0, jitter);
    FitRaster(exact, false, false);
    FitRaster(jittered, false, false);
    // Every centre lies on the exact lattice, up to its mean phase.
    const std::vector<QPoint> target = centres(exact);
    const std::vector<QPoint> fitted = centres(jittered);
    const QPoint shift = fitted[0] - target[0];
    for (std::size_t i = 0; i < target.size(); ++i)
        EXPECT_EQ(fitted[i] - target[i], shift) << i;
    EXPECT_LE(std::abs(shift.x()) + std::abs(shift.y()), 1);
    EXPECT_EQ(jittered->Count, 16);
    EXPECT_DOUBLE_EQ(static_cast<double>(jittered->Period), 30.0);

    // Again with the same period: the same centres (it starts from the boxes).
    FitRaster(jittered, false, false);
    EXPECT_EQ(centres(jittered), fitted);

    // Angles 0 and 90 give the same lattice.
    TDotGroup* turned = latticeGroup(30, 0, jitter);
    turned->Angle = 90;
    FitRaster(turned, false, false);
    EXPECT_EQ(centres(turned), fitted);
    FreeDotGroups(exact);
    FreeDotGroups(jittered);
    FreeDotGroups(turned);
}

TEST_F(RasterFit, PruningDropsDotsHalfAPeriodOffTheLattice)
{
    TDotGroup* g = latticeGroup(30, 30, {{0, 0}});
    // One stray dot 0.45 periods off the lattice point (1, 1) along both
    // screen directions: snapping moves it 18 pixels down.
    TDotRec* stray = dotAt(216, 259);
    stray->Next = g->Dots->Next;
    g->Dots->Next = stray;
    TDotRec* kept = g->Dots;

    FitRaster(g, true, true);  // skipped lattice: centres are box centres, nothing pruned
    EXPECT_EQ(centres(g).size(), 17u);

    FitRaster(g, false, true);
    EXPECT_EQ(centres(g).size(), 16u);
    EXPECT_EQ(g->Dots, kept);
    for (const TDotRec* d = g->Dots; d; d = d->Next)
        EXPECT_NE(d->Left, 216 - 3);
    EXPECT_EQ(g->Count, 16);  // Count is the grouping's and stays
    FreeDotGroups(g);
}

namespace {

// A group of the given dot centres with its neighbours found and its
// period and angle taken as the grouping takes them (the mean neighbour
// distance, the given angle).
TDotGroup* groupOf(const std::vector<QPoint>& points, double angleDegrees)
{
    auto* g = new TDotGroup;
    TDotRec** tail = &g->Dots;
    for (const QPoint& p : points) {
        *tail = dotAt(p.x(), p.y());
        tail = &(*tail)->Next;
        ++g->Count;
    }
    NearestNeighbours(g->Dots);
    double sum = 0;
    for (const TDotRec* d = g->Dots; d; d = d->Next)
        sum += d->NeighbourDistance;
    g->Period = sum / g->Count;
    g->Angle = angleDegrees;
    return g;
}

std::vector<QPoint> lattice(int columns, int rows, double period, double angleDegrees)
{
    const double a = angleDegrees * std::numbers::pi / 180;
    std::vector<QPoint> points;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            points.emplace_back(int(std::lround(100 + period * (i * std::cos(a) - j * std::sin(a)) + rows * period)),
                                int(std::lround(100 + period * (i * std::sin(a) + j * std::cos(a)))));
    return points;
}

}  // namespace

TEST_F(RasterFit, ALatticeIsAcceptedOnlyWhereItExplainsTheDots)
{
    struct Case {
        const char* name;
        std::vector<QPoint> points;
        double angle;
        bool accepted;
    };
    const std::vector<QPoint> whole = lattice(12, 10, 40, 0);
    auto keep = [&whole](auto kept) {
        std::vector<QPoint> points;
        for (std::size_t k = 0; k < whole.size(); ++k)
            if (kept(int(k % 12), int(k / 12)))
                points.push_back(whole[k]);
        return points;
    };
    // Dots scattered without a lattice.
    std::vector<QPoint> scattered;
    unsigned state = 7;
    for (int k = 0; k < 80; ++k) {
        state = state * 1103515245u + 12345u;
        const int x = 100 + int(state >> 8) % 600;
        state = state * 1103515245u + 12345u;
        scattered.push_back({x, 100 + int(state >> 8) % 500});
    }
    const std::vector<Case> cases = {
        {"a whole screen", lattice(12, 10, 40, 15), 15, true},
        {"a screen at 45 degrees", lattice(12, 10, 30, 45), 45, true},
        {"a screen that lost every third column", keep([](int i, int) { return i % 3 != 2; }), 0, true},
        // Its right half keeps every other dot, whose nearest neighbours
        // lie diagonally: the mean distance is a tenth above the step.
        {"a screen whose right half lost every other dot",
         keep([](int i, int j) { return i < 7 || (i + j) % 2 == 0; }), 0, false},
        // Pairs of dots one step apart, a blank row and column between:
        // the step, but a few of its cells.
        {"pairs of dots in every other row", keep([](int i, int j) { return i % 3 != 2 && j % 2 == 0; }), 0,
         false},
        {"scattered dots", scattered, 20, false},
    };
    for (const Case& c : cases) {
        TDotGroup* g = groupOf(c.points, c.angle);
        EXPECT_EQ(LatticeExplainsDots(g), c.accepted) << c.name << ", period " << double(g->Period);
        FreeDotGroups(g);
    }
}

TEST_F(RasterFit, GroupsOffTheirLatticeAreDroppedAndTheOthersKeepTheirOrder)
{
    TDotGroup* first = groupOf(lattice(10, 8, 40, 0), 0);
    TDotGroup* off = groupOf(lattice(10, 8, 40, 0), 30);  // the angle the dots do not show
    TDotGroup* last = groupOf(lattice(10, 8, 30, 10), 10);
    first->Next = off;
    off->Next = last;
    TDotGroup* kept = DropGroupsOffLattice(first);
    EXPECT_EQ(kept, first);
    EXPECT_EQ(first->Next, last);
    FreeDotGroups(kept);
    EXPECT_EQ(DropGroupsOffLattice(nullptr), nullptr);
}
