/*
 * Prints a comparison of curves in one report band: a copy of the chart, a legend table below it,
 * then the operator and the comment. The constructor lays out the fixed parts once;
 * PrintComparison copies the chart, lets FillLegend write the legend and then runs the report.
 * Legend rows are made when first needed and stay in LegendRows for later prints, so each fill
 * disables them all and enables only the rows it uses. Column widths are shared out once the texts
 * are in place, and the band's height follows the last row used.
 */
#include "records/frmprintcompchart.h"

#include "platform/widgets/gridadapter.h"
#include "records/reportcaptions.h"

#include <QTime>

#include <algorithm>

using namespace corvala::report;

namespace {

constexpr double kBandHeight = 873;
constexpr double kUserLeft = 16;
constexpr double kUserRight = 681;
constexpr double kRowHeight = 17;
constexpr double kLegendHeaderTop = 416;
constexpr double kFirstLegendTop = 434;
constexpr int kLegendPointSize = 10;
constexpr double kCellPadding = 3;
// The operator's line below the last legend row, the comment below it.
constexpr double kUserGap = 16;
constexpr double kCommentGap = 26;
constexpr double kCommentDesignHeight = 22;
constexpr double kBandBottomMargin = 10;
// The legend headers' cream background (0x00FFFBF0 as a Windows colour).
const QColor kHeaderBackground(0xF0, 0xFB, 0xFF);

struct LegendColumn {
    double left;
    double width;
};
// Left edge and width of the colour, job, series and curve cells. The last three adjoin, as 65 +
// 273 = 338 and 338 + 150 = 488, and together are 623 wide, the space that PlaceLegendColumns
// shares out anew.
constexpr std::array<LegendColumn, 4> kLegendColumns = {{{34, 30}, {65, 273}, {338, 150}, {488, 200}}};

// List columns of `sgCurve`.
constexpr int kColourColumn = 0;
// An empty cell in this column means that the row holds no curve and is left out of the legend.
constexpr int kFilledColumn = 1;
constexpr int kJobColumn = 2;
constexpr int kSeriesIdColumn = 3;
constexpr int kSeriesDateColumn = 4;
constexpr int kSeriesTimeColumn = 5;
constexpr int kCurveNameColumn = 9;

Label* LegendLabel(Band* band, const QString& name, double left, double top, double width, unsigned frame)
{
    auto* label = band->add<Label>(name, left, top, width, kRowHeight);
    label->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    label->AutoSize = false;
    label->FitWidth = true;  // a long job or curve name stays in its cell
    label->Padding = kCellPadding;
    label->Font.setPointSize(kLegendPointSize);
    label->FrameStyle.sides = frame;
    return label;
}

// Each header draws its right side, which also serves as the left side of its neighbour; only the
// first one needs a left side of its own.
Label* HeaderLabel(Band* band, const char* name, double left, double width, bool leftFrame)
{
    Label* label = LegendLabel(band, QString::fromLatin1(name), left, kLegendHeaderTop, width,
                               FrameTop | FrameBottom | FrameRight | (leftFrame ? FrameLeft : FrameNone));
    label->Transparent = false;
    label->Color = kHeaderBackground;
    return label;
}

// A cell outside the list reads as empty, so FillLegend can count up to kLegendMaxRows without
// asking how many rows the list has.
QString ListCell(const corvala::GridAdapter& list, int column, int row)
{
    return row < list.rowCount() && column < list.columnCount() ? list.cell(column, row) : QString();
}

}  // namespace

// Joins id, date and time, with the time cut to hours and minutes: id 12 and time 9:5:30 end up as
// "12 - ", the date and " 09:05". A time that is empty or fits neither format is left out,
// together with the space before it.
QString LegendSeriesText(const QString& id, const QString& date, const QString& time)
{
    const QString trimmed = time.trimmed();
    QTime read;
    for (const char* format : {"h:m:s", "h:m"}) {
        read = QTime::fromString(trimmed, QString::fromLatin1(format));
        if (read.isValid())
            break;
    }
    const QString series = id + QStringLiteral(" - ") + date;
    return read.isValid() ? series + QLatin1Char(' ') + read.toString(QStringLiteral("hh:mm")) : series;
}

