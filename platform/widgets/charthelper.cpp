/*
 * Shows XY series in a Qt Charts view and paints over them what the series do not draw: coloured
 * pointers, value marks and a picture behind the grid. A change to a series, axis range or plot
 * area schedules a repaint of the overlays, which work out positions afresh from the current
 * ranges while painting. A mouse press is hit-tested first and announced; a listener may start a
 * point drag during that signal, and otherwise a left press in the plot can start a zoom band.
 * Dragging only reports values, so the listener has to move the point. Labels are thinned
 * separately, whenever the range or the room changes.
 */
#include "platform/widgets/charthelper.h"

#include "platform/widgets/reportpage.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvala {

namespace {

// How close (pixels) a click must come to a point or its line to hit the series.
constexpr double clickTolerance = 4.0;
// The room the chart gives a value label beyond its text: on the value axis
// a padding above and below and a pixel the chart loses when it rounds the
// label's place; on the bottom axis a little space to the next label.
constexpr int kAxisLabelPadding = 2 * 4 + 2;
constexpr int kBottomLabelGap = 4;

// The ticks on multiples of `interval` within min..max.
int tickCount(double min, double max, double interval)
{
    // A limit a hair off a multiple still carries its tick.
    constexpr double kSlack = 1e-9;
    // Counts multiples from the first at or above min to the last at or below max: 5..30 by 10
    // gives 3 - 1 + 1 = 3, and 1..9 by 10 gives 0 - 1 + 1 = 0.
    return int(std::floor(max / interval + kSlack) - std::ceil(min / interval - kSlack)) + 1;
}

// A rubber band smaller than this is a click, not a zoom.
constexpr int minimumZoomPixels = 4;
// Distance from a point to the bottom of its mark.
constexpr double markArrowLength = 8.0;

// Qt Charts stacks its own items on the chart at small z values: the plot
// area at 0, shades 1, grid 2, axes 3, series from 4 on.
constexpr double backImageZ = 0.5;
constexpr double pointersZ = 20.0;

// Projects p onto the line through a and b and holds the foot between the two ends. For a (0,0)
// and b (10,0), p (3,4) gives t = 0.3 and distance 4; p (13,4) gives t = 1.3, held to 1, and
// distance 5.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Two equal points have no direction; the division below would be by zero.
    if (length2 <= 0.0)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Axis values to a position in a plot rectangle; nothing while the
// rectangle or an axis range is empty, so nothing divides by zero.
std::optional<QPointF> valueToPosition(const QValueAxis& x, const QValueAxis& y, const QRectF& plot,
                                       const QPointF& value)
{
    const double xSpan = x.max() - x.min();
    const double ySpan = y.max() - y.min();
    // The negated comparisons also turn away a NaN span, which "<= 0" would let through.
    if (plot.width() <= 0 || plot.height() <= 0 || !(xSpan > 0) || !(ySpan > 0))
        return std::nullopt;
    // Pixels grow downwards, so y is measured up from the bottom: with a range of 0..100 and a
    // plot from 10 to 210, the value 25 lands at 210 - 50 = 160. Values beyond the range land
    // outside the plot; callers have to clip or test for that.
    return QPointF(plot.left() + (value.x() - x.min()) / xSpan * plot.width(),
                   plot.bottom() - (value.y() - y.min()) / ySpan * plot.height());
}

// h is half the size: the shape reaches h pixels from c to each side.
QPolygonF pointerShape(ChartLineSeries::PointerStyle style, const QPointF& c, double h)
{
    switch (style) {
    case ChartLineSeries::PointerStyle::Diamond:
        return QPolygonF({QPointF(c.x(), c.y() - h), QPointF(c.x() + h, c.y()), QPointF(c.x(), c.y() + h),
                          QPointF(c.x() - h, c.y())});
    // A circle gets its enclosing square here; paintPointers draws circles as ellipses and does
    // not ask for their polygon.
    case ChartLineSeries::PointerStyle::Rectangle:
    case ChartLineSeries::PointerStyle::Circle:
        break;
    }
    return QPolygonF(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
}

}  // namespace

// ---------------------------------------------------------------------------

ChartLineSeries::ChartLineSeries(QObject* parent) : QLineSeries(parent)
{
    keepColoursInStep();
}

// Keeps colours parallel to the points by index, so that a point's own colour moves with it when
// others are inserted or removed. An invalid QColor stands for a point without a colour of its
// own.
void ChartLineSeries::keepColoursInStep()
{
    connect(this, &QXYSeries::pointAdded, this, [this](int index) {
        // The clamp keeps the insertion within the list even where colours is shorter than the
        // points.
        colours.insert(std::clamp(index, 0, int(colours.size())), QColor());
    });
    connect(this, &QXYSeries::pointRemoved, this, [this](int index) {
        if (index >= 0 && index < colours.size())
            colours.remove(index);
    });
    // The number removed is cut to the entries there are, as the list may end before the removed
    // points do.
    connect(this, &QXYSeries::pointsRemoved, this, [this](int index, int count) {
        if (index >= 0 && index < colours.size())
            colours.remove(index, std::min<qsizetype>(count, colours.size() - index));
    });
    // Replacing the whole list leaves no relation between old and new points, so the own colours
    // are dropped and the list takes the new length.
    connect(this, &QXYSeries::pointsReplaced, this, [this] {
        colours = QVector<QColor>(count());
        emit lookChanged();
    });
}

// Like the other look setters, this emits lookChanged, which is what makes the chart repaint its
// pointers and marks; storing a value without the signal would leave the old look on screen.
void ChartLineSeries::setPointerVisible(bool on)
{
    pointers = on;
    emit lookChanged();
}

void ChartLineSeries::setPointerStyle(PointerStyle s)
{
    style = s;
    emit lookChanged();
}

// A negative size becomes 0, so shapes are never turned inside out and the reach of hitTest does
// not shrink.
void ChartLineSeries::setPointerSize(int size)
{
    halfSize = std::max(0, size);
    emit lookChanged();
}

void ChartLineSeries::setPointerColor(const QColor& colour)
{
    fill = colour;
    emit lookChanged();
}

void ChartLineSeries::setPointerPenColor(const QColor& colour)
{
    outline = colour;
    emit lookChanged();
}

void ChartLineSeries::setPointerBrushStyle(Qt::BrushStyle s)
{
    brushStyle = s;
    emit lookChanged();
}

void ChartLineSeries::setMarksVisible(bool on)
{
    marks = on;
    emit lookChanged();
}

void ChartLineSeries::setMarksColor(const QColor& colour)
{
    marksBack = colour;
    emit lookChanged();
}

void ChartLineSeries::setMarksFontColor(const QColor& colour)
{
    marksText = colour;
    emit lookChanged();
}

void ChartLineSeries::setPointColor(int index, const QColor& colour)
{
    if (index < 0 || index >= count())
        return;
    // A shorter list is filled up with invalid colours first, so the index below exists and the
    // points between keep the series' look.
    if (colours.size() < count())
        colours.resize(count());
    colours[index] = colour;
    emit lookChanged();
}

QColor ChartLineSeries::pointColor(int index) const
{
    return index >= 0 && index < colours.size() ? colours[index] : QColor();
}

// The first valid colour wins: the point's own, then the pointer colour of the series, then the
// colour of its line.
QColor ChartLineSeries::effectivePointColor(int index) const
{
    const QColor own = pointColor(index);
    if (own.isValid())
        return own;
    return fill.isValid() ? fill : color();
}

void ChartLineSeries::appendPoint(double x, double y, const QColor& colour)
{
    // append emits pointAdded before it returns, so colours already has its entry for the new last
    // point when the next line sets it.
    append(x, y);
    setPointColor(count() - 1, colour);
}

// Finds the smallest number of increments between two labels at which all labels fit side by side.
// For 0..100 by 10 with 200 pixels and 30 per label, step 1 needs 11 x 30 = 330, step 2 needs 6 x
// 30 = 180, so the answer is 2.
int AxisLabelStep(double min, double max, double increment, double axisPixels, double labelPixels)
{
    // An unusable range or increment, NaN included, means a label on each tick.
    if (!(increment > 0) || !(max > min))
        return 1;
    const int steps = std::max(1, int(std::ceil((max - min) / increment)));
    for (int step = 1; step < steps; ++step) {
        const int labels = tickCount(min, max, step * increment);
        // With one label or none there is no neighbour to overlap, so a wider step would gain
        // nothing.
        if (labels <= 1 || axisPixels >= labels * labelPixels)
            return step;
    }
    // No smaller step fits; this one spans the whole range and leaves two labels at most.
    return steps;
}

QString chartMarkText(double value)
{
    QString text = QLocale().toString(value, 'f', 3);
    const QString separator = QLocale().decimalPoint();
    // Zeros are only cut behind a decimal separator; a text without one, such as that for
    // infinity, stays whole.
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

// ---------------------------------------------------------------------------

// Paints, in the chart's coordinates, either the back image (under the grid)
// or the pointers and marks of the series (over the lines).
class ChartOverlay : public QGraphicsItem {
public:
    enum class Layer { BackImage, Pointers };

    // The chart is the parent item, so it owns the overlay and the painting happens in the chart's
    // coordinates.
    ChartOverlay(ChartWidget& owner, Layer layer) : QGraphicsItem(owner.chart()), widget(owner), layer(layer)
    {
        setZValue(layer == Layer::BackImage ? backImageZ : pointersZ);
        // The overlay covers the whole chart and must not take clicks from the items below it.
        setAcceptedMouseButtons(Qt::NoButton);
    }

    QRectF boundingRect() const override { return widget.chart()->rect(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF plot = widget.chart()->plotArea();
        if (plot.width() <= 0 || plot.height() <= 0)
            return;
        painter->save();
        if (layer == Layer::BackImage) {
            if (!widget.back.isNull())
                painter->drawImage(plot, widget.back);
        } else {
            painter->setRenderHint(QPainter::Antialiasing, false);
            // Points outside the axis range still get a position, so the clip is what keeps their
            // pointers out of the axes and margins.
            painter->setClipRect(plot);
            for (QXYSeries* series : widget.seriesList()) {
                if (auto* line = qobject_cast<ChartLineSeries*>(series); line && line->isVisible())
                    paintPointers(*painter, *line);
            }
            // Marks come in a second pass without the clip: the box of a point near the top edge
            // may reach out of the plot, and no pointer of a later series covers a mark.
            painter->setClipping(false);
            for (QXYSeries* series : widget.seriesList()) {
                if (auto* line = qobject_cast<ChartLineSeries*>(series); line && line->isVisible())
                    paintMarks(*painter, *line, plot);
            }
        }
        painter->restore();
    }

    void refresh() { update(); }

private:
    // Relative to the chart, for painting; ChartWidget::positionOf gives the same point relative
    // to the widget, for the mouse.
    std::optional<QPointF> chartPosition(const QPointF& value) const
    {
        return valueToPosition(*widget.xAxis, *widget.yAxis, widget.chart()->plotArea(), value);
    }

    void paintPointers(QPainter& painter, const ChartLineSeries& series)
    {
        if (!series.pointerVisible())
            return;
        const QList<QPointF> points = series.points();
        const double h = series.pointerSize();
        for (int i = 0; i < points.size(); ++i) {
            const auto at = chartPosition(points[i]);
            // A missing position comes from the plot or the ranges, not from the point, so the
            // remaining points would have none either.
            if (!at)
                return;
            const QColor fill = series.effectivePointColor(i);
            // A point with its own colour is outlined in it as well; the series' outline colour
            // applies to the other points, and the fill colour where none is set.
            const QColor pen = series.pointColor(i).isValid() || !series.pointerPenColor().isValid()
                                   ? fill
                                   : series.pointerPenColor();
            painter.setPen(QPen(pen, 1));
            painter.setBrush(QBrush(fill, series.pointerBrushStyle()));
            if (series.pointerStyle() == ChartLineSeries::PointerStyle::Circle)
                painter.drawEllipse(*at, h, h);
            else
                painter.drawPolygon(pointerShape(series.pointerStyle(), *at, h));
        }
    }

    void paintMarks(QPainter& painter, const ChartLineSeries& series, const QRectF& plot)
    {
        if (!series.marksVisible())
            return;
        // Marks are drawn in the chart's own coordinates, which a report
        // scales to its device: the font must not be scaled by the device too.
        const QFont font = report::fontForDevice(widget.font(), painter);
        painter.setFont(font);
        // Measured for the painter's device, so the box fits the text on a report as well as on
        // the screen.
        const QFontMetricsF metrics(font, painter.device());
        for (const QPointF& point : series.points()) {
            const auto at = chartPosition(point);
            if (!at)
                return;
            // Nothing is clipped here, so marks of points outside the visible range are left out
            // by this test.
            if (!plot.contains(*at))
                continue;
            const QString text = chartMarkText(point.y());
            QRectF box = metrics.boundingRect(text).adjusted(-3, -1, 3, 1);
            // Places the box so that its bottom is markArrowLength above the point: for y = 100
            // and a box 14 high the centre is at 85 and the bottom at 92.
            box.moveCenter(QPointF(at->x(), at->y() - markArrowLength - box.height() / 2));
            painter.setPen(QPen(Qt::gray, 1));
            painter.drawLine(*at, QPointF(at->x(), box.bottom()));
            painter.setBrush(series.marksColor());
            painter.drawRect(box);
            painter.setPen(series.marksFontColor());
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }

    ChartWidget& widget;
    Layer layer;
};

// ---------------------------------------------------------------------------

ChartWidget::ChartWidget(QWidget* parent)
    : QChartView(new QChart, parent), xAxis(new QValueAxis), yAxis(new QValueAxis)
{
    setRenderHint(QPainter::Antialiasing, false);
    // The view's own rubber band stays off, since the mouse handlers below run their own band and
    // keep the range for undoZoom.
    setRubberBand(QChartView::NoRubberBand);
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);
    c->setAnimationOptions(QChart::NoAnimation);
    // The chart takes ownership of both axes.
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    for (QValueAxis* a : {xAxis, yAxis}) {
        a->setRange(0, 100);
        a->setLabelFormat(QStringLiteral("%g"));
    }
    setAxisIncrement(Qt::Horizontal, 10);
    setAxisIncrement(Qt::Vertical, 10);

    // The overlays must exist before the connections below, whose slots use them without a check.
    backItem = new ChartOverlay(*this, ChartOverlay::Layer::BackImage);
    frontItem = new ChartOverlay(*this, ChartOverlay::Layer::Pointers);
    connect(c, &QChart::plotAreaChanged, this, [this] {
        backItem->refresh();
        frontItem->refresh();
    });
    for (QValueAxis* a : {xAxis, yAxis})
        connect(a, &QValueAxis::rangeChanged, this, [this] { frontItem->refresh(); });
    // New label spacing can change the plot area and so lead back here; the comparisons in
    // spaceAxisLabels end this once the step stays the same.
    connect(c, &QChart::plotAreaChanged, this, [this] { spaceAxisLabels(); });
    for (QValueAxis* a : {xAxis, yAxis})
        connect(a, &QValueAxis::rangeChanged, this, [this] { spaceAxisLabels(); });
}

ChartWidget::~ChartWidget()
{
    // The chart and its series die after this object's members; none of
    // their signals may reach the overlays on the way.
    for (QAbstractSeries* series : chart()->series())
        series->disconnect(this);
    xAxis->disconnect(this);
    yAxis->disconnect(this);
    chart()->disconnect(this);
}

QValueAxis* ChartWidget::axis(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? xAxis : yAxis;
}

ChartLineSeries* ChartWidget::addLineSeries(const QString& name)
{
    auto* series = new ChartLineSeries;
    series->setName(name);
    addSeries(series);
    return series;
}

void ChartWidget::addSeries(QXYSeries* series)
{
    if (!series)
        return;
    // The series has to be in the chart before it can be attached to the chart's axes. From here
    // on the chart owns it.
    chart()->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    watchSeries(series);
    frontItem->refresh();
}

void ChartWidget::watchSeries(QXYSeries* series)
{
    const auto refresh = [this] { frontItem->refresh(); };
    connect(series, &QXYSeries::pointAdded, this, refresh);
    connect(series, &QXYSeries::pointRemoved, this, refresh);
    connect(series, &QXYSeries::pointsRemoved, this, refresh);
    connect(series, &QXYSeries::pointReplaced, this, refresh);
    connect(series, &QXYSeries::pointsReplaced, this, refresh);
    connect(series, &QAbstractSeries::visibleChanged, this, refresh);
    // A plain QXYSeries has no pointers or marks and thus no look signal to follow.
    if (auto* line = qobject_cast<ChartLineSeries*>(series))
        connect(line, &ChartLineSeries::lookChanged, this, refresh);
}

QList<QXYSeries*> ChartWidget::seriesList() const
{
    QList<QXYSeries*> list;
    for (QAbstractSeries* series : chart()->series()) {
        if (auto* xy = qobject_cast<QXYSeries*>(series))
            list.append(xy);
    }
    return list;
}

void ChartWidget::removeAllSeries()
{
    // Before the series are deleted, so that pointDragEnded still carries a live one and
    // dragSeries does not outlive it.
    endPointDrag();
    chart()->removeAllSeries();
    frontItem->refresh();
}

void ChartWidget::setTitle(const QString& text)
{
    chart()->setTitle(text);
}

QString ChartWidget::title() const
{
    return chart()->title();
}

void ChartWidget::setAxisRange(Qt::Orientation orientation, double min, double max)
{
    // A range set from outside replaces the one kept before zooming; undoZoom then has nothing to
    // go back to.
    unzoomed.reset();
    axis(orientation)->setRange(std::min(min, max), std::max(min, max));
}

void ChartWidget::setAxisIncrement(Qt::Orientation orientation, double increment)
{
    QValueAxis* a = axis(orientation);
    if (!(increment > 0))
        return;
    (orientation == Qt::Horizontal ? xIncrement : yIncrement) = increment;
    // Ticks counted from the anchor 0 fall on multiples of the increment, as tickCount assumes:
    // 5..35 by 10 is labelled at 10, 20 and 30.
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickAnchor(0);
    // The lines between two labels look like the labelled ones.
    a->setMinorGridLinePen(a->gridLinePen());
    a->setMinorGridLineVisible(a->isGridLineVisible());
    spaceAxisLabels();
}

double ChartWidget::axisIncrement(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? xIncrement : yIncrement;
}

// Labels each step-th increment and draws the increments between as minor grid lines, so the grid
// keeps its density when labels are left out.
void ChartWidget::spaceAxisLabels()
{
    const QRectF plot = chart()->plotArea();
    for (QValueAxis* a : {xAxis, yAxis}) {
        const bool horizontal = a == xAxis;
        const double increment = horizontal ? xIncrement : yIncrement;
        if (!(increment > 0))
            continue;
        const QFontMetrics metrics(a->labelsFont());
        double labelPixels = metrics.height() + kAxisLabelPadding;
        if (horizontal) {
            // The limit further from zero stands for the widest label: for -100..50 that is
            // "-100".
            const QString widest = QString::asprintf("%g", std::abs(a->min()) > std::abs(a->max()) ? a->min() : a->max());
            labelPixels = metrics.horizontalAdvance(widest) + kBottomLabelGap;
        }
        // Before the first layout the plot area is empty: every tick is
        // labelled until the chart knows its room.
        const double room = horizontal ? plot.width() : plot.height();
        const int step = room > 0 ? AxisLabelStep(a->min(), a->max(), increment, room, labelPixels) : 1;
        // Set only on a change: each setting lays the chart out again.
        if (a->tickInterval() != step * increment)
            a->setTickInterval(step * increment);
        // With increment 10 and step 2 the labels are 20 apart and one minor line lies between
        // them.
        if (a->minorTickCount() != step - 1)
            a->setMinorTickCount(step - 1);
    }
}

void ChartWidget::setBackWallColor(const QColor& colour)
{
    chart()->setPlotAreaBackgroundBrush(colour);
    chart()->setPlotAreaBackgroundVisible(true);
}

void ChartWidget::setBackImage(const QImage& image)
{
    // The image is stretched over the plot area when painted; a null image removes the picture.
    back = image;
    backItem->refresh();
}

QRectF ChartWidget::plotAreaInWidget() const
{
    // The chart keeps its last layout while the widget has no area; nothing
    // of it is on screen then.
    const QRectF plot = chart()->plotArea();
    return viewportTransform().mapRect(chart()->mapRectToScene(plot)).intersected(QRectF(rect()));
}

// The inverse of positionOf. Positions beside the plot give values beyond the axis range, which
// mouseMoveEvent relies on clamping for y.
std::optional<QPointF> ChartWidget::valueAt(const QPointF& widgetPos) const
{
    const QRectF plot = plotAreaInWidget();
    const double xSpan = xAxis->max() - xAxis->min();
    const double ySpan = yAxis->max() - yAxis->min();
    if (plot.width() <= 0 || plot.height() <= 0 || !(xSpan > 0) || !(ySpan > 0))
        return std::nullopt;
    return QPointF(xAxis->min() + (widgetPos.x() - plot.left()) / plot.width() * xSpan,
                   yAxis->min() + (plot.bottom() - widgetPos.y()) / plot.height() * ySpan);
}

std::optional<QPointF> ChartWidget::positionOf(const QPointF& value) const
{
    return valueToPosition(*xAxis, *yAxis, plotAreaInWidget(), value);
}

std::optional<ChartWidget::Hit> ChartWidget::hitTest(const QPointF& widgetPos) const
{
    // The margin lets a point on the plot's border be hit from just outside it.
    const QRectF plot = plotAreaInWidget().adjusted(-clickTolerance, -clickTolerance, clickTolerance,
                                                    clickTolerance);
    if (!plot.contains(widgetPos))
        return std::nullopt;
    std::optional<Hit> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (QXYSeries* series : seriesList()) {
        if (!series->isVisible())
            continue;
        const auto* line = qobject_cast<const ChartLineSeries*>(series);
        // Visible pointers widen the reach by their half size: with size 3 a click up to 7 pixels
        // from the point's centre counts.
        const double pointReach = clickTolerance + (line && line->pointerVisible() ? line->pointerSize() : 0);
        const QList<QPointF> points = series->points();
        std::optional<QPointF> previous;
        int nearest = -1;
        double nearestPoint = std::numeric_limits<double>::max();
        double lineDistance = std::numeric_limits<double>::max();
        for (int i = 0; i < points.size(); ++i) {
            const auto at = positionOf(points[i]);
            if (!at)
                return std::nullopt;
            const double d = std::hypot(at->x() - widgetPos.x(), at->y() - widgetPos.y());
            if (d < nearestPoint) {
                nearestPoint = d;
                nearest = i;
            }
            if (previous)
                lineDistance = std::min(lineDistance, distanceToSegment(widgetPos, *previous, *at));
            previous = at;
        }
        if (nearest < 0)
            continue;
        const bool hit = nearestPoint <= pointReach || lineDistance <= clickTolerance;
        const double distance = std::min(nearestPoint, lineDistance);
        // The closest series wins, and on a tie the earlier one. A hit on the line between two
        // points still reports the nearest point of that series.
        if (hit && distance < bestDistance) {
            bestDistance = distance;
            best = Hit{series, nearest};
        }
    }
    return best;
}

void ChartWidget::zoomTo(const QRectF& widgetRect)
{
    const auto topLeft = valueAt(widgetRect.topLeft());
    const auto bottomRight = valueAt(widgetRect.bottomRight());
    if (!topLeft || !bottomRight)
        return;
    const double xMin = std::min(topLeft->x(), bottomRight->x());
    const double xMax = std::max(topLeft->x(), bottomRight->x());
    const double yMin = std::min(topLeft->y(), bottomRight->y());
    const double yMax = std::max(topLeft->y(), bottomRight->y());
    if (!(xMax > xMin) || !(yMax > yMin))
        return;
    // Kept on the first zoom only, so after several zooms in a row undoZoom returns to the range
    // before all of them.
    if (!unzoomed)
        unzoomed = Ranges{xAxis->min(), xAxis->max(), yAxis->min(), yAxis->max()};
    xAxis->setRange(xMin, xMax);
    yAxis->setRange(yMin, yMax);
    emit zoomed();
}

void ChartWidget::undoZoom()
{
    if (!unzoomed)
        return;
    const Ranges r = *unzoomed;
    unzoomed.reset();
    xAxis->setRange(r.xMin, r.xMax);
    yAxis->setRange(r.yMin, r.yMax);
    emit zoomUndone();
}

void ChartWidget::beginPointDrag(QXYSeries* series, int index)
{
    if (!series || index < 0 || index >= series->count())
        return;
    dragSeries = series;
    dragIndex = index;
    // A band begun earlier must not turn the release that ends this drag into a zoom.
    bandStart.reset();
    setCursor(Qt::CrossCursor);
}

void ChartWidget::endPointDrag()
{
    if (!dragSeries && dragIndex < 0)
        return;
    // The state is copied and cleared before the signal, so a listener can start another drag or
    // call this again without ending the same one twice.
    QXYSeries* series = dragSeries;
    const int index = dragIndex;
    dragSeries = nullptr;
    dragIndex = -1;
    unsetCursor();
    if (series)
        emit pointDragEnded(series, index);
}

void ChartWidget::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (const auto hit = hitTest(pos)) {
        emit seriesClicked(hit->series, hit->index, event->button());
        // Asked again after the signal, because a listener may have called beginPointDrag in it;
        // the press then belongs to the drag and starts no band.
        if (isDraggingPoint())
            return;
    }
    if (zoomAllowed && event->button() == Qt::LeftButton && plotAreaInWidget().contains(pos)) {
        bandStart = pos;
        if (!band)
            band = new QRubberBand(QRubberBand::Rectangle, viewport());
        band->setGeometry(QRect(pos.toPoint(), QSize()));
        band->show();
    }
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (isDraggingPoint()) {
        if (auto value = valueAt(pos)) {
            // y is held within the axis range, x is passed on as it is.
            value->setY(std::clamp(value->y(), yAxis->min(), yAxis->max()));
            emit pointDragged(dragSeries, dragIndex, *value);
        }
    } else if (bandStart && band) {
        // Normalized, as the cursor may be left of or above the start.
        band->setGeometry(QRectF(*bandStart, pos).normalized().toRect());
    }
    emit mouseMoved(pos);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (isDraggingPoint()) {
        endPointDrag();
    } else if (bandStart) {
        const QPointF start = *bandStart;
        bandStart.reset();
        if (band)
            band->hide();
        const QPointF moved = pos - start;
        // The direction decides: (50, 30) zooms in, while (-10, 30) or (50, -5) undoes the zoom.
        // Anything else, such as (50, 2), changes nothing.
        if (moved.x() >= minimumZoomPixels && moved.y() >= minimumZoomPixels)
            zoomTo(QRectF(start, pos));
        else if (moved.x() <= -minimumZoomPixels || moved.y() <= -minimumZoomPixels)
            undoZoom();
    }
    emit mouseReleased(pos);
}

void ChartWidget::settleLayout()
{
    // A chart that was never shown has not laid itself out for its size yet.
    QResizeEvent resize(size(), size());
    // A resize to the unchanged size makes the view fit the chart to itself without an event from
    // the window system.
    QChartView::resizeEvent(&resize);
    if (chart()->layout())
        chart()->layout()->activate();
    // Layout requests still waiting in the event queue are delivered now, so that the rendering
    // that follows sees the final plot area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QImage ChartWidget::toImage()
{
    if (width() <= 0 || height() <= 0)
        return {};
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderTo(&painter, QRectF(QPointF(0, 0), size()));
    return image;
}

void ChartWidget::renderTo(QPainter* painter, const QRectF& target)
{
    if (width() <= 0 || height() <= 0 || target.isEmpty())
        return;
    settleLayout();
    // Rendering the scene takes the overlays along with the chart; a target of other proportions
    // stretches the picture.
    scene()->render(painter, target, sceneRect(), Qt::IgnoreAspectRatio);
}

void ChartWidget::copyToClipboard()
{
    const QImage image = toImage();
    // Without an area there is no image, and the clipboard keeps what it holds.
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

}  // namespace corvala
