/*
 * Measures dot area, ruling and dot size from marks drawn on the picture. The entry points choose
 * a channel, bring the marks in TPictureTools from display to picture pixels in place, judge
 * whether the dots are dark, and let DotMeasurer grow each dot and add up its pixels. With no
 * selected dots the semi-automatic way steps one cell through four neighbouring dots; otherwise it
 * measures the selected ones. Period and dot pixels are the figures ManualValues turns into texts.
 * Marks are changed on the way, so their units depend on whether a measurement has run.
 */
#include "measure/manualdotarea.h"

#include "analysis/analysishelpers.h"
#include "analysis/analysisrecords.h"
#include "analysis/singledot.h"
#include "analysis/unscreenedframe.h"
#include "app/qavdata.h"
#include "app/tonevalues.h"
#include "app/valuetexts.h"
#include "measure/automaticanalysis.h"
#include "measure/manuallevels.h"
#include "measure/resultdisplay.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace corvala;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCalibratedWidth = 640.0;
constexpr int kManualFieldWidth = 5;

QString Fixed(double value, int decimals)
{
    return DotToDecimalSep(QString::number(value, 'f', decimals));
}

// Marks are display points: halved from the doubled picture, doubled from
// the halved one.
int ToPicture(int value, int zoomLevel)
{
    if (zoomLevel >= 1)
        return value / 2;
    if (zoomLevel <= -1)
        return value * 2;
    return value;
}

// Overwrites the point, so a drawn mark may be converted only once; a second pass at zoom 1 would
// halve it again.
void ToPicture(QPoint& point, int zoomLevel)
{
    point = QPoint(ToPicture(point.x(), zoomLevel), ToPicture(point.y(), zoomLevel));
}

void ToPicture(TDotMark& mark, int zoomLevel)
{
    mark.X = ToPicture(mark.X, zoomLevel);
    mark.Y = ToPicture(mark.Y, zoomLevel);
    mark.Radius = ToPicture(mark.Radius, zoomLevel);
}

void ToPicture(std::array<QPoint, 5>& poly, int zoomLevel)
{
    for (QPoint& p : poly)
        ToPicture(p, zoomLevel);
}

bool DotAndSideDrawn(const TPictureTools& tools)
{
    // Zero means not drawn. The cell and single-dot measurements set the dot's X and Y to 0 when
    // done, so the same mark is not measured twice.
    return tools.DrawnDot.X > 0 && tools.DrawnDot.Y > 0 && tools.RulingPoly[0].x() > 0 &&
           tools.RulingPoly[0].y() > 0;
}

double SideLength(const std::array<QPoint, 5>& poly)
{
    return std::abs(PointDistance(poly[0].x(), poly[0].y(), poly[1].x(), poly[1].y()));
}

double Distance(QPoint a, QPoint b)
{
    return PointDistance(a.x(), a.y(), b.x(), b.y());
}

// A square cell from `origin` along `angle`, closed (point 4 = point 0).
std::array<QPoint, 5> CellAt(QPoint origin, double angle, double side)
{
    const QPoint p1 = origin + AngleStep(angle, side);
    const QPoint p2 = p1 + AngleStep(angle + kPi / 2.0, side);
    const QPoint p3 = p2 + AngleStep(angle + kPi, side);
    return {origin, p1, p2, p3, origin};
}

void Shift(std::array<QPoint, 5>& poly, QPoint by)
{
    OffsetPoints(poly, by, 4);
}

// Whether the mark's core is darker than the channel's threshold: the mean
// tone of a small square around its centre, within the picture.
bool MarkIsDark(const PictureView& view, const TDotMark& mark, int channel)
{
    // Radius 20 gives a reach of 6, a square of 13 x 13; the 1 added keeps at least 3 x 3 for tiny
    // marks.
    const int reach = mark.Radius / 4 + 1;
    long long sum = 0;
    long long count = 0;
    for (int y = mark.Y - reach; y <= mark.Y + reach; ++y)
        for (int x = mark.X - reach; x <= mark.X + reach; ++x)
            if (view.contains(x, y)) {
                sum += channelValue(view.row(y) + 3 * x, channel);
                ++count;
            }
    const long long core = count > 0 ? sum / count : 0;
    // A core equal to the threshold counts as light. A mark whose square lies wholly outside the
    // picture has a core of 0.
    return gChannelThreshold[size_t(channel)] > core;
}

