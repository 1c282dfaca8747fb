#include "analysis/dotsegmentation.h"

#include "analysis/analysishelpers.h"
#include "analysis/exactround.h"
#include "analysis/segmentationrows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace corvala {

using namespace segmentation_detail;

namespace {

const QString kOutOfMemoryCaption = QStringLiteral("Ombrix 4.0 Error");
const QString kOutOfMemoryText = QStringLiteral("Out of Memory!");

std::int32_t saturatedInt(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// ---- outline bookkeeping -------------------------------------------------

void appendClosed(TDotRec* dot, TEdgePoint* first, TEdgePoint* last)
{
    if (!first)
        return;
    if (!dot->ClosedOutline)
        dot->ClosedOutline = first;
    else
        dot->ClosedTail->Next = first;
    dot->ClosedTail = last;
}

void pushClosedFront(TDotRec* dot, TEdgePoint* point)
{
    point->Next = dot->ClosedOutline;
    dot->ClosedOutline = point;
    if (!dot->ClosedTail)
        dot->ClosedTail = point;
}

void widenOpenRange(TDotRec* dot, int xs, int xe)
{
    dot->OpenMinX = std::min(dot->OpenMinX, xs);
    dot->OpenMaxX = std::max(dot->OpenMaxX, xe);
}

// Only a dot whose open points reach the run's columns can hold its span.
bool mayHoldSpan(const TDotRec* dot, int xs, int xe, bool literal)
{
    return literal || (dot->OpenMinX <= xe && dot->OpenMaxX >= xs);
}

TEdgePoint* lastPoint(TEdgePoint* first)
{
    while (first && first->Next)
        first = first->Next;
    return first;
}

// PruneOutline on every point from `first` to the end, one by one.
void pruneFromLiterally(TEdgePoint* first)
{
    for (TEdgePoint* p = first; p; p = p->Next)
        PruneOutline(p);
}

// Moves the points behind R, reversed, to the end of the closed outline: the
// second half of SetRightEnd once R is known.
void closeBehind(TDotRec* dot, TEdgePoint* right)
{
    dot->OpenRightEnd = right;
    TEdgePoint* rest = right->Next;
    right->Next = nullptr;
    TEdgePoint* reversed = nullptr;
    TEdgePoint* reversedLast = rest;
    while (rest) {
        TEdgePoint* next = rest->Next;
        rest->Next = reversed;
        reversed = rest;
        rest = next;
    }
    appendClosed(dot, reversed, reversedLast);
}

// SetRightEnd's choice, one point at a time: a later recent point further
// right takes over.
void considerRightEnd(TEdgePoint*& right, TEdgePoint* p, int row)
{
    if (p->Row > row - 2 && p->X > right->X)
        right = p;
}

// PruneOutline on every point from `first` to the end, then SetRightEnd(dot,
// row), in one walk. `right` is SetRightEnd's choice among the points before
// `first` (the first open point when there are none).
//
// Whether PruneOutline(P) cuts anything depends only on the points behind P:
// some b there with b.Row = P.Row - 1, b.Next.Row >= P.Row - 2 and b.X <= P.X.
// A cut only removes points between the pruned point and b and changes the
// pruned point's successor, so for every point still to come the points
// behind it are those of the outline before the walk. One backward sweep
// with the least X of such b per row therefore tells, for each point, whether
// its prune cuts; the few that do are cut exactly as PruneOutline does.
void pruneAndSetRightEnd(TDotRec* dot, TEdgePoint* first, TEdgePoint* right, int row)
{
    thread_local std::vector<TEdgePoint*> points;
    thread_local std::vector<std::uint8_t> cuts;
    thread_local std::vector<int> leastCutEndX(65537, std::numeric_limits<int>::max());
    thread_local std::vector<int> touchedRows;
    points.clear();
    for (TEdgePoint* p = first; p; p = p->Next)
        points.push_back(p);
    const int n = static_cast<int>(points.size());
    cuts.assign(static_cast<std::size_t>(n), 0);
    touchedRows.clear();
    for (int i = n - 1; i >= 0; --i) {
        const TEdgePoint* p = points[i];
        // Slot r holds the cut ends of row r - 1, those a point of row r looks for.
        cuts[i] = leastCutEndX[p->Row] <= p->X;
        if (i + 1 < n && points[i + 1]->Row + 1 >= p->Row) {
            int& least = leastCutEndX[p->Row + 1];
            if (least == std::numeric_limits<int>::max())
                touchedRows.push_back(p->Row + 1);
            least = std::min(least, static_cast<int>(p->X));
        }
    }
    for (int r : touchedRows)
        leastCutEndX[r] = std::numeric_limits<int>::max();

    for (int i = 0; i < n;) {
        TEdgePoint* p = points[i];
        if (p != dot->OpenOutline)
            considerRightEnd(right, p, row);
        if (!cuts[i]) {
            ++i;
            continue;
        }
        int cutEnd = -1;
        for (int j = i + 1; j + 1 < n; ++j) {
            const TEdgePoint* b = points[j];
            if (b->Row + 1 == p->Row && points[j + 1]->Row + 2 >= p->Row && b->X <= p->X)
                cutEnd = j;
        }
        points[cutEnd]->Next = nullptr;
        FreeEdgeList(p->Next);
        p->Next = points[cutEnd + 1];
        i = cutEnd + 1;
    }
    closeBehind(dot, right);
}

// ---- the index over long open outlines ---------------------------------------
//
// Within one scan row the points of an open outline split into recent ones
// (Row >= row - 1, the only ones a span, a right end or the cut end of a new
// point can be) and older ones, which lie in chains between recent points
// and change only when a cut removes them. The index keeps the recent points
// in outline order, each with a summary of the chain behind it, so a run
// costs a look at a few recent points instead of a walk over the whole
// outline. It is built by one walk over the outline when a long dot first
// needs it, and then carried from row to row: at a row's end it still
// describes the outline, and the next row turns the points of row - 2 into
// older ones by joining the summaries. Anything it does not cover exactly (an
// older point in the run's last column before the run, a chain whose points
// might be pruned, a merge) falls back to the walk over the points, and the
// index is built again at the dot's next run.

constexpr int kNone = std::numeric_limits<int>::max();

bool endsCut(const TEdgePoint* b)
{
    return b->Next && b->Next->Row + 1 >= b->Row;
}

struct OutlineChain {
    TEdgePoint* first = nullptr;
    int minX = kNone;
    int maxX = -1;
    int leastCutEndX = kNone;          // points that can end a cut, any row
    int leastCutEndXTwoRowsUp = kNone;  // the same on row - 2
    // The first of the rightmost points on the index's floor row or below it:
    // SetRightEnd at the row's end looks at those.
    TEdgePoint* rightmostFromFloor = nullptr;
    bool cutsWithin = false;            // a point of the chain would cut within it
};

const OutlineChain kNoChain{};

// Segments are moved about as runs join, so they stay small: the chain behind
// a segment lives in the index's chain list.
struct OutlineSegment {
    TEdgePoint* point = nullptr;  // recent
    int x = 0;                    // its column and row, read without following the point
    int row = 0;
    std::int32_t chain = -1;      // the older points behind it, -1 for none
    bool removed = false;
};

OutlineSegment segmentOf(TEdgePoint* p)
{
    return {p, p->X, p->Row, -1, false};
}

// The least columns of the points that can end a cut: recent points of
// row - 1, older points on any row, and older points of row - 2.
struct CutEnds {
    int recent = kNone;
    int chain = kNone;
    int chainTwoUp = kNone;
};

CutEnds leastOf(const CutEnds& a, const CutEnds& b)
{
    return {std::min(a.recent, b.recent), std::min(a.chain, b.chain), std::min(a.chainTwoUp, b.chainTwoUp)};
}

struct OutlineIndex {
    TDotRec* dot = nullptr;
    int row = -1;
    bool valid = false;
    // The index still describes the outline as the end of `carriedRow` left
    // it, so the next row can take it over instead of walking the outline.
    bool carried = false;
    int carriedRow = -1;
    // SetRightEnd at this row's end counts the points on this row and below:
    // the dot's bottom - 1, which stays as it is until the row ends.
    int floor = 0;
    OutlineChain leading;  // older points before the first recent one
    std::vector<OutlineSegment> segments;
    std::vector<OutlineChain> chains;

    const OutlineChain& chainOf(std::size_t i) const
    {
        const std::int32_t c = segments[i].chain;
        return c < 0 ? kNoChain : chains[static_cast<std::size_t>(c)];
    }
    bool hasChain(std::size_t i) const { return segments[i].chain >= 0; }

    // Puts a chain behind segment i (nothing for an empty one).
    void setChain(std::size_t i, const OutlineChain& chain)
    {
        if (!chain.first) {
            segments[i].chain = -1;
            return;
        }
        segments[i].chain = static_cast<std::int32_t>(chains.size());
        chains.push_back(chain);
    }
    // Within the row: the segments at the end that the last prune checked and
    // nothing changed since, with the cut ends of the last d of them at [d];
    // and whether the last segment is SetRightEnd's choice.
    std::size_t checkedTail = 0;
    std::vector<CutEnds> tailCutEnds = std::vector<CutEnds>(1);
    bool lastIsRightEnd = false;
    // Every pair of recent points before segment spanCursor reaches no
    // further right than spanCursorReach.
    std::size_t spanCursor = 0;
    int spanCursorReach = -1;
    // [i] = the largest column of the points before segment i, for i up to
    // `reachKnownTo`; what lies before a change stays known.
    std::vector<int> reachBefore = std::vector<int>(1, -1);
    std::size_t reachKnownTo = 0;

    // Segment i and those after it changed (or the pair of segment i - 1).
    void changedFrom(std::size_t i)
    {
        reachKnownTo = std::min(reachKnownTo, i);
        pairsChangedFrom(i == 0 ? 0 : i - 1);
    }

    // The largest column of the points (recent and older) before segment i.
    int reachBeforeSegment(std::size_t i)
    {
        if (reachBefore.size() < segments.size() + 1)
            reachBefore.resize(segments.size() + 1);
        if (reachKnownTo == 0)
            reachBefore[0] = leading.first ? leading.maxX : -1;
        for (; reachKnownTo < i; ++reachKnownTo) {
            const OutlineSegment& sg = segments[reachKnownTo];
            reachBefore[reachKnownTo + 1] = std::max({reachBefore[reachKnownTo], sg.x, chainOf(reachKnownTo).maxX});
        }
        return reachBefore[i];
    }

    int nextRow(std::size_t i) const
    {
        if (hasChain(i))
            return chainOf(i).first->Row;
        return i + 1 < segments.size() ? segments[i + 1].row : -1;
    }

    // Segment i's own share of the cut ends from i on.
    CutEnds cutEndsOf(std::size_t i) const
    {
        const OutlineSegment& sg = segments[i];
        const OutlineChain& chain = chainOf(i);
        CutEnds own{kNone, chain.leastCutEndX, chain.leastCutEndXTwoRowsUp};
        const int n = nextRow(i);
        if (sg.row + 1 == row && n >= 0 && n + 1 >= sg.row)
            own.recent = sg.x;
        return own;
    }

    void startRow(int newRow)
    {
        row = newRow;
        checkedTail = 0;
        tailCutEnds.resize(1);
        lastIsRightEnd = false;
        reachKnownTo = 0;
        spanCursor = 0;
        spanCursorReach = -1;
    }

    // The segments from `first` to the end have been checked: the tail's
    // cut ends are extended over them (or found again when `changedTail`).
    void checkedFrom(std::size_t first, bool changedTail)
    {
        const std::size_t m = segments.size();
        std::size_t known = changedTail ? 0 : std::min(checkedTail, m);
        const std::size_t tail = first < m ? m - first : 0;
        if (tail < known)
            known = tail;
        tailCutEnds.resize(tail + 1);
        for (std::size_t d = known + 1; d <= tail; ++d)
            tailCutEnds[d] = leastOf(tailCutEnds[d - 1], cutEndsOf(m - d));
        checkedTail = tail;
    }

    TEdgePoint* next(std::size_t i) const
    {
        if (hasChain(i))
            return chainOf(i).first;
        return i + 1 < segments.size() ? segments[i + 1].point : nullptr;
    }

    // FindSpan over the recent points: both points of a span are recent.
    // Runs come left to right, so the search starts at the last span found
    // when no pair before it reaches as far right as this run.
    int findSpan(int xs, int xe)
    {
        std::size_t i = 0;
        int reach = -1;
        if (spanCursorReach < xs && spanCursor < segments.size()) {
            i = spanCursor;
            reach = spanCursorReach;
        }
        for (; i + 1 < segments.size(); ++i) {
            const OutlineSegment& s = segments[i];
            if (s.chain >= 0)
                continue;
            const int right = segments[i + 1].x;
            if (s.x <= xe && right >= xs) {
                spanCursor = i;
                spanCursorReach = reach;
                return static_cast<int>(i);
            }
            reach = std::max(reach, right);
        }
        return -1;
    }

    // The pairs from segment i on may have changed; those before it did not.
    void pairsChangedFrom(std::size_t i) { spanCursor = std::min(spanCursor, i); }

    void invalidate()
    {
        valid = false;
        carried = false;
    }
};

// Summarises a chain of older points point by point. A point of the chain
// cuts within it when a later point of the chain, one row up, can end a cut
// at or left of it; walking forward, the rightmost point of each row so far
// answers that.
class ChainSummariser {
public:
    void start(OutlineChain& target, TEdgePoint* first)
    {
        chain = &target;
        chain->first = first;
        ++chainNumber;
    }

    void add(TEdgePoint* p, int row, int floor)
    {
        chain->minX = std::min<int>(chain->minX, p->X);
        chain->maxX = std::max<int>(chain->maxX, p->X);
        if (p->Row >= floor && (!chain->rightmostFromFloor || p->X > chain->rightmostFromFloor->X))
            chain->rightmostFromFloor = p;
        if (endsCut(p)) {
            chain->leastCutEndX = std::min<int>(chain->leastCutEndX, p->X);
            if (p->Row + 2 == row)
                chain->leastCutEndXTwoRowsUp = std::min<int>(chain->leastCutEndXTwoRowsUp, p->X);
            const int cutRow = p->Row + 1;
            if (seenInChain[cutRow] == chainNumber && rightmostX[cutRow] >= p->X)
                chain->cutsWithin = true;
        }
        if (seenInChain[p->Row] != chainNumber) {
            seenInChain[p->Row] = chainNumber;
            rightmostX[p->Row] = p->X;
        } else {
            rightmostX[p->Row] = std::max<int>(rightmostX[p->Row], p->X);
        }
    }

private:
    OutlineChain* chain = nullptr;
    std::vector<int> rightmostX = std::vector<int>(65537, 0);
    std::vector<std::uint32_t> seenInChain = std::vector<std::uint32_t>(65537, 0);
    std::uint32_t chainNumber = 0;
};

ChainSummariser& chainSummariser()
{
    thread_local ChainSummariser summariser;
    return summariser;
}

// One walk over the outline: the recent points, and for each chain of older
// points its summary.
void buildIndex(OutlineIndex& index, int row)
{
    ChainSummariser& summariser = chainSummariser();
    index.startRow(row);
    index.floor = index.dot->Bottom - 1;
    index.leading = {};
    index.segments.clear();
    index.chains.clear();
    bool inChain = false;
    for (TEdgePoint* p = index.dot->OpenOutline; p; p = p->Next) {
        if (p->Row + 1 >= row) {
            index.segments.push_back(segmentOf(p));
            inChain = false;
            continue;
        }
        if (!inChain) {
            if (index.segments.empty()) {
                summariser.start(index.leading, p);
            } else {
                index.segments.back().chain = static_cast<std::int32_t>(index.chains.size());
                summariser.start(index.chains.emplace_back(), p);
            }
            inChain = true;
        }
        summariser.add(p, row, index.floor);
    }
    index.valid = true;
    index.carried = false;
}

// Joins the pieces of one chain of the next row: the previous row's chains
// and the points that were recent then and are older now.
class ChainJoin {
public:
    // `sameFloor`: the floor is the previous row's, so the rightmost points
    // the older chains found from it still count.
    ChainJoin(OutlineChain& target, bool sameFloor) : chain(target), sameFloor(sameFloor) { chain = {}; }

    void addOlderChain(const OutlineChain& piece)
    {
        if (!piece.first)
            return;
        if (!chain.first)
            chain.first = piece.first;
        chain.minX = std::min(chain.minX, piece.minX);
        chain.maxX = std::max(chain.maxX, piece.maxX);
        chain.leastCutEndX = std::min(chain.leastCutEndX, piece.leastCutEndX);
        if (sameFloor)
            considerRightmost(piece.rightmostFromFloor);
        // Its points two rows up then are three rows up now: they end cuts
        // of the points just demoted before them.
        if (piece.cutsWithin || piece.leastCutEndXTwoRowsUp <= rightmostDemotedX)
            chain.cutsWithin = true;
        // Two older chains can cut each other on any row: only a walk tells.
        if (olderChains++ > 0)
            needsWalk = true;
    }

    // A point of the previous row's row - 1, now two rows up (never below
    // the floor, which is at most one row above the previous row).
    void addDemoted(TEdgePoint* p)
    {
        if (!chain.first)
            chain.first = p;
        chain.minX = std::min<int>(chain.minX, p->X);
        chain.maxX = std::max<int>(chain.maxX, p->X);
        considerRightmost(p);
        if (endsCut(p)) {
            chain.leastCutEndX = std::min<int>(chain.leastCutEndX, p->X);
            chain.leastCutEndXTwoRowsUp = std::min<int>(chain.leastCutEndXTwoRowsUp, p->X);
        }
        rightmostDemotedX = std::max<int>(rightmostDemotedX, p->X);
    }

    // Walks the chain when its pieces could not be joined from summaries.
    void finish(TEdgePoint* end, int row, int floor)
    {
        if (!needsWalk)
            return;
        ChainSummariser& summariser = chainSummariser();
        TEdgePoint* first = chain.first;
        chain = {};
        summariser.start(chain, first);
        for (TEdgePoint* p = first; p != end; p = p->Next)
            summariser.add(p, row, floor);
    }

private:
    void considerRightmost(TEdgePoint* p)
    {
        if (p && (!chain.rightmostFromFloor || p->X > chain.rightmostFromFloor->X))
            chain.rightmostFromFloor = p;
    }

    OutlineChain& chain;
    bool sameFloor;
    int rightmostDemotedX = -1;
    int olderChains = 0;
    bool needsWalk = false;
};

// The index of `row` from the one the end of the previous row left: the
// points of row - 2 were recent and join the older points now.
void advanceIndex(OutlineIndex& index, int row)
{
    const int floor = index.dot->Bottom - 1;
    const bool sameFloor = floor == index.floor;
    // The floor moves only to the previous row's row - 1, above every older point.
    if (!sameFloor && floor < row - 2) {
        buildIndex(index, row);
        return;
    }
    index.floor = floor;
    thread_local std::vector<OutlineSegment> previous;
    thread_local std::vector<OutlineChain> previousChains;
    previous.swap(index.segments);
    previousChains.swap(index.chains);
    index.segments.clear();
    index.chains.clear();
    auto previousChain = [&](std::size_t i) -> const OutlineChain& {
        const std::int32_t c = previous[i].chain;
        return c < 0 ? kNoChain : previousChains[static_cast<std::size_t>(c)];
    };
    const OutlineChain leading = index.leading;
    index.startRow(row);
    std::size_t i = 0;
    {
        ChainJoin join(index.leading, sameFloor);
        join.addOlderChain(leading);
        for (; i < previous.size() && previous[i].point->Row + 1 < row; ++i) {
            join.addDemoted(previous[i].point);
            join.addOlderChain(previousChain(i));
        }
        join.finish(i < previous.size() ? previous[i].point : nullptr, row, floor);
    }
    while (i < previous.size()) {
        index.segments.push_back(previous[i]);
        OutlineChain chain;
        {
            ChainJoin join(chain, sameFloor);
            join.addOlderChain(previousChain(i));
            for (++i; i < previous.size() && previous[i].point->Row + 1 < row; ++i) {
                join.addDemoted(previous[i].point);
                join.addOlderChain(previousChain(i));
            }
            join.finish(i < previous.size() ? previous[i].point : nullptr, row, floor);
        }
        index.setChain(index.segments.size() - 1, chain);
    }
    index.valid = true;
    index.carried = false;
}

class OutlineIndexes {
public:
    // Open outlines shorter than `least` points are walked point by point.
    explicit OutlineIndexes(int least) : leastLength(least) {}

    // The dot's index for this row, or null when its outline is short.
    OutlineIndex* find(TDotRec* dot, int row)
    {
        // A dot found short stays on the walk for the rest of the row.
        if (dot->ShortOutlineRow == row)
            return nullptr;
        if (dot->OutlineIndexSlot < 0) {
            if (!isLong(dot)) {
                dot->ShortOutlineRow = row;
                return nullptr;
            }
            dot->OutlineIndexSlot = static_cast<std::int32_t>(entries.size());
            entries.emplace_back().dot = dot;
        }
        OutlineIndex& index = entries[static_cast<std::size_t>(dot->OutlineIndexSlot)];
        // Once indexed, a dot stays indexed: the index serves outlines of any length.
        if (!index.valid || index.row != row) {
            if (index.carried && index.carriedRow == row - 1)
                advanceIndex(index, row);
            else
                buildIndex(index, row);
        }
        return &index;
    }

    // SetRightEnd(dot, dot->Bottom) at the end of `row` from the index, when
    // the dot's index is current. Every recent point lies on the floor row or
    // below it; of each chain of older points its rightmost one there counts.
    bool setRightEndAtRowEnd(TDotRec* dot, int row)
    {
        if (dot->OutlineIndexSlot < 0)
            return false;
        OutlineIndex& index = entries[static_cast<std::size_t>(dot->OutlineIndexSlot)];
        if (!index.valid || index.row != row || index.floor != dot->Bottom - 1)
            return false;
        TEdgePoint* right = dot->OpenOutline;
        // The segment whose point is the right end, -1 when it is an older point.
        int rightSegment = index.leading.first ? -1 : 0;
        auto consider = [&](TEdgePoint* p, int segment) {
            if (p && p->X > right->X) {
                right = p;
                rightSegment = segment;
            }
        };
        consider(index.leading.rightmostFromFloor, -1);
        for (std::size_t i = 0; i < index.segments.size(); ++i) {
            const OutlineSegment& sg = index.segments[i];
            consider(sg.point, static_cast<int>(i));
            consider(index.chainOf(i).rightmostFromFloor, -1);
        }
        closeBehind(dot, right);
        index.invalidate();
        // Cut behind a recent point, the outline is still the one the index
        // describes up to that point: the next row takes the index over.
        if (rightSegment >= 0) {
            index.segments.resize(static_cast<std::size_t>(rightSegment) + 1);
            index.segments.back().chain = -1;
            index.carried = true;
            index.carriedRow = row;
        }
        return true;
    }

    static void invalidate(TDotRec* dot, OutlineIndexes* indexes)
    {
        if (indexes && dot->OutlineIndexSlot >= 0)
            indexes->entries[static_cast<std::size_t>(dot->OutlineIndexSlot)].invalidate();
    }

private:
    bool isLong(const TDotRec* dot) const
    {
        int n = 0;
        for (const TEdgePoint* p = dot->OpenOutline; p && n < leastLength; p = p->Next)
            ++n;
        return n >= leastLength;
    }

    int leastLength;

    std::deque<OutlineIndex> entries;
};

// SetRightEnd's choice among the recent points before segment `end`.
// (Every point of the index is recent, so only the column decides.)
TEdgePoint* rightEndBefore(const OutlineIndex& index, std::size_t end)
{
    TEdgePoint* right = index.dot->OpenOutline;
    int rightX = right->X;
    for (std::size_t i = 0; i < end; ++i) {
        const OutlineSegment& sg = index.segments[i];
        if (!sg.removed && sg.x > rightX) {
            right = sg.point;
            rightX = sg.x;
        }
    }
    return right;
}

// SetRightEnd's choice among the recent points once s and e have joined:
// when the last prune left its choice R last, every point before R lies left
// of it, so only s, e and R can be the choice; otherwise every point counts.
TEdgePoint* rightEndAfterRun(const OutlineIndex& index, TEdgePoint* previousRight, std::size_t ie)
{
    const std::vector<OutlineSegment>& segments = index.segments;
    std::size_t at = segments.size();
    if (previousRight) {
        if (segments.back().point == previousRight)
            at = segments.size() - 1;
        else if (ie >= 2 && segments[ie - 2].point == previousRight && ie + 1 == segments.size())
            at = ie - 2;
    }
    if (at == segments.size())
        return rightEndBefore(index, segments.size());
    // In outline order: s and e before R, or R before s and e.
    const OutlineSegment* s = &segments[ie - 1];
    const OutlineSegment* e = &segments[ie];
    const OutlineSegment* r = &segments[at];
    const std::array<const OutlineSegment*, 3> order = at > ie ? std::array{s, e, r} : std::array{r, s, e};
    TEdgePoint* right = index.dot->OpenOutline;
    int rightX = right->X;
    for (const OutlineSegment* sg : order)
        if (sg->x > rightX) {
            right = sg->point;
            rightX = sg->x;
        }
    return right;
}

// Joins the run's points s and e, already linked behind segment k's point, to
// the index, prunes from the first point in the run's last column and sets
// the right end, as the walk over the points does. The segments at the end
// that an earlier prune of this row checked, and that nothing changed since,
// cannot cut any more: only the ones before them are checked again. Where
// the index does not cover a case, the walk over the points finishes the work
// and the index is built again at the next run.
void pruneIndexed(OutlineIndex& index, int k, TEdgePoint* s, TEdgePoint* e, bool aWasFirst, int row)
{
    TDotRec* dot = index.dot;
    std::vector<OutlineSegment>& segments = index.segments;
    TEdgePoint* previousRight = index.lastIsRightEnd ? segments.back().point : nullptr;
    index.invalidate();
    index.lastIsRightEnd = false;
    std::size_t ie;
    if (aWasFirst) {
        if (segments[0].point == previousRight)
            previousRight = nullptr;  // gone to the closed outline
        segments[0] = segmentOf(s);
        segments.insert(segments.begin() + 1, segmentOf(e));
        ie = 1;
        index.changedFrom(0);
    } else {
        const auto at = segments.begin() + k + 1;
        segments.insert(at, {segmentOf(s), segmentOf(e)});
        ie = static_cast<std::size_t>(k) + 2;
        // Segment k's own columns stay; its chain was empty.
        index.changedFrom(static_cast<std::size_t>(k) + 1);
    }
    const int xe = e->X;

    // The prune starts at the first point in column xe: e, unless an earlier one.
    auto fallBack = [&](TEdgePoint* from, std::size_t segmentsBefore) {
        pruneAndSetRightEnd(dot, from, rightEndBefore(index, segmentsBefore), row);
    };
    if (index.leading.first && index.leading.minX <= xe && xe <= index.leading.maxX) {
        // Older points never count for the right end here: the first point
        // is the choice among those before the prune's start.
        for (TEdgePoint* p = index.leading.first; p != segments[0].point; p = p->Next)
            if (p->X == xe) {
                pruneAndSetRightEnd(dot, p, dot->OpenOutline, row);
                return;
            }
    }
    std::size_t f = ie;
    // Nothing before e reaches column xe: the prune starts at e.
    const std::size_t searchEnd = index.reachBeforeSegment(ie) < xe ? 0 : ie;
    for (std::size_t i = 0; i < searchEnd; ++i) {
        if (segments[i].x == xe) {
            f = i;
            break;
        }
        const OutlineChain& c = index.chainOf(i);
        if (c.first && c.minX <= xe && xe <= c.maxX) {
            TEdgePoint* first = c.first;
            while (first->X != xe && first != segments[i + 1].point)
                first = first->Next;
            if (first->X == xe) {
                fallBack(first, i + 1);
                return;
            }
        }
    }

    // Cut ends over the segments from i on: the checked tail's, extended
    // over the segments before it.
    const std::size_t m = segments.size();
    const std::size_t tail = std::min(index.checkedTail, m - ie - 1);
    const std::size_t tailStart = m - tail;
    thread_local std::vector<CutEnds> cutEnds;
    cutEnds.resize(m + 1);
    cutEnds[tailStart] = index.tailCutEnds[tail];
    for (std::size_t i = tailStart; i-- > f;)
        cutEnds[i] = leastOf(cutEnds[i + 1], index.cutEndsOf(i));

    std::size_t firstRemoved = m;
    std::size_t lastRemoved = 0;
    for (std::size_t i = f; i < tailStart;) {
        OutlineSegment& sg = segments[i];
        TEdgePoint* p = sg.point;
        // The chain behind p is, after a cut, that of segment `chainOf`.
        std::size_t chainOf = i;
        if (sg.row == row) {
            if (cutEnds[i + 1].recent <= sg.x) {
                // The cut ends at the last point that can end it: the first
                // one with none behind it.
                auto cutEndsFrom = [&](std::size_t t) {
                    return t <= tailStart ? cutEnds[t] : index.tailCutEnds[m - t];
                };
                std::size_t j = i + 1;
                while (index.cutEndsOf(j).recent > sg.x || cutEndsFrom(j + 1).recent <= sg.x)
                    ++j;
                TEdgePoint* b = segments[j].point;
                TEdgePoint* after = b->Next;
                b->Next = nullptr;
                FreeEdgeList(p->Next);
                p->Next = after;
                sg.chain = segments[j].chain;
                for (std::size_t t = i + 1; t <= j; ++t)
                    segments[t].removed = true;
                firstRemoved = std::min(firstRemoved, i + 1);
                lastRemoved = j;
                chainOf = j;
            }
        } else if (cutEnds[i].chainTwoUp <= sg.x) {
            fallBack(p, i);
            return;
        }
        const OutlineChain& chain = index.chainOf(i);
        if (chain.first && (chain.cutsWithin || chain.maxX >= cutEnds[chainOf + 1].chain)) {
            fallBack(chain.first, i + 1);
            return;
        }
        i = chainOf + 1;
    }

    // What is left of the checked tail behind the last cut.
    std::size_t keptTail = tail;
    if (firstRemoved < m) {
        keptTail = std::min(tail, m - 1 - lastRemoved);
        // The last right end stays the choice unless a cut took it.
        if (previousRight) {
            // It is last, or just before s when the run joined behind it.
            const bool last = segments.back().point == previousRight;
            const bool beforeS = !last && ie >= 2 && segments[ie - 2].point == previousRight;
            if ((!last && !beforeS) || segments[last ? m - 1 : ie - 2].removed)
                previousRight = nullptr;
        }
        std::size_t kept = firstRemoved;
        for (std::size_t i = firstRemoved; i < m; ++i)
            if (!segments[i].removed)
                segments[kept++] = segments[i];
        segments.resize(kept);
        index.changedFrom(firstRemoved - 1);  // the pruned point took another chain
    }

    TEdgePoint* right = rightEndAfterRun(index, previousRight, ie);
    closeBehind(dot, right);
    if (right == dot->OpenOutline && index.leading.first)
        return;  // an older first point ends the outline: built again at the next run
    std::size_t r = segments.size() - 1;
    while (segments[r].point != right)
        --r;
    const bool truncated = r + 1 < segments.size();
    segments.resize(r + 1);
    segments[r].chain = -1;
    index.changedFrom(r);
    index.checkedTail = keptTail;
    index.checkedFrom(f, truncated);
    index.lastIsRightEnd = true;
    index.valid = true;
}

void mergeInto(TDotRec* d, TDotRec* e, int row, bool literal)
{
    appendClosed(d, e->ClosedOutline, e->ClosedTail);
    e->ClosedOutline = e->ClosedTail = nullptr;
    if (!d->OpenOutline) {
        d->OpenOutline = e->OpenOutline;
    } else {
        lastPoint(d->OpenOutline)->Next = e->OpenOutline;
        if (literal) {
            pruneFromLiterally(d->OpenOutline);
            SetRightEnd(d, row);
        } else {
            pruneAndSetRightEnd(d, d->OpenOutline, d->OpenOutline, row);
        }
    }
    widenOpenRange(d, e->OpenMinX, e->OpenMaxX);
    e->OpenOutline = e->OpenRightEnd = nullptr;
    d->CoreCount += e->CoreCount;
    d->RedMean += e->RedMean;
    d->RedVariance += e->RedVariance;
    delete e;
}

void joinRunByWalk(TDotRec* d, int xe, int row, bool literal);

bool holdsSpan(TDotRec* dot, int xs, int xe, int row, OutlineIndexes* indexes)
{
    if (OutlineIndex* index = indexes ? indexes->find(dot, row) : nullptr)
        return index->findSpan(xs, xe) >= 0;
    return FindSpan(dot->OpenOutline, xs, xe, row) != nullptr;
}

// The open-dot list in list order, with each dot's column range and first
// open column, kept beside the list so that a run finds the dots that may
// hold its span from a few arrays instead of by visiting every dot.
class OpenDotOrder {
public:
    void rebuild(TDotRec* list)
    {
        dots.clear();
        minX.clear();
        maxX.clear();
        firstX.clear();
        for (TDotRec* d = list; d; d = d->Next)
            insert(dots.size(), d);
    }

    std::size_t size() const { return dots.size(); }
    TDotRec* dot(std::size_t j) const { return dots[j]; }
    int firstColumn(std::size_t j) const { return firstX[j]; }
    bool mayHoldSpan(std::size_t j, int xs, int xe) const { return minX[j] <= xe && maxX[j] >= xs; }

    void insert(std::size_t j, TDotRec* d)
    {
        dots.insert(dots.begin() + static_cast<std::ptrdiff_t>(j), d);
        minX.insert(minX.begin() + static_cast<std::ptrdiff_t>(j), d->OpenMinX);
        maxX.insert(maxX.begin() + static_cast<std::ptrdiff_t>(j), d->OpenMaxX);
        firstX.insert(firstX.begin() + static_cast<std::ptrdiff_t>(j), d->OpenOutline->X);
    }

    void erase(std::size_t j)
    {
        const auto at = static_cast<std::ptrdiff_t>(j);
        dots.erase(dots.begin() + at);
        minX.erase(minX.begin() + at);
        maxX.erase(maxX.begin() + at);
        firstX.erase(firstX.begin() + at);
    }

    // The dot at j changed its range or its first point.
    void refresh(std::size_t j)
    {
        minX[j] = dots[j]->OpenMinX;
        maxX[j] = dots[j]->OpenMaxX;
        firstX[j] = dots[j]->OpenOutline->X;
    }

private:
    std::vector<TDotRec*> dots;
    std::vector<int> minX;
    std::vector<int> maxX;
    std::vector<int> firstX;
};

// The list's dots in list order, from the order kept beside it or the links,
// starting at `first`, which is in slot `firstSlot` of the order.
class ListWalk {
public:
    ListWalk(TDotRec* first, std::size_t firstSlot, OpenDotOrder* order)
        : order(order), current(first), position(firstSlot)
    {
    }

    TDotRec* dot() const { return order ? (position < order->size() ? order->dot(position) : nullptr) : current; }
    std::size_t slot() const { return position; }
    void advance()
    {
        ++position;
        if (!order)
            current = current->Next;
    }
    bool mayHoldSpan(int xs, int xe, bool literal) const
    {
        return order ? order->mayHoldSpan(position, xs, xe) : corvala::mayHoldSpan(current, xs, xe, literal);
    }

private:
    OpenDotOrder* order;
    TDotRec* current;
    std::size_t position;
};

// The dot of the list that takes the run: the first whose open outline holds
// its span, with the span's first point (and the index's segment).
struct SpanHolder {
    TDotRec* dot = nullptr;
    TEdgePoint* a = nullptr;
    OutlineIndex* index = nullptr;
    int segment = -1;
    std::size_t slot = 0;
};

SpanHolder findSpanHolder(TDotRec* list, int xs, int xe, int row, bool literal, OutlineIndexes* indexes,
                          OpenDotOrder* order)
{
    SpanHolder holder;
    for (ListWalk walk(list, 0, order); TDotRec* candidate = walk.dot(); walk.advance()) {
        if (!walk.mayHoldSpan(xs, xe, literal))
            continue;
        OutlineIndex* index = indexes ? indexes->find(candidate, row) : nullptr;
        if (index) {
            holder.segment = index->findSpan(xs, xe);
            holder.a = holder.segment >= 0 ? index->segments[static_cast<std::size_t>(holder.segment)].point : nullptr;
        } else {
            holder.a = FindSpan(candidate->OpenOutline, xs, xe, row);
        }
        if (holder.a) {
            holder.dot = candidate;
            holder.index = index;
            holder.slot = walk.slot();
            return holder;
        }
    }
    return {};
}

// A new dot for the run behind the last dot, from the first on, whose first
// open point lies left of xs.
void insertNewDot(TDotRec* list, int xs, int xe, int core, Extended red, Extended redSquares, int row,
                  OpenDotOrder* order)
{
    TDotRec* after = list;
    std::size_t slot = 0;
    if (order) {
        while (slot + 1 < order->size() && order->firstColumn(slot + 1) < xs)
            ++slot;
        after = order->dot(slot);
    } else {
        while (after->Next && after->Next->OpenOutline->X < xs)
            after = after->Next;
    }
    TDotRec* dot = NewDot(xs, xe, row, core, red, redSquares);
    dot->Next = after->Next;
    after->Next = dot;
    if (order)
        order->insert(slot + 1, dot);
}

TDotRec* addRun(TDotRec* list, int xs, int xe, int core, Extended red, Extended redSquares, int row,
                bool literal, OutlineIndexes* indexes, OpenDotOrder* order)
{
    if (!list || xe < list->OpenOutline->X) {
        TDotRec* dot = NewDot(xs, xe, row, core, red, redSquares);
        dot->Next = list;
        if (order)
            order->insert(0, dot);
        return dot;
    }

    const SpanHolder holder = findSpanHolder(list, xs, xe, row, literal, indexes, order);
    TDotRec* d = holder.dot;
    if (!d) {
        insertNewDot(list, xs, xe, core, red, redSquares, row, order);
        return list;
    }

    // Both points exist before the outline changes, so a failed allocation
    // leaves the dot as it was.
    TEdgePoint* a = holder.a;
    TEdgePoint* s = NewEdgePoint(xs, row);
    TEdgePoint* e;
    try {
        e = NewEdgePoint(xe, row);
    } catch (const std::bad_alloc&) {
        FreeEdgeList(s);
        throw;
    }
    s->Next = e;
    e->Next = a->Next;
    const bool aWasFirst = a == d->OpenOutline;
    if (aWasFirst) {
        pushClosedFront(d, a);
        d->OpenOutline = s;
    } else {
        a->Next = s;
    }
    widenOpenRange(d, xs, xe);
    if (holder.index)
        pruneIndexed(*holder.index, holder.segment, s, e, aWasFirst, row);
    else
        joinRunByWalk(d, xe, row, literal);
    OutlineIndexes::invalidate(d, holder.index ? nullptr : indexes);
    d->CoreCount += core;
    d->RedMean += red;
    d->RedVariance += redSquares;
    d->Open = true;

    // Every later dot that holds the span as well is merged into d.
    if (order)
        order->refresh(holder.slot);
    TDotRec* before = d;
    for (ListWalk walk(d->Next, holder.slot + 1, order); TDotRec* e2 = walk.dot();) {
        if (walk.mayHoldSpan(xs, xe, literal) && holdsSpan(e2, xs, xe, row, indexes)) {
            before->Next = e2->Next;
            if (order)
                order->erase(walk.slot());
            else
                walk.advance();
            mergeInto(d, e2, row, literal);
            OutlineIndexes::invalidate(d, indexes);
            if (order)
                order->refresh(holder.slot);
        } else {
            before = e2;
            walk.advance();
        }
    }
    return list;
}

// PruneOutline from the first open point in column xe, then SetRightEnd, by
// walking the points.
void joinRunByWalk(TDotRec* d, int xe, int row, bool literal)
{
    TEdgePoint* firstAtEnd = d->OpenOutline;
    TEdgePoint* right = firstAtEnd;
    while (firstAtEnd->X != xe) {
        firstAtEnd = firstAtEnd->Next;
        if (!literal && firstAtEnd->X != xe)
            considerRightEnd(right, firstAtEnd, row);
    }
    if (literal) {
        pruneFromLiterally(firstAtEnd);
        SetRightEnd(d, row);
    } else {
        pruneAndSetRightEnd(d, firstAtEnd, right, row);
    }
}

// Adds a run; a run that cannot be allocated is reported and dropped.
TDotRec* addRunReportingFailure(TDotRec* list, int xs, int xe, int core, Extended red, Extended redSquares,
                                int row, bool literal, OutlineIndexes* indexes = nullptr,
                                OpenDotOrder* order = nullptr)
{
    try {
        return addRun(list, xs, xe, core, red, redSquares, row, literal, indexes, order);
    } catch (const std::bad_alloc&) {
        showAnalysisError(kOutOfMemoryCaption, kOutOfMemoryText);
        return list;
    }
}

// ---- the overlay -----------------------------------------------------------

class OverlayCanvas : public AnalysisCanvas {
public:
    OverlayCanvas(int width, int height) : columns(width), rows(height), values(buffer())
    {
        // One frame-sized buffer serves every call, so no call pays for fresh pages.
        values.assign(static_cast<std::size_t>(width) * height, kOverlayFill);
        for (int i = 0; i < 256; ++i)
            palette[i] = qRgb(i, i, i);
        palette[kOverlayFill] = qRgb(127, 0, 0);
        palette[kOverlayOutline] = qRgb(255, 0, 0);
    }

    int width() const override { return columns; }
    int height() const override { return rows; }
    QRgb pixel(int x, int y) const override { return palette[values[index(x, y)]]; }
    void setPixel(int x, int y, QRgb colour) override
    {
        if (x >= 0 && y >= 0 && x < columns && y < rows)
            values[index(x, y)] = valueOf(colour);
    }
    void drawIndexed(const std::uint8_t*, int, int, qsizetype, const QRgb*) override {}

    std::uint8_t* row(int y) { return values.data() + index(0, y); }
    void drawOnto(AnalysisCanvas& canvas) const
    {
        canvas.drawIndexed(values.data(), columns, rows, columns, palette.data());
    }

protected:
    void plot(int x, int y) override { setPixel(x, y, penColor()); }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * columns + x; }
    static std::uint8_t valueOf(QRgb colour)
    {
        if (colour == qRgb(255, 0, 0))
            return kOverlayOutline;
        return static_cast<std::uint8_t>(qGray(colour));
    }

    static std::vector<std::uint8_t>& buffer()
    {
        thread_local std::vector<std::uint8_t> kept;
        return kept;
    }

    int columns;
    int rows;
    std::vector<std::uint8_t>& values;
    std::array<QRgb, 256> palette{};
};

// ---- the scan ----------------------------------------------------------------

class Scan {
public:
    Scan(const segmentation_detail::Options& options, const PictureView& bitmap, int threshold, int margin,
         int channel, int level, OverlayCanvas* overlay)
        : options(options), bitmap(bitmap), margin(margin), channel(channel), overlay(overlay),
          lowCore(coreBelow(level)), highCore(coreAbove(2 * threshold - level)), indexes(options.indexedOutlineLength)
    {
    }

