#pragma once
// The windows of the main program as the start-up, the frame and the shutdown
// see them. Every window is created once at start, in a fixed order, and kept
// for the whole run; it is shown and hidden, never recreated.
//
// The frame reaches each window only through the narrow interface named after
// it below, so the frame and the start-up build and run before the windows'
// own folders are complete. ProgramWindowFactory creates them; the program's
// factory (program/programwiring.cpp) makes each folder's real window, the
// tests' factory of small stand-ins lives in tests/support.

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class QObject;
namespace corvala {
class GridAdapter;
}

// One window created at start.
class ProgramWindow {
public:
    virtual ~ProgramWindow();
    // The window's widget (for an MDI child: the form inside its sub-window).
    virtual QWidget* form() = 0;
    // Shows the window modally; the dialog's result (1 OK, 2 Cancel ...).
    virtual int ShowModal();
    // Runs just before the shutdown closes the window (the plate-type dialog
    // disables its OK button, the confirmation dialog shows its check box).
    virtual void PrepareShutdownClose() {}
    // The start-up has ended (the target window waits for it).
    virtual void StartupEnded() {}
};

// A report form: a plain object that fills a report, never shown.
class ReportForm {
public:
    virtual ~ReportForm();
    virtual QObject* object() = 0;
    // The customer's print logo ("LogoPRN.bmp"), drawn at the top left of the
    // report's logo picture.
    virtual void SetPrintLogo(const QImage&) {}
    // The language load has set the report's texts: the form keeps the
    // captions it prints from (the job parameters' names, the customer list's
    // captions).
    virtual void ApplyLanguageTexts() {}
};

// A window whose position, size and state are kept in the registry.
class PlacedWindow : public ProgramWindow {
public:
    virtual void SavePlacement() = 0;
    virtual void RestorePlacement() = 0;
};

// The measuring window `frmMain`: what the start-up, the frame's menus and
// keys, and the shutdown call on it.
class MeasuringWindow : public PlacedWindow {
public:
    // Fits the controls whose room depends on their caption to the captions of
    // the language just loaded.
    virtual void FitCaptionedControls() {}
    // Start-up.
    virtual void InitCustDB() = 0;
    virtual void SetHomeDir(const QString& homeDir, const QString& iniFile) = 0;
    // `INIFILE`: the path every Flex.ini access uses.
    virtual QString IniFile() const = 0;
    virtual bool InitMainWindow() = 0;
    virtual void HideCaptureControl() = 0;
    virtual void InitCam() = 0;
    virtual void ActivateMeasuringPanel() = 0;
    // The capture device's name (`gsCamera`).
    virtual QString CameraName() const = 0;
    // Programs a QM150 camera's registers from the current plate type.
    virtual void ProgramCameraFromPlateType() = 0;
    // Video.
    virtual void btnPreviewClick() = 0;
    virtual void btnCaptureClick() = 0;
    virtual void StopExposureTimer() = 0;
    virtual void SelectVideoDevice() = 0;
    virtual bool UsesVideoForWindows() const = 0;
    virtual void ShowVideoFormatDlg() = 0;
    virtual void ShowVideoSourceDlg() = 0;
    virtual void ShowCaptureSourceDialog() = 0;
    // `gImgFormat` takes the chosen format, stored (`SaveImgFormat`).
    virtual void SetImageFormat(int index) = 0;
    // Image.
    virtual void LoadImage1Click() = 0;
    virtual void SaveImageFile() = 0;
    virtual void CopyPictureToClipboard() = 0;
    virtual void IncZoom() = 0;
    virtual void DecZoom() = 0;
    // Analysis.
    virtual void btnAnalyseClick() = 0;
    virtual void btnAlternativeClick() = 0;
    virtual void SemiAutoDotArea() = 0;
    virtual void EstimateDotArea() = 0;
    virtual void MeasureMottle() = 0;
    virtual void GrayscaleAnalysis() = 0;
    virtual bool ToTableEnabled() const = 0;
    virtual void btnToTableClick() = 0;
    virtual bool ToCurveEnabled() const = 0;
    virtual void btnToCurveClick() = 0;
    // Curve mode.
    virtual bool CurveMode() const = 0;
    virtual void SetCurveMode(bool on) = 0;
    // Language change: the capture control is switched off while the window
    // state changes; the image windows close; the job label shows "no job".
    virtual void SetCaptureControlEnabled(bool enabled) = 0;
    virtual void CloseImgWindows() = 0;
    // Applies the plate type `method` (Flex.ini) again without programming
    // the camera.
    virtual void ApplyPlateType(int method) = 0;
    // Shows the analysed channel again when a channel is shown.
    virtual void RefreshAutoChannel() = 0;
    // The unit labels, the distance and line width shown, and a shown result
    // follow `gMetric` (the settings dialog's unit change).
    virtual void ApplyUnits() {}
    virtual void ShowNoJob(const QString& text) = 0;
    // The image window's analysis command: the picture becomes the measuring
    // window's picture, with no results shown.
    virtual void TakePictureForAnalysis(const QImage& picture) = 0;
    // The operator name that results carry (the text of the label `lUser`).
    virtual QString OperatorName() const = 0;
    virtual void SetOperatorName(const QString& name) = 0;
    // Shutdown.
    virtual void HidePicture() = 0;
    virtual void Uninit() = 0;
};

