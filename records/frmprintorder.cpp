/*
 * Prints the jobs grid as five columns under a shaded header. PrintJobList borrows the grid, notes
 * which number to show and runs the report; before printing, the columns are placed to suit the
 * texts, and NeedData then fills one line per grid row. Header labels, cell labels and grid
 * columns sit in separate lists of five in the same order, so adding or moving a column means
 * changing all of them together. The places given in the constructor are replaced at each run.
 */
#include "records/frmprintorder.h"

#include "platform/widgets/gridadapter.h"
#include "records/jobstore.h"
#include "records/reportcaptions.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace corvala::report;

namespace {
constexpr double kHeaderHeight = 22;
constexpr double kLineHeight = 18;
// Left edges of the five columns; the last runs to the band's end. The
// first keeps clear of the header's left rule as the others of their gaps.
constexpr double kColumnLeft[] = {8, 84, 330, 430, 620};

constexpr double kColumnGap = 6;
constexpr double kTableLeft = 8;

// Places a label at its design position, ending 6 before the next column: column 0 runs from 8 to
// 78, so it is 70 wide. The last column ends 4 before the band's edge.
Label* AddLabel(Band* band, const QString& name, int column, double bandWidth, double top)
{
    const double left = kColumnLeft[column];
    const double right = column + 1 < 5 ? kColumnLeft[column + 1] - 6 : bandWidth - 4;
    auto* label = band->add<Label>(name, left, top, right - left, 16);
    label->Font = QFont(QStringLiteral("Arial"), 9);
    label->AutoSize = false;
    return label;
}
}  // namespace

TFrmPrintOrder::TFrmPrintOrder(QObject* parent) : TReportFrame(kReportTitle, parent)
{
    setObjectName(QStringLiteral("FrmPrintOrder"));
    const double width = Report->bandWidth();

    // The 4 beyond the shaded box leaves a gap between the header and the first line.
    BandHeader = Report->addBand(BandType::ColumnHeader, QStringLiteral("BandHeader"), kHeaderHeight + 4);
    rShapeHeaders = BandHeader->add<Shape>(QStringLiteral("rShapeHeaders"), 0, 0, width, kHeaderHeight);
    rShapeHeaders->Brush = QBrush(QColor(241, 239, 226));
    const std::pair<const char*, const char*> headers[] = {
        {"rlNr", "No."}, {"rlOrder", "Order"}, {"rlDate", "Date"}, {"rlCustomer", "Customer"}, {"rlUser", "User"}};
    // Pointers to the members let one loop create the labels and store each in its own field; the
    // order must match the names above.
    Label** headerLabels[] = {&rlNr, &rlOrder, &rlDate, &rlCustomer, &rlUser};
    for (int column = 0; column < 5; ++column) {
        Label* label = AddLabel(BandHeader, QString::fromLatin1(headers[column].first), column, width, 3);
        label->Font.setBold(true);
        // The text number follows the column, from 6302 for the first to 6306 for the last, so
        // reordering the headers would give them each other's texts.
        MakeTranslated(label, 6302 + column, QString::fromLatin1(headers[column].second));
        *headerLabels[column] = label;
    }

    BandDetail = Report->addBand(BandType::Detail, QStringLiteral("BandDetail"), kLineHeight);
    const char* cellNames[] = {"rlONr", "rlOOrder", "rlODate", "rlOCustomer", "rlOUser"};
    Label** cellLabels[] = {&rlONr, &rlOOrder, &rlODate, &rlOCustomer, &rlOUser};
    for (int column = 0; column < 5; ++column)
        *cellLabels[column] = AddLabel(BandDetail, QString::fromLatin1(cellNames[column]), column, width, 1);

    BandSummary = Report->addBand(BandType::Summary, QStringLiteral("BandSummary"), 48);
    rMemoComment->setGeometry(0, 8, width, 40);
    BandSummary->adopt(rMemoComment);
    Report->OnNeedData = [this] { return NeedData(); };
}

TFrmPrintOrder::~TFrmPrintOrder() = default;

void TFrmPrintOrder::ApplyLanguageTexts()
{
    for (Label* label : {rlNr, rlOrder, rlDate, rlCustomer, rlUser})
        TakeTranslatedCaption(label);
}

void TFrmPrintOrder::PrintJobList(const corvala::GridAdapter& grid)
{
    // Both fields must be set before RunReport, since placing the columns and filling the lines
    // read them. Reading the setting once keeps the measured and the printed number column the
    // same.
    Grid = &grid;
    OrderNoUsed = TFrmOrders::OrderNoUsed();
    RunReport();
    Grid = nullptr;
}

std::array<int, 5> TFrmPrintOrder::GridColumns() const
{
    // The order must match the label arrays in PlaceColumns and NeedData, which pair by index.
    return {OrderNoUsed ? kOrderNoColumn : 0, kNameColumn, kDateColumn, kCustomerColumn, kOperatorColumn};
}

void TFrmPrintOrder::ReportBeforePrint()
{
    // NeedData adds one before it reads, so starting from 0 skips the grid's header row.
    gJobReportRow = 0;
    PlaceColumns();
}

void TFrmPrintOrder::PlaceColumns()
{
    // Numbers and dates print whole; names share what is left.
    const std::array<Label*, 5> headers = {rlNr, rlOrder, rlDate, rlCustomer, rlUser};
    const std::array<Label*, 5> cells = {rlONr, rlOOrder, rlODate, rlOCustomer, rlOUser};
    const std::array<int, 5> columns = GridColumns();
    std::vector<TableColumnWidth> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The design width reaches to the next column's left edge; the gap is taken off below. For
        // column 0 that is 84 - 8 = 76, then 70.
        const double design = (c + 1 < columns.size() ? kColumnLeft[c + 1] : Report->bandWidth()) - kColumnLeft[c];
        double need = WholeTextWidth(headers[c]->Font, headers[c]->Caption);
        // Without a grid only the header texts are measured.
        for (int row = 1; Grid && row < Grid->rowCount(); ++row)
            need = std::max(need, WholeTextWidth(cells[c]->Font, Grid->cell(columns[c], row)));
        widths.push_back({design - kColumnGap, need, c == 0 || c == 2});
    }
    // What is left for text after both margins and the four gaps: a band 720 wide would give 720 -
    // 16 - 24 = 680.
    const double total = Report->bandWidth() - 2 * kTableLeft - kColumnGap * (columns.size() - 1);
    const std::vector<double> shared = ShareColumnWidths(widths, total);
    double left = kTableLeft;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (Label* label : {headers[c], cells[c]}) {
            label->Left = left;
            label->Width = shared[c];
        }
        left += shared[c] + kColumnGap;
    }
}

bool TFrmPrintOrder::NeedData()
{
    ++gJobReportRow;
    if (!Grid || gJobReportRow >= Grid->rowCount())
        return false;
    const int row = gJobReportRow;
    const std::array<Label*, 5> cells = {rlONr, rlOOrder, rlODate, rlOCustomer, rlOUser};
    const std::array<int, 5> columns = GridColumns();
    // The caption is fitted against the label, whose width PlaceColumns has already set for this
    // run.
    for (std::size_t c = 0; c < cells.size(); ++c)
        cells[c]->Caption = FittedCaption(*cells[c], Grid->cell(columns[c], row));
    return true;
}