bool FixedRulingApplies(const ManualSettings& settings)
{
    return settings.fixScreen && ParseShownNumber(settings.lines).value_or(0.0) != 0.0;
}

// One dot grown from its mark; the mark moves onto the dot found.
struct DotMeasurer {
    ImageCanvas& canvas;
    // view and channel stand before screened because its initialiser reads them, and members are
    // set in order of declaration.
    const PictureView& view;
    int channel;
    double factor;
    bool dark;
    long long total = 0;
    int counted = 0;
    // A frame without a screen has no dot to grow: its one population has
    // no threshold that could tell a dot from its ground.
    bool screened = JudgeFrameTone(view, channel) == FrameTone::Screened;

    QPoint Measure(TDotMark& mark, const std::array<QPoint, 5>& frame)
    {
        // The mark comes back unmoved and uncounted, so in the cell run the four centres keep the
        // cell's spacing and a period still results, with 0 dot pixels.
        if (!screened)
            return QPoint(mark.X, mark.Y);
        TCircle circle{mark.X, mark.Y, mark.Radius};
        QPoint centre;
        double variance = 0;
        const int pixels = MeasureSingleDot(canvas, view, frame, circle, gChannelThreshold[size_t(channel)], channel,
                                            factor, dark, centre, variance);
        // A dot that yields no pixels stays out of the mean instead of pulling it down.
        if (pixels > 0) {
            total += pixels;
            ++counted;
        }
        mark.X = circle.X;
        mark.Y = circle.Y;
        mark.Radius = circle.R;
        return centre;
    }
    // Whole-number division: 1001 pixels over 2 dots give 500.
    double MeanPixels() const { return counted > 0 ? double(total / counted) : 0.0; }
};

