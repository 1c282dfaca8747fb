#pragma once
// Unit Main: the measuring window `frmMain`. It shows the live picture,
// freezes one frame into the working bitmap `IBild`, runs the analyses on it
// and shows the results. The window stays thin: its settings, the plate-type
// rules and the settings code live in plain classes beside it
// (measuresettings.h, platetype.h, platetypeswitch.h).
//
// The window is built in parts: frmmain.cpp (creation and start-up),
// frmmain_layout.cpp (its components), frmmain_platetype.cpp (plate type,
// colour and fuzzy controls, language texts), frmmain_camera.cpp (camera
// start and live picture), frmmain_capture.cpp (frame capture) and
// frmmain_picture.cpp (picture drawing and zoom); the analysis and picture
// tools join as files of their own.

#include "app/formbase.h"
#include "app/programwindows.h"
#include "measure/picturetools.h"
#include "capture/capturewindow.h"
#include "measure/platetypeswitch.h"
#include "measure/rulingstep.h"

#include <QImage>

#include <array>
#include <deque>
#include <functional>
#include <memory>

struct ManualOutcome;

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QTimer;
class TCapturedBitmap;
class TFrmFormat;
class TPictureCanvas;
class TfrmDriver;
class TkxButton;
class TPCheck;
class TVeskRegWdwState;
class TVideoCapture;
class TGraphConfig;
class TCapWindow;
namespace corvala {
struct TDotGroup;
}

// The measuring window's own globals.
extern bool gExpert;
extern int gImgFormat;
extern bool gFrameGrabbed;
extern bool gCameraReady;
// The capture device's name ([Flex] `Camera`).
extern QString gsCamera;
extern TGraphConfig* gGraphConfig;

// The panels' and the picture's background: RGB(201, 201, 201).
inline constexpr QRgb kPanelColour = 0xFFC9C9C9;

class TfrmMain : public TForm, public MeasuringWindow, public ShownResultSource, public PlateTypeView {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- Start-up.
    bool InitMainWindow() override;
    // False when the start is to end (the picture folder cannot be made).
    bool InitGlobals();
    void InitMeasData();
    void UpgradeDataTable();
    void FitCaptionedControls() override;
    void InitCustDB() override;
    void SelectCustDBPath();
    void LoadCustomPlateNames();
    void SetExpertMode(bool on);
    void btnMoreClick();
    void ClearResults();
    // `gMeasTime` and `gMeasPlateType`: the time and plate type a stored
    // result carries, set by every measurement that shows values.
    void StampMeasurement();

    // ---- Plate types and the analysis controls.
    void SelectPlateType(int comboIndex, bool programCamera);
    void ApplyPlateType(int row, bool programCamera);
    void ApplyCustomPlateType(int customIndex, bool programCamera);
    // A language change applies the stored plate type again, keeping the
    // operator's colour and, in target mode, the target caption.
    void ReapplyPlateType(int method);
    // Analysis settings kept before a plate type was applied go back over it.
    void TakeAnalysisSettings(const TPlateType& settings) { plateTypes.TakeSettings(settings); }
    // The target window while target mode is on; null otherwise.
    TargetHandOff* TargetInMode() const;
    void ShowPlateTypeRow(int row) override;
    void SetCustomPlateItem(int number, const QString& name);
    void RefreshCustomPlateNames();
    // The custom names into the combo and the plate-type dialog, without
    // applying the current type again.
    void ShowCustomPlateNames();
    // The custom type (0..4) the combo shows; -1 for any other item.
    int CurrentCustomType() const;
    void cbPlateTypeChange();
    void cbColorChange();
    void FuzzyAlgChange();
    void ShowAutoChannel(int channel);
    QString GetSettingsId() const;
    // Waits while events are handled (a close request closes this window).
    void PumpWait(int milliseconds);

