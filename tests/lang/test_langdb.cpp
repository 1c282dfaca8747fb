/*
 * Turns a tab-separated language source into an SQLite database and checks the result, as well as
 * the sources that must be refused. The text is parsed into rows, English fills the languages a
 * text lacks, and the rows are written to a file. That file is read back with plain SQL, so the
 * tables are checked apart from the code that wrote them.
 */
#include "lang/langdb.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace corvala;

namespace {
// Returns one string per row with its columns joined by "|". SQL that cannot be prepared, for
// instance for an absent table, gives an empty list and so fails the comparison.
QStringList query(const QString& dbPath, const char* sql)
{
    sqlite3* db = nullptr;
    QStringList rows;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            rows << cols.join('|');
        }
    }
    // The statement has to be finalized first, because sqlite3_close refuses while one is open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}
}  // namespace

TEST(LanguageDatabase, SourceBecomesTablesL1AndL2WithEnglishStandingInForMissingLanguages)
{
    QList<lang::LangRow> rows;
    QString error;
    ASSERT_TRUE(lang::parseLanguageSource(QString::fromUtf8("# comment\r\n"
                                                            "L1\t1\t1\t1\tOK\r\n"
                                                            "L1\t1\t1\t2\tOK\n"
                                                            "L1\t10\t2\t1\tA hint\n"
                                                            "L2\t30\t\t1\tNew record#13#10µm²\n"),
                                          &rows, &error))
        << error.toStdString();
    const QString path = test::scratchDir("lang") + "/l1.db";
    ASSERT_TRUE(lang::writeLanguageDatabase(path, lang::withEnglishFallback(rows), &error));

    EXPECT_EQ(query(path, "SELECT tag, type, text, lang FROM L1 WHERE lang = 2 ORDER BY tag"),
              (QStringList{"1|1|OK|2", "10|2|A hint|2"}));
    // The source gives tag 1 in languages 1 and 2; the other six are filled in, which makes 8.
    EXPECT_EQ(query(path, "SELECT count(*) FROM L1 WHERE tag = 1"), QStringList{"8"});
    EXPECT_EQ(query(path, "SELECT nr, text, lang FROM L2 WHERE lang = 8"),
              QStringList{QString::fromUtf8("30|New record#13#10µm²|8")});
}

TEST(LanguageDatabase, MalformedSourceLineIsReportedByNumber)
{
    QList<lang::LangRow> rows;
    QString error;
    EXPECT_FALSE(lang::parseLanguageSource(QStringLiteral("L1\t1\t1\t1\tOK\nL3\t1\t1\t1\tX\n"), &rows, &error));
    EXPECT_TRUE(error.startsWith("line 2")) << error.toStdString();
    // Languages run from 1 to 8, so 9 is refused although the line is otherwise well formed.
    EXPECT_FALSE(lang::parseLanguageSource(QStringLiteral("L1\t1\t1\t9\tNinth language\n"), &rows, &error));
}
