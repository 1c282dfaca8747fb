#pragma once
// A frame without a screen: bare paper, a solid, clear or black film. Its
// values are one population, the same tone up to noise and slow shading,
// and the tone levels have no second peak to set a threshold against: a
// threshold found on it lies beside the only peak and reads the frame as
// the opposite solid. The analyses ask here first and read such a frame by
// its tone instead.

#include "analysis/picture.h"

namespace corvala {

enum class FrameTone {
    Screened,  // there is structure beyond noise and shading: analyse it
    Light,     // one population on the light side (paper, clear film)
    Dark,      // one population on the dark side (solid ink, opaque film)
    Doubtful,  // one population whose tone tells neither side
};

// Judges the analysed channel (0..3) of the whole picture.
FrameTone JudgeFrameTone(const PictureView& bitmap, int channel);

}  // namespace corvala
