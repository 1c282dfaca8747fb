/*
 * Runs the curve window: it loads the chosen curve into the step grid, judges each step and
 * redraws the chart. A change in the curve list or a timer tick leads to LoadCurve, which takes
 * measured steps when the series has some and the reference points otherwise. gBusy blocks a
 * second load during a running one, and gMeasLoadedCurve tells which entry was loaded last. In
 * both grids row 0 is the header, so steps start at row 1 and a row result of 0 means none.
 */
#include "curves/frmcurvemeas.h"

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "curves/curvestore.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

TfrmCurveMeas* frmCurveMeas = nullptr;
int gMeasLoadedCurve = 0;

namespace {
constexpr int kHelpContext = 1170;
constexpr int kActiveView = 4;
const QSize kMinimumSize(233, 268);
const QSize kDesignedSize(720, 460);

// Keeps the family of the grid's font; only weight and size change.
QFont stepFont(const QFont& base)
{
    QFont bold = base;
    bold.setBold(true);
    bold.setPointSize(10);
    return bold;
}
}  // namespace

// Inside the body the name peers means the parameter, already moved from; code here that needs the
// callbacks must use this->peers. The components must exist before ConnectHandlers, and
// SetChartView comes last because it works on the finished chart.
TfrmCurveMeas::TfrmCurveMeas(CurveMeasPeers peers, QWidget* parent) : TForm(parent), peers(std::move(peers))
{
    frmCurveMeas = this;
    setObjectName(QStringLiteral("frmCurveMeas"));
    setWindowTitle(QStringLiteral("Measurement - Curve"));
    HelpContext = kHelpContext;
    ActiveView = kActiveView;
    SetPosition(TPosition::poDefaultPosOnly);
    setFocusPolicy(Qt::StrongFocus);
    CreateComponents();
    ConnectHandlers();
    setMinimumSize(kMinimumSize);
    resize(kDesignedSize);
    SetChartView(gMeasViewDeviation);
}

TfrmCurveMeas::~TfrmCurveMeas()
{
    if (frmCurveMeas == this)
        frmCurveMeas = nullptr;
    // The series globals outlive the window, so they are reset to keep other code from following
    // pointers to a chart that is gone.
    gMeasRefSeries = gMeasRefDevSeries = gMeasValSeries = gMeasValDevSeries = nullptr;
}

void TfrmCurveMeas::ConnectHandlers()
{
    connect(btnOpen, &TkxButton::clicked, this, &TfrmCurveMeas::btnOpenClick);
    connect(btnDelSeries, &TkxButton::clicked, this, &TfrmCurveMeas::DeleteSeries);
    connect(btnDelCurve, &TkxButton::clicked, this, &TfrmCurveMeas::DeleteCurveValues);
    connect(btnImg, &TkxButton::clicked, this, [this] { ShowStepImage(sgCurveD->currentRow()); });
    connect(btnView, &TkxButton::clicked, this, &TfrmCurveMeas::btnViewClick);
    connect(cbCurve, &QComboBox::currentIndexChanged, this, &TfrmCurveMeas::cbCurveChange);
    connect(sgCurveD, &corvala::GridAdapter::currentRowChanged, this, &TfrmCurveMeas::StepRowChanged);
    // The signal's second argument is the row, so a double click shows the picture of the clicked
    // row, while btnImg takes the current one.
    connect(sgCurveD, &corvala::GridAdapter::cellDoubleClicked, this, [this](int, int row) { ShowStepImage(row); });
    connect(Chart, &corvala::ChartWidget::zoomed, this, &TfrmCurveMeas::MarkSelectedStep);
    connect(Chart, &corvala::ChartWidget::zoomUndone, this, &TfrmCurveMeas::MarkSelectedStep);
    // The signal gives a position inside the chart, but popup needs screen coordinates.
    connect(Chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupChart->popup(Chart->mapToGlobal(at)); });
    connect(Copy1, &QAction::triggered, this, &TfrmCurveMeas::CopySteps);
    connect(MenuItem1, &QAction::triggered, this, &TfrmCurveMeas::CopyChart);
    connect(TimerUpdate, &QTimer::timeout, this, &TfrmCurveMeas::TimerUpdateTimer);
}

void TfrmCurveMeas::ShowNoJob(const QString& text)
{
    lOrder->setText(text);
}

void TfrmCurveMeas::SavePlacement()
{
    wndSize->Store();
}

void TfrmCurveMeas::RestorePlacement()
{
    wndSize->Restore();
}

void TfrmCurveMeas::SetFrameStatus(const QString& text)
{
    if (FrmContainer)
        FrmContainer->SetStatusText(2, text);
}

bool TfrmCurveMeas::ZeroMeasured()
{
    // Without an options window the zero step counts as not measured.
    return Windows().FrmOptions && Windows().FrmOptions->CheckZeroTicked();
}

