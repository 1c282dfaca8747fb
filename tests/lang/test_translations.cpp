// The translations against English, as the sources hold them: the same ids
// in the same files, real texts that keep the English line breaks and
// accelerators, a reviewed list of the ids left as in English, a glossary of
// the trade's words, and a help file in the language.

#include "tests/support/languages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

using namespace corvala;
using namespace corvala::test;

namespace {

// Leaves just the languages merged so far, so the tests that loop over this list cover those and
// skip the rest; the presence test reports the absentees. removeFirst() needs a list that is not
// empty and has English at its front.
QList<ShippedLanguage> presentTranslations()
{
    QList<ShippedLanguage> translations = presentLanguages();
    translations.removeFirst();  // English
    return translations;
}

// A key that occurs twice keeps its last text, because insert() replaces. Duplicates therefore
// can't be seen in the result and have to be looked for in the rows themselves.
QHash<QString, QString> textsByKey(const QList<lang::LangRow>& rows)
{
    QHash<QString, QString> texts;
    for (const lang::LangRow& row : rows)
        texts.insert(keyOf(row), row.text);
    return texts;
}

// The keys as one readable line for a failure message.
std::string sortedJoined(QSet<QString> keys)
{
    // A QSet has no fixed order, so the keys are sorted to give the same message on each run. An
    // empty set gives "", which the tests expect; a failure then prints the offending keys.
    QStringList list(keys.begin(), keys.end());
    list.sort();
    return list.join(QStringLiteral(", ")).toStdString();
}

// lang/glossary/<code>.same: "L1 <id> <type>" or "L2 <id>", then "# why".
QSet<QString> reviewedSameIds(const ShippedLanguage& language, QStringList* malformed)
{
    // If the list can't be opened, the empty set is returned and nothing counts as malformed. Each
    // text equal to English then shows up as unreviewed.
    QSet<QString> ids;
    QFile file(sourceDir() + QStringLiteral("/lang/glossary/%1.same").arg(QLatin1String(language.folder)));
    if (!file.open(QIODevice::ReadOnly))
        return ids;
    // The reason is mandatory: "L2 456 # same word" yields the key "L2 456", while "L2 456" alone
    // is malformed. The captured part is compared with keyOf(), so both must spell a key alike,
    // down to the single spaces.
    static const QRegularExpression entry(QStringLiteral(R"(^(L1 \d+ [12]|L2 \d+)\s+#\s*\S.*$)"));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A comment line needs its # in the first column. The line is not trimmed for this test,
        // so an indented comment reaches the pattern and is reported as malformed.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = entry.match(line.trimmed());
        if (match.hasMatch())
            ids.insert(match.captured(1));
        else
            *malformed << line;
    }
    return ids;
}

}  // namespace

// Fails until every translation is merged: the lead merges the seven
// translations before the suite runs in full.
TEST(Translations, EveryShippedLanguageIsPresentWithGlossaryAndHelpFile)
{
    for (const ShippedLanguage& language : kShippedLanguages) {
        SCOPED_TRACE(language.helpName);
        EXPECT_TRUE(QFileInfo(helpFileOf(language)).isFile());
        // English is the source of the translations, so it needs a help file but neither
        // translated texts nor a glossary.
        if (language.code == 1)
            continue;
        EXPECT_TRUE(translationPresent(language)) << textsDir(language).toStdString();
        EXPECT_TRUE(QFileInfo(sourceDir() + QStringLiteral("/lang/glossary/%1.tsv").arg(language.folder)).isFile());
    }
}

