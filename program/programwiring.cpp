// The program's start-up services: the factory of the windows every folder
// provides, and the hooks between the frame, the windows and the reports.
// Built with the program itself, which links every folder.

#include "app/frmoptions.h"
#include "app/containerform.h"
#include "app/globals.h"
#include "app/frmsplash.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/startup.h"
#include "app/frmconfirm.h"
#include "app/frmordersselect.h"
#include "capture/frmdriver.h"
#include "curves/frmcurve.h"
#include "curves/frmcurvecompare.h"
#include "curves/frmcurveinsert.h"
#include "curves/frmcurvemeas.h"
#include "curves/frmcurveselect.h"
#include "curves/frmimportref.h"
#include "curves/frmselecttarget.h"
#include "curves/frmsingleinput.h"
#include "curves/frmtarget.h"
#include "curves/frmtree.h"
#include "curves/targetmode.h"
#include "capture/frmformat.h"
#include "measure/frmactsettings.h"
#include "measure/frmimg.h"
#include "measure/frmmain.h"
#include "measure/frmptsettings.h"
#include "measure/measuresettings.h"
#include "measure/platetype.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmcomment.h"
#include "records/frmcustomer.h"
#include "records/frmedit.h"
#include "records/frmfiltercusto.h"
#include "records/frmfilterorder.h"
#include "records/frmgrid.h"
#include "records/frmorders.h"
#include "records/frmpreview.h"
#include "records/frmprintcompchart.h"
#include "records/frmprintcurve.h"
#include "records/frmprintcust.h"
#include "records/frmprintlist.h"
#include "records/frmprintorder.h"
#include "records/frmprintimg.h"
#include "records/frmprintordimg.h"
#include "records/frmprintselect.h"
#include "records/frmprinttarget.h"
#include "records/frmsearch.h"
#include "records/frmuserselect.h"
#include "records/printdispatch.h"
#include "records/reportframe.h"
#include "records/resultrowstore.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSlider>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// A dialog of another folder as a window created at start.
class DialogWindow : public ProgramWindow {
public:
    // The wrapper takes ownership of the dialog; callers of form() only borrow the pointer, which
    // ends with this window.
    explicit DialogWindow(std::unique_ptr<QDialog> dialog) : dialog(std::move(dialog)) {}
    QWidget* form() override { return dialog.get(); }

private:
    std::unique_ptr<QDialog> dialog;
};

// The video-format chooser. It lists the formats of the measuring window's
// capture control.
class FormatChooserWindow : public FormatChooser {
public:
    // Publishes the chooser through FrmFormat for as long as this wrapper lives; the pointer there
    // is borrowed, the wrapper stays the owner.
    FormatChooserWindow() : chooser(std::make_unique<TFrmFormat>()) { FrmFormat = chooser.get(); }
    ~FormatChooserWindow() override
    {
        // Clears the variable only while it still points to this chooser, so destroying an older
        // wrapper does not wipe out the entry of a newer one.
        if (FrmFormat == chooser.get())
            FrmFormat = nullptr;
    }
    QWidget* form() override { return chooser.get(); }
    void FillVideoFormats() override
    {
        // Without a measuring window there is no capture control to ask, so the list is emptied
        // rather than left with formats from before.
        if (frmMain)
            chooser->FillVideoFormats(*frmMain->gCap);
        else
            chooser->cbFormat->clear();
    }
    // The combo box reports -1 when nothing is selected, as with an empty list, so callers have to
    // expect a negative index.
    int SelectedFormat() const override { return chooser->cbFormat->currentIndex(); }

private:
    std::unique_ptr<TFrmFormat> chooser;
};

// The measuring window and the curve measurement as the results table asks
// for them: the window itself once it provides the interface, else nothing.
ShownResultSource* ShownResultOfMeasuringWindow()
{
    // The cast yields null both when there is no measuring window and when the window does not
    // implement the interface, so callers need one null check for the two cases.
    return dynamic_cast<ShownResultSource*>(Windows().frmMain);
}

CurveStepSource* StepsOfCurveMeasurement()
{
    return dynamic_cast<CurveStepSource*>(Windows().frmCurveMeas);
}

// The concrete window class, for code that reads its controls directly and not through an
// interface. It is null until such a window is registered, and it is looked up on each call so
// that no caller holds an old pointer.
TfrmMain* MeasuringWindowItself()
{
    return dynamic_cast<TfrmMain*>(Windows().frmMain);
}

