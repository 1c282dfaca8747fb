#pragma once
// The language database Language/l1.db, generated from the UTF-8 sources in
// lang/texts. The build and the test fixtures use the same generator.
//
// Source lines: table <TAB> id <TAB> type <TAB> language <TAB> text
//   table L1: id = text id (Tag), type 1 caption / 2 hint
//   table L2: id = message number, type left empty
// Blank lines and lines starting with '#' are ignored.

#include <QList>
#include <QString>

namespace corvala::lang {

struct LangRow {
    QString table;  // "L1" or "L2"
    int id = 0;
    int type = 0;
    int language = 1;
    QString text;
};

// Parses one source text; a malformed line is reported in *error with its number.
bool parseLanguageSource(const QString& source, QList<LangRow>* rows, QString* error);

// Every language 1..8 gets a row for each English row it lacks, with the
// English text, so that every language can be chosen.
QList<LangRow> withEnglishFallback(const QList<LangRow>& rows);

// Writes a new database file (replacing an existing one) with tables L1 and L2.
bool writeLanguageDatabase(const QString& dbPath, const QList<LangRow>& rows, QString* error);

}  // namespace corvala::lang
