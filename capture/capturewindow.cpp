/*
 * Shows one capture device in a plain widget through a CaptureGraph it owns. DriverConnect
 * prepares the device, SetPreview starts the stream, and a timer repaints the window with the
 * graph's latest frame. No listener is used: frames are pulled at the timer's pace, so the preview
 * rate is independent of the camera's.
 */
#include "capture/capturewindow.h"

#include "capture/capturegraph.h"
#include "capture/propertypages.h"
#include "platform/v4l2convert.h"
#include "platform/v4l2device.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPointer>

TCapWindow::TCapWindow(const QString& caption, QWidget* parent, int x, int y, int width, int height)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CapWnd"));
    setWindowTitle(caption);
    setGeometry(x, y, width, height);
    connect(&previewTimer, &QTimer::timeout, this, [this] { update(); });
    show();
}

TCapWindow::~TCapWindow()
{
    DriverDisconnect();
}

bool TCapWindow::DriverConnect(int index)
{
    // The old device is released before the new one is opened, so a failed connect leaves the
    // window without a driver.
    DriverDisconnect();
    const std::vector<corvala::v4l2::CaptureNode> nodes = corvala::v4l2::enumerateCaptureNodes();
    // The index counts the nodes of this fresh enumeration, not the entries of VideoInputDevices,
    // which omits blank names.
    if (index < 0 || index >= int(nodes.size()))
        return false;
    int error = 0;
    std::unique_ptr<CaptureGraph> bound = CaptureGraph::Bind(corvala::v4l2::deviceSystem(), nodes[size_t(index)], error);
    // A device whose frames cannot be turned into a bitmap is no driver here.
    if (!bound || !bound->HasStreamConfig() || !bound->ConnectConverter() || bound->AllocateBuffers() != 0)
        return false;
    // Taken over only when each step has succeeded; until then an early return destroys the local
    // graph with its buffers.
    graph = std::move(bound);
    driverIndex = index;
    devicePath = nodes[size_t(index)].path;
    return true;
}

bool TCapWindow::DriverDisconnect()
{
    if (!graph)
        return false;
    StopStream();
    graph.reset();
    driverIndex = -1;
    devicePath.clear();
    update();
    return true;
}

bool TCapWindow::GetDriverCaps(TCapDriverCaps& caps) const
{
    caps = {};
    if (!graph)
        return false;
    caps.DeviceIndex = driverIndex;
    caps.CaptureInitialized = true;
    caps.HasDlgVideoSource = DeviceControls(graph->Device()).HasPages();
    return true;
}

bool TCapWindow::GetStatus(TCapStatus& status) const
{
    status = {};
    // Set before the driver check, so it is filled in even when the call returns false.
    status.LiveWindow = previewing;
    if (!graph)
        return false;
    v4l2_pix_format format{};
    if (graph->CurrentFormat(format) != 0)
        return false;
    status.ImageWidth = int(format.width);
    status.ImageHeight = int(format.height);
    return true;
}

bool TCapWindow::SetPreviewRate(int milliseconds)
{
    // An interval of 0 would fire the timer on every pass of the event loop, so 1 ms is the least.
    previewTimer.setInterval(std::max(1, milliseconds));
    return graph != nullptr;
}

bool TCapWindow::SetPreview(bool on)
{
    if (!graph)
        return false;
    if (!on) {
        StopStream();
        return true;
    }
    // A stream already running is kept, so switching the preview on twice does no harm.
    if (!graph->Running() && graph->Run(nullptr) != 0)
        return false;
    previewing = true;
    previewTimer.start();
    return true;
}

// Stops the stream but keeps the device, its buffers and the last frame, which EditCopy and
// painting can still use.
void TCapWindow::StopStream()
{
    previewTimer.stop();
    previewing = false;
    if (graph)
        graph->Stop();
}

bool TCapWindow::EditCopy()
{
    if (!graph)
        return false;
    const QImage frame = graph->LatestFrame();
    QClipboard* clipboard = QApplication::clipboard();
    if (frame.isNull() || !clipboard)
        return false;
    QImage bitmap;
    corvala::v4l2::DisplayToBgr(frame, bitmap);
    clipboard->setImage(bitmap.copy());
    return true;
}

bool TCapWindow::DlgVideoSource()
{
    if (!graph || !DeviceControls(graph->Device()).HasPages())
        return false;
    int error = 0;
    // The dialog gets a handle of its own, so its device does not depend on the graph staying
    // connected.
    auto device = corvala::v4l2::deviceSystem().open(devicePath, error);
    if (!device)
        return false;
    // The window may go with its owner while the dialog is open.
    QPointer<TCapturePropertyPages> pages = new TCapturePropertyPages(std::move(device), window());
    pages->exec();
    delete pages;
    return true;
}

void TCapWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage frame = graph ? graph->LatestFrame() : QImage();
    // Black stands for both no driver and no frame yet.
    if (frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, frame);
}
