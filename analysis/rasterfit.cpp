#include "analysis/rasterfit.h"

#include "platform/numbers.h"

#include <cmath>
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
        d->CentreX += roundHalfEven(delta * U);
        d->CentreY += roundHalfEven(delta * V);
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
