#include "analysis/touchingdots.h"

#include "analysis/segmentationrows.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvala {

namespace {

constexpr double kLeastCongruentShare = 0.4;
constexpr double kMostCongruentShare = 0.6;
// A class falls apart into dots when it holds at least this share of the
// dots its area makes room for.
constexpr double kDotsFound = 0.75;
// A dot above this many times the median area is several merged; this many
// of them are enough for a group of their own.
constexpr double kMergedArea = 1.5;
constexpr int kMergedDotsForAGroup = 5;
// Corners at which the classes cross: a screen of dots kept apart from
// each other by a corner pixel has one at nearly every corner, one with
// dots that do not touch none.
constexpr std::int64_t kCrossingsOfTouchingDots = 10;
// The narrowed dot class takes a pixel only where at least three quarters of
// its vote (10 of 40) is the class's.
constexpr int kNarrowing = 10;
// The band along the scan border in which no dot is kept.
constexpr int kUnkeptBand = 13;

std::vector<std::int32_t> sortedAreas(const TDotRec* chain)
{
    std::vector<std::int32_t> areas;
    for (const TDotRec* d = chain; d; d = d->Next)
        areas.push_back(d->Area);
    std::sort(areas.begin(), areas.end());
    return areas;
}

// The kept dots of a class in proportion to those a lattice of its smaller
// dots (the lower quartile of the areas) at its share would leave inside
// the band where dots are kept.
double shareOfDotsFound(const std::vector<std::int32_t>& areas, double classShare, int width, int height, int margin)
{
    if (areas.empty())
        return 0;
    const double dotArea = areas[areas.size() / 4];
    if (dotArea <= 0 || classShare <= 0)
        return 1;
    const double dotWidth = 1.2 * std::sqrt(dotArea);
    const double keptWidth = std::max(0.0, width - 2.0 * (margin + kUnkeptBand) - dotWidth);
    const double keptHeight = std::max(0.0, height - 2.0 * (margin + kUnkeptBand) - dotWidth);
    const double room = keptWidth * keptHeight * classShare / dotArea;
    return room > 0 ? static_cast<double>(areas.size()) / room : 1;
}

int mergedDots(const std::vector<std::int32_t>& areas)
{
    if (areas.empty())
        return 0;
    const double median = areas[areas.size() / 2];
    return static_cast<int>(std::count_if(areas.begin(), areas.end(),
                                          [median](std::int32_t a) { return a > kMergedArea * median; }));
}

}  // namespace

namespace touching_detail {

bool DotsTouch(const TDotRec* dotChain, const TDotRec* otherChain, double dotShare, std::int64_t crossings,
               int width, int height, int margin)
{
    if (dotShare <= kLeastCongruentShare || dotShare >= kMostCongruentShare)
        return false;
    if (shareOfDotsFound(sortedAreas(otherChain), 1 - dotShare, width, height, margin) >= kDotsFound)
        return false;
    const std::vector<std::int32_t> areas = sortedAreas(dotChain);
    return shareOfDotsFound(areas, dotShare, width, height, margin) < kDotsFound ||
           mergedDots(areas) >= kMergedDotsForAGroup || crossings >= kCrossingsOfTouchingDots;
}

}  // namespace touching_detail

Extended SegmentScreenDots(AnalysisCanvas* Canvas, const PictureView& Bitmap, int Threshold, int Margin,
                           const ProgressCallback& Gauge, TDotRec*& DarkDots, TDotRec*& LightDots, int Channel,
                           int Level, DotClass Dots)
{
    std::int64_t crossings = 0;
    segmentation_detail::Options counting;
    counting.crossings = &crossings;
    const Extended share = segmentation_detail::SegmentDotsWith(counting, Canvas, Bitmap, Threshold, Margin, Gauge,
                                                                DarkDots, LightDots, Channel, Level, Dots);
    const bool highAreDots = segmentation_detail::HighRunsAreDots(Dots, Channel);
    const bool darkAreDots = Dots == DotClass::Dark;
    const double dotShare = highAreDots ? static_cast<double>(share) : 1 - static_cast<double>(share);
    if (!touching_detail::DotsTouch(darkAreDots ? DarkDots : LightDots, darkAreDots ? LightDots : DarkDots, dotShare,
                                    crossings, Bitmap.width, Bitmap.height, Margin))
        return share;

    FreeDots(DarkDots);
    FreeDots(LightDots);
    DarkDots = LightDots = nullptr;
    segmentation_detail::Options narrowed;
    narrowed.voteCut = highAreDots ? segmentation_detail::kVoteHalfWeight + kNarrowing
                                   : segmentation_detail::kVoteHalfWeight - kNarrowing;
    const Extended narrowedShare = segmentation_detail::SegmentDotsWith(
        narrowed, Canvas, Bitmap, Threshold, Margin, {}, DarkDots, LightDots, Channel, Level, Dots);
    const double narrowedDotShare =
        highAreDots ? static_cast<double>(narrowedShare) : 1 - static_cast<double>(narrowedShare);
    if (narrowedDotShare > 0) {
        const double scale = dotShare / narrowedDotShare;
        for (TDotRec* d = darkAreDots ? DarkDots : LightDots; d; d = d->Next)
            d->Area = roundHalfEvenInt(d->Area * scale);
    }
    return share;
}

}  // namespace corvala