    // ---- MeasuringWindow.
    QWidget* form() override { return this; }
    void SavePlacement() override;
    void RestorePlacement() override;
    void SetHomeDir(const QString& homeDir, const QString& iniFile) override;
    QString IniFile() const override { return INIFILE; }
    void HideCaptureControl() override;
    void InitCam() override;
    void ActivateMeasuringPanel() override;
    QString CameraName() const override { return gsCamera; }
    void ProgramCameraFromPlateType() override;
    void btnPreviewClick() override;
    void btnCaptureClick() override;
    void StopExposureTimer() override;
    void SelectVideoDevice() override;
    bool UsesVideoForWindows() const override { return IsVfW; }
    void ShowVideoFormatDlg() override;
    void ShowVideoSourceDlg() override;
    void ShowCaptureSourceDialog() override;
    void SetImageFormat(int index) override;
    void LoadImage1Click() override;
    void SaveImageFile() override;
    void CopyPictureToClipboard() override;
    void IncZoom() override;
    void DecZoom() override;
    void btnAnalyseClick() override;
    void btnAlternativeClick() override;
    // False (results emptied, the status says so) when the marks grew no dot.
    bool ShowsGrownDots(const ManualOutcome& outcome);
    void SemiAutoDotArea() override;
    void EstimateDotArea() override;
    void MeasureMottle() override;
    void GrayscaleAnalysis() override;
    bool ToTableEnabled() const override;
    void btnToTableClick() override;
    bool ToCurveEnabled() const override;
    void btnToCurveClick() override;
    bool CurveMode() const override;
    void SetCurveMode(bool on) override;
    void SetCaptureControlEnabled(bool enabled) override;
    void CloseImgWindows() override;
    void ApplyPlateType(int method) override { ReapplyPlateType(method); }
    void RefreshAutoChannel() override;
    void ApplyUnits() override;
    void ConvertRulingTexts();
    void ShowNoJob(const QString& text) override;
    QString OperatorName() const override;
    void SetOperatorName(const QString& name) override;
    void HidePicture() override;
    void Uninit() override;

    // ---- ShownResultSource: the result the results table stores
    // (frmmain_results.cpp).
    void TrimResultTexts() override;
    QString DotAreaText() const override;
    QString LinesText() const override;
    QString DotSizeText() const override;
    QString DotDiameterText() const override;
    QString EdgeText() const override;
    QString VoidText() const override;
    QString MottleText() const override;
    QString LineWidthText() const override;
    QString JobText() const override;
    QString PlateTypeText() const override;
    bool SaveImageChecked() const override;
    QImage WorkingPicture() const override;
    QString SettingsId() const override;
    QDateTime MeasTime() const override;
    int MeasPlateType() const override;
    int PlateTypeIndex() const override;
    int CalibrationPpi() const override;
    bool MetricUnits() const override;
    QString DeviceName() const override;
    QString DeviceSerial() const override;
    QString ImageFolder() const override;
    // ---- Camera start and live picture (frmmain_camera.cpp).
    void PreviewOn();
    bool FillDeviceList();
    int FindCaptureDevice();
    void LoadImgFormat();
    void SaveImgFormat();
    bool IsUsableImgFormat(int index);
    void gCapDeviceLost();
    // The live picture runs (`gCap` shows it).
    bool LivePictureShown() const;

    // ---- Frame capture (frmmain_capture.cpp).
    void gCapMouseDown();
    void bildScrollboxMouseDown();
    void CaptureFrame();
    void gCapBitmapGrabbed(TCapturedBitmap& bitmap);
    // Dispatches events until the requested frame is in `IBild`; false when
    // none came in time.
    bool WaitForFrame();
    void InitMeas();
    // A capture waits for its frame; capture commands are ignored meanwhile,
    // and the commands that read the frame follow the capture.
    bool CaptureWaiting() const { return captureWaiting; }
    // True when `command` was put off until the capture in progress has
    // brought its frame; false when no capture waits (run it now).
    bool FollowsCapture(std::function<void()> command);

    // ---- Picture and zoom (frmmain_picture.cpp).
    void DrawPicture();
    void ClearPicture();

    // ---- Automatic analysis and result display (frmmain_analysis.cpp).
    void RunAnalysis();
    // Stamps the measurement and shows its values.
    void ShowResults();
    // Shows the values again (other units) without a new stamp: the stored
    // row still describes the one measurement.
    void DisplayResults();
    // The values stay empty and the status says the frame gave none.
    void ShowNotMeasurable();
    // Shows a picture in `Bild` at its own size.
    void ShowAnalysedPicture(const QImage& picture);