    void row(int y, const std::uint8_t* high, const std::uint8_t* values, const std::uint8_t* reds,
             const WeightRow& weights)
    {
        const int first = margin + 3;
        const int last = bitmap.width - 3 - margin;
        std::uint8_t* shown = overlay ? overlay->row(y) : nullptr;
        if (shown)
            std::fill(shown + first, shown + last + 1, 255);

        // The row's high weight is summed left to right over its high pixels
        // only: adding a low pixel's 0.0 leaves a non-negative sum as it is,
        // so the sum equals the one over every pixel, and it runs alongside
        // the runs instead of in a loop of its own.
        const bool literalSum = options.literalListWalks;
        double rowHigh = 0;
        if (literalSum)
            for (int x = first; x <= last; ++x)
                rowHigh += high[x] * weights.weights[x];

        int start = first;
        while (start <= last) {
            const std::uint8_t runClass = high[start];
            const void* other = std::memchr(high + start + 1, runClass ^ 1, static_cast<std::size_t>(last - start));
            if (!other) {
                // Still open at the end of the row: dropped, but its pixels weigh.
                if (runClass && !literalSum)
                    rowHigh = addWeights(rowHigh, weights, start, last);
                break;
            }
            const int end = static_cast<int>(static_cast<const std::uint8_t*>(other) - high);
            const bool runIsHigh = runClass != 0;
            // The run covers start..end: the pixel of the other class closes it.
            RunSums sums;
            if (runIsHigh) {
                sums = sumRun(reds, values, start, end, highCore);
                if (!literalSum)
                    rowHigh = addWeights(rowHigh, weights, start, end - 1);
                if (shown)
                    std::fill(shown + start, shown + end + 1, 255);
            } else {
                sums = sumRun(reds, values, start, end, lowCore);
                if (shown)
                    paintLowRun(values, shown, start, end, lowCore, channel <= 2 ? 160 : 0);
            }
            TDotRec*& list = runIsHigh ? highList : lowList;
            const bool literal = options.literalListWalks;
            list = addRunReportingFailure(list, start, end, sums.core, static_cast<Extended>(sums.red),
                                          static_cast<Extended>(sums.redSquares), y, literal,
                                          literal ? nullptr : &indexes,
                                          literal ? nullptr : (runIsHigh ? &highOrder : &lowOrder));
            start = end;
        }
        highWeight += rowHigh;
    }

