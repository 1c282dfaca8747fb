#pragma once
// The ordered shutdown that the frame's close handler performs: the view flags,
// the measuring window's release, and every window closed in the reverse order
// of its creation, each step leaving its line in the start-up log.

#include <QString>
#include <QStringList>

namespace corvala {
class StartupLog;
}
struct ProgramWindows;

// Writes `View0` and `View1` (results table, advanced settings window shown).
// A registry that cannot be written leaves its message in the start-up log
// and the shutdown goes on.
void WriteShutdownViews(bool resultsTableShown, bool advancedSettingsShown, const corvala::StartupLog& log);

// The variables in the order the shutdown closes them.
QStringList ShutdownCloseOrder();

// Closes every window created at start in the shutdown order; one log line per
// variable, also for those that hold no window (report forms without printer).
void CloseWindowsInShutdownOrder(ProgramWindows& windows, const corvala::StartupLog& log);
