// The target window's patch picture: the 3 x 3 patches of the physical
// target, the selected one blinking in a green frame, a press selecting the
// patch under it.

#include "curves/frmtarget.h"

#include "curves/targetchart.h"
#include "platform/widgets/gridadapter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Whether the blink is in its visible phase. This and the next value belong to the program, not to
// one window, so CreatePatchPicture resets them along with the fresh picture.
bool gPatchFrameOn = false;
// The patch last given a frame, 0 for none. ErasePatchFrame leaves it set, so the next draw still
// knows which patch to restore.
int gFramedPatch = 0;

const QColor kFrameColour(0, 255, 0);
constexpr int kFrameWidth = 2;
constexpr int kLastPatch = 9;
// The target's patches as the picture shows them, patch 1 first.
const QColor kPatchColours[kLastPatch] = {
    {235, 235, 235}, {200, 225, 240}, {150, 200, 235}, {110, 175, 225}, {70, 150, 215},
    {40, 120, 195},  {25, 95, 165},   {15, 70, 130},   {5, 45, 95},
};

QImage targetPicture()
{
    QImage picture(kPatchPictureSize, kPatchPictureSize, QImage::Format_RGB32);
    picture.fill(QColor(96, 96, 96));
    QPainter painter(&picture);
    for (int patch = 1; patch <= kLastPatch; ++patch)
        painter.fillRect(PatchRect(patch), kPatchColours[patch - 1]);
    return picture;
}

// The picture reports a press at its own pixel.
class PatchPictureLabel : public QLabel {
public:
    PatchPictureLabel(QWidget* parent, std::function<void(int, int)> pressed)
        : QLabel(parent), onPress(std::move(pressed))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The label has exactly the picture's size, so a position in the widget is also a picture
        // pixel and needs no scaling.
        const QPoint at = event->position().toPoint();
        onPress(at.x(), at.y());
    }

private:
    std::function<void(int, int)> onPress;
};

// Samples the patch's own colour 3 pixels in from the corner. The frame covers offsets 0 and 1, so
// the sample is the same with or without a frame; a kFrameWidth above 3 would make it read green.
QColor patchColour(const QImage& picture, const QRect& square)
{
    return picture.pixelColor(square.left() + 3, square.top() + 3);
}
}  // namespace

QLabel* TFrmTarget::CreatePatchPicture(QWidget* parent)
{
    patchPicture = targetPicture();
    ImgTarget = new PatchPictureLabel(parent, [this](int x, int y) { ImgTargetMouseDown(x, y); });
    ImgTarget->setObjectName(QStringLiteral("ImgTarget"));
    ImgTarget->setFixedSize(kPatchPictureSize, kPatchPictureSize);
    ImgTarget->setPixmap(QPixmap::fromImage(patchPicture));
    gPatchFrameOn = false;
    gFramedPatch = 0;
    return ImgTarget;
}

void TFrmTarget::DrawPatchFrame(bool show, int patch)
{
    if (!show)
        return;
    // Moving from patch 2 to 5 first restores 2, which would otherwise keep its green border.
    if (gFramedPatch != 0 && gFramedPatch != patch)
        ErasePatchFrame(gFramedPatch);
    gFramedPatch = patch;
    if (patch >= 1 && patch <= kLastPatch) {
        const QRect square = PatchRect(patch);
        // Read before the green fill below covers the whole square, the sample point included.
        const QColor inside = patchColour(patchPicture, square);
        QPainter painter(&patchPicture);
        painter.fillRect(square, kFrameColour);
        painter.fillRect(square.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth), inside);
        painter.end();
        ImgTarget->setPixmap(QPixmap::fromImage(patchPicture));
    }
    // Set even for a row outside 1 to 9, where nothing was painted, so the timer keeps
    // alternating.
    gPatchFrameOn = true;
}

void TFrmTarget::ErasePatchFrame(int patch)
{
    if (patch >= 1 && patch <= kLastPatch) {
        const QRect square = PatchRect(patch);
        QPainter painter(&patchPicture);
        painter.fillRect(square, patchColour(patchPicture, square));
        painter.end();
        ImgTarget->setPixmap(QPixmap::fromImage(patchPicture));
    }
    gPatchFrameOn = false;
}

void TFrmTarget::TimerUpdateTimer()
{
    // A tick erases after a draw and draws after an erase; reading the current row here lets the
    // blink follow the selection.
    const int row = sgCurveD->currentRow();
    if (gPatchFrameOn)
        ErasePatchFrame(row);
    else
        DrawPatchFrame(true, row);
}

void TFrmTarget::ImgTargetMouseDown(int x, int y)
{
    const int row = PatchAt(x, y);
    if (row <= LastPatchRow())
        SelectPatchRow(row);
}
