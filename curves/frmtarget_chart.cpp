// The target window's chart: reference and measured dot area in the
// absolute view, the differences in the deviation view, each measured point
// coloured by its tolerance, and the band under the selected patch.

#include "curves/frmtarget.h"

#include "app/containerform.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "curves/curvechartparts.h"
#include "curves/curvedialogparts.h"
#include "curves/targetchart.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QChart>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMenu>
#include <QShortcut>
#include <QValueAxis>

using corvala::ChartLineSeries;

// Fills and switches the chart from the rows of the check shown. CreateTargetSeries makes four
// drawing series once and keeps them in file-wide pointers, and the view and drawing methods use
// these without a null check, so the chart panel has to exist first. Switching a view only changes
// visibility, title and axes. DrawTargetChart is what refills the points, and it fills both views
// each time, whichever one is visible. gTargetDeviation carries the chosen view between the
// button, the reset and the next drawing.
bool gTargetDeviation = false;
ChartLineSeries* gSerRef = nullptr;
ChartLineSeries* gSerMeas = nullptr;
ChartLineSeries* gSerZero = nullptr;
ChartLineSeries* gSerDiff = nullptr;
QImage gTargetBack;

namespace {
const QColor kWithinPoint(0, 0, 128);
const QColor kOutsidePoint(255, 0, 0);
const QColor kSilver(192, 192, 192);
// Compared with the text of the reference cell, so only exactly "100" matches.
const QString kFull = QStringLiteral("100");

// Never gives back an empty title: a blank text in the absolute view becomes one space. In the
// deviation view the dash of the separator already keeps it from being blank.
QString chartTitle(bool deviation)
{
    QString title = gsLangText[85];
    if (deviation)
        title += QStringLiteral(" - ") + gsLangText[171];
    return title.trimmed().isEmpty() ? QStringLiteral(" ") : title;
}

// Points go in one by one because each carries its own colour: with `within` {true, false} the
// first is dark blue and the second red. `within` needs an entry for each point, and the series
// has to be emptied beforehand, as this only appends.
void fillMeasured(ChartLineSeries* series, const QList<QPointF>& points, const QList<bool>& within)
{
    for (int i = 0; i < points.size(); ++i)
        series->appendPoint(points[i].x(), points[i].y(), within[i] ? kWithinPoint : kOutsidePoint);
}
}  // namespace

QWidget* TFrmTarget::CreateChartPanel()
{
    PanelChart = new QWidget(this);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    auto* layout = new QGridLayout(PanelChart);
    layout->setContentsMargins(0, 0, 0, 0);
    Chart = new corvala::ChartWidget(PanelChart);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setMinimumSize(120, 120);
    Chart->setZoomEnabled(true);
    Chart->setBackWallColor(Qt::white);
    PrepareCurveChart(*Chart);
    CreateTargetSeries();
    btnView = new TkxButton(PanelChart);
    btnView->setObjectName(QStringLiteral("btnView"));
    SetButtonPictures(btnView, ButtonSign::Toggle, 24);
    btnView->Tag = 8007;
    btnView->Toggle = true;
    btnView->SetHint(QStringLiteral("Change view"));
    layout->addWidget(Chart, 0, 0);
    // Shares grid cell 0,0 with the chart, so the button lies over the chart's top right corner.
    // Created after the chart, it is stacked above it.
    layout->addWidget(btnView, 0, 0, Qt::AlignTop | Qt::AlignRight);
    return PanelChart;
}

void TFrmTarget::CreateTargetSeries()
{
    // The looks of the four series; they hold no points themselves.
    Series1 = Chart->addLineSeries(QStringLiteral("Reference"));
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPen(QPen(kSilver, 1));
    Series1->setPointerStyle(ChartLineSeries::PointerStyle::Circle);
    Series1->setVisible(false);
    Series2 = Chart->addLineSeries(QStringLiteral("Measure"));
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setPen(QPen(kSilver, 2));
    Series2->setPointerStyle(ChartLineSeries::PointerStyle::Diamond);
    Series2->setPointerSize(3);
    Series2->setVisible(false);
    SeriesNull = Chart->addLineSeries(QStringLiteral("SeriesNull"));
    SeriesNull->setObjectName(QStringLiteral("SeriesNull"));
    SeriesNull->setPen(Qt::NoPen);
    SeriesNull->setPointerVisible(false);
    // Has neither line nor pointers, so nothing of it is seen. DrawTargetChart does not clear it,
    // so its corner points 0,0 and 100,100 stay while the other series are empty.
    SeriesNull->replace({QPointF(0, 0), QPointF(100, 100)});
    gTargetBack = BandPicture(std::nullopt, {});
    // Reference and zero line take the look of Series1, measured values and differences that of
    // Series2, so both patterns must be styled before this point.
    gSerRef = NewSeriesLike(*Chart, *Series1, 1, "gSerRef");
    gSerZero = NewSeriesLike(*Chart, *Series1, 1, "gSerZero");
    gSerMeas = NewSeriesLike(*Chart, *Series2, 2, "gSerMeas");
    gSerDiff = NewSeriesLike(*Chart, *Series2, 2, "gSerDiff");
}

