// The measuring window's picture `Bild`: the working bitmap drawn at one of
// three zoom levels, and the picture emptied to the window's grey.

#include "measure/frmmain.h"

#include "app/containerform.h"
#include "capture/capturewindow.h"
#include "capture/videocapture.h"
#include "measure/picturecanvas.h"

#include <QScrollArea>

namespace {
// Zoom level 1 doubles the picture, -1 halves it.
QSize ZoomedSize(QSize size, int zoomLevel)
{
    if (zoomLevel >= 1)
        return size * 2;
    if (zoomLevel <= -1)
        return QSize(size.width() / 2, size.height() / 2);
    return size;
}
}  // namespace

void TfrmMain::ClearPicture()
{
    Bild->Fill(kPanelColour);
    Bild->Changed();
}

void TfrmMain::DrawPicture()
{
    Bild->repaint();
    ClearPicture();
    if (IBild.isNull())
        return;
    const QSize size = ZoomedSize(IBild.size(), ZoomLevel);
    // `Bild` is 24 bit whatever a loaded picture holds. Nearest pixels, no
    // smoothing: the picture's colours stay those of the frame.
    const QImage shown = IBild.convertToFormat(QImage::Format_BGR888);
    Bild->Picture() = size == shown.size() ? shown.copy()
                                           : shown.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    Bild->Changed();
    FitPictureArea();
}

void TfrmMain::ShowFrame()
{
    Bild->Picture() = IBild.copy();
    Bild->Changed();
    FitPictureArea();
    // The picture is no longer the file the status bar names.
    if (FrmContainer)
        FrmContainer->SetStatusText(3, QString());
}

void TfrmMain::IncZoom()
{
    if (FollowsCapture([this] { IncZoom(); }))
        return;
    if (ZoomLevel >= 1)
        return;
    if (LivePictureShown())
        btnCaptureClick();
    ++ZoomLevel;
    DrawPicture();
}

void TfrmMain::DecZoom()
{
    if (FollowsCapture([this] { DecZoom(); }))
        return;
    if (ZoomLevel > -1)
        --ZoomLevel;
    DrawPicture();
}

void TfrmMain::FitPictureArea()
{
    QSize area = Bild->size();
    if (gCap && !gCap->isHidden())
        area = area.expandedTo(gCap->size());
    if (CapWnd && !CapWnd->isHidden())
        area = area.expandedTo(CapWnd->size());
    bildScrollbox->widget()->setFixedSize(area);
}
