/*
 * Builds the measuring window, takes it through start-up and holds the settings and results the
 * other windows ask it for. The constructor creates and connects the components; SetHomeDir must
 * then supply the ini path before InitMainWindow reads from it. InitMainWindow prepares folders,
 * log and operator, reads the window settings and lets InitMeasData load calibration, plate type
 * and today's rows. When it returns false, the program's end has already been requested.
 * Afterwards each measurement is stamped with its settings, so that results can be dropped once
 * the settings differ.
 */
#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/containerform.h"
#include "app/dberror.h"
#include "app/frmconfirm.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/startup.h"
#include "app/valuetexts.h"
#include "app/veskwdwstate.h"
#include "app/writefailure.h"
#include "capture/capturetypes.h"
#include "capture/frmdriver.h"
#include "capture/frmformat.h"
#include "capture/qm150registers.h"
#include "capture/videocapture.h"
#include "measure/frmpasscheck.h"
#include "measure/measuresettings.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "measure/pumpwait.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

bool gExpert = false;
int gImgFormat = 0;
bool gFrameGrabbed = false;
bool gCameraReady = false;
QString gsCamera;
// Owned by the measuring window: FormCreate makes it and the destructor deletes it, so it is null
// before the one and after the other.
TGraphConfig* gGraphConfig = nullptr;
TfrmMain* frmMain = nullptr;

namespace {
// The sibling product whose customer database can be shared.
const QString kSiblingProductKey = QStringLiteral("Software\\tolvane\\Corvala");

void setPanelColour(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kPanelColour));
    widget->setPalette(palette);
    // A child widget does not paint its own window colour unless this is on; the palette alone
    // would leave the parent's background showing.
    widget->setAutoFillBackground(true);
}

QString lookupIniOf(const QString& homeDir)
{
    return QDir(homeDir).filePath(QStringLiteral("Lookup.ini"));
}
}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : TForm(parent), plateTypes(*this, QString(), QString()), rulingMetric(gMetric)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Measurement"));
    Tag = 24000;
    HelpContext = 1000;
    ActiveView = 0;
    setMinimumSize(794, 465);
    resize(980, 560);
    CreateComponents();
    ConnectHandlers();
    FormCreate();
    frmMain = this;
    // The query goes through the global pointer and tests it, so it answers false instead of
    // touching a window that is gone.
    SetCamAutoBrightnessQuery([] { return frmMain && frmMain->AutoBrightness; });
}

TfrmMain::~TfrmMain()
{
    // Only the window the global points to may clear it and remove the query; destroying another
    // instance leaves both in place.
    if (frmMain == this) {
        SetCamAutoBrightnessQuery(nullptr);
        frmMain = nullptr;
    }
    corvala::FreeDotGroups(Groups);
    delete gGraphConfig;
    gGraphConfig = nullptr;
}

void TfrmMain::FormCreate()
{
    // The canvas gets a picture of its own size before it is filled. CreateComponents has to have
    // run, as the canvas, the result labels and the button are used here.
    Bild->SetPictureSize(Bild->size());
    Bild->Fill(qRgb(255, 255, 255));
    Bild->Changed();
    delete gGraphConfig;
    gGraphConfig = new TGraphConfig;
    ClearResults();
    gCap->setEnabled(true);
    ExposureReady = true;
    btnAnalyse->setEnabled(true);
}

