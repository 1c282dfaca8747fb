#pragma once
// The start-up of the main program, step by step, each step leaving its line
// in the start-up log so that a start that hangs can be diagnosed.

#include <QString>

namespace corvala {
class StartupLog;
class SingleInstanceGuard;
}  // namespace corvala

// The application title, shown in the task bar and as the default caption.
inline const QString kApplicationTitle = QStringLiteral("Corvala Vovur");
// The name of the single-instance lock.
inline const QString kInstanceName = QStringLiteral("CorvalaFlexo");

struct StartupOutcome {
    bool goOn = false;  // false: the program ends with exitCode
    int exitCode = 0;
};

// Steps 1 to 5: the log, the language database check, the folders the
// program owns (made when missing: a folder that cannot be made is told once
// and ends the program with exit code 1), the main database (a file that
// cannot be used is told once, in the start-up log and the error log too, and
// ends the program with exit code 1), the application's "Init OK", the
// single-instance guard and the title. Needs the application object to exist
// (dialogs need it); sets the title on success.
StartupOutcome RunEarlyStartup(corvala::StartupLog& log, corvala::SingleInstanceGuard& guard);

// A terminate request (SIGTERM) while the program starts: logged; the box
// open now and every one the start-up still opens end as cancelled, so no one
// has to answer them, and the start-up stops at its next step. Once the
// measuring window has read its settings the frame's ordered shutdown runs;
// before that nothing is written back.
void EndStartupOnTerminateRequest();

// ---- Steps 6 to 17: the windows, the language, the measuring window.

#include <array>
#include <functional>

class ProgramWindowFactory;
class TFrmContainer;
class TFrmSplash;

// The eight report forms were created by the last start-up (what
// `gPrintFormsReady` of the report frame is set from).
bool ReportFormsCreated();
// Filled by the measuring window's start-up from `View0`, `View1`: [0] show the
// results table at start, [1] show the advanced settings window at start.
extern std::array<bool, 2> gShowAtStart;

// What the window start-up needs from outside the frame; tests replace them.
struct StartupServices {
    // Makes every window the start-up creates; the start-up has none of its own.
    ProgramWindowFactory* factory = nullptr;
    // The number of installed printers (the "PDF file" printer counts).
    std::function<int()> printerCount;
    // Creates the database module `QavDataDm`.
    std::function<void()> createDataModule;
    // Registers the program's own report preview window with the report layer.
    std::function<void()> registerPreviewHook;
    // Tells the report frame whether the report forms exist (`gPrintFormsReady`).
    std::function<void(bool)> setPrintFormsReady;
};

// The printers of this machine plus the "PDF file" printer.
int InstalledPrinterCount();

// The services every start-up has: the printers and the database module. The
// caller adds the window factory.
StartupServices BasicStartupServices();
// The services of the real program: the basic ones with the factory of the
// real windows of every folder (defined with the program, which links them all).
StartupServices ProgramStartupServices();

// Steps 6 to 17, on an application object that exists. Creates FrmContainer,
// FrmSplash and every window of Windows(). False when the program is to end
// without running its message loop (the measuring window refused to start,
// the program was asked to end). True with the end requested: the caller
// closes the frame instead of running the loop.
bool RunWindowStartup(corvala::StartupLog& log, const StartupServices& services);

// Frees every window the start-up created, then the splash and the frame.
void FreeProgramWindows();

// When the process is ended by exit() while the frame lives (the toolkit does
// so when its display goes away), the frame's shutdown runs and the windows
// are freed before any static object goes: as the toolkit reports the broken
// display, else from an exit hook. The program asks for it before the window
// start-up, which arms it once the measuring window has read its settings (a
// shutdown before that would store defaults over them).
void InstallShutdownAtExit();
// The shutdown for an end from exit(); runs once, and not before it is armed.
void ShutDownAtExit();
// The shutdown runs from exit(): no event may be dispatched any more (the
// toolkit would end the process again from inside).
bool EndingUnderExit();
