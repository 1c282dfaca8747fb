#include "app/startup.h"

#include "app/containerform.h"
#include "app/dberror.h"
#include "app/frmsplash.h"
#include "app/languageloader.h"
#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "app/programicon.h"
#include "app/programwindows.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "platform/startuplog.h"
#include "platform/widgets/qtdialogs.h"
#include "platform/widgets/reportprinters.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

using namespace corvala;

std::array<bool, 2> gShowAtStart{};

namespace {
bool reportFormsCreated = false;
bool endingUnderExit = false;
bool shutdownAtExitWanted = false;
// The measuring window has read its settings: a shutdown writes back what was
// read, never defaults over a setting not yet loaded.
bool shutdownArmed = false;

// A registry file set aside is told in the start-up log at once and in the
// error log, which holds the line until it opens.
void reportRegistryDamageToErrorLog()
{
    corvala::setRegistryDamageReporter([](const QString& text) {
        startupLog().add(text);
        AddToErrorLog(text);
        return true;
    });
}
}  // namespace

bool EndingUnderExit()
{
    return endingUnderExit;
}

void ShutDownAtExit()
{
    if (!FrmContainer || !shutdownArmed || endingUnderExit)
        return;
    // Whatever still waits for a display that is gone, the process ends.
    alarm(10);
    endingUnderExit = true;
    // The toolkit ends the process again from the next event it dispatches,
    // which would cut the shutdown short: from now on every local event loop
    // of the shutdown (a wait while the camera settles, a message box)
    // returns at once instead of dispatching.
    QCoreApplication::exit(0);
    FrmContainer->close();
    FreeProgramWindows();
}

namespace {
QtMessageHandler toolkitMessageHandler = nullptr;

// The toolkit tells of a broken display connection just before it calls
// exit(), while every object of the process still exists: the shutdown runs
// then, so that no exit hook of the toolkit or of a static object has run
// before it. The exit hook stays for an end that is not told.
void shutDownWhenTheDisplayBreaks(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")))
        ShutDownAtExit();
    if (toolkitMessageHandler)
        toolkitMessageHandler(type, context, message);
}
}  // namespace

void InstallShutdownAtExit()
{
    if (shutdownAtExitWanted)
        return;
    shutdownAtExitWanted = true;
    toolkitMessageHandler = qInstallMessageHandler(shutDownWhenTheDisplayBreaks);
}

namespace {
// Arms the shutdown for an end from exit(). The exit hook is registered once
// the start-up has made the toolkit's own objects (fonts, styles, the
// camera's): hooks run in the reverse order of their registration, so it
// runs while those still exist.
void armShutdownAtExit(bool registerHook)
{
    if (!shutdownAtExitWanted)
        return;
    shutdownArmed = true;
    if (registerHook)
        std::atexit(ShutDownAtExit);
}
}  // namespace

bool ReportFormsCreated()
{
    return reportFormsCreated;
}

