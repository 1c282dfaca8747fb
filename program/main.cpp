// CorvalaFlexo: the measuring program.

#include "app/containerform.h"
#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/singleinstance.h"
#include "platform/startuplog.h"
#include "platform/terminaterequest.h"
#include "platform/widgets/guardedapplication.h"
#include "platform/widgets/qtdialogs.h"

namespace {
// A script that runs the program without a display still gets its answers.
void useOffscreenWhenScriptedWithoutDisplay()
{
    if (corvala::nonInteractiveRequested() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
}  // namespace

int main(int argc, char** argv)
{
    useOffscreenWhenScriptedWithoutDisplay();
    corvala::GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("CorvalaFlexo"));
    corvala::installProgramDialogs();

    // SIGTERM closes the frame as its user would. One that arrives while the
    // program starts ends the start-up without waiting for anyone.
    bool running = false;
    corvala::closeOnTerminateSignal([&] {
        if (running && FrmContainer)
            FrmContainer->close();
        else
            EndStartupOnTerminateRequest();
    });

    corvala::SingleInstanceGuard instance(kInstanceName);
    const StartupOutcome early = RunEarlyStartup(corvala::startupLog(), instance);
    if (!early.goOn)
        return early.exitCode;

    // The frame closes (with its ordered shutdown) itself; closing the last
    // dialog must not end the program behind its back.
    app.setQuitOnLastWindowClosed(false);

    // The toolkit calls exit() when its display goes away: the frame's
    // shutdown then runs from the exit hook, before the static objects go.
    InstallShutdownAtExit();
    int exitCode = 0;
    if (RunWindowStartup(corvala::startupLog(), ProgramStartupServices())) {
        running = true;
        if (corvala::programEndRequested())
            FrmContainer->close();
        else
            exitCode = app.exec();
    }
    FreeProgramWindows();
    return exitCode;
}
