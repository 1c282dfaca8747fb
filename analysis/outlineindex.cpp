#include "analysis/outlineindex.h"

#include "analysis/dotsegmentation.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace corvala::segmentation_detail {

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

namespace {

// A tail this short is pruned point by point: the sweep's set-up costs more
// than the few comparisons.
constexpr int kShortTail = 8;

bool isShort(const TEdgePoint* first)
{
    int n = 0;
    for (; first && n < kShortTail; first = first->Next)
        ++n;
    return !first;
}

// The points that survive the prunes are SetRightEnd's candidates, in order.
void pruneAndSetRightEndLiterally(TDotRec* dot, TEdgePoint* first, TEdgePoint* right, int row)
{
    for (TEdgePoint* p = first; p; p = p->Next)
        PruneOutline(p);
    for (TEdgePoint* p = first; p; p = p->Next)
        if (p != dot->OpenOutline)
            considerRightEnd(right, p, row);
    closeBehind(dot, right);
}

}  // namespace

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
    if (isShort(first)) {
        pruneAndSetRightEndLiterally(dot, first, right, row);
        return;
    }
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

namespace {

bool endsCut(const TEdgePoint* b)
{
    return b->Next && b->Next->Row + 1 >= b->Row;
}
OutlineSegment segmentOf(TEdgePoint* p)
{
    return {p, p->X, p->Row, -1, false};
}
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

// An older point's chain: the leading one or the one behind a segment.
struct OlderPoint {
    const TEdgePoint* point;
    std::int32_t chain;  // -1 for the leading chain
};

// Marks the chains with a point that an older point behind it would cut:
// one backward sweep with the least column of the cut ends per row, as the
// walk over the points does.
void markChainsCutFromBehind(OutlineIndex& index, const std::vector<OlderPoint>& older)
{
    thread_local std::vector<int> leastCutEndX(65537, kNone);
    thread_local std::vector<int> touchedRows;
    touchedRows.clear();
    for (auto it = older.rbegin(); it != older.rend(); ++it) {
        const TEdgePoint* p = it->point;
        if (leastCutEndX[p->Row] <= p->X)
            (it->chain < 0 ? index.leading : index.chains[static_cast<std::size_t>(it->chain)]).cutFromBehind = true;
        if (endsCut(p)) {
            // Slot r holds the cut ends of row r - 1, those a point of row r looks for.
            int& least = leastCutEndX[p->Row + 1];
            if (least == kNone)
                touchedRows.push_back(p->Row + 1);
            least = std::min<int>(least, p->X);
        }
    }
    for (int r : touchedRows)
        leastCutEndX[r] = kNone;
}

// One walk over the outline: the recent points, and for each chain of older
// points its summary.
void buildIndex(OutlineIndex& index, int row)
{
    thread_local std::vector<OlderPoint> older;
    older.clear();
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
        older.push_back({p, index.segments.empty() ? -1 : index.segments.back().chain});
    }
    markChainsCutFromBehind(index, older);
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
        piecesCutFromBehind = piecesCutFromBehind || piece.cutFromBehind;
        threeRowsUpCutEndX = std::min(threeRowsUpCutEndX, piece.leastCutEndXTwoRowsUp);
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
    // Whether a later chain cuts one of its points just demoted is for the
    // index to tell, which knows the chains behind it.
    void finish(TEdgePoint* end, int row, int floor)
    {
        if (needsWalk) {
            ChainSummariser& summariser = chainSummariser();
            TEdgePoint* first = chain.first;
            chain = {};
            summariser.start(chain, first);
            for (TEdgePoint* p = first; p != end; p = p->Next)
                summariser.add(p, row, floor);
        }
        // A cut within the pieces, or by a chain then behind them, still
        // lies behind the same points.
        chain.cutFromBehind = piecesCutFromBehind || chain.cutsWithin;
    }

