#pragma once
// The two pictures the curve lists draw before a curve's name (the editor's
// `BitmListCurve`, the curve-select dialog's `ImgListCombo`): 0 a job's own
// curve, 1 a standard curve offered for every job.

#include <QPixmap>

inline constexpr int kJobCurvePicture = 0;
inline constexpr int kStandardCurvePicture = 1;

QPixmap CurveListPicture(int index);
// The picture of a curve by its orderid text ("0": a standard curve).
QPixmap CurveListPictureOfJob(const QString& orderid);
