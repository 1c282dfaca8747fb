/*
 * Holds the program's settings in one dialog: units, company text, logo, curve colours, result
 * columns, check options, serials and calibration code. LoadSettings fills it from the stored
 * options and FormShow refreshes it at each showing; OK runs StoreSettings, and any other ending
 * reloads what is stored. Several edits act at once on globals such as gMetric, gCurveColors and
 * gColumnVis, which is why cancelling has to load again. Curve colours are the exception in
 * loading: they come from the database only when EnsureCurveColors is first called.
 */
#include "app/frmoptions.h"

#include "app/colornames.h"
#include "app/dberror.h"
#include "app/devicetargetdata.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/reportlogo.h"
#include "app/valuetexts.h"
#include "app/writefailure.h"
#include "platform/atomicfile.h"
#include "platform/bmpfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

// The first entries belong to the curves of cbColor, in its order; the last one, kCurveColorCount
// - 1, is the background. Defaults stand here until EnsureCurveColors has run, so go through
// CurveColors() to get the stored ones.
QList<QColor> gCurveColors = DefaultCurveColors();
// True while a logo of the user's is in use; when false, FormShow puts the cleared picture in its
// place.
bool gHasLogo = false;
TFrmOptions* FrmOptions = nullptr;

namespace {
constexpr int kHelpContext = 1230;
constexpr int kLoadImageError = 53;
const QString kSiblingProductKey = QStringLiteral("Software\\tolvane\\Corvala");
const QString kCompanyFile = QStringLiteral("Company.txt");
const QString kLogoFile = QStringLiteral("Imglogo.bmp");
const QString kNoLogo = QStringLiteral("None");
// The logo dialog's filters: bitmaps, JPEG pictures.
constexpr int kLogoBitmapFilter = 873;
constexpr int kLogoJpegFilter = 874;
constexpr int kDefaultCalibrationCode = 10000;


// Also serves as a marker: StoreSettings does not record the company file while the memo still
// holds exactly this text.
QString DefaultCompanyText()
{
    return LangTextOr(160, "Please enter your company name and address here.");
}

// The names of the 16 optional result columns, in column order.
QStringList OptionalColumnNames()
{
    // Each pair is a language text id and its English fallback. The order is that of gColumnVis,
    // so moving an entry would attach names to the wrong columns.
    static const std::pair<int, const char*> kNames[] = {
        {457, "Lines"},      {458, "Dot Size"},   {459, "Dot Diameter"}, {460, "Edge Factor"},
        {461, "Dot Void Factor"}, {462, "Mottle"}, {463, "Line Width"},   {467, "Plate Type"},
        {468, "Color"},      {469, "Date"},       {470, "Time"},         {471, "Operator"},
        {285, "Comment"},    {473, "Device"},     {474, "Serial"},       {475, "Version"}};
    QStringList names;
    for (const auto& [text, english] : kNames)
        names << LangTextOr(text, english);
    return names;
}

void ReportLoadImageError()
{
    ReportDbError(kLoadImageError, QStringLiteral("Load image"), 1);
}

}  // namespace