StartupOutcome RunEarlyStartup(StartupLog& log, SingleInstanceGuard& guard)
{
    // The guard is probed before the log is emptied: a second start must not
    // wipe the trace of the instance that is running.
    if (!guard.acquire())
        return {false, 0};
    if (!log.create()) {
        // A later start from a writable folder must not find us in its way.
        guard.release();
        dialogs().error(QStringLiteral("Cannot create log file!!!"));
        return {false, 0};
    }
    // This is the only instance: a registry write it finds unfinished was cut
    // short by a killed run, and its temporary file is of no use to anyone.
    for (const RegRoot root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        registryFile(root).removeStaleTemporaries();
    if (!paths::fileExistsNoCase(paths::languageDir(), QStringLiteral("l1.db"))) {
        guard.release();
        dialogs().error(QStringLiteral("Data not found!!!"));
        return {false, 1};
    }
    // Told once here, before any window could query a database that cannot be.
    const QString folderNotMade = paths::makeOwnedFolders();
    if (!folderNotMade.isEmpty()) {
        const QString text = paths::folderNotMadeText(folderNotMade);
        log.add(text);
        guard.release();
        dialogs().error(text);
        return {false, 1};
    }
    // One clear box for a database that cannot be used, rather than a box
    // for every window's query that fails on it; the language table first,
    // which the very first window reads.
    QString problem = LanguageFileProblem(LanguageFile());
    if (problem.isEmpty())
        problem = DatabaseFileProblem(MainDatabaseFile());
    if (!problem.isEmpty()) {
        log.add(problem);
        AddToErrorLog(problem);
        WriteWaitingErrorLinesBeforeEnd();
        guard.release();
        dialogs().error(problem);
        return {false, 1};
    }
    log.add(QStringLiteral("Init OK"));
    QCoreApplication::setApplicationName(kApplicationTitle);
    return {true, 0};
}

void EndStartupOnTerminateRequest()
{
    startupLog().add(QStringLiteral("----Terminate request during start-up-----"));
    requestProgramEnd();
    cancelModalWindowsFromNowOn();
}

namespace {
// Creates one window into its variable and keeps it for the whole run.
template <class Window>
Window* keep(std::unique_ptr<Window> window)
{
    Window* held = window.get();
    RegisterTranslatedForm(held->form());
    Windows().ownedWindows.emplace_back(std::move(window));
    return held;
}

void repaintNow(QWidget* widget)
{
    if (widget)
        widget->repaint();
}

void createWindows(StartupLog& log, ProgramWindowFactory& factory, TFrmContainer& frame,
                   const StartupServices& services)
{
    ProgramWindows& w = Windows();
    auto child = [&frame](ProgramWindow* window) {
        frame.AddMdiChild(window->form());
        return window;
    };
    auto plain = [&](const char* className) { return keep(factory.createWindow(QString::fromLatin1(className))); };
    auto logged = [&log](const char* line) { log.add(QString::fromLatin1(line)); };

    w.frmMain = keep(factory.createMeasuringWindow());
    child(w.frmMain);
    logged("TfrmMain OK");
    w.FrmFormat = keep(factory.createFormatChooser());
    logged("TFrmFormat OK");

    FrmSplash = new TFrmSplash;
    RegisterTranslatedForm(FrmSplash);
    FrmSplash->show();
    FrmSplash->repaint();
    logged("TFrmSplash.Create OK");

    w.FrmGrid = keep(factory.createResultsTable());
    child(w.FrmGrid);
    logged("TFrmGrid OK");
    w.FrmTarget = child(plain("TFrmTarget"));
    logged("TFrmTarget OK");
    w.FrmSelectTarget = plain("TFrmSelectTarget");
    logged("TFrmSelectTarget OK");
    w.FrmActSettings = keep(factory.createAdvancedSettings());
    child(w.FrmActSettings);
    logged("TFrmActSettings OK");
    if (services.createDataModule)
        services.createDataModule();
    logged("TQavDataDm OK");
    w.frmDriver = plain("TfrmDriver");
    logged("TfrmDriver OK");
    w.frmPTSettings = keep(factory.createPlateTypeSettings());
    logged("TfrmPTSettings OK");
    w.FrmOptions = keep(factory.createSettingsDialog());
    logged("TFrmOptions OK");
    w.frmMain->InitCustDB();
    logged("FrmMain.InitCustDB OK");

    const std::pair<const char*, ProgramWindow** > dialogs[] = {
        {"TFrmCustomer", &w.FrmCustomer},       {"TFrmOrders", &w.FrmOrders},
        {"TFrmOrdersSelect", &w.FrmOrdersSelect}};
    for (const auto& [className, variable] : dialogs) {
        *variable = plain(className);
        log.add(QString::fromLatin1(className) + QStringLiteral(" OK"));
    }
    w.FrmUserSelect = keep(factory.createOperatorChooser());
    logged("TFrmUserSelect OK");
    const std::pair<const char*, ProgramWindow** > laterDialogs[] = {
        {"TFrmConfirm", &w.FrmConfirm},         {"TFrmEdit", &w.FrmEdit},
        {"TFrmFilterCusto", &w.FrmFilterCusto}, {"TFrmFilterOrder", &w.FrmFilterOrder},
        {"TFrmCurveInsert", &w.FrmCurveInsert}, {"TFrmCurveSelect", &w.FrmCurveSelect},
        {"TFrmSingleInput", &w.FrmSingleInput}, {"TFrmComment", &w.FrmComment},
        {"TFrmCurve", &w.FrmCurve},             {"TFrmPrintSelect", &w.FrmPrintSelect},
        {"TFrmImportRef", &w.FrmImportRef}};
    for (const auto& [className, variable] : laterDialogs) {
        *variable = plain(className);
        log.add(QString::fromLatin1(className) + QStringLiteral(" OK"));
    }
    w.frmCurveMeas = keep(factory.createCurveMeasurementWindow());
    child(w.frmCurveMeas);
    logged("TfrmCurveMeas OK");
    w.FrmImg = keep(factory.createImageWindow());
    child(w.FrmImg);
    logged("TFrmImg OK");
    w.FrmSearch = keep(factory.createSearchDialog());
    logged("TFrmSearch OK");
    w.FrmCurveCompare = child(plain("TFrmCurveCompare"));
    logged("TFrmCurveCompare OK");
    w.FrmTree = plain("TFrmTree");
    logged("TFrmTree OK");
}

void createReportForms(StartupLog& log, ProgramWindowFactory& factory, int printers)
{
    log.add(QStringLiteral("Printer.Printer.count %1").arg(printers));
    if (printers <= 0)
        return;
    ProgramWindows& w = Windows();
    const std::pair<const char*, ReportForm**> forms[] = {
        {"TFrmPrintList", &w.FrmPrintList},   {"TFrmPrintImg", &w.FrmPrintImg},
        {"TFrmPrintCust", &w.FrmPrintCust},   {"TFrmPrintOrder", &w.FrmPrintOrder},
        {"TFrmPrintCurve", &w.FrmPrintCurve}, {"TFrmPrintOrdImg", &w.FrmPrintOrdImg},
        {"TFrmPrintTarget", &w.FrmPrintTarget}, {"TFrmPrintCompChart", &w.FrmPrintCompChart}};
    try {
        for (const auto& [className, variable] : forms) {
            std::unique_ptr<ReportForm> form = factory.createReportForm(QString::fromLatin1(className));
            if (!form)
                throw std::runtime_error("no report form");
            *variable = form.get();
            RegisterTranslatedForm(form->object());
            w.ownedReports.emplace_back(std::move(form));
            log.add(QString::fromLatin1(className) + QStringLiteral(" OK"));
        }
        reportFormsCreated = true;
    } catch (...) {
        log.add(QStringLiteral("----ERROR in Printer Form config----"));
    }
}

void showAtStart(StartupLog& log, TFrmContainer& frame)
{
    ProgramWindows& w = Windows();
    // Each comes back where and as large as it was, as the Window menu's
    // toggle shows it; else the menu's next hide would store a placement the
    // window only had at start.
    if (gShowAtStart[0] && w.FrmGrid) {
        w.FrmGrid->RestorePlacement();
        TFrmContainer::ShowForm(w.FrmGrid->form());
        repaintNow(w.FrmGrid->form());
        frame.SetTableChecked(true);
        log.add(QStringLiteral("FrmGrid.Show OK"));
    }
    if (gShowAtStart[1] && w.FrmActSettings) {
        w.FrmActSettings->RestorePlacement();
        TFrmContainer::ShowForm(w.FrmActSettings->form());
        repaintNow(w.FrmActSettings->form());
        frame.SetActualSettingsChecked(true);
        log.add(QStringLiteral("FrmActSettings.Show OK"));
    }
}
}  // namespace

int InstalledPrinterCount()
{
    return int(corvala::report::installedPrinters().size());
}

StartupServices BasicStartupServices()
{
    StartupServices services;
    services.printerCount = InstalledPrinterCount;
    services.createDataModule = [] {
        if (!QavDataDm)
            QavDataDm = new TQavDataDm;
    };
    return services;
}

bool RunWindowStartup(StartupLog& log, const StartupServices& services)
{
    ProgramWindowFactory& factory = *services.factory;
    ProgramWindows& w = Windows();
    reportFormsCreated = false;
    // Every error box of the start-up also leaves its line in the error log.
    ErrorBoxesToErrorLog errorBoxesLogged(dialogs());

    ClearTranslatedForms();
    reportRegistryDamageToErrorLog();
    // Every window and box of the program carries its icon, not the toolkit's.
    QApplication::setWindowIcon(ProgramIcon());
    FrmContainer = new TFrmContainer(w);
    RegisterTranslatedForm(FrmContainer);
    log.add(QStringLiteral("TFrmContainer OK"));
    createWindows(log, factory, *FrmContainer, services);
    createReportForms(log, factory, services.printerCount ? services.printerCount() : 0);
    if (services.setPrintFormsReady)
        services.setPrintFormsReady(reportFormsCreated);
    if (services.registerPreviewHook)
        services.registerPreviewHook();
    // A window's query that found no database, or a terminate request.
    if (programEndRequested())
        return false;

    const QString home = QDir::currentPath();
    const QString iniFile = QDir(home).filePath(QStringLiteral("Flex.ini"));
    w.frmMain->SetHomeDir(home, iniFile);
    log.add(QStringLiteral("FrmMain.homedir:") + home);
    log.add(QStringLiteral("FrmMain.INIFILE:") + iniFile);

    FrmContainer->InitLanguage();
    // Unreadable language tables end the program after their dialog.
    if (programEndRequested())
        return false;
    log.add(QStringLiteral("FrmContainer.initlanguage OK"));
    FrmContainer->show();
    log.add(QStringLiteral("FrmContainer.show OK"));
    FrmContainer->repaint();
    log.add(QStringLiteral("FrmContainer.repaint OK"));

    // A refused start (no calibration code, a screen too small) has asked the
    // program to end; nothing after it may run, nor the message loop.
    if (!w.frmMain->InitMainWindow() || programEndRequested())
        return false;
    armShutdownAtExit(false);
    if (w.FrmGrid)
        w.FrmGrid->RecoverPendingPictures();

    FrmSplash->WaitUntilClosable();
    if (programEndRequested()) {
        // The settings are read: the shutdown writes back what was read.
        FrmContainer->close();
        return false;
    }
    FrmSplash->close();
    log.add(QStringLiteral("FrmSplash.Close OK"));

    w.frmMain->RestorePlacement();
    log.add(QStringLiteral("FrmMain.wndSize.Restore OK"));
    FrmContainer->DisableCloseButton(w.frmMain->form());
    log.add(QStringLiteral("FrmContainer.DisableCloseButton OK"));

    showAtStart(log, *FrmContainer);

    w.frmMain->HideCaptureControl();
    TFrmContainer::ShowForm(w.frmMain->form());
    repaintNow(w.frmMain->form());
    log.add(QStringLiteral("FrmMain.Show OK"));
    w.frmMain->InitCam();
    log.add(QStringLiteral("FrmMain.InitCam OK"));
    QCoreApplication::processEvents();
    TFrmContainer::ShowForm(w.frmMain->form());
    // The windows lie one above another as the user left them: a table the
    // user left in front is not buried under the measuring window.
    FrmContainer->RestoreStacking();
    w.frmMain->form()->setFocus();
    repaintNow(w.frmMain->form());
    FrmContainer->setEnabled(true);
    w.frmMain->ActivateMeasuringPanel();
    if (w.FrmTarget)
        w.FrmTarget->StartupEnded();

    if (w.frmMain->CameraName().contains(QLatin1String("QM150 Camera")))
        w.frmMain->ProgramCameraFromPlateType();
    w.frmMain->btnPreviewClick();
    armShutdownAtExit(true);
    return true;
}

void FreeProgramWindows()
{
    ClearTranslatedForms();
    if (FrmContainer)
        FrmContainer->StopWatchingChildren();
    Windows().clear();
    delete FrmSplash;
    FrmSplash = nullptr;
    delete FrmContainer;
    FrmContainer = nullptr;
    delete QavDataDm;
    QavDataDm = nullptr;
}
