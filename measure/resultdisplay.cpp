/*
 * Turns a measured dot group from pixels into the texts of the result display and draws the group
 * over the picture. FormatResults works on ShownGroup, the plain values ShownGroupOf takes from a
 * TDotGroup. It first tests the uncorrected dot area and leaves early when that is refused;
 * otherwise the helpers convert the values by ppi and metric. Values that are not finite come out
 * as a hyphen, so several helpers divide without a check of their own. PaintResultOverlay is
 * independent of the texts and walks the group's linked dots.
 */
#include "measure/resultdisplay.h"

#include "analysis/analysishelpers.h"
#include "analysis/picture.h"
#include "app/qavdata.h"
#include "app/tonevalues.h"
#include "measure/automaticanalysis.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace corvala;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kFieldWidth = 5;
constexpr int kNoBlendPlateRow = 1;
// Has the same value as kFirstCustomRow in measure/platetype.h, and the two have to stay equal.
constexpr int kFirstCustomPlateRow = 8;
constexpr int kCoatedPaperRow = 4;
constexpr int kPlasticFilmRow = 5;
// Above this dot area (percent) the dots' voids are no longer told apart.
constexpr double kLargestVoidMeasuredDotArea = 40;

bool onTargetAreaPatch(const ResultDisplayInput& input)
{
    return input.targetMode && input.targetRow == kTargetAreaPatchRow;
}

// The dot area the share alone gives, in percent.
double shareDotArea(const ResultDisplayInput& input)
{
    return input.areaFraction * 100;
}

bool blendsWithShare(const ResultDisplayInput& input, double d)
{
    // Exactly 40 and 60 are not blended. A share of 0 is left out because it would drag the result
    // down: 45 would become about 32.
    return d > 40 && d < 60 && input.areaFraction != 0 && input.plateRow != kNoBlendPlateRow
           && input.plateRow < kFirstCustomPlateRow;
}

QString rounded(double value)
{
    // Halves go to the even neighbour, so 2.5 gives 2.
    return std::isfinite(value) ? QString::number(roundHalfEven(value)) : QStringLiteral("-");
}

// Square pixels to square micrometres or square mil, pixels to micrometres or mil.
double shownArea(double squarePixels, const ResultDisplayInput& input)
{
    // An inch is 25400 micrometres or 1000 mil. At 2540 ppi a pixel is 10 micrometres wide, so 4
    // square pixels are 400 square micrometres; the factor therefore counts twice.
    const double unit = (input.metric ? 25400.0 : 1000.0) / input.ppi;
    return squarePixels * unit * unit;
}

double shownLength(double pixels, const ResultDisplayInput& input)
{
    return pixels * (input.metric ? 25400.0 : 1000.0) / input.ppi;
}

int unitDecimals(const ResultDisplayInput& input)
{
    return LengthDecimals(input.metric);
}

QString voidFactorText(const ResultDisplayInput& input, const ShownGroup& g)
{
    const bool paperOrFilm = input.plateRow == kCoatedPaperRow || input.plateRow == kPlasticFilmRow;
    if (!paperOrFilm || shareDotArea(input) >= kLargestVoidMeasuredDotArea || g.meanArea <= 0)
        return QStringLiteral("-");
    // The part of the mean dot area that is not core: 90 core pixels in an area of 100 give 10
    // percent. More core than area would be negative and is shown as 0.
    return ShownNumber(std::max(0.0, (1 - g.meanCoreCount / g.meanArea) * 100), kFieldWidth, 2);
}

QString dotSizeText(const ResultDisplayInput& input, const ShownGroup& g)
{
    // For a dark group the size is what remains of the screen cell: period 10 and mean area 30
    // leave 70 square pixels.
    const double a = g.dark ? g.period * g.period - g.meanArea : g.meanArea;
    const QString text = ShownNumber(shownArea(a, input), kFieldWidth, unitDecimals(input));
    return text.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : text;
}

QString rulingText(const ResultDisplayInput& input, const ShownGroup& g)
{
    // A period of 0 gives no usable number here; the test of the period below discards it. At 2540
    // ppi a period of 10 pixels is 254 lines per inch or 100 per centimetre.
    const double perInch = input.ppi / g.period;
    const double ruling = input.metric ? perInch / 2.54 : perInch;
    return g.period > 0 ? ShownNumber(ruling, kFieldWidth, 2) : QStringLiteral("-");
}

QString dotDiameterText(const ResultDisplayInput& input, const ShownGroup& g)
{
    double d = 0;
    if (g.dark) {
        const double a = g.period * g.period - g.meanArea;
        // With nothing left of the cell there is no root to take, and the period stands in as the
        // diameter.
        d = a > 0 ? 2 * std::sqrt(a / kPi) : g.period;
    } else {
        // The diameter of a circle with the same area: 78.5 square pixels give about 10 pixels.
        d = 2 * std::sqrt(g.meanArea / kPi);
    }
    return ShownNumber(shownLength(d, input), kFieldWidth, unitDecimals(input));
}