TFrmOptions::TFrmOptions(QWidget* parent) : TModalForm(parent)
{
    FrmOptions = this;
    setObjectName(QStringLiteral("FrmOptions"));
    Tag = 25000;
    HelpContext = kHelpContext;
    setWindowTitle(QStringLiteral("Corvala Vovur - Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CreateComponents();
    for (int curve = 1; curve <= 10; ++curve)
        cbColor->addItem(LangTextOr(162, "Curve") + QStringLiteral(" %1").arg(curve));
    // Must come before LoadSettings: FillColumnLists takes its names from lbColumns and would
    // leave both lists empty without them.
    lbColumns->addItems(OptionalColumnNames());
    // Shown before LoadSettings because LoadLogo leaves the picture alone when no logo file is
    // stored.
    logo = DefaultLogoPicture();
    ImgLogoDefault->setPixmap(QPixmap::fromImage(logo));
    ShowLogo(logo);
    ConnectHandlers();
    resize(460, 400);
    LoadSettings();
    eTargetSerial->setText(RegSettingText(QStringLiteral("Targetserial")));
    eDeviceSerial->setText(RegSettingText(QStringLiteral("Deviceserial")));
}

TFrmOptions::~TFrmOptions()
{
    if (FrmOptions == this)
        FrmOptions = nullptr;
}

void TFrmOptions::ConnectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, &TFrmOptions::btnOKClick);
    connect(btnDefault, &QPushButton::clicked, this, &TFrmOptions::btnDefaultClick);
    connect(cbMetric, &QComboBox::activated, this, [this] { SetMetric(false); });
    connect(cbColor, &QComboBox::activated, this, &TFrmOptions::cbColorChange);
    connect(btnColor, &QPushButton::clicked, this, &TFrmOptions::btnColorClick);
    connect(btnBackground, &QPushButton::clicked, this, &TFrmOptions::btnBackgroundClick);
    connect(btnHide, &QPushButton::clicked, this, &TFrmOptions::btnHideClick);
    connect(btnUnHide, &QPushButton::clicked, this, &TFrmOptions::btnUnHideClick);
    connect(btnUpload, &QPushButton::clicked, this, &TFrmOptions::btnUploadClick);
    connect(btnClearImg, &QPushButton::clicked, this, &TFrmOptions::btnClearImgClick);
}

int TFrmOptions::ShowModal()
{
    // The reload happens after the dialog has closed, so callers find the globals back at their
    // stored values when this returns.
    const int result = RunModal();
    // Closing the window or Escape cancels as the Cancel button does.
    if (result != mrOk)
        btnCancelClick();
    return result;
}

int TFrmOptions::ShowModalOnPage(int page)
{
    PageControl->setCurrentIndex(page);
    return ShowModal();
}

bool TFrmOptions::CustoNoUsed() const { return CheckCustoNo->isChecked(); }
bool TFrmOptions::OrderNoUsed() const { return CheckOrderNo->isChecked(); }
bool TFrmOptions::CheckZeroTicked() const { return CheckZero->isChecked(); }
bool TFrmOptions::CheckHundredTicked() const { return CheckHundred->isChecked(); }
bool TFrmOptions::CheckIndicationTicked() const { return CheckIndication->isChecked(); }
// Other windows take the serials as stored: the device and target data dialog
// of a first start writes them after this dialog filled its edits, and an
// edit holds typed text until OK stores it.
QString TFrmOptions::DeviceSerial() const { return ReadDeviceTargetData().deviceSerial; }
QString TFrmOptions::TargetSerial() const { return ReadDeviceTargetData().targetSerial; }

void TFrmOptions::SetShareCustDB(bool ticked, std::optional<bool> enabled)
{
    // Without a value for `enabled` the box stays enabled or disabled as it was.
    CheckShare->setChecked(ticked);
    if (enabled)
        CheckShare->setEnabled(*enabled);
}

QStringList TFrmOptions::CompanyLines() const
{
    // An empty memo gives one empty line, not an empty list.
    return MemoPrint->toPlainText().split(QLatin1Char('\n'));
}

void TFrmOptions::SetMetric(bool force)
{
    // Index 0 is millimetres, index 1 inch. The windows are told only on a change, unless `force`
    // is set, as LoadSettings does so that they get their units even when gMetric already had the
    // right value.
    const bool mm = cbMetric->currentIndex() == 0;
    const bool changed = gMetric != mm;
    gMetric = mm;
    if (!changed && !force)
        return;
    ProgramWindows& windows = Windows();
    if (windows.frmMain)
        windows.frmMain->ApplyUnits();
    if (windows.FrmGrid)
        windows.FrmGrid->ApplyUnits();
}

// ---- Loading