    int demotedMaxX() const { return rightmostDemotedX; }
    // The least column of the cut ends three rows up, those that can cut a
    // point just demoted.
    int threeRowsUpCutEnds() const { return threeRowsUpCutEndX; }

private:
    void considerRightmost(TEdgePoint* p)
    {
        if (p && (!chain.rightmostFromFloor || p->X > chain.rightmostFromFloor->X))
            chain.rightmostFromFloor = p;
    }

    OutlineChain& chain;
    bool sameFloor;
    int rightmostDemotedX = -1;
    int threeRowsUpCutEndX = kNone;
    bool piecesCutFromBehind = false;
    int olderChains = 0;
    bool needsWalk = false;
};

// What a chain of the next row brings to the chains before it and takes
// from the chains behind it.
struct ChainEdges {
    int demotedMaxX = -1;
    int threeRowsUpCutEndX = kNone;
};

// A chain whose just demoted points a cut end of a later chain three rows
// up reaches may be cut from behind; the rest was known the row before.
void markDemotedCutFromBehind(OutlineIndex& index, const ChainEdges& leading, const std::vector<ChainEdges>& edges)
{
    int laterCutEndX = kNone;
    for (std::size_t i = index.segments.size(); i-- > 0;) {
        const std::int32_t c = index.segments[i].chain;
        if (c < 0)
            continue;
        const ChainEdges& e = edges[static_cast<std::size_t>(c)];
        if (e.demotedMaxX >= laterCutEndX)
            index.chains[static_cast<std::size_t>(c)].cutFromBehind = true;
        laterCutEndX = std::min(laterCutEndX, e.threeRowsUpCutEndX);
    }
    if (leading.demotedMaxX >= laterCutEndX)
        index.leading.cutFromBehind = true;
}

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
    thread_local std::vector<ChainEdges> edges;
    edges.clear();
    ChainEdges leadingEdges;
    std::size_t i = 0;
    {
        ChainJoin join(index.leading, sameFloor);
        join.addOlderChain(leading);
        for (; i < previous.size() && previous[i].point->Row + 1 < row; ++i) {
            join.addDemoted(previous[i].point);
            join.addOlderChain(previousChain(i));
        }
        join.finish(i < previous.size() ? previous[i].point : nullptr, row, floor);
        leadingEdges = {join.demotedMaxX(), join.threeRowsUpCutEnds()};
    }
    while (i < previous.size()) {
        index.segments.push_back(previous[i]);
        OutlineChain chain;
        ChainEdges chainEdges;
        {
            ChainJoin join(chain, sameFloor);
            join.addOlderChain(previousChain(i));
            for (++i; i < previous.size() && previous[i].point->Row + 1 < row; ++i) {
                join.addDemoted(previous[i].point);
                join.addOlderChain(previousChain(i));
            }
            join.finish(i < previous.size() ? previous[i].point : nullptr, row, floor);
            chainEdges = {join.demotedMaxX(), join.threeRowsUpCutEnds()};
        }
        index.setChain(index.segments.size() - 1, chain);
        if (chain.first)
            edges.push_back(chainEdges);
    }
    markDemotedCutFromBehind(index, leadingEdges, edges);
    index.valid = true;
    index.carried = false;
}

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

}  // namespace

OutlineIndex* OutlineIndexes::find(TDotRec* dot, int row)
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

bool OutlineIndexes::setRightEndAtRowEnd(TDotRec* dot, int row)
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

