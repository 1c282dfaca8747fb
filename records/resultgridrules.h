#pragma once
// Rules of the results grid that need no widget: which grid column each
// column-visibility flag governs, and how series captions sort.

#include <QString>

#include <array>

// The grid column of each flag of `gColumnVis` (flag k governs column k).
inline constexpr std::array<int, 16> kColumnOfVisibilityFlag = {7,  8,  9,  10, 11, 12, 13, 17,
                                                                18, 19, 20, 21, 22, 23, 24, 25};

// Orders two series captions ("7 - 12.03.2009 10:15") by their series
// number: an empty caption first; captions without a readable number before
// their first "-" count as equal. <0, 0, >0 like strcmp.
int CompareSeriesCaptions(const QString& a, const QString& b);