    // ---- Picture files, clipboard and the buttons of the picture tool bar
    // (frmmain_files.cpp).
    void LoadImageFile();
    // Hides the live picture of either capture path for a picture from
    // elsewhere (a file, an image window), which nothing captures over.
    void EndLivePicture();
    // Shows a picture from elsewhere (a file, an image window) as the working
    // bitmap, unzoomed, with empty results and a new measurement.
    void ShowPictureForAnalysis(const QImage& picture);
    void DrawCursorOverlay(int X, int Y, bool Rings);
    // Releases every tool button except `Keep`.
    void ReleaseToolButtons(TkxButton* Keep);
    void ManualCalcbtnClick();
    void DotRatioClick();
    void DrawDotbtnClick();
    void DrawLinesBtnClick();
    void barcodelineleftbtnClick();

    // ---- Picture tools (frmmain_tools.cpp).
    void BildMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y);
    void BildMouseMove(Qt::MouseButtons buttons, int X, int Y);
    void BildMouseUp(Qt::KeyboardModifiers shift, int X, int Y);
    void MulDotbtnClick();
    // The button of a tool; PressToolButton sets it down and releases the others.
    TkxButton* ToolButton(PictureTool tool) const;
    void PressToolButton(PictureTool tool);
    // Drag points, angles and the marks the manual analyses read.
    TPictureTools Tools;
    // The edges of the last line drawn, in pixels of the unzoomed picture.
    std::array<QPoint, 4> LineEdges{};

    // ---- Semi-automatic dot area, dot ratio, single dot and line width
    // (frmmain_manual.cpp).
    void singlemanbtnClick();
    // The values of a screen period and a dot size, both in pixels of `IBild`.
    void ShowManualValues(double Period, double DotPixels);

    // ---- Job, operator, keys and help (frmmain_keys.cpp).
    void btnJobClick();
    void btnUserClick();
    void FormHelp() override;

    // ---- The image window's analysis command (frmmain_imagewindow.cpp).
    void TakePictureForAnalysis(const QImage& picture) override;

    // ---- Alternative screen, ruling controls, mottle and grayscale
    // (frmmain_screen.cpp, frmmain_screen_frame.cpp) and the exposure
    // control (frmmain_exposure.cpp).
    void StepLines(int Direction);
    void btnLeftClick();
    void btnRightClick();
    // The step buttons repeat while held down.
    void btnLeftMouseDown();
    void btnRightMouseDown();
    void StepButtonMouseUp();
    void RepeatTimerTimer();
    void lOlinesClick();
    void lOLinesEditExit();
    void lOLinesEditCancel();
    void FixScreenClick();
    // True when a mottle value was shown.
    bool MeasureMottleShown();
    void BrightnesstimerTimer();
    void CalibFilmClick();
    void CalibPlateClick();
    void CalibPaperClick();
    // Exists only while a step button is held down; 1 = `btnLeft`, 2 = `btnRight`.
    QTimer* gRepeatTimer = nullptr;
    int gRepeatButton = 0;

    // ---- PlateTypeView.
    void SetFuzzyPosition(int position) override;
    void ShowColor(int color) override;
    void LoadActSettings() override;
    void TakeExposure(int exposure) override;
    void ProgramCamera(const corvala::TPlatetype& row) override;

    // ---- Components.
    QFrame* PanelMain = nullptr;
    QFrame* PanelLeft = nullptr;
    QFrame* PanelRight = nullptr;
    QFrame* PanelTop = nullptr;
    QFrame* PanelLeftTop = nullptr;
    QFrame* PanelInterface = nullptr;
    QFrame* PanelMeas = nullptr;
    QFrame* PanelExpert = nullptr;
    TkxButton* btnUser = nullptr;
    QLabel* lUser = nullptr;
    TkxButton* btnJob = nullptr;
    QLabel* lOrder = nullptr;
    TkxButton* btnPreview = nullptr;
    TkxButton* btnAnalyse = nullptr;
    TkxButton* btnAlternative = nullptr;
    TkxButton* btnCapture = nullptr;
    TkxButton* btnToTable = nullptr;
    TkxButton* btnToCurve = nullptr;
    TPCheck* CheckSaveImg = nullptr;
    QLabel* lODistance = nullptr;
    QLabel* lDistance = nullptr;
    QLabel* lOAngle = nullptr;
    QLabel* lAngle = nullptr;
    QGroupBox* gbPlateType = nullptr;
    QLabel* lType = nullptr;
    QComboBox* cbPlateType = nullptr;
    QLabel* lColor = nullptr;
    QComboBox* cbColor = nullptr;
    QLabel* lIll = nullptr;
    // The analysed channel `lIll` names (0..3), -1 while it names none.
    int shownAutoChannel = -1;
    QLabel* lAlgorithm = nullptr;
    QSlider* FuzzyAlg = nullptr;
    QLabel* lFuzzy = nullptr;
    QLabel* lRestrictive = nullptr;
    QComboBox* cbTarget = nullptr;
    QLabel* ImgResults = nullptr;
    QLabel* lDotA = nullptr;
    QLabel* lLines = nullptr;
    QLabel* lDotSize = nullptr;
    QLabel* lDotDiam = nullptr;
    QLabel* lWidth = nullptr;
    QLabel* lDotSizeUnit = nullptr;
    QLabel* lDotDiamUnit = nullptr;
    QLabel* lWidthUnit = nullptr;
    QLabel* lODotA = nullptr;
    QLabel* lOlines = nullptr;
    QLabel* lODotSize = nullptr;
    QLabel* lODotDiam = nullptr;
    QLabel* lOWidth = nullptr;
    QCheckBox* FixScreen = nullptr;
    TkxButton* btnLeft = nullptr;
    TkxButton* btnRight = nullptr;
    QLineEdit* lOLinesEdit = nullptr;
    QLabel* ImgMore = nullptr;
    QImage BitmListMore[2];
    TkxButton* btnMore = nullptr;
    QLabel* lMore = nullptr;
    QLabel* lEdge = nullptr;
    QLabel* lOEdge = nullptr;
    QLabel* lVoid = nullptr;
    QLabel* lOVoid = nullptr;
    QLabel* lMottle = nullptr;
    QLabel* lOMottle = nullptr;
    TkxButton* btnMottle = nullptr;
    QLabel* ContourImage = nullptr;
    QLabel* InkSplitImage = nullptr;
    QLabel* MottleImage = nullptr;
    TkxButton* LoadImage1 = nullptr;
    TkxButton* SaveImage1 = nullptr;
    TkxButton* ZoomIn = nullptr;
    TkxButton* ZoomOut = nullptr;
    TkxButton* DrawStdBtn = nullptr;
    TkxButton* AngleBaseBtn = nullptr;
    TkxButton* DrawDotBtn = nullptr;
    TkxButton* DrawLinesBtn = nullptr;
    TkxButton* MulDotBtn = nullptr;
    TkxButton* ManualCalcBtn = nullptr;
    TkxButton* SingleManBtn = nullptr;
    TkxButton* DotRatio = nullptr;
    TkxButton* barcodelineleftbtn = nullptr;
    TkxButton* barcodelinerightbtn = nullptr;
    QScrollArea* bildScrollbox = nullptr;
    TPictureCanvas* Bild = nullptr;
    TVideoCapture* gCap = nullptr;
    QLabel* Image3 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label[13] = {};  // Label1 .. Label12 (index 0 unused)
    TkxButton* CalibFilm = nullptr;
    TkxButton* CalibPlate = nullptr;
    TkxButton* CalibPaper = nullptr;
    TVeskRegWdwState* wndSize = nullptr;
    QTimer* Brightnesstimer = nullptr;

    // ---- Fields.
    QImage IBild;
    QString homedir;
    QString INIFILE;
    int DeviceIndex = 0;
    int BrightBase = 0;
    bool IsVfW = false;
    bool AutoBrightness = false;
    bool Live = false;
    bool ImageLoaded = false;
    int Ppi = 0;
    int LineLength = 0;
    corvala::TDotGroup* Groups = nullptr;
    corvala::TDotGroup* LightGroups = nullptr;
    corvala::TDotGroup* CurrentGroup = nullptr;
    double AreaFraction = 0.0;
    int ZoomLevel = 0;
    int Exposure = 0;
    int PrevExposure = 0;
    int ExposureIdleTicks = 0;
    double PrevBrightRatio = 0.0;
    bool ExposureReady = false;

    // The custom plate types as the combo shows them (tests, the dialog).
    QStringList PlateTypeItems() const;

    // ---- Measuring window VII: result hand-off (frmmain_handoff.cpp),
    // shutdown (frmmain_shutdown.cpp) and the Video for Windows capture path
    // (frmmain_vfw.cpp).
    bool StoreTargetValue();
    void FormCloseQuery();
    void FormClose();
    // The Video for Windows capture window (`CapWnd`), its driver's
    // capabilities and its status.
    TCapWindow* CapWnd = nullptr;
    TCapDriverCaps CapDriverCaps;
    TCapStatus CapStatus;
    // The exposure control's frame in Video for Windows mode: the current
    // frame through the clipboard into `IBild`; false when there is none.
    bool GrabVfWExposureFrame();

