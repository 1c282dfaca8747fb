#pragma once
// The texts the language load sets on windows by number, beside the pass by
// Tag: window captions, grid headers, item lists, report titles and the
// measuring and image windows' value labels. One table holds every target in
// the order the load applies them; the loader runs each phase at its place.
//
// Windows are found by the objectName of their form among the translated
// forms and controls by theirs inside it; a window or control that does not
// exist is passed over, so a window may land after the table names it.
// An empty message slot (no loaded language has the text) leaves the
// control's own text.

#include <QString>

#include <cstdint>

// The charset a chart title's font was given.
inline const char* const kTitleCharsetProperty = "TitleCharset";

enum class WindowTextPhase {
    // With the messages loaded: captions, headers, lists, report titles,
    // search fields, plate types, the settings dialog's columns.
    Fixed,
    // After the help file: the angle unit, the value captions and the places
    // and charsets of the unit labels.
    ValueLabels,
    // With the measuring window refreshed: the analysis criteria lists.
    CriteriaLists,
};

// Applies one phase of the table; the log lines go to the start-up log.
// `codePage` decides the unit labels' charset.
void ApplyWindowTexts(WindowTextPhase phase, int codePage);

// The chart titles of the curve, import, curve measurement and target
// windows take the charset (before the pass by Tag).
void ApplyChartTitleCharsets(std::uint8_t charset);
