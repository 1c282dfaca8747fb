#pragma once
// The measuring window's shutdown runs as a row of steps, each leaving its
// line in "log.txt" when it ran. Every step is guarded: one that fails (an
// ini or registry write that cannot be stored) leaves its message in the log
// instead, and the steps after it still run, so the camera, the files and
// the settings are released whatever went wrong before.

#include <QString>

#include <functional>

namespace corvala {
class StartupLog;
}

class ShutdownSteps {
public:
    explicit ShutdownSteps(const corvala::StartupLog& log) : log(log) {}

    // Runs a step; it returns false when it had nothing to do. Its line is
    // written when it ran (an empty line writes nothing). A step that throws
    // writes "<name> failed: <message>".
    void RunIf(const QString& name, const QString& line, const std::function<bool()>& step);
    // A step that always runs.
    void Run(const QString& name, const QString& line, const std::function<void()>& step);

private:
    void Failed(const QString& name, const QString& message);

    const corvala::StartupLog& log;
};