void TFrmOptions::LoadSettings()
{
    gAppDir = corvala::paths::programDir();
    // File names are appended to gAppDir directly, so it has to end in a slash.
    if (!gAppDir.endsWith(QLatin1Char('/')))
        gAppDir += QLatin1Char('/');
    const StoredOptions stored = ReadStoredOptions();
    cbMetric->setCurrentIndex(stored.inch ? 1 : 0);
    // Setting the index in code does not emit `activated`, so the units have to be applied by
    // hand.
    SetMetric(true);
    LoadCompanyText(stored.company);
    LoadLogo(stored.imgLogo);
    CheckIndication->setChecked(stored.showMarks);
    CheckZero->setChecked(stored.checkZero);
    CheckHundred->setChecked(stored.checkHundred);
    CheckCustoNo->setChecked(stored.custoNo);
    CheckOrderNo->setChecked(stored.orderNo);
    // Read at first use: a start that ends before the database is used creates none.
    curveColorsLoaded = false;
    gColumnVis = stored.columnVis.value_or(kDefaultColumnVis);
    columnVisAtShow = gColumnVis;
    FillColumnLists();
    LoadShareState();
}

void TFrmOptions::LoadCompanyText(const QString& companyValue)
{
    // Leaves the memo as it is; FormShow puts the default text there when no company file is
    // recorded.
    if (companyValue.isEmpty())
        return;
    const corvala::FileRead file = corvala::readWholeFile(gAppDir + kCompanyFile);
    if (file.error) {
        MemoPrint->setPlainText(DefaultCompanyText());
        return;
    }
    QString text = QString::fromUtf8(file.contents);
    // Undoes what a file on disk adds: line ends become plain "\n", and the one newline
    // StoreSettings appends is taken off. "A\r\nB\r\n" shows as "A\nB", and saving it again does
    // not make the text grow.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    MemoPrint->setPlainText(text);
}

void TFrmOptions::LoadLogo(const QString& imgLogoValue)
{
    gHasLogo = false;
    if (imgLogoValue.isEmpty() || imgLogoValue == kNoLogo || !QFileInfo(imgLogoValue).isFile())
        return;
    const corvala::BmpResult bmp = corvala::ReadBmpFile(imgLogoValue);
    // An existing file that gives no picture clears the logo, and gHasLogo stays false.
    if (bmp.picture.isNull()) {
        ShowLogo(ClearedLogo());
        return;
    }
    ShowLogo(bmp.picture);
    gHasLogo = true;
}

QList<QColor> TFrmOptions::CurveColors() const
{
    // Loading on demand changes the object behind a const call; callers only see the finished
    // colours.
    const_cast<TFrmOptions*>(this)->EnsureCurveColors();
    return gCurveColors;
}

void TFrmOptions::EnsureCurveColors()
{
    if (curveColorsLoaded)
        return;
    // Set before loading, so a call that arrives meanwhile returns at once instead of loading a
    // second time.
    curveColorsLoaded = true;
    LoadCurveColorsOrDefaults();
}

void TFrmOptions::LoadCurveColorsOrDefaults()
{
    QList<QColor> colours = DefaultCurveColors();
    // Without the data folder (which ends the program at its first use) the defaults stand.
    if (!QavDataDm || !QFileInfo(QavDataDm->folderOf(kDbConnection)).isDir()) {
        gCurveColors = colours;
        return;
    }
    QSqlDatabase db = QavDataDm->db();
    // When the database yields no colours, the list is written to it, so that a later load finds a
    // set.
    if (!LoadCurveColors(db, colours))
        StoreCurveColors(db, colours);
    gCurveColors = colours;
}

void TFrmOptions::LoadShareState()
{
    QVariant siblingDir;
    // The result is not checked: a missing value leaves no folder name, and the test below then
    // disables the box.
    RegReadValue(HKEY_LOCAL_MACHINE, kSiblingProductKey, QStringLiteral("prgdir"), siblingDir);
    const QString folder = siblingDir.toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        CheckShare->setEnabled(false);
        return;
    }
    CheckShare->setEnabled(true);
    // The tick shows whether a customer database path is in use now, not the stored ShareCustDB
    // flag.
    CheckShare->setChecked(!gsCustDBPath.isEmpty());
}

void TFrmOptions::FillColumnLists()
{
    lbVisible->clear();
    lbHidden->clear();
    // Both lists keep the column order, which MoveColumn relies on to find a column by its row.
    // With the flags true, false, true, columns 0 and 2 go to the visible list and column 1 to the
    // hidden one.
    for (int k = 0; k < int(gColumnVis.size()) && k < lbColumns->count(); ++k)
        (gColumnVis[size_t(k)] ? lbVisible : lbHidden)->addItem(lbColumns->item(k)->text());
}

