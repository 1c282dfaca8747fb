#pragma once
// The curve measurement window `frmCurveMeas`: during curve mode it shows
// the steps of one reference curve in the open series (position, reference,
// measured value and difference, judged against the tolerances) and a chart
// of both curves in an absolute and a deviation view. It opens and stores
// the series (tables `measure` and `curvem`, SeriesStore) and takes each
// measured step from the measuring window.
//
// Parts: frmcurvemeas.cpp (the window, its events and what other windows
// call), frmcurvemeas_layout.cpp (components), frmcurvemeas_chart.cpp (the
// chart) and frmcurvemeas_series.cpp (opening, storing and deleting series).

#include "app/formbase.h"
#include "app/programwindows.h"
#include "app/recordsgone.h"
#include "curves/curvesteps.h"
#include "curves/seriesstore.h"

#include <QImage>
#include <QVariantList>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class TkxButton;
class TVeskRegWdwState;
namespace corvala {
class ChartLineSeries;
class ChartWidget;
class GridAdapter;
}  // namespace corvala

// What the window reaches of its sibling folders; program wiring plugs them in.
struct CurveMeasPeers {
    // The file of a picture id in the picture folder, empty for anything
    // that is no picture id of the program's own form.
    std::function<QString(const QString& imgId)> pictureFile;
    // The results grid's cells of the `data` rows a SELECT of every column returns.
    std::function<std::vector<QStringList>(const QString& statement, const QVariantList& values)> resultRows;
    // The results table shows the picture of a row of a grid in its layout.
    std::function<void(corvala::GridAdapter* grid, int row)> showResultImage;
};

// What the curve report prints of this window.
struct CurveMeasReportView {
    corvala::ChartWidget* chart = nullptr;
    corvala::GridAdapter* steps = nullptr;
    QString job, series, curve;
    int seriesId = 0;
    int curveId = 0;
    int jobId = 0;
    // Always true here: the report shows the measured columns.
    bool measured = true;
};

// The window's state for the whole run.
// False: the absolute view; true: the deviation view (survives hiding).
extern bool gMeasViewDeviation;
// The `cbCurve` entry whose steps the grid shows.
extern int gMeasLoadedCurve;
extern corvala::ChartLineSeries* gMeasRefSeries;
extern corvala::ChartLineSeries* gMeasRefDevSeries;
extern corvala::ChartLineSeries* gMeasValSeries;
extern corvala::ChartLineSeries* gMeasValDevSeries;
extern QImage gMeasBackImage;

class TfrmCurveMeas : public TForm,
                      public CurveMeasurementWindow,
                      public PlacedWindow,
                      public CurveStepSource,
                      public CurveStepHandOff,
                      public FollowsDeletions {
    Q_OBJECT
public:
    explicit TfrmCurveMeas(CurveMeasPeers peers = {}, QWidget* parent = nullptr);
    ~TfrmCurveMeas() override;

    // ---- Program window.
    QWidget* form() override { return this; }
    void ShowNoJob(const QString& text) override;
    // Curve mode ends, with the reason, when its job, series or curve was
    // deleted elsewhere; its own deletions the window follows itself.
    void RecordsDeleted(const DeletedRecords& gone) override;
    void SavePlacement() override;
    void RestorePlacement() override;

    // ---- What the results table reads (CurveStepSource).
    QString CurveName() const override;
    QString SeriesCaption() const override;
    void GetSeriesDateTime(const QString& measId, QString& date, QString& time) override;
    int FindStepRow(const QString& measId, const QString& curveId, const QString& nr) override;
    corvala::GridAdapter* StepGrid() override { return sgMeasure; }

    // ---- The measuring window's hand-off (CurveStepHandOff).
    void OpenSeries(const QString& jobText) override;
    void ApplyChartView() override;
    void StopUpdateTimer() override;
    int SelectedStepRow() const override;
    int LastStepRow() const override;
    void SelectStepRow(int row) override;
    QString StepCell(int column, int row) const override;
    void SetStepCell(int column, int row, const QString& text) override;
    void UpdateCurveRow(int row) override;
    void DrawCurveChart() override;
    void RepaintSteps() override;
    void StoreStepValue(const QString& step) override;

    // ---- Series.
    void OpenSeries();
    void StoreStepValue(int step);
    int GetSeriesId() const;
    void FillCurveList(int jobId);
    // The list again, the loaded curve kept selected.
    void RefillCurveList();
    void LoadCurve(int index);
    void LoadStepGrid(const QString& curveId, const QString& measId);
    void ShowStepImage(int row);
    void DeleteCurveValues();
    void DeleteSeries();
    void DeleteSeriesIfEmpty();
    void DeleteImageFiles(const QStringList& imageIds);
    // The curve id and job id kept with a `cbCurve` entry ("" outside the list).
    QString EntryCurveId(int index) const;
    QString EntryJobId(int index) const;
    int LoadedCurveJobId() const;

    // ---- Chart.
    void SetChartView(bool deviation);
    void FitDeviationAxis();
    void HighlightStep(int row);

    // ---- Commands.
    void btnOpenClick();
    void btnViewClick();
    void TimerUpdateTimer();
    void CopySteps();
    void CopyChart();

    // The curve report: the hook gets what it prints of the window.
    std::function<void(const CurveMeasReportView&)> PrintReportHook;
    void PrintCurveReport();
    CurveMeasReportView ReportView() const;

    // The step rows of the grid and their replacement.
    CurveStepRows ShownSteps() const;
    CurveStepRow StepRow(int row) const;

    TkxButton* btnOpen = nullptr;
    TkxButton* btnDelSeries = nullptr;
    TkxButton* btnDelCurve = nullptr;
    TkxButton* btnImg = nullptr;
    TkxButton* btnView = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lOrder = nullptr;
    QLabel* lSeries = nullptr;
    QLabel* lDate = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cbCurve = nullptr;
    QWidget* PanelMenu = nullptr;
    QWidget* PanelMenuMeasTable = nullptr;
    corvala::GridAdapter* sgCurveD = nullptr;
    corvala::GridAdapter* sgMeasure = nullptr;
    corvala::ChartWidget* Chart = nullptr;
    corvala::ChartLineSeries* Series1 = nullptr;
    corvala::ChartLineSeries* Series2 = nullptr;
    corvala::ChartLineSeries* SeriesNull = nullptr;
    QMenu* PopupSteps = nullptr;
    QMenu* PopupChart = nullptr;
    QAction* Copy1 = nullptr;
    QAction* MenuItem1 = nullptr;
    QTimer* TimerUpdate = nullptr;
    TVeskRegWdwState* wndSize = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateMenuPanel();
    QWidget* CreateStepPanel();
    void CreateChart();
    void CreateMeasureSeries();
    void ConnectHandlers();
    TkxButton* AddButton(QWidget* panel, const char* name, int sign, int tag);
    void ShowStepRows(const CurveStepRows& rows);
    void ShowStepRow(int row, const CurveStepRow& cells);
    void StepRowChanged(int row);
    void MarkSelectedStep();
    void cbCurveChange(int index);
    void OpenFirstSeriesOrLeave();
    void EndCurveMode();
    // Why curve mode cannot go on after a deletion; empty when what went is
    // not the window's.
    QString ReasonToEnd(const DeletedRecords& gone) const;
    static void SetFrameStatus(const QString& text);
    static bool ZeroMeasured();
    static bool HundredMeasured();

    CurveMeasPeers peers;
    SeriesStore store;
    // A deletion of the window's own is running.
    bool deletingHere = false;
};

extern TfrmCurveMeas* frmCurveMeas;
