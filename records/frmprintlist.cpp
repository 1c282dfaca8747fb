/*
 * Fills a fixed set of header and cell labels from the results grid and feeds the report one
 * detail row at a time. Each run clears the columns, picks the grid columns that are shown and
 * hold data, shares the table width among them and rewinds the row counter. The report then pulls
 * rows through OnNeedData until NeedData returns false. Choosing columns, measuring widths and
 * feeding rows share one row limit, RowEnd, so they agree on which rows exist. The grid is
 * borrowed for the run, so SetGrid must come before RunReport.
 */
#include "records/frmprintlist.h"

#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/reportprinters.h"
#include "records/frmgrid.h"
#include "records/reportcaptions.h"

#include <algorithm>
#include <vector>

using namespace corvala::report;

namespace {
// Grid columns 0 and 1 are never listed; the report counts its rows itself in its own column 1.
constexpr int kFirstGridColumn = 2;
// The results grid's columns past this one (curve and hidden value columns)
// are never listed.
constexpr int kLastGridColumn = 26;
const QColor kHeaderColour(241, 239, 226);
// Between a cell's rules and its text.
constexpr double kCellPadding = 3;

// Columns whose values are never cut short: series, step number, measured
// values, date, time, device serial and program version.
bool PrintsWhole(int gridColumn)
{
    // These are grid column numbers, so callers pass a SourceColumn entry and not the report's
    // column k.
    return gridColumn == 3 || (gridColumn >= 5 && gridColumn <= 13) || gridColumn == 19 || gridColumn == 20
           || gridColumn == 24 || gridColumn == 25;
}

Label* CellLabel(Band* band, const QString& name, unsigned frameSides)
{
    // Created with no width and disabled; PrepareColumns sizes and enables the labels a run uses.
    auto* label = band->add<Label>(name, 0, 0, 0, TFrmPrintList::kRowHeight);
    label->Font = QFont(QStringLiteral("Arial"), 8);
    label->AutoSize = false;
    label->FitWidth = true;
    label->Padding = kCellPadding;
    label->FrameStyle.sides = frameSides;
    label->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    label->Enabled = false;
    return label;
}
}  // namespace

TFrmPrintList::TFrmPrintList(QObject* parent) : TReportFrame(kResultsReportTitle, parent)
{
    setObjectName(QStringLiteral("FrmPrintList"));
    BandHeader = Report->addBand(BandType::ColumnHeader, QStringLiteral("BandHeader"), kRowHeight);
    BandDetail = Report->addBand(BandType::Detail, QStringLiteral("BandDetail"), kRowHeight);
    BandSummary = Report->addBand(BandType::Summary, QStringLiteral("BandSummary"), 48);
    // 8 of space plus 40 of comment fill the summary band's 48 exactly.
    rMemoComment->setGeometry(0, 8, Report->bandWidth(), 40);
    BandSummary->adopt(rMemoComment);
    for (int k = 1; k <= kColumns; ++k) {
        rl[k - 1] = CellLabel(BandHeader, QStringLiteral("rl%1").arg(k), FrameAll);
        // Cells have no top rule: the header or the row above already draws that line with its
        // bottom rule.
        rlO[k - 1] = CellLabel(BandDetail, QStringLiteral("rlO%1").arg(k), FrameLeft | FrameRight | FrameBottom);
    }
    Report->OnNeedData = [this] { return NeedData(); };
}

TFrmPrintList::~TFrmPrintList() = default;

void TFrmPrintList::ReportBeforePrint()
{
    PrepareColumns();
    // NeedData counts on from this value, so without the reset a second pass would start behind
    // the last row and print none.
    RowCounter = 0;
}

void TFrmPrintList::ResetColumns()
{
    for (int k = 0; k < kColumns; ++k) {
        for (Label* label : {rl[k], rlO[k]}) {
            label->Caption.clear();
            label->Enabled = false;
            label->Left = 0;
        }
        SourceColumn[k] = 0;
    }
    // The row number always takes column 1, so the count never falls below 1.
    UsedColumns = 1;
}

void TFrmPrintList::PrepareColumns()
{
    ResetColumns();
    Label* number = rl[0];
    const QString numberText = ReportText(50);
    number->Caption = numberText.isEmpty() ? QStringLiteral("No.") : numberText;
    number->Transparent = false;
    number->Color = kHeaderColour;
    number->Alignment = Qt::AlignCenter;
    for (Label* label : {rl[0], rlO[0]}) {
        label->Width = kNumberWidth;
        label->Enabled = true;
    }
    // Without a grid only the row-number header is set up, and RowEnd gives 1, so no detail row
    // follows.
    if (!grid)
        return;

    double left = kNumberWidth;
    for (int column = kFirstGridColumn; column <= kLastGridColumn && UsedColumns < kColumns; ++column) {
        if (grid->isColumnHidden(column) || ColumnIsEmpty(column))
            continue;
        const int k = UsedColumns + 1;
        // The first column that does not fit ends the list; a narrower one behind it is not pulled
        // forward, which keeps the grid's order without gaps.
        if (!TakeColumn(k, column, left, grid->columnWidth(column)))
            break;
        left += rl[k - 1]->Width;
        UsedColumns = k;
    }
    if (UsedColumns > 1) {
        // The last column is stretched to the table's edge before the widths are shared: one
        // starting at 600 with width 80 goes in as 120.
        for (Label* label : {rl[UsedColumns - 1], rlO[UsedColumns - 1]})
            label->Width = kTableRight - label->Left;
        ShareColumns();
    }
}

