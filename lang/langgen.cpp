// langgen <output l1.db> <source.tsv>...: builds the language database.

#include "lang/langdb.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Returns 2 for too few arguments, 1 when a source or the database fails, and 0 on success. The
// output is not touched until every source has been parsed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: langgen <output l1.db> <source.tsv>...\n");
        return 2;
    }
    // All sources collect in this one list, so the English fallback sees a translation even when
    // it stands in another file than its English row.
    QList<corvala::lang::LangRow> rows;
    for (int i = 2; i < args.size(); ++i) {
        QFile file(args[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "langgen: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        QString error;
        if (!corvala::lang::parseLanguageSource(QString::fromUtf8(file.readAll()), &rows, &error)) {
            std::fprintf(stderr, "langgen: %s: %s\n", qPrintable(args[i]), qPrintable(error));
            return 1;
        }
    }
    QString error;
    if (!corvala::lang::writeLanguageDatabase(args[1], corvala::lang::withEnglishFallback(rows), &error)) {
        std::fprintf(stderr, "langgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