    TDotRec* highList = nullptr;
    TDotRec* lowList = nullptr;
    double highWeight = 0;

    OutlineIndexes* outlineIndexes() { return options.literalListWalks ? nullptr : &indexes; }

    // The row's end closed dots: the orders beside the lists follow them.
    void listsClosed()
    {
        highOrder.rebuild(highList);
        lowOrder.rebuild(lowList);
    }

private:
    const segmentation_detail::Options& options;
    const PictureView& bitmap;
    int margin;
    int channel;
    OverlayCanvas* overlay;
    CoreRange lowCore;
    CoreRange highCore;
    OutlineIndexes indexes;
    OpenDotOrder highOrder;
    OpenDotOrder lowOrder;
};

}  // namespace

// ---- the steps ---------------------------------------------------------------

TDotRec* NewDot(int xs, int xe, int Row, int CoreCount, Extended RedSum, Extended RedSqSum)
{
    std::unique_ptr<TDotRec> dot(AllocateDot());
    dot->RedMean = RedSum;
    dot->RedVariance = RedSqSum;
    dot->CoreCount = CoreCount;
    dot->Left = xs;
    dot->Right = xe;
    dot->Top = dot->Bottom = Row;
    TEdgePoint* start = NewEdgePoint(xs, Row);
    try {
        start->Next = NewEdgePoint(xe, Row);
    } catch (const std::bad_alloc&) {
        FreeEdgeList(start);
        throw;
    }
    dot->OpenOutline = start;
    dot->OpenRightEnd = start->Next;
    dot->Open = true;
    dot->OpenMinX = xs;
    dot->OpenMaxX = xe;
    return dot.release();
}