// The video-format chooser `FrmFormat`.
class FormatChooser : public ProgramWindow {
public:
    virtual void FillVideoFormats() = 0;
    // The selected format's index, or -1 when none is selected.
    virtual int SelectedFormat() const = 0;
};

// A SELECT of every column of table `data` and the values bound to its
// placeholders, in order (what a search hands the results table).
struct ResultCondition {
    QString statement;
    QVariantList values;
};

// The results table `FrmGrid`.
class ResultsTable : public PlacedWindow {
public:
    // Replaces the grid's rows with those a SELECT of every column of table
    // `data` returns; `values` are bound to its placeholders in order.
    virtual void LoadRows(const QString& statement, const QVariantList& values = {}) = 0;
    void LoadRows(const ResultCondition& condition) { LoadRows(condition.statement, condition.values); }
    // Keeps only the first data row, empty and selected (language change).
    virtual void ClearRows() = 0;
    // Restores the saved column widths and hides the fixed hidden columns.
    virtual void InitColumns() = 0;
    // Shows the columns `gColumnVis` asks for.
    virtual void ApplyColumnVisibility() = 0;
    // The unit columns of every row show their kept metric values in the
    // units `gMetric` says.
    virtual void ApplyUnits() {}

    // Stores the result the measuring window shows as a new row (with its
    // picture when asked); curve mode passes the curve id, series id and step.
    // True when the row was inserted and shown.
    virtual bool AddResultRow(const QString& curveId, const QString& measId, int nr) = 0;
    // The next picture id "n-yymmdd" (advances the picture counter).
    virtual QString NewImageId() = 0;
    // Writes the measuring window's working picture as the file of `imgId`;
    // false (told to the user) when it is not on disk, and nothing may name it.
    virtual bool SaveResultImage(const QString& imgId) = 0;
    // The largest id of a table; 0 when it is empty.
    virtual int GetMaxId(const QString& table) = 0;
    virtual int FindStepResultId(const QString& curveId, const QString& measId, int nr) = 0;
    virtual QString GetResultImageId(int id) = 0;
    // Deletes a result row, its picture and its grid row.
    virtual bool DeleteResultById(int id) = 0;
    // A job was deleted with its results: their grid rows go too.
    virtual void DropRowsOfJob(qint64 /*jobId*/) {}
    virtual int GetLastResultId() = 0;
    // Shows or hides the job and curve columns.
    virtual void ShowCurveColumns(bool show) = 0;
    // Returns once every picture handed over is on disk (shutdown, and before
    // another window reads or deletes one).
    virtual void WaitForPictures() {}
    // At start, before any picture is read: finishes the pictures a crash
    // left half made.
    virtual void RecoverPendingPictures() {}
    // Measuring window VII (shutdown): stores the column widths of the grid
    // (hidden columns too).
    virtual void SaveColSizes() {}
};

