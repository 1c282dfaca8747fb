#pragma once
// A private X server (Xvfb) on a display number it picks itself, for the
// tests that run the program with a display of its own.

#include <QProcess>
#include <QString>

namespace corvala::test {

struct PrivateXServer {
    QProcess server;
    QString display;

    bool start()
    {
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && !server.canReadLine(); ++i)
            server.waitForReadyRead(100);
        display = ":" + QString::fromLatin1(server.readLine().trimmed());
        return display.size() > 1;
    }
    ~PrivateXServer()
    {
        server.kill();
        server.waitForFinished(5000);
    }
};

}  // namespace corvala::test
