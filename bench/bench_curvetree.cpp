// The tree dialog's curve tree: 1 000 series of 40 jobs (a few under the
// standard entry) with five measured curves of eleven steps each, read from
// the database and built into job, series and curve nodes.
#include "app/qavdatadm.h"
#include "curves/curvetree.h"
#include "platform/programpaths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int kSeries = 1000;
constexpr int kJobs = 40;
constexpr int kCurvesPerSeries = 5;
constexpr int kSteps = 11;

struct Database {
    Database()
    {
        // home is a member, so the temporary folder already exists when this body runs. Both
        // variables are set before the folders are made and the data module is created.
        qputenv("CORVALAFLEXO_HOME", home.path().toUtf8());
        qputenv("CORVALAFLEXO_REGISTRY", home.path().toUtf8());
        for (const QString& folder : {corvala::paths::dataDir(), corvala::paths::logDir()})
            QDir().mkpath(folder);
        QavDataDm = new TQavDataDm;
        fill();
    }
    void fill()
    {
        QSqlDatabase db = QavDataDm->db();
        // One transaction spans all 56 240 inserts, of which 55 000 are curve steps (1000 x 5 x
        // 11), so they are not committed one by one.
        db.transaction();
        QSqlQuery query(db);
        for (int job = 1; job <= kJobs; ++job) {
            query.exec(QStringLiteral("insert into orders (Id, Name) values (%1, 'Job %1')").arg(job));
            for (int c = 0; c < kCurvesPerSeries; ++c)
                query.exec(QStringLiteral("insert into curve (id, name, orderid) values (%1, 'Curve %1', %2)")
                               .arg(job * 10 + c)
                               .arg(job));
        }
        QSqlQuery series(db);
        series.prepare("insert into measure (id, qavdate, qavtime, orderid) values (?, '01.02.2024', '10:15', ?)");
        QSqlQuery steps(db);
        steps.prepare("insert into curvem (curveid, nr, pos, ref, val, measid, orderid) values (?, ?, ?, ?, ?, ?, ?)");
        for (int s = 1; s <= kSeries; ++s) {
            // Every 25th series, 40 in all, gets job 0, which has no row in orders; the others get
            // 1 to 40, e.g. series 39 gives 40 and series 41 gives 2.
            const int job = s % 25 == 0 ? 0 : s % kJobs + 1;
            series.addBindValue(s);
            series.addBindValue(job);
            series.exec();
            for (int c = 0; c < kCurvesPerSeries; ++c)
                for (int nr = 1; nr <= kSteps; ++nr) {
                    // The values must follow the order of the placeholders. Job 0 has no curves of
                    // its own and borrows those of job 1 (10 to 14). Step 11 gives pos and ref
                    // 100, val 101.5.
                    for (const QVariant& v : QVariantList{(job ? job : 1) * 10 + c, nr, (nr - 1) * 10, (nr - 1) * 10,
                                                          (nr - 1) * 10 + 1.5, s, job})
                        steps.addBindValue(v);
                    steps.exec();
                }
        }
        db.commit();
    }
    QTemporaryDir home;
};

}  // namespace

static void TreeOfThousandSeries(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count;
    // static keeps the filling to one run, outside the timed loop.
    static Database database;
    std::size_t nodes = 0;
    for (auto _ : state) {
        const auto rows = LoadCurveTreeRows(QavDataDm->db());
        const auto tree = BuildCurveTree(*rows, QStringLiteral("Standard"));
        // Reset per pass, so the counter describes a single tree: a series with five curves adds
        // 6, and the top nodes are not counted.
        nodes = 0;
        for (const CurveTreeNode& top : tree)
            for (const CurveTreeNode& series : top.children)
                nodes += 1 + series.children.size();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["series+curves"] = double(nodes);
}
BENCHMARK(TreeOfThousandSeries)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    // Qt loads SQL drivers as plugins, which needs the application object before the database is
    // opened.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
