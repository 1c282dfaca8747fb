#pragma once
// The program's window start-up run in a test's own process: the windows a
// factory makes are created in the program's order and put into the frame,
// with the built language database and a given number of printers.

#include "app/startup.h"
#include "platform/startuplog.h"
#include "tests/support/testenv.h"

#include <functional>
#include <utility>

namespace corvala::test {

inline bool RunTestWindowStartup(ProgramWindowFactory& factory, std::function<int()> printers)
{
    StartupLog log;
    log.create();
    installLanguageDatabase();
    StartupServices services = BasicStartupServices();
    services.factory = &factory;
    services.printerCount = std::move(printers);
    return RunWindowStartup(log, services);
}

}  // namespace corvala::test