void TfrmMain::ConnectHandlers()
{
    // The activated signal fires only for a choice by the operator, not when code sets the index,
    // which is why InitMeasData applies the plate type itself. The slider's valueChanged below
    // also fires when code moves it.
    connect(cbPlateType, &QComboBox::activated, this, [this] { cbPlateTypeChange(); });
    connect(cbColor, &QComboBox::activated, this, [this] { cbColorChange(); });
    connect(FuzzyAlg, &QSlider::valueChanged, this, [this] { FuzzyAlgChange(); });
    connect(btnMore, &TkxButton::clicked, this, [this] { btnMoreClick(); });
    connect(btnPreview, &TkxButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnCapture, &TkxButton::clicked, this, [this] { btnCaptureClick(); });
    connect(ZoomIn, &TkxButton::clicked, this, [this] { IncZoom(); });
    connect(ZoomOut, &TkxButton::clicked, this, [this] { DecZoom(); });
    ConnectCaptureEvents();
    connect(btnAnalyse, &TkxButton::clicked, this, [this] { btnAnalyseClick(); });
    ConnectPictureFileHandlers();
    ConnectToolHandlers();
    ConnectManualHandlers();
    ConnectJobAndKeys();
    ConnectScreenHandlers();
    ConnectExposureHandlers();
    ConnectHandOffButtons();
}

// ---- Start-up -------------------------------------------------------------------

void TfrmMain::SetHomeDir(const QString& homeDir, const QString& iniFile)
{
    homedir = homeDir;
    // The path is kept whole: a cut path would read and write another file.
    INIFILE = iniFile;
    // plateTypes was constructed before the paths were known, so it receives them here, together
    // with the Lookup.ini of the home folder.
    plateTypes.SetIniPaths(INIFILE, lookupIniOf(homedir));
}

bool TfrmMain::InitMainWindow()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->clear();
    // Comes before the settings are read, because it may end the start: without the picture folder
    // there is nothing to go on with, and the end is already requested.
    if (!InitGlobals())
        return false;
    const QSize screen = PrimaryScreenSize();
    if (screen.width() < 1024 || screen.height() < 768) {
        corvala::dialogs().warning(QStringLiteral("Minimum screen resolution = 1024 x 768"));
        corvala::requestProgramEnd();
        return false;
    }
    // Empty until a frame is captured or a picture loaded.
    IBild = QImage();
    FillPicture(kPanelColour);

    const FlexWindowSettings flex = ReadFlexWindowSettings(corvala::iniFile(INIFILE));
    gActPlateType.Color = flex.Color;
    DeviceIndex = flex.DeviceIndex;
    BrightBase = flex.BrightBase;
    IsVfW = flex.IsVfW;
    if (IsVfW && FrmContainer)
        FrmContainer->setWindowTitle(FrmContainer->windowTitle() + QStringLiteral("v"));
    AutoBrightness = flex.AutoBrightness;
    // No exposure control runs yet.
    btnAnalyse->setEnabled(true);
    corvala::gInvWeight = flex.InvWeight;
    gsCamera = flex.Camera;
    plateTypes.SetCameraName(gsCamera);
    Tools.Reset();

    const StartRegistryValues registry = ReadStartRegistryValues();
    CheckSaveImg->setChecked(registry.SaveImg);
    gShowAtStart = {registry.View0, registry.View1};

    // Has to follow the reading of the window settings, since the plate type it applies sets a
    // colour that the stored one then replaces.
    InitMeasData();
    // No calibration code: nothing can be measured, the program ends.
    if (Ppi == 0)
        return false;
    // The plate type applied at start brought its own colour; the one the
    // operator left comes back over it (before any shutdown stored one, the
    // plate type's stays).
    if (flex.ColorStored)
        plateTypes.TakeColor(flex.Color);
    gDontAsk = registry.DontAsk;
    LoadActSettings();
    // Read again: a first start's device and target data dialog (shown by
    // InitMeasData) has just stored it.
    gsDeviceSerial = RegSettingText(QStringLiteral("Deviceserial"));
    return true;
}