void RulingCellEvaluation(const QImage& picture, TPictureTools& tools, int zoomLevel,
                          const ManualSettings& settings, const ProgressCallback& gauge, ManualOutcome& outcome)
{
    if (!DotAndSideDrawn(tools))
        return;
    TDotMark& dot = tools.DrawnDot;
    std::array<QPoint, 5>& cell = tools.RulingPoly;
    ToPicture(dot, zoomLevel);
    ToPicture(cell, zoomLevel);
    const PictureView view = viewOf(picture);
    const bool dark = MarkIsDark(view, dot, outcome.channel);
    outcome.picture = picture.copy();
    ImageCanvas canvas(outcome.picture);

    const bool fixed = FixedRulingApplies(settings);
    const int fixedSide = FixedCellSide(settings.lines, settings.metric, settings.ppi);
    double half = SideLength(cell) / 2.0;
    if (fixed) {
        half = fixedSide / 2.0;
        // A screen repeats every quarter turn: the side drawn along either
        // of its directions gives the same cell. (An eighth turn would set
        // the cell of a 0-degree screen across its dots.)
        double a = dot.Angle + 2.0 * kPi;
        // Brings the angle above 0 and to a quarter turn at most: 100 degrees, raised to 460,
        // comes down to 10, and -30 becomes 60.
        while (a > kPi / 2.0)
            a -= kPi / 2.0;
        dot.Angle = a;
        cell = CellAt(cell[0], a, fixedSide);
    }
    // A small start circle grows to midway between its radius and half the cell: radius 10 and
    // half 25 give 35 / 2 = 17.
    if (dot.Radius < half)
        dot.Radius = roundHalfEvenInt(dot.Radius + half) / 2;

    DotMeasurer measurer{canvas, view, outcome.channel, settings.factor, dark};
    std::array<QPoint, 4> centres{};
    // Mark and cell move by the same step, but the mark starts from the dot last found, so the
    // search follows a screen that drifts from the drawn cell.
    const auto shiftBy = [&](QPoint by) {
        Shift(cell, by);
        dot.X += by.x();
        dot.Y += by.y();
    };
    // The order goes round the square: start, one side along, one across, one back. Neighbouring
    // entries of centres are therefore one period apart.
    centres[0] = measurer.Measure(dot, cell);
    reportProgress(gauge, 25);
    shiftBy(cell[1] - cell[0]);
    centres[1] = measurer.Measure(dot, cell);
    reportProgress(gauge, 50);
    shiftBy(cell[3] - cell[0]);
    centres[2] = measurer.Measure(dot, cell);
    reportProgress(gauge, 75);
    shiftBy(cell[0] - cell[1]);
    centres[3] = measurer.Measure(dot, cell);

    double period = (Distance(centres[0], centres[1]) + Distance(centres[1], centres[2]) +
                     Distance(centres[2], centres[3]) + Distance(centres[3], centres[0])) / 4.0;
    // A fixed ruling is taken as given; the dots found then settle the angle, the position and the
    // pixels, but not the period.
    if (fixed && fixedSide != 0)
        period = fixedSide;
    // The second side runs from 3 to 2, not from 2 to 3, so both angles point the same way;
    // opposite ones would spoil the mean.
    tools.CurAngle = (PointAngle(centres[0].x(), centres[0].y(), centres[1].x(), centres[1].y()) +
                      PointAngle(centres[3].x(), centres[3].y(), centres[2].x(), centres[2].y())) / 2.0;

    // The ruling found: the 2 x 2 block of cells around the dots' middle,
    // each cell holding one measured dot.
    QPoint middle;
    for (const QPoint& c : centres)
        middle += c;
    middle = QPoint(middle.x() / 4, middle.y() / 4);
    std::array<QPoint, 5> found = CellAt(middle, tools.CurAngle, period);
    const QPoint u = found[1] - found[0];
    const QPoint v = found[3] - found[0];
    // From the cell at the middle, back by u and v to the first of the four; then u, v and -u
    // visit the rest. The last one drawn, starting at middle - u, stays in tools.RulingPoly.
    Shift(found, -u);
    Shift(found, -v);
    canvas.setPenColor(kMarkBlue);
    canvas.polygon(found.data(), 5);
    for (const QPoint by : {u, v, -u}) {
        Shift(found, by);
        canvas.polygon(found.data(), 5);
    }
    cell = found;

    reportProgress(gauge, 100);
    outcome.measured = true;
    outcome.period = period;
    outcome.dotPixels = measurer.MeanPixels();
    outcome.dotsFound = measurer.counted;
    dot.X = 0;
    dot.Y = 0;
}

void MultiDotEvaluation(const QImage& picture, TPictureTools& tools, int zoomLevel, const ManualSettings& settings,
                        ManualOutcome& outcome)
{
    ToPicture(tools.RulingPoly, zoomLevel);
    for (int i = 0; i < tools.MulDotCount; ++i)
        ToPicture(tools.MulDots[size_t(i)], zoomLevel);
    ToPicture(tools.DrawnDot, zoomLevel);
    const PictureView view = viewOf(picture);
    outcome.picture = picture.copy();
    ImageCanvas canvas(outcome.picture);
    outcome.multiDot = true;

    // The drawn side is the period: half of it would make the area four
    // times too large.
    const double period = FixedRulingApplies(settings)
                              ? FixedCellSide(settings.lines, settings.metric, settings.ppi)
                              : SideLength(tools.RulingPoly);
    // The first selected mark decides dark or light for all of them.
    const bool dark = MarkIsDark(view, tools.MulDots[0], outcome.channel);
    // The selected dots are measured without a cell.
    tools.RulingPoly.fill(QPoint());
    DotMeasurer measurer{canvas, view, outcome.channel, settings.factor, dark};
    for (int i = 0; i < tools.MulDotCount; ++i)
        measurer.Measure(tools.MulDots[size_t(i)], tools.RulingPoly);

    outcome.measured = true;
    // The period was read before the cell was cleared. With no side drawn and no fixed ruling it
    // is 0, and ManualValues then leaves area and ruling empty.
    outcome.period = period;
    outcome.dotPixels = measurer.MeanPixels();
    outcome.dotsFound = measurer.counted;
}

}  // namespace

