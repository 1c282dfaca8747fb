#include "tests/support/windowstandins.h"

#include "app/frmconfirm.h"
#include "app/frmoptions.h"
#include "app/frmordersselect.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "platform/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

void DescribeStandIn(QWidget* form, const QString& className)
{
    // "TFrmGrid" is held in the variable "FrmGrid".
    const QString variable = className.mid(1);
    // Only the first letter is dropped and the case of the rest is kept, so "TfrmMain" becomes
    // "frmMain". Tests that look a window up by name must match that exactly.
    form->setObjectName(variable);
    form->setWindowTitle(variable);
    // Passing the form installs the layout on it, which RunStandInModal relies on when it adds
    // buttons through dialog->layout().
    auto* layout = new QVBoxLayout(form);
    auto* note = new QLabel(variable, form);
    note->setObjectName(QStringLiteral("lStandIn"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
}

// Returns 1 for OK and 2 for every other ending, such as Cancel or Escape.
int RunStandInModal(QDialog* dialog)
{
    // Must come before exec, which would block until someone closes the dialog.
    if (corvala::nonInteractiveRequested())
        return 2;
    // Buttons are added on the first run only, so showing the dialog again does not stack a second
    // row. A derived dialog that brings its own button box keeps it and has to connect it itself.
    if (!dialog->findChild<QDialogButtonBox*>()) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        dialog->layout()->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    return dialog->exec() == QDialog::Accepted ? 1 : 2;
}

bool StandInMeasuringWindow::InitMainWindow()
{
    // Only the text "1" switches a view on. A number 1 converts to that text, while a value left
    // unset converts to an empty string and counts as off.
    auto flag = [](const char* name) {
        QVariant value;
        RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QString::fromLatin1(name), value);
        return value.toString() == QLatin1String("1");
    };
    gShowAtStart = {flag("View0"), flag("View1")};
    // A repeated call reads the view flags again but keeps the existing log with its lines.
    if (!Errlog) {
        Errlog = new TLog(QStringLiteral("ERRLOG"));
        Errlog->SetMaxLines(10000);
        Errlog->Load();
        AddWaitingErrorLines();
    }
    return true;
}

// Clearing the pointer lets a later InitMainWindow create a new log and makes a second Uninit
// harmless. Errlog is global, so code that still holds the old pointer must not use it after this.
void StandInMeasuringWindow::Uninit()
{
    delete Errlog;
    Errlog = nullptr;
}

namespace {
// SelectedFormat stays -1 however the dialog ends, as FillVideoFormats offers nothing to pick.
class StandInFormatChooser : public StandInDialogOf<FormatChooser> {
public:
    StandInFormatChooser() : StandInDialogOf(QStringLiteral("TFrmFormat")) {}
    void FillVideoFormats() override {}
    int SelectedFormat() const override { return -1; }
};

// The condition is a default one whether the run ended in OK or Cancel.
class StandInSearchDialog : public StandInDialogOf<SearchDialog> {
public:
    StandInSearchDialog() : StandInDialogOf(QStringLiteral("TFrmSearch")) {}
    void ResetSearch() override {}
    ResultCondition SearchCondition() const override { return {}; }
};

// Stores nothing and says so: adding, saving and deleting report false, numeric ids come back as 0
// and image ids as empty strings.
class StandInResultsTable : public StandInPlacedChildOf<ResultsTable> {
public:
    StandInResultsTable() : StandInPlacedChildOf(QStringLiteral("TFrmGrid")) {}
    void LoadRows(const QString&, const QVariantList&) override {}
    void ClearRows() override {}
    void InitColumns() override {}
    void ApplyColumnVisibility() override {}
    bool AddResultRow(const QString&, const QString&, int) override { return false; }
    QString NewImageId() override { return {}; }
    bool SaveResultImage(const QString&) override { return false; }
    int GetMaxId(const QString&) override { return 0; }
    int FindStepResultId(const QString&, const QString&, int) override { return 0; }
    QString GetResultImageId(int) override { return {}; }
    bool DeleteResultById(int) override { return false; }
    int GetLastResultId() override { return 0; }
    void ShowCurveColumns(bool) override {}
};

class StandInAdvancedSettings : public StandInPlacedChildOf<AdvancedSettings> {
public:
    StandInAdvancedSettings() : StandInPlacedChildOf(QStringLiteral("TFrmActSettings")) {}
    void LoadActSettings() override {}
};

class StandInPlateTypeSettings : public StandInDialogOf<PlateTypeSettingsDialog> {
public:
    StandInPlateTypeSettings() : StandInDialogOf(QStringLiteral("TfrmPTSettings")) {}
    void CopyPlateTypeNames(const QStringList&) override {}
};

// Shows no job until the jobs window lands.
class StandInJobsWindow : public StandInDialogOf<JobsWindow> {
public:
    StandInJobsWindow() : StandInDialogOf(QStringLiteral("TFrmOrders")) {}
    void FillCombos(bool) override {}
    QString JobNameShown() const override { return {}; }
    QString CustomerShown() const override { return {}; }
};

class StandInOperatorChooser : public StandInDialogOf<OperatorChooser> {
public:
    StandInOperatorChooser() : StandInDialogOf(QStringLiteral("TFrmUserSelect")) {}
    void InitOperator() override {}
    void FillOperators() override {}
};

class StandInCurveMeasurement : public StandInChildOf<CurveMeasurementWindow> {
public:
    StandInCurveMeasurement() : StandInChildOf(QStringLiteral("TfrmCurveMeas")) {}
    void ShowNoJob(const QString&) override {}
};

// A plain QObject rather than a widget, so it skips DescribeStandIn and carries just the object
// name, made by the same rule of dropping the first letter.
class StandInReportForm : public QObject, public ReportForm {
public:
    explicit StandInReportForm(const QString& className) { setObjectName(className.mid(1)); }
    QObject* object() override { return this; }
};

// The classes createWindow makes as MDI children instead of dialogs. Matching is case-sensitive,
// so "TfrmMain" and "TFrmMain" differ.
const QStringList kMdiChildren = {"TfrmMain", "TFrmGrid", "TFrmTarget", "TFrmActSettings",
                                  "TfrmCurveMeas", "TFrmImg", "TFrmCurveCompare"};
}  // namespace

// The base constructor has already set the title to "FrmImg"; copying it makes Caption() agree
// with the title from the start.
StandInImageWindow::StandInImageWindow() : StandInPlacedChildOf(QStringLiteral("TFrmImg"))
{
    windowCaption = windowTitle();
}

// Replaces the general image view number 2 set at construction with one for the slot: slot 1 gives
// 50, slot 2 gives 51. The other window is not used.
void StandInImageWindow::TakeSlot(int n, ImageWindow&)
{
    slot = n;
    ActiveView = 49 + n;
}

// Caption() reads the stored copy, not the title, so both have to change together.
void StandInImageWindow::SetCaption(const QString& caption)
{
    windowCaption = caption;
    setWindowTitle(caption);
}

// Drops only what belongs to a target picture; the other values, the record ids and the picture
// stay.
void StandInImageWindow::ResetView()
{
    targetPatch = false;
    values.labels.remove(QStringLiteral("lTargetSerial"));
    values.labels.remove(QStringLiteral("lDeviceSerial"));
}

void StandInImageWindow::SetRecord(qint64 id, int job, int seriesJob)
{
    recordId = id;
    jobId = job;
    seriesJobId = seriesJob;
}

// Leaves a real white image rather than a null one, so WorkPicture() has pixels to give while
// PictureLoaded() is false. The fill is needed because a new QImage holds uninitialised pixels.
void StandInImageWindow::ClearPicture()
{
    picture = QImage(640, 480, QImage::Format_BGR888);
    picture.fill(Qt::white);
    loaded = false;
}

void StandInImageWindow::ShowPicture(const QImage& shown)
{
    // Converts to the format ClearPicture uses, so readers of WorkPicture() meet a single pixel
    // layout.
    picture = shown.convertToFormat(QImage::Format_BGR888);
    loaded = true;
}

// An unlisted class gives 0, the same number as "TfrmMain", so 0 alone does not prove that the
// measuring window is meant.
int ActiveViewOfClass(const QString& className)
{
    static const QHash<QString, int> kinds = {{"TfrmMain", 0}, {"TFrmImg", 2},        {"TFrmGrid", 3},
                                              {"TfrmCurveMeas", 4}, {"TFrmTarget", 6}, {"TFrmActSettings", 7},
                                              {"TFrmCurveCompare", 8}};
    return kinds.value(className, 0);
}

std::unique_ptr<MeasuringWindow> StandInWindowFactory::createMeasuringWindow()
{
    return std::make_unique<StandInMeasuringWindow>();
}

std::unique_ptr<FormatChooser> StandInWindowFactory::createFormatChooser()
{
    return std::make_unique<StandInFormatChooser>();
}

std::unique_ptr<ResultsTable> StandInWindowFactory::createResultsTable()
{
    return std::make_unique<StandInResultsTable>();
}

std::unique_ptr<AdvancedSettings> StandInWindowFactory::createAdvancedSettings()
{
    return std::make_unique<StandInAdvancedSettings>();
}

std::unique_ptr<PlateTypeSettingsDialog> StandInWindowFactory::createPlateTypeSettings()
{
    return std::make_unique<StandInPlateTypeSettings>();
}

std::unique_ptr<SettingsDialog> StandInWindowFactory::createSettingsDialog()
{
    return std::make_unique<TFrmOptions>();
}

std::unique_ptr<OperatorChooser> StandInWindowFactory::createOperatorChooser()
{
    return std::make_unique<StandInOperatorChooser>();
}

std::unique_ptr<SearchDialog> StandInWindowFactory::createSearchDialog()
{
    return std::make_unique<StandInSearchDialog>();
}

std::unique_ptr<ImageWindow> StandInWindowFactory::createImageWindow()
{
    return std::make_unique<StandInImageWindow>();
}

std::unique_ptr<CurveMeasurementWindow> StandInWindowFactory::createCurveMeasurementWindow()
{
    return std::make_unique<StandInCurveMeasurement>();
}

namespace {
// The target check never runs: target mode stays off and no patch is chosen.
class StandInTargetWindow : public StandInChildOf<ProgramWindow>, public TargetPatchGrid {
public:
    StandInTargetWindow() : StandInChildOf(QStringLiteral("TFrmTarget")) {}
    bool TargetMode() const override { return false; }
    int SelectedPatchRow() const override { return 0; }
    QString PatchCell(int, int) const override { return {}; }
};
}  // namespace

// Tests the specially handled names first, then the MDI list, and makes a plain dialog of whatever
// is left. An unknown or misspelt name therefore yields a dialog, not null.
std::unique_ptr<ProgramWindow> StandInWindowFactory::createWindow(const QString& className)
{
    if (className == QLatin1String("TFrmConfirm")) {
        auto dialog = std::make_unique<TFrmConfirm>();
        // The global only borrows the dialog: the caller owns it through the returned pointer, and
        // a later call points the global at the newer one.
        FrmConfirm = dialog.get();
        return dialog;
    }
    if (className == QLatin1String("TFrmOrdersSelect")) {
        auto dialog = std::make_unique<TFrmOrdersSelect>();
        FrmOrdersSelect = dialog.get();
        return dialog;
    }
    if (className == QLatin1String("TFrmOrders"))
        return std::make_unique<StandInJobsWindow>();
    // Has to precede the kMdiChildren test, since that list also holds this name and would give a
    // child without the TargetPatchGrid interface.
    if (className == QLatin1String("TFrmTarget"))
        return std::make_unique<StandInTargetWindow>();
    // A child made here offers ProgramWindow alone. For "TfrmMain" or "TFrmGrid" with their full
    // interfaces, use createMeasuringWindow or createResultsTable.
    if (kMdiChildren.contains(className))
        return std::make_unique<StandInChildOf<ProgramWindow>>(className);
    return std::make_unique<StandInDialogOf<ProgramWindow>>(className);
}

std::unique_ptr<ReportForm> StandInWindowFactory::createReportForm(const QString& className)
{
    return std::make_unique<StandInReportForm>(className);
}