bool TfrmMain::InitGlobals()
{
    StoreSetting([] { WriteProgramInfo(kRegProgramName); });
    gsDeviceName = QStringLiteral("Mardel 334");
    gslJobId.clear();
    gslCurveId.clear();

    const QString imageFolder = corvala::paths::imageDir();
    // mkpath also succeeds when the folder is already there, so only a folder that cannot be made
    // stops the start.
    if (!QDir().mkpath(imageFolder)) {
        corvala::dialogs().error(corvala::paths::folderNotMadeText(imageFolder));
        corvala::requestProgramEnd();
        return false;
    }
    // The path is kept with exactly one added slash where it had none, so a file name can be
    // appended directly.
    gsImgDir = imageFolder.endsWith(QLatin1Char('/')) ? imageFolder : imageFolder + QLatin1Char('/');

    if (!Errlog) {
        Errlog = new TLog(QStringLiteral("ERRLOG"));
        Errlog->SetMaxLines(10000);
        Errlog->Load();
        AddWaitingErrorLines();
    }

    for (QWidget* panel : std::initializer_list<QWidget*>{PanelMain, PanelLeft, PanelRight, PanelTop, PanelLeftTop,
                                                          PanelInterface, PanelMeas, PanelExpert, this,
                                                          bildScrollbox->viewport()})
        setPanelColour(panel);

    const QString user = RegSettingText(QStringLiteral("User"));
    // A stored name is taken over as it is; only without one is the operator window asked to
    // settle it, provided that window exists.
    if (!user.isEmpty())
        SetOperatorName(user);
    else if (Windows().FrmUserSelect)
        Windows().FrmUserSelect->InitOperator();
    lOrder->setText(gsLangText[552]);
    return true;
}

void TfrmMain::InitMeasData()
{
    const FlexMeasData data = ReadFlexMeasData(corvala::iniFile(INIFILE));
    Ppi = data.Ppi;
    LineLength = data.LineLength;
    // A Ppi of 0 stands for no calibration. If the operator cancels the dialog it stays 0, the
    // program's end is requested and nothing below is set up; InitMainWindow tests Ppi again to
    // see this.
    if (Ppi == 0)
        AskCalibration();
    if (Ppi == 0) {
        corvala::requestProgramEnd();
        return;
    }
    Groups = nullptr;
    LightGroups = nullptr;
    ProgramWindows& w = Windows();
    if (w.FrmGrid)
        w.FrmGrid->InitColumns();
    LoadCustomPlateNames();
    RefreshCustomPlateNames();
    plateTypes.SettingsRead();
    ApplyPlateType(ReadPlateTypeMethod(corvala::iniFile(INIFILE)), false);
    // The index is read after ApplyPlateType, so the selection follows the row that call left in
    // the box.
    SelectPlateType(cbPlateType->currentIndex(), true);
    if (w.FrmGrid)
        w.FrmGrid->ApplyColumnVisibility();
    SetExpertMode(RegSettingText(QStringLiteral("Expert")) == QLatin1String("1"));
    // Runs before the rows are loaded, so that the SELECT * below already finds the columns Ppi
    // and PlateTypeId.
    UpgradeDataTable();
    if (w.FrmGrid) {
        const QString today = DMYText(QDate::currentDate());
        // Both bounds are the same day, so the grid starts with today's measurements only.
        w.FrmGrid->LoadRows(QStringLiteral("SELECT * FROM data WHERE actdate>='") + today + QStringLiteral("' AND ")
                            + QStringLiteral("actdate<='") + today + QStringLiteral("'"));
    }
    if (FrmConfirm)
        FrmConfirm->ShowDontAsk(false);
}

bool TfrmMain::AskCalibration()
{
    TfrmPassCheck dialog(this);
    // Any result other than 1 leaves Ppi as it was, and the caller judges by Ppi rather than by
    // the value returned here.
    if (dialog.ShowModal() != 1)
        return false;
    // Read as it would read back, with 10000 as the default: an empty code
    // still starts the program. A Flex.ini that refuses the code does not
    // change the code measured with in this run; it is asked for again at the
    // next start.
    Ppi = corvala::privateProfileInteger(dialog.CodeText().trimmed(), 10000);
    StoreIniValue(corvala::iniFile(INIFILE), QStringLiteral("Flex"), QStringLiteral("Pixelperinch334"),
                  dialog.CodeText(),
                  LangTextOr(692, "The calibration code is used until the program ends; it will be asked for "
                                  "again at the next start."));
    return true;
}

