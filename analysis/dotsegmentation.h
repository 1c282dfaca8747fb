#pragma once
// Dot segmentation: one channel of the working picture is classified by a
// weighted 5 x 5 vote against the threshold, each scan row is cut into runs
// of low and high pixels, and runs are joined row by row into dots whose
// outlines are traced on the way. Finished dots are filtered by size, shape
// and position and measured; the weighted share of high pixels is returned.

#include "analysis/analysisrecords.h"
#include "analysis/picture.h"
#include "analysis/segmentationrows.h"

#include <functional>

namespace corvala {

// Which class of region holds the screen's dots where either could: the dark
// regions (ink on a positive plate type) or the light ones. Regions of the
// dot class join only through columns they share, so dots that meet their
// neighbours at a corner pixel stay apart; the other class joins across
// such corners too, so the two classes never both join through one corner.
enum class DotClass { Dark, Light };

// Segments the picture. Canvas may be null (no overlay is drawn then).
// DarkDots and LightDots are set to null first and receive the kept dots.
// A picture more than kLargestSegmentedSide pixels wide or tall, or a
// negative margin, is an AnalysisError.
Extended SegmentDots(AnalysisCanvas* Canvas, const PictureView& Bitmap, int Threshold, int Margin,
                     const ProgressCallback& Gauge, TDotRec*& DarkDots, TDotRec*& LightDots, int Channel,
                     int Level, DotClass Dots = DotClass::Dark);

// The steps of the segmentation, callable on their own.
TDotRec* NewDot(int xs, int xe, int Row, int CoreCount, Extended RedSum, Extended RedSqSum);
TEdgePoint* FindSpan(TEdgePoint* Outline, int xs, int xe, int Row);
void PruneOutline(TEdgePoint* P);
void SetRightEnd(TDotRec* D, int Row);
TDotRec* AddRunToDots(TDotRec* List, int xs, int xe, int CoreCount, Extended RedSum, Extended RedSqSum,
                      int Row);
TDotRec* CloseDots(TDotRec* Result, TDotRec*& List, int Margin, int HB, int WB);
void MeasureContour(AnalysisCanvas* Canvas, TDotRec* Chain);

// Weight of a scanned pixel by its distance from the scan border (0..1).
double SegmentationBorderWeight(int x, int y, int Width, int Height, int Margin);

// The overlay's palette: 0 dark, 255 light, with the fill and the outline
// colour on two otherwise unused values.
constexpr std::uint8_t kOverlayFill = 1;
constexpr std::uint8_t kOverlayOutline = 2;

namespace segmentation_detail {

// Whether the high runs of the channel are the dot class's: channel 3 grows
// with darkness, so its high runs are the dark regions.
inline bool HighRunsAreDots(DotClass dots, int channel)
{
    return (dots == DotClass::Dark) == (channel == 3);
}

// Writes 1 for every high pixel of scan row y at columns 0..Width-1 (only the
// scanned columns are read back). The default counts each neighbour's class
// once and sums the vote from running column sums.
using RowClassifier = std::function<void(int y, std::uint8_t* high)>;

struct Options {
    RowClassifier classifyRow;    // null: the fast vote
    // true: every open dot is asked for the run's span and outlines are
    // pruned point by point, exactly as the steps read.
    bool literalListWalks = false;
    // Open outlines of at least this many points are joined to runs through
    // an index of their recent points; shorter ones by walking their points.
    int indexedOutlineLength = 48;
    // The fast vote counts a pixel high when its vote exceeds this.
    int voteCut = kVoteHalfWeight;
    // When given, receives the number of corners at which two pixels of one
    // class meet diagonally between two of the other class.
    std::int64_t* crossings = nullptr;
};

Extended SegmentDotsWith(const Options& options, AnalysisCanvas* Canvas, const PictureView& Bitmap,
                         int Threshold, int Margin, const ProgressCallback& Gauge, TDotRec*& DarkDots,
                         TDotRec*& LightDots, int Channel, int Level, DotClass Dots = DotClass::Dark);

}  // namespace segmentation_detail

}  // namespace corvala
