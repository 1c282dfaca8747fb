#include "capture/qm150registers.h"

#include "app/logobj.h"
#include "camreg/sarvid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

std::function<bool()>& AutoBrightnessQuery()
{
    static std::function<bool()> query;
    return query;
}

// Set while the camera refuses its register writes, so that one line in
// the error log tells of it, not one per write of the exposure loop.
bool unwritableReported = false;

void ReportUnwritableCamera(bool written)
{
    if (written) {
        unwritableReported = false;
        return;
    }
    if (unwritableReported)
        return;
    unwritableReported = true;
    if (Errlog)
        Errlog->Add(QStringLiteral("QM150 Camera: no usable register unit, the camera's exposure and gains "
                                   "cannot be set"));
}

void WriteRegister(int deviceIndex, int address, int value, int space = 0)
{
    // Nothing is shown for a refused write: the picture tells the operator;
    // the error log tells whoever looks after the device.
    ReportUnwritableCamera(WriteToRegister2(address, value, 1, space, deviceIndex) == 1);
}

bool ManualMode(int exposure) { return exposure != 0 && !CamAutoBrightness(); }

void WriteAutomaticMode(int deviceIndex)
{
    WriteRegister(deviceIndex, 0xEF, 0x01, CamBridgeSpace);
    WriteRegister(deviceIndex, 0x13, 0x87);
}

void WriteExposureAndRegisters(int deviceIndex, int exposure, int register0, int register1, int register2)
{
    WriteRegister(deviceIndex, 0x13, 0x80);
    WriteRegister(deviceIndex, 0x10, exposure / 8);
    WriteRegister(deviceIndex, 0x00, register0);
    WriteRegister(deviceIndex, 0x01, register1);
    WriteRegister(deviceIndex, 0x02, register2);
}

constexpr int settleMs = 500;

// A window the user can ask to close; tooltips and popups close by
// themselves all the time, which is no request of anybody's.
bool IsClosableWindow(QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(object);
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip;
}

// Ends a wait's local event loop when a quit or close request passes by,
// without taking the request away from its receiver.
class WaitBreaker : public QObject {
public:
    explicit WaitBreaker(QEventLoop& loop) : loop(loop) {}
    bool requested = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool quit = event->type() == QEvent::Quit && watched == QCoreApplication::instance();
        const bool close = event->type() == QEvent::Close && IsClosableWindow(watched);
        if (quit || close) {
            requested = true;
            loop.quit();
        }
        return false;
    }

private:
    QEventLoop& loop;
};

}  // namespace

void SetCamAutoBrightnessQuery(std::function<bool()> query) { AutoBrightnessQuery() = std::move(query); }

bool CamAutoBrightness()
{
    const auto& query = AutoBrightnessQuery();
    return query && query();
}

void CamSetExposure(int DeviceIndex, int Exposure)
{
    if (CamAutoBrightness())
        return;
    WriteRegister(DeviceIndex, 0x10, Exposure / 8);
    WriteRegister(DeviceIndex, 0x04, Exposure % 8);
}

void CamInit(int DeviceIndex, int Exposure, int Register0, int Register1, int Register2)
{
    static constexpr std::pair<int, int> bridgeSetup[] = {{0xE9, 0x80}, {0xEA, 0x00}, {0xEB, 0x80},
                                                           {0xEC, 0x00}, {0xED, 0x00}, {0xEE, 0x80},
                                                           {0xEF, 0x00}, {0xF2, 0x0F}, {0xF1, 0x03}};
    for (const auto& [address, value] : bridgeSetup)
        WriteRegister(DeviceIndex, address, value, CamBridgeSpace);
    // Bits 7 and 6 of register 0x13 set; the mode below writes it again.
    WriteRegister(DeviceIndex, 0x13, 0xC0);
    if (!ManualMode(Exposure)) {
        WriteAutomaticMode(DeviceIndex);
        return;
    }
    WriteRegister(DeviceIndex, 0x12, 0x80);
    DelayWithMessages(settleMs);
    WriteRegister(DeviceIndex, 0x12, 0x20);
    WriteExposureAndRegisters(DeviceIndex, Exposure, Register0, Register1, Register2);
    DelayWithMessages(settleMs);
}

void CamSetManual(int DeviceIndex, int Exposure, int Register0, int Register1, int Register2)
{
    if (!ManualMode(Exposure)) {
        WriteAutomaticMode(DeviceIndex);
        return;
    }
    WriteRegister(DeviceIndex, 0xEF, 0x00, CamBridgeSpace);
    WriteExposureAndRegisters(DeviceIndex, Exposure, Register0, Register1, Register2);
    DelayWithMessages(settleMs);
}

void DelayWithMessages(std::uint32_t Milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    auto* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        // Without the program's event loop there is nothing to keep responsive.
        QThread::msleep(Milliseconds);
        return;
    }
    // A local event loop handles every event as the program's own loop does;
    // a quit also ends this loop (every loop of the thread is told) and
    // still ends the program's loop afterwards.
    QEventLoop loop;
    WaitBreaker breaker(loop);
    application->installEventFilter(&breaker);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!breaker.requested && std::uint64_t(elapsed.elapsed()) < Milliseconds) {
        timer.start(int(std::min<std::uint64_t>(Milliseconds - std::uint64_t(elapsed.elapsed()), INT32_MAX)));
        loop.exec();
        // Still running: the loop was ended by QCoreApplication::exit, so
        // the program is ending.
        if (timer.isActive())
            break;
    }
    application->removeEventFilter(&breaker);
}
