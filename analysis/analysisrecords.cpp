/*
 * Holds the tables and globals of the analysis and manages the memory of its dots and outline
 * points. Points come from one shared pool through NewEdgePoint and go back to it when a list or a
 * dot is freed; dots are ordinary heap objects, and freeing a group frees its dots, which give
 * back their outlines. One failure counter stands in front of both dot and point allocation.
 * ResetAnalysisState restores the starting values and empties the pool, so points must be given
 * back before it runs.
 */
#include "analysis/analysisrecords.h"

#include "analysis/picture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace corvala {

namespace {

std::array<TPlatetype, kPlateTypeCount> initialPlateTypes()
{
    auto row = [](const char* name, double light, double dark, double position, int positive,
                  int colour, std::uint16_t algorithmus, int exposure, int r0, int r1, int r2) {
        TPlatetype t;
        t.Name = QString::fromLatin1(name);
        t.LightCorrection = light;
        t.DarkCorrection = dark;
        t.ThresholdPosition = position;
        t.Positive = positive;
        t.Color = colour;
        t.Algorithmus = algorithmus;
        t.BrightenLevel = 0;
        t.Exposure = exposure;
        t.Register0 = r0;
        t.Register1 = r1;
        t.Register2 = r2;
        return t;
    };
    return {{
        row("Masked Plates", 0.0, 0.02, 0.5, 0, 2, 0x00C0, 140, 0, 140, 135),
        row("Vovur Plates", 0.0, 0.0, 0.5, 0, 4, 0x7FFF, 140, 0, 140, 135),
        row("Film Neg", -0.002, 0.05, 0.6, 0, 3, 0x80C0, 200, 0, 140, 135),
        row("Film Pos", -0.002, 0.05, 0.6, 1, 3, 0x80C0, 200, 0, 140, 135),
        row("Coated Paper", 0.002, 0.0, 0.5, 1, 4, 0x80C0, 250, 0, 148, 118),
        row("Plastic Film", 0.002, 0.0, 0.33, 1, 4, 0x80C0, 1400, 0, 140, 130),
        row("Offset Plate Neg", 0.002, 0.0, 0.7, 0, 4, 0xFFFF, 400, 0, 148, 114),
        row("Offset Plate Pos", 0.002, 0.0, 0.7, 1, 4, 0xFFFF, 400, 0, 148, 114),
        row("CUSTOM1", 0.0, 0.0, 0.5, 0, 4, 0xFFFF, 140, 0, 140, 135),
        row("CUSTOM2", 0.0, 0.0, 0.5, 0, 4, 0xFFFF, 140, 0, 140, 135),
        row("CUSTOM3", 0.0, 0.0, 0.5, 0, 4, 0xFFFF, 140, 0, 140, 135),
        row("CUSTOM4", 0.0, 0.0, 0.5, 0, 4, 0xFFFF, 140, 0, 140, 135),
        row("CUSTOM5", 0.0, 0.0, 0.5, 0, 4, 0xFFFF, 140, 0, 140, 135),
    }};
}

constexpr std::array<std::int32_t, 93> kBorderRise = {
    1,  1,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  10,
    10, 11, 12, 12, 13, 14, 14, 15, 16, 17, 18, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
    31, 32, 34, 35, 36, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 55, 56, 58, 59, 61, 62,
    64, 66, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 85, 86, 88, 90, 92, 94, 96, 98, 100};

// Zeros come first, then the 93 rising weights, so the last entry is 100. With N = 241 the rise
// starts at index 148, with N = 321 at 228. N must be at least 93, or knee would wrap below zero.
template <std::size_t N>
constexpr std::array<std::int32_t, N> borderWeights()
{
    std::array<std::int32_t, N> weights{};
    constexpr std::size_t knee = N - kBorderRise.size();
    for (std::size_t i = 0; i < kBorderRise.size(); ++i)
        weights[knee + i] = kBorderRise[i];
    return weights;
}

// The table starts as the identity, so values from 0 to 100 pass through LookupInterpolate
// unchanged, apart from rounding, until LookupY is altered.
std::array<double, 25> initialLookupY()
{
    std::array<double, 25> y{};
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = LookupX[i];
    return y;
}

// Outline points carved out of large blocks: freed points are reused first,
// then the blocks are handed out in address order. Once every point is back,
// the handing out starts again at the first block, so the points of one
// analysis lie together in memory in the order they were made. Under the
// address sanitizer every point is its own allocation, so misuse is still
// caught.
class EdgePointPool {
public:
    TEdgePoint* take()
    {
#ifdef __SANITIZE_ADDRESS__
        ++live;
        return new TEdgePoint;
#else
        // The point freed last is handed out first. It still carries its old coordinates and a
        // free-list link, which NewEdgePoint overwrites.
        TEdgePoint* point = freeList;
        if (point) {
            freeList = point->Next;
        } else {
            if (unused == blockEnd)
                nextBlock();
            point = unused++;
        }
        // Counted once a point is in hand, so a block allocation that throws leaves the count
        // right.
        ++live;
        return point;
#endif
    }
    void give(TEdgePoint* point)
    {
#ifdef __SANITIZE_ADDRESS__
        --live;
        delete point;
#else
        // Next doubles as the free-list link, so a caller walking a list must read it before
        // giving the point back.
        point->Next = freeList;
        freeList = point;
        if (--live == 0)
            startOver();
#endif
    }
    // Takes back `count` points linked from first to last at once.
    void giveChain(TEdgePoint* first, TEdgePoint* last, std::int64_t count)
    {
#ifdef __SANITIZE_ADDRESS__
        // Each point is freed on its own here, which checks the count kept
        // for the chain.
        std::int64_t freed = 0;
        const TEdgePoint* end = nullptr;
        for (TEdgePoint* p = first; p; ++freed) {
            TEdgePoint* next = p->Next;
            end = p;
            give(p);
            p = next;
        }
        if (freed != count || end != last) {
            std::fprintf(stderr, "outline point chain of %lld points freed as %lld\n",
                         static_cast<long long>(freed), static_cast<long long>(count));
            std::abort();
        }
#else
        // Splices the chain in front of the free list without visiting its points, so nothing here
        // checks count. Too large a count could bring live to zero while points are still held,
        // and startOver would then hand those out a second time.
        last->Next = freeList;
        freeList = first;
        live -= count;
        if (live == 0)
            startOver();
#endif
    }
    // Frees the blocks whatever live says, so a point carved from them must not be used or given
    // back afterwards.
    void release()
    {
        blocks.clear();
        live = 0;
        startOver();
    }
    std::int64_t liveCount() const { return live; }

private:
    static constexpr std::size_t kBlock = 16384;

