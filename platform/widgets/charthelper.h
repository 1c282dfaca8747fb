#pragma once
// The chart the curve, target and comparison windows draw in, and that the
// reports print a copy of. Qt Charts draws the axes and lines; this adds what
// those windows need and Qt Charts lacks: pointers with per-point colours,
// value marks in boxes, a back image stretched over the plot area, clicks that
// name the nearest point, dragging a point, zoom by rectangle with undo, the
// chart as a picture, and a deep copy of one chart into another.
//
// Every series sits on the chart's one bottom and one left value axis; the
// axes never fit themselves to the data (the windows set their ranges).

#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPointer>
#include <QVector>
#include <optional>

class QValueAxis;
class QXYSeries;

namespace corvala {

class ChartOverlay;

// A line series with pointers and marks drawn by the chart helper.
class ChartLineSeries : public QLineSeries {
    Q_OBJECT
    Q_PROPERTY(bool pointerVisible READ pointerVisible WRITE setPointerVisible)
    Q_PROPERTY(PointerStyle pointerStyle READ pointerStyle WRITE setPointerStyle)
    Q_PROPERTY(int pointerSize READ pointerSize WRITE setPointerSize)
    Q_PROPERTY(QColor pointerColor READ pointerColor WRITE setPointerColor)
    Q_PROPERTY(QColor pointerPenColor READ pointerPenColor WRITE setPointerPenColor)
    Q_PROPERTY(Qt::BrushStyle pointerBrushStyle READ pointerBrushStyle WRITE setPointerBrushStyle)
    Q_PROPERTY(bool marksVisible READ marksVisible WRITE setMarksVisible)
    Q_PROPERTY(QColor marksColor READ marksColor WRITE setMarksColor)
    Q_PROPERTY(QColor marksFontColor READ marksFontColor WRITE setMarksFontColor)

public:
    enum class PointerStyle { Rectangle, Circle, Diamond };
    Q_ENUM(PointerStyle)

    explicit ChartLineSeries(QObject* parent = nullptr);

    bool pointerVisible() const { return pointers; }
    void setPointerVisible(bool on);
    PointerStyle pointerStyle() const { return style; }
    void setPointerStyle(PointerStyle s);
    // Half the pointer's width and height in pixels (3 draws a 7 by 7 pointer).
    int pointerSize() const { return halfSize; }
    void setPointerSize(int size);
    // The pointer's fill and outline; invalid means the series colour.
    QColor pointerColor() const { return fill; }
    void setPointerColor(const QColor& colour);
    QColor pointerPenColor() const { return outline; }
    void setPointerPenColor(const QColor& colour);
    // The pattern the pointer is filled with in its colour (Qt::VerPattern:
    // vertical lines over what lies beneath).
    Qt::BrushStyle pointerBrushStyle() const { return brushStyle; }
    void setPointerBrushStyle(Qt::BrushStyle style);

    // Value marks: the y value of every point in a box above it.
    bool marksVisible() const { return marks; }
    void setMarksVisible(bool on);
    QColor marksColor() const { return marksBack; }
    void setMarksColor(const QColor& colour);
    QColor marksFontColor() const { return marksText; }
    void setMarksFontColor(const QColor& colour);

    // A point's own pointer colour; invalid (the default) means the pointer colour.
    void setPointColor(int index, const QColor& colour);
    QColor pointColor(int index) const;
    // The colour a point's pointer is drawn in.
    QColor effectivePointColor(int index) const;
    void appendPoint(double x, double y, const QColor& colour);

signals:
    void lookChanged();

private:
    void keepColoursInStep();

    QVector<QColor> colours;  // one entry per point
    QColor fill;
    QColor outline;
    QColor marksBack{255, 255, 128};
    QColor marksText{Qt::black};
    PointerStyle style = PointerStyle::Rectangle;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    int halfSize = 3;
    bool pointers = true;
    bool marks = false;
};

// The text of a value mark: up to three decimals, the locale's separators.
QString chartMarkText(double value);

// How many increments of a value axis lie between two labelled ticks (ticks
// stand on multiples of the step from 0): the fewest that give each label of
// min..max its room of `labelPixels` on an axis `axisPixels` long, so that no
// label is cut or overlaps the next; 1 when every tick has room.
int AxisLabelStep(double min, double max, double increment, double axisPixels, double labelPixels);

class ChartWidget : public QChartView {
    Q_OBJECT

public:
    struct Hit {
        QXYSeries* series = nullptr;
        int index = -1;
    };

    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    QValueAxis* bottomAxis() const { return xAxis; }
    QValueAxis* leftAxis() const { return yAxis; }

