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

// Steps 1 to 5: the log, the language database check, the application's
// "Init OK", the single-instance guard and the title. Needs the application
// object to exist (dialogs need it); sets the title on success.
StartupOutcome RunEarlyStartup(corvala::StartupLog& log, corvala::SingleInstanceGuard& guard);
