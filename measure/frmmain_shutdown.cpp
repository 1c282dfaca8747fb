// The measuring window's shutdown: `Uninit` releases the camera, the image
// windows, the error log and the shared objects and stores the settings kept
// at shutdown; the close handlers release the capture control and the
// capture window. Every step leaves its line in "log.txt"; a step that fails
// is logged and the others still run (shutdownsteps.h).

#include "measure/frmmain.h"

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "app/veskwdwstate.h"
#include "app/writefailure.h"
#include "capture/capturetypes.h"
#include "capture/capturewindow.h"
#include "capture/videocapture.h"
#include "measure/platetype.h"
#include "measure/shutdownsteps.h"
#include "platform/inifile.h"
#include "platform/startuplog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {
void writeFlag(const QString& name, bool on)
{
    // Told once for the run; the shutdown's own log still names the step.
    if (!StoreSetting([&] {
            RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, on ? QStringLiteral("1") : QStringLiteral("0"),
                          RegBinaryText);
        }))
        throw std::runtime_error("the registry cannot be written");
}

// Events are handled between steps, except while the program ends because
// its display went away: then no event can be handled any more.
void dispatchPendingEvents()
{
    if (!EndingUnderExit())
        QCoreApplication::processEvents();
}

// Frees a further image window that the program keeps with its windows.
void freeImageWindow(ImageWindow*& window)
{
    auto& owned = Windows().ownedWindows;
    const auto it = std::find_if(owned.begin(), owned.end(), [&](const std::unique_ptr<ProgramWindow>& kept) {
        return kept.get() == static_cast<ProgramWindow*>(window);
    });
    if (it != owned.end())
        owned.erase(it);
    window = nullptr;
}
}  // namespace

void TfrmMain::Uninit()
{
    const corvala::StartupLog& log = corvala::startupLog();
    ShutdownSteps steps(log);
    // Target mode keeps its own plate type in Flex.ini; leaving it first
    // stores the operator's again, however the program ends and also while
    // the target command is still entering the mode.
    steps.Run(QStringLiteral("Leave target mode"), QString(), [] {
        if (auto* target = dynamic_cast<TargetHandOff*>(Windows().FrmTarget))
            target->EndTargetMode();
    });
    // The exposure control must not tick into what is being freed.
    Brightnesstimer->stop();
    steps.Run(QStringLiteral("InitMeas"), QStringLiteral("InitMeas OK"), [this] { InitMeas(); });
    steps.Run(QStringLiteral("CloseImgWindows"), QStringLiteral("CloseImgWindows OK"), [this] { CloseImgWindows(); });
    steps.Run(QStringLiteral("FrmImgWindow"), QStringLiteral("FrmImgWindow OK"), [] {
        for (int slot = 1; slot <= kImgWindowSlots; ++slot)
            if (ImageWindow*& window = Windows().gImgWindows[size_t(slot)])
                freeImageWindow(window);
    });
    steps.Run(QStringLiteral("DirectShow close"), QStringLiteral("DirectShow close OK"), [this] {
        if (gCap)
            gCap->StopPreview();
        delete gGraphConfig;
        gGraphConfig = nullptr;
    });
    steps.RunIf(QStringLiteral("VfW close"), QStringLiteral("VfW close OK"), [this] { return DestroyCapWnd(); });
    steps.Run(QStringLiteral("Flex.ini Color"), QString(), [this] {
        if (!StoreIniSetting(corvala::iniFile(INIFILE), QStringLiteral("Flex"), QStringLiteral("Color"),
                             QString::number(gActPlateType.Color)))
            throw std::runtime_error("Flex.ini cannot be written");
    });
    steps.Run(QStringLiteral("SaveImg"), QString(), [this] { writeFlag(QStringLiteral("SaveImg"), CheckSaveImg->isChecked()); });
    steps.Run(QStringLiteral("Mottle"), QString(), [this] { writeFlag(QStringLiteral("Mottle"), btnMottle->Down()); });
    steps.Run(QStringLiteral("Dispatch"), QString(), [] { dispatchPendingEvents(); });
    // Nothing writes to the error log after this step.
    steps.RunIf(QStringLiteral("Errlog close"), QStringLiteral("Errlog close OK"), [] {
        if (!Errlog)
            return false;
        Errlog->FreeLists();
        delete Errlog;
        Errlog = nullptr;
        return true;
    });
    if (ResultsTable* table = Windows().FrmGrid) {
        // The grid keeps the widths of hidden columns itself, so nothing has
        // to be shown before they are stored.
        log.add(QStringLiteral("FrmGrid.sgValue.UnHideColumn OK"));
        steps.Run(QStringLiteral("FrmGrid.sgValue.SaveColSizes"), QStringLiteral("FrmGrid.sgValue.SaveColSizes OK"),
                  [table] {
                      dispatchPendingEvents();
                      table->SaveColSizes();
                  });
    }
    steps.Run(QStringLiteral("gPNG.Free"), QStringLiteral("gPNG.Free OK"), [] {});
    steps.Run(QStringLiteral("IBild.free"), QStringLiteral("IBild.free OK"), [this] { IBild = QImage(); });
    steps.Run(QStringLiteral("gslJobId.Free"), QStringLiteral("gslJobId.Free OK"), [] { gslJobId.clear(); });
    steps.Run(QStringLiteral("gslCurveId.Free"), QStringLiteral("gslCurveId.Free OK"), [] { gslCurveId.clear(); });
}

void TfrmMain::CloseImgWindows()
{
    QMdiArea* area = FrmContainer ? FrmContainer->mdiArea() : nullptr;
    if (!area)
        return;
    const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
    if (children.size() <= 2)
        return;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* image = dynamic_cast<ImageWindow*>((*it)->widget()))
            image->HideImgWindow();
}

bool TfrmMain::DestroyCapWnd()
{
    if (!CapWnd)
        return false;
    CapWnd->SetCallbacksOff();
    CapWnd->DriverDisconnect();
    delete CapWnd;
    CapWnd = nullptr;
    return true;
}

void TfrmMain::FormCloseQuery()
{
    // A child lying as an icon is shown too: its placement is stored.
    if (ScreenWindow()->isVisible())
        wndSize->Store();
    Brightnesstimer->stop();
    Brightnesstimer->disconnect();
}

void TfrmMain::FormClose()
{
    const corvala::StartupLog& log = corvala::startupLog();
    Brightnesstimer->stop();
    log.add(QStringLiteral("----TfrmMain.FormClose-----"));
    if (gCap) {
        // The control goes later, with the window, so nothing is left
        // pointing at it; its device is released now.
        gCap->StopPreview();
        gCap->hide();
        gCap->deleteLater();
        gCap = nullptr;
        log.add(QStringLiteral("gCap.Free-----"));
    } else {
        log.add(QStringLiteral("gCap not existend."));
    }
    if (IsVfW && DestroyCapWnd())
        log.add(QStringLiteral("VfW destroyed-----"));
    log.add(QStringLiteral("----TfrmMain.FormClose-OK"));
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    FormClose();
    TForm::closeEvent(event);
}
