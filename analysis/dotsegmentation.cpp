#include "analysis/dotsegmentation.h"

#include "analysis/analysishelpers.h"
#include "analysis/exactround.h"
#include "analysis/outlineindex.h"
#include "analysis/segmentationrows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace corvala {

using namespace segmentation_detail;

namespace {

class OpenDotOrder;

// The columns through which a run joins the open dots of its list: its own
// pixels and the pixel of the other class that closes it, so that regions
// meeting only at a corner pixel join; or, for the class whose dots are kept
// apart at their corners, only the columns it shares with them.
struct JoinReach {
    int from;
    int to;
};

// Adds a run; a run that cannot be allocated is reported and dropped.
// `tally`: the dots keep their count of outline points (the scan's dots).
TDotRec* addRunReportingFailure(TDotRec* list, int xs, int xe, JoinReach reach, int core, Extended red,
                                Extended redSquares, int row, bool literal, OutlineIndexes* indexes = nullptr,
                                OpenDotOrder* order = nullptr, bool tally = false);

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
    return addRunReportingFailure(List, xs, xe, {xs, xe}, CoreCount, RedSum, RedSqSum, Row, false);
}

TDotRec* CloseDots(TDotRec* Result, TDotRec*& List, int Margin, int HB, int WB)
{
    return closeDots(Result, List, Margin, HB, WB, {});
}

void MeasureContour(AnalysisCanvas* Canvas, TDotRec* Chain)
{
    if (Canvas)
        Canvas->setPenColor(qRgb(255, 0, 0));
    for (TDotRec* d = Chain; d; d = d->Next)
        measureDot(Canvas, d);
}

Extended SegmentDots(AnalysisCanvas* Canvas, const PictureView& Bitmap, int Threshold, int Margin,
                     const ProgressCallback& Gauge, TDotRec*& DarkDots, TDotRec*& LightDots, int Channel, int Level,
                     DotClass Dots)
{
    return segmentation_detail::SegmentDotsWith({}, Canvas, Bitmap, Threshold, Margin, Gauge, DarkDots, LightDots,
                                                Channel, Level, Dots);
}