    // The free list has to go as well: its points lie in the blocks about to be handed out afresh,
    // and keeping it would give one point to two owners. The blocks are kept, and the null unused
    // and blockEnd make the next take fetch the first of them.
    void startOver()
    {
        freeList = nullptr;
        nextBlockIndex = 0;
        unused = blockEnd = nullptr;
    }

    void nextBlock()
    {
        // A new block is allocated only when the kept ones are used up. With no points freed in
        // between, the 16385th point is the first to need a second block.
        if (nextBlockIndex == blocks.size())
            blocks.push_back(std::make_unique<TEdgePoint[]>(kBlock));
        unused = blocks[nextBlockIndex++].get();
        blockEnd = unused + kBlock;
    }

    std::vector<std::unique_ptr<TEdgePoint[]>> blocks;
    std::size_t nextBlockIndex = 0;
    TEdgePoint* unused = nullptr;  // the rest of the current block
    TEdgePoint* blockEnd = nullptr;
    TEdgePoint* freeList = nullptr;
    std::int64_t live = 0;
};

std::int64_t gAllocationsUntilFailure = -1;

// A negative counter means no simulated failure. Set to 2, it lets two allocations through and
// then stays at 0, so the third and each later one throw until it is set again.
void countAllocation()
{
    if (gAllocationsUntilFailure < 0)
        return;
    if (gAllocationsUntilFailure == 0)
        throw std::bad_alloc();
    --gAllocationsUntilFailure;
}

EdgePointPool& edgePointPool()
{
    static EdgePointPool pool;
    return pool;
}

}  // namespace

// DotScore picks the row by feature and the column by Fuzzy. Rows 3, 5 and 6 are used as divisors
// and the others as multipliers, which is why those three fall over the first six columns where
// the others rise or hold level. A multiplier of 0 gives each dot the score 0, so that feature
// separates nothing.
const std::array<std::array<double, 7>, 8> FuzzyFactors = {{
    {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 2.0},
    {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 3.0},
    {0.0, 0.0, 3.0, 4.0, 5.0, 6.0, 0.5},
    {1000.0, 100.0, 6.0, 4.0, 3.0, 2.0, 4.0},
    {0.0, 0.0, 10.0, 20.0, 40.0, 50.0, 30.0},
    {1000.0, 100.0, 3.0, 2.0, 1.0, 0.5, 16.0},
    {1000.0, 100.0, 5.0, 2.5, 1.5, 1.0, 5.0},
    {0.0, 0.0, 10.0, 20.0, 40.0, 50.0, 30.0},
}};

