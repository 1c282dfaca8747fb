// The curve measurement's chart: the reference and the measured curve in
// the absolute and the deviation view, the measured points coloured by
// their tolerance, and the band under the selected step.

#include "curves/frmcurvemeas.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "curves/curvechartparts.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QValueAxis>

using corvala::ChartLineSeries;

bool gMeasViewDeviation = false;
corvala::ChartLineSeries* gMeasRefSeries = nullptr;
corvala::ChartLineSeries* gMeasRefDevSeries = nullptr;
corvala::ChartLineSeries* gMeasValSeries = nullptr;
corvala::ChartLineSeries* gMeasValDevSeries = nullptr;
QImage gMeasBackImage;

namespace {
const QString kFull = QStringLiteral("100");
const QColor kWithinColour(0, 0, 128);
const QColor kOutsideColour(255, 0, 0);
constexpr int kMostSteps = 255;

// The points go in one by one because each carries its own colour. The flag list is read by the
// same index without a check, so it must be at least as long as the point list.
void fillSeries(ChartLineSeries* series, const QList<QPointF>& points, const QList<bool>& within)
{
    series->clear();
    for (int i = 0; i < points.size(); ++i)
        series->appendPoint(points[i].x(), points[i].y(), within[i] ? kWithinColour : kOutsideColour);
}
}  // namespace

// Series1 and Series2 serve as models here, so they must exist before this runs; CreateChart calls
// it right after setting them up.
void TfrmCurveMeas::CreateMeasureSeries()
{
    gMeasRefSeries = NewSeriesLike(*Chart, *Series1, 1, "gMeasRefSeries");
    gMeasRefDevSeries = NewSeriesLike(*Chart, *Series1, 1, "gMeasRefDevSeries");
    gMeasValSeries = NewSeriesLike(*Chart, *Series2, 2, "gMeasValSeries");
    gMeasValDevSeries = NewSeriesLike(*Chart, *Series2, 2, "gMeasValDevSeries");
    gMeasBackImage = BandPicture(std::nullopt, {});
    Chart->setBackImage(gMeasBackImage);
}

void TfrmCurveMeas::SetChartView(bool deviation)
{
    gMeasRefSeries->setVisible(!deviation);
    gMeasValSeries->setVisible(!deviation);
    gMeasRefDevSeries->setVisible(deviation);
    gMeasValDevSeries->setVisible(deviation);
    SetViewAxes(*Chart, deviation, [this] { FitDeviationAxis(); });
}

void TfrmCurveMeas::ApplyChartView()
{
    SetChartView(gMeasViewDeviation);
}

void TfrmCurveMeas::FitDeviationAxis()
{
    ::FitDeviationAxis(*Chart, {gMeasRefDevSeries, gMeasValDevSeries});
}

// The flag changes first, since the axes, the title and the deviation fit in the two calls below
// all depend on it.
void TfrmCurveMeas::btnViewClick()
{
    gMeasViewDeviation = btnView->Down();
    ApplyChartView();
    DrawCurveChart();
}

void TfrmCurveMeas::DrawCurveChart()
{
    const QString name = cbCurve->currentText();
    QString title = name;
    if (!name.isEmpty() && gMeasViewDeviation)
        title += QStringLiteral(" - ") + gsLangText[171];
    // An empty title keeps its line, so the plot does not jump between curves.
    Chart->setTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    for (ChartLineSeries* series : {gMeasRefSeries, gMeasRefDevSeries, gMeasValSeries, gMeasValDevSeries})
        series->clear();
    // Pending events run while the four series are empty, so a repaint among them cannot show the
    // old curve under the new title.
    QCoreApplication::processEvents();
    const StepChartPoints points = ChartPointsOfSteps(ShownSteps());
    gMeasRefSeries->replace(points.reference);
    gMeasRefDevSeries->replace(points.referenceDeviation);
    // Both measured series take their colours from the same flags, so a point has the same colour
    // in either view.
    fillSeries(gMeasValSeries, points.measured, points.measuredWithin);
    fillSeries(gMeasValDevSeries, points.measuredDeviation, points.measuredWithin);
    QCoreApplication::processEvents();
    MarkSelectedStep();
    if (gMeasViewDeviation)
        FitDeviationAxis();
}

// Shows the band for a grid row, or the picture without a position when the row is the header,
// lies above 255 or the grid has no more than two rows. A row past the end steps back once and
// otherwise falls to the first: with last = 4, row 5 becomes 4, while row 9 becomes 8 and then 1.
void TfrmCurveMeas::HighlightStep(int row)
{
    std::optional<double> position;
    const int last = sgCurveD->rowCount() - 1;
    if (row > 0 && sgCurveD->rowCount() > 2 && row <= kMostSteps) {
        if (row > last && row > 1)
            --row;
        if (row > last)
            row = 1;
        position = ParseCurveNumber(sgCurveD->cell(StepColumn::Pos, row));
    }
    const QValueAxis* axis = Chart->bottomAxis();
    gMeasBackImage = BandPicture(position, AxisBandCentre(axis->min(), axis->max()));
    Chart->setBackImage(gMeasBackImage);
}

// Row 1 and a position whose text is exactly "100" leave the back image as it is. The comparison
// is by text, not by value. StepRowChanged goes without these two exceptions.
void TfrmCurveMeas::MarkSelectedStep()
{
    const int row = sgCurveD->currentRow();
    if (row > 1 && sgCurveD->cell(StepColumn::Pos, row) != kFull)
        HighlightStep(row);
}

void TfrmCurveMeas::StepRowChanged(int row)
{
    if (row > 0)
        HighlightStep(row);
}

void TfrmCurveMeas::CopyChart()
{
    Chart->copyToClipboard();
    SetFrameStatus(gsLangText[87]);
}
