#pragma once
// A private X server (Xvfb) on a display number it picks itself, for the
// tests that run the program with a display of its own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

namespace corvala::test {

struct PrivateXServer {
    QProcess server;
    QProcess windowManager;
    QString display;
    // The screen's width x height x depth.
    QString screen = QStringLiteral("1280x1024x24");

    bool start()
    {
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        if (!server.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && !server.canReadLine(); ++i)
            server.waitForReadyRead(100);
        display = ":" + QString::fromLatin1(server.readLine().trimmed());
        return display.size() > 1;
    }

    // Environment for a process of this display: a client, xdotool, xprop.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        return env;
    }

    // Starts openbox on the display and waits until it manages windows, so
    // that stacking, focus, modality and maximised frames behave as on a
    // desktop (offscreen has none of them).
    bool startWindowManager()
    {
        windowManager.setProcessEnvironment(environment());
        windowManager.start("openbox", {"--sm-disable"});
        if (!windowManager.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200; ++i) {
            QProcess probe;
            probe.setProcessEnvironment(environment());
            probe.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            probe.waitForFinished(2000);
            if (probe.readAllStandardOutput().contains("window id"))
                return true;
            QThread::msleep(25);
        }
        return false;
    }

    ~PrivateXServer()
    {
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.kill();
            windowManager.waitForFinished(5000);
        }
        server.kill();
        server.waitForFinished(5000);
    }
};

}  // namespace corvala::test
