/*
 * Runs each shutdown step inside a try block and turns an exception into a log line. Run goes
 * through RunIf, so both share the same guard.
 */
#include "measure/shutdownsteps.h"

#include "platform/startuplog.h"

#include <exception>

void ShutdownSteps::RunIf(const QString& name, const QString& line, const std::function<bool()>& step)
{
    try {
        if (step() && !line.isEmpty())
            log.add(line);
    } catch (const std::exception& error) {
        Failed(name, QString::fromUtf8(error.what()));
    } catch (...) {
        // Catches what is not derived from std::exception and so has no message to log.
        Failed(name, QStringLiteral("unknown error"));
    }
}

void ShutdownSteps::Run(const QString& name, const QString& line, const std::function<void()>& step)
{
    RunIf(name, line, [&step] {
        step();
        return true;
    });
}

void ShutdownSteps::Failed(const QString& name, const QString& message)
{
    log.add(name + QStringLiteral(" failed: ") + message);
}