// What the results table stores of the result the measuring window shows:
// the texts of its result labels and the state they were measured in. The
// measuring window provides it; the results table asks for it each time a
// result is added, so nothing is copied in advance.
class ShownResultSource {
public:
    virtual ~ShownResultSource();
    // Trims the texts of the labels `lODotA`, `lOlines`, `lODotSize`,
    // `lODotDiam`, `lOEdge`, `lOWidth` and `lOVoid` in place; the trimmed
    // ruling becomes where the ruling stepping starts (`gsLines`).
    virtual void TrimResultTexts() = 0;
    // The label texts as shown.
    virtual QString DotAreaText() const = 0;      // `lODotA`
    virtual QString LinesText() const = 0;        // `lOlines`
    virtual QString DotSizeText() const = 0;      // `lODotSize`
    virtual QString DotDiameterText() const = 0;  // `lODotDiam`
    virtual QString EdgeText() const = 0;         // `lOEdge`
    virtual QString VoidText() const = 0;         // `lOVoid`
    virtual QString MottleText() const = 0;       // `lOMottle`
    virtual QString LineWidthText() const = 0;    // `lOWidth`
    virtual QString JobText() const = 0;          // `lOrder`
    virtual QString OperatorName() const = 0;     // `lUser`
    virtual QString PlateTypeText() const = 0;    // `cbPlateType`
    // `CheckSaveImg` is ticked.
    virtual bool SaveImageChecked() const = 0;
    // The working bitmap `IBild` (24 bit).
    virtual QImage WorkingPicture() const = 0;
    // `GetSettingsId`.
    virtual QString SettingsId() const = 0;
    // `gMeasTime`, `gMeasPlateType`, `gPlateTypeIdx`, `Ppi`, `gCurveMode`.
    virtual QDateTime MeasTime() const = 0;
    virtual int MeasPlateType() const = 0;
    virtual int PlateTypeIndex() const = 0;
    virtual int CalibrationPpi() const = 0;
    virtual bool CurveMode() const = 0;
    // `gMetric`: values are shown in metric units.
    virtual bool MetricUnits() const = 0;
    // `gsDeviceName`, `gsDeviceSerial`.
    virtual QString DeviceName() const = 0;
    virtual QString DeviceSerial() const = 0;
    // `gsImgDir`: the picture folder, with a trailing separator.
    virtual QString ImageFolder() const = 0;
};

// What the results table's writer uses of the curve measurement in curve
// mode: the series, its date and the hidden step grid `sgMeasure`.
class CurveStepSource {
public:
    virtual ~CurveStepSource();
    // The curve shown in `cbCurve`.
    virtual QString CurveName() const = 0;
    // The series caption `lDate`.
    virtual QString SeriesCaption() const = 0;
    // The date and time of a series as table `measure` holds them; both stay
    // empty when there is none.
    virtual void GetSeriesDateTime(const QString& measId, QString& date, QString& time) = 0;
    // The `sgMeasure` row of a stored step; 0 when none.
    virtual int FindStepRow(const QString& measId, const QString& curveId, const QString& nr) = 0;
    virtual corvala::GridAdapter* StepGrid() = 0;
};

// What the automatic analysis reads of the target check `FrmTarget`: target
// mode (`gTargetMode`) and the patch grid `sgCurveD`. The target window
// provides it; until it does, its stand-in reports target mode off.
class TargetPatchGrid {
public:
    virtual ~TargetPatchGrid();
    virtual bool TargetMode() const = 0;
    // The selected row of `sgCurveD` (the patches start at row 1).
    virtual int SelectedPatchRow() const = 0;
    virtual QString PatchCell(int column, int row) const = 0;
};

// Measuring window VII (result hand-off): what the measuring window's F7
// does on the target window in target mode: the patch grid `sgCurveD` and
// the patch evaluation. The target window provides it; until it does, F7 in
// target mode stores nothing.
class TargetHandOff {
public:
    virtual ~TargetHandOff();
    // `NewCheckActive`: a new check is shown, so patches may be measured.
    virtual bool NewCheckActive() const = 0;
    // The selected and the last row of `sgCurveD` (the patches start at row 1).
    virtual int SelectedPatchRow() const = 0;
    virtual int LastPatchRow() const = 0;
    virtual void SelectPatchRow(int row) = 0;
    virtual QString PatchCell(int column, int row) const = 0;
    virtual void SetPatchCell(int column, int row, const QString& text) = 0;
    virtual void UpdateTargetRow(int row) = 0;
    virtual void DrawTargetChart() = 0;
    virtual void RepaintPatches() = 0;
    // Stores the patch's row (`SaveTargetValue`).
    virtual void SaveTargetValue(const QString& patch) = 0;
    // Target mode ends (the frame's `SetTargetMode` (False)).
    virtual void LeaveTargetMode() = 0;
    // The program ends: target mode is left, also while the target command
    // is still entering it.
    virtual void EndTargetMode() { LeaveTargetMode(); }
    // The serials and expiry date the settings now hold (they were stored
    // while the window was open).
    virtual void ShowDeviceTargetData() {}
    // The job caption the measuring window shows again when target mode
    // ends (a language change while the mode is on).
    virtual void KeepJobCaption(const QString& /*caption*/) {}
};

