#pragma once
// The screen-ruling controls' rules: one step down or up, a ruling typed by
// the operator, and the raster period a ruling gives. The ruling is the text
// the label shows (the locale's decimal separator), lines per cm in metric
// display and lines per inch otherwise. Plain rules: no widgets.

#include <QString>

#include <optional>

struct RulingLimits {
    double lowest = 0;
    double highest = 0;
};
// Metric display 18..150 lines/cm, inch display 45..400 lines/inch.
RulingLimits RulingLimitsFor(bool metric);

// A typed ruling is taken only as a positive number.
std::optional<double> TypedRuling(const QString& text);

// The ruling after one step (direction -1 or +1; 0 keeps it) of a shown
// analysis result, on a grid of 0.05. A step never leaves the limits; a value
// already outside them stays. Nothing when the caption is no positive ruling
// (the "-" of a screen without period): no period follows from it.
std::optional<double> SteppedResultRuling(const QString& caption, int direction, bool metric);

// The raster period, in pixels, of a positive ruling.
double PeriodOfRuling(double ruling, bool metric, int ppi);

// The ruling caption without an analysis result, in whole lines: one step
// from `lines` (42 when it is empty) or, with direction 0, the typed caption.
// Nothing when direction 0 comes with a caption that is no positive ruling.
std::optional<QString> SteppedFreeRuling(const QString& lines, const QString& caption, int direction, bool metric);

// A ruling text carried across unit changes: lines per cm become lines per
// inch (x 2.54) and back, "%1.2f"; a text that is no ruling stays as it is.
// Switching back returns the very text the ruling had, so switching to and
// fro never moves it.
class RulingUnitSwitch {
public:
    QString Convert(const QString& text, bool toMetric);

private:
    QString before, after;
    bool afterMetric = true;
};