    // A new line series on this chart (owned by the chart), shown.
    ChartLineSeries* addLineSeries(const QString& name = {});
    // Adds a series (the chart takes it) on the chart's two axes.
    void addSeries(QXYSeries* series);
    QList<QXYSeries*> seriesList() const;
    // Removes and frees every series.
    void removeAllSeries();

    void setTitle(const QString& text);
    QString title() const;
    // Sets an axis range; a zoom in force ends (its undo is forgotten).
    void setAxisRange(Qt::Orientation axis, double min, double max);
    // Grid lines every `increment` from 0. Labels stand on every grid line
    // that leaves each its room on the axis; where they have no room for all,
    // on every second, third... line, and the lines between keep their grid.
    void setAxisIncrement(Qt::Orientation axis, double increment);
    double axisIncrement(Qt::Orientation axis) const;
    void setBackWallColor(const QColor& colour);

    // A picture stretched over the plot area beneath the grid and the series.
    void setBackImage(const QImage& image);
    QImage backImage() const { return back; }

    // The plot area in the widget's coordinates.
    QRectF plotAreaInWidget() const;
    // The axis values under a widget position; nothing while the plot area or
    // an axis range is empty.
    std::optional<QPointF> valueAt(const QPointF& widgetPos) const;
    // The widget position of axis values; nothing while the plot area or an
    // axis range is empty.
    std::optional<QPointF> positionOf(const QPointF& value) const;
    // The nearest point of a shown series within a few pixels of the position.
    std::optional<Hit> hitTest(const QPointF& widgetPos) const;

    // Left-button drag down and right zooms to the rectangle; drag up or left undoes.
    void setZoomEnabled(bool on) { zoomAllowed = on; }
    bool zoomEnabled() const { return zoomAllowed; }
    bool isZoomed() const { return unzoomed.has_value(); }
    void zoomTo(const QRectF& widgetRect);
    void undoZoom();

    // From a seriesClicked handler: mouse moves report the point's new value
    // (pointDragged) until the button is released. The cross cursor shows it.
    void beginPointDrag(QXYSeries* series, int index);
    bool isDraggingPoint() const { return dragSeries != nullptr; }

    // The chart as it shows, at the widget's size (null for an empty widget).
    QImage toImage();
    // Paints the chart into a rectangle of any device.
    void renderTo(QPainter* painter, const QRectF& target);
    // Lays the chart out for its size, as showing it would.
    void settleLayout();
    void copyToClipboard();

signals:
    void seriesClicked(QXYSeries* series, int index, Qt::MouseButton button);
    void pointDragged(QXYSeries* series, int index, const QPointF& value);
    void pointDragEnded(QXYSeries* series, int index);
    void mouseMoved(const QPointF& widgetPos);
    void mouseReleased(const QPointF& widgetPos);
    void zoomed();
    void zoomUndone();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Ranges {
        double xMin, xMax, yMin, yMax;
    };
    QValueAxis* axis(Qt::Orientation orientation) const;
    void watchSeries(QXYSeries* series);
    void endPointDrag();
    // Labels every AxisLabelStep increments of each axis, for the plot area
    // and ranges in force.
    void spaceAxisLabels();

    QValueAxis* xAxis;
    QValueAxis* yAxis;
    double xIncrement = 0;
    double yIncrement = 0;
    ChartOverlay* backItem;
    ChartOverlay* frontItem;
    QImage back;
    std::optional<Ranges> unzoomed;
    QPointer<QXYSeries> dragSeries;
    int dragIndex = -1;
    std::optional<QPointF> bandStart;
    class QRubberBand* band = nullptr;
    bool zoomAllowed = false;

    friend class ChartOverlay;
    friend void copyChartSettings(ChartWidget& dest, const ChartWidget& source);
};

// The deep copy (charthelper_copy.cpp).
// A series's look without its points: every property, the pen and the brush.
void copySeriesLook(QXYSeries& dest, const QXYSeries& source);
// Copies every series of `source`, in order, into `dest`: a series of the
// same class, with all its properties, points and point colours. The copies
// belong to `dest`; the series `dest` already has stay.
void copyChartSeries(ChartWidget& dest, const ChartWidget& source);
// The chart's own settings: title, walls, axes, back image.
void copyChartSettings(ChartWidget& dest, const ChartWidget& source);
// `dest` becomes a copy of `source`: its series are freed, then settings and series are copied.
void copyChart(ChartWidget& dest, const ChartWidget& source);

}  // namespace corvala