TEdgePoint* FindSpan(TEdgePoint* Outline, int xs, int xe, int Row)
{
    for (TEdgePoint* a = Outline; a && a->Next; a = a->Next) {
        const TEdgePoint* b = a->Next;
        if (a->X <= xe && a->Row >= Row - 1 && b->X >= xs && b->Row >= Row - 1)
            return a;
    }
    return nullptr;
}

void PruneOutline(TEdgePoint* P)
{
    const int r = P->Row;
    TEdgePoint* b = P->Next;
    while (b && b->Next) {
        if (b->Row == r - 1 && b->Next->Row >= r - 2 && b->X <= P->X) {
            TEdgePoint* after = b->Next;
            b->Next = nullptr;
            FreeEdgeList(P->Next);
            P->Next = after;
            b = after;
        } else {
            b = b->Next;
        }
    }
}

void SetRightEnd(TDotRec* D, int Row)
{
    TEdgePoint* right = D->OpenOutline;
    if (!right) {
        D->OpenRightEnd = nullptr;
        return;
    }
    for (TEdgePoint* p = right->Next; p; p = p->Next)
        if (p->Row > Row - 2 && p->X > right->X)
            right = p;
    closeBehind(D, right);
}

TDotRec* AddRunToDots(TDotRec* List, int xs, int xe, int CoreCount, Extended RedSum, Extended RedSqSum, int Row)
{
    return addRunReportingFailure(List, xs, xe, CoreCount, RedSum, RedSqSum, Row, false);
}

