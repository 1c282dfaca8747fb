#include "tests/support/languages.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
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

TEST(ShippedTexts, EveryLanguageHasEachTextOnceInItsOwnWords)
{
    EXPECT_EQ(query("select text from L1 where tag = 6001 and type = 2 and lang = 1"), QStringList{"Set Curve Mode"});
    EXPECT_EQ(query("select text from L1 where tag = 6011 and type = 1 and lang = 2"), QStringList{"Daten &suchen"});
    EXPECT_EQ(query("select text from L2 where nr = 456 and lang = 2"), QStringList{"Flächendeckung"});
    // A language whose translation is not in the sources is shown in English.
    for (const corvala::test::ShippedLanguage& language : corvala::test::kShippedLanguages) {
        const QString sql = QString("select text from L1 where tag = 6011 and type = 1 and lang = %1").arg(language.code);
        const QStringList text = query(sql.toUtf8().constData());
        EXPECT_EQ(text.size(), 1) << language.helpName;
        EXPECT_EQ(text == QStringList{"&Search Data"}, !corvala::test::translationPresent(language) || language.code == 1)
            << language.helpName;
    }
    EXPECT_EQ(query("select count(*) from L1 where lang = 1"), query("select count(*) from L1 where lang = 8"));
    // One row per id, type and language, so no text silently shadows another.
    EXPECT_EQ(query("select count(*) from (select tag, type, lang from L1 group by tag, type, lang having count(*) > 1)"),
              QStringList{"0"});
    EXPECT_EQ(query("select count(*) from (select nr, lang from L2 group by nr, lang having count(*) > 1)"),
              QStringList{"0"});
    EXPECT_EQ(query("select count(distinct lang) from L2"), QStringList{"8"});
    EXPECT_EQ(query("select count(*) from L2 where nr < 1 or nr > 999"), QStringList{"0"});
}

namespace {

// The program's source files, where windows read their messages by number.
QStringList programSources()
{
    QStringList files;
    for (const char* folder : {"app", "measure", "records", "curves", "capture", "setup", "program", "platform"}) {
        QDirIterator it(corvala::test::sourceDir() + '/' + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

// Every message number the code reads: literal numbers given to gsLangText
// and the text accessors over it, the named constants given to them, and
// every constant named k...Text, which is how a window names a message it
// shows.
QMap<int, QString> messageNumbersReadByTheCode()
{
    static const QRegularExpression read(
        R"((?:gsLangText\s*\[|\b(?:LangText|LangTextOr|ReportText|PrintText|TableReportText)\s*\()\s*(\w+)\s*[\]),])");
    static const QRegularExpression constant(R"(\b(k\w+)\s*=\s*(\d+)\s*;)");
    QMap<int, QString> numbers;
    QHash<QString, QHash<QString, int>> constantsByFile;
    QHash<QString, QString> textsOfFile;
    for (const QString& path : programSources()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        textsOfFile.insert(path, text);
        for (auto m = constant.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            constantsByFile[path].insert(match.captured(1), match.captured(2).toInt());
            if (match.captured(1).endsWith("Text") && match.captured(2).toInt() < 1000)
                numbers.insert(match.captured(2).toInt(), QFileInfo(path).fileName() + ": " + match.captured(1));
        }
    }
    for (auto file = textsOfFile.cbegin(); file != textsOfFile.cend(); ++file) {
        for (auto m = read.globalMatch(file.value()); m.hasNext();) {
            const QString argument = m.next().captured(1);
            bool literal = false;
            const int number = argument.toInt(&literal);
            const QString where = QFileInfo(file.key()).fileName() + ": " + argument;
            if (literal)
                numbers.insert(number, where);
            else if (constantsByFile[file.key()].contains(argument))
                numbers.insert(constantsByFile[file.key()].value(argument), where);
        }
    }
    return numbers;
}

}  // namespace

// A message box or status text without words is a message the language
// database lacks; every number the code reads must have its text.
TEST(ShippedTexts, EveryMessageNumberTheCodeReadsHasItsTextInEveryLanguage)
{
    const QMap<int, QString> numbers = messageNumbersReadByTheCode();
    ASSERT_GT(numbers.size(), 50);  // the scan found the code's messages
    for (const corvala::test::ShippedLanguage& language : corvala::test::kShippedLanguages) {
        const QString sql = QString("select nr from L2 where lang = %1 and trim(text) <> ''").arg(language.code);
        const QStringList present = query(sql.toUtf8().constData());
        const QSet<QString> texts(present.begin(), present.end());
        QStringList missing;
        for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
            if (!texts.contains(QString::number(it.key())))
                missing << QString("%1 (%2)").arg(it.key()).arg(it.value());
        EXPECT_EQ(missing.join(", ").toStdString(), "") << language.helpName;
    }
}
