// CorvalaFlexo: the measuring program.

#include "app/qavdata.h"
#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/singleinstance.h"
#include "platform/startuplog.h"
#include "platform/widgets/guardedapplication.h"
#include "platform/widgets/qtdialogs.h"

#include <QMainWindow>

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
    // Must come before the application object, because Qt chooses its platform plugin while
    // constructing it. A platform or display that is already set is left alone.
    useOffscreenWhenScriptedWithoutDisplay();
    corvala::GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("CorvalaFlexo"));
    corvala::installProgramDialogs();

    // Declared before the frame and after the application, so it outlives the window and is
    // destroyed before the application object.
    corvala::SingleInstanceGuard instance(kInstanceName);
    // Runs before any main window exists; when it says not to go on, its exit code becomes the
    // program's.
    const StartupOutcome early = RunEarlyStartup(corvala::startupLog(), instance);
    if (!early.goOn)
        return early.exitCode;

    QMainWindow frame;
    frame.setWindowTitle(kApplicationTitle + QLatin1Char(' ') + ProgramVersionText(4));
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}
