/*
 * Lays out a grid's printed table and the summary band that holds it beside a chart, at fixed band
 * coordinates. TTableChartBand builds the band once, with headers and 20 blank rows. Before a
 * print, PrepareRows disables the old rows, adds missing ones, sets the band height and returns
 * how many rows the caller must fill through ShowCell. Rows stay from print to print, so their
 * Enabled flag decides what prints.
 */
#include "records/reporttablerows.h"

#include "app/langtext.h"
#include "platform/widgets/gridadapter.h"
#include "records/reportcaptions.h"

#include <QHash>

#include <algorithm>

using namespace corvala::report;

namespace {

constexpr double kCellWidth = 50;
constexpr double kRowHeight = 17;
constexpr double kFirstRowTop = 34;
constexpr double kHeaderTop = kFirstRowTop - kRowHeight;
// With cells 50 wide the columns run 10-60, 61-111, 111-161 and 161-211, which leaves a gap of 11
// before the chart at 222.
constexpr std::array<double, kReportTableColumns> kColumnLeft = {10, 61, 111, 161};
constexpr int kCellPointSize = 8;

constexpr double kChartBandHeight = 500;
constexpr double kChartLeft = 222;
constexpr double kChartTop = 8;
constexpr double kChartWidth = 490;
constexpr double kChartHeight = 400;
constexpr double kUserTop = kChartTop + kChartHeight + 8;

// Rows count from 1: row 1 lies at 34, row 2 at 51, row 100 at 99 x 17 + 34 = 1717.
double rowTop(int row)
{
    return (row - 1) * kRowHeight + kFirstRowTop;
}

Label* makeCell(Band* band, const QString& name, int column, double top)
{
    auto* label = band->add<Label>(name, kColumnLeft[static_cast<std::size_t>(column - 1)], top, kCellWidth,
                                   kRowHeight);
    label->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    label->AutoSize = false;
    label->FitWidth = true;
    label->Font.setPointSize(kCellPointSize);
    // A cell takes its left and top edge from its neighbours, so inner lines are not drawn twice;
    // column 1 has no left neighbour and draws its own.
    label->FrameStyle.sides = FrameBottom | FrameRight | (column == 1 ? FrameLeft : FrameNone);
    return label;
}

}  // namespace

QString TableReportText(int number)
{
    static const QHash<int, QString> builtIn = {
        {24, QStringLiteral("No series")}, {50, QStringLiteral("No.")},   {51, QStringLiteral("Pos.")},
        {52, QStringLiteral("Ref.")},      {55, QStringLiteral("Meas.")}, {56, QStringLiteral("Diff.")},
        {85, QStringLiteral("Target check")}};
    const QString text = LangText(number);
    return text.isEmpty() ? builtIn.value(number) : text;
}

int PrintedTableRows(int gridRows)
{
    // The grid's header row is taken off first: 21 grid rows give 20, 150 give 100, and 0 or 1
    // give 0.
    return std::clamp(gridRows - 1, 0, kReportTableMaxRows);
}

double TableBandHeight(double designHeight, int gridRows)
{
    // 28 grid rows need 27 x 17 + 34 = 493 and keep a design height of 500; 29 need 510 and
    // stretch the band.
    return std::max(designHeight, PrintedTableRows(gridRows) * kRowHeight + kFirstRowTop);
}

TReportTableRows::TReportTableRows(Band* band) : band(band) {}

Label* TReportTableRows::MakeHeaderLabel(const QString& name, int column, const QString& caption)
{
    Label* label = makeCell(band, name, column, kHeaderTop);
    label->FrameStyle.sides |= FrameTop;
    label->Font.setBold(true);
    label->Caption = caption;
    return label;
}

Label* TReportTableRows::MakeDesignRowLabel(const QString& name, int column)
{
    return makeCell(band, name, column, rowTop(1));
}

