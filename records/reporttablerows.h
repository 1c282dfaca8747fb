#pragma once
// The table of the curve and target reports: a header of four centred labels
// and up to 100 rows of four labels beneath it, filled from a window's grid.
// Rows are made as they are first needed and stay disabled until used, so a
// print never shows a row that an earlier, longer print filled.

#include "platform/widgets/report.h"

#include <QString>

#include <array>
#include <vector>

namespace corvala {
class GridAdapter;
}

inline constexpr int kReportTableMaxRows = 100;
inline constexpr int kReportTableColumns = 4;

// The height a band needs for the table of a grid of `gridRows` rows (its
// header row included): (rows - 1) x 17 + 34, at most 100 table rows, never
// below the band's design height.
double TableBandHeight(double designHeight, int gridRows);

// The data rows of a grid that the table prints: 1 to 100.
int PrintedTableRows(int gridRows);

// The texts of the curve and target reports by number (the table headers,
// the series placeholder, the target check), from the loaded language, else
// built in.
QString TableReportText(int number);

class TReportTableRows {
public:
    explicit TReportTableRows(corvala::report::Band* band);

    // A header label of column 1 to 4, above the first row.
    corvala::report::Label* MakeHeaderLabel(const QString& name, int column, const QString& caption);
    // A label at the place of row 1 and column 1 to 4 (a design row of the form).
    corvala::report::Label* MakeDesignRowLabel(const QString& name, int column);

    // Makes the rows from `first` to `last` that do not exist yet (at most 100).
    void MakeTableRows(int first, int last);
    int RowsMade() const { return static_cast<int>(rows.size()); }
    // Row 1 to RowsMade(), column 1 to 4.
    corvala::report::Label* Cell(int row, int column) const;

    void DisableRows();
    // Table row `row`, column `column` shows the grid's cell, in the grid's
    // font colour for that cell when it has one and `gridColour` is set.
    void ShowCell(int row, int column, const corvala::GridAdapter& grid, int gridColumn, bool gridColour);

private:
    corvala::report::Band* band;
    std::vector<std::array<corvala::report::Label*, kReportTableColumns>> rows;
};

// The summary band `BandChart` of the curve and target reports: the table at
// the left, the chart `rChart` to its right, and below the chart the operator
// (`rlUser` / `rlOUser`) and the comment.
class TTableChartBand {
public:
    // Header labels named `headerNames`, captioned by the texts `headerTexts`.
    TTableChartBand(corvala::report::Report* report, corvala::report::Memo* comment,
                    const std::array<const char*, kReportTableColumns>& headerNames,
                    const std::array<int, kReportTableColumns>& headerTexts);

    corvala::report::Band* BandChart;
    std::array<corvala::report::Label*, kReportTableColumns> Header{};
    TReportTableRows Rows;
    corvala::report::ChartPrintable* rChart;
    corvala::report::Label* rlUser;
    corvala::report::Label* rlOUser;

    // The header captions again from the language.
    void TakeHeaderTexts();
    // Every row disabled, the rows the grid needs made, the band's height
    // set; the number of rows to fill.
    int PrepareRows(const corvala::GridAdapter* grid);

private:
    std::array<int, kReportTableColumns> headerTexts;
};
