#pragma once
// Gives windows made by a test the texts a language load puts on them by
// number, with the messages already in gsLangText.

#include "app/languageloader.h"
#include "app/windowtexts.h"

#include <QObject>

#include <initializer_list>

namespace corvala::test {

inline void applyWindowTexts(std::initializer_list<QObject*> forms, int codePage = 1252)
{
    ClearTranslatedForms();
    for (QObject* form : forms)
        RegisterTranslatedForm(form);
    for (WindowTextPhase phase :
         {WindowTextPhase::Fixed, WindowTextPhase::ValueLabels, WindowTextPhase::CriteriaLists})
        ApplyWindowTexts(phase, codePage);
    ClearTranslatedForms();
}

}  // namespace corvala::test
