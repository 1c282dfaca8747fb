#pragma once
// Lets a script drive MardelDriver (CORVALAFLEXO_NONINTERACTIVE=1): each line
// read from standard input is typed into the serial number field and
// confirmed with Enter, as a user would. At the end of the input the dialog
// closes as Cancel closes it, so a script never leaves it waiting.

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace corvala::setup {

class TFrmMain;

class ScriptedSerialEntry : public QObject {
    Q_OBJECT
public:
    ScriptedSerialEntry(TFrmMain& dialog, int inputDescriptor);

private:
    void readAvailable();
    void endOfInput();
    void typeAndConfirm(const QByteArray& line);

    TFrmMain& dialog;
    int input;
    QByteArray pending;
    QSocketNotifier* notifier;
};

}  // namespace corvala::setup