namespace {

// How the scan closes the dots of a row: with its outline index, and,
// when `measure` is set, measuring each kept dot at once (on `canvas`).
struct Closing {
    OutlineIndexes* indexes = nullptr;
    int row = 0;
    bool measure = false;
    AnalysisCanvas* canvas = nullptr;
};

TDotRec* closeDots(TDotRec* Result, TDotRec*& List, int Margin, int HB, int WB, const Closing& closing);
void measureDot(AnalysisCanvas* canvas, TDotRec* d);

}  // namespace

TDotRec* CloseDots(TDotRec* Result, TDotRec*& List, int Margin, int HB, int WB)
{
    return closeDots(Result, List, Margin, HB, WB, {});
}

namespace {

TDotRec* closeDots(TDotRec* Result, TDotRec*& List, int Margin, int HB, int WB, const Closing& closing)
{
    OutlineIndexes* indexes = closing.indexes;
    const int row = closing.row;
    TDotRec** link = &List;
    while (TDotRec* d = *link) {
        if (d->Open) {
            d->Open = false;
            if (!indexes || !indexes->setRightEndAtRowEnd(d, row))
                SetRightEnd(d, d->Bottom);
            const TEdgePoint* first = d->OpenOutline;
            d->Area += d->OpenRightEnd->X - first->X;
            d->Left = std::min<std::int32_t>(d->Left, first->X);
            d->Right = std::max<std::int32_t>(d->Right, d->OpenRightEnd->X);
            d->Bottom = first->Row;
            link = &d->Next;
            continue;
        }
        *link = d->Next;
        const std::int32_t w = d->Right - d->Left;
        const std::int32_t h = d->Bottom - d->Top;
        double aspect = w == 0 ? 0.0 : std::fabs(static_cast<double>(h) / w);
        if (aspect > 0 && aspect < 1)
            aspect = 1 / aspect;
        const bool drop = d->Area < 10 || d->Area < (static_cast<std::int64_t>(w) * h) / 4 ||
                          d->Top < Margin + 10 || d->Bottom > HB - 10 || d->Left < Margin + 10 ||
                          d->Right > WB - 10 || h < 3 || w < 3 || aspect > 2;
        if (drop) {
            FreeDot(d);
            continue;
        }
        d->OutlineIndexSlot = -1;  // the scan's index ends with the scan
        d->RedMean = d->RedMean / d->Area;
        d->RedVariance = d->RedVariance / d->Area - d->RedMean * d->RedMean;
        if (d->RedVariance < 0)
            d->RedVariance = 0;
        if (closing.measure)
            measureDot(closing.canvas, d);
        d->Next = Result;
        Result = d;
    }
    return Result;
}

// MeasureContour's work on one dot: its open outline joins the front of the
// closed one, which is drawn and measured.
void measureDot(AnalysisCanvas* canvas, TDotRec* d)
{
    for (TEdgePoint* p = d->OpenOutline; p;) {
        TEdgePoint* next = p->Next;
        pushClosedFront(d, p);
        p = next;
    }
    d->OpenOutline = nullptr;
    d->OpenRightEnd = nullptr;
    const TEdgePoint* first = d->ClosedOutline;
    if (!first)
        return;

    double length = 0;
    std::int64_t area = 0;
    std::int64_t sx = 0;
    std::int64_t sy = 0;
    auto addPair = [&](const TEdgePoint* p, const TEdgePoint* q) {
        length += PointDistance(p->X, p->Row, q->X, q->Row);
        const std::int64_t c = static_cast<std::int64_t>(p->X) * q->Row - static_cast<std::int64_t>(q->X) * p->Row;
        area += c;
        sx += (static_cast<std::int64_t>(p->X) + q->X) * c;
        sy += (static_cast<std::int64_t>(p->Row) + q->Row) * c;
    };
    if (canvas)
        canvas->moveTo(first->X, first->Row);
    const TEdgePoint* p = first;
    for (; p->Next; p = p->Next) {
        addPair(p, p->Next);
        if (canvas)
            canvas->lineTo(p->Next->X, p->Next->Row);
    }
    if (canvas)
        canvas->lineTo(first->X, first->Row);
    addPair(p, first);

    d->Perimeter = roundHalfEvenInt(length);
    if (area != 0) {
        d->Area = saturatedInt(std::abs(roundRatioHalfEven(area, 2)));
        d->CentreX = saturatedInt(roundRatioHalfEven(sx, 3 * area));
        d->CentreY = saturatedInt(roundRatioHalfEven(sy, 3 * area));
    }
}

}  // namespace