QString TFrmOptions::IniPath() const
{
    const MeasuringWindow* main = Windows().frmMain;
    const QString path = main ? main->IniFile() : QString();
    return path.isEmpty() ? QStringLiteral("Flex.ini") : path;
}

void TFrmOptions::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the fields are already filled when that one acts on the
    // showing.
    FormShow();
    TModalForm::showEvent(event);
}

void TFrmOptions::FormShow()
{
    // Read afresh at each showing, because the serials and the date may have been written
    // elsewhere since this dialog was built.
    const StoredOptions stored = ReadStoredOptions();
    eTargetSerial->setText(stored.targetSerial);
    eTargetDate->setDate(StoredTargetDate(stored.targetDate));
    eDeviceSerial->setText(stored.deviceSerial);
    if (stored.company.isEmpty())
        MemoPrint->setPlainText(DefaultCompanyText());
    // The design picture carries words: it follows a change of language.
    ImgLogoDefault->setPixmap(QPixmap::fromImage(DefaultLogoPicture()));
    if (!gHasLogo)
        ShowLogo(ClearedLogo());
    const int code =
        corvala::iniFile(IniPath()).readInteger(QStringLiteral("Flex"), QStringLiteral("Pixelperinch334"),
                                                kDefaultCalibrationCode);
    // A negative stored code is reported and the edit keeps its former text. A missing one reads
    // as kDefaultCalibrationCode and is shown like any other.
    if (code < 0)
        corvala::dialogs().error(QStringLiteral("'%1' is not a valid calibration code.").arg(code));
    else
        CodeEdit->setText(QString::number(code));
    EnsureCurveColors();
    cbColor->setCurrentIndex(0);
    // Painted by hand, since choosing the entry in code does not trigger cbColorChange. value()
    // gives an invalid colour instead of failing when the list is too short.
    PaintColorButton(btnColor, gCurveColors.value(0));
    PaintColorButton(btnBackground, gCurveColors.value(kCurveColorCount - 1));
    // The state that btnCancelClick returns to.
    columnVisAtShow = gColumnVis;
    FillColumnLists();
}

// ---- Buttons

void TFrmOptions::btnOKClick()
{
    if (StoreSettings())
        Done(mrOk);
}

void TFrmOptions::btnCancelClick()
{
    // Copied first because LoadSettings overwrites both gColumnVis and columnVisAtShow with the
    // stored columns. Cancelling thus returns to the columns in force when the dialog was shown,
    // while the other settings return to what is stored. Colours edited here are dropped as well,
    // since LoadSettings marks them as not loaded.
    const std::array<bool, 16> columns = columnVisAtShow;
    LoadSettings();
    gColumnVis = columnVisAtShow = columns;
    FillColumnLists();
}

void TFrmOptions::btnDefaultClick()
{
    // Counts the defaults as loaded; otherwise the next EnsureCurveColors would replace them with
    // the stored colours. Nothing is written until OK.
    curveColorsLoaded = true;
    gCurveColors = DefaultCurveColors();
    PaintColorButton(btnColor, gCurveColors.value(std::max(0, cbColor->currentIndex())));
    PaintColorButton(btnBackground, gCurveColors.value(kCurveColorCount - 1));
    CheckCustoNo->setChecked(false);
    CheckOrderNo->setChecked(false);
    CheckIndication->setChecked(true);
    gColumnVis = kDefaultColumnVis;
    FillColumnLists();
}

void TFrmOptions::cbColorChange()
{
    EnsureCurveColors();
    PaintColorButton(btnColor, gCurveColors.value(cbColor->currentIndex()));
}

void TFrmOptions::btnColorClick()
{
    EnsureCurveColors();
    const int curve = cbColor->currentIndex();
    const std::optional<QColor> colour = ChooseColor(gCurveColors.value(std::max(0, curve)));
    // With no curve chosen the dialog opens on the first colour, but the answer is dropped, as
    // there is no entry to put it in.
    if (!colour || curve < 0)
        return;
    gCurveColors[curve] = *colour;
    PaintColorButton(btnColor, *colour);
}