TFrmPrintCompChart::TFrmPrintCompChart(QObject* parent) : TReportFrame(kReportTitle, parent)
{
    setObjectName(QStringLiteral("FrmPrintCompChart"));
    BandChart = Report->addBand(BandType::Summary, QStringLiteral("BandChart"), kBandHeight);
    rChart = BandChart->add<ChartPrintable>(QStringLiteral("rChart"), 7, 1, 706, 408);

    rlNo = HeaderLabel(BandChart, "rlNo", 34, 30, true);
    rlJob = HeaderLabel(BandChart, "rlJob", 64, 274, false);
    MakeTranslated(rlJob, 7002, QStringLiteral("Job"));
    rlSeries = HeaderLabel(BandChart, "rlSeries", 338, 150, false);
    MakeTranslated(rlSeries, 11001, QStringLiteral("Series"));
    rlCurve = HeaderLabel(BandChart, "rlCurve", 488, 200, false);
    MakeTranslated(rlCurve, 7004, QStringLiteral("Curve"));
    // These labels take the place of the first legend row; FillLegend empties their captions, and
    // the rows from MakeLegendRows carry the printed texts.
    const auto designRow = [this](const char* name, double left, double width) {
        return LegendLabel(BandChart, QString::fromLatin1(name), left, kFirstLegendTop, width, FrameNone);
    };
    rlOColor = designRow("rlOColor", 34, 30);
    rlOJob = designRow("rlOJob", 64, 274);
    rlOSeries = designRow("rlOSeries", 338, 150);
    rlOCurve = designRow("rlOCurve", 488, 200);

    // The tops given here and below last only until FillLegend calls PlaceUserAndComment, which
    // moves both lines before each print.
    rlUser = BandChart->add<Label>(QStringLiteral("rlUser"), 16, 793, 150, 18);
    MakeTranslated(rlUser, 1905, QStringLiteral("Auswertung"));
    rlOUser = BandChart->add<Label>(QStringLiteral("rlOUser"), 176, 793, 500, 18);
    rlOUser->Font.setBold(true);
    BandChart->adopt(rMemoComment);
    rMemoComment->setGeometry(16, 819, 665, kCommentDesignHeight);
}

// For three rows the operator's line is at 434 + 3 * 17 + 16 = 501, the comment at 527, and the
// band is 527 + 22 + 10 = 559 high. The comment counts with its design height, not with the length
// of its text.
void TFrmPrintCompChart::PlaceUserAndComment(int legendRows)
{
    // Right below the legend: a long comment keeps to the chart's page while
    // the page has room for it.
    const double userTop = kFirstLegendTop + legendRows * kRowHeight + kUserGap;
    rlUser->Top = userTop;
    rlOUser->Top = userTop;
    rMemoComment->Top = userTop + kCommentGap;
    BandChart->Height = rMemoComment->Top + kCommentDesignHeight + kBandBottomMargin;
}

TFrmPrintCompChart::~TFrmPrintCompChart() = default;

// Rows count from 1, and row n must sit at index n - 1 of LegendRows, so new rows are only added
// at the end. With three rows present, a call for 1 to 5 makes just rows 4 and 5, the fourth at 3
// * 17 + 434 = 485.
void TFrmPrintCompChart::MakeLegendRows(int first, int last)
{
    last = std::min(last, kLegendMaxRows);
    for (int row = std::max(first, static_cast<int>(LegendRows.size()) + 1); row <= last; ++row) {
        const double top = (row - 1) * kRowHeight + kFirstLegendTop;
        std::array<Label*, 4> labels{};
        for (std::size_t c = 0; c < labels.size(); ++c) {
            const unsigned frame = FrameBottom | FrameRight | (c == 0 ? FrameLeft : FrameNone);
            labels[c] = LegendLabel(BandChart, QStringLiteral("R%1_%2").arg(row).arg(c + 1), kLegendColumns[c].left,
                                    top, kLegendColumns[c].width, frame);
            // A new row starts disabled; FillLegend enables it if the list has a curve for it.
            labels[c]->Enabled = false;
        }
        LegendRows.push_back(labels);
    }
}

