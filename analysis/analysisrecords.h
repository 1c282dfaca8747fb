#pragma once
// The shared vocabulary of the image analysis: the plate-type table, the dot
// and group records with their chains, the module globals the analysis and
// the measuring window exchange, and the constant tables.

#include <QString>

#include <array>
#include <cstdint>

namespace corvala {

// The analysis keeps the ten-byte floats of the measuring program's records.
using Extended = long double;

struct TPlatetype {
    QString Name;
    double LightCorrection = 0.0;
    double DarkCorrection = 0.0;
    double ThresholdPosition = 0.5;
    int Positive = 0;
    int Color = 4;
    std::uint16_t Algorithmus = 0;
    int BrightenLevel = 0;
    int Exposure = 0;
    int Register0 = 0;
    int Register1 = 0;
    int Register2 = 0;
};

constexpr int kPlateTypeCount = 13;
extern std::array<TPlatetype, kPlateTypeCount> PlateTypeTable;

// The row gPlateTypeIdx of PlateTypeTable; an index outside 0..12 is an AnalysisError.
const TPlatetype& CurrentPlateTypeRow();

struct TEdgePoint {
    std::uint16_t X = 0;
    std::uint16_t Row = 0;
    TEdgePoint* Next = nullptr;
};

// Outline points keep 16-bit columns and rows, so the segmentation takes
// pictures of at most this many pixels a side.
constexpr int kLargestSegmentedSide = 65535;

struct TDotRec {
    std::int32_t Area = 0;
    std::int32_t Perimeter = 0;
    Extended RedMean = 0;
    Extended RedVariance = 0;
    std::int32_t CoreCount = 0;
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::int32_t CentreX = 0;
    std::int32_t CentreY = 0;
    TDotRec* Neighbour = nullptr;
    double NeighbourDistance = 0.0;
    double NeighbourAngle = 0.0;
    TEdgePoint* ClosedOutline = nullptr;
    TEdgePoint* OpenOutline = nullptr;
    TEdgePoint* OpenRightEnd = nullptr;
    bool Open = false;
    TDotRec* Next = nullptr;

    // Bookkeeping of the segmentation, not part of the record's meaning: the
    // last point of ClosedOutline (so appending does not walk the chain) and
    // the column range that every open outline point has ever had (a dot
    // outside it cannot hold a span of a run).
    TEdgePoint* ClosedTail = nullptr;
    std::int32_t OpenMinX = 0;
    std::int32_t OpenMaxX = 0;
    // The segmentation's index over a long open outline, -1 for none, and
    // the last row on which the open outline was found too short for one.
    std::int32_t OutlineIndexSlot = -1;
    std::int32_t ShortOutlineRow = -1;
    // The number of points in both outlines, kept by the segmentation's scan
    // for the dots it makes, -1 when not known. Known, it lets FreeDot hand
    // the outlines back to the pool at once instead of walking them.
    std::int64_t OutlinePointCount = -1;
};

struct TDotGroup {
    TDotRec* Dots = nullptr;
    std::int32_t Count = 0;
    bool Dark = false;
    Extended MeanArea = 0;
    Extended MeanPerimeter = 0;
    Extended Period = 0;
    Extended Angle = 0;
    Extended MeanRedVariance = 0;
    Extended MeanCoreCount = 0;
    Extended MeanBoxFill = 0;
    TDotGroup* Next = nullptr;
};

// Outline points come from a pool: the segmentation makes and frees them by
// the hundred thousand. NewEdgePoint never returns null (it throws
// std::bad_alloc when memory is exhausted).
TEdgePoint* NewEdgePoint(int column, int row);
void FreeEdgeList(TEdgePoint* first);
void FreeDots(TDotRec* first);
void FreeDotGroups(TDotGroup* first);
// Frees one dot with both of its outlines (not the chain behind it).
void FreeDot(TDotRec* dot);

// Number of outline points handed out and not yet freed (for tests).
std::int64_t LiveEdgePointCount();
// Makes every allocation of a dot or point after the next `allocations` ones
// fail as if memory were exhausted; a negative count stops it (for tests).
void SimulateOutOfMemoryAfter(std::int64_t allocations);
// Allocates a dot record, failing like NewEdgePoint when memory is exhausted.
TDotRec* AllocateDot();

using THistogram = std::array<std::int32_t, 257>;

extern std::array<THistogram, 4> gHistograms;
extern std::array<std::int32_t, 4> gChannelThreshold;
extern std::array<std::int32_t, 4> gChannelLevel;
extern std::array<double, 3> gChannelMean;
extern int gPlateTypeIdx;
extern bool gInvWeight;

extern const std::array<std::array<double, 7>, 8> FuzzyFactors;
extern const std::array<std::int32_t, 25> LookupX;
extern std::array<double, 25> LookupY;
extern const std::array<std::int32_t, 241> BorderWeightY;
extern const std::array<std::int32_t, 321> BorderWeightX;

// Puts every table and global of the analysis back to its initial value and
// releases the outline pool (tests; nothing else may hold points then).
void ResetAnalysisState();

}  // namespace corvala
