#pragma once
// Correction of a captured frame before any analysis: the QM150 camera's lens
// distortion and brightness fall-off (WarpFrame), or a lift of dark pixels
// for other cameras (BrightenFrame).

#include "analysis/picture.h"

#include <QImage>

namespace corvala {

// Writes the corrected picture of Source into Dest (Format_BGR888, the size of
// Source). A source of 2 pixels or less across or down is copied unchanged.
void WarpFrame(const QImage& Source, QImage& Dest, double ShiftX, double ShiftY, double Lift, double Contrast);
void BrightenFrame(const PictureView& Bitmap, int Level);

}  // namespace corvala