private:
    void FormCreate();
    void CreateComponents();
    void CreatePanels();
    void CreateOperatorAndJob();
    void CreateCommandButtons();
    void CreatePlateTypeGroup();
    void CreateResultLabels();
    void CreateExpertPanel();
    void CreatePictureTools();
    void CreatePicture();
    void CreateDiagnostics();
    void ConnectHandlers();
    void ConnectPictureFileHandlers();
    void ConnectToolHandlers();
    void ConnectManualHandlers();
    void ConnectJobAndKeys();
    void MeasureLineWidth(const std::array<QPoint, 4>& edges);
    void FillPicture(QRgb colour);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ConnectCaptureEvents();
    TfrmDriver& VideoDriverChooser();
    TFrmFormat& VideoFormatChooser();
    int CurrentPlateTypeRow() const;
    bool IsQm150() const;
    void StartCamera();
    void WaitForFirstRenderedFrame();
    bool GrabFrame();
    void CorrectFrame();
    void ShowFrame();
    // The scroll box's area takes the size of what it shows.
    void FitPictureArea();
    void SetComboItems(QComboBox* box, const QStringList& items);
    bool AskCalibration();

    // Alternative screen, ruling controls and exposure control.
    void ConnectScreenHandlers();
    void ConnectExposureHandlers();
    void StartStepRepeat(int button);
    void RefitRaster();
    bool ScreenTargetMode() const;
    std::function<void(int)> ScreenGauge() const;
    void Calibrate(int exposure, int gainRow);
    bool TakeExposureFrame();

    void RunCommandsAfterCapture();
    // The frame of either capture path into `IBild`, corrected and shown.
    void TakeFrame();

    // What the result labels show, so that a change of units can show it
    // again: the automatic analysis's screen, or the manual tools' dots
    // (their period and dot size in pixels of `IBild`).
    enum class ShownMeasurement { None, Screen, ManualDots };
    ShownMeasurement shownMeasurement = ShownMeasurement::None;
    double shownPeriod = 0;
    double shownDotPixels = 0;
    // The settings the shown values were measured with (StampMeasurement):
    // a stored row names them, so values of other settings are not kept.
    struct MeasuredWith {
        int plateRow = -1;
        QString settingsId;
        std::array<double, 25> toneCorrection{};
        bool operator==(const MeasuredWith&) const = default;
    };
    MeasuredWith CurrentSettings() const;
    MeasuredWith measuredWith;
    // Empties the shown values when the plate type, its settings or its
    // tone correction are no longer those they were measured with.
    void DropResultsOfOtherSettings();
    // The labels of the measured values, which ClearResults empties.
    std::array<QLabel*, 8> resultLabels() const
    {
        return {lODotA, lOlines, lODotSize, lODotDiam, lOEdge, lOWidth, lOVoid, lOMottle};
    }

    PlateTypeSwitch plateTypes;
    // The unit the ruling texts (`gsLines`, `lOlines`) are written in, and
    // their conversions when the unit changes.
    bool rulingMetric = true;
    RulingUnitSwitch fixedRulingUnits, shownRulingUnits;
    // Where the picture dialogs open: the folder of the last picture, the
    // name of the last one saved.
    QString lastPictureFolder;
    QString lastSaveName;
    bool captureWaiting = false;
    std::deque<std::function<void()>> commandsAfterCapture;
    // Set while the window waits for a frame it asked `gCap` for; a frame
    // that comes later is dropped, never taken into `IBild`.
    bool frameRequested = false;
    int renderedFrames = 0;
    std::unique_ptr<TfrmDriver> ownDriverChooser;
    std::unique_ptr<TFrmFormat> ownFormatChooser;

    // ---- Measuring window VII.
    void closeEvent(QCloseEvent* event) override;
    void ConnectHandOffButtons();
    void InitVfWCam();
    void PreviewOnVfW();
    void CaptureVfWFrame();
    bool TakeVfWFrame();
    void SelectVfWDevice();
    void FitCapWndToImage();
    bool CapWndProc(QEvent* event);
    // Disconnects and destroys the capture window; false when there was none.
    bool DestroyCapWnd();
};

// The measuring window of the running program (null before it is created).
extern TfrmMain* frmMain;
