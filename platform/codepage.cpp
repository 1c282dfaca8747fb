/*
 * Maps a locale's language to a Windows code page number, looking at script or territory where the
 * language alone does not decide, unless the environment forces a number.
 */
#include "platform/codepage.h"

namespace corvala {

int ansiCodePageForLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
        return 1251;
    case QLocale::Serbian:
        return locale.script() == QLocale::LatinScript ? 1252 : 1251;
    case QLocale::Chinese:
        if (locale.territory() == QLocale::China || locale.territory() == QLocale::Singapore)
            return 936;
        return 1252;
    case QLocale::Japanese:
        return 932;
    default:
        return 1252;
    }
}

int ansiCodePage()
{
    bool ok = false;
    const int forced = qEnvironmentVariableIntValue("CORVALAFLEXO_CODEPAGE", &ok);
    // An unset, non-numeric, zero or negative value falls through to the system locale.
    if (ok && forced > 0)
        return forced;
    return ansiCodePageForLocale(QLocale::system());
}

}  // namespace corvala
