#pragma once
// Globals of the application frame and shared services that every subsystem
// reads. A plain list of declarations; each is defined in app/globals.cpp.

#include <QtGlobal>

// The kind of the active MDI child: 0 measuring window, 2 first image
// window, 49 + n image window n (1..10), 3 results table, 4 curve
// measurement, 6 target check, 7 advanced settings, 8 curve comparison.
extern qint32 gActiveView;

// The current job (0 = none): set by the job chooser, the curve editor and the
// curve-select dialog; read by the measuring window, the results table, the
// curve measurement and the print dialog.
extern qint32 gCurrentJobId;

// True when values are shown in metric units; written only by the settings
// dialog.
extern bool gMetric;

// Set while a window loads a record into its detail panel: the polling
// timers and row clicks of the customers, jobs and curve windows then load
// nothing.
extern bool gBusy;