bool TfrmCurveMeas::HundredMeasured()
{
    return Windows().FrmOptions && Windows().FrmOptions->CheckHundredTicked();
}

// ---- What the results table reads.

QString TfrmCurveMeas::CurveName() const
{
    return cbCurve->currentText();
}

QString TfrmCurveMeas::SeriesCaption() const
{
    return lDate->text();
}

void TfrmCurveMeas::GetSeriesDateTime(const QString& measId, QString& date, QString& time)
{
    // When the series is not found, date and time keep what the caller put in them.
    if (const auto stored = store.GetSeriesDateTime(measId)) {
        date = stored->date;
        time = stored->time;
    }
}

int TfrmCurveMeas::FindStepRow(const QString& measId, const QString& curveId, const QString& nr)
{
    if (sgMeasure->rowCount() < 2)
        return 0;
    // A step is identified by series id (column 29), curve id (column 28) and step number (column
    // 5) together; the texts must match exactly, and the first match wins.
    for (int row = 1; row < sgMeasure->rowCount(); ++row)
        if (sgMeasure->cell(29, row) == measId && sgMeasure->cell(28, row) == curveId
            && sgMeasure->cell(5, row) == nr)
            return row;
    return 0;
}

// ---- The step grid.

int TfrmCurveMeas::SelectedStepRow() const
{
    return sgCurveD->currentRow();
}

int TfrmCurveMeas::LastStepRow() const
{
    // With 11 steps the grid has 12 rows and the result is 11; with the header alone it is 0.
    return sgCurveD->rowCount() - 1;
}

void TfrmCurveMeas::SelectStepRow(int row)
{
    sgCurveD->setCurrentRow(row);
}

QString TfrmCurveMeas::StepCell(int column, int row) const
{
    return sgCurveD->cell(column, row);
}

void TfrmCurveMeas::SetStepCell(int column, int row, const QString& text)
{
    sgCurveD->setCell(column, row, text);
}

void TfrmCurveMeas::RepaintSteps()
{
    sgCurveD->update();
}

CurveStepRow TfrmCurveMeas::StepRow(int row) const
{
    CurveStepRow cells;
    for (int c = 0; c < StepColumn::Count; ++c)
        cells[c] = sgCurveD->cell(c, row);
    return cells;
}

CurveStepRows TfrmCurveMeas::ShownSteps() const
{
    CurveStepRows rows;
    for (int row = 1; row < sgCurveD->rowCount(); ++row)
        rows.append(StepRow(row));
    return rows;
}

void TfrmCurveMeas::ShowStepRow(int row, const CurveStepRow& cells)
{
    for (int c = 0; c < StepColumn::Count; ++c)
        sgCurveD->setCell(c, row, cells[c]);
    const QFont bold = stepFont(sgCurveD->font());
    sgCurveD->setCellFont(StepColumn::Pos, row, bold);
    sgCurveD->setCellFont(StepColumn::Val, row, bold);
}

void TfrmCurveMeas::ShowStepRows(const CurveStepRows& rows)
{
    sgCurveD->clearData();
    // One row more than there are steps, for the header; rows[0] therefore goes to grid row 1.
    sgCurveD->setRowCount(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i)
        ShowStepRow(i + 1, rows[i]);
}

// Works on the texts in the grid, so the position, reference and measured cells must be filled in
// first. Only the three derived columns are written back, and an Unknown judgment leaves the font
// colour as it was.
void TfrmCurveMeas::UpdateCurveRow(int row)
{
    if (row < 1 || row >= sgCurveD->rowCount())
        return;
    CurveStepRow cells = StepRow(row);
    const ToleranceJudgment judged = UpdateStepRow(cells);
    for (int c : {StepColumn::Diff, StepColumn::RefDev, StepColumn::ValDev})
        sgCurveD->setCell(c, row, cells[c]);
    if (judged != ToleranceJudgment::Unknown)
        sgCurveD->setCellFontColor(StepColumn::Diff, row,
                                   judged == ToleranceJudgment::Within ? QColor(Qt::black) : QColor(Qt::red));
}

// ---- Loading a curve.