void MeasureContour(AnalysisCanvas* Canvas, TDotRec* Chain)
{
    if (Canvas)
        Canvas->setPenColor(qRgb(255, 0, 0));
    for (TDotRec* d = Chain; d; d = d->Next)
        measureDot(Canvas, d);
}

Extended SegmentDots(AnalysisCanvas* Canvas, const PictureView& Bitmap, int Threshold, int Margin,
                     const ProgressCallback& Gauge, TDotRec*& DarkDots, TDotRec*& LightDots, int Channel, int Level)
{
    return segmentation_detail::SegmentDotsWith({}, Canvas, Bitmap, Threshold, Margin, Gauge, DarkDots, LightDots,
                                                Channel, Level);
}

namespace segmentation_detail {

namespace {

// A picture whose columns or rows do not fit an outline point, or a margin
// that puts the scan outside the picture, stops the analysis before the scan.
void refuseUnsegmentable(const PictureView& bitmap, int margin)
{
    if (bitmap.width > kLargestSegmentedSide || bitmap.height > kLargestSegmentedSide)
        throw AnalysisError(
            QStringLiteral("Range check error: a picture of %1 x %2 pixels; the dot analysis takes at most %3 x %3.")
                .arg(bitmap.width)
                .arg(bitmap.height)
                .arg(kLargestSegmentedSide));
    if (margin < 0)
        throw AnalysisError(QStringLiteral("Range check error: margin %1").arg(margin));
}

}  // namespace

Extended SegmentDotsWith(const Options& options, AnalysisCanvas* Canvas, const PictureView& Bitmap, int Threshold,
                         int Margin, const ProgressCallback& Gauge, TDotRec*& DarkDots, TDotRec*& LightDots,
                         int Channel, int Level)
{
    DarkDots = nullptr;
    LightDots = nullptr;
    refuseUnsegmentable(Bitmap, Margin);
    std::unique_ptr<OverlayCanvas> overlay;
    if (Canvas && Bitmap.width > 0 && Bitmap.height > 0)
        overlay = std::make_unique<OverlayCanvas>(Bitmap.width, Bitmap.height);

    const int firstRow = Margin + 3;
    const int lastRow = Bitmap.height - 3 - Margin;
    const int firstColumn = Margin + 3;
    const int lastColumn = Bitmap.width - 3 - Margin;
    const int hb = Bitmap.height - Margin;
    const int wb = Bitmap.width - Margin;

    Scan scan(options, Bitmap, Threshold, Margin, Channel, Level, overlay.get());
    // The quick scan measures and draws each kept dot as it closes, while its
    // points are still in the cache: every outline is drawn in the one red
    // over scan rows that are already done, so the overlay is the same as
    // when all are drawn at the end.
    Closing closing;
    closing.indexes = scan.outlineIndexes();
    closing.measure = !options.literalListWalks;
    closing.canvas = overlay.get();
    if (overlay)
        overlay->setPenColor(qRgb(255, 0, 0));
    double totalWeight = 0;
    if (firstRow <= lastRow && firstColumn <= lastColumn) {
        BorderWeightRows& weights = borderWeightRows();
        weights.prepare(Bitmap.width, Bitmap.height, Margin, firstRow, lastRow, firstColumn, lastColumn);
        RowPlanes planes(Bitmap, Threshold, Channel);
        std::vector<std::uint8_t> high(static_cast<std::size_t>(Bitmap.width));
        try {
            for (int y = firstRow; y <= lastRow; ++y) {
                reportProgress(Gauge, 40 + static_cast<int>(roundRatioHalfEven(60LL * y, Bitmap.height)));
                planes.centreOn(y);
                if (options.classifyRow)
                    options.classifyRow(y, high.data());
                else
                    planes.vote(y, high.data());
                const WeightRow& rowWeights = weights.row(y);
                scan.row(y, high.data(), planes.value(y), planes.red(y), rowWeights);
                totalWeight += rowWeights.total;
                closing.row = y;
                LightDots = closeDots(LightDots, scan.highList, Margin, hb, wb, closing);
                DarkDots = closeDots(DarkDots, scan.lowList, Margin, hb, wb, closing);
                scan.listsClosed();
            }
        } catch (...) {
            FreeDots(scan.highList);
            FreeDots(scan.lowList);
            FreeDots(LightDots);
            FreeDots(DarkDots);
            LightDots = DarkDots = nullptr;
            throw;
        }
    }
    closing.indexes = nullptr;
    LightDots = closeDots(LightDots, scan.highList, Margin, hb, wb, closing);
    DarkDots = closeDots(DarkDots, scan.lowList, Margin, hb, wb, closing);
    // Channel 3 grows with darkness: its low runs are the light regions.
    if (Channel == 3)
        std::swap(DarkDots, LightDots);

    if (!closing.measure) {
        MeasureContour(overlay.get(), DarkDots);
        MeasureContour(overlay.get(), LightDots);
    }
    if (Canvas) {
        if (overlay)
            overlay->drawOnto(*Canvas);
        Canvas->setPenColor(qRgb(255, 0, 0));
    }
    return totalWeight > 0 ? static_cast<Extended>(scan.highWeight) / static_cast<Extended>(totalWeight) : 0;
}

}  // namespace segmentation_detail

}  // namespace corvala
