#pragma once
// The results-list report `FrmPrintList`: the rows of the results grid as a
// table of at most 15 columns, a running row number first, then the grid's
// shown columns that hold data, each as wide as on screen, in the grid's
// current order. The report asks for each detail row itself (no dataset).

#include "app/programwindows.h"
#include "records/reportframe.h"

#include <array>

namespace corvala {
class GridAdapter;
}

class TFrmPrintList : public TReportFrame, public ReportForm {
    Q_OBJECT
public:
    static constexpr int kColumns = 15;
    // The header band's width; a column ending beyond it is left out.
    static constexpr double kHeaderWidth = 718;
    // Where the last printed column ends.
    static constexpr double kTableRight = 720;
    static constexpr double kRowHeight = 17;
    // The row-number column: wide enough for a five-digit number in the
    // cells' font.
    static constexpr double kNumberWidth = 40;

    explicit TFrmPrintList(QObject* parent = nullptr);
    ~TFrmPrintList() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }

    corvala::report::Band* BandHeader;
    corvala::report::Band* BandDetail;
    corvala::report::Band* BandSummary;
    // Index k - 1 holds rl<k> and rlO<k>; column 1 is the row number.
    std::array<corvala::report::Label*, kColumns> rl{};
    std::array<corvala::report::Label*, kColumns> rlO{};
    // The grid column printed in column k (index k - 1), 0 when unused.
    std::array<int, kColumns> SourceColumn{};
    int UsedColumns = 1;
    // The grid row printed last.
    int RowCounter = 0;

    // The grid the next run reads (not owned; it must outlive the run).
    void SetGrid(const corvala::GridAdapter* grid) { this->grid = grid; }
    void PrepareColumns();
    bool ColumnIsEmpty(int column) const;

protected:
    void ReportBeforePrint() override;

private:
    bool NeedData();
    // The grid rows printed: 1 to this - 1.
    int RowEnd() const;
    void ResetColumns();
    // Columns that print whole (numbers, dates, serials) take their width
    // from the others; the others take what is free.
    void ShareColumns();
    // Column k takes grid column `column` at `left`; false when it would end
    // beyond the header band.
    bool TakeColumn(int k, int column, double left, double width);

    const corvala::GridAdapter* grid = nullptr;
};

// Prints the results table's list (`PrintResultsList`); false when nothing was printed.
bool PrintResultsList(ProgramWindows& windows);