// Comparing per file rather than per language means that a text moved to another file is reported
// twice: as missing in the file it left and as surplus in the one it entered.
TEST(Translations, EachLanguageHoldsExactlyTheEnglishIdsFileByFile)
{
    const QList<ShippedLanguage> translations = presentTranslations();
    for (const QString& englishFile : sourceFilesOf(kShippedLanguages[0])) {
        const QString name = QFileInfo(englishFile).fileName();
        const QHash<QString, QString> englishTexts = textsByKey(rowsOfFiles({englishFile}));
        const QSet<QString> english(englishTexts.keyBegin(), englishTexts.keyEnd());
        for (const ShippedLanguage& language : translations) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(language.folder, name).toStdString());
            const QString path = textsDir(language) + QLatin1Char('/') + name;
            // Stops the whole test, including the languages and files still to come, since the
            // rows of an absent file can't be compared.
            ASSERT_TRUE(QFileInfo(path).isFile());
            const QList<lang::LangRow> rows = rowsOfFiles({path});
            QSet<QString> keys;
            for (const lang::LangRow& row : rows) {
                EXPECT_EQ(row.language, language.code) << keyOf(row).toStdString();
                // Has to come before the insert below, as the set would swallow a repeated key.
                EXPECT_FALSE(keys.contains(keyOf(row))) << "twice: " << keyOf(row).toStdString();
                keys.insert(keyOf(row));
            }
            // The two differences catch opposite errors. With English {A, B} and a translation {B,
            // C}, the first names A and the second names C.
            EXPECT_EQ(sortedJoined(english - keys), "") << "missing";
            EXPECT_EQ(sortedJoined(keys - english), "") << "not in English";
        }
    }
    // No file of a translation lacks its English counterpart.
    for (const ShippedLanguage& language : translations)
        for (const QString& file : sourceFilesOf(language))
            EXPECT_TRUE(QFileInfo(textsDir(kShippedLanguages[0]) + QLatin1Char('/') + QFileInfo(file).fileName()).isFile())
                << file.toStdString();
}

// English goes through the same loop, so its own texts are checked for emptiness too.
TEST(Translations, KeepTheLineBreaksAndAcceleratorsOfEnglishAndAreNeverEmpty)
{
    const QHash<QString, QString> english = textsByKey(rowsOf(kShippedLanguages[0]));
    for (const ShippedLanguage& language : presentLanguages()) {
        for (const lang::LangRow& row : rowsOf(language)) {
            const QString key = keyOf(row);
            SCOPED_TRACE(QStringLiteral("%1 %2: %3").arg(language.helpName, key, row.text).toStdString());
            EXPECT_FALSE(row.text.trimmed().isEmpty());
            if (!english.contains(key))
                continue;  // reported by the id check
            const QString& source = english[key];
            // The marker is searched for as the six literal characters #13#10, not as a real line
            // break. Only the counts must agree, because word order may move a break or an
            // accelerator: "&Search Data" and "Daten &suchen" both hold one &.
            EXPECT_EQ(row.text.count(QStringLiteral("#13#10")), source.count(QStringLiteral("#13#10")));
            EXPECT_EQ(row.text.count(QLatin1Char('&')), source.count(QLatin1Char('&')));
        }
    }
}

// The check works in one direction: an equal text must be listed, but a listed id whose
// translation differs from English passes.
TEST(Translations, EqualEnglishOnlyForTheReviewedIds)
{
    const QHash<QString, QString> english = textsByKey(rowsOf(kShippedLanguages[0]));
    for (const ShippedLanguage& language : presentTranslations()) {
        SCOPED_TRACE(language.helpName);
        QStringList malformed;
        const QSet<QString> reviewed = reviewedSameIds(language, &malformed);
        EXPECT_EQ(malformed.join(QLatin1Char('\n')).toStdString(), "");
        QSet<QString> unreviewed;
        for (const lang::LangRow& row : rowsOf(language))
            if (english.value(keyOf(row)) == row.text && !reviewed.contains(keyOf(row)))
                unreviewed.insert(keyOf(row));
        EXPECT_EQ(sortedJoined(unreviewed), "");
        // Catches entries left behind when an English id is removed or renumbered.
        QSet<QString> unknown;
        for (const QString& key : reviewed)
            if (!english.contains(key))
                unknown.insert(key);
        EXPECT_EQ(sortedJoined(unknown), "") << "reviewed ids English lacks";
        // The list stays short: most texts are translated.
        EXPECT_LT(reviewed.size() * 5, english.size());
    }
}

