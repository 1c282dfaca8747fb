#pragma once
// What the curve windows' charts share: their axes and title, the back
// picture that marks the selected point with a vertical band, and the fit of
// the deviation axis.

#include <QImage>
#include <QRectF>

#include <functional>
#include <initializer_list>
#include <optional>

namespace corvala {
class ChartLineSeries;
class ChartWidget;
}
class QXYSeries;

// The band picture's size; the chart stretches it over its plot area.
constexpr int kBandPictureWidth = 500;
constexpr int kBandPictureHeight = 400;
// Half the band's width in pixels of the picture.
constexpr int kBandHalfWidth = 10;
// The band's colour (0x02E2EFF1 as the system writes colours).
inline const QColor kBandColour{241, 239, 226};

// Where the band of a point lies: the centre column, in pixels of the
// picture, of a point's position.
using BandPositionRule = std::function<double(double position)>;

// The curve editor's rule: positions 0..100 across the picture's width.
double EditorBandCentre(double position);

// A white picture; with a position, the band of that position from
// centre - 10 to centre + 10 (rounded) over the full height.
QImage BandPicture(std::optional<double> position, const BandPositionRule& rule);

struct AxisLimits {
    double min = 0;
    double max = 0;
    bool operator==(const AxisLimits&) const = default;
};

// The deviation axis for the values' extremes: 1.1 times each, rounded half
// to even, never narrower than -8..8.
AxisLimits DeviationAxisLimits(double smallest, double largest);

// Fits the chart's left axis to a series's y values (an empty series counts
// as all zero).
void FitDeviationAxis(corvala::ChartWidget& chart, const QXYSeries& series);

// The scale of a drag in a chart's plot area: percent per pixel and the
// pixel row of the value 0.
struct DragScale {
    double unitsPerPixel = 0;
    double zeroPixel = 0;
};

// The scale of a plot area showing yMin..yMax; nothing for an empty plot
// area or range.
std::optional<DragScale> DragScaleOfPlot(const QRectF& plot, double yMin, double yMax);

// The whole percent 0..100 a mouse row stands for.
int DraggedPercent(const DragScale& scale, double mouseY);

// The measurement window's rule: a position across the bottom axis' range
// min..max; Pos x 5 while the range is empty.
BandPositionRule AxisBandCentre(double min, double max);

// Fits the left axis to the y values of several series (series without
// points add nothing; none at all counts as zero).
void FitDeviationAxis(corvala::ChartWidget& chart, std::initializer_list<const QXYSeries*> series);

// A new hidden series of the chart with the look of a designed one (which
// holds no points), shown once a view is applied.
corvala::ChartLineSeries* NewSeriesLike(corvala::ChartWidget& chart, const corvala::ChartLineSeries& look,
                                        int penWidth, const char* name);

// The axes of a curve chart's view: in the deviation view the left axis is
// fitted by `fitDeviation` with ticks every 2, in the absolute view it shows
// 0..100 every 10; the bottom axis always 0..100 every 10 (a zoom ends).
void SetViewAxes(corvala::ChartWidget& chart, bool deviation, const std::function<void()>& fitDeviation);

// The curve charts' axes (0..100 both, ticks every 10, small labels), bold
// navy title and no legend.
void PrepareCurveChart(corvala::ChartWidget& chart);