void TfrmCurveMeas::LoadCurve(int index)
{
    if (index < 0 || index >= cbCurve->count())
        return;
    // Recorded before loading, so an entry that cannot be loaded is not tried again at each timer
    // tick.
    gMeasLoadedCurve = index;
    // Must be set before processEvents, which can deliver timer and list events that would
    // otherwise start a second load inside this one. Each return from here on has to clear it
    // again.
    gBusy = true;
    const QString series = QString::number(GetSeriesId());
    QCoreApplication::processEvents();
    const QString curveId = EntryCurveId(index);
    sgCurveD->clearData();
    bool isNumber = false;
    // An empty or non-numeric id converts to 0 and ends the load with a cleared grid.
    if (curveId.toInt(&isNumber) < 1 || !isNumber) {
        gBusy = false;
        return;
    }
    CurveStepRows rows;
    if (store.HasStepValues(curveId, series)) {
        const auto steps = store.LoadMeasuredSteps(curveId, series);
        if (!steps) {
            gBusy = false;
            return;
        }
        rows = StepRowsFromMeasured(*steps);
        LoadStepGrid(curveId, series);
    } else {
        CurveStore curves;
        const auto points = curves.LoadPoints(curveId.toInt(), LoadedCurveJobId());
        if (!points) {
            gBusy = false;
            return;
        }
        rows = StepRowsFromReference(*points);
        // Empties the stored step rows of the previous curve, so FindStepRow cannot match them;
        // one blank row stays under the header.
        sgMeasure->clearData();
        sgMeasure->setRowCount(2);
    }
    ApplyFixedSteps(rows, ZeroMeasured(), HundredMeasured());
    ShowStepRows(rows);
    // The rows must already be in the grid, because UpdateCurveRow reads them back from there.
    for (int row = 1; row < sgCurveD->rowCount(); ++row)
        UpdateCurveRow(row);
    // Without a measured zero step the selection starts at row 2, or lower if the grid is shorter:
    // a single step gives 2 rows, and min(2, 1) selects row 1.
    sgCurveD->setCurrentRow(ZeroMeasured() ? 1 : std::min(2, sgCurveD->rowCount() - 1));
    DrawCurveChart();
    if (gMeasViewDeviation)
        FitDeviationAxis();
    gBusy = false;
}

void TfrmCurveMeas::cbCurveChange(int index)
{
    // The index is -1 while nothing is selected. Choosing the entry that is already loaded does
    // nothing, so a forced reload must call LoadCurve directly.
    if (!gBusy && index >= 0 && index != gMeasLoadedCurve)
        LoadCurve(index);
}

// Catches up on a selection that cbCurveChange ignored while gBusy was set: the index still
// differs from gMeasLoadedCurve, so a later tick loads it.
void TfrmCurveMeas::TimerUpdateTimer()
{
    const int index = cbCurve->currentIndex();
    if (!gBusy && index >= 0 && index != gMeasLoadedCurve)
        LoadCurve(index);
}

// ---- Events and commands.

void TfrmCurveMeas::showEvent(QShowEvent* event)
{
    TimerUpdate->start();
    btnView->SetDown(gMeasViewDeviation);
    ApplyChartView();
    TForm::showEvent(event);
}

void TfrmCurveMeas::closeEvent(QCloseEvent* event)
{
    // The window stays for the next curve mode; closing it ends this one.
    event->ignore();
    // A child lying as an icon is shown too: its placement is stored.
    if (ScreenWindow()->isVisible())
        SavePlacement();
    // Stopped before curve mode ends, so no tick loads a curve into a closed window; showEvent
    // starts it again. With a main window the close is passed on as the end of curve mode, and
    // only without one does the form hide itself here.
    StopUpdateTimer();
    if (Windows().frmMain)
        Windows().frmMain->SetCurveMode(false);
    else
        HideForm();
}

void TfrmCurveMeas::StopUpdateTimer()
{
    TimerUpdate->stop();
}

void TfrmCurveMeas::btnOpenClick()
{
    ProgramWindow* chooser = Windows().FrmCurveSelect;
    // Any result other than 1 leaves the open series unchanged.
    if (!chooser || chooser->ShowModal() != 1)
        return;
    // The chooser's job list is found by its object name; if that name changes, OpenSeries gets an
    // empty text.
    const auto* jobs = chooser->form()->findChild<const QComboBox*>(QStringLiteral("cbOrder"));
    OpenSeries(jobs ? jobs->currentText() : QString());
}

void TfrmCurveMeas::CopySteps()
{
    sgCurveD->copyToClipboard();
    SetFrameStatus(gsLangText[88]);
}

CurveMeasReportView TfrmCurveMeas::ReportView() const
{
    CurveMeasReportView view;
    view.chart = Chart;
    view.steps = sgCurveD;
    view.job = lOrder->text();
    view.series = lDate->text();
    view.curve = cbCurve->currentText();
    view.seriesId = GetSeriesId();
    // The id belongs to the loaded entry, whose steps the grid holds; an entry outside the list
    // gives 0.
    view.curveId = EntryCurveId(gMeasLoadedCurve).toInt();
    view.jobId = gCurrentJobId;
    return view;
}

void TfrmCurveMeas::PrintCurveReport()
{
    // Does nothing until a hook is set. The view passes pointers to the live chart and grid, not
    // copies, so it is valid only while this window exists.
    if (PrintReportHook)
        PrintReportHook(ReportView());
}