// Measures the widest text of each used column, header included, then lets ShareColumnWidths
// divide the table. All rows are read for each column, so the work grows with rows times columns.
void TFrmPrintList::ShareColumns()
{
    std::vector<TableColumnWidth> columns;
    for (int k = 1; k <= UsedColumns; ++k) {
        Label* header = rl[k - 1];
        Label* cell = rlO[k - 1];
        const int source = SourceColumn[k - 1];
        double need = WholeTextWidth(header->Font, header->Caption);
        for (int row = 1; row < RowEnd(); ++row)
            need = std::max(need, WholeTextWidth(cell->Font, k == 1 ? QString::number(row) : grid->cell(source, row)));
        // The need includes the padding on both sides, so a text 50 wide asks for 56. Column 1 has
        // no source column and is marked whole by its position.
        columns.push_back({header->Width, need + 2 * kCellPadding, k == 1 || PrintsWhole(source)});
    }
    const std::vector<double> widths = ShareColumnWidths(columns, kTableRight);
    // Sharing can change each width, so the left edges set by TakeColumn are worked out again from
    // 0.
    double left = 0;
    for (int k = 1; k <= UsedColumns; ++k) {
        for (Label* label : {rl[k - 1], rlO[k - 1]}) {
            label->Left = left;
            label->Width = widths[static_cast<std::size_t>(k - 1)];
        }
        left += widths[static_cast<std::size_t>(k - 1)];
    }
}

bool TFrmPrintList::TakeColumn(int k, int column, double left, double width)
{
    Label* header = rl[k - 1];
    Label* cell = rlO[k - 1];
    // Tested before anything is changed, so a refused column leaves its labels disabled. At left
    // 640 a width of 78 ends at 718 and is taken, while 79 is refused.
    if (left + width > kHeaderWidth)
        return false;
    SourceColumn[k - 1] = column;
    header->Caption = grid->cell(column, 0);
    header->Transparent = false;
    header->Color = kHeaderColour;
    header->Alignment = Qt::AlignCenter;
    for (Label* label : {header, cell}) {
        label->Left = left;
        label->Width = width;
        label->Enabled = true;
    }
    return true;
}

int TFrmPrintList::RowEnd() const
{
    if (!grid)
        return 1;
    const int rows = grid->rowCount();
    // The grid keeps one data row even when it lists nothing; a blank one is
    // no result.
    if (rows == 2) {
        // Hidden columns are looked at too, so a row with text only in one of those still counts
        // as a result.
        for (int column = 0; column < grid->columnCount(); ++column)
            if (!grid->cell(column, 1).isEmpty())
                return rows;
        return 1;
    }
    return rows;
}

bool TFrmPrintList::ColumnIsEmpty(int column) const
{
    if (!grid)
        return true;
    const int end = RowEnd();
    for (int row = 1; row < end; ++row)
        if (!grid->cell(column, row).isEmpty())
            return false;
    return true;
}

bool TFrmPrintList::NeedData()
{
    // Counts before reading, because grid row 0 holds the headers. With four grid rows the calls
    // print rows 1, 2 and 3, and the fourth call ends the report.
    ++RowCounter;
    if (RowCounter >= RowEnd())
        return false;
    rlO[0]->Caption = QString::number(RowCounter);
    for (int k = 2; k <= UsedColumns; ++k)
        rlO[k - 1]->Caption = grid->cell(SourceColumn[k - 1], RowCounter);
    return true;
}

bool PrintResultsList(ProgramWindows& windows)
{
    auto* form = dynamic_cast<TFrmPrintList*>(windows.FrmPrintList);
    auto* table = dynamic_cast<TFrmGrid*>(windows.FrmGrid);
    if (!printerInstalled() || !gPrintFormsReady || !form) {
        corvala::dialogs().warning(ReportText(190));
        return false;
    }
    // Unlike the cases above, a missing results window gives no warning.
    if (!table)
        return false;
    form->SetGrid(table->sgValue);
    form->RunReport();
    // The form does not own the grid, so it keeps no pointer to it after the run.
    form->SetGrid(nullptr);
    return true;
}
