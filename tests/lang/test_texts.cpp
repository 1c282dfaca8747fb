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

#include <algorithm>
#include <optional>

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

// How the numbers reach a text accessor whose argument is neither a number
// nor a named constant: the numbers, or the places in the sources where the
// code writes them (a pattern whose captures are numbers or constants of the
// file they stand in). A new read of that kind fails the check until it is
// listed here, so no text number slips past it.
struct IndirectRead {
    const char* file;
    const char* argument;
    QList<int> numbers;           // a range the code computes
    const char* writtenAt = "";   // a pattern over the sources
    const char* writtenIn = "";   // the one file it is written in, or any
};

QList<int> numberRange(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

const QList<IndirectRead>& indirectReads()
{
    static const QList<IndirectRead> reads{
        {"valuetexts.cpp", "kFirstColourText + colour", numberRange(260, 263)},
        {"valuetexts.cpp", "kFirstColourText + code[1].digitValue()", numberRange(260, 263)},
        {"frmmain_platetype.cpp", "260 + channel", numberRange(260, 263)},
        {"resultrowlayout.cpp", "kFirstPlateTypeText + plateTypeId", numberRange(220, 227)},
        {"windowtexts.cpp", "row.texts[size_t(index - row.first)]", {}, "@windowtexts"},
        {"windowtexts.cpp", "row.texts.front() + index - row.first", {}, "@windowtexts"},
        {"windowtexts.cpp", "row.texts[0]", {}, "@windowtexts"},
        {"windowtexts.cpp", "row.texts[1]", {}, "@windowtexts"},
        {"frmoptions.cpp", "text", {}, R"(\{(\d+), "[^"]+"\})", "frmoptions.cpp"},
        {"frmmain_handoff.cpp", "number", {}, R"(\bw\.Text\((\w+)\))"},
        {"frmmain_manual.cpp", "outcome.refusedText", {}, R"(\brefusedText\s*=\s*(\w+)\s*;)", "linewidth.cpp"},
        {"frmpasscheck.cpp", "id", {}, R"(\{\s*(?:this|gb\w+|l\w+)\s*,\s*(\d+)\s*\})", "frmpasscheck.cpp"},
        {"reporttablerows.cpp", "headerTexts[c]", {}, R"(\}\s*,\s*\{(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}\))"},
        {"frmpreview.cpp", "hint", {}, R"(makeButton\("\w+",\s*Glyph::\w+,\s*(\w+)\))", "frmpreview.cpp"},
        {"frmprintselect.cpp", "entry.text", {}, R"(\bentry\s*=\s*\{(\w+),)", "frmprintselect.cpp"},
        {"recordsform.cpp", "text", {}, R"(\bInform\((\w+)\))"},
        // The camera's standard controls and menu items, by control id or item.
        {"propertypages.cpp", "text", {}, R"(\{(?:V4L2_CID_\w+|\d+),\s*(\d+)\})", "propertypages.cpp"},
        // Passed on to Inform above.
        {"frmcustomer.cpp", "message", {}, R"(\bRefuseDuplicate\(\w+,[^;]*?,\s*(\d+)\))", "frmcustomer.cpp"},
        // The accessors hand their own argument on: their callers are read.
        {"langtext.cpp", "n", {}},
        // Column captions: {text, "English"} in the grids' windows.
        {"langtext.cpp", "caption.text", {}, R"(\{(\d+), "[^"]+"\})"},
        {"reportframe.cpp", "number", {}},
        {"printdispatch.cpp", "number", {}},
        {"reporttablerows.cpp", "number", {}},
    };
    return reads;
}

// The window texts' table: the windows' captions, and every row's numbers,
// a range's single number standing for the first of its columns or items.
QList<int> windowTextNumbers(const QString& source)
{
    QList<int> numbers;
    const auto ints = [](const QString& list) {
        QList<int> found;
        for (const QString& n : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            found << n.trimmed().toInt();
        return found;
    };
    static const QRegularExpression range(
        R"(range\(Set::\w+,\s*"\w+",\s*"\w+",\s*(\d+),\s*(\d+),\s*\{([\d,\s]+)\}\))");
    for (auto m = range.globalMatch(source); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QList<int> texts = ints(match.captured(3));
        numbers << (texts.size() == 1
                        ? numberRange(texts[0], texts[0] + match.captured(2).toInt() - match.captured(1).toInt())
                        : texts);
    }
    static const QRegularExpression lists(R"((?:on\([^;{}]*|std::vector<int> \w+)\{([\d,\s]+)\})");
    for (auto m = lists.globalMatch(source); m.hasNext();)
        numbers << ints(m.next().captured(1));
    static const QRegularExpression single(R"((?:report\(Set::\w+,\s*"\w+",\s*"\w+",|\{"\w+",)\s*(\d+)\s*[,)])");
    for (auto m = single.globalMatch(source); m.hasNext();)
        if (const int n = m.next().captured(1).toInt())
            numbers << n;
    return numbers;
}

// The argument of a call or index starting at `from`: up to the comma or
// closing bracket at its own depth.
QString argumentAt(const QString& text, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']' || c == ',') && depth == 0)
            return text.mid(from, i - from).simplified();
        else if (c == ')' || c == ']')
            --depth;
    }
    return {};
}