void TReportTableRows::MakeTableRows(int first, int last)
{
    last = std::min(last, kReportTableMaxRows);
    // Starting after the last row made keeps a repeated call from making a row twice. `rows` is
    // indexed by position, so `first` must not lie beyond RowsMade() + 1, or Cell would return a
    // label of another row.
    for (int row = std::max(first, RowsMade() + 1); row <= last; ++row) {
        std::array<Label*, kReportTableColumns> cells{};
        for (int column = 1; column <= kReportTableColumns; ++column) {
            Label* cell = makeCell(band, QStringLiteral("R%1_%2").arg(row).arg(column), column, rowTop(row));
            cell->Enabled = false;
            cells[static_cast<std::size_t>(column - 1)] = cell;
        }
        rows.push_back(cells);
    }
}

Label* TReportTableRows::Cell(int row, int column) const
{
    return rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

void TReportTableRows::DisableRows()
{
    for (const auto& cells : rows)
        for (Label* cell : cells)
            cell->Enabled = false;
}

void TReportTableRows::ShowCell(int row, int column, const corvala::GridAdapter& grid, int gridColumn,
                                bool gridColour)
{
    Label* cell = Cell(row, column);
    cell->Enabled = true;
    cell->Caption = grid.cell(gridColumn, row);
    const QColor colour = gridColour ? grid.cellFontColor(gridColumn, row) : QColor();
    // Black is set explicitly because the label may still carry the colour of an earlier print.
    cell->FontColor = colour.isValid() ? colour : QColor(Qt::black);
}

// Rows is built from BandChart and so relies on BandChart being declared before it in the class.
TTableChartBand::TTableChartBand(Report* report, Memo* comment,
                                 const std::array<const char*, kReportTableColumns>& headerNames,
                                 const std::array<int, kReportTableColumns>& headerTexts)
    : BandChart(report->addBand(BandType::Summary, QStringLiteral("BandChart"), kChartBandHeight)),
      Rows(BandChart),
      headerTexts(headerTexts)
{
    // The table starts below the job header on the first page even where
    // the chart beside it must move on to the next.
    BandChart->AllowSplit = true;
    for (int column = 1; column <= kReportTableColumns; ++column) {
        const auto c = static_cast<std::size_t>(column - 1);
        Header[c] = Rows.MakeHeaderLabel(QString::fromLatin1(headerNames[c]), column, TableReportText(headerTexts[c]));
    }
    Rows.MakeTableRows(1, 20);
    rChart = BandChart->add<ChartPrintable>(QStringLiteral("rChart"), kChartLeft, kChartTop, kChartWidth,
                                            kChartHeight);
    rlUser = BandChart->add<Label>(QStringLiteral("rlUser"), kChartLeft, kUserTop, 150, 18);
    MakeTranslated(rlUser, 1905, QStringLiteral("Operator"));
    rlOUser = BandChart->add<Label>(QStringLiteral("rlOUser"), kChartLeft + 152, kUserTop, kChartWidth - 152, 18);
    rlOUser->Font.setBold(true);
    BandChart->adopt(comment);
    // The comment gets the space left under the operator line: top 440, height 500 - 416 - 28 =
    // 56.
    comment->setGeometry(kChartLeft, kUserTop + 24, kChartWidth, kChartBandHeight - kUserTop - 28);
    comment->WordWrap = true;
}

void TTableChartBand::TakeHeaderTexts()
{
    for (std::size_t c = 0; c < Header.size(); ++c)
        Header[c]->Caption = TableReportText(headerTexts[c]);
    PlaceCaptionLines({{rlUser, rlOUser}}, kChartLeft, kChartLeft + kChartWidth);
}

int TTableChartBand::PrepareRows(const corvala::GridAdapter* grid)
{
    Rows.DisableRows();
    // No grid counts as one holding just its header: no rows to fill, band at its design height.
    const int gridRows = grid ? grid->rowCount() : 1;
    const int rows = PrintedTableRows(gridRows);
    Rows.MakeTableRows(21, rows);
    BandChart->Height = TableBandHeight(kChartBandHeight, gridRows);
    return rows;
}
