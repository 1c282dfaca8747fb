#pragma once
// The eight languages the program ships, and their texts as the sources in
// lang/texts hold them: English at the top level, each translation in a
// folder of its own. Helpers for the tests that hold every language to
// English; they cover the translations whose folders exist.

#include "lang/langdb.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <array>

namespace corvala::test {

struct ShippedLanguage {
    int code;              // the language column and the program's language code
    const char* folder;    // lang/texts/<folder>, lang/glossary/<folder>.tsv
    const char* helpName;  // "Help/Corvala Vovur <helpName>.html"
    int codePage;          // the ANSI code page the language needs, 0 for any
};

// Every language the program must ship; English is the top-level folder.
inline constexpr std::array<ShippedLanguage, 8> kShippedLanguages{{
    {1, "", "English", 0},
    {2, "de", "German", 0},
    {3, "es", "Spanish", 0},
    {4, "fr", "French", 0},
    {5, "it", "Italian", 0},
    {6, "ru", "Russian", 1251},
    {7, "zh", "Chinese", 936},
    {8, "ja", "Japanese", 932},
}};

inline QString textsDir(const ShippedLanguage& language)
{
    const QString root = sourceDir() + QStringLiteral("/lang/texts");
    return *language.folder ? root + QLatin1Char('/') + QLatin1String(language.folder) : root;
}

inline QString helpFileOf(const ShippedLanguage& language)
{
    return sourceDir() + QStringLiteral("/app/help/Corvala Vovur ") + QLatin1String(language.helpName)
           + QStringLiteral(".html");
}

inline bool translationPresent(const ShippedLanguage& language)
{
    return language.code == 1 || QFileInfo(textsDir(language)).isDir();
}

// The languages whose texts exist in the source tree, English first.
inline QList<ShippedLanguage> presentLanguages()
{
    QList<ShippedLanguage> present;
    for (const ShippedLanguage& language : kShippedLanguages)
        if (translationPresent(language))
            present << language;
    return present;
}

// The source files of one language (its folder only, not its subfolders).
inline QStringList sourceFilesOf(const ShippedLanguage& language)
{
    QStringList files;
    for (const QFileInfo& file : QDir(textsDir(language)).entryInfoList({QStringLiteral("*.tsv")}, QDir::Files,
                                                                        QDir::Name))
        files << file.absoluteFilePath();
    return files;
}

// Parses source files; a file that cannot be read or parsed fails the test.
inline QList<lang::LangRow> rowsOfFiles(const QStringList& files)
{
    QList<lang::LangRow> rows;
    for (const QString& path : files) {
        QFile file(path);
        QString error;
        if (!file.open(QIODevice::ReadOnly)
            || !lang::parseLanguageSource(QString::fromUtf8(file.readAll()), &rows, &error))
            ADD_FAILURE() << path.toStdString() << ": " << error.toStdString();
    }
    return rows;
}

inline QList<lang::LangRow> rowsOf(const ShippedLanguage& language)
{
    return rowsOfFiles(sourceFilesOf(language));
}

// The rows of every present language, as the shipped database holds them
// before the English fallback fills the gaps.
inline QList<lang::LangRow> rowsOfPresentLanguages()
{
    QList<lang::LangRow> rows;
    for (const ShippedLanguage& language : presentLanguages())
        rows << rowsOf(language);
    return rows;
}

// "L1 <id> <type>" or "L2 <id>": a text's key in reviews and messages.
inline QString keyOf(const lang::LangRow& row)
{
    return row.table == QLatin1String("L1") ? QStringLiteral("L1 %1 %2").arg(row.id).arg(row.type)
                                            : QStringLiteral("L2 %1").arg(row.id);
}

}  // namespace corvala::test
