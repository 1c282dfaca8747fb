// MardelDriver: the driver chooser, run once at installation.

#include "platform/dialogs.h"
#include "platform/widgets/guardedapplication.h"
#include "setup/frmmain.h"
#include "setup/scriptedserialentry.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    corvala::GuardedApplication app(argc, argv);
    // The application's title; not the display name, which some window
    // systems would add to the dialog's caption "Mardel".
    QCoreApplication::setApplicationName(QStringLiteral("Mardel Driver"));

    corvala::setup::TFrmMain FrmMain(corvala::setup::ChooserMachine::thisMachine());
    if (corvala::nonInteractiveRequested())
        new corvala::setup::ScriptedSerialEntry(FrmMain, STDIN_FILENO);
    // Closing the only window ends the program, also while an installer runs.
    QObject::connect(&FrmMain, &QDialog::finished, &app, &QCoreApplication::quit);
    FrmMain.show();
    return app.exec();
}