void TFrmOptions::btnBackgroundClick()
{
    EnsureCurveColors();
    const std::optional<QColor> colour = ChooseColor(gCurveColors.value(kCurveColorCount - 1));
    if (!colour)
        return;
    gCurveColors[kCurveColorCount - 1] = *colour;
    PaintColorButton(btnBackground, *colour);
}

std::optional<QColor> TFrmOptions::ChooseColor(const QColor& initial)
{
    const std::optional<std::uint32_t> chosen = corvala::dialogs().chooseColor({}, ColorToBgr(initial));
    // No value means no colour was chosen, and the callers then leave everything as it is.
    if (!chosen)
        return std::nullopt;
    return BgrToColor(*chosen);
}

void TFrmOptions::PaintColorButton(QPushButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    // The style sheet sets the background, and the caption turns white on dark colours. Pure blue
    // has a qGray of 39 and gets white text, pure yellow has 215 and gets black.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                              .arg(colour.name(), qGray(colour.rgb()) < 128 ? QStringLiteral("white")
                                                                             : QStringLiteral("black")));
    button->setProperty("ShownColor", colour);
}

void TFrmOptions::btnHideClick()
{
    MoveColumn(lbVisible, true);
}

void TFrmOptions::btnUnHideClick()
{
    MoveColumn(lbHidden, false);
}

void TFrmOptions::MoveColumn(QListWidget* source, bool toHidden)
{
    const int n = source->currentRow();
    // A list can have a current row that is not selected; such a row is not moved.
    if (n < 0 || !source->item(n)->isSelected())
        return;
    // The n-th column of the source list's state is the one selected.
    int seen = -1;
    for (bool& shown : gColumnVis) {
        // `seen` advances only on columns that are in the source list, thanks to the order of the
        // two tests. With the flags true, false, true and row 1 of the visible list, column 0
        // counts as 0, column 1 is skipped, and column 2 counts as 1 and is hidden. The break
        // keeps the loop from going on after the flip.
        if (shown == toHidden && ++seen == n) {
            shown = !shown;
            break;
        }
    }
    FillColumnLists();
    // Refilling the lists loses the selection; choosing the first row lets the button be pressed
    // again straight away.
    if (source->count() > 0)
        source->setCurrentRow(0);
}

void TFrmOptions::ShowLogo(const QImage& picture)
{
    // Kept beside the label's pixmap because btnUploadClick encodes this image for the file.
    logo = picture;
    ImgLogo->setPixmap(QPixmap::fromImage(picture));
}

void TFrmOptions::btnUploadClick()
{
    const QString path = corvala::dialogs().openFileName(
        {}, gAppDir, LangText(kLogoBitmapFilter) + QStringLiteral(";;") + LangText(kLogoJpegFilter));
    if (path.isEmpty())
        return;
    const UploadedLogo uploaded = ReadUploadedLogo(path);
    if (uploaded.failed) {
        ReportLoadImageError();
        return;
    }
    // Without a new picture, the one already shown is what gets saved.
    if (uploaded.picture)
        ShowLogo(*uploaded.picture);
    gHasLogo = true;
    const QString saved = gAppDir + kLogoFile;
    if (const int error = corvala::writeFileAtomically(saved, corvala::EncodeBmp(logo))) {
        ReportWriteFailure(saved, error);
        return;
    }
    // The setting is written only once the file is in place, so it does not point to a logo that
    // failed to save. Uploading takes effect at once and does not wait for OK.
    StoreSetting([&] { WriteSettingText(QStringLiteral("Imglogo"), saved); });
}

void TFrmOptions::btnClearImgClick()
{
    // The picture goes only after the setting was stored; on a refusal the dialog goes on showing
    // the logo still in use.
    if (!StoreSetting([] { WriteSettingText(QStringLiteral("Imglogo"), kNoLogo); }))
        return;
    ShowLogo(ClearedLogo());
    gHasLogo = false;
}

// ---- OK

