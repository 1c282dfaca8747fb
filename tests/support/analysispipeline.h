#pragma once
// The automatic analysis of a frozen frame in the measuring window's order
// (levels, channel, segmentation, grouping, lattice check, raster fit), for
// the analysis tests and benchmarks. Header-only so benchmarks can use it.

#include "analysis/ccanalyse.h"

namespace corvala::test {

struct PipelineResult {
    double share = 0;  // high weight share from the segmentation
    int channel = 0;
    int groups = 0;
    bool found = false;
    double period = 0;
    double angle = 0;
    bool dark = false;
    double meanArea = 0;
    int count = 0;
    // The first group of light-region dots (paper holes), if any.
    bool lightFound = false;
    double lightMeanArea = 0;
    double lightPeriod = 0;

    // Ruling in lines per inch at the calibration ppi.
    double ruling(double ppi) const { return period > 0 ? ppi / period : 0; }
    // Ink dot area in percent from the group's geometry, as a positive plate
    // reads it (dots darker than the paper): 100 A / P² of ink dots, or the
    // rest of paper holes.
    double inkArea() const
    {
        if (period <= 0)
            return 100;
        const double q = 100 * meanArea / (period * period);
        return dark ? q : 100 - q;
    }
};

// Plate-type row 1 with fuzzy position 3, the measuring window's defaults.
inline PipelineResult runAutomaticAnalysis(const PictureView& bitmap, int plateRow = 1, int fuzzy = 3)
{
    gPlateTypeIdx = plateRow;
    const TPlatetype& row = PlateTypeTable[static_cast<std::size_t>(plateRow)];
    BuildHistograms(bitmap);
    for (int c = 0; c < 4; ++c) {
        SmoothHistogram(gHistograms[c]);
        if (row.Algorithmus & 0x8000) {
            std::int32_t share = 0;
            gChannelThreshold[c] = HistogramPeakLevels(gHistograms[c], bitmap, c, share, gChannelLevel[c]);
        } else {
            gChannelThreshold[c] = HistogramLevels(gHistograms[c], bitmap, c, gChannelLevel[c]);
        }
    }
    const int channel = row.Color == 4 ? ChooseByRatio(plateRow >= 2 && plateRow <= 7) : row.Color;

    PipelineResult result;
    result.channel = channel;
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    const DotClass dots = row.Positive == 1 ? DotClass::Dark : DotClass::Light;
    result.share = static_cast<double>(SegmentScreenDots(nullptr, bitmap, gChannelThreshold[channel], 0, {}, dark,
                                                         light, channel, gChannelLevel[channel], dots));
    const std::uint16_t criteria = row.Algorithmus & 0xFF;
    const double scale = 640.0 / bitmap.width;
    TDotGroup* lightGroups = SortDotGroups(SelectDotsFuzzy(light, criteria, fuzzy, scale), nullptr, false);
    TDotGroup* groups =
        SortDotGroups(SelectDotsFuzzy(dark, criteria & ~std::uint16_t{4}, fuzzy, scale), lightGroups, true);
    groups = DropGroupsOffLattice(groups);
    const bool gridOff = (criteria & 0x40) == 0;
    FitRaster(groups, gridOff, gridOff);

    for (const TDotGroup* g = groups; g; g = g->Next)
        ++result.groups;
    if (groups) {
        result.found = true;
        result.period = static_cast<double>(groups->Period);
        result.angle = static_cast<double>(groups->Angle);
        result.dark = groups->Dark;
        result.meanArea = static_cast<double>(groups->MeanArea);
        result.count = groups->Count;
    }
    for (const TDotGroup* g = groups; g; g = g->Next) {
        if (!g->Dark) {
            result.lightFound = true;
            result.lightMeanArea = static_cast<double>(g->MeanArea);
            result.lightPeriod = static_cast<double>(g->Period);
            break;
        }
    }
    FreeDotGroups(groups);
    FreeDots(dark);
    FreeDots(light);
    return result;
}

}  // namespace corvala::test
