#pragma once
// Screens whose dots touch their neighbours at the corners: a round-square
// spot near 50 %, where ink and paper are congruent squares of a
// checkerboard. Which class joins at a corner is decided by little more
// than noise there, so neither class falls apart into single dots. The dot
// class (the plate type's polarity, the darker class when none is given) is
// then told apart on a picture in which it is narrowed, and its dots take
// back the area the narrowing took.

#include "analysis/dotsegmentation.h"

namespace corvala {

// SegmentDots, and where the picture is such a screen, the dot chains of the
// narrowed picture with the dot class's areas scaled back; the share is that
// of the picture as classified either way.
Extended SegmentScreenDots(AnalysisCanvas* Canvas, const PictureView& Bitmap, int Threshold, int Margin,
                           const ProgressCallback& Gauge, TDotRec*& DarkDots, TDotRec*& LightDots, int Channel,
                           int Level, DotClass Dots);

namespace touching_detail {

// Whether the classes of a segmentation are congruent and the dots touch:
// the dot class covers 40 to 60 % of the picture, the other class does not
// fall apart into dots, and the dot class does not either, holds dots that
// are several merged, or the classes cross at corners (`crossings`).
bool DotsTouch(const TDotRec* dotChain, const TDotRec* otherChain, double dotShare, std::int64_t crossings,
               int width, int height, int margin);

}  // namespace touching_detail

}  // namespace corvala
