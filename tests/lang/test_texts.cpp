#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <sqlite3.h>

namespace {
QStringList query(const char* sql)
{
    const QString path = corvala::test::builtProgramDir() + "/Language/l1.db";
    sqlite3* db = nullptr;
    QStringList rows;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    } else {
        rows << QString("failed: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}
}  // namespace

TEST(ShippedTexts, EveryLanguageHasEachTextOnceWithEnglishStandingIn)
{
    EXPECT_EQ(query("select text from L1 where tag = 6011 and type = 1 and lang = 6"), QStringList{QString::fromUtf8("&Поиск данных")});
    EXPECT_EQ(query("select text from L1 where tag = 6001 and type = 2 and lang = 1"), QStringList{"Set Curve Mode"});
    EXPECT_EQ(query("select text from L2 where nr = 552 and lang = 8"), QStringList{"Standard"});
    // One row per id, type and language, so no text silently shadows another.
    EXPECT_EQ(query("select count(*) from (select tag, type, lang from L1 group by tag, type, lang having count(*) > 1)"),
              QStringList{"0"});
    EXPECT_EQ(query("select count(*) from (select nr, lang from L2 group by nr, lang having count(*) > 1)"),
              QStringList{"0"});
    EXPECT_EQ(query("select count(distinct lang) from L2"), QStringList{"8"});
    EXPECT_EQ(query("select count(*) from L2 where nr < 1 or nr > 999"), QStringList{"0"});
}