// The value names and units an image window copies from the measuring window.
QHash<QString, QString> ValueNamesOfMeasuringWindow()
{
    QHash<QString, QString> names;
    const TfrmMain* main = MeasuringWindowItself();
    if (!main)
        return names;
    // The labels' object names serve as keys, so a reader must ask for exactly these names. A
    // label that does not exist leaves its key out instead of adding an empty text.
    for (const QLabel* label : {main->lDotA, main->lLines, main->lDotSize, main->lDotSizeUnit, main->lDotDiam,
                                main->lDotDiamUnit, main->lEdge, main->lVoid, main->lMottle, main->lWidth,
                                main->lWidthUnit})
        if (label)
            names.insert(label->objectName(), label->text());
    return names;
}

// The result search reads the measuring window's plate-type list.
TFrmSearch::PlateTypeList PlateTypesOfMeasuringWindow()
{
    // The list is handed over as functions, not as a copy of the entries: the items are read from
    // the combo box at each call and so match what it holds then.
    TFrmSearch::PlateTypeList list;
    list.items = [] {
        QStringList items;
        if (const TfrmMain* main = MeasuringWindowItself(); main && main->cbPlateType)
            for (int i = 0; i < main->cbPlateType->count(); ++i)
                items << main->cbPlateType->itemText(i);
        return items;
    };
    list.plateTypeId = [](int entry) {
        // A combo index is first translated to a plate-type row. Rows from 0 up to just below
        // kFirstCustomRow are returned as they are; a negative row and the custom rows both come
        // back as -1.
        const int row = PlateTypeRowOfComboIndex(entry);
        return row >= 0 && row < kFirstCustomRow ? row : -1;
    };
    list.pastSeparator = StepPastSeparator;
    return list;
}

// The picture reports' job header reads the settings, the operator and the
// curve windows' job caption.
JobHeaderSources JobHeaderSourcesOfWindows()
{
    // Each source looks its window up when it is called. The report forms can therefore take these
    // sources at creation and still read the settings, operator and caption of the moment of
    // printing.
    JobHeaderSources sources;
    sources.orderNoShown = [] { return Windows().FrmOptions && Windows().FrmOptions->OrderNoUsed(); };
    sources.operatorName = [] { return Windows().frmMain ? Windows().frmMain->OperatorName() : QString(); };
    sources.missingJobName = [] {
        // gPrintMeasCurve decides whose caption is used, so it has to be set before a report
        // header is filled. The cast gives both branches of the conditional the same pointer type.
        ProgramWindow* window = gPrintMeasCurve ? static_cast<ProgramWindow*>(Windows().frmCurveMeas)
                                                : Windows().FrmCurve;
        // The caption is found by object name at run time. Renaming the label in either window
        // would not stop the build; the header would just get an empty text.
        const QLabel* job = window && window->form() ? window->form()->findChild<QLabel*>(QStringLiteral("lOrder"))
                                                     : nullptr;
        return job ? job->text() : QString();
    };
    return sources;
}

MeasuringWindowPrint MeasuringWindowForPrint()
{
    // Collects texts, picture and device data in one structure for the print dispatcher. Without a
    // measuring window the structure goes back with its defaults, so its readers must cope with
    // missing labels.
    MeasuringWindowPrint shown;
    const TfrmMain* main = MeasuringWindowItself();
    if (!main)
        return shown;
    for (const QLabel* label : {main->lODotA, main->lOlines, main->lODotSize, main->lODotDiam, main->lOEdge,
                                main->lOVoid, main->lOMottle, main->lOWidth, main->lIll, main->lUser})
        if (label)
            shown.labels.insert(label->objectName(), label->text());
    shown.plateType = main->cbPlateType ? main->cbPlateType->currentText() : QString();
    shown.color = main->cbColor ? main->cbColor->currentText() : QString();
    shown.picture = main->WorkingPicture();
    shown.deviceName = gsDeviceName;
    shown.measTime = gMeasTime;
    return shown;
}

