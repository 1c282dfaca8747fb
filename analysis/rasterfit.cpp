#include "analysis/rasterfit.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace corvala {

namespace {

// Beyond this many steps the walk jumps: a tiny step must not loop for ever.
constexpr double kLiteralSteps = 1 << 20;

double projection(const TDotRec* d, double u, double v)
{
    return d->CentreX * u + d->CentreY * v;
}

// A neighbour one lattice step away lies within these of the step, in
// length (share of the period) and direction (degrees).
constexpr double kStepLengthTolerance = 0.15;
constexpr double kStepAngleTolerance = 10;
// At least this share of the dots has its nearest neighbour one step away.
constexpr double kLeastShareOnLattice = 0.75;
// The period agrees with the step of the dots on the lattice within this.
constexpr double kPeriodTolerance = 0.02;
// The dots fill at least this share of the cells their centres spread over.
constexpr double kLeastCellsFilled = 0.6;

// The difference of two directions on a lattice that repeats every 90 degrees.
double latticeAngleDifference(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 90.0);
    return std::min(d, 90 - d);
}

struct Centre {
    std::int64_t x;
    std::int64_t y;
};

std::int64_t cross(const Centre& o, const Centre& a, const Centre& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

struct Hull {
    double area = 0;
    double perimeter = 0;
};

// The area and perimeter of the points' convex hull (monotone chain).
Hull convexHull(std::vector<Centre> points)
{
    std::sort(points.begin(), points.end(),
              [](const Centre& a, const Centre& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const std::size_t n = points.size();
    if (n < 2)
        return {};
    std::vector<Centre> hull(2 * n);
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = n - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    Hull result;
    if (k < 2)
        return result;
    std::int64_t twiceArea = 0;
    for (std::size_t i = 0; i + 1 < k; ++i) {
        twiceArea += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
        result.perimeter += std::hypot(double(hull[i + 1].x - hull[i].x), double(hull[i + 1].y - hull[i].y));
    }
    result.area = std::fabs(double(twiceArea)) / 2;
    return result;
}

void freeGroup(TDotGroup* group)
{
    group->Next = nullptr;
    FreeDotGroups(group);
}

}  // namespace

double SnapToStep(double X, double Step, double Target)
{
    if (Step == 0 || !std::isfinite(Step) || !std::isfinite(X) || !std::isfinite(Target))
        return X;
    const double steps = std::fabs(X - Target) / std::fabs(Step);
    if (Step > 0 && steps > kLiteralSteps) {
        // Jump to within a few steps of the target, then walk as usual.
        const double jump = std::floor(steps) - 2;
        X += (X > Target ? -jump : jump) * Step;
        if (std::fabs(X - Target) / Step > kLiteralSteps)
            return Target;  // the step vanishes beside X: nothing to walk
    }
    if (X > Target) {
        while (std::fabs(X - Step - Target) <= std::fabs(X - Target))
            X -= Step;
    } else {
        while (std::fabs(X + Step - Target) <= std::fabs(X - Target))
            X += Step;
    }
    return X;
}

void FitLattice(TDotGroup* Group, double U, double V)
{
    TDotRec* first = Group->Dots;
    if (!first)
        return;
    const double step = static_cast<double>(Group->Period);
    const double r0 = SnapToStep(projection(first, U, V), step, 0);
    double sum = 0;
    int count = 0;
    for (const TDotRec* d = first; d; d = d->Next) {
        sum += SnapToStep(projection(d, U, V), step, r0);
        ++count;
    }
    const double ref = sum / count;
    for (TDotRec* d = first; d; d = d->Next) {
        const double delta = ref - SnapToStep(projection(d, U, V), step, ref);
        d->CentreX += roundHalfEvenInt(delta * U);
        d->CentreY += roundHalfEvenInt(delta * V);
    }
}

TDotRec* PruneOffLattice(TDotRec* Dots, double Step)
{
    const double half = Step / 2;
    TDotRec** link = &Dots;
    while (TDotRec* d = *link) {
        const bool offX = std::fabs(static_cast<double>((d->Left + d->Right) / 2 - d->CentreX)) > half;
        const bool offY = std::fabs(static_cast<double>((d->Top + d->Bottom) / 2 - d->CentreY)) > half;
        if (offX || offY) {
            *link = d->Next;
            FreeDot(d);
        } else {
            link = &d->Next;
        }
    }
    return Dots;
}

bool LatticeExplainsDots(const TDotGroup* Group)
{
    const double period = static_cast<double>(Group->Period);
    const double angle = static_cast<double>(Group->Angle);
    if (!(period > 0) || !std::isfinite(period))
        return false;
    int dots = 0;
    int onLattice = 0;
    double stepSum = 0;
    std::vector<Centre> centres;
    for (const TDotRec* d = Group->Dots; d; d = d->Next) {
        ++dots;
        const double step = d->NeighbourDistance;
        if (std::fabs(step / period - 1) <= kStepLengthTolerance
            && latticeAngleDifference(d->NeighbourAngle, angle) <= kStepAngleTolerance) {
            ++onLattice;
            stepSum += step;
        }
        centres.push_back({(d->Left + d->Right) / 2, (d->Top + d->Bottom) / 2});
    }
    if (dots == 0 || onLattice < kLeastShareOnLattice * dots)
        return false;
    const double latticeStep = stepSum / onLattice;
    if (std::fabs(period / latticeStep - 1) > kPeriodTolerance)
        return false;
    // The cells of the area the centres spread over, each centre in the
    // middle of its cell: their hull widened by half a cell all round.
    const Hull hull = convexHull(std::move(centres));
    const double spread = hull.area + hull.perimeter * period / 2 + period * period;
    return dots * period * period >= kLeastCellsFilled * spread;
}

TDotGroup* DropGroupsOffLattice(TDotGroup* Groups)
{
    TDotGroup** link = &Groups;
    while (TDotGroup* g = *link) {
        if (LatticeExplainsDots(g)) {
            link = &g->Next;
        } else {
            *link = g->Next;
            freeGroup(g);
        }
    }
    return Groups;
}

void FitRaster(TDotGroup* Groups, bool SkipLattice, bool Prune)
{
    const double pi = std::numbers::pi;
    for (TDotGroup* g = Groups; g; g = g->Next) {
        for (TDotRec* d = g->Dots; d; d = d->Next) {
            d->CentreX = (d->Left + d->Right) / 2;
            d->CentreY = (d->Top + d->Bottom) / 2;
        }
        if (!SkipLattice) {
            const double a = static_cast<double>(g->Angle) * 2 * pi / 360;
            FitLattice(g, std::cos(a), std::sin(a));
            const double b = (static_cast<double>(g->Angle) + 90) * 2 * pi / 360;
            FitLattice(g, std::cos(b), std::sin(b));
        }
        if (Prune)
            g->Dots = PruneOffLattice(g->Dots, static_cast<double>(g->Period));
    }
}

}  // namespace corvala
