// The frame's language machinery: the Options menu's language items and the
// load of a language.

#include "app/containerform.h"

#include <QAction>

QAction* TFrmContainer::LanguageItem(int language) const
{
    return language >= 1 && language <= 8 ? languageItems[size_t(language - 1)] : nullptr;
}

void TFrmContainer::CleanLang()
{
    for (QAction* item : languageItems)
        item->setChecked(false);
}

void TFrmContainer::InitLanguage() {}

void TFrmContainer::LoadLanguage(int, int) {}

void TFrmContainer::ApplyCheckedLanguage() {}

void TFrmContainer::LanguageItemClick(int) {}
