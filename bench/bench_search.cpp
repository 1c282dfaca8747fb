// The result search: a date range with a text condition over 100 000 stored
// results, the query alone (statement, binding, every found row fetched),
// without filling the grid.
#include "app/qavdatadm.h"
#include "platform/programpaths.h"
#include "records/resultsearch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// At 100 rows a day this spans 1000 days, from 1 January 2023 to 26 September 2025.
constexpr int kResults = 100000;

// The folder member is built before the constructor body runs, so its path is valid there; it
// lasts as long as the static instance.
struct Database {
    Database()
    {
        // Both variables are set first, before any folder is asked for or the data module is
        // created.
        qputenv("CORVALAFLEXO_HOME", home.path().toUtf8());
        qputenv("CORVALAFLEXO_REGISTRY", home.path().toUtf8());
        for (const QString& folder : {corvala::paths::dataDir(), corvala::paths::logDir()})
            QDir().mkpath(folder);
        QavDataDm = new TQavDataDm;
        fill();
    }
    // Three years of results, about a hundred a day, under a few dozen jobs
    // and operators.
    void fill()
    {
        QSqlDatabase db = QavDataDm->db();
        // One transaction holds all the inserts; committed singly, 100 000 of them would make the
        // set-up far slower.
        db.transaction();
        QSqlQuery query(db);
        query.prepare("insert into data (Job, Dotarea, Lines, Dotsize, PlateType, ActDate, ActTime, Operator, "
                      "Device, Serial, ActVersion, SettingsId, JobId, Ppi, PlateTypeId) "
                      "values (?, ?, 60.0, 2000, 'Film Neg', ?, '10:00:00', ?, 'Mardel 334', '1', '1.0.0', '41', "
                      "?, 2540, 2)");
        const QDate first(2023, 1, 1);
        // Values bind by position, in the order of the five question marks. Row 12345 gets job
        // number 25, dot area 34.5, the date 123 days after the first, operator 9 and JobId 26.
        for (int i = 0; i < kResults; ++i) {
            query.addBindValue(QStringLiteral("Job %1 Müller").arg(i % 40));
            query.addBindValue(i % 1000 / 10.0);
            query.addBindValue(first.addDays(i / 100).toString(QStringLiteral("dd.MM.yyyy")));
            query.addBindValue(QStringLiteral("Operator %1").arg(i % 12));
            query.addBindValue(i % 40 + 1);
            query.exec();
        }
        db.commit();
    }
    QTemporaryDir home;
};

Database& database()
{
    static Database d;
    return d;
}

}  // namespace

static void DateRangeWithTextCondition(benchmark::State& state)
{
    // Fills the database ahead of the timed loop and sets QavDataDm, which the loop uses.
    database();
    ResultSearchInput input;
    // These 92 days hold 9200 stored rows before the text condition narrows them.
    input.from = QDate(2024, 3, 1);
    input.to = QDate(2024, 5, 31);
    input.job = QStringLiteral("job 1");
    const ResultSearch search = BuildResultSearch(input, 0);
    int found = 0;
    for (auto _ : state) {
        QSqlQuery query(QavDataDm->db());
        // Has to be set before exec; the driver then need not cache rows already passed.
        query.setForwardOnly(true);
        query.prepare(search.statement);
        for (const QVariant& value : search.values)
            query.addBindValue(value);
        query.exec();
        // Restarted in each pass, so the counter shows the rows of one run, not a sum.
        found = 0;
        while (query.next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = found;
}
BENCHMARK(DateRangeWithTextCondition)->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN would create no application object, which Qt needs to load its SQL driver
// plugins.
int main(int argc, char** argv)
{
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
