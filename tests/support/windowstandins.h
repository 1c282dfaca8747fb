#pragma once
// Minimal windows for the tests of the frame, the start-up and single windows:
// each bears the name, caption and MDI kind of the window it stands for and
// does nothing the real window would do with data, camera or printer; the
// frame and the start-up reach them through the same interfaces as the real
// ones. Tests derive from them to record what the frame asks of a window.

#include "app/formbase.h"
#include "app/programwindows.h"

#include <QDialog>
#include <QWidget>

// The factory of stand-ins, with the real frame dialogs the start-up needs
// (the confirmation dialog and the job chooser) and the real settings dialog.
class StandInWindowFactory : public ProgramWindowFactory {
public:
    std::unique_ptr<MeasuringWindow> createMeasuringWindow() override;
    std::unique_ptr<FormatChooser> createFormatChooser() override;
    std::unique_ptr<ResultsTable> createResultsTable() override;
    std::unique_ptr<AdvancedSettings> createAdvancedSettings() override;
    std::unique_ptr<PlateTypeSettingsDialog> createPlateTypeSettings() override;
    std::unique_ptr<SettingsDialog> createSettingsDialog() override;
    std::unique_ptr<OperatorChooser> createOperatorChooser() override;
    std::unique_ptr<SearchDialog> createSearchDialog() override;
    std::unique_ptr<ImageWindow> createImageWindow() override;
    std::unique_ptr<CurveMeasurementWindow> createCurveMeasurementWindow() override;
    std::unique_ptr<ProgramWindow> createWindow(const QString& className) override;
    std::unique_ptr<ReportForm> createReportForm(const QString& className) override;
};

// The kind each MDI child writes into `gActiveView` on activation.
int ActiveViewOfClass(const QString& className);

// Names the widget after the window's variable and shows what it stands for.
void DescribeStandIn(QWidget* form, const QString& className);
// A stand-in dialog's modal run: OK and Cancel; a script gets Cancel at once.
int RunStandInModal(QDialog* dialog);

template <class Interface>
class StandInDialogOf : public QDialog, public Interface {
public:
    explicit StandInDialogOf(const QString& className) { DescribeStandIn(this, className); }
    QWidget* form() override { return this; }
    int ShowModal() override { return RunStandInModal(this); }
};

template <class Interface>
class StandInChildOf : public TForm, public Interface {
public:
    explicit StandInChildOf(const QString& className)
    {
        DescribeStandIn(this, className);
        setMinimumSize(320, 200);
        ActiveView = ActiveViewOfClass(className);
    }
    QWidget* form() override { return this; }
};

template <class Interface>
class StandInPlacedChildOf : public StandInChildOf<Interface> {
public:
    using StandInChildOf<Interface>::StandInChildOf;
    void SavePlacement() override {}
    void RestorePlacement() override {}
};

// The measuring window until the measuring folder provides it: it reads the
// start-up views and keeps the error log as the real one does; its commands
// do nothing.
class StandInMeasuringWindow : public StandInPlacedChildOf<MeasuringWindow> {
public:
    StandInMeasuringWindow() : StandInPlacedChildOf(QStringLiteral("TfrmMain")) {}

    void InitCustDB() override {}
    void SetHomeDir(const QString& home, const QString& ini) override
    {
        homedir = home;
        INIFILE = ini;
    }
    QString IniFile() const override { return INIFILE; }
    bool InitMainWindow() override;
    void HideCaptureControl() override {}
    void InitCam() override {}
    void ActivateMeasuringPanel() override {}
    QString CameraName() const override { return {}; }
    void ProgramCameraFromPlateType() override {}
    void btnPreviewClick() override {}
    void btnCaptureClick() override {}
    void StopExposureTimer() override {}
    void SelectVideoDevice() override {}
    bool UsesVideoForWindows() const override { return false; }
    void ShowVideoFormatDlg() override {}
    void ShowVideoSourceDlg() override {}
    void ShowCaptureSourceDialog() override {}
    void SetImageFormat(int) override {}
    void LoadImage1Click() override {}
    void SaveImageFile() override {}
    void CopyPictureToClipboard() override {}
    void IncZoom() override {}
    void DecZoom() override {}
    void btnAnalyseClick() override {}
    void btnAlternativeClick() override {}
    void SemiAutoDotArea() override {}
    void EstimateDotArea() override {}
    void MeasureMottle() override {}
    void GrayscaleAnalysis() override {}
    bool ToTableEnabled() const override { return false; }
    void btnToTableClick() override {}
    bool ToCurveEnabled() const override { return false; }
    void btnToCurveClick() override {}
    bool CurveMode() const override { return curveMode; }
    void SetCurveMode(bool on) override { curveMode = on; }
    void SetCaptureControlEnabled(bool enabled) override { captureControlEnabled = enabled; }
    void CloseImgWindows() override {}
    void ApplyPlateType(int method) override { plateTypeMethod = method; }
    void RefreshAutoChannel() override {}
    void ShowNoJob(const QString& text) override { jobText = text; }
    void TakePictureForAnalysis(const QImage&) override {}
    QString OperatorName() const override { return operatorName; }
    void SetOperatorName(const QString& name) override { operatorName = name; }
    void HidePicture() override {}
    // Frees the error log the start-up created, as the real window does.
    void Uninit() override;

    QString homedir;
    QString INIFILE;
    bool curveMode = false;
    bool captureControlEnabled = true;
    QString jobText;
    QString operatorName;
    int plateTypeMethod = -1;
};

// The image window until the measuring folder provides it: it keeps what the
// results table gives it, shows only its caption and analyses nothing.
class StandInImageWindow : public StandInPlacedChildOf<ImageWindow> {
public:
    StandInImageWindow();
    void HideImgWindow() override { CloseProgramForm(this); }
    int Slot() const override { return slot; }
    void TakeSlot(int n, ImageWindow& first) override;
    QString Caption() const override { return windowCaption; }
    void SetCaption(const QString& caption) override;
    void ResetView() override;
    void SetRecord(qint64 id, int job, int seriesJob) override;
    void ShowValues(const ImageWindowValues& shown) override { values = shown; }
    void ClearPicture() override;
    void ShowPicture(const QImage& shown) override;
    bool PictureLoaded() const override { return loaded; }
    void ShowExpertValues() override {}
    void AnalyseImage1Click() override { ++analyses; }
    int JobId() const override { return jobId; }
    bool IsTargetPicture() const override { return targetPatch; }
    QImage WorkPicture() const override { return picture; }
    ImageWindowValues Values() const override { return values; }

    int slot = 0;
    QString windowCaption;
    bool targetPatch = false;
    qint64 recordId = 0;
    int jobId = 0;
    int seriesJobId = 0;
    ImageWindowValues values;
    QImage picture;
    bool loaded = false;
    int analyses = 0;
};