TEST(Translations, GlossariesPairTheTradesWordsWithTranslations)
{
    for (const ShippedLanguage& language : presentTranslations()) {
        SCOPED_TRACE(language.helpName);
        QFile file(sourceDir() + QStringLiteral("/lang/glossary/%1.tsv").arg(language.folder));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Empty lines are dropped before the header is taken, so the first line with content must
        // be the one starting with #.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().startsWith(QLatin1Char('#')));
        QSet<QString> terms;
        for (const QString& line : lines.mid(1)) {
            const QStringList pair = line.split(QLatin1Char('\t'));
            // Exactly one tab per line: a missing one gives one part, a second one gives three,
            // and either ends the test before pair[1] is read.
            ASSERT_EQ(pair.size(), 2) << line.toStdString();
            EXPECT_FALSE(pair[1].trimmed().isEmpty()) << line.toStdString();
            // The term is stored untrimmed and looked up by exact case, so a stray space or
            // capital makes a required term count as absent.
            terms.insert(pair[0]);
        }
        for (const char* term : {"dot area", "screen ruling", "tone value", "control wedge", "plate", "job", "series",
                                 "target"})
            EXPECT_TRUE(terms.contains(QLatin1String(term))) << term;
    }
}

// The languages of the code pages 1251, 936 and 932 must be writable in them:
// Chinese in simplified characters, Japanese in Shift-JIS.
TEST(Translations, LanguagesOfACodePageAreWrittenInIt)
{
    for (const ShippedLanguage& language : presentTranslations()) {
        if (language.codePage == 0)
            continue;
        // Any code page other than 1251 and 936 ends up as Shift_JIS, so a language with a further
        // code page needs its own branch here.
        const char* encoding = language.codePage == 1251 ? "windows-1251" : language.codePage == 936 ? "GBK" : "Shift_JIS";
        // This encoder serves only to prove that Qt knows the encoding here; the texts are encoded
        // by others.
        QStringEncoder encoder(encoding);
        ASSERT_TRUE(encoder.isValid()) << encoding;
        for (const lang::LangRow& row : rowsOf(language)) {
            // A new encoder for each row, because the error flag stays set and one bad text would
            // blame all that follow. The call itself is lazy: the conversion to QByteArray does
            // the encoding, and without it hasError() would have nothing to report.
            QStringEncoder one(encoding);
            (void)QByteArray(one(row.text));
            EXPECT_FALSE(one.hasError()) << language.helpName << " " << keyOf(row).toStdString() << ": "
                                         << row.text.toStdString();
        }
    }
}

TEST(HelpFiles, EachIsUtf8InItsLanguageWithTheEnglishAnchors)
{
    static const QRegularExpression anchor(QStringLiteral(R"re(<a name="(\d+)">)re"));
    auto anchorsOf = [](const QString& html) {
        QSet<QString> anchors;
        for (auto it = anchor.globalMatch(html); it.hasNext();)
            anchors.insert(it.next().captured(1));
        return anchors;
    };
    const QSet<QString> english = anchorsOf(QString::fromUtf8(readFile(helpFileOf(kShippedLanguages[0]))));
    // Without this, an English file that is unreadable or has no anchors would make the comparison
    // below pass for every language.
    ASSERT_FALSE(english.isEmpty());
    for (const ShippedLanguage& language : kShippedLanguages) {
        const QByteArray bytes = readFile(helpFileOf(language));
        if (bytes.isEmpty())
            continue;  // reported by the presence check
        SCOPED_TRACE(language.helpName);
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Decoding happens in this assignment, so hasError() may only be asked afterwards.
        const QString html = utf8(bytes);
        EXPECT_FALSE(utf8.hasError());
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"), Qt::CaseInsensitive));
        // The closing quote is left out on purpose of the match, so "de" also accepts a longer tag
        // such as "de-AT". An empty folder name stands for English.
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1").arg(*language.folder ? language.folder : "en")));
        // Extra anchors in a translation are accepted; only the absence of an English one fails.
        EXPECT_EQ(sortedJoined(english - anchorsOf(html)), "") << "missing anchors";
    }
}
