// The curve editor's chart: its two views, the series drawn from the point
// grid, the band of the selected point and dragging a reference value.

#include "curves/frmcurve.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "curves/curvechartparts.h"
#include "curves/curvepointedit.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include <QValueAxis>

using corvala::ChartLineSeries;

// Both pointers are null until CreateEditorSeries has run; the drawing methods below use them
// without a test, so the series must exist before any curve is drawn.
corvala::ChartLineSeries* gEditorAbsSeries = nullptr;
corvala::ChartLineSeries* gEditorDevSeries = nullptr;
QImage gEditorBackImage;
// Taken from the left axis when a drag starts and kept until the next one, so each move of a drag
// is converted with the same scale.
double gDragUnitsPerPixel = 0;
double gDragZeroPixel = 0;

namespace {
// Compared as text with the Pos. cell: a cell reading "100" is the fixed end point, while "100.0"
// would count as an ordinary one.
const QString kFull = QStringLiteral("100");

ChartLineSeries* newEditorSeries(corvala::ChartWidget& chart, const ChartLineSeries& look)
{
    ChartLineSeries* series = chart.addLineSeries();
    QPen thin = series->pen();
    thin.setWidth(1);
    series->setPen(thin);
    corvala::copySeriesLook(*series, look);
    // Neither shows until a view is applied.
    series->setVisible(false);
    return series;
}
}  // namespace

// Needs Chart, Series1 and sgCurveD, since it copies the look of the one and connects to the
// others. Both series stay hidden until SetEditorView picks a view.
void TFrmCurve::CreateEditorSeries()
{
    gEditorAbsSeries = newEditorSeries(*Chart, *Series1);
    gEditorAbsSeries->setObjectName(QStringLiteral("gEditorAbsSeries"));
    gEditorDevSeries = newEditorSeries(*Chart, *Series1);
    gEditorDevSeries->setObjectName(QStringLiteral("gEditorDevSeries"));
    connect(Chart, &corvala::ChartWidget::seriesClicked, this, &TFrmCurve::ChartClickSeries);
    connect(Chart, &corvala::ChartWidget::mouseMoved, this, &TFrmCurve::ChartMouseMove);
    connect(sgCurveD, &corvala::GridAdapter::currentRowChanged, this, &TFrmCurve::PointRowChanged);
    gEditorBackImage = BandPicture(std::nullopt, EditorBandCentre);
    Chart->setBackImage(gEditorBackImage);
}

// Changes only what is visible and the left axis. The flag gEditorViewDeviation and the title are
// left to the caller, as btnViewClick does.
void TFrmCurve::SetEditorView(bool deviation)
{
    gEditorAbsSeries->setVisible(!deviation);
    gEditorDevSeries->setVisible(deviation);
    if (deviation) {
        FitEditorDeviationAxis();
        Chart->setAxisIncrement(Qt::Vertical, 2);
    } else {
        // The absolute view has a fixed range of 0 to 100, whereas the deviation axis is fitted to
        // the points its series holds at that moment.
        Chart->setAxisRange(Qt::Vertical, 0, 100);
        Chart->setAxisIncrement(Qt::Vertical, 10);
    }
}

void TFrmCurve::FitEditorDeviationAxis()
{
    FitDeviationAxis(*Chart, *gEditorDevSeries);
}

void TFrmCurve::btnViewClick()
{
    gEditorViewDeviation = btnView->Down();
    SetEditorView(gEditorViewDeviation);
    // The title names the deviation view, so switching the view needs a redraw and not just other
    // series.
    DrawCurveEditorChart(sgCurve->currentRow());
}

void TFrmCurve::DrawCurveEditorChart(int listRow)
{
    // Row 0 holds the captions, so a row below 1 gives no name. The list indents its names with
    // blanks, which must not reach the title.
    const QString name = listRow >= 1 ? sgCurve->cell(lcName, listRow).trimmed() : QString();
    QString title = name;
    if (!name.isEmpty() && gEditorViewDeviation)
        title += QStringLiteral(" - ") + gsLangText[171];
    // An empty title keeps its line, so the plot does not jump between curves.
    Chart->setTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    // Emptied before the texts are converted: if one is no number, the chart stays empty instead
    // of showing the previous curve under the new title, and gEditorLoadedRow keeps its old value.
    gEditorAbsSeries->clear();
    gEditorDevSeries->clear();
    QString badText;
    const auto points = DrawnChartPointsOfRows(ShownPoints(), &badText);
    if (!points) {
        ShowConversionError(badText);
        return;
    }
    gEditorAbsSeries->replace(points->absolute);
    gEditorDevSeries->replace(points->deviation);
    MarkSelectedPoint();
    gEditorLoadedRow = listRow;
}