// Needs the grid and the chart, so it runs after both panels are created.
void TFrmTarget::CreateMenus()
{
    PopupMenuCurveD = new QMenu(this);
    PopupMenuCurveD->setObjectName(QStringLiteral("PopupMenuCurveD"));
    Copy1 = PopupMenuCurveD->addAction(QStringLiteral("&Copy"));
    Copy1->setObjectName(QStringLiteral("Copy1"));
    SetTag(Copy1, 8030);
    sgCurveD->setPopupMenu(PopupMenuCurveD);
    PopupMenuChart = new QMenu(this);
    PopupMenuChart->setObjectName(QStringLiteral("PopupMenuChart"));
    MenuItem1 = PopupMenuChart->addAction(QStringLiteral("&Copy chart"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    SetTag(MenuItem1, 8040);
    // Without this policy Qt does not emit customContextMenuRequested. The signal gives a position
    // within the chart, while popup wants screen coordinates, hence the mapping.
    Chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuChart->popup(Chart->mapToGlobal(at)); });
    connect(Copy1, &QAction::triggered, this, &TFrmTarget::CopyGrid);
    connect(MenuItem1, &QAction::triggered, this, &TFrmTarget::CopyChart);
    // Ctrl+C alone; Ctrl+Shift+C is another key and copies nothing.
    auto* copyChart = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copyChart->setObjectName(QStringLiteral("CopyChartKey"));
    // The key works whichever child of the window has the focus, not just the chart.
    copyChart->setContext(Qt::WindowShortcut);
    connect(copyChart, &QShortcut::activated, this, &TFrmTarget::CopyChart);
}

// Leaves gTargetDeviation alone, so callers set the flag to the same value themselves.
void TFrmTarget::SetChartView(bool deviation)
{
    gSerRef->setVisible(!deviation);
    gSerMeas->setVisible(!deviation);
    gSerZero->setVisible(deviation);
    gSerDiff->setVisible(deviation);
    // The title names the view shown, also when target mode brings the
    // absolute view back before anything is drawn.
    Chart->setTitle(chartTitle(deviation));
    SetViewAxes(*Chart, deviation, [this] { FitDeviationAxis(); });
}

// Brings flag, button and visible series back together; the points are not drawn anew.
void TFrmTarget::ResetView()
{
    gTargetDeviation = false;
    btnView->SetDown(false);
    SetChartView(false);
}

// The flag is set before drawing because DrawTargetChart takes the title and the axis fitting from
// it.
void TFrmTarget::btnViewClick()
{
    gTargetDeviation = btnView->Down();
    SetChartView(gTargetDeviation);
    DrawTargetChart();
}

// The leading :: reaches the free function of the same name, which this method would otherwise
// hide. Only the two series of the deviation view count for the fit.
void TFrmTarget::FitDeviationAxis()
{
    ::FitDeviationAxis(*Chart, {gSerZero, gSerDiff});
}

void TFrmTarget::DrawTargetChart()
{
    Chart->setTitle(chartTitle(gTargetDeviation));
    for (ChartLineSeries* series : {gSerRef, gSerZero, gSerMeas, gSerDiff})
        series->clear();
    QCoreApplication::processEvents();
    const TargetChartPoints points = TargetChartPointsOf(ShownRows());
    gSerRef->replace(points.reference);
    gSerZero->replace(points.zero);
    fillMeasured(gSerMeas, points.measured, points.within);
    fillMeasured(gSerDiff, points.difference, points.within);
    const int row = sgCurveD->currentRow();
    // Row 0 is the header. The first patch row and a full-tone reference do not move the band: row
    // 5 with "50" marks it, row 5 with "100" leaves it as it was.
    if (row > 1 && sgCurveD->cell(int(TargetColumn::Ref), row) != kFull)
        MarkChartBand(row);
    if (gTargetDeviation)
        FitDeviationAxis();
}

// With no reference, a header row or fewer than two rows still goes on and sets a picture made
// without one. The band's place comes from the bottom axis's range at the time of the call.
void TFrmTarget::MarkChartBand(int row)
{
    const TargetRows rows = ShownRows();
    const std::optional<double> reference = BandReferenceOfRow(rows, row);
    // A patch without a reference leaves the band where it was.
    if (!reference && row >= 1 && rows.size() >= 2)
        return;
    const QValueAxis* axis = Chart->bottomAxis();
    gTargetBack = BandPicture(reference, AxisBandCentre(axis->min(), axis->max()));
    Chart->setBackImage(gTargetBack);
}

// Without a main frame the text is dropped silently, so copying works either way.
void TFrmTarget::SetFrameStatus(const QString& text)
{
    if (FrmContainer)
        FrmContainer->SetStatusText(2, text);
}

void TFrmTarget::CopyGrid()
{
    sgCurveD->copyToClipboard();
    SetFrameStatus(gsLangText[88]);
}

void TFrmTarget::CopyChart()
{
    Chart->copyToClipboard();
    SetFrameStatus(gsLangText[87]);
}