bool TFrmOptions::StoreSettings()
{
    // Tested before the first write, so a refused code leaves every stored setting untouched.
    if (CalibrationCodeRefused(CodeEdit->text())) {
        corvala::dialogs().error(CalibrationCodeRefusedText());
        CodeEdit->setFocus();
        return false;
    }
    // A refusal stops the later steps and keeps the dialog open; it is told
    // once, naming the file and the reason.
    bool stored = false;
    // Two results are needed: the block returns nothing, so its early exits show only in `stored`,
    // while StoreSetting's own answer is in registryTook. OK closes the dialog only when both are
    // true.
    const bool registryTook = StoreSetting([&] {
        const QString company = MemoPrint->toPlainText();
        if (const int error = corvala::writeFileAtomically(gAppDir + kCompanyFile, (company + QLatin1Char('\n')).toUtf8())) {
            ReportWriteFailure(gAppDir + kCompanyFile, error);
            return;
        }
        if (company != DefaultCompanyText())
            WriteSettingText(QStringLiteral("Company"), gAppDir + kCompanyFile);
        // These four are passed as the opposite of what is ticked or, for Metric, as true for
        // inch, while CheckZero, CheckHundred and ShareCustDB below are passed as ticked. Keep the
        // sense of each when changing them.
        WriteSettingFlag(QStringLiteral("Custono"), !CheckCustoNo->isChecked());
        WriteSettingFlag(QStringLiteral("Orderno"), !CheckOrderNo->isChecked());
        WriteSettingFlag(QStringLiteral("ShowMarks"), !CheckIndication->isChecked());
        WriteSettingFlag(QStringLiteral("Metric"), cbMetric->currentIndex() == 1);

        // Loaded first, so that colours nobody looked at are written back as they were and not
        // replaced by the defaults.
        EnsureCurveColors();
        StoreCurveColors(QavDataDm ? QavDataDm->db() : QSqlDatabase(), gCurveColors);
        // The comparison's marks follow the box as each filled row is redrawn.
        ApplyCurveColorsToComparison();

        WriteSettingFlag(QStringLiteral("CheckZero"), CheckZero->isChecked());
        WriteSettingFlag(QStringLiteral("CheckHundred"), CheckHundred->isChecked());
        // Written before InitCustDB runs, so the new choice is already stored when the main window
        // sets up the customer database.
        WriteSettingFlag(QStringLiteral("ShareCustDB"), CheckShare->isChecked());
        ProgramWindows& windows = Windows();
        if (windows.frmMain)
            windows.frmMain->InitCustDB();

        WriteSettingText(QStringLiteral("Columnvis"), ColumnVisText(gColumnVis));
        if (windows.FrmGrid)
            windows.FrmGrid->ApplyColumnVisibility();
        // The cast gives null both when the window does not exist and when it is of another kind;
        // either way the step is skipped.
        if (auto* jobs = dynamic_cast<JobsWindow*>(windows.FrmOrders))
            jobs->FillCombos(true);

        gsDeviceSerial = eDeviceSerial->text();
        // A refusal here leaves `stored` false, and the serials and expiry date are not written.
        // What was stored above remains.
        if (!StoreIniValue(corvala::iniFile(IniPath()), QStringLiteral("Flex"), QStringLiteral("Pixelperinch334"),
                           CodeEdit->text().trimmed(), {}))
            return;
        WriteDeviceTargetData(eDeviceSerial->text(), eTargetSerial->text(), eTargetDate->date());
        // Comes after the write, so that the target window can show the new values.
        if (auto* target = dynamic_cast<TargetHandOff*>(windows.FrmTarget))
            target->ShowDeviceTargetData();
        // Reached only when no step above returned early or threw.
        stored = true;
    });
    return registryTook && stored;
}

void TFrmOptions::ApplyCurveColorsToComparison()
{
    auto* comparison = dynamic_cast<CurveComparisonWindow*>(Windows().FrmCurveCompare);
    if (!comparison)
        return;
    comparison->ApplyCurveColors();
    // Rows count from 1 here; the colours are handed over first, so each curve is redrawn with the
    // new ones.
    for (int row = 1; row <= 10; ++row)
        comparison->DrawCompareCurve(row);
}
