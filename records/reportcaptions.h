#pragma once
// Captions of report labels that follow the language. The language pass
// writes a translated component's "caption" property by its tag; report
// labels are no widgets, so the form copies that property into the label
// after each language load.

class QString;
namespace corvala::report {
class Label;
}

// Gives the label its built-in caption and the tag the language pass finds it by.
void SetTranslatedCaption(corvala::report::Label* label, int tag, const QString& builtIn);
// The label takes the caption the last language pass wrote.
void TakeTranslatedCaption(corvala::report::Label* label);
