#pragma once
// FrmMain of MardelDriver: asks for the device's serial number, starts the
// camera-driver installer its range calls for from the program folder, waits
// for it with the dialog responsive, and closes. It never shows a message.

#include "setup/oldcameratidyup.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvala {
class ProcessEndWatcher;
}

namespace corvala::setup {

// What the chooser reads from the machine, so tests can stand in for it.
struct ChooserMachine {
    int codePage = 1252;
    std::uint16_t languageId = 0x0409;
    // Windows 5.1 (XP) has no place here, but its rule stays testable.
    std::function<bool()> isWindowsXp = [] { return false; };
    QString programFolder;
    QString programGroupsFolder;
    QString desktopFolder;

    static ChooserMachine thisMachine();
};

class TFrmMain : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMain(ChooserMachine machine, QWidget* parent = nullptr);
    ~TFrmMain() override;

    int language() const { return languageCode; }
    int charset() const { return fontCharset; }
    bool groupExistedAtStart() const { return tidyUp.groupExistedAtStart(); }

    void btnOKClick();
    void btnCancelClick();

    QFrame* Bevel;
    QLabel* lSerial;
    QLineEdit* eSerial;
    QLabel* lInfo;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    bool InstallerRunning = false;

signals:
    // The installer the dialog waited for has ended (tests wait for this).
    void installerEnded(const QString& installer);

protected:
    void done(int result) override;

private:
    void createComponents();
    void FormCreate();
    void centreOnScreen();
    // Starts the file and calls `afterEnd` once it has ended; false when it
    // could not be started.
    bool RunAndWait(const QString& fileName, std::function<void()> afterEnd);
    void afterInstaller(const QString& installer);
    void stopWaiting();

    ChooserMachine machine;
    OldCameraTidyUp tidyUp;
    int languageCode = 1;
    int fontCharset = 1;
    std::unique_ptr<ProcessEndWatcher> watcher;
};

}  // namespace corvala::setup