void TfrmMain::UpgradeDataTable()
{
    if (!QavDataDm)
        return;
    TDbOperation op(70, QStringLiteral("Init DB"));
    QSqlQuery query(QavDataDm->db());
    // Run only for the column names: the record describes the table's fields even when no row has
    // the Id 0.
    if (!op.exec(1, query, QStringLiteral("Select * from Data where Id=0")))
        return;
    const QSqlRecord fields = query.record();
    const bool hasPpi = fields.indexOf(QStringLiteral("Ppi")) >= 0;
    const bool hasPlateTypeId = fields.indexOf(QStringLiteral("PlateTypeId")) >= 0;
    // Releases the SELECT before the table is altered, as a statement still open on it can block
    // the change.
    query.finish();
    // A failed first change ends the upgrade. With both columns present no statement runs, so the
    // check can be repeated at every start.
    if (!hasPpi && !op.exec(1, query, QStringLiteral("ALTER TABLE Data ADD COLUMN Ppi INTEGER")))
        return;
    if (!hasPlateTypeId)
        op.exec(1, query, QStringLiteral("ALTER TABLE Data ADD COLUMN PlateTypeId SMALLINT"));
}

void TfrmMain::InitCustDB()
{
    // The connection is closed before the path may change, so none stays open to the old folder.
    // Closing again at the end leaves the customer database closed whichever path was chosen.
    if (QavDataDm)
        QavDataDm->closeCust();
    SelectCustDBPath();
    if (QavDataDm)
        QavDataDm->closeCust();
}

void TfrmMain::SelectCustDBPath()
{
    QVariant siblingDir;
    RegReadValue(HKEY_LOCAL_MACHINE, kSiblingProductKey, QStringLiteral("prgdir"), siblingDir);
    const CustomerFolderChoice choice =
        ChooseCustomerFolder(siblingDir.toString(), RegSettingText(QStringLiteral("ShareCustDB")));
    // Without a change the path, the stored share setting and the options window all stay as they
    // are.
    if (!choice.changes)
        return;
    gsCustDBPath = choice.custDbPath;
    if (choice.writeShareOff)
        StoreSetting([] {
            RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("ShareCustDB"), QStringLiteral("0"),
                          RegBinaryText);
        });
    if (Windows().FrmOptions)
        Windows().FrmOptions->SetShareCustDB(choice.shareTicked, choice.shareEnabled);
}

// The leading :: picks the free function of the same name, which this method would otherwise hide.
void TfrmMain::LoadCustomPlateNames()
{
    ::LoadCustomPlateNames(corvala::iniFile(INIFILE));
}

void TfrmMain::SetExpertMode(bool on)
{
    StoreSetting([on] { WriteExpertMode(on); });
    gExpert = on;
    PanelExpert->setVisible(on);
    ImgMore->setPixmap(QPixmap::fromImage(BitmListMore[on ? 1 : 0]));
    btnMore->SetDown(on);
    // Expert mode owns the visibility of columns 3, 4 and 5. The flags are set before the grid is
    // asked to apply them, otherwise it would still show the previous mode.
    for (int column : {3, 4, 5})
        gColumnVis[size_t(column)] = on;
    if (Windows().FrmGrid)
        Windows().FrmGrid->ApplyColumnVisibility();
}

void TfrmMain::btnMoreClick()
{
    SetExpertMode(!gExpert);
}

// Takes time, plate type and settings together, so that DropResultsOfOtherSettings can later
// compare the settings in force with those of the last measurement.
void TfrmMain::StampMeasurement()
{
    gMeasTime = QDateTime::currentDateTime();
    gMeasPlateType = corvala::gPlateTypeIdx;
    measuredWith = CurrentSettings();
}

TfrmMain::MeasuredWith TfrmMain::CurrentSettings() const
{
    return {corvala::gPlateTypeIdx, GetSettingsId(), corvala::LookupY};
}