void TFrmPrintCompChart::PrintComparison(const CompChartSource& source)
{
    // Without a chart the copy is skipped, but the legend is still filled and the report still
    // runs.
    if (source.chart)
        CopyChartIntoReport(*rChart, *source.chart);
    FillLegend(source);
    RunReport();
}

void TFrmPrintCompChart::FillLegend(const CompChartSource& source)
{
    for (Label* label : {rlNo, rlOColor, rlOJob, rlOSeries, rlOCurve})
        label->Caption.clear();
    rlOUser->Caption = source.operatorName;
    PlaceCaptionLines({{rlUser, rlOUser}}, kUserLeft, kUserRight);
    // Rows of an earlier print never show again, also when no curve is compared now.
    for (const auto& labels : LegendRows)
        for (Label* label : labels)
            label->Enabled = false;
    // Sets the positions for an empty legend, which stay in force when there is no list.
    PlaceUserAndComment(0);
    if (!source.list)
        return;
    // This is the position of the last filled row, not a count. With rows 1 and 3 filled it
    // becomes 3, and row 2 stays as a blank line.
    int lastRow = 0;
    const corvala::GridAdapter& list = *source.list;
    for (int row = 1; row <= kLegendMaxRows; ++row) {
        if (ListCell(list, kFilledColumn, row).isEmpty())
            continue;
        lastRow = row;
        // Asks for all rows from 1, so that skipped ones exist too and the index below is valid.
        MakeLegendRows(1, row);
        const auto& labels = LegendRows[static_cast<std::size_t>(row - 1)];
        for (Label* label : labels)
            label->Enabled = true;
        // The first cell shows the curve's colour as its background and has no text.
        labels[0]->Caption.clear();
        labels[0]->Transparent = false;
        labels[0]->Color = list.cellColor(kColourColumn, row);
        labels[1]->Caption = ListCell(list, kJobColumn, row);
        labels[2]->Caption = LegendSeriesText(ListCell(list, kSeriesIdColumn, row),
                                              ListCell(list, kSeriesDateColumn, row),
                                              ListCell(list, kSeriesTimeColumn, row));
        labels[3]->Caption = ListCell(list, kCurveNameColumn, row);
    }
    // Must follow the loop, because the widths are measured from the captions set there.
    PlaceLegendColumns();
    PlaceUserAndComment(lastRow);
}

void TFrmPrintCompChart::PlaceLegendColumns()
{
    // The series (id, date and time) prints whole; job and curve names share
    // the rest of the legend's width.
    const std::array<Label*, 3> headers = {rlJob, rlSeries, rlCurve};
    std::vector<TableColumnWidth> columns;
    for (std::size_t c = 1; c < kLegendColumns.size(); ++c) {
        double need = WholeTextWidth(headers[c - 1]->Font, headers[c - 1]->Caption);
        // Disabled rows may still hold the texts of an earlier print, so they do not count towards
        // the width.
        for (const auto& labels : LegendRows)
            if (labels[c]->Enabled)
                need = std::max(need, WholeTextWidth(labels[c]->Font, labels[c]->Caption));
        // The padding applies on both sides of the text, which adds 6 to the measured width.
        columns.push_back({kLegendColumns[c].width, need + 2 * kCellPadding, c == 2});
    }
    const LegendColumn& last = kLegendColumns.back();
    const double left = kLegendColumns[1].left;
    const std::vector<double> widths = ShareColumnWidths(columns, last.left + last.width - left);
    double at = left;
    for (std::size_t c = 1; c < kLegendColumns.size(); ++c) {
        const double width = widths[c - 1];
        for (const auto& labels : LegendRows) {
            labels[c]->Left = at;
            labels[c]->Width = width;
        }
        // The headers' frames meet the colour column's header.
        const double headerLeft = c == 1 ? rlNo->Left + rlNo->Width : at;
        headers[c - 1]->Left = headerLeft;
        // Keeps the header's right edge level with its column. At the design widths the job header
        // starts at 34 + 30 = 64 and its cells at 65, so it is 65 + 273 - 64 = 274 wide.
        headers[c - 1]->Width = at + width - headerLeft;
        at += width;
    }
}
