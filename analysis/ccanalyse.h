#pragma once
// The image analysis library: one include for the measuring window.

#include "analysis/analysishelpers.h"
#include "analysis/analysisrecords.h"
#include "analysis/framecorrection.h"
#include "analysis/mottle.h"
#include "analysis/picture.h"
#include "analysis/tonelevels.h"
#include "analysis/dotsegmentation.h"
#include "analysis/touchingdots.h"
#include "analysis/dotgrouping.h"
#include "analysis/rasterfit.h"
#include "analysis/singledot.h"
