/*
 * Checks that the ANSI code page follows from language, script and territory, with 1252 as the
 * result for the Western locales, and that an environment variable takes precedence.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace corvala;

TEST(CodePage, DerivedFromTheLocale)
{
    struct Case {
        const char* locale;
        int codePage;
    } cases[] = {
        {"ru_RU", 1251}, {"uk_UA", 1251}, {"be_BY", 1251}, {"bg_BG", 1251}, {"mk_MK", 1251},
        {"sr_Cyrl_RS", 1251}, {"sr_Latn_RS", 1252}, {"zh_CN", 936}, {"zh_SG", 936},
        {"zh_TW", 1252}, {"ja_JP", 932}, {"de_DE", 1252}, {"en_US", 1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansiCodePageForLocale(QLocale(QString::fromLatin1(c.locale))), c.codePage) << c.locale;
}

TEST(CodePage, EnvironmentOverridesTheLocale)
{
    // The variable is process-wide, so it is removed afterwards to keep later tests unaffected.
    qputenv("CORVALAFLEXO_CODEPAGE", "932");
    EXPECT_EQ(ansiCodePage(), 932);
    qunsetenv("CORVALAFLEXO_CODEPAGE");
}
