/*
 * Gives the frame's shared globals their start values, with metric units on.
 */
#include "app/globals.h"

qint32 gActiveView = 0;
qint32 gCurrentJobId = 0;
bool gMetric = true;
bool gBusy = false;
