#pragma once
// Report labels whose caption the language pass sets by Tag. The pass writes
// a component's "caption" property; a report label keeps its text in
// `Caption`, so the label follows that property from then on.

#include "platform/widgets/reportprintables.h"

#include <QString>

// Gives the label its Tag and built-in caption and lets the language pass
// replace the caption.
void MakeTranslated(corvala::report::Label* label, int tag, const QString& builtInCaption);
// The label takes the caption the last language pass wrote again, for forms
// that blank a caption while printing and must get it back.
void TakeTranslatedCaption(corvala::report::Label* label);
