#pragma once
// The reference target's patches as "Target.ini" in the program folder gives
// them: the lines of sections TARGET, TOLP and TOLN in file order (key names
// are not read; line k of each section belongs to patch k). Values keep the
// file's text with its "." turned into the locale's decimal separator, as
// the target grid shows them.

#include <QList>
#include <QString>

#include <algorithm>

struct TargetPatch {
    QString ref, tolp, toln;
};

struct TargetReference {
    // One entry per TARGET line, at most kMaxTargetPatches.
    QList<TargetPatch> patches;
    // False after a tolerance section shorter than TARGET: the tolerances
    // from that line on stay empty ("Target values 56:1" was reported).
    bool complete = true;
    // The grid's row count: one row per patch under the header, at least 2.
    int GridRowCount() const { return std::max(2, int(patches.size()) + 1); }
};

inline constexpr int kMaxTargetPatches = 255;

// The file's path: "Target.ini" in the program folder, found without regard
// to the case of its name.
QString TargetIniPath();
// Reads the file at `path` (TargetIniPath() when empty). A missing file or
// section gives no patches. A value that is no number or lies outside
// 0..100 stays empty, and one warning names every such entry. Patches beyond 255 are logged and ignored; a
// short tolerance section reports "ERROR: Target values 56:1".
TargetReference LoadTargetIni(const QString& path = {});