// The area of a circle with the dots' mean perimeter, in percent of their
// mean area: 100 for round dots.
QString edgeFactorText(const ShownGroup& g)
{
    // The radius belonging to the perimeter. A square of side 10 has perimeter 40, so r is about
    // 6.37, the circle's area about 127 and the factor 127. A mean area of 0 ends as a hyphen
    // through rounded().
    const double r = g.meanPerimeter / (2 * kPi);
    const QString text = rounded(100 * kPi * r * r / g.meanArea);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// These stay in pixels, whatever unit the other texts use. A meanBoxFill of 0 shows a hyphen after
// "s=".
std::array<QString, 5> diagnosticTexts(const ShownGroup& g)
{
    return {QStringLiteral("n=") + QString::number(g.count), QStringLiteral("a=") + rounded(g.meanArea),
            QStringLiteral("u=") + rounded(g.meanPerimeter), QStringLiteral("g=") + rounded(g.meanRedVariance),
            QStringLiteral("s=") + rounded(g.count * 100.0 / g.meanBoxFill)};
}

// The result overlay's canvas: the picture's rows are fetched once, not for
// every pixel, since a screen's outlines and cells set a hundred thousand.
class OverlayCanvas : public AnalysisCanvas {
public:
    // The view is taken once, so the picture has to stay alive, with the same pixel memory, as
    // long as the canvas draws.
    explicit OverlayCanvas(QImage& picture) : view(viewOf(picture)) {}
    int width() const override { return view.width; }
    int height() const override { return view.height; }
    QRgb pixel(int x, int y) const override
    {
        if (!view.contains(x, y))
            return qRgb(0, 0, 0);
        // Three bytes a pixel in the order blue, green, red; a picture in another layout would be
        // read and written wrongly.
        const std::uint8_t* p = view.row(y) + 3 * x;
        return qRgb(p[2], p[1], p[0]);
    }
    void setPixel(int x, int y, QRgb colour) override
    {
        // Points outside are dropped, so outlines and cells that cross the picture's edge need no
        // clipping by the caller.
        if (!view.contains(x, y))
            return;
        std::uint8_t* p = view.row(y) + 3 * x;
        p[0] = static_cast<std::uint8_t>(qBlue(colour));
        p[1] = static_cast<std::uint8_t>(qGreen(colour));
        p[2] = static_cast<std::uint8_t>(qRed(colour));
    }
    void drawIndexed(const std::uint8_t* values, int w, int h, qsizetype stride, const QRgb* palette) override
    {
        // The smaller of both sizes bounds the loops. The stride is the distance between rows of
        // values and may be larger than w; the palette needs an entry for every value that occurs.
        for (int y = 0; y < std::min(h, view.height); ++y)
            for (int x = 0; x < std::min(w, view.width); ++x)
                setPixel(x, y, palette[values[y * stride + x]]);
    }

protected:
    void plot(int x, int y) override { setPixel(x, y, penColor()); }

private:
    PictureView view;
};

// The angle is in radians: centre (100, 50), radius 10 and angle 0 give (110, 50).
QPoint cellPoint(const TDotRec& dot, double radius, double angle)
{
    return QPoint(roundHalfEvenInt(dot.CentreX + radius * std::cos(angle)),
                  roundHalfEvenInt(dot.CentreY + radius * std::sin(angle)));
}

void line(AnalysisCanvas& canvas, QPoint from, QPoint to)
{
    canvas.moveTo(from.x(), from.y());
    canvas.lineTo(to.x(), to.y());
}

}  // namespace

int LengthDecimals(bool metric)
{
    return metric ? 0 : 2;
}

// Copies numbers and no pointer to the dots, so the result does not depend on the dot list staying
// alive.
ShownGroup ShownGroupOf(const TDotGroup& group)
{
    ShownGroup g;
    g.dark = group.Dark;
    g.meanArea = static_cast<double>(group.MeanArea);
    g.meanPerimeter = static_cast<double>(group.MeanPerimeter);
    g.period = static_cast<double>(group.Period);
    g.meanRedVariance = static_cast<double>(group.MeanRedVariance);
    g.meanCoreCount = static_cast<double>(group.MeanCoreCount);
    g.meanBoxFill = static_cast<double>(group.MeanBoxFill);
    g.count = group.Count;
    return g;
}

QString ShownNumber(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    // The width is a minimum: 12.34 with width 5 and one decimal becomes " 12.3", while longer
    // numbers are not cut. The decimal separator is exchanged last, as the formatting here
    // produces a dot.
    return DotToDecimalSep(QString::asprintf("%*.*f", width, decimals, value));
}

