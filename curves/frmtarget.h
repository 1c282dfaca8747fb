#pragma once
// The target window `FrmTarget`: one target check (the patches of the
// reference target with reference, measured dot area and difference, each
// judged against its tolerances), the newest stored check, and the commands
// that start, open and delete checks. The measuring window hands each
// measured patch over (TargetHandOff); the data lives in TargetStore.

#include "app/devicetargetdata.h"
#include "app/formbase.h"
#include "app/programwindows.h"
#include "curves/targetrows.h"
#include "curves/targetstore.h"

#include <QHash>
#include <QImage>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class TkxButton;
class TFrmSelectTarget;
class TVeskRegWdwState;

namespace corvala {
class ChartLineSeries;
class ChartWidget;
class GridAdapter;
}  // namespace corvala

// The chart's view: false the absolute view (measured against reference),
// true the deviation view (difference against reference).
extern bool gTargetDeviation;
// The chart's series: absolute view, deviation view.
extern corvala::ChartLineSeries* gSerRef;
extern corvala::ChartLineSeries* gSerMeas;
extern corvala::ChartLineSeries* gSerZero;
extern corvala::ChartLineSeries* gSerDiff;
// The chart's back image with the band of the selected patch.
extern QImage gTargetBack;

// What the window reaches of the other windows; program wiring plugs them in.
struct TargetPeers {
    // The measuring window's operator `lUser`, the splash window's version,
    // `gsDeviceName`, and the settings dialog's `eDeviceSerial` and
    // `eTargetSerial`.
    std::function<QString()> operatorName, programVersion, deviceName, deviceSerial, targetSerial;
    // The measuring window's `CheckSaveImg`, and the results table's picture
    // ids and the analysed picture saved under one.
    std::function<bool()> saveImageChecked;
    std::function<QString()> newImageId;
    std::function<bool(const QString& imgId)> saveResultImage;
    // The file of a picture id; empty for anything that is no picture id.
    std::function<QString(const QString& imgId)> pictureFile;
    // The frame's target mode, leaving it, and the job caption it gives back.
    std::function<bool()> targetMode;
    std::function<void()> leaveTargetMode;
    // At the program's end, also while the target command is entering it.
    std::function<void()> endTargetMode;
    std::function<void(const QString&)> keepJobCaption;
    // The measuring window's value names and units as the image window takes them.
    std::function<QHash<QString, QString>()> valueNames;
    // The measuring window applies plate type 0 without storing it.
    std::function<void()> selectNoPlateType;
    // The measuring window's "PPI" label: shown as the settings ask when the
    // window becomes active, hidden when it closes.
    std::function<void(bool active)> showPpiLabel;
};

// The line that says which serials a stored check carries (a dash for one
// it lacks), or that it was stored without any.
QString CheckSerialsText(const QString& targetSerial, const QString& deviceSerial);

class TFrmTarget : public TForm, public ProgramWindow, public TargetPatchGrid, public TargetHandOff {
    Q_OBJECT
public:
    // The window's least size.
    static constexpr int kMinimumWidth = 572;
    static constexpr int kMinimumHeight = 424;

    explicit TFrmTarget(TargetPeers peers = {}, QWidget* parent = nullptr);
    ~TFrmTarget() override;

    QWidget* form() override { return this; }
    void SetPeers(TargetPeers value) { peers = std::move(value); }

    // ---- What the automatic analysis and the measuring window's F7 use.
    bool TargetMode() const override;
    bool NewCheckActive() const override { return newCheckActive; }
    int SelectedPatchRow() const override;
    int LastPatchRow() const override;
    void SelectPatchRow(int row) override;
    QString PatchCell(int column, int row) const override;
    void SetPatchCell(int column, int row, const QString& text) override;
    void UpdateTargetRow(int row) override;
    void DrawTargetChart() override;
    void RepaintPatches() override;
    void SaveTargetValue(const QString& patch) override;
    void LeaveTargetMode() override;
    void EndTargetMode() override;
    void ShowDeviceTargetData() override;
    void KeepJobCaption(const QString& caption) override;

    // ---- Checks.
    void ResetGrid();
    void NewCheck();
    void OpenChosenCheck(const QString& caption);
    void LoadCheck(const QString& caption = {});
    void ShowCheckSerials(const DeviceTargetData& current = ReadDeviceTargetData());
    void ShowLastCheck();
    void DeleteCheck();
    void SaveTargetValue(int patch);
    int GetCheckId() const;
    // The chooser's answer: entry 0 starts a new check, any other opens the
    // check it names. False when it was cancelled or nothing was chosen.
    bool RunChooser();
    void SetChooser(TFrmSelectTarget* chooser) { selectTarget = chooser; }