namespace {

const QString kOutOfMemoryCaption = QStringLiteral("Ombrix 4.0 Error");
const QString kOutOfMemoryText = QStringLiteral("Out of Memory!");

std::int32_t saturatedInt(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// ---- outline bookkeeping -------------------------------------------------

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

void mergeInto(TDotRec* d, TDotRec* e, int row, bool literal)
{
    d->OutlinePointCount = d->OutlinePointCount < 0 || e->OutlinePointCount < 0
                               ? -1
                               : d->OutlinePointCount + e->OutlinePointCount;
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
        clearBefore = 0;
    }

    // The first slot that may hold the span of a run starting at xs or of a
    // later run of the row. A list's runs come left to right within a row,
    // each starting right of the last one's end, so the dots before it, which
    // all end left of an earlier run, are never asked again.
    std::size_t firstUnclear(int xs)
    {
        while (clearBefore < dots.size() && maxX[clearBefore] < xs)
            ++clearBefore;
        return clearBefore;
    }

    std::size_t size() const { return dots.size(); }
    TDotRec* dot(std::size_t j) const { return dots[j]; }
    int firstColumn(std::size_t j) const { return firstX[j]; }
    bool mayHoldSpan(std::size_t j, int xs, int xe) const { return minX[j] <= xe && maxX[j] >= xs; }

    // The first slot from `from` on whose dot may hold the span, size() when
    // none: eight slots are tested at a time, with one branch for them all,
    // as most dots of a row lie clear of the run.
    std::size_t firstCandidate(std::size_t from, int xs, int xe) const
    {
        const std::size_t n = dots.size();
        std::size_t j = from;
        for (; j + 8 <= n; j += 8) {
            unsigned hits = 0;
            for (unsigned k = 0; k < 8; ++k)
                hits |= static_cast<unsigned>((minX[j + k] <= xe) & (maxX[j + k] >= xs)) << k;
            if (hits)
                return j + static_cast<std::size_t>(std::countr_zero(hits));
        }
        while (j < n && !mayHoldSpan(j, xs, xe))
            ++j;
        return j;
    }

    // A dot made for a run ends left of the row's later runs: it may join
    // the cleared slots.
    void insert(std::size_t j, TDotRec* d)
    {
        if (j <= clearBefore)
            ++clearBefore;
        dots.insert(dots.begin() + static_cast<std::ptrdiff_t>(j), d);
        minX.insert(minX.begin() + static_cast<std::ptrdiff_t>(j), d->OpenMinX);
        maxX.insert(maxX.begin() + static_cast<std::ptrdiff_t>(j), d->OpenMaxX);
        firstX.insert(firstX.begin() + static_cast<std::ptrdiff_t>(j), d->OpenOutline->X);
    }

    void erase(std::size_t j)
    {
        const auto at = static_cast<std::ptrdiff_t>(j);
        if (j < clearBefore)
            --clearBefore;
        dots.erase(dots.begin() + at);
        minX.erase(minX.begin() + at);
        maxX.erase(maxX.begin() + at);
        firstX.erase(firstX.begin() + at);
    }

    // The dot at j changed its range or its first point.
    void refresh(std::size_t j)
    {
        clearBefore = std::min(clearBefore, j);
        minX[j] = dots[j]->OpenMinX;
        maxX[j] = dots[j]->OpenMaxX;
        firstX[j] = dots[j]->OpenOutline->X;
    }

private:
    std::vector<TDotRec*> dots;
    std::vector<int> minX;
    std::vector<int> maxX;
    std::vector<int> firstX;
    std::size_t clearBefore = 0;  // every slot before it ends left of the row's next runs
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
    // Moves on to the first dot from here on that may hold the span; `before`
    // becomes the dot before it when the walk moved.
    void skipToCandidate(int xs, int xe, bool literal, TDotRec*& before)
    {
        if (order) {
            const std::size_t next = order->firstCandidate(position, xs, xe);
            if (next != position)
                before = order->dot(next - 1);
            position = next;
            return;
        }
        for (; current && !corvala::mayHoldSpan(current, xs, xe, literal); ++position) {
            before = current;
            current = current->Next;
        }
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

SpanHolder findSpanHolder(TDotRec* list, JoinReach reach, int row, bool literal, OutlineIndexes* indexes,
                          OpenDotOrder* order)
{
    const int xs = reach.from;
    const int xe = reach.to;
    SpanHolder holder;
    TDotRec* skipped = nullptr;
    for (ListWalk walk(list, order ? order->firstUnclear(xs) : 0, order);; walk.advance()) {
        walk.skipToCandidate(xs, xe, literal, skipped);
        TDotRec* candidate = walk.dot();
        if (!candidate)
            break;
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
TDotRec* newDot(int xs, int xe, int row, int core, Extended red, Extended redSquares, bool tally)
{
    TDotRec* dot = NewDot(xs, xe, row, core, red, redSquares);
    if (tally)
        dot->OutlinePointCount = 2;
    return dot;
}

// Adds the points made and freed while it lives to the dot's count: they
// are the change in the pool's live points, as the dot's join is the only
// thing that makes or frees points meanwhile.
class PointTally {
public:
    explicit PointTally(TDotRec* dot) : dot(dot), liveBefore(LiveEdgePointCount()) {}
    ~PointTally()
    {
        if (dot->OutlinePointCount >= 0)
            dot->OutlinePointCount += LiveEdgePointCount() - liveBefore;
    }
    PointTally(const PointTally&) = delete;
    PointTally& operator=(const PointTally&) = delete;

private:
    TDotRec* dot;
    std::int64_t liveBefore;
};

void insertNewDot(TDotRec* list, int xs, int xe, int core, Extended red, Extended redSquares, int row,
                  OpenDotOrder* order, bool tally)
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
    TDotRec* dot = newDot(xs, xe, row, core, red, redSquares, tally);
    dot->Next = after->Next;
    after->Next = dot;
    if (order)
        order->insert(slot + 1, dot);
}

TDotRec* addRun(TDotRec* list, int xs, int xe, JoinReach reach, int core, Extended red, Extended redSquares,
                int row, bool literal, OutlineIndexes* indexes, OpenDotOrder* order, bool tally)
{
    if (!list || xe < list->OpenOutline->X) {
        TDotRec* dot = newDot(xs, xe, row, core, red, redSquares, tally);
        dot->Next = list;
        if (order)
            order->insert(0, dot);
        return dot;
    }

    const SpanHolder holder = findSpanHolder(list, reach, row, literal, indexes, order);
    TDotRec* d = holder.dot;
    if (!d) {
        insertNewDot(list, xs, xe, core, red, redSquares, row, order, tally);
        return list;
    }

    // Both points exist before the outline changes, so a failed allocation
    // leaves the dot as it was.
    const PointTally tallyOfD(d);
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
    for (ListWalk walk(d->Next, holder.slot + 1, order);;) {
        walk.skipToCandidate(reach.from, reach.to, literal, before);
        TDotRec* e2 = walk.dot();
        if (!e2)
            break;
        if (holdsSpan(e2, reach.from, reach.to, row, indexes)) {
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

TDotRec* addRunReportingFailure(TDotRec* list, int xs, int xe, JoinReach reach, int core, Extended red,
                                Extended redSquares, int row, bool literal, OutlineIndexes* indexes,
                                OpenDotOrder* order, bool tally)
{
    try {
        return addRun(list, xs, xe, reach, core, red, redSquares, row, literal, indexes, order, tally);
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
         int channel, int level, DotClass dotClass, OverlayCanvas* overlay)
        : options(options), bitmap(bitmap), margin(margin), channel(channel),
          highRunsApart(HighRunsAreDots(dotClass, channel)), overlay(overlay), lowCore(coreBelow(level)),
          highCore(coreAbove(2 * threshold - level)), indexes(options.indexedOutlineLength)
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
            // The run covers start..end: the pixel of the other class closes
            // it. A run still open at the row's end is closed there, so that
            // ink (or paper) filling a whole row joins the regions above and
            // below it instead of cutting them apart; such a region reaches
            // the scan border and is never kept as a dot.
            const bool atRowEnd = other == nullptr;
            const int end = atRowEnd ? last : static_cast<int>(static_cast<const std::uint8_t*>(other) - high);
            const bool runIsHigh = runClass != 0;
            RunSums sums;
            if (runIsHigh) {
                sums = sumRun(reds, values, start, end, highCore);
                if (!literalSum)
                    rowHigh = addWeights(rowHigh, weights, start, atRowEnd ? end : end - 1);
                if (shown)
                    std::fill(shown + start, shown + end + 1, 255);
            } else {
                sums = sumRun(reds, values, start, end, lowCore);
                if (shown)
                    paintLowRun(values, shown, start, end, lowCore, channel <= 2 ? 160 : 0);
            }
            TDotRec*& list = runIsHigh ? highList : lowList;
            const bool literal = options.literalListWalks;
            // A run's own pixels end before the closing pixel, except at the row's end.
            const JoinReach reach = runIsHigh == highRunsApart ? JoinReach{start + 1, atRowEnd ? end : end - 1}
                                                               : JoinReach{start, end};
            list = addRunReportingFailure(list, start, end, reach, sums.core, static_cast<Extended>(sums.red),
                                          static_cast<Extended>(sums.redSquares), y, literal,
                                          literal ? nullptr : &indexes,
                                          literal ? nullptr : (runIsHigh ? &highOrder : &lowOrder), true);
            if (atRowEnd)
                break;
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
    bool highRunsApart;  // the high runs are the dot class's
    OverlayCanvas* overlay;
    CoreRange lowCore;
    CoreRange highCore;
    OutlineIndexes indexes;
    OpenDotOrder highOrder;
    OpenDotOrder lowOrder;
};

// ---- closing and measuring ---------------------------------------------------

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
                         int Channel, int Level, DotClass Dots)
{
    DarkDots = nullptr;
    LightDots = nullptr;
    refuseUnsegmentable(Bitmap, Margin);
    if (options.crossings)
        *options.crossings = 0;
    std::unique_ptr<OverlayCanvas> overlay;
    if (Canvas && Bitmap.width > 0 && Bitmap.height > 0)
        overlay = std::make_unique<OverlayCanvas>(Bitmap.width, Bitmap.height);

    const int firstRow = Margin + 3;
    const int lastRow = Bitmap.height - 3 - Margin;
    const int firstColumn = Margin + 3;
    const int lastColumn = Bitmap.width - 3 - Margin;
    const int hb = Bitmap.height - Margin;
    const int wb = Bitmap.width - Margin;

    Scan scan(options, Bitmap, Threshold, Margin, Channel, Level, Dots, overlay.get());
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
        std::vector<std::uint8_t> above;
        std::int64_t crossings = 0;
        try {
            for (int y = firstRow; y <= lastRow; ++y) {
                reportProgress(Gauge, 40 + static_cast<int>(roundRatioHalfEven(60LL * y, Bitmap.height)));
                planes.centreOn(y);
                if (options.classifyRow)
                    options.classifyRow(y, high.data());
                else
                    planes.vote(y, high.data(), options.voteCut);
                if (options.crossings) {
                    if (y > firstRow)
                        crossings += countCrossings(above.data(), high.data(), firstColumn, lastColumn);
                    above = high;
                }
                const WeightRow& rowWeights = weights.row(y);
                scan.row(y, high.data(), planes.value(y), planes.red(y), rowWeights);
                totalWeight += rowWeights.total;
                closing.row = y;
                LightDots = closeDots(LightDots, scan.highList, Margin, hb, wb, closing);
                DarkDots = closeDots(DarkDots, scan.lowList, Margin, hb, wb, closing);
                scan.listsClosed();
            }
            if (options.crossings)
                *options.crossings = crossings;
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
