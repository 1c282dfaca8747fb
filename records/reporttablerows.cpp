#include "records/reporttablerows.h"

#include "platform/widgets/gridadapter.h"

#include <algorithm>

using namespace corvala::report;

namespace {

constexpr double kCellWidth = 50;
constexpr double kRowHeight = 17;
constexpr double kFirstRowTop = 34;
constexpr double kHeaderTop = kFirstRowTop - kRowHeight;
constexpr std::array<double, kReportTableColumns> kColumnLeft = {10, 61, 111, 161};
constexpr int kCellPointSize = 8;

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
    label->Font.setPointSize(kCellPointSize);
    label->FrameStyle.sides = FrameBottom | FrameRight | (column == 1 ? FrameLeft : FrameNone);
    return label;
}

}  // namespace

int PrintedTableRows(int gridRows)
{
    return std::clamp(gridRows - 1, 0, kReportTableMaxRows);
}

double TableBandHeight(double designHeight, int gridRows)
{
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
    cell->FontColor = colour.isValid() ? colour : QColor(Qt::black);
}