double ShownDotArea(const ResultDisplayInput& input)
{
    const double d = MeasuredDotArea(input);
    // Target mode shows the measured value itself; otherwise it passes through the tone
    // correction.
    return input.targetMode ? d : LookupInterpolate(d);
}

double MeasuredDotArea(const ResultDisplayInput& input)
{
    if (onTargetAreaPatch(input))
        return shareDotArea(input);
    // Outside the target's area patch the group must not be null; FormatResults tests it before
    // coming here.
    const ShownGroup& g = *input.group;
    // Without a period there is no cell to relate the dots to, and the value stays 100.
    double d = 100;
    if (g.period > 0) {
        // The dots' part of one screen cell: mean area 30 and period 10 give 30 percent, or 70 for
        // a dark group.
        const double q = 100 * g.meanArea / (g.period * g.period);
        d = g.dark ? 100 - q : q;
        if (blendsWithShare(input, d)) {
            // Near 50 % the geometric value is least sure of itself.
            const double w = std::sqrt(std::fabs(50 - d) * 0.1);
            // At 50 the weight is 0 and the share alone counts; towards 40 and 60 it rises to 1,
            // so the value does not jump at the limits. With 45 measured and a share of 50
            // percent, w is about 0.71 and the result about 46.5.
            d = w * d + (1 - w) * shareDotArea(input);
        }
    }
    return d;
}

bool IsMeasurableDotArea(double percent)
{
    return IsToneValue(percent);
}

ResultTexts FormatResults(const ResultDisplayInput& input)
{
    ResultTexts texts;
    if (!input.group) {
        texts.lines = QStringLiteral("-");
        // A frame read by its tone alone: refused when its tone was in doubt.
        texts.measured = IsMeasurableDotArea(shareDotArea(input));
        if (!texts.measured)
            return texts;
        texts.dotArea = ShownNumber(shareDotArea(input), 6, 1);
        texts.dotSize = texts.dotDiameter = QStringLiteral("-");
        return texts;
    }
    const ShownGroup& g = *input.group;
    // The tone correction would pull a value outside the bounds back in.
    if (!IsMeasurableDotArea(MeasuredDotArea(input))) {
        // The ruling stays: the ruling steps start from it, and alone it is
        // neither stored nor handed on.
        texts.measured = false;
        texts.lines = rulingText(input, g);
        return texts;
    }
    // Rounding before formatting decides the halves: 12.35 becomes 123.5, then 124 and 12.4, where
    // formatting it directly would print 12.3 from its slightly smaller binary value.
    texts.dotArea = ShownNumber(roundHalfEven(ShownDotArea(input) * 10) / 10.0, kFieldWidth, 1);
    texts.voidFactor = voidFactorText(input, g);
    texts.dotSize = dotSizeText(input, g);
    texts.lines = rulingText(input, g);
    texts.dotDiameter = dotDiameterText(input, g);
    texts.edge = edgeFactorText(g);
    texts.diagnostics = diagnosticTexts(g);
    return texts;
}

// Draws into the given picture itself, so its pixels no longer suit an analysis afterwards. A
// group without dots leaves it unchanged.
void PaintResultOverlay(QImage& picture, const TDotGroup& group)
{
    OverlayCanvas canvas(picture);
    const double period = static_cast<double>(group.Period);
    const double a = (static_cast<double>(group.Angle) + (group.Dark ? 0 : 45)) * kPi / 180;
    // Half the cell's side for the dark group's cross, half its diagonal for the light group's
    // square. With period 10 the cross reaches 5 pixels from the centre and the corners lie about
    // 7.07 away; the 45 degrees added above turn the square's sides parallel to the screen angle.
    const double r = group.Dark ? period / 2 : std::numbers::sqrt2 * period / 2;
    for (const TDotRec* dot = group.Dots; dot; dot = dot->Next) {
        canvas.setPenColor(qRgb(255, 0, 0));
        DrawContour(canvas, dot);
        canvas.setPenColor(qRgb(0, 0, 255));
        if (group.Dark) {
            // The two ends lie opposite each other, so the line runs through the dot's centre and
            // is one period long.
            line(canvas, cellPoint(*dot, r, a), cellPoint(*dot, r, a + kPi));
            line(canvas, cellPoint(*dot, r, a + kPi / 2), cellPoint(*dot, r, a + 3 * kPi / 2));
            continue;
        }
        // Begins at the fourth corner, so the loop adds the other three in order and the last line
        // closes the square.
        const QPoint start = cellPoint(*dot, r, a + 3 * kPi / 2);
        canvas.moveTo(start.x(), start.y());
        for (double t : {a, a + kPi / 2, a + kPi})
            canvas.lineTo(cellPoint(*dot, r, t).x(), cellPoint(*dot, r, t).y());
        canvas.lineTo(start.x(), start.y());
    }
}
