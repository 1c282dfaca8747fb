/*
 * Takes a picture through tone levels, channel choice, segmentation, grouping and raster fit, and
 * returns the dot area share with the dot groups. Levels and thresholds pass between the steps in
 * the globals gHistograms, gChannelThreshold and gChannelLevel, which findLevels refills at the
 * start of each run, so it has to come before any step that reads a threshold. A frame without a
 * screen leaves early with no groups. The share helpers turn pixel shares into one sense of dot
 * area, and the target check replaces measured rulings with printed ones near the end.
 */
#include "measure/automaticanalysis.h"

#include "analysis/ccanalyse.h"
#include "analysis/unscreenedframe.h"
#include "app/qavdata.h"
#include "app/valuetexts.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace corvala;

namespace {

constexpr int kNarrowPictureHeight = 480;
constexpr int kBlackChannel = 3;
constexpr int kTargetMargin = 50;
constexpr int kTargetThresholdStep = 3;
constexpr std::uint16_t kGrayLevelCriterion = 1u << 2;
constexpr std::uint16_t kGridCriterion = 1u << 6;
// The rulings the target's patches are printed with, in lines per inch.
constexpr double kTargetAreaPatchLpi = 124.2942023636;
constexpr double kTargetPatchLpi = 175.1724137896;

// The two raw dot chains of the segmentation, freed however the analysis ends.
struct RawDots {
    TDotRec* dark = nullptr;
    TDotRec* light = nullptr;
    ~RawDots()
    {
        FreeDots(dark);
        FreeDots(light);
    }
};

// Frees the whole chain rather than one group, so a GroupChain must hold the head.
struct GroupChainDeleter {
    void operator()(TDotGroup* groups) const { FreeDotGroups(groups); }
};
using GroupChain = std::unique_ptr<TDotGroup, GroupChainDeleter>;

QString withDecimals(double value, int decimals)
{
    return DotToDecimalSep(QString::asprintf("%.*f", decimals, value));
}

// Refills threshold and levels of all four channels. The histograms are smoothed before the levels
// are taken from them; the per mille value of the peak method is not used.
void findLevels(const PictureView& view, bool peakLevels)
{
    BuildHistograms(view);
    for (int c = 0; c < 4; ++c) {
        SmoothHistogram(gHistograms[size_t(c)]);
        if (peakLevels) {
            std::int32_t perMille = 0;
            gChannelThreshold[size_t(c)] =
                HistogramPeakLevels(gHistograms[size_t(c)], view, c, perMille, gChannelLevel[size_t(c)]);
        } else {
            gChannelThreshold[size_t(c)] = HistogramLevels(gHistograms[size_t(c)], view, c, gChannelLevel[size_t(c)]);
        }
    }
}

// A colour set in the plate type wins; the ratio decides only for Auto, and is told whether the
// plate row is one of 2 to 7.
int analysedChannel(const AnalysisRequest& request)
{
    if (request.plate.Color != kAutoColor)
        return request.plate.Color;
    return ChooseByRatio(request.plateRow >= 2 && request.plateRow <= 7);
}

bool targetThresholdRow(const AnalysisRequest& request)
{
    return request.targetMode && request.targetRow >= 1 && request.targetRow <= kLastTargetThresholdRow;
}

double targetArea(const AnalysisRequest& request)
{
    // The function may be unset, and calling an empty std::function would throw
    // std::bad_function_call.
    const QString text = request.targetAreaCell ? request.targetAreaCell() : QString();
    const std::optional<double> value = ParseShownNumber(text);
    if (!value)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return *value;
}

void applyTargetPatch(const AnalysisRequest& request, TDotGroup& group, AnalysisOutcome& outcome)
{
    // The area patch has its share limited against the area the target lists and gets its own
    // ruling, but no period labels.
    if (request.targetRow == kTargetAreaPatchRow) {
        outcome.areaFraction = SoftLimit(outcome.areaFraction, targetArea(request));
        group.Period = request.ppi / kTargetAreaPatchLpi;
        return;
    }
    const double period = static_cast<double>(group.Period);
    // Both labels show the measured period, so they are built before it is replaced below. A
    // period of 57.0866 pixels gives about 145 in label2 and "PPI:10000" in label3.
    outcome.label2 = withDecimals(period * 2.54, 5);
    outcome.label3 = QStringLiteral("PPI:") + DotToDecimalSep(QString::asprintf("%5.0f", period * 25.4 / 0.145));
    group.Period = request.ppi / kTargetPatchLpi;
}

}  // namespace

double DotAreaShareOfLightShare(double lightShare, bool positive)
{
    return positive ? 1 - lightShare : lightShare;
}

// A light frame is 0 for a positive type and 1 for a negative one, a dark frame the reverse. The
// NaN for a doubtful tone is what keeps label1 empty in RunAutomaticAnalysis.
double UnscreenedDotAreaShare(FrameTone tone, bool positive)
{
    if (tone == FrameTone::Doubtful)
        return std::numeric_limits<double>::quiet_NaN();
    return DotAreaShareOfLightShare(tone == FrameTone::Light ? 1 : 0, positive);
}

