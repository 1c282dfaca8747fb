// The results list of 10 000 rows: both passes of the report (the page count,
// then the pages the preview shows), from the filled grid to the pages ready.
#include "platform/widgets/gridadapter.h"
#include "records/frmprintlist.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {
// A results grid as a search fills it: the id hidden, twelve value columns
// shown with data, the rest shown but empty.
void fillResultsGrid(corvala::GridAdapter& grid, int rows)
{
    grid.setRowCount(rows + 1);
    grid.hideColumn(0);
    for (int column = 1; column < grid.columnCount(); ++column) {
        grid.setCell(column, 0, QStringLiteral("Value %1").arg(column));
        grid.setColumnWidth(column, column == 1 ? 12 : 52);
    }
    for (int row = 1; row <= rows; ++row) {
        grid.setCell(0, row, QString::number(row));
        grid.setCell(2, row, QStringLiteral("Job %1").arg(row % 97));
        for (int column = 3; column <= 13; ++column)
            grid.setCell(column, row, QString::number((row * column) % 1000 / 10.0, 'f', 1));
    }
}
}  // namespace

static void ResultsListTenThousandRows(benchmark::State& state)
{
    corvala::GridAdapter grid(37);
    fillResultsGrid(grid, 10000);
    TFrmPrintList form;
    form.SetGrid(&grid);
    int pages = 0;
    for (auto _ : state) {
        form.Report->Prepare().reset();
        auto printer = form.Report->Generate();
        pages = printer->PageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(ResultsListTenThousandRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