// The curve, target and comparison reports read their windows by the
// components' names; a window without its grid (not built yet) prints nothing.
QString LabelText(const QWidget* form, const char* name)
{
    // The search goes through all descendants of the form, and `form` itself must not be null; the
    // callers test it first. A missing label gives an empty text, the same as a label without
    // text.
    const QLabel* label = form->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

template <class T>
const T* Component(const QWidget* form, const char* name)
{
    // Both the name and the type must match: a child with this name but of another class is not
    // found and gives null.
    return form->findChild<T*>(QString::fromLatin1(name));
}

QWidget* FormOf(ProgramWindow* window)
{
    // Lets callers pass a window pointer from Windows() unchecked, so that one null test covers a
    // missing window and a missing form.
    return window ? window->form() : nullptr;
}

// The curve report of the curve measurement window (measured) or of the
// curve editor: `PrintCurveReport`.
void PrintCurveOfWindow(ProgramWindow* window, bool measured)
{
    // The cast gives null for a missing report form as well as for one of another class; in both
    // cases the request ends without printing.
    auto* report = dynamic_cast<TFrmPrintCurve*>(Windows().FrmPrintCurve);
    const QWidget* form = FormOf(window);
    if (!report || !form)
        return;
    CurveReportSource source;
    // The chart may stay null here. Only the grid decides below whether the report is printed, so
    // the report has to handle a source without a chart.
    source.grid = Component<corvala::GridAdapter>(form, "sgCurveD");
    source.chart = Component<corvala::ChartWidget>(form, "Chart");
    source.seriesCaption = LabelText(form, "lDate");
    source.jobCaption = LabelText(form, "lOrder");
    source.jobId = int(gCurrentJobId);
    source.measured = measured;
    if (source.grid)
        report->PrintCurve(source);
}

// The curve editor's print: its curve alone, without measured columns, when
// the print-options dialog is confirmed on the curve report.
void PrintCurveOfEditor(const CurveEditorPrint& request)
{
    if (!FrmPrintSelect)
        return;
    // Set before the dialog opens because the report header reads this flag to choose between the
    // captions of the curve editor and the curve measurement. It keeps its new value even when the
    // dialog is cancelled.
    gPrintMeasCurve = request.measuredColumns;
    FrmPrintSelect->SetPrintMode(request.printMode);
    // Row 0 is the curve report; accepting the dialog with another row selected prints nothing
    // from here.
    if (FrmPrintSelect->exec() != QDialog::Accepted || FrmPrintSelect->lbPrintType->currentRow() != 0)
        return;
    PrintCurveOfWindow(Windows().FrmCurve, request.measuredColumns);
}

void PrintTargetCheck()
{
    // Works like the curve report but reads the target window, whose grid and chart carry the same
    // component names. The serial numbers and the operator come from that window's labels, so the
    // report shows what the check displayed and not the present settings.
    auto* report = dynamic_cast<TFrmPrintTarget*>(Windows().FrmPrintTarget);
    const QWidget* form = FormOf(Windows().FrmTarget);
    if (!report || !form)
        return;
    TargetReportSource source;
    source.grid = Component<corvala::GridAdapter>(form, "sgCurveD");
    source.chart = Component<corvala::ChartWidget>(form, "Chart");
    source.checkCaption = LabelText(form, "lDate");
    source.storedTargetSerial = LabelText(form, "lTargetDB");
    source.currentTargetSerial = LabelText(form, "lTargetSerial");
    source.deviceSerial = LabelText(form, "lDeviceSerial");
    source.operatorName = LabelText(form, "lOperator");
    const QWidget* passed = Component<QWidget>(form, "ImgActOk");
    // isHidden() tells whether the mark itself was hidden, while isVisible() would also be false
    // whenever the window around it is closed. A missing mark counts as not passed.
    source.passed = passed && !passed->isHidden();
    if (source.grid)
        report->PrintTarget(source);
}

void PrintComparison()
{
    // The comparison window names its components differently from the curve windows: sgCurve and
    // ChartCompare in place of sgCurveD and Chart. The operator is taken from the measuring window
    // and stays empty without one.
    auto* report = dynamic_cast<TFrmPrintCompChart*>(Windows().FrmPrintCompChart);
    const QWidget* form = FormOf(Windows().FrmCurveCompare);
    if (!report || !form)
        return;
    CompChartSource source;
    source.list = Component<corvala::GridAdapter>(form, "sgCurve");
    source.chart = Component<corvala::ChartWidget>(form, "ChartCompare");
    source.operatorName = Windows().frmMain ? Windows().frmMain->OperatorName() : QString();
    if (source.list)
        report->PrintComparison(source);
}

PrintDispatchViews PrintViewsOfWindows()
{
    // Gives the print dispatcher its view of the windows as functions. Nothing is read while this
    // is being filled; each function looks at the windows and global variables at the time the
    // dispatcher calls it.
    PrintDispatchViews views;
    views.measuringWindow = MeasuringWindowForPrint;
    views.imageWindow = [](int slot) {
        // Slot 0 stands for the main image window and slot n above it for entry n of gImgWindows,
        // so entry 0 of that list is not reached this way. The visibility test below must use the
        // same numbering, or the dispatcher would print a different picture from the one it
        // tested.
        return slot == 0 ? Windows().FrmImg : Windows().gImgWindows.at(static_cast<std::size_t>(slot));
    };
    views.imageWindowVisible = [](int slot) {
        ImageWindow* window = slot == 0 ? Windows().FrmImg : Windows().gImgWindows.at(static_cast<std::size_t>(slot));
        // A slot may be empty, so the pointer is tested before its form is asked for.
        return window && TFrmContainer::FormShowing(window->form());
    };
    views.resultsTableVisible = [] { return Windows().FrmGrid && TFrmContainer::FormShowing(Windows().FrmGrid->form()); };
    views.comparisonVisible = [] {
        return Windows().FrmCurveCompare && TFrmContainer::FormShowing(Windows().FrmCurveCompare->form());
    };
    views.curveMode = [] { return gCurveMode; };
    views.targetMode = [] {
        // Target mode is asked of the target window through its interface; without such a window
        // the answer is false.
        const auto* target = dynamic_cast<const TargetPatchGrid*>(Windows().FrmTarget);
        return target && target->TargetMode();
    };
    views.currentJobId = [] { return int(gCurrentJobId); };
    views.activeView = [] { return int(gActiveView); };
    views.valueNames = ValueNamesOfMeasuringWindow;
    views.printResultsList = [] { return PrintResultsList(Windows()); };
    // The flag is read when the report is requested, not when the views are put together, so a
    // change made in between takes effect.
    views.printCurveReport = [] { PrintCurveOfWindow(Windows().frmCurveMeas, gPrintMeasCurve); };
    views.printTargetCheck = PrintTargetCheck;
    views.printComparison = PrintComparison;
    return views;
}

void RunPrintCommand()
{
    auto* printImg = dynamic_cast<TFrmPrintImg*>(Windows().FrmPrintImg);
    auto* printOrdImg = dynamic_cast<TFrmPrintOrdImg*>(Windows().FrmPrintOrdImg);
    // The dispatcher takes these three by reference, so all of them must exist before it is built.
    // If one is missing, the command does nothing.
    if (!printImg || !printOrdImg || !FrmPrintSelect)
        return;
    // The dispatcher is a temporary that lives for this one print command, so no view of the
    // windows is carried over to the next.
    TPrintDispatcher(PrintViewsOfWindows(), *printImg, *printOrdImg, *FrmPrintSelect).Print();
}

// The curve measurement reaches the results table's rows and pictures here.
CurveMeasPeers CurveMeasPeersOfWindows()
{
    CurveMeasPeers peers;
    peers.pictureFile = [](const QString& imgId) {
        // The curve and target windows read and delete the pictures the results
        // table writes in the background: a file still being written would be
        // read half or come back after its delete.
        if (Windows().FrmGrid)
            Windows().FrmGrid->WaitForPictures();
        // The folder comes from the measuring window when it offers one, otherwise from the
        // program's image directory, to which the separator is added here. It is worked out at
        // each call, so a changed folder applies to the next picture.
        const auto* shown = dynamic_cast<const ShownResultSource*>(Windows().frmMain);
        const QString folder = shown ? shown->ImageFolder() : corvala::paths::imageDir() + QDir::separator();
        return PictureFilePath(folder, imgId);
    };
    peers.resultRows = [](const QString& statement, const QVariantList& values) {
        // The metric setting is passed with every query, so rows loaded after a change of units
        // are read with the new one.
        return ResultRowStore().LoadRows(statement, values, gMetric);
    };
    peers.showResultImage = [](corvala::GridAdapter* grid, int row) {
        // The rows belong to the caller's grid, but the results table does the showing, in the
        // main image window. Without a results table the request is dropped.
        if (auto* table = dynamic_cast<TFrmGrid*>(Windows().FrmGrid))
            table->ShowResultImage(Windows().FrmImg, grid, row);
    };
    return peers;
}

// The target check reaches the measuring window, the settings dialog and the
// results table's pictures here.
TargetPeers TargetPeersOfWindows()
{
    // Every lookup tolerates a missing window: texts come back empty and yes-or-no questions are
    // answered with false. The target check can thus be created before the windows it asks.
    TargetPeers peers;
    peers.operatorName = [] { return Windows().frmMain ? Windows().frmMain->OperatorName() : QString(); };
    peers.programVersion = [] { return FrmSplash && FrmSplash->lVersion ? FrmSplash->lVersion->text() : QString(); };
    peers.deviceName = [] { return gsDeviceName; };
    peers.deviceSerial = [] { return Windows().FrmOptions ? Windows().FrmOptions->DeviceSerial() : QString(); };
    peers.targetSerial = [] { return Windows().FrmOptions ? Windows().FrmOptions->TargetSerial() : QString(); };
    peers.saveImageChecked = [] {
        const auto* shown = dynamic_cast<const ShownResultSource*>(Windows().frmMain);
        return shown && shown->SaveImageChecked();
    };
    peers.newImageId = [] { return Windows().FrmGrid ? Windows().FrmGrid->NewImageId() : QString(); };
    peers.saveResultImage = [](const QString& imgId) {
        // True only if a results table exists and itself reports success, so the caller can take
        // false as no picture stored.
        return Windows().FrmGrid && Windows().FrmGrid->SaveResultImage(imgId);
    };
    // Takes over just this one function from the curve measurement's set, so the target check also
    // waits for pictures that are still being written before it gets a path.
    peers.pictureFile = CurveMeasPeersOfWindows().pictureFile;
    peers.targetMode = [] { return ProgramTargetMode().On(); };
    peers.leaveTargetMode = [] { ProgramTargetMode().SetTargetMode(false); };
    peers.endTargetMode = [] { ProgramTargetMode().EndForProgramEnd(); };
    peers.keepJobCaption = [](const QString& caption) { ProgramTargetMode().KeepJobCaption(caption); };
    peers.valueNames = ValueNamesOfMeasuringWindow;
    peers.selectNoPlateType = [] {
        if (auto* main = dynamic_cast<TfrmMain*>(Windows().frmMain))
            main->SelectPlateType(0, false);
    };
    peers.showPpiLabel = [](bool active) {
        auto* main = dynamic_cast<TfrmMain*>(Windows().frmMain);
        // The label is found by its object name, and nothing happens if either the window or the
        // label is missing.
        auto* label = main ? main->findChild<QLabel*>(QStringLiteral("Label3")) : nullptr;
        if (!label)
            return;
        label->setText(QStringLiteral("PPI"));
        // The label shows only when the caller asks for it and the settings file allows it. The
        // file is read only in the first case, because a false `active` already settles the
        // result.
        label->setVisible(active && ReadShowPpi(corvala::iniFile(main->IniFile())));
    };
    return peers;
}

// Target mode switches the frame, the measuring window and the target window.
TargetModeHooks TargetModeHooksOfWindows()
{
    TargetModeHooks hooks;
    // These two helpers look the window up anew at each use. The hooks capture them by copy
    // because they outlive this function; a captured window pointer could be outdated by the time
    // a hook runs, and a captured reference would point to a local that is gone.
    const auto main = [] { return dynamic_cast<TfrmMain*>(Windows().frmMain); };
    const auto target = [] { return dynamic_cast<TFrmTarget*>(Windows().FrmTarget); };
    hooks.setSettingsCommandEnabled = [](bool enabled) {
        if (FrmContainer && FrmContainer->ActualSettings1)
            FrmContainer->ActualSettings1->setEnabled(enabled);
    };
    hooks.closeSettingsWindow = [] {
        // The window is closed only if it is showing, so switching the mode with the settings
        // window already closed does not run its closing a second time.
        if (Windows().FrmActSettings && TFrmContainer::FormShowing(Windows().FrmActSettings->form()))
            CloseProgramForm(Windows().FrmActSettings->form());
    };
    hooks.setTargetButtonDown = [](bool down) {
        if (FrmContainer && FrmContainer->btnTarget)
            FrmContainer->btnTarget->SetDown(down);
    };
    // Index 0 is the answer when there is no measuring window; the setter below then does nothing,
    // so the pair can be used without a check.
    hooks.plateTypeIndex = [main] { return main() ? main()->cbPlateType->currentIndex() : 0; };
    hooks.setPlateTypeIndex = [main](int index) {
        if (main())
            main()->cbPlateType->setCurrentIndex(index);
    };
    hooks.selectPlateType = [main](int index) {
        if (main())
            main()->SelectPlateType(index, true);
    };
    hooks.keepAnalysisSettings = [main]() -> std::function<void()> {
        // The settings are copied at the moment of the call, because the global variable may
        // change before they are needed again. The returned function carries that copy and gives
        // it back to the measuring window, or does nothing if the window is gone by then.
        const TPlateType kept = gActPlateType;
        return [main, kept] {
            if (main())
                main()->TakeAnalysisSettings(kept);
        };
    };
    hooks.switchTargetControls = [main](bool on) {
        TfrmMain* m = main();
        if (!m)
            return;
        // The target list and the plate-type list are shown in turn: with `on` true the first is
        // visible and the second hidden, with false the reverse.
        m->cbTarget->setVisible(on);
        m->cbPlateType->setVisible(!on);
        // The controls are of different classes, so the list needs its element type written out.
        // Leaving target mode enables all of them, whatever state they had before it, so any other
        // reason to keep one disabled must be applied again afterwards.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m->cbColor, m->FuzzyAlg, m->btnToTable, m->DrawDotBtn, m->DrawLinesBtn, m->MulDotBtn,
                 m->ManualCalcBtn, m->SingleManBtn, m->DotRatio, m->barcodelineleftbtn, m->barcodelinerightbtn,
                 m->btnMottle, m->btnJob})
            if (control)
                control->setEnabled(!on);
    };
    hooks.jobCaption = [main] { return main() ? main()->lOrder->text() : QString(); };
    hooks.setJobCaption = [main](const QString& text) {
        if (main())
            main()->lOrder->setText(text);
    };
    hooks.closeCurveWindow = [] {
        if (Windows().frmCurveMeas && TFrmContainer::FormShowing(Windows().frmCurveMeas->form()))
            CloseProgramForm(Windows().frmCurveMeas->form());
    };
    // Without a target window this answers false, the same as when the chooser itself returns
    // false.
    hooks.chooseCheck = [target] { return target() && target()->RunChooser(); };
    hooks.showTargetWindow = [target] {
        if (target())
            TFrmContainer::ShowForm(target());
    };
    hooks.closeTargetWindow = [target] {
        if (target() && TFrmContainer::FormShowing(target()))
            CloseProgramForm(target());
    };
    hooks.resetTargetView = [target] {
        if (target())
            target()->ResetView();
    };
    // The text is read at each call, so the caption follows the language table as it stands then.
    hooks.targetCaption = [] { return gsLangText[85]; };
    return hooks;
}