void TFrmCurve::UpdatePointSeries(bool full)
{
    if (full) {
        QString badText;
        const auto points = ChartPointsOfRows(ShownPoints(), &badText);
        gEditorAbsSeries->clear();
        gEditorDevSeries->clear();
        if (!points) {
            ShowConversionError(badText);
            return;
        }
        gEditorAbsSeries->replace(points->absolute);
        gEditorDevSeries->replace(points->deviation);
        return;
    }
    const int row = sgCurveD->currentRow();
    const QString pos = sgCurveD->cell(pcPos, row);
    const QString ref = sgCurveD->cell(pcRef, row);
    // Row 0 is the caption row, so point row 3 is point 2 of the series; with no row selected the
    // index is negative and nothing is changed.
    const int index = row - 1;
    if (pos.isEmpty() || ref.isEmpty() || sgCurveD->rowCount() < 2 || index < 0)
        return;
    const auto x = ParseCurveNumber(pos);
    const auto y = ParseCurveNumber(ref);
    const auto deviation = ParseCurveNumber(sgCurveD->cell(pcDev, row));
    // The first text that fails is the one reported, in the order position, reference, deviation;
    // neither series has been touched by then.
    if (!x || !y || !deviation) {
        ShowConversionError(!x ? pos : !y ? ref : sgCurveD->cell(pcDev, row));
        return;
    }
    // A series that left out a point has fewer points than the grid rows.
    if (index < gEditorAbsSeries->count())
        gEditorAbsSeries->replace(index, QPointF(*x, *y));
    if (index < gEditorDevSeries->count())
        gEditorDevSeries->replace(index, QPointF(*x, *deviation));
}

// Copies the row's texts into a CurvePointRow, lets the free function of the same name work out
// the deviation and writes only that cell back. The leading :: is needed because this method hides
// the free function.
void TFrmCurve::UpdateDeviationCell(int row)
{
    CurvePointRow point;
    point.pos = sgCurveD->cell(pcPos, row);
    point.ref = sgCurveD->cell(pcRef, row);
    point.dev = sgCurveD->cell(pcDev, row);
    ::UpdateDeviationCell(point);
    sgCurveD->setCell(pcDev, row, point.dev);
}

// Without a position the picture is drawn with no band: for row 0, for a grid of fewer than two
// points, or when the Pos. text is no number.
void TFrmCurve::HighlightPoint(int row)
{
    std::optional<double> position;
    const int last = sgCurveD->rowCount() - 1;
    if (row > 0 && sgCurveD->rowCount() > 2) {
        // A row past the end is pulled back: with 6 grid rows the last is 5, so row 8 becomes 5 if
        // the 100 % patch is measured and 4 if not.
        if (row > last) {
            row = HundredMeasured() ? last : last - 1;
            sgCurveD->setCurrentRow(row);
        }
        position = ParseCurveNumber(sgCurveD->cell(pcPos, row));
    }
    gEditorBackImage = BandPicture(position, EditorBandCentre);
    Chart->setBackImage(gEditorBackImage);
}

void TFrmCurve::MarkSelectedPoint()
{
    const int row = sgCurveD->currentRow();
    // A fixed point gets no band, and the band of the point or curve shown
    // before must not stay behind.
    HighlightPoint(row > 1 && sgCurveD->cell(pcPos, row) != kFull ? row : 0);
}

void TFrmCurve::PointRowChanged(int row)
{
    if (row > 1 && sgCurveD->cell(pcPos, row) != kFull)
        HighlightPoint(row);
}

void TFrmCurve::ChartClickSeries(QXYSeries* series, int index, Qt::MouseButton button)
{
    // Only the points of the curve answer; the first (0 %) starts nothing.
    if ((series != gEditorAbsSeries && series != gEditorDevSeries) || index < 1)
        return;
    // Point 4 of the series belongs to grid row 5. The row is selected before the drag begins
    // because ChartMouseMove writes into the current row. A click in the deviation view stops at
    // this selection.
    sgCurveD->setCurrentRow(index + 1);
    if (series != gEditorAbsSeries || button != Qt::LeftButton)
        return;
    const QValueAxis* axis = Chart->leftAxis();
    const auto scale = DragScaleOfPlot(Chart->plotAreaInWidget(), axis->min(), axis->max());
    if (!scale)
        return;
    // Set before beginPointDrag, as the mouse moves that follow read both values.
    gDragUnitsPerPixel = scale->unitsPerPixel;
    gDragZeroPixel = scale->zeroPixel;
    Chart->beginPointDrag(series, index);
}

void TFrmCurve::ChartMouseMove(const QPointF& widgetPos)
{
    // A chart that has lost its plot area gives no value.
    if (!Chart->isDraggingPoint() || !Chart->valueAt(widgetPos))
        return;
    gEditorModified = true;
    // Only the height of the mouse counts, so a drag changes the reference in whole percent and
    // never the position. The order matters: UpdatePointSeries reads the reference and the
    // deviation back from the grid, so both cells must be written first.
    const int row = sgCurveD->currentRow();
    const int value = DraggedPercent(DragScale{gDragUnitsPerPixel, gDragZeroPixel}, widgetPos.y());
    sgCurveD->setCell(pcRef, row, OneDecimalText(value));
    UpdateDeviationCell(row);
    UpdatePointSeries(false);
}
