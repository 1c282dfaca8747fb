#pragma once
// The real program under a private X server with a window manager (openbox),
// driven as a user drives it: keys and clicks through xdotool, top-level
// windows found by their titles, their stacking order and the active window
// read from the window manager (xprop). Offscreen has no stacking, focus,
// modality or maximised frames; this is where tests see them.
//
// The program runs from the build with its own program folder (a copy of
// what the build lays into its program folder, without the program files and
// without what a run of the program left there), registry folder,
// runtime folder and current folder: those of the running test case.

#include "tests/support/privatexserver.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

namespace corvala::test {

class ProgramUnderWm {
public:
    ~ProgramUnderWm() { kill(); }

    // Whether this machine has what the runs need.
    static bool toolsInstalled()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        return true;
    }

    // The private display with its window manager.
    bool startDisplay() { return x.start() && x.startWindowManager(); }

    // The test case's program folder as the build lays it out, without the
    // program files (they run from the build).
    static void copyProgramFolder() { copyBuiltProgramFolder(homeDir()); }

    // Starts the program and waits until its camera runs (the start-up log's
    // last step before the message loop). `environment` adds to the test's.
    bool start(const QProcessEnvironment& environment, int timeoutMs = 30000)
    {
        QProcessEnvironment env = x.environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("CORVALAFLEXO_HOME", homeDir());
        env.insert("CORVALAFLEXO_REGISTRY", registryDir());
        env.remove("CORVALAFLEXO_NONINTERACTIVE");
        env.insert(environment);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QDir::currentPath());
        program.start(builtProgramDir() + "/CorvalaFlexo", {});
        if (!program.waitForStarted(10000))
            return false;
        const QString log = homeDir() + "/log.txt";
        QElapsedTimer clock;
        clock.start();
        while (!readFile(log).contains("FrmMain.InitCam OK")) {
            if (program.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs)
                return false;
            QThread::msleep(50);
        }
        return !waitForWindow(QStringLiteral("^Corvala Vovur"), 10000).isEmpty();
    }

    bool running() { return program.state() == QProcess::Running && !program.waitForFinished(0); }

    // Closes the program as the user closes the frame; its exit code, -1
    // when it did not end in time.
    int stop(int timeoutMs = 30000)
    {
        if (program.state() == QProcess::NotRunning)
            return program.exitCode();
        program.terminate();
        if (!program.waitForFinished(timeoutMs))
            return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    void kill()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // What the program wrote on stderr so far (the scripted dialogs' lines,
    // the toolkit's warnings).
    QString errorOutput()
    {
        errors += QString::fromUtf8(program.readAllStandardError());
        return errors;
    }

    // A tool of the display (xdotool, xprop, xwininfo): its standard output.
    QString tool(const QString& name, const QStringList& arguments) const
    {
        QProcess run;
        run.setProcessEnvironment(x.environment());
        run.start(name, arguments);
        run.waitForFinished(20000);
        return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    }

    // The visible top-level windows whose title matches, oldest first.
    QStringList windowsNamed(const QString& titlePattern) const
    {
        return tool("xdotool", {"search", "--onlyvisible", "--name", titlePattern}).split('\n', Qt::SkipEmptyParts);
    }

    // Waits for a visible window whose title matches; its id, empty when none came.
    QString waitForWindow(const QString& titlePattern, int timeoutMs = 10000) const
    {
        QElapsedTimer clock;
        clock.start();
        do {
            const QStringList found = windowsNamed(titlePattern);
            if (!found.isEmpty())
                return found.last();
            QThread::msleep(100);
        } while (clock.elapsed() < timeoutMs);
        return {};
    }

    bool waitUntilGone(const QString& window, int timeoutMs = 10000) const
    {
        QElapsedTimer clock;
        clock.start();
        do {
            if (!tool("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n').contains(window))
                return true;
            QThread::msleep(100);
        } while (clock.elapsed() < timeoutMs);
        return false;
    }

    // The managed windows from the bottom of the stack to the top.
    QList<qulonglong> stackingOrder() const
    {
        const QString line = tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        QList<qulonglong> order;
        static const QRegularExpression ids(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto match = ids.globalMatch(line); match.hasNext();)
            order << match.next().captured(0).toULongLong(nullptr, 16);
        return order;
    }

    // Whether `upper` lies above `lower` on the screen (both managed).
    bool isAbove(const QString& upper, const QString& lower) const
    {
        const QList<qulonglong> order = stackingOrder();
        const qsizetype up = order.indexOf(managedId(upper));
        const qsizetype low = order.indexOf(managedId(lower));
        return up >= 0 && low >= 0 && up > low;
    }

    // The window that has the keyboard, as the window manager says.
    QString activeWindow() const
    {
        const QString line = tool("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
        static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
        const auto match = id.match(line);
        return match.hasMatch() ? QString::number(match.captured(0).toULongLong(nullptr, 16)) : QString();
    }

    // A window's rectangle on the screen, without the frame the window
    // manager puts around it.
    QRect geometry(const QString& window) const
    {
        QRect rect;
        for (const QString& line : tool("xwininfo", {"-id", window}).split('\n')) {
            const QStringList pair = line.split(':');
            if (pair.size() != 2)
                continue;
            const QString name = pair[0].trimmed();
            const int value = pair[1].trimmed().toInt();
            if (name == QLatin1String("Absolute upper-left X"))
                rect.moveLeft(value);
            else if (name == QLatin1String("Absolute upper-left Y"))
                rect.moveTop(value);
            else if (name == QLatin1String("Width"))
                rect.setWidth(value);
            else if (name == QLatin1String("Height"))
                rect.setHeight(value);
        }
        return rect;
    }

    // Keys as xdotool names them, one after the other ("Tab Tab space",
    // "alt+f", "Return"), to the window that has the keyboard, where the
    // user's keys go.
    void keys(const QString& keySequence, int settleMs = 300) const
    {
        tool("xdotool", QStringList({"key", "--delay", "60"}) + keySequence.split(' ', Qt::SkipEmptyParts));
        QThread::msleep(settleMs);
    }
    // Gives a window the keyboard first, then the keys.
    void keysTo(const QString& window, const QString& keySequence, int settleMs = 300) const
    {
        tool("xdotool", {"windowactivate", "--sync", window});
        keys(keySequence, settleMs);
    }
    void type(const QString& text, int settleMs = 300) const
    {
        tool("xdotool", {"type", "--delay", "40", text});
        QThread::msleep(settleMs);
    }
    // A click at a point of a window (relative to its top-left corner);
    // button 1 is the left one, 3 the right one.
    void click(const QString& window, QPoint at, int settleMs = 400, int button = 1) const
    {
        const QRect place = geometry(window);
        tool("xdotool", {"mousemove", "--sync", QString::number(place.x() + at.x()), QString::number(place.y() + at.y())});
        tool("xdotool", {"click", QString::number(button)});
        QThread::msleep(settleMs);
    }

    PrivateXServer x;
    QProcess program;

private:
    // xdotool names the client window; the stacking list names the same.
    static qulonglong managedId(const QString& window) { return window.toULongLong(); }

    QString errors;
};

}  // namespace corvala::test