double ShareInSenseOfDotArea(double highShare, int channel, bool positive)
{
    // High pixels are dark in the black channel, so their share is turned into a light share
    // first. With 0.3 high and a positive type, black gives 0.3 and a colour channel 0.7.
    const bool highIsLight = channel != kBlackChannel;
    return DotAreaShareOfLightShare(highIsLight ? highShare : 1 - highShare, positive);
}

QImage WithAnalysedSize(const QImage& picture)
{
    if (picture.width() >= kNarrowestAnalysedWidth)
        return picture;
    // The proportions are not kept, and the fast transformation repeats pixels instead of blending
    // new grey levels.
    return picture.scaled(kNarrowestAnalysedWidth, kNarrowPictureHeight, Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
}

double FixedRulingPeriod(const QString& lines, bool metric, int ppi)
{
    const std::optional<double> v = ParseShownNumber(lines);
    if (!v)
        return 0;
    // At 10000 ppi, 60 lines per cm give 10000 / 152.4, about 65.6 pixels, and 150 lines per inch
    // about 66.7. A value outside the range gives 0, which callers take as no fixed ruling.
    if (metric)
        return *v >= 18 && *v <= 150 ? ppi / (2.54 * *v) : 0;
    return *v >= 45 && *v <= 400 ? ppi / *v : 0;
}

AnalysisOutcome RunAutomaticAnalysis(const QImage& picture, AnalysisCanvas* canvas, const AnalysisRequest& request,
                                     const ProgressCallback& gauge)
{
    const PictureView view = viewOf(picture);
    // The target check uses the peak levels whatever the plate type says.
    findLevels(view, request.plate.Thresholding2 || request.targetMode);

    AnalysisOutcome outcome;
    const int ch = analysedChannel(request);
    outcome.channel = ch;
    reportProgress(gauge, 40);
    const bool positive = PlateTypeTable.at(size_t(request.plateRow)).Positive == 1 || request.targetMode;
    // A frame without a screen has no threshold to segment it by: it is
    // read by its tone, or not at all.
    if (const FrameTone tone = JudgeFrameTone(view, ch); tone != FrameTone::Screened) {
        outcome.areaFraction = UnscreenedDotAreaShare(tone, positive);
        if (std::isfinite(outcome.areaFraction))
            outcome.label1 = withDecimals(outcome.areaFraction * 100, 2);
        return outcome;
    }

    RawDots raw;
    // Row 1 raises the threshold by 3 and row 5 by 15. This does not add up over runs, because
    // findLevels sets the threshold anew each time.
    if (targetThresholdRow(request))
        gChannelThreshold[size_t(ch)] += kTargetThresholdStep * request.targetRow;
    const int margin = request.targetMode && request.qm150Camera ? kTargetMargin : 0;
    const double highShare = static_cast<double>(
        SegmentScreenDots(canvas, view, gChannelThreshold[size_t(ch)], margin, gauge, raw.dark, raw.light, ch,
                          gChannelLevel[size_t(ch)], positive ? DotClass::Dark : DotClass::Light));
    outcome.areaFraction = ShareInSenseOfDotArea(highShare, ch, positive);

    const std::uint16_t criteria = CriteriaBits(request.plate);
    // Relates the picture to the 640 pixel width: 1 at 640, 0.5 at 1280.
    const double scale = double(kNarrowestAnalysedWidth) / picture.width();
    // The light groups are sorted first because their chain goes into the sort of the dark ones,
    // whose result is the single chain that `groups` owns.
    TDotGroup* lightGroups =
        SortDotGroups(SelectDotsFuzzy(raw.light, criteria, request.plate.Fuzzy, scale), nullptr, false);
    GroupChain groups(SortDotGroups(
        SelectDotsFuzzy(raw.dark, criteria & ~kGrayLevelCriterion, request.plate.Fuzzy, scale), lightGroups, true));
    if (positive)
        for (TDotGroup* g = groups.get(); g; g = g->Next)
            g->Dark = !g->Dark;
    // A group whose lattice does not explain its dots has no ruling to show.
    // The target's patches are read with the rulings they are printed with,
    // whatever lattice their dots show.
    if (!request.targetMode)
        groups.reset(DropGroupsOffLattice(groups.release()));

    // Only the first group of the chain gets a prescribed ruling. The target's comes last and so
    // wins over a ticked fixed ruling.
    if (TDotGroup* current = groups.get()) {
        if (request.fixScreen)
            if (const double period = FixedRulingPeriod(request.lines, request.metric, request.ppi); period > 0)
                current->Period = period;
        if (request.targetMode)
            applyTargetPatch(request, *current, outcome);
    }
    // Built only now, since the area patch may have changed the share.
    outcome.label1 = withDecimals(outcome.areaFraction * 100, 2);
    const bool gridOff = (criteria & kGridCriterion) == 0;
    FitRaster(groups.get(), gridOff, gridOff);
    // Ownership passes to the caller after the last step, so an exception before this still frees
    // the chain.
    outcome.groups = groups.release();
    return outcome;
}