void TfrmMain::DropResultsOfOtherSettings()
{
    if (CurrentSettings() == measuredWith)
        return;
    const std::array<QLabel*, 8> labels = resultLabels();
    // Results count as shown when at least one label has text. With all labels empty ClearResults
    // is skipped, which also spares the lines and the progress bar that it would reset.
    const bool shown =
        std::any_of(labels.begin(), labels.end(), [](const QLabel* label) { return !label->text().isEmpty(); });
    if (shown)
        ClearResults();
}

void TfrmMain::ClearResults()
{
    shownMeasurement = ShownMeasurement::None;
    for (QLabel* result : resultLabels())
        result->clear();
    // A ticked FixScreen keeps the collected lines while the result labels are emptied all the
    // same.
    if (!FixScreen->isChecked())
        gsLines.clear();
    if (FrmContainer && FrmContainer->gaugeProgress)
        FrmContainer->gaugeProgress->setValue(0);
}

void TfrmMain::FillPicture(QRgb colour)
{
    Bild->Fill(colour);
    Bild->Changed();
}

// ---- What the frame and the start-up call ------------------------------------------

void TfrmMain::SavePlacement()
{
    wndSize->Store();
}

void TfrmMain::RestorePlacement()
{
    wndSize->Restore();
}

void TfrmMain::HideCaptureControl()
{
    if (gCap)
        gCap->hide();
}

void TfrmMain::ActivateMeasuringPanel()
{
    PanelMeas->setFocus();
}

void TfrmMain::ProgramCameraFromPlateType()
{
    const int row = corvala::gPlateTypeIdx;
    // The index may be out of range, and a negative one would turn into a huge number in the
    // size_t conversion below. The camera is then left as it was.
    if (row < 0 || row >= corvala::kPlateTypeCount)
        return;
    const corvala::TPlatetype& type = corvala::PlateTypeTable[size_t(row)];
    CamInit(DeviceIndex, type.Exposure, type.Register0, type.Register1, type.Register2);
}

void TfrmMain::StopExposureTimer()
{
    Brightnesstimer->stop();
    // Only the exposure control holds the analysis back, while it still
    // makes large corrections.
    btnAnalyse->setEnabled(true);
}

bool TfrmMain::ToTableEnabled() const
{
    return btnToTable->isEnabled();
}

bool TfrmMain::ToCurveEnabled() const
{
    return btnToCurve->isEnabled();
}

void TfrmMain::SetCaptureControlEnabled(bool enabled)
{
    gCap->setEnabled(enabled);
}

void TfrmMain::ShowNoJob(const QString& text)
{
    // In target mode the job label keeps showing the target; the caption
    // waits for the mode's end.
    if (TargetHandOff* target = TargetInMode()) {
        // The target keeps the text for later, so a caller need not know whether target mode is
        // on.
        target->KeepJobCaption(text);
        return;
    }
    lOrder->setText(text);
}

TargetHandOff* TfrmMain::TargetInMode() const
{
    // Null means either that target mode is off or that the target window is absent or does not
    // offer this interface; callers treat these cases alike.
    return ScreenTargetMode() ? dynamic_cast<TargetHandOff*>(Windows().FrmTarget) : nullptr;
}

QString TfrmMain::OperatorName() const
{
    // The label itself holds the name, so whatever text it shows is what callers get as the
    // operator.
    return lUser->text();
}

void TfrmMain::SetOperatorName(const QString& name)
{
    lUser->setText(name);
}

void TfrmMain::HidePicture()
{
    Bild->hide();
}

void TfrmMain::PumpWait(int milliseconds)
{
    // A close request during the wait makes this window close itself, which
    // for a child of the frame means it is minimised.
    ::PumpWait(milliseconds, [this] {
        // The window is looked up when the close request comes, not when the wait begins, and is
        // passed over if there is none.
        if (QWidget* window = ScreenWindow())
            window->showMinimized();
    });
}
