#pragma once
// The curve editor `FrmCurve`: lists the reference curves of the current job
// (or the standard curves), shows a curve's points, and creates, saves and
// deletes curves. A stay-on-top window that the curve-select dialog shows
// modally. The tables are reached through CurveStore, the point rules
// through curvepoints.h; the handlers here only move texts between the grids
// and those.

#include "app/modalform.h"
#include "app/programwindows.h"
#include "curves/curvestore.h"

#include <QImage>

#include <functional>

class QLabel;
class QAction;
class QMenu;
class QStatusBar;
class QTimer;
class QXYSeries;
class TkxButton;
class TVeskRegWdwState;
namespace corvala {
class ChartLineSeries;
class ChartWidget;
class GridAdapter;
}  // namespace corvala

// The editor's state for the whole run.
// False: the absolute view; true: the deviation view.
extern bool gEditorViewDeviation;
// The points differ from what is stored.
extern bool gEditorModified;
// The list row whose points the point grid shows.
extern int gEditorLoadedRow;
// The chart's series of the two views: (Pos, Ref) and (Pos, Ref - Pos); the
// n-th point belongs to point row n + 1.
extern corvala::ChartLineSeries* gEditorAbsSeries;
extern corvala::ChartLineSeries* gEditorDevSeries;
// The chart's back picture with the band of the selected point.
extern QImage gEditorBackImage;
// The scale of a drag: percent per pixel and the pixel row of the value 0.
extern double gDragUnitsPerPixel;
extern double gDragZeroPixel;

struct ImportRefChoice;

// What the editor hands to the curve report: the report shows the
// reference columns only (`gPrintMeasCurve` cleared), the print dialog
// offers the curve report alone (`SetPrintMode` 2), and on OK the report's
// chart copies this chart (`CopyChartSeries`) and its table reads the point
// grid (columns Pos. and Ref.), under the job caption.
struct CurveEditorPrint {
    bool measuredColumns = false;
    int printMode = 2;
    const corvala::ChartWidget* chart = nullptr;
    const corvala::GridAdapter* points = nullptr;
    QString jobCaption;
};

class TFrmCurve : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    // Columns of the curve list and of the point grid.
    enum ListColumn { lcId = 0, lcName = 1, lcOrderId = 2 };
    enum PointColumn { pcNo = 0, pcPos = 1, pcRef = 2, pcTolp = 3, pcToln = 4, pcDev = 5 };

    explicit TFrmCurve(QWidget* parent = nullptr);
    ~TFrmCurve() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    void OpenForSelectedJob();
    void ReloadCurveList();
    void LoadCurveList(int jobId);
    void LoadCurvePoints(int row);
    bool CanLeaveCurve();
    void SaveCurve();
    // Asks for a new curve and creates it.
    void NewCurve();
    // Creates, shows and stores a new curve with `step` values.
    void CreateCurve(int id, const QString& name, int step, const QString& tolp, const QString& toln);
    void DeleteCurve();
    int GetCurveId(const QString& jobId, const QString& name) const;
    bool HasMeasuredValues(const QString& curveId) const;
    // True when some position does not rise; those Pos. cells turn red, the others white.
    bool CheckAscending();
    // A curve of the job being edited (`gCurrentJobId`) or a standard curve
    // has the trimmed name, without regard to case. Read from the tables,
    // not from the curve-select dialog's list, which follows the dialog's
    // job and not the one the editor's Open chose.
    static bool CurveNameExists(const QString& name);

    // The selected list row's curve name, without its leading blanks.
    bool HasSelectedCurveRow() const;
    QString SelectedCurveName() const;

    // Copying, renaming and importing whole curves.
    void btnCopyClick();
    void CopyCurve(const QString& curveId, const QString& newName);
    void Rename1Click();
    void RenameCurve(const QString& curveId, const QString& newName);
    void btnImportClick();
    // The import dialog's outcome: one import per selected name, in order.
    void ImportCurves(const ImportRefChoice& choice);
    // One curve from a job into another; false when it was not imported.
    bool ImportCurve(const QString& sourceJobId, const QString& name, const QString& targetJobId);
    void btnPrintClick();
    // The curve report, which the program plugs in; unset, Print does nothing.
    static inline std::function<void(const CurveEditorPrint&)> PrintHook;

    void btnOpenClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnAddValueClick();
    void btnDelValueClick();
    void btnViewClick();
    void btnCloseClick() { close(); }
    void TimerUpdateTimer();
    void CopyChart();
    void CopyPoints();

    // Status panel 0 (messages) and 1 (the operator).
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);

    // The chart: the title and both series of a list row's curve, the
    // selected point marked.
    void DrawCurveEditorChart(int listRow);
    // Full: both series rebuilt from the grid; partial: only the selected point moved.
    void UpdatePointSeries(bool full);
    // The back picture with the band of a point row.
    void HighlightPoint(int row);
    // Shows the absolute or the deviation view's series and left axis.
    void SetEditorView(bool deviation);
    void FitEditorDeviationAxis();
    void UpdateDeviationCell(int row);

    // The point rows shown and their replacement.
    CurvePointRows ShownPoints() const;
    void ShowPoints(const CurvePointRows& rows);

    corvala::GridAdapter* sgCurve = nullptr;
    corvala::GridAdapter* sgCurveD = nullptr;
    corvala::ChartWidget* Chart = nullptr;
    corvala::ChartLineSeries* Series1 = nullptr;
    corvala::ChartLineSeries* SeriesNull = nullptr;
    QLabel* lOrder = nullptr;
    QStatusBar* StatusBar = nullptr;
    TkxButton* btnOpen = nullptr;
    TkxButton* btnNew = nullptr;
    TkxButton* btnSave = nullptr;
    TkxButton* btnDelete = nullptr;
    TkxButton* btnImport = nullptr;
    TkxButton* btnCopy = nullptr;
    TkxButton* btnView = nullptr;
    TkxButton* btnAddValue = nullptr;
    TkxButton* btnDelValue = nullptr;
    TkxButton* btnPrint = nullptr;
    TkxButton* btnHelp = nullptr;
    TkxButton* btnClose = nullptr;
    QMenu* PopupList = nullptr;
    QMenu* PopupPoints = nullptr;
    QMenu* PopupChart = nullptr;
    QAction* Rename1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* MenuItem1 = nullptr;
    QTimer* TimerUpdate = nullptr;
    QLabel* ImgLogo = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateToolPanel();
    TkxButton* AddToolButton(QWidget* panel, const char* name, int sign, int tag, void (TFrmCurve::*handler)());
    void CreateGrids();
    void CreatePopups();
    void CreateEditorSeries();
    void ChartClickSeries(QXYSeries* series, int index, Qt::MouseButton button);
    void ChartMouseMove(const QPointF& widgetPos);
    void PointRowChanged(int row);
    void MarkSelectedPoint();
    static void ShowConversionError(const QString& text);
    // The settings' boxes: the 0 % and the 100 % patch are measured.
    static bool ZeroMeasured();
    static bool HundredMeasured();
    bool AllowListMove(int fromRow, int toRow);
    void ShowListRow(int row, const CurveListEntry& entry);
    void SelectPointRow();
    void RefillCurveSelect(const QString& jobName);
    bool RowHasCurveId(int row) const;
    // Asks the new-name dialog; the trimmed name on OK.
    std::optional<QString> AskNewName(const QString& caption, const QString& line1, const QString& line2);
    void SelectListRowOfId(int curveId);

    CurveStore store;
    QLabel* statusPanels[2] = {};
};

extern TFrmCurve* FrmCurve;
