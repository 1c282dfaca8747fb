/*
 * Sets up the axes of the curve charts and converts between chart values and pixels. Series values
 * pass through FitDeviationAxis to DeviationAxisLimits and widenedLimit, which give the axis
 * range. A BandPositionRule, such as the one AxisBandCentre returns, tells BandPicture where to
 * paint, and DragScaleOfPlot prepares the scale with which DraggedPercent reads mouse rows.
 */
#include "curves/curvechartparts.h"

#include "platform/numbers.h"
#include "platform/widgets/charthelper.h"

#include <QChart>
#include <QLegend>
#include <QPainter>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kLeastDeviationLimit = 8;

// 1.1 times a deviation, rounded half to even. Deviations have one decimal,
// so the product is exact in hundredths; 1.1 as a double would tip some
// halves (1.1 * 25 is 27.500000000000004).
std::int64_t widenedLimit(double deviation)
{
    // 25 gives 11 * 250 = 2750 hundredths, a tie between 27 and 28 that goes to the even 28.
    const std::int64_t hundredths = 11 * corvala::roundHalfEven(deviation * 10);
    std::int64_t whole = hundredths / 100;
    std::int64_t rest = hundredths % 100;
    // Integer division cuts toward zero, so a negative rest is moved up to make whole the floor:
    // -2750 becomes -28 with rest 50 and stays at the even -28.
    if (rest < 0) {
        rest += 100;
        --whole;
    }
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return whole;
}
}  // namespace

double EditorBandCentre(double position)
{
    return position / 100 * kBandPictureWidth;
}

QImage BandPicture(std::optional<double> position, const BandPositionRule& rule)
{
    QImage picture(kBandPictureWidth, kBandPictureHeight, QImage::Format_BGR888);
    picture.fill(Qt::white);
    if (!position || !rule)
        return picture;
    // Position 50 under the editor's rule has its centre at 250 and fills columns 240 to 260, 21
    // in all. At position 0 the band starts at -10 and the painter clips it to the picture.
    const double centre = rule(*position);
    const int left = corvala::roundHalfEvenInt(centre - kBandHalfWidth);
    const int right = corvala::roundHalfEvenInt(centre + kBandHalfWidth);
    // Filled and outlined alike, so the band takes both edge columns.
    QPainter painter(&picture);
    painter.fillRect(QRect(QPoint(left, 0), QPoint(right, kBandPictureHeight - 1)), kBandColour);
    return picture;
}

AxisLimits DeviationAxisLimits(double smallest, double largest)
{
    // Extremes of -3 and 25 give -8..28: each side widens on its own, and the axis need not be
    // symmetric.
    const std::int64_t hi = std::max<std::int64_t>(kLeastDeviationLimit, widenedLimit(largest));
    const std::int64_t lo = std::min<std::int64_t>(-kLeastDeviationLimit, widenedLimit(smallest));
    return {double(lo), double(hi)};
}

void FitDeviationAxis(corvala::ChartWidget& chart, const QXYSeries& series)
{
    FitDeviationAxis(chart, {&series});
}

void FitDeviationAxis(corvala::ChartWidget& chart, std::initializer_list<const QXYSeries*> series)
{
    std::optional<double> smallest;
    std::optional<double> largest;
    for (const QXYSeries* one : series) {
        for (const QPointF& point : one->points()) {
            smallest = std::min(smallest.value_or(point.y()), point.y());
            largest = std::max(largest.value_or(point.y()), point.y());
        }
    }
    const AxisLimits limits = DeviationAxisLimits(smallest.value_or(0), largest.value_or(0));
    // Both limits at once: the minimum is never left above the maximum.
    chart.setAxisRange(Qt::Vertical, limits.min, limits.max);
}

BandPositionRule AxisBandCentre(double min, double max)
{
    return [min, max](double position) {
        // Over 0..100 both branches agree: position 30 lies at column 150.
        return max - min > 0 ? (position - min) * kBandPictureWidth / (max - min) : position * 5;
    };
}

std::optional<DragScale> DragScaleOfPlot(const QRectF& plot, double yMin, double yMax)
{
    // Written as negations so that a NaN size or limit fails too.
    if (!(plot.height() > 0) || !(plot.width() > 0) || !(yMax > yMin))
        return std::nullopt;
    const double unitsPerPixel = (yMax - yMin) / plot.height();
    // Pixel rows grow downward, so zero lies above the bottom when yMin is negative: -10..10 over
    // 400 pixels gives 0.05 per pixel and a zero row 200 above the bottom.
    return DragScale{unitsPerPixel, plot.bottom() + yMin / unitsPerPixel};
}

int DraggedPercent(const DragScale& scale, double mouseY)
{
    // With 0.5 percent per pixel and zero at row 220, row 120 gives 50; rows beyond the ends stick
    // at 0 or 100.
    return std::clamp(corvala::roundHalfEvenInt((scale.zeroPixel - mouseY) * scale.unitsPerPixel), 0, 100);
}

void PrepareCurveChart(corvala::ChartWidget& chart)
{
    chart.setAxisRange(Qt::Horizontal, 0, 100);
    chart.setAxisRange(Qt::Vertical, 0, 100);
    chart.setAxisIncrement(Qt::Horizontal, 10);
    chart.setAxisIncrement(Qt::Vertical, 10);
    // Small labels, so that "100" still fits between the bottom axis' ticks.
    for (QValueAxis* axis : {chart.bottomAxis(), chart.leftAxis()}) {
        QFont small = axis->labelsFont();
        small.setPointSize(7);
        axis->setLabelsFont(small);
    }
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setBold(true);
    chart.chart()->setTitleFont(titleFont);
    chart.chart()->setTitleBrush(QColor(0, 0, 128));
    chart.chart()->legend()->hide();
}

void SetViewAxes(corvala::ChartWidget& chart, bool deviation, const std::function<void()>& fitDeviation)
{
    if (deviation) {
        // Called only for this view, where an empty function would throw.
        fitDeviation();
        chart.setAxisIncrement(Qt::Vertical, 2);
    } else {
        chart.setAxisRange(Qt::Vertical, 0, 100);
        chart.setAxisIncrement(Qt::Vertical, 10);
    }
    chart.setAxisRange(Qt::Horizontal, 0, 100);
    chart.setAxisIncrement(Qt::Horizontal, 10);
}

corvala::ChartLineSeries* NewSeriesLike(corvala::ChartWidget& chart, const corvala::ChartLineSeries& look,
                                        int penWidth, const char* name)
{
    corvala::ChartLineSeries* series = chart.addLineSeries();
    series->setObjectName(QString::fromLatin1(name));
    QPen pen = series->pen();
    pen.setWidth(penWidth);
    series->setPen(pen);
    corvala::copySeriesLook(*series, look);
    series->setVisible(false);
    return series;
}
