#pragma once
// The quick side of joining runs to the open outlines of the dot
// segmentation: the outline bookkeeping the steps share, and the index over
// long open outlines.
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

#include "analysis/analysisrecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace corvala::segmentation_detail {

// ---- outline bookkeeping -------------------------------------------------

// Appends first..last to the dot's closed outline.
void appendClosed(TDotRec* dot, TEdgePoint* first, TEdgePoint* last);
void pushClosedFront(TDotRec* dot, TEdgePoint* point);

// Moves the points behind R, reversed, to the end of the closed outline: the
// second half of SetRightEnd once R is known.
void closeBehind(TDotRec* dot, TEdgePoint* right);

// SetRightEnd's choice, one point at a time: a later recent point further
// right takes over.
inline void considerRightEnd(TEdgePoint*& right, TEdgePoint* p, int row)
{
    if (p->Row > row - 2 && p->X > right->X)
        right = p;
}

// PruneOutline on every point from `first` to the end, then SetRightEnd(dot,
// row), in one walk. `right` is SetRightEnd's choice among the points before
// `first` (the first open point when there are none).
void pruneAndSetRightEnd(TDotRec* dot, TEdgePoint* first, TEdgePoint* right, int row);

// ---- the index over long open outlines ---------------------------------------

constexpr int kNone = std::numeric_limits<int>::max();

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
    // A point of the chain may be cut by an older point behind it, in the
    // chain or in a later one: exact when the index is built or carried to
    // the next row, a bound once cuts have removed points within the row.
    bool cutFromBehind = false;
};

inline const OutlineChain kNoChain{};

// Segments are moved about as runs join, so they stay small: the chain behind
// a segment lives in the index's chain list.
struct OutlineSegment {
    TEdgePoint* point = nullptr;  // recent
    int x = 0;                    // its column and row, read without following the point
    int row = 0;
    std::int32_t chain = -1;      // the older points behind it, -1 for none
    bool removed = false;
};
// The least columns of the points that can end a cut: recent points of
// row - 1, older points on any row, and older points of row - 2.
struct CutEnds {
    int recent = kNone;
    int chain = kNone;
    int chainTwoUp = kNone;
};

inline CutEnds leastOf(const CutEnds& a, const CutEnds& b)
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
class OutlineIndexes {
public:
    // Open outlines shorter than `least` points are walked point by point.
    explicit OutlineIndexes(int least) : leastLength(least) {}

    // The dot's index for this row, or null when its outline is short.
    OutlineIndex* find(TDotRec* dot, int row);

    // SetRightEnd(dot, dot->Bottom) at the end of `row` from the index, when
    // the dot's index is current. Every recent point lies on the floor row or
    // below it; of each chain of older points its rightmost one there counts.
    bool setRightEndAtRowEnd(TDotRec* dot, int row);

    static void invalidate(TDotRec* dot, OutlineIndexes* indexes)
    {
        if (indexes && dot->OutlineIndexSlot >= 0)
            indexes->entries[static_cast<std::size_t>(dot->OutlineIndexSlot)].invalidate();
    }

private:
    bool isLong(const TDotRec* dot) const;

    int leastLength;

    std::deque<OutlineIndex> entries;
};

// Joins the run's points s and e, already linked behind segment k's point, to
// the index, prunes from the first point in the run's last column and sets
// the right end, as the walk over the points does. The segments at the end
// that an earlier prune of this row checked, and that nothing changed since,
// cannot cut any more: only the ones before them are checked again. Where
// the index does not cover a case, the walk over the points finishes the work
// and the index is built again at the next run.
void pruneIndexed(OutlineIndex& index, int k, TEdgePoint* s, TEdgePoint* e, bool aWasFirst, int row);

}  // namespace corvala::segmentation_detail
