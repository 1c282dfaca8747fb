// The capture device's own dialogs: which kinds are available, and showing
// one. A V4L2 device has no Video for Windows dialogs, no separate pins,
// crossbars, tuners or compressors; its controls are the capture filter's
// property pages.

#include "capture/propertypages.h"
#include "capture/videocapture.h"
#include "platform/widgets/qtdialogs.h"

#include <QMdiSubWindow>
#include <QPointer>

const char* const VideoCaptureDialogNames[VideoCaptureDialogKinds] = {
    "Video Format",         "Video Source",      "Video Display",      "Video Capture Filter",
    "Video Crossbar",       "TV Tuner",          "Audio Capture Filter", "Audio Crossbar",
    "TV Audio",             "Video Capture Pin", "Video Preview Pin",  "Audio Capture Pin",
    "Video Compressor",     "Audio Compressor"};

namespace {

constexpr std::uint16_t KindBit(int kind) { return std::uint16_t(1u << kind); }

// Where the property frame opens: at (30, 30) in the owner's window.
constexpr QPoint propertyFrameOffset{30, 30};

// The owner's window: inside an MDI child that child's form (the measuring
// window), not the frame around all of them.
const QWidget* OwnerWindow(const QWidget* control)
{
    for (const QWidget* widget = control; widget; widget = widget->parentWidget())
        if (const auto* child = qobject_cast<const QMdiSubWindow*>(widget->parentWidget()))
            return child->widget() ? child->widget() : child;
    return control->window();
}

}  // namespace

void TVideoCapture::UpdateDialogs()
{
    FDialogs = 0;
    // Kinds 0 to 2 come from Video for Windows capture dialogs, which a V4L2
    // device never has; so the capture filter's own pages are looked at.
    if (FGraph && DeviceControls(FGraph->Device()).HasPages())
        FDialogs |= KindBit(vdVideoCapFilter);
}

bool TVideoCapture::ShowDialog(int Kind)
{
    if (Kind < 0 || Kind > 15 || !(FDialogs & KindBit(Kind)) || FCapturing)
        return false;
    if (Kind == vdVideoCapFilter)
        ShowPropertyFrame();
    return true;
}

void TVideoCapture::ShowPropertyFrame()
{
    if (!FVideoMoniker)
        return;
    int error = 0;
    auto device = corvala::v4l2::deviceSystem().open(FVideoMoniker->path, error);
    // The pages are those the device reports now; without any nothing shows.
    if (!device || !DeviceControls(*device).HasPages())
        return;
    // The preview goes on while the pages are open. The owner may go away
    // while they are (the program closing), and takes them along.
    QPointer<TCapturePropertyPages> pages = new TCapturePropertyPages(std::move(device), window());
    pages->move(OwnerWindow(this)->mapToGlobal(propertyFrameOffset));
    corvala::KeepOnScreen(*pages);
    pages->exec();
    delete pages;
}