// Measuring window VII (result hand-off): what the measuring window does on
// the curve measurement window in curve mode: the series and the step grid
// `sgCurveD`. The curve measurement window provides it; until it does, curve
// mode stores no step.
class CurveStepHandOff {
public:
    virtual ~CurveStepHandOff();
    // `lOrder` takes the job text, then the series opens (`OpenSeries`).
    virtual void OpenSeries(const QString& jobText) = 0;
    virtual void ApplyChartView() = 0;
    // Stops `TimerUpdate` when it runs.
    virtual void StopUpdateTimer() = 0;
    // The selected and the last row of `sgCurveD` (the steps start at row 1).
    virtual int SelectedStepRow() const = 0;
    virtual int LastStepRow() const = 0;
    virtual void SelectStepRow(int row) = 0;
    virtual QString StepCell(int column, int row) const = 0;
    virtual void SetStepCell(int column, int row, const QString& text) = 0;
    virtual void UpdateCurveRow(int row) = 0;
    virtual void DrawCurveChart() = 0;
    virtual void RepaintSteps() = 0;
    // Stores the step in table `curvem` and as a `data` row (`StoreStepValue`).
    virtual void StoreStepValue(const QString& step) = 0;
};

// The advanced settings window `FrmActSettings`.
class AdvancedSettings : public PlacedWindow {
public:
    // Reloads its controls from the current plate type's analysis settings.
    virtual void LoadActSettings() = 0;
};

// The plate-type settings dialog `frmPTSettings`.
class PlateTypeSettingsDialog : public ProgramWindow {
public:
    // The custom plate types' names into column 0 of `sgPlateType`, name r in
    // row r, and the row after the last one emptied.
    virtual void CopyPlateTypeNames(const QStringList& names) = 0;
};

// The program's default curve colours: aqua, fuchsia, yellow, black, green,
// lime, purple, teal, blue, maroon and the white back wall.
QList<QColor> DefaultCurveColors();

// The curve comparison `FrmCurveCompare`: the settings dialog re-applies the
// colours and marks and redraws every filled list row after a change.
class CurveComparisonWindow : public PlacedWindow {
public:
    virtual void ApplyCurveColors() = 0;
    // List row 1..10.
    virtual void DrawCompareCurve(int row) = 0;
};

// The settings dialog `FrmOptions`: what other windows read and set on it.
class SettingsDialog : public ProgramWindow {
public:
    // The box `CheckCustoNo`: customers carry an external customer number.
    virtual bool CustoNoUsed() const { return false; }

    // The box `CheckShare` (shared customer database): ticked, and enabled or
    // disabled when `enabled` says so.
    virtual void SetShareCustDB(bool ticked, std::optional<bool> enabled) = 0;
    // The device serial number of the edit `eDeviceSerial`, as stored.
    virtual QString DeviceSerial() const = 0;
    // The target serial number of the edit `eTargetSerial`, as stored.
    virtual QString TargetSerial() const { return {}; }
    // The box `CheckOrderNo`: jobs carry an external order number.
    virtual bool OrderNoUsed() const { return false; }
    // The control-wedge boxes: `CheckZero` "Measure 0%" and `CheckHundred`
    // "Measure 100%" (the 0 % and 100 % patches are measured, not fixed).
    virtual bool CheckZeroTicked() const { return false; }
    virtual bool CheckHundredTicked() const { return false; }
    // `gCurveColors`: entries 1..10 (index 0..9) the colours of compared
    // curves 1..10, entry 11 the comparison chart's back wall.
    virtual QList<QColor> CurveColors() const { return DefaultCurveColors(); }
    // The box `CheckIndication` "Show marks": compared curves show their values.
    virtual bool CheckIndicationTicked() const { return true; }
    // Shows the unit labels of the units chosen in `cbMetric` in the current
    // language and sets `gMetric`; `force` re-applies them when the units are
    // unchanged (language change, loading).
    virtual void SetMetric(bool /*force*/) {}
    // Shows the dialog modally on one of its pages (0 the first).
    virtual int ShowModalOnPage(int /*page*/) { return ShowModal(); }
};