    // ---- Commands.
    void btnOpenClick();
    void btnDelSeriesClick();

    TargetRows ShownRows() const;

    // ---- The chart (frmtarget_chart.cpp).
    void SetChartView(bool deviation);
    // The absolute view, as target mode begins.
    void ResetView();
    void btnViewClick();
    void FitDeviationAxis();
    // Labels the value axis every k-th step, k as small as leaves each label
    // whole in the chart's present height.
    void MarkChartBand(int row);
    void CopyGrid();
    void CopyChart();

    // ---- The patch picture (frmtarget_patch.cpp).
    void DrawPatchFrame(bool show, int patch);
    void ErasePatchFrame(int patch);
    void TimerUpdateTimer();
    void ImgTargetMouseDown(int x, int y);
    // The picture as it is drawn now, frame included.
    QImage PatchPicture() const { return patchPicture; }

    // ---- Showing, activating, the patch's picture.
    void FormShow();
    DeviceTargetData ShowStoredDeviceTargetData();
    void KeepCaptionsWhole();
    void FormActivate() override;
    void StartupEnded() override { Started = true; }
    void PatchRowChanged(int row);
    // Fills the first image window with the patch of grid row `row`.
    void ShowPatchImage(int row);

    // Set once the start-up has ended: only then does an expired target
    // give its message.
    bool Started = false;

    QWidget* PanelMenu = nullptr;
    QGroupBox* gbPlateType = nullptr;
    QGroupBox* LMDGroupBox1 = nullptr;
    QGroupBox* gbTarget = nullptr;
    QGroupBox* gbDevice = nullptr;
    QLabel* lDate = nullptr;
    QLabel* lLast = nullptr;
    QLabel* ImgActOk = nullptr;
    QLabel* ImgActErr = nullptr;
    QLabel* ImgStatusOK = nullptr;
    QLabel* ImgStatusErr = nullptr;
    QLabel* lOperator = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* lDevice = nullptr;
    QLabel* lTargetDB = nullptr;
    // Which serials the check shown carries (none, when it was stored without).
    QLabel* lCheckSerials = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lTargetSerial = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lTargetDate = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lDeviceSerial = nullptr;
    TkxButton* btnOpen = nullptr;
    TkxButton* btnDelSeries = nullptr;
    TkxButton* btnImg = nullptr;
    QWidget* PanelMeasTable = nullptr;
    QWidget* PanelMenuMeasTable = nullptr;
    corvala::GridAdapter* sgCurveD = nullptr;
    corvala::ChartWidget* Chart = nullptr;
    QWidget* PanelChart = nullptr;
    TkxButton* btnView = nullptr;
    corvala::ChartLineSeries* Series1 = nullptr;
    corvala::ChartLineSeries* Series2 = nullptr;
    corvala::ChartLineSeries* SeriesNull = nullptr;
    QLabel* ImgTarget = nullptr;
    QMenu* PopupMenuCurveD = nullptr;
    QAction* Copy1 = nullptr;
    QMenu* PopupMenuChart = nullptr;
    QAction* MenuItem1 = nullptr;
    QTimer* TimerUpdate = nullptr;
    TVeskRegWdwState* wndSize = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateMenuPanel();
    QWidget* CreateTablePanel();
    void FollowPatchTexts();
    void FitPatchColumns();
    QWidget* CreateChartPanel();
    QLabel* CreatePatchPicture(QWidget* parent);
    void CreateTargetSeries();
    void CreateMenus();
    void ConnectDisplay();
    void SetFrameStatus(const QString& text);
    void ShowRows(const TargetRows& rows);
    TargetRow RowAt(int row) const;
    void ShowCheckMark(bool passed);
    void DeleteStoredPicture(const QString& imgId);
    QString Peer(const std::function<QString()>& peer) const { return peer ? peer() : QString(); }

    TargetPeers peers;
    TargetStore store;
    TFrmSelectTarget* selectTarget = nullptr;
    bool newCheckActive = false;
    // The device serial stored with the check shown (`lTargetDB` holds its
    // target serial).
    QString checkDeviceSerial;
    QImage patchPicture;
};