using WindowMaker = std::function<std::unique_ptr<ProgramWindow>()>;
using ReportFormMaker = std::function<std::unique_ptr<ReportForm>()>;

// Gives a window without constructor arguments the plain function form that the table of makers
// needs, with the result converted to the common base class.
template <class Window>
std::unique_ptr<ProgramWindow> Make()
{
    return std::make_unique<Window>();
}

// A dialog whose program-wide variable the frame and the reports read.
template <class Dialog, class Variable>
std::unique_ptr<ProgramWindow> MakeHeld(Variable*& variable)
{
    auto dialog = std::make_unique<Dialog>();
    // The variable only borrows the dialog; ownership goes to the caller with the returned
    // pointer.
    variable = dialog.get();
    return dialog;
}

// A dialog of another folder as a window created at start.
template <class Dialog, class Variable>
std::unique_ptr<ProgramWindow> MakeDialogWindow(Variable*& variable)
{
    auto dialog = std::make_unique<Dialog>();
    // For dialogs that are not program windows themselves and need the wrapper. The address must
    // be taken before the move below, which leaves the local pointer empty, and the variable gets
    // the dialog itself, not its wrapper.
    variable = dialog.get();
    return std::make_unique<DialogWindow>(std::move(dialog));
}

// The windows the start-up creates by class name, in its order.
const std::vector<std::pair<QString, WindowMaker>>& WindowMakers()
{
    // The table is built once, on the first call, and holds functions only. A window comes into
    // being when its maker is run, so makers may rely on windows created before them.
    static const std::vector<std::pair<QString, WindowMaker>> makers = {
        {"TFrmTarget", [] { return std::make_unique<TFrmTarget>(TargetPeersOfWindows()); }},
        {"TFrmSelectTarget",
         [] {
             // The target window gets a borrowed pointer to its chooser while the caller receives
             // ownership. If this entry ran before the target window was registered, the chooser
             // would be created without being connected.
             auto chooser = std::make_unique<TFrmSelectTarget>();
             // The target window is created just before its chooser.
             if (auto* target = dynamic_cast<TFrmTarget*>(Windows().FrmTarget))
                 target->SetChooser(chooser.get());
             return std::unique_ptr<ProgramWindow>(std::move(chooser));
         }},
        {"TfrmDriver", [] { return MakeDialogWindow<TfrmDriver>(frmDriver); }},
        {"TFrmCustomer", Make<TFrmCustomer>},
        {"TFrmOrders", Make<TFrmOrders>},
        {"TFrmOrdersSelect", [] { return MakeHeld<TFrmOrdersSelect>(FrmOrdersSelect); }},
        {"TFrmConfirm", [] { return MakeHeld<TFrmConfirm>(FrmConfirm); }},
        {"TFrmEdit", Make<TFrmEdit>},
        {"TFrmFilterCusto", Make<TFrmFilterCusto>},
        {"TFrmFilterOrder", Make<TFrmFilterOrder>},
        {"TFrmCurveInsert", Make<TFrmCurveInsert>},
        {"TFrmCurveSelect", Make<TFrmCurveSelect>},
        {"TFrmSingleInput", Make<TFrmSingleInput>},
        {"TFrmComment", Make<TFrmComment>},
        {"TFrmCurve",
         [] {
             // The hook is a static member shared by the class. Setting it before the window is
             // constructed means that no curve editor made here exists without its print function.
             TFrmCurve::PrintHook = PrintCurveOfEditor;
             return Make<TFrmCurve>();
         }},
        {"TFrmPrintSelect", [] { return MakeDialogWindow<TFrmPrintSelect>(FrmPrintSelect); }},
        {"TFrmImportRef", Make<TFrmImportRef>},
        {"TFrmCurveCompare", Make<TFrmCurveCompare>},
        {"TFrmTree", Make<TFrmTree>},
    };
    return makers;
}