// The entries must rise strictly, because LookupInterpolate divides by the difference of two
// neighbours.
const std::array<std::int32_t, 25> LookupX = {0,  3,  5,  7,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                                              55, 60, 65, 70, 75, 80, 85, 90, 93, 95, 98, 100};
const std::array<std::int32_t, 241> BorderWeightY = borderWeights<241>();
const std::array<std::int32_t, 321> BorderWeightX = borderWeights<321>();

std::array<TPlatetype, kPlateTypeCount> PlateTypeTable = initialPlateTypes();
std::array<double, 25> LookupY = initialLookupY();
std::array<THistogram, 4> gHistograms{};
std::array<std::int32_t, 4> gChannelThreshold{};
std::array<std::int32_t, 4> gChannelLevel{};
std::array<double, 3> gChannelMean{};
int gPlateTypeIdx = 0;
bool gInvWeight = false;

const TPlatetype& CurrentPlateTypeRow()
{
    if (gPlateTypeIdx < 0 || gPlateTypeIdx >= kPlateTypeCount)
        throw AnalysisError(QStringLiteral("Range check error: plate type %1").arg(gPlateTypeIdx));
    return PlateTypeTable[static_cast<std::size_t>(gPlateTypeIdx)];
}

void SimulateOutOfMemoryAfter(std::int64_t allocations)
{
    gAllocationsUntilFailure = allocations;
}

TDotRec* AllocateDot()
{
    // Counting comes before the allocation, so a simulated failure leaves no record behind to
    // free.
    countAllocation();
    return new TDotRec;
}

TEdgePoint* NewEdgePoint(int column, int row)
{
    countAllocation();
    TEdgePoint* point = edgePointPool().take();
    // The casts keep the low 16 bits, so a column of 65536 would become 0; callers must stay
    // within 0..65535.
    point->X = static_cast<std::uint16_t>(column);
    point->Row = static_cast<std::uint16_t>(row);
    point->Next = nullptr;
    return point;
}

void FreeEdgeList(TEdgePoint* first)
{
    while (first) {
        TEdgePoint* next = first->Next;
        edgePointPool().give(first);
        first = next;
    }
}

namespace {

// The last point of one of the dot's outlines as its bookkeeping has it, or
// null when the outline is empty; false when that point does not end a list.
bool knownTail(TEdgePoint* first, TEdgePoint* tail, TEdgePoint*& last)
{
    last = first ? tail : nullptr;
    return !first || (tail && !tail->Next);
}

// A dot whose point count and outline ends are known gives its points back
// without a walk over them.
bool freeOutlinesAtOnce(TDotRec* dot)
{
    TEdgePoint* closedLast = nullptr;
    TEdgePoint* openLast = nullptr;
    // These checks come before the first write to a list, so after a false return FreeDot can
    // still walk both outlines.
    if (dot->OutlinePointCount < 0 || !knownTail(dot->ClosedOutline, dot->ClosedTail, closedLast) ||
        !knownTail(dot->OpenOutline, dot->OpenRightEnd, openLast))
        return false;
    TEdgePoint* first = dot->ClosedOutline ? dot->ClosedOutline : dot->OpenOutline;
    if (!first)
        return dot->OutlinePointCount == 0;
    // Joins the closed outline to the open one so that both go back as a single chain: 4 closed
    // and 3 open points are returned with a count of 7.
    if (closedLast)
        closedLast->Next = dot->OpenOutline;
    edgePointPool().giveChain(first, openLast ? openLast : closedLast, dot->OutlinePointCount);
    return true;
}

}  // namespace

void FreeDot(TDotRec* dot)
{
    if (!dot)
        return;
    if (!freeOutlinesAtOnce(dot)) {
        FreeEdgeList(dot->ClosedOutline);
        FreeEdgeList(dot->OpenOutline);
    }
    delete dot;
}

void FreeDots(TDotRec* first)
{
    while (first) {
        TDotRec* next = first->Next;
        FreeDot(first);
        first = next;
    }
}

void FreeDotGroups(TDotGroup* first)
{
    while (first) {
        TDotGroup* next = first->Next;
        FreeDots(first->Dots);
        delete first;
        first = next;
    }
}

std::int64_t LiveEdgePointCount()
{
    return edgePointPool().liveCount();
}

void ResetAnalysisState()
{
    PlateTypeTable = initialPlateTypes();
    LookupY = initialLookupY();
    gHistograms = {};
    gChannelThreshold = {};
    gChannelLevel = {};
    gChannelMean = {};
    gPlateTypeIdx = 0;
    gInvWeight = false;
    // No dot with outlines may outlive this call, since freeing it later would put points of
    // released blocks back into the pool.
    edgePointPool().release();
    gAllocationsUntilFailure = -1;
    setAnalysisErrorSink({});
}

}  // namespace corvala