struct NumbersRead {
    QMap<int, QString> numbers;
    QStringList unaccounted;  // reads whose numbers the check cannot find
};

// Every message number the code reads: literal numbers and named constants
// given to gsLangText and the text accessors over it, every constant named
// k...Text (how a window names a message it shows), and the numbers that
// reach an accessor through a variable, found where the code writes them.
NumbersRead messageNumbersReadByTheCode()
{
    static const QRegularExpression read(
        R"((?:gsLangText\s*\[|\b(?:LangText|LangTextOr|ReportText|PrintText|TableReportText)\s*\())");
    static const QRegularExpression constant(R"(\b(k\w+)\s*=\s*(\d+)\s*;)");
    NumbersRead result;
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
                result.numbers.insert(match.captured(2).toInt(), QFileInfo(path).fileName() + ": " + match.captured(1));
        }
    }
    // A number, a constant of the file it stands in, or a text constant of
    // another file (a header's).
    QHash<QString, int> textConstants;
    for (const auto& constants : constantsByFile)
        for (auto it = constants.cbegin(); it != constants.cend(); ++it)
            if (it.key().endsWith(QLatin1String("Text")))
                textConstants.insert(it.key(), it.value());
    const auto resolve = [&](const QString& path, const QString& word) -> std::optional<int> {
        bool literal = false;
        const int value = word.toInt(&literal);
        if (literal)
            return value;
        if (constantsByFile[path].contains(word))
            return constantsByFile[path].value(word);
        if (textConstants.contains(word))
            return textConstants.value(word);
        return std::nullopt;
    };
    const auto knownRead = [](const QString& fileName, const QString& argument) -> const IndirectRead* {
        for (const IndirectRead& r : indirectReads())
            if (fileName == QLatin1String(r.file) && argument == QLatin1String(r.argument))
                return &r;
        return nullptr;
    };
    // A parameter's declaration in an accessor's own signature.
    static const QRegularExpression declaration(R"(^(?:const\s+)?(?:int|unsigned|std::size_t|size_t)\s+\w+$)");
    QList<const IndirectRead*> pending;
    for (auto file = textsOfFile.cbegin(); file != textsOfFile.cend(); ++file) {
        const QString fileName = QFileInfo(file.key()).fileName();
        for (auto m = read.globalMatch(file.value()); m.hasNext();) {
            const QString argument = argumentAt(file.value(), m.next().capturedEnd());
            const QString where = fileName + ": " + argument;
            if (declaration.match(argument).hasMatch())
                continue;
            if (const std::optional<int> number = resolve(file.key(), argument)) {
                result.numbers.insert(*number, where);
            } else if (const IndirectRead* known = knownRead(fileName, argument)) {
                for (int n : known->numbers)
                    result.numbers.insert(n, where);
                pending << known;
            } else {
                result.unaccounted << where;
            }
        }
    }
    QSet<const IndirectRead*> done;
    while (!pending.isEmpty()) {
        const IndirectRead* known = pending.takeFirst();
        if (done.contains(known) || !*known->writtenAt)
            continue;
        done.insert(known);
        for (auto file = textsOfFile.cbegin(); file != textsOfFile.cend(); ++file) {
            const QString fileName = QFileInfo(file.key()).fileName();
            if (*known->writtenIn && fileName != QLatin1String(known->writtenIn))
                continue;
            if (QLatin1String(known->writtenAt) == QLatin1String("@windowtexts")) {
                if (fileName == QLatin1String("windowtexts.cpp"))
                    for (int n : windowTextNumbers(file.value()))
                        result.numbers.insert(n, fileName + ": window texts");
                continue;
            }
            const QRegularExpression written(QString::fromLatin1(known->writtenAt));
            for (auto m = written.globalMatch(file.value()); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
                    const QString word = match.captured(group);
                    if (const std::optional<int> number = resolve(file.key(), word))
                        result.numbers.insert(*number, fileName + ": " + known->writtenAt);
                    else if (const IndirectRead* further = knownRead(fileName, word))
                        pending << further;  // passed on once more
                    else
                        result.unaccounted << fileName + ": " + word + " (" + known->writtenAt + ")";
                }
            }
        }
    }
    return result;
}

}  // namespace

// A message box or status text without words is a message the language
// database lacks; every number the code reads must have its text.
TEST(ShippedTexts, EveryMessageNumberTheCodeReadsHasItsTextInEveryLanguage)
{
    const NumbersRead read = messageNumbersReadByTheCode();
    const QMap<int, QString>& numbers = read.numbers;
    ASSERT_GT(numbers.size(), 50);  // the scan found the code's messages
    // A number passed on through a variable is found where the code writes it.
    EXPECT_EQ(read.unaccounted.join(", ").toStdString(), "");
    for (int passedOn : {84, 350, 353, 305, 452, 475, 117})
        EXPECT_TRUE(numbers.contains(passedOn)) << passedOn;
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