// The report forms, in the start-up's order; the jobs and customers windows
// print through their lists.
const std::vector<std::pair<QString, ReportFormMaker>>& ReportFormMakers()
{
    static const std::vector<std::pair<QString, ReportFormMaker>> makers = {
        {"TFrmPrintList", [] { return std::unique_ptr<ReportForm>(std::make_unique<TFrmPrintList>()); }},
        {"TFrmPrintImg", [] { return std::unique_ptr<ReportForm>(std::make_unique<TFrmPrintImg>()); }},
        {"TFrmPrintCust",
         [] {
             auto form = std::make_unique<TFrmPrintCust>();
             // The customer list is given a borrowed pointer to the form before ownership passes
             // to the caller, so the form must stay alive for as long as that list can print.
             SetCustomerListPrinter(form.get());
             return std::unique_ptr<ReportForm>(std::move(form));
         }},
        {"TFrmPrintOrder",
         [] {
             auto form = std::make_unique<TFrmPrintOrder>();
             SetJobListPrinter(form.get());
             return std::unique_ptr<ReportForm>(std::move(form));
         }},
        {"TFrmPrintCurve",
         [] {
             auto form = std::make_unique<TFrmPrintCurve>();
             // Each of the two forms with a job header gets its own set of sources, set before the
             // form is handed out so that no report can run without them.
             form->Header->Sources = JobHeaderSourcesOfWindows();
             return std::unique_ptr<ReportForm>(std::move(form));
         }},
        {"TFrmPrintOrdImg",
         [] {
             auto form = std::make_unique<TFrmPrintOrdImg>();
             form->Header->Sources = JobHeaderSourcesOfWindows();
             return std::unique_ptr<ReportForm>(std::move(form));
         }},
        {"TFrmPrintTarget", [] { return std::unique_ptr<ReportForm>(std::make_unique<TFrmPrintTarget>()); }},
        {"TFrmPrintCompChart", [] { return std::unique_ptr<ReportForm>(std::make_unique<TFrmPrintCompChart>()); }},
    };
    return makers;
}

