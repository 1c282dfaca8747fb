/*
 * Sorts dots into groups of similar ones, finds their neighbours and ranks the groups.
 * SelectDotsFuzzy drives the work: each pass turns one feature into a score from 0 to 255, cuts
 * the smoothed score histogram into ranges around its peaks, makes a group of each range and drops
 * the small groups. Neighbours are then searched inside each group, a split by neighbour distance
 * may follow, and the statistics come last. SortDotGroups ranks by those statistics, so it has to
 * run after them. Dots change groups by relinking Next, so a dot sits in one chain at a time.
 */
#include "analysis/dotgrouping.h"

#include "analysis/analysishelpers.h"
#include "analysis/tonelevels.h"
#include "platform/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvala {

namespace {

constexpr int kSmallGroup = 5;
// This distance stays on a dot that is alone in its chain.
constexpr double kNoNeighbour = 10000;

struct BoxCentre {
    std::int32_t x;
    std::int32_t y;
};

BoxCentre boxCentre(const TDotRec* d)
{
    return {(d->Left + d->Right) / 2, (d->Top + d->Bottom) / 2};
}

// Whole 64-bit numbers without a root let equal distances compare as exactly equal.
std::int64_t squaredDistance(BoxCentre a, BoxCentre b)
{
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Sets the neighbour exactly as the scan does when it takes e.
void takeNeighbour(TDotRec* d, TDotRec* e)
{
    const BoxCentre cd = boxCentre(d);
    const BoxCentre ce = boxCentre(e);
    d->Neighbour = e;
    d->NeighbourDistance = PointDistance(cd.x, cd.y, ce.x, ce.y);
    double a = PointAngle(cd.x, cd.y, ce.x, ce.y) * 360.0 / (2.0 * std::numbers::pi);
    // Folds the direction into 0..90 degrees: 135 becomes 45 and -30 becomes 60, while 90 itself
    // stays.
    while (a > 90)
        a -= 90;
    while (a < 0)
        a += 90;
    d->NeighbourAngle = roundHalfEven(a);
}

void freeGroup(TDotGroup* group)
{
    // The link is cut first because FreeDotGroups frees the whole chain behind the group it is
    // given.
    group->Next = nullptr;
    FreeDotGroups(group);
}

// Splits each group by one more feature and gathers the parts in a new list. FuzzyPass takes
// g->Dots by reference and leaves just the unplaced dots there, so freeing the old groups frees
// those dots and not the ones that moved.
TDotGroup* regroup(TDotGroup* groups, int feature, double scale, int fuzzy)
{
    TDotGroup* regrouped = nullptr;
    for (TDotGroup* g = groups; g; g = g->Next)
        regrouped = FuzzyPass(regrouped, g->Dots, feature, scale, fuzzy);
    FreeDotGroups(groups);
    return regrouped;
}

void computeStatistics(TDotGroup* g)
{
    g->Count = 0;
    Extended area = 0, perimeter = 0, distance = 0, variance = 0, core = 0, boxFill = 0;
    std::array<std::int32_t, 91> angles{};
    for (const TDotRec* d = g->Dots; d; d = d->Next) {
        ++g->Count;
        area += d->Area;
        perimeter += d->Perimeter;
        distance += d->NeighbourDistance;
        variance += d->RedVariance;
        core += d->CoreCount;
        // The ratio is box over area, so a box of 100 around a dot of 80 adds 1.25. A dot without
        // area adds nothing but still counts in the divisor of the mean.
        if (d->Area > 0)
            boxFill += static_cast<Extended>(static_cast<std::int64_t>(d->Right - d->Left) * (d->Bottom - d->Top)) /
                       d->Area;
        const int bin = roundHalfEven(d->NeighbourAngle);
        if (bin >= 0 && bin <= 90)
            ++angles[static_cast<std::size_t>(bin)];
    }
    g->MeanArea = g->MeanPerimeter = g->Period = g->MeanRedVariance = g->MeanCoreCount = g->MeanBoxFill = 0;
    g->Angle = 0;
    if (g->Count <= 0)
        return;
    g->MeanArea = area / g->Count;
    g->MeanPerimeter = perimeter / g->Count;
    g->Period = distance / g->Count;
    g->MeanRedVariance = variance / g->Count;
    g->MeanCoreCount = core / g->Count;
    g->MeanBoxFill = boxFill / g->Count;
    // Searching 1 to 89 keeps the bins on both sides of the mode inside the array; on a tie the
    // smaller angle stays.
    int mode = 1;
    for (int m = 2; m <= 89; ++m)
        if (angles[m] > angles[mode])
            mode = m;
    // The angle is averaged over the mode and the bins beside it: counts of 2, 6 and 4 at 44, 45
    // and 46 degrees give 542 / 12, about 45.17.
    const Extended weight = static_cast<Extended>(angles[mode - 1]) + angles[mode] + angles[mode + 1];
    // A screen whose every neighbour lies exactly along an axis (angle 0 or
    // 90, the same screen) has no count around the mode: its angle is 0.
    if (weight > 0)
        g->Angle = (static_cast<Extended>(mode - 1) * angles[mode - 1] + static_cast<Extended>(mode) * angles[mode] +
                    static_cast<Extended>(mode + 1) * angles[mode + 1]) /
                   weight;
}

}  // namespace

int DotScore(const TDotRec* Dot, int Feature, double Scale, int Fuzzy)
{
    // Clamping Feature only keeps the table access in range; the switch still returns 0 for a
    // feature outside 0..7.
    const double f = FuzzyFactors[static_cast<std::size_t>(std::clamp(Feature, 0, 7))]
                                 [static_cast<std::size_t>(std::clamp(Fuzzy, 0, 6))];
    double raw = 0;
    switch (Feature) {
    case 0:
        raw = std::sqrt(static_cast<double>(Dot->Area)) * f * Scale;
        break;
    case 1:
        raw = std::sqrt(static_cast<double>(Dot->Perimeter)) * f * Scale;
        break;
    case 2:
        raw = std::sqrt(Dot->NeighbourDistance) * f * Scale;
        break;
    case 3: {
        // Compares the dot with a circle of the same perimeter, as a percentage of excess area.
        // With Scale 1, perimeter 40 and area 100 the circle has about 127.3, so v is 27.3; a
        // factor of 4 gives the root of 6.8, which scores 3.
        const double r = Dot->Perimeter / (2 * std::numbers::pi);
        double v = std::numbers::pi * r * r * (Scale * 100) / Dot->Area - 100;
        if (v < 0)
            v = 1.0;
        raw = std::sqrt(v / f);
        break;
    }
    case 4:
        // A box of zero height gives an infinity or NaN here, which the checks after the switch
        // turn into a valid score.
        raw = f * Scale * (Dot->Right - Dot->Left) / static_cast<double>(Dot->Bottom - Dot->Top);
        break;
    case 5:
        raw = Dot->NeighbourAngle / f;
        break;
    case 6:
        raw = static_cast<double>(Dot->RedMean) / f;
        break;
    case 7:
        raw = f * Scale * (Dot->Right - Dot->Left) * static_cast<double>(Dot->Bottom - Dot->Top) / Dot->Area;
        break;
    default:
        return 0;
    }
    // A score indexes a 256-bin histogram: NaN counts as 0 and infinities
    // saturate, like every other value outside 0..255.
    if (std::isnan(raw))
        return 0;
    if (raw > 255)
        raw = 255;
    if (raw < 0)
        raw = 0;
    return roundHalfEven(raw);
}

// Moves the dots into new groups placed in front of Groups. On return Dots holds just those whose
// score fell in no range; dots of groups that turned out too small have been freed.
TDotGroup* FuzzyPass(TDotGroup* Groups, TDotRec*& Dots, int Feature, double Scale, int Fuzzy)
{
    struct Scored {
        TDotRec* dot;
        int score;
    };
    std::vector<Scored> scored;
    std::array<std::int64_t, 257> h{};
    for (TDotRec* d = Dots; d; d = d->Next) {
        const int s = DotScore(d, Feature, Scale, Fuzzy);
        scored.push_back({d, s});
        ++h[static_cast<std::size_t>(s)];
    }
    // Squaring makes well-filled bins stand out: 2 and 6 dots become 4 and 36.
    for (std::size_t i = 0; i < 256; ++i)
        h[i] *= h[i];
    SmoothHistogram(h);

    // Bins already taken are remembered per dot so each range pass only
    // walks the dots still left.
    std::vector<Scored> left = std::move(scored);
    int i = 0;
    while (i <= 255) {
        if (h[static_cast<std::size_t>(i)] == 0) {
            ++i;
            continue;
        }
        // A range climbs to a peak and runs down to the next valley or empty bin. Smoothed values
        // 0, 4, 9, 4, 0 from bin 0 on give the range 1 to 4; in 4, 9, 4, 7 the second 4 closes the
        // first range and 7 opens the next.
        const int lo = i;
        while (i < 255 && h[i + 1] >= h[i])
            ++i;
        while (i < 255 && h[i + 1] <= h[i] && h[i] != 0)
            ++i;
        const int hi = i;
        auto* group = new TDotGroup;
        group->Next = Groups;
        Groups = group;
        std::vector<Scored> remaining;
        remaining.reserve(left.size());
        for (const Scored& s : left) {
            if (s.score >= lo && s.score <= hi) {
                // Overwriting Next is possible here because the dots are walked through the
                // vector, not the chain.
                s.dot->Next = group->Dots;
                group->Dots = s.dot;
                ++group->Count;
            } else {
                remaining.push_back(s);
            }
        }
        left = std::move(remaining);
        ++i;
    }
    Dots = nullptr;
    // Relinking from the back keeps the leftover dots in their former order.
    for (auto it = left.rbegin(); it != left.rend(); ++it) {
        it->dot->Next = Dots;
        Dots = it->dot;
    }
    return DropSmallGroups(Groups);
}

TDotGroup* DropSmallGroups(TDotGroup* Groups)
{
    // The variable link addresses whichever pointer leads to g, so removing the first group needs
    // no special case. A dropped group takes its dots with it.
    TDotGroup** link = &Groups;
    while (TDotGroup* g = *link) {
        if (g->Count < kSmallGroup) {
            *link = g->Next;
            freeGroup(g);
        } else {
            link = &g->Next;
        }
    }
    return Groups;
}

// Dots left over by the first pass stay with the caller in Dots; those left over by later passes
// are freed. The caller frees the returned groups. Criteria 0x12 has bits 1 and 4 set, so the
// splits use features 0, 7, 3 and finally 2.
TDotGroup* SelectDotsFuzzy(TDotRec*& Dots, std::uint16_t Criteria, int Fuzzy, double Scale)
{
    TDotGroup* groups = FuzzyPass(nullptr, Dots, 0, Scale, Fuzzy);
    groups = regroup(groups, 7, Scale, Fuzzy);
    constexpr std::array<std::pair<int, int>, 4> bitFeatures = {{{0, 1}, {1, 3}, {2, 6}, {3, 4}}};
    for (const auto& [bit, feature] : bitFeatures)
        if (Criteria & (1u << bit))
            groups = regroup(groups, feature, Scale, Fuzzy);
    // This has to come before the split by feature 2, which scores NeighbourDistance, and before
    // the statistics, which average it.
    for (TDotGroup* g = groups; g; g = g->Next)
        NearestNeighbours(g->Dots);
    if (Criteria & (1u << 4))
        groups = regroup(groups, 2, Scale, Fuzzy);
    for (TDotGroup* g = groups; g; g = g->Next)
        computeStatistics(g);
    return groups;
}

void NearestNeighbours(TDotRec* Dots)
{
    grouping_detail::NearestNeighboursOnGrid(Dots);
}

// Needs the statistics filled in. With gInvWeight off, 20 dots of mean area 100, mean perimeter 36
// and variance 2000 have a spread of 2 and a key of 20 * 10 * 4 / 6, about 133.
Extended DotGroupKey(const TDotGroup* g)
{
    if (gInvWeight)
        return g->Count / g->MeanBoxFill;
    const Extended spread = 0.001L * g->MeanRedVariance;
    return g->Count * std::sqrt(g->MeanArea) * spread * spread / std::sqrt(g->MeanPerimeter);
}

// Keeps the list in falling key order and puts a group behind those with an equal key. Keys are
// computed afresh at each insertion, so gInvWeight must not change while a list is being built.
TDotGroup* InsertDotGroup(TDotGroup* Sorted, TDotGroup* Group)
{
    const Extended key = DotGroupKey(Group);
    TDotGroup** link = &Sorted;
    while (*link && !(DotGroupKey(*link) < key))
        link = &(*link)->Next;
    Group->Next = *link;
    *link = Group;
    return Sorted;
}

TDotGroup* SortDotGroups(TDotGroup* Groups, TDotGroup* Sorted, bool Dark)
{
    while (Groups) {
        // Read before the insertion, which overwrites Next. Sorted may already hold groups from an
        // earlier call, so two calls can build one ranking.
        TDotGroup* next = Groups->Next;
        Groups->Dark = Dark;
        Sorted = InsertDotGroup(Sorted, Groups);
        Groups = next;
    }
    return Sorted;
}

namespace grouping_detail {

// The first other dot is taken whatever its distance. With Right - Left of 10 and distances 30, 8
// and 20 in chain order, 30 is taken, 8 is passed over for not exceeding 11, and 20 wins.
void NearestNeighboursByScan(TDotRec* Dots)
{
    for (TDotRec* d = Dots; d; d = d->Next) {
        d->Neighbour = nullptr;
        d->NeighbourDistance = kNoNeighbour;
        const BoxCentre cd = boxCentre(d);
        for (TDotRec* e = Dots; e; e = e->Next) {
            if (e == d)
                continue;
            const BoxCentre ce = boxCentre(e);
            const double dist = PointDistance(cd.x, cd.y, ce.x, ce.y);
            if (!d->Neighbour || (dist < d->NeighbourDistance && dist > (d->Right - d->Left) + 1))
                takeNeighbour(d, e);
        }
    }
}

void NearestNeighboursOnGrid(TDotRec* Dots)
{
    std::vector<TDotRec*> dots;
    for (TDotRec* d = Dots; d; d = d->Next)
        dots.push_back(d);
    const int n = static_cast<int>(dots.size());
    if (n == 0)
        return;
    std::vector<BoxCentre> centres(static_cast<std::size_t>(n));
    std::int32_t minX = std::numeric_limits<std::int32_t>::max(), minY = minX;
    std::int32_t maxX = std::numeric_limits<std::int32_t>::min(), maxY = maxX;
    for (int i = 0; i < n; ++i) {
        centres[i] = boxCentre(dots[i]);
        minX = std::min(minX, centres[i].x);
        maxX = std::max(maxX, centres[i].x);
        minY = std::min(minY, centres[i].y);
        maxY = std::max(maxY, centres[i].y);
    }
    // About two dots per cell.
    const double extent = std::max<double>(1.0, (static_cast<double>(maxX) - minX + 1) * (static_cast<double>(maxY) - minY + 1));
    // For example, 200 dots over 1000 by 1000 pixels get cells of 100 pixels; the minimum of 4
    // stops crowded dots from producing tiny cells.
    const std::int64_t cell = std::max<std::int64_t>(4, static_cast<std::int64_t>(std::sqrt(2.0 * extent / n)));
    const int columns = static_cast<int>((static_cast<std::int64_t>(maxX) - minX) / cell + 1);
    const int rows = static_cast<int>((static_cast<std::int64_t>(maxY) - minY) / cell + 1);
    std::vector<int> cellStart(static_cast<std::size_t>(columns) * rows + 1, 0);
    std::vector<int> cellOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int cx = static_cast<int>((centres[i].x - minX) / cell);
        const int cy = static_cast<int>((centres[i].y - minY) / cell);
        cellOf[i] = cy * columns + cx;
        // Counting one slot late makes the running sum below yield start offsets: cells with 2, 0
        // and 1 dots give 0, 2, 2, 3, and cell c owns members from cellStart[c] up to cellStart[c
        // + 1].
        ++cellStart[static_cast<std::size_t>(cellOf[i]) + 1];
    }
    for (std::size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
    std::vector<int> members(static_cast<std::size_t>(n));
    {
        std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
        for (int i = 0; i < n; ++i)  // ascending chain order within each cell
            members[static_cast<std::size_t>(fill[cellOf[i]]++)] = i;
    }

    for (int i = 0; i < n; ++i) {
        TDotRec* d = dots[i];
        d->Neighbour = nullptr;
        d->NeighbourDistance = kNoNeighbour;
        if (n == 1)
            continue;
        // The scan always takes the first other dot, then only dots beyond
        // the dot's own width that are strictly nearer; of equal distances
        // the earliest in the chain stays.
        const int first = i == 0 ? 1 : 0;
        const std::int64_t widthPlusOne = static_cast<std::int64_t>(d->Right - d->Left) + 1;
        const std::int64_t tooNear = widthPlusOne > 0 ? widthPlusOne * widthPlusOne : -1;
        std::int64_t best = squaredDistance(centres[i], centres[first]);
        int bestIndex = first;
        const int cx = cellOf[i] % columns;
        const int cy = cellOf[i] / columns;
        for (int ring = 0;; ++ring) {
            if (ring > 0) {
                // Dots in this ring are farther away than reach, so once reach passes the best
                // distance the search can end. With cells of 100 and a best distance of 50, ring 1
                // is still searched and ring 2 is not.
                const std::int64_t reach = (ring - 1) * cell;
                if (reach * reach > best)
                    break;
            }
            if (cx - ring < 0 && cy - ring < 0 && cx + ring >= columns && cy + ring >= rows)
                break;
            for (int y = cy - ring; y <= cy + ring; ++y) {
                if (y < 0 || y >= rows)
                    continue;
                // Just the border of the square is visited: its top and bottom rows in full, the
                // other rows at their two ends. Ring 0 needs a step of 1, as 2 * ring would never
                // advance.
                const bool edgeRow = y == cy - ring || y == cy + ring;
                for (int x = cx - ring; x <= cx + ring; x += (edgeRow || ring == 0) ? 1 : 2 * ring) {
                    if (x < 0 || x >= columns)
                        continue;
                    const int c = y * columns + x;
                    for (int k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                        const int j = members[k];
                        if (j == i || j == first)
                            continue;
                        const std::int64_t dist = squaredDistance(centres[i], centres[j]);
                        if (widthPlusOne >= 0 && dist <= tooNear)
                            continue;
                        // Cells are not visited in chain order, so a tie goes to the smaller index
                        // to match the scan. The first dot keeps a tie because the scan takes it
                        // before the others.
                        if (dist < best || (dist == best && bestIndex != first && j < bestIndex)) {
                            best = dist;
                            bestIndex = j;
                        }
                    }
                }
            }
        }
        takeNeighbour(d, dots[bestIndex]);
    }
}

}  // namespace grouping_detail

}  // namespace corvala