double ManualPixelScale(int pictureWidth)
{
    // A picture 320 wide gives 2, so one of its pixels counts as two calibrated ones; 640 and
    // wider give 1.
    return pictureWidth > 0 ? std::max(1.0, kCalibratedWidth / pictureWidth) : 1.0;
}

ManualValueTexts ManualValues(double period, double dotPixels, int pictureWidth, int ppi, bool metric)
{
    const double s = ManualPixelScale(pictureWidth);
    const double unit = metric ? 25400.0 : 1000.0;
    ManualValueTexts texts;
    if (period > 0) {
        // A dot larger than the cell drawn gives no dot area.
        if (const double area = 100.0 * dotPixels / (period * period); IsToneValue(area))
            texts.dotArea = Fixed(area, 2);
        // A period of 50 at 10000 ppi and s = 1 gives 78.74 lines per centimetre or 200 per inch.
        const double ruling = metric ? ppi / (2.54 * period * s) : ppi / (period * s);
        texts.lines = Fixed(ruling, 2);
    }
    const double pixelSide = s * unit / ppi;
    const int decimals = LengthDecimals(metric);
    // The pixel count becomes an area, and below that the diameter of a circle of the same area:
    // 1250 pixels of 2.54 µm give 8064.5 µm² and about 101.3 µm.
    texts.dotSize = ShownNumber(pixelSide * pixelSide * dotPixels, kManualFieldWidth, decimals);
    texts.dotDiameter = ShownNumber(2.0 * std::sqrt(dotPixels / kPi) * pixelSide, kManualFieldWidth, decimals);
    return texts;
}

int FixedCellSide(const QString& lines, bool metric, int ppi)
{
    // Cells are laid on whole pixels, so a period of 50.4 becomes 50, and that is also the period
    // reported.
    return roundHalfEvenInt(FixedRulingPeriod(lines, metric, ppi));
}

ManualOutcome MeasureSemiAutoDotArea(const QImage& picture, TPictureTools& tools, int zoomLevel,
                                     const ManualSettings& settings, const ProgressCallback& gauge)
{
    ManualOutcome outcome;
    outcome.channel = FindManualLevels(viewOf(picture), settings.plateColor, settings.plateRow);
    outcome.levelsFound = true;
    if (tools.MulDotCount == 0)
        RulingCellEvaluation(picture, tools, zoomLevel, settings, gauge, outcome);
    else
        MultiDotEvaluation(picture, tools, zoomLevel, settings, outcome);
    return outcome;
}

ManualOutcome MeasureManualSingleDot(const QImage& picture, TPictureTools& tools, int zoomLevel,
                                     const ManualSettings& settings)
{
    ManualOutcome outcome;
    if (!DotAndSideDrawn(tools))
        return outcome;
    const PictureView view = viewOf(picture);
    outcome.channel = FindManualLevels(view, settings.plateColor, settings.plateRow);
    outcome.levelsFound = true;
    ToPicture(tools.DrawnDot, zoomLevel);
    ToPicture(tools.RulingPoly, zoomLevel);
    const bool dark = MarkIsDark(view, tools.DrawnDot, outcome.channel);
    outcome.picture = picture.copy();
    ImageCanvas canvas(outcome.picture);

    const double half = SideLength(tools.RulingPoly) / 2.0;
    DotMeasurer measurer{canvas, view, outcome.channel, settings.factor, dark};
    measurer.Measure(tools.DrawnDot, tools.RulingPoly);
    outcome.measured = true;
    // The drawn side is the period here; a fixed ruling in the settings is not used.
    outcome.period = 2.0 * half;
    outcome.dotPixels = double(measurer.total);
    outcome.dotsFound = measurer.counted;
    tools.DrawnDot.X = 0;
    tools.DrawnDot.Y = 0;
    return outcome;
}