template <class Maker>
const Maker& MakerOf(const std::vector<std::pair<QString, Maker>>& makers, const QString& className)
{
    // The names are compared exactly, including case. The reference returned points into one of
    // the static tables and so stays valid after the call.
    for (const auto& [name, maker] : makers)
        if (name == className)
            return maker;
    // Every window the start-up asks for has its line above; a name without
    // one is a fault of the program, never a window to stand in for.
    throw std::logic_error("no window of class " + className.toStdString());
}

// Creates the concrete windows behind the interfaces that the start-up knows. Each call makes a
// new object and passes its ownership to the caller; the connections between windows are given to
// them here as functions, so the folders need not know each other.
class ProgramWindowFactoryWithFolders : public ProgramWindowFactory {
public:
    std::unique_ptr<MeasuringWindow> createMeasuringWindow() override { return std::make_unique<TfrmMain>(); }
    std::unique_ptr<FormatChooser> createFormatChooser() override
    {
        return std::make_unique<FormatChooserWindow>();
    }
    std::unique_ptr<ResultsTable> createResultsTable() override
    {
        TFrmGrid::Peers peers;
        peers.shownResult = ShownResultOfMeasuringWindow;
        peers.curveSteps = StepsOfCurveMeasurement;
        // The table opens further image windows through this factory, whose address it keeps. That
        // holds because the factory is a static object in ProgramStartupServices and is not
        // destroyed while the program's windows are in use.
        peers.newImageWindow = [this] { return createImageWindow(); };
        peers.valueNames = ValueNamesOfMeasuringWindow;
        peers.printResultsList = [] { PrintResultsList(Windows()); };
        return std::make_unique<TFrmGrid>(std::move(peers));
    }
    std::unique_ptr<AdvancedSettings> createAdvancedSettings() override
    {
        return std::make_unique<TFrmActSettings>();
    }
    std::unique_ptr<PlateTypeSettingsDialog> createPlateTypeSettings() override
    {
        return std::make_unique<TfrmPTSettings>();
    }
    std::unique_ptr<SettingsDialog> createSettingsDialog() override { return std::make_unique<TFrmOptions>(); }
    std::unique_ptr<OperatorChooser> createOperatorChooser() override
    {
        return std::make_unique<TFrmUserSelect>();
    }
    std::unique_ptr<SearchDialog> createSearchDialog() override
    {
        return std::make_unique<TFrmSearch>(PlateTypesOfMeasuringWindow());
    }
    std::unique_ptr<ImageWindow> createImageWindow() override { return std::make_unique<TFrmImg>(); }
    std::unique_ptr<CurveMeasurementWindow> createCurveMeasurementWindow() override
    {
        auto window = std::make_unique<TfrmCurveMeas>(CurveMeasPeersOfWindows());
        window->PrintReportHook = [](const CurveMeasReportView& view) {
            // The hook prints the registered curve measurement window, not the one it was called
            // from, and takes from the view only whether measured columns are wanted.
            PrintCurveOfWindow(Windows().frmCurveMeas, view.measured);
        };
        return window;
    }
    std::unique_ptr<ProgramWindow> createWindow(const QString& className) override
    {
        // Looks up the maker and runs it at once; a class name without an entry ends in the
        // exception thrown by MakerOf.
        return MakerOf(WindowMakers(), className)();
    }
    std::unique_ptr<ReportForm> createReportForm(const QString& className) override
    {
        return MakerOf(ReportFormMakers(), className)();
    }
};
}  // namespace