bool OutlineIndexes::isLong(const TDotRec* dot) const
{
    int n = 0;
    for (const TEdgePoint* p = dot->OpenOutline; p && n < leastLength; p = p->Next)
        ++n;
    return n >= leastLength;
}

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
    // Nothing before e reaches column xe: the prune starts at e.
    const std::size_t searchEnd = index.reachBeforeSegment(ie) < xe ? 0 : ie;
    // The segment the prune starts at, from the first point in column xe
    // among the segments and the chains from chain i on (ie when none);
    // nothing when that point lies in a chain that may be cut, which the walk
    // over the points then prunes.
    auto findStart = [&](std::size_t i, bool fromChain) -> std::optional<std::size_t> {
        for (; i < searchEnd; ++i, fromChain = false) {
            if (!fromChain && segments[i].x == xe)
                return i;
            const OutlineChain& c = index.chainOf(i);
            if (c.first && c.minX <= xe && xe <= c.maxX) {
                TEdgePoint* first = c.first;
                while (first->X != xe && first != segments[i + 1].point)
                    first = first->Next;
                if (first->X == xe) {
                    if (c.cutFromBehind) {
                        fallBack(first, i + 1);
                        return std::nullopt;
                    }
                    // None of the chain's points is cut: the prune cuts
                    // first at the recent points behind it.
                    return i + 1;
                }
            }
        }
        return ie;
    };
    // A chain whose columns reach xe and that cannot be cut is not walked:
    // the prune is taken to start behind it, which changes nothing while no
    // point before e cuts. Only when one would is the start looked up.
    constexpr std::size_t kNoGuess = std::numeric_limits<std::size_t>::max();
    std::size_t guessedChain = kNoGuess;
    std::size_t f = ie;
    for (std::size_t i = 0; i < searchEnd; ++i) {
        if (segments[i].x == xe) {
            f = i;
            break;
        }
        const OutlineChain& c = index.chainOf(i);
        if (c.first && c.minX <= xe && xe <= c.maxX) {
            if (!c.cutFromBehind) {
                guessedChain = i;
                f = i + 1;
                break;
            }
            const std::optional<std::size_t> start = findStart(i, true);
            if (!start)
                return;
            f = *start;
            break;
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
    // Before the prune acts on a point before e, the guessed start is looked
    // up; nothing has changed yet, so the loop goes on from the real start.
    auto startUnsure = [&](std::size_t i) { return guessedChain != kNoGuess && i < ie; };
    auto settleStart = [&]() -> bool {
        const std::optional<std::size_t> start = findStart(guessedChain, true);
        guessedChain = kNoGuess;
        if (!start)
            return false;
        f = *start;
        return true;
    };
    for (std::size_t i = f; i < tailStart;) {
        OutlineSegment& sg = segments[i];
        TEdgePoint* p = sg.point;
        // The chain behind p is, after a cut, that of segment `chainOf`.
        std::size_t chainOf = i;
        const OutlineChain& chain = index.chainOf(i);
        const bool cut = sg.row == row && cutEnds[i + 1].recent <= sg.x;
        const bool walkFromPoint = sg.row != row && cutEnds[i].chainTwoUp <= sg.x;
        const bool walkFromChain = !cut && chain.first &&
                                   (chain.cutsWithin || chain.maxX >= cutEnds[i + 1].chain) && chain.cutFromBehind;
        if ((cut || walkFromPoint || walkFromChain) && startUnsure(i)) {
            if (!settleStart())
                return;
            i = f;
            continue;
        }
        if (sg.row == row) {
            if (cut) {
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
        } else if (walkFromPoint) {
            fallBack(p, i);
            return;
        }
        const OutlineChain& behind = index.chainOf(i);
        if (behind.first && (behind.cutsWithin || behind.maxX >= cutEnds[chainOf + 1].chain) &&
            behind.cutFromBehind) {
            if (startUnsure(i)) {
                if (!settleStart())
                    return;
                i = f;
                continue;
            }
            fallBack(behind.first, i + 1);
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
        for (std::size_t i = firstRemoved; i <= lastRemoved; ++i)
            if (!segments[i].removed)
                segments[kept++] = segments[i];
        // Behind the last cut every segment stays: they move down as one block.
        const auto rest = segments.begin() + static_cast<std::ptrdiff_t>(lastRemoved + 1);
        segments.erase(std::move(rest, segments.end(), segments.begin() + static_cast<std::ptrdiff_t>(kept)),
                       segments.end());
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

}  // namespace corvala::segmentation_detail
