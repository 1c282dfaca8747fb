#pragma once
// Report labels whose caption the language pass sets by Tag. The pass writes
// a component's "caption" property; a report label keeps its text in
// `Caption`, so the label follows that property from then on.

#include "platform/widgets/reportprintables.h"

#include <QString>

#include <utility>
#include <vector>

// Gives the label its Tag and built-in caption and lets the language pass
// replace the caption.
void MakeTranslated(corvala::report::Label* label, int tag, const QString& builtInCaption);
// The label takes the caption the last language pass wrote again, for forms
// that blank a caption while printing and must get it back.
void TakeTranslatedCaption(corvala::report::Label* label);

// Caption lines of a form: each value starts after the widest caption of the
// lines (its design place at the least) and keeps its design right edge, so
// no caption in any language runs into its value; a value longer than its
// room shrinks, then is cut short with an ellipsis.
void PlaceValuesAfterCaptions(
    const std::vector<std::pair<corvala::report::Label*, corvala::report::Label*>>& lines);

// A text that fits the label's width: cut short with an ellipsis where it is
// too long, `keptEnd` (a number in brackets) printed whole after it.
QString FittedCaption(const corvala::report::Label& label, const QString& text, const QString& keptEnd = {});