// The result search dialog `FrmSearch`.
class SearchDialog : public ProgramWindow {
public:
    virtual void ResetSearch() = 0;
    // The condition of the last search accepted with OK, with its values.
    virtual ResultCondition SearchCondition() const = 0;
    // The captions of the seven search fields in the language, in their
    // order; the two field lists are filled with them again.
    virtual void SetFieldCaptions(const QStringList& /*captions*/) {}
};

// What an image window shows of a stored result besides its picture.
struct ImageWindowValues {
    // Label texts by label name: the value names and units as the measuring
    // window shows them (`lDotA`, `lLines`, `lDotSize`, `lDotSizeUnit`,
    // `lDotDiam`, `lDotDiamUnit`, `lEdge`, `lVoid`, `lMottle`, `lWidth`,
    // `lWidthUnit`), the values (`lODotA`, `lOLines`, `lODotSize`,
    // `lODotDiam`, `lOEdge`, `lOVoid`, `lOMottle`, `lOWidth`) and the hidden
    // labels the reports read (`lDate`, `lUser`, `lComment`, `lPlateType`,
    // `lColor`, `lSeries`, `lDevice`). The window places each unit right
    // behind its value name.
    QHash<QString, QString> labels;
    // A line width: only the line-width labels are shown; otherwise only the
    // dot, edge, void and mottle labels.
    bool lineWidthOnly = false;
};

// The image window `FrmImg` and the further image windows of the results
// table: what the results table fills and runs on them.
class ImageWindow : public PlacedWindow {
public:
    virtual void HideImgWindow() = 0;
    // 0 for `FrmImg`, 1 to 10 for a further window (its place in `gImgWindows`).
    virtual int Slot() const = 0;
    // Makes the window further window `slot`, with the texts of `first`
    // (`FrmImg`): its menu entries, its button hints and unit-label fonts.
    virtual void TakeSlot(int slot, ImageWindow& first) = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Before another result is shown: unrotated, no target patch any more
    // (the target flag reset), the serial-number labels empty.
    virtual void ResetView() = 0;
    // The result shown: its record id, its job id (0: none) and the job id
    // of its series (0 when it belongs to none).
    virtual void SetRecord(qint64 recordId, int jobId, int seriesJobId) = 0;
    virtual void ShowValues(const ImageWindowValues& values) = 0;
    // No picture: the picture area and both bitmaps white, the analysis
    // button disabled.
    virtual void ClearPicture() = 0;
    // The stored picture, kept for undoing a rotation; analysis enabled.
    virtual void ShowPicture(const QImage& picture) = 0;
    virtual bool PictureLoaded() const = 0;
    // Shows or hides the edge, void and mottle rows (`ShowExpertValues`).
    virtual void ShowExpertValues() = 0;
    // The analysis command on the loaded picture (`AnalyseImage1Click`).
    virtual void AnalyseImage1Click() = 0;
    // What the print command reads of the window.
    virtual int JobId() const = 0;
    virtual bool IsTargetPicture() const = 0;
    // The target check marks a patch picture, which prints in its own layout
    // (until ResetView).
    virtual void SetTargetPicture(bool /*on*/) {}
    virtual QImage WorkPicture() const = 0;
    virtual ImageWindowValues Values() const = 0;
};

// The number of further image windows.
inline constexpr int kImgWindowSlots = 10;

// The curve measurement window `frmCurveMeas`.
class CurveMeasurementWindow : public ProgramWindow {
public:
    virtual void ShowNoJob(const QString& text) = 0;
};

// The jobs window `FrmOrders` (held in the variable as a ProgramWindow):
// what the customers window, the settings dialog and the curve-select
// dialog call on it.
class JobsWindow : public ProgramWindow {
public:
    // Refills the customer box, and unless `customersOnly` every value-list box.
    virtual void FillCombos(bool customersOnly) = 0;
    // The job name and the customer of the detail panel.
    virtual QString JobNameShown() const = 0;
    virtual QString CustomerShown() const = 0;
};

// The operator chooser `FrmUserSelect`.
class OperatorChooser : public ProgramWindow {
public:
    virtual void InitOperator() = 0;
    virtual void FillOperators() = 0;
};

