#pragma once
// The Windows ANSI code page the system's language rules are written against,
// derived from the locale. $CORVALAFLEXO_CODEPAGE overrides it (tests).

#include <QLocale>

namespace corvala {

// 1251 for Cyrillic languages, 936 for Simplified Chinese, 932 for Japanese,
// otherwise 1252.
int ansiCodePageForLocale(const QLocale& locale);
// The code page in force: the override, else the system locale's.
int ansiCodePage();

}  // namespace corvala