// Besides returning the services, this call installs the program-wide sources and commands. main()
// evaluates it as an argument of RunWindowStartup, so all of them are in place before the first
// window is created.
StartupServices ProgramStartupServices()
{
    // The services carry only a plain pointer to the factory, so it must outlive this function,
    // hence the static object.
    static ProgramWindowFactoryWithFolders factory;
    StartupServices services = BasicStartupServices();
    services.factory = &factory;
    services.registerPreviewHook = [] {
        // Registration takes the object's address, so the object has to persist after the hook
        // returns. It is created when the hook first runs, not when the services are put together.
        static TQRCustomPreviewInterface preview;
        corvala::report::RegisterPreviewInterface(&preview);
    };
    services.setPrintFormsReady = [](bool ready) { gPrintFormsReady = ready; };
    SetCurrentJobIdSource([] { return int(gCurrentJobId); });
    SetCompanyHeaderSource([] {
        const auto* options = dynamic_cast<const TFrmOptions*>(Windows().FrmOptions);
        // Without a settings window the reports get an empty company header instead of failing.
        // The lines and the logo are read at each call, so a change in the settings reaches the
        // next report.
        return options ? TCompanyHeader{options->CompanyLines(), gHasLogo, options->LogoPicture()} : TCompanyHeader{};
    });
    TFrmContainer::SetPrintCommand(RunPrintCommand);
    // The hooks are installed before the command that switches the mode, so a switch finds its
    // connections to the windows ready.
    ProgramTargetMode().SetHooks(TargetModeHooksOfWindows());
    TFrmContainer::SetTargetCommand([] { ProgramTargetMode().SwitchTargetMode(); });
    TFrmContainer::SetReportPreviewCloser([] {
        // With no preview open the handle is null and there is nothing to close.
        if (gPreviewHandle)
            gPreviewHandle->close();
    });
    return services;
}