// Every window of the program, each in the variable named after it; null
// until created (the report forms stay null when no printer is installed).
struct ProgramWindowVariables {
    MeasuringWindow* frmMain = nullptr;
    FormatChooser* FrmFormat = nullptr;
    ResultsTable* FrmGrid = nullptr;
    ProgramWindow* FrmTarget = nullptr;
    ProgramWindow* FrmSelectTarget = nullptr;
    AdvancedSettings* FrmActSettings = nullptr;
    ProgramWindow* frmDriver = nullptr;
    PlateTypeSettingsDialog* frmPTSettings = nullptr;
    SettingsDialog* FrmOptions = nullptr;
    ProgramWindow* FrmCustomer = nullptr;
    ProgramWindow* FrmOrders = nullptr;
    ProgramWindow* FrmOrdersSelect = nullptr;
    OperatorChooser* FrmUserSelect = nullptr;
    ProgramWindow* FrmConfirm = nullptr;
    ProgramWindow* FrmEdit = nullptr;
    ProgramWindow* FrmFilterCusto = nullptr;
    ProgramWindow* FrmFilterOrder = nullptr;
    ProgramWindow* FrmCurveInsert = nullptr;
    ProgramWindow* FrmCurveSelect = nullptr;
    ProgramWindow* FrmSingleInput = nullptr;
    ProgramWindow* FrmComment = nullptr;
    ProgramWindow* FrmCurve = nullptr;
    ProgramWindow* FrmPrintSelect = nullptr;
    ProgramWindow* FrmImportRef = nullptr;
    CurveMeasurementWindow* frmCurveMeas = nullptr;
    ImageWindow* FrmImg = nullptr;
    SearchDialog* FrmSearch = nullptr;
    ProgramWindow* FrmCurveCompare = nullptr;
    // The further image windows of the results table, slots 1 to 10 (entry 0
    // unused); null until a slot is first needed. They are created late and
    // kept with the windows created at start.
    std::array<ImageWindow*, kImgWindowSlots + 1> gImgWindows{};
    ProgramWindow* FrmTree = nullptr;

    ReportForm* FrmPrintList = nullptr;
    ReportForm* FrmPrintImg = nullptr;
    ReportForm* FrmPrintCust = nullptr;
    ReportForm* FrmPrintOrder = nullptr;
    ReportForm* FrmPrintCurve = nullptr;
    ReportForm* FrmPrintOrdImg = nullptr;
    ReportForm* FrmPrintTarget = nullptr;
    ReportForm* FrmPrintCompChart = nullptr;
};

struct ProgramWindows : ProgramWindowVariables {
    // Keeps what the start-up created, in creation order; frees in reverse.
    std::vector<std::unique_ptr<ProgramWindow>> ownedWindows;
    std::vector<std::unique_ptr<ReportForm>> ownedReports;

    ProgramWindows() = default;
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Every window created at start, in creation order (no report forms).
    std::vector<ProgramWindow*> inCreationOrder() const;
    void clear();
};

// The program's windows.
ProgramWindows& Windows();

// Closes a window as its close box would (an MDI child through its
// sub-window, which stays for the next showing).
void CloseProgramForm(QWidget* form);

// Creates each window of the program (the start-up puts the seven MDI
// children into the frame afterwards).
class ProgramWindowFactory {
public:
    virtual ~ProgramWindowFactory();
    virtual std::unique_ptr<MeasuringWindow> createMeasuringWindow() = 0;
    virtual std::unique_ptr<FormatChooser> createFormatChooser() = 0;
    virtual std::unique_ptr<ResultsTable> createResultsTable() = 0;
    virtual std::unique_ptr<AdvancedSettings> createAdvancedSettings() = 0;
    virtual std::unique_ptr<PlateTypeSettingsDialog> createPlateTypeSettings() = 0;
    virtual std::unique_ptr<SettingsDialog> createSettingsDialog() = 0;
    virtual std::unique_ptr<OperatorChooser> createOperatorChooser() = 0;
    virtual std::unique_ptr<SearchDialog> createSearchDialog() = 0;
    virtual std::unique_ptr<ImageWindow> createImageWindow() = 0;
    virtual std::unique_ptr<CurveMeasurementWindow> createCurveMeasurementWindow() = 0;
    // A window with no operation the frame calls, by its class name ("TFrmTarget").
    virtual std::unique_ptr<ProgramWindow> createWindow(const QString& className) = 0;
    // A report form by its class name ("TFrmPrintList"); may throw.
    virtual std::unique_ptr<ReportForm> createReportForm(const QString& className) = 0;
};
