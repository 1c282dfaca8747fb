// The curve, target and comparison reports on their pages and in PDF: the
// editor's two columns and the measured curve's four, the series' operator
// and device, table length and band height, tolerance colours, the job
// header's fallback and details switch, pass and fail marks and serials,
// the comparison legend's rows, and the chart's axis titles.

#include "records/frmprintcompchart.h"
#include "records/frmprintcurve.h"
#include "records/frmprinttarget.h"

#include "app/pcheck.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/reportrenderer.h"
#include "records/frmpreview.h"
#include "records/frmprintselect.h"
#include "records/jobstore.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/records/databasefixture.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QValueAxis>

using namespace corvala;
using namespace corvala::report;

namespace {

// Every element of the pages placed by a printable of that name.
std::vector<const PageElement*> Placed(const ReportPrinter& printer, const QString& name)
{
    // Pages are searched in order, so the first entry is the earliest placement. The pointers are
    // not owned here and are meant for use while the caller still holds the printer.
    std::vector<const PageElement*> found;
    for (const Page& page : printer.pages())
        for (const PageElement* element : page.findAll(name))
            found.push_back(element);
    return found;
}

// A hit on whichever page counts; a printable that is disabled or left out of the print has no
// element at all.
bool IsPlaced(const ReportPrinter& printer, const char* name)
{
    return !Placed(printer, QString::fromLatin1(name)).empty();
}

QString PlacedText(const ReportPrinter& printer, const char* name)
{
    const auto found = Placed(printer, QString::fromLatin1(name));
    return found.empty() ? QStringLiteral("<none>") : found.front()->text();
}

// Table rows printed: the cells of column `column` placed.
int PrintedRows(const ReportPrinter& printer, int column)
{
    // A row counts once even if its cell stands on several pages, and all possible row numbers are
    // tried, so rows left over from a longer print would be counted too. Ten rows in column 1 are
    // the cells R1_1 to R10_1.
    int rows = 0;
    for (int r = 1; r <= kReportTableMaxRows; ++r)
        rows += IsPlaced(printer, QStringLiteral("R%1_%2").arg(r).arg(column).toLatin1().constData()) ? 1 : 0;
    return rows;
}

const TextElement& TextOf(const ReportPrinter& printer, const QString& name)
{
    const auto found = Placed(printer, name);
    EXPECT_FALSE(found.empty()) << name.toStdString();
    // A cast to a reference throws std::bad_cast when the element is not a text, so a wrong kind
    // of element fails the test here. The returned reference is for use while the printer lives.
    return dynamic_cast<const TextElement&>(*found.front());
}

// A chart as the curve windows draw it: axes with titles and two series.
std::unique_ptr<ChartWidget> CurveChart()
{
    auto chart = std::make_unique<ChartWidget>();
    // The axes are fixed by hand, so the chart's scale does not depend on the points appended
    // below.
    chart->setAxisRange(Qt::Horizontal, 0, 100);
    chart->setAxisRange(Qt::Vertical, 0, 100);
    chart->bottomAxis()->setTitleText(QStringLiteral("Tone value file"));
    chart->leftAxis()->setTitleText(QStringLiteral("Tone value plate"));
    ChartLineSeries* reference = chart->addLineSeries(QStringLiteral("Reference"));
    // Eleven points on a straight line, at x 0, 10 and so on up to 100; x 50 has y 45.
    for (int x = 0; x <= 100; x += 10)
        reference->append(x, x * 0.9);
    return chart;
}

// A step grid of `points` rows: Pos., Ref., +Tol, -Tol, Mess., Diff.; the
// difference of the rows in `outside` is out of tolerance and red.
std::unique_ptr<GridAdapter> StepGrid(int points, const std::set<int>& outside = {})
{
    auto grid = std::make_unique<GridAdapter>(11);
    // One row more than the points, because row 0 is the header row.
    grid->setRowCount(points + 1);
    for (int r = 1; r <= points; ++r) {
        const bool bad = outside.count(r) != 0;
        grid->setCell(0, r, QString::number(r));
        grid->setCell(1, r, QString::number(r * 3));
        grid->setCell(2, r, QStringLiteral("%1.0").arg(r * 3 + 2));
        grid->setCell(3, r, QStringLiteral("3.0"));
        grid->setCell(4, r, QStringLiteral("3.0"));
        // The measured value and difference are made to agree: for row 4 column 2 is 14.0, so an
        // outside row measures 20.0 and differs by 6.0, and an inside row measures 15.0 and
        // differs by 1.0. The red is set here by hand, not worked out from the tolerances.
        grid->setCell(5, r, QStringLiteral("%1.0").arg(r * 3 + (bad ? 8 : 3)));
        grid->setCell(6, r, bad ? QStringLiteral("6.0") : QStringLiteral("1.0"));
        grid->setCellFontColor(6, r, bad ? QColor(Qt::red) : QColor(Qt::black));
    }
    return grid;
}

// Common ground of the three report fixtures. The print-options dialog is a global the reports
// consult, so it is made anew for a test, and the databases and recorded message dialogs exist
// before it as members.
class ReportForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        FrmPrintSelect = new TFrmPrintSelect;
        setDetails(true);
    }
    void TearDown() override
    {
        delete FrmPrintSelect;
        // Cleared so that code running after this point finds null and not a deleted dialog.
        FrmPrintSelect = nullptr;
    }
    static void setDetails(bool ticked)
    {
        // Enabled as well as ticked, since the two states are separate: a box can stay ticked
        // while disabled, which is the case for a curve without a job.
        FrmPrintSelect->CheckDetails->setEnabled(true);
        FrmPrintSelect->CheckDetails->setChecked(ticked);
    }

    RecordsDatabaseScope databases;
    RecordingDialogs recorded;
    // Declared after the recorder it refers to, so the recorder is still alive when the scope
    // ends.
    ScopedDialogs scoped{recorded};
};

class CurveReport : public ReportForms {
protected:
    void SetUp() override
    {
        // Must come first, as the base makes the print-options dialog.
        ReportForms::SetUp();
        // The header asks these functions for program state. Replacing them gives fixed answers,
        // and the names Lea, Jan and Ida tell which source an operator came from.
        form.Header->Sources.orderNoShown = [] { return true; };
        form.Header->Sources.operatorName = [] { return QStringLiteral("Logged-in Lea"); };
        JobRow job = EmptyJobRow();
        job[kNameColumn] = QStringLiteral("Label run 12");
        job[kOperatorColumn] = QStringLiteral("Job owner Jan");
        job[6] = QStringLiteral("Press 4");
        // A failed insert leaves 0, which the reports treat as having no job, so the job name
        // checks would then fail.
        jobId = int(JobStore().InsertJob(job).value_or(0));
        // The source holds plain pointers. A test that puts a new grid into `grid` destroys the
        // old one and has to set source.grid again before printing.
        source.grid = grid.get();
        source.chart = chart.get();
        source.jobId = jobId;
        source.jobCaption = QStringLiteral("Job of the curve window");
    }
    void measuredSeries()
    {
        // A series needs two rows that share number 7: one in `measure` for the series and one in
        // `data` for its results, which carries device and operator.
        QSqlQuery query(QavDataDm->db());
        ASSERT_TRUE(query.exec(
            QStringLiteral("insert into measure (id,qavdate,qavtime,orderid) values (7,'17.12.2026','09:30',%1)")
                .arg(jobId)));
        ASSERT_TRUE(query.exec(
            QStringLiteral("insert into data (Device,Operator,JobId,MeasId) values ('QM150 #7','Ida',%1,7)")
                .arg(jobId)));
        source.measured = true;
        // The caption has to begin with the same 7, because the report takes the series number
        // from the text before the dash.
        source.seriesCaption = QStringLiteral("7 - 17.12.2026 09:30");
    }
    // Follows the steps of a real print without a preview: the form is filled first, then
    // prepared, then turned into pages. It can be called again on the same form, which keeps its
    // table rows, and the reprint tests depend on that.
    std::unique_ptr<ReportPrinter> print()
    {
        if (source.chart)
            CopyChartIntoReport(*form.rChart, *source.chart);
        form.FillJob(source);
        form.FillTable(source);
        form.Report->Prepare();
        return form.Report->Generate();
    }

    // As a member, the form is constructed before SetUp makes the print-options dialog and
    // destroyed after TearDown deletes it, so it cannot use that dialog in its constructor or
    // destructor.
    TFrmPrintCurve form;
    std::unique_ptr<GridAdapter> grid = StepGrid(10);
    std::unique_ptr<ChartWidget> chart = CurveChart();
    CurveReportSource source;
    int jobId = 0;
};

}  // namespace

TEST(SeriesCaption, TheIdIsTheNumberBeforeTheFirstDash)
{
    // Blanks around the number are accepted. The other inputs give 0: no dash, no number before
    // the dash, or an empty caption; 0 then stands for no series.
    EXPECT_EQ(SeriesIdOfCaption(QStringLiteral(" 12 - 17.12.2026 09:30")), 12);
    EXPECT_EQ(SeriesIdOfCaption(QStringLiteral("12")), 0);
    EXPECT_EQ(SeriesIdOfCaption(QStringLiteral("x - 17.12.2026")), 0);
    EXPECT_EQ(SeriesIdOfCaption(QString()), 0);
}

TEST(ReportTable, BandHeightFollowsTheGridUpToOneHundredRows)
{
    struct Case {
        double design;
        int gridRows;
        int printed;
        double height;
    };
    // Rows take 17 each plus 34, and the result never falls below the design height. A grid of 10
    // rows has 9 under its header: 9 * 17 + 34 = 187, which beats 150 but not 500. With 30 rows it
    // is 544, and 150 rows are cut to 100.
    const Case cases[] = {{150, 10, 9, 187}, {500, 10, 9, 500}, {500, 31, 30, 544}, {500, 1, 0, 500},
                          {500, 151, 100, 100 * 17 + 34}};
    for (const Case& c : cases) {
        EXPECT_EQ(PrintedTableRows(c.gridRows), c.printed) << c.gridRows;
        EXPECT_DOUBLE_EQ(TableBandHeight(c.design, c.gridRows), c.height) << c.gridRows;
    }
}

TEST_F(CurveReport, FromTheEditorTwoColumnsTheSeriesPlaceholderAndNoDevice)
{
    const auto printer = print();
    // An error in reading the job or series would be reported in a message dialog, so an empty
    // record means that the queries went through.
    EXPECT_TRUE(recorded.texts().isEmpty()) << recorded.texts().join('|').toStdString();
    EXPECT_EQ(PrintedRows(*printer, 1), 10);
    EXPECT_EQ(PrintedRows(*printer, 2), 10);
    // Without a measured series the grid's measured value and difference are left out, although
    // the grid has them filled.
    EXPECT_EQ(PrintedRows(*printer, 3), 0);
    EXPECT_EQ(PrintedRows(*printer, 4), 0);
    EXPECT_TRUE(IsPlaced(*printer, "rlPos"));
    EXPECT_FALSE(IsPlaced(*printer, "rlMeas"));
    EXPECT_FALSE(IsPlaced(*printer, "rlDiff"));
    // Row 3 shows how grid columns map to report columns: grid column 1 holds 3 * 3 = 9 and grid
    // column 2 holds 9 + 2 = 11.0.
    EXPECT_EQ(PlacedText(*printer, "R3_1"), "9");
    EXPECT_EQ(PlacedText(*printer, "R3_2"), "11.0");
    EXPECT_EQ(PlacedText(*printer, "rlOSeries"), "No series");
    EXPECT_EQ(PlacedText(*printer, "rlOOrder"), "Label run 12");
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Job owner Jan");
    const QStringList texts = printer->page(1).texts();
    EXPECT_FALSE(texts.contains("Device"));
    EXPECT_TRUE(texts.contains("Press 4"));
}

TEST_F(CurveReport, FromCurveModeFourColumnsTheSeriesAndTheDeviceAndOperatorOfItsResults)
{
    measuredSeries();
    const auto printer = print();
    EXPECT_TRUE(recorded.texts().isEmpty()) << recorded.texts().join('|').toStdString();
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(PrintedRows(*printer, column), 10) << column;
    // Report columns 3 and 4 come from grid columns 5 and 6, skipping the two in between: row 2
    // measured 2 * 3 + 3 = 9.0 with a difference of 1.0.
    EXPECT_EQ(PlacedText(*printer, "R2_3"), "9.0");
    EXPECT_EQ(PlacedText(*printer, "R2_4"), "1.0");
    EXPECT_EQ(PlacedText(*printer, "rlOSeries"), "7 - 17.12.2026 09:30");
    // The results' operator wins over the job owner and the logged-in user, who are both set to
    // other names.
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Ida");
    const QStringList texts = printer->page(1).texts();
    const qsizetype device = texts.indexOf("Device");
    // The page's texts come in order, so the value is looked up as the entry right behind its
    // caption.
    ASSERT_GE(device, 0);
    EXPECT_EQ(texts.value(device + 1), "QM150 #7");
}

TEST_F(CurveReport, ASeriesWithoutResultsTakesTheLoggedInOperatorAndNoDevice)
{
    measuredSeries();
    // Leaves the row in `measure`, so the series still exists but has nothing left to name an
    // operator or a device.
    ASSERT_TRUE(QSqlQuery(QavDataDm->db()).exec(QStringLiteral("delete from data")));
    const auto printer = print();
    EXPECT_TRUE(recorded.texts().isEmpty());
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Logged-in Lea");
    EXPECT_FALSE(printer->page(1).texts().contains("Device"));
}

TEST_F(CurveReport, ASeriesTableWithoutItsOperatorColumnIsReportedAndTheResultsStillGiveTheOperator)
{
    measuredSeries();
    QSqlQuery query(QavDataDm->db());
    // The table is made again without an operator column, so a query for that column fails while
    // the series itself can still be described.
    ASSERT_TRUE(query.exec(QStringLiteral("drop table measure")));
    ASSERT_TRUE(query.exec(QStringLiteral("create table measure (id INTEGER PRIMARY KEY, qavdate TEXT, "
                                          "qavtime TEXT, orderid INTEGER)")));
    const auto printer = print();
    // Exactly one message is expected. The failed query must not stop the report, which goes on to
    // the results for the operator.
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Order detail 47:4"});
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Ida");
}

TEST_F(CurveReport, ThirtyPointsPrintThirtyRowsAndNeverMoreThanOneHundred)
{
    measuredSeries();
    grid = StepGrid(30);
    source.grid = grid.get();
    auto printer = print();
    EXPECT_EQ(PrintedRows(*printer, 1), 30);
    EXPECT_EQ(PrintedRows(*printer, 4), 30);
    // 544 is 30 * 17 + 34. The bound is a minimum, as the band may be stretched further for its
    // content.
    EXPECT_GE(form.BandChart->Height, 544);

    // Beyond the limit the rows are cut at the end, not thinned out: the last printed row is the
    // hundredth point, with 100 * 3 = 300 in its first column.
    grid = StepGrid(140);
    source.grid = grid.get();
    printer = print();
    EXPECT_EQ(PrintedRows(*printer, 1), 100);
    EXPECT_EQ(PlacedText(*printer, "R100_1"), "300");
    // The form makes report rows as needed and keeps them, so the 5-point print that follows has
    // 95 rows it must not show.
    EXPECT_EQ(form.Rows.RowsMade(), 100);

    // A shorter curve afterwards prints none of the longer one's rows.
    grid = StepGrid(5);
    source.grid = grid.get();
    printer = print();
    EXPECT_EQ(PrintedRows(*printer, 1), 5);
}

TEST_F(CurveReport, AShortCurveAfterALongOneEndsWithItsOwnRowsAndTheCommentWhole)
{
    // A job of many parameters fills the first page with its header, so the
    // chart band continues on a second page; rows made for the longer print
    // before lie disabled below the band's height.
    JobRow job = EmptyJobRow();
    job[kNameColumn] = QStringLiteral("Full job");
    // Fills columns 6 to 24, which gives 19 parameters for the header.
    for (int column = 6; column <= 24; ++column)
        job[column] = QStringLiteral("P%1").arg(column);
    source.jobId = int(JobStore().InsertJob(job).value_or(0));
    measuredSeries();
    FrmPrintSelect->CheckHeader->setChecked(true);
    FrmPrintSelect->CheckFooter->setChecked(true);
    grid = StepGrid(30);
    source.grid = grid.get();
    // This long print comes first on purpose: it leaves rows 11 to 30 behind for the shorter
    // prints that follow.
    auto printer = print();
    EXPECT_EQ(PrintedRows(*printer, 1), 30);

    grid = StepGrid(10);
    source.grid = grid.get();
    printer = print();
    EXPECT_EQ(PrintedRows(*printer, 1), 10);
    EXPECT_EQ(PrintedRows(*printer, 4), 10);
    // No comment: no page of the footer alone.
    EXPECT_EQ(printer->PageCount(), 1);

    // Seven lines are more than the rest of the first page can take, so the comment has to move to
    // a second page in one piece.
    const QString comment = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven");
    FrmPrintSelect->MemoComment->setPlainText(comment);
    // A fixed time keeps the printed date equal from run to run, which the picture comparison
    // below needs.
    form.Report->Clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
    printer = print();
    EXPECT_EQ(PrintedRows(*printer, 1), 10);
    ASSERT_EQ(printer->PageCount(), 2);
    const PageElement* printed = printer->page(2).find(QStringLiteral("rMemoComment"));
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->text(), comment);
    // The element must be at least as tall as its stretched text, which shows that no line of the
    // comment was cut off.
    EXPECT_GE(printed->rect().height(), form.rMemoComment->StretchedHeight());
    for (int n = 1; n <= 2; ++n)
        EXPECT_TRUE(test::matchesReferencePicture(
            RenderPageImage(printer->page(n)),
            test::sourceDir() + QStringLiteral("/tests/records/data/curve_report_comment_page%1.png").arg(n), 40, 400));
}

TEST_F(CurveReport, ADifferenceOutOfToleranceprintsRed)
{
    measuredSeries();
    grid = StepGrid(10, {4});
    source.grid = grid.get();
    const auto printer = print();
    EXPECT_EQ(TextOf(*printer, "R4_4").style().color, QColor(Qt::red));
    EXPECT_EQ(TextOf(*printer, "R3_4").style().color, QColor(Qt::black));
    // The measured value in the same row stays black, so the red belongs to the cell and not to
    // the row.
    EXPECT_EQ(TextOf(*printer, "R4_3").style().color, QColor(Qt::black));

    // The styles above could be right and still not be painted, so the picture is checked as well.
    // At 192 the page's pixels are twice the element coordinates, hence the factor 2 below.
    const QImage page = RenderPageImage(printer->page(1), 192);
    const auto reddish = [&](const QRectF& rect) {
        // Drawn in by 2 pixels on each side, so that a border or a neighbouring cell does not
        // count.
        const QRect pixels(QPoint(int(rect.left() * 2) + 2, int(rect.top() * 2) + 2),
                           QPoint(int(rect.right() * 2) - 2, int(rect.bottom() * 2) - 2));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Wide limits, because the smoothed edges of thin red letters are seldom pure red;
                // black or grey text has no strong red over weak green and blue and does not pass.
                if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(reddish(TextOf(*printer, "R4_4").rect()));
    EXPECT_FALSE(reddish(TextOf(*printer, "R3_4").rect()));
}

TEST_F(CurveReport, JobZeroPrintsTheCurveWindowsJobCaptionAndNoParameters)
{
    source.jobId = 0;
    const auto printer = print();
    EXPECT_TRUE(recorded.texts().isEmpty());
    EXPECT_EQ(PlacedText(*printer, "rlOOrder"), "Job of the curve window");
    EXPECT_FALSE(IsPlaced(*printer, "rPanel"));
    EXPECT_FALSE(printer->page(1).texts().contains("Press 4"));
    // With no job there is no job owner either, so the logged-in operator is the one left.
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Logged-in Lea");
}

TEST_F(CurveReport, DetailsUntickedDropOnlyTheJobHeader)
{
    setDetails(false);
    const auto printer = print();
    EXPECT_FALSE(IsPlaced(*printer, "rlOOrder"));
    EXPECT_FALSE(IsPlaced(*printer, "rPanel"));
    EXPECT_EQ(PrintedRows(*printer, 1), 10);
    EXPECT_TRUE(IsPlaced(*printer, "rChart"));
    // The operator line is not part of the job header and therefore stays.
    EXPECT_TRUE(IsPlaced(*printer, "rlOUser"));
}

TEST_F(CurveReport, ASeriesWithoutAJobPrintsItsSeriesAndDeviceWithNoDetailsOffered)
{
    QSqlQuery query(QavDataDm->db());
    // The result belongs to series 8 and job 0, and no row for the series is put into `measure`.
    ASSERT_TRUE(query.exec("insert into data (Device,Operator,JobId,MeasId) values ('QM150 #9','Ida',0,8)"));
    source.jobId = 0;
    source.measured = true;
    source.seriesCaption = QStringLiteral("8 - 17.12.2026 11:45");
    // The print dialog offers no job details for a curve without a job.
    FrmPrintSelect->CheckDetails->setEnabled(false);
    const auto printer = print();
    EXPECT_EQ(PlacedText(*printer, "rlOSeries"), "8 - 17.12.2026 11:45");
    const QStringList texts = printer->page(1).texts();
    EXPECT_EQ(texts.value(texts.indexOf("Device") + 1), "QM150 #9");
    // No empty number, date or customer lines under the curve window's job.
    for (const char* empty : {"rlOrdernr", "rlDate", "rlCustomer"})
        EXPECT_FALSE(IsPlaced(*printer, empty)) << empty;

    // From the curve editor (not measured) the switch alone decides.
    source.measured = false;
    // The box is still ticked from SetUp but disabled, so a disabled box counts as off here. The
    // pages are a temporary that lasts until the whole expression is evaluated, long enough for
    // IsPlaced.
    EXPECT_FALSE(IsPlaced(*print(), "rlOOrder"));
}

TEST_F(CurveReport, TheWindowsSelectionBandIsNotPrinted)
{
    QImage band(200, 10, QImage::Format_RGB32);
    band.fill(QColor(255, 255, 200));
    chart->setBackImage(band);
    // The copy is called directly, since the report's chart is what matters here and no pages are
    // needed.
    CopyChartIntoReport(*form.rChart, *chart);
    EXPECT_TRUE(form.rChart->Chart()->backImage().isNull());
    EXPECT_EQ(chart->backImage(), band) << "the window keeps its band";
}

TEST_F(CurveReport, ThePrintedPdfCarriesTheTableAndTheChartsAxisTitles)
{
    // Registered first, because this test runs the form's own PrintCurve and not the fixture's
    // print().
    RegisterReportPreview();
    measuredSeries();
    const QString pdf = test::scratchDir(QStringLiteral("curvereport")) + QStringLiteral("/curve.pdf");
    // A file from an earlier run would let the checks pass without a new print.
    QFile::remove(pdf);
    qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());
    form.PrintCurve(source);
    // Taken back at once, so that later prints in this process are not sent to the file.
    qunsetenv("CORVALAFLEXO_PRINT_TO");
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    // The PDF keeps the font's ligatures ("ff", "fi" as one glyph).
    const QString text = test::pdfPageTexts(pdf)
                             .join('\f')
                             .replace(QChar(0xFB00), QStringLiteral("ff"))
                             .replace(QChar(0xFB01), QStringLiteral("fi"));
    for (const char* expected : {"Tone value file", "Tone value plate", "Meas.", "Diff.", "Label run 12",
                                 "7 - 17.12.2026 09:30", "QM150 #7", "Ida"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

namespace {

class TargetReport : public ReportForms {
protected:
    void SetUp() override
    {
        ReportForms::SetUp();
        // Row 0 is the header, which leaves rows 1 to 9 for the nine patches. Row 9 reads 9, 90,
        // 91 and 1.0.
        grid->setRowCount(10);
        for (int r = 1; r <= 9; ++r) {
            grid->setCell(0, r, QString::number(r));
            grid->setCell(1, r, QString::number(r * 10));
            grid->setCell(2, r, QString::number(r * 10 + 1));
            grid->setCell(3, r, QStringLiteral("1.0"));
            grid->setCellFontColor(3, r, Qt::black);
        }
        source.grid = grid.get();
        source.chart = chart.get();
        source.checkCaption = QStringLiteral("3 - 17.12.2026 10:15");
        // Used when the check has no stored serial; the default source leaves the stored one
        // empty.
        source.currentTargetSerial = QStringLiteral("T-200");
        source.deviceSerial = QStringLiteral("D-1234");
        source.operatorName = QStringLiteral("Ida");
    }
    std::unique_ptr<ReportPrinter> print()
    {
        CopyChartIntoReport(*form.rChart, *source.chart);
        form.FillTarget(source);
        form.Report->Prepare();
        return form.Report->Generate();
    }

    TFrmPrintTarget form;
    std::unique_ptr<GridAdapter> grid = std::make_unique<GridAdapter>(4);
    std::unique_ptr<ChartWidget> chart = CurveChart();
    TargetReportSource source;
};

}  // namespace

TEST_F(TargetReport, NinePatchesPrintTheirRowsCaptionSerialsAndOperator)
{
    const auto printer = print();
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(PrintedRows(*printer, column), 9) << column;
    // Here the four grid columns map straight to the four report columns, so R9_2 is grid column 1
    // of row 9.
    EXPECT_EQ(PlacedText(*printer, "R9_2"), "90");
    EXPECT_EQ(PlacedText(*printer, "rlOTarget"), "Target check - 3 - 17.12.2026 10:15");
    EXPECT_EQ(PlacedText(*printer, "rlODeviceSerial"), "D-1234");
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Ida");
    EXPECT_FALSE(IsPlaced(*printer, "rlONr"));
    EXPECT_TRUE(IsPlaced(*printer, "rChart"));
    // Nine rows need just 187, so the design height of 500 stands.
    EXPECT_DOUBLE_EQ(form.BandChart->Height, TableBandHeight(500, 10));
}

TEST_F(TargetReport, PassAndFailMarksAndTheStoredSerialBeforeTheCurrentOne)
{
    struct Case {
        bool passed;
        const char* stored;
        const char* serial;
    };
    // The passing case comes first because the red set for the failing one is not taken back.
    const Case cases[] = {{true, "", "T-200"}, {false, "T-100", "T-100"}};
    for (const Case& c : cases) {
        source.passed = c.passed;
        source.storedTargetSerial = QString::fromLatin1(c.stored);
        if (!c.passed)
            grid->setCellFontColor(3, 9, Qt::red);
        const auto printer = print();
        EXPECT_EQ(IsPlaced(*printer, "rImgOk"), c.passed);
        EXPECT_EQ(IsPlaced(*printer, "rImgErr"), !c.passed);
        EXPECT_EQ(PlacedText(*printer, "rlOTargetSerial"), c.serial);
        EXPECT_EQ(TextOf(*printer, "R9_4").style().color, c.passed ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(TextOf(*printer, "R9_3").style().color, QColor(Qt::black));
    }
}

namespace {

class ComparisonReport : public ReportForms {
protected:
    void SetUp() override
    {
        ReportForms::SetUp();
        list->setRowCount(11);
        source.list = list.get();
        source.chart = chart.get();
        source.operatorName = QStringLiteral("Lea");
    }
    // The old rows are cleared first, so going from three curves to two leaves no third one in the
    // list. Curve 2 becomes series 22 with hue 60.
    void compare(int curves)
    {
        for (int r = 1; r <= 10; ++r)
            list->clearRow(r);
        for (int r = 1; r <= curves; ++r) {
            list->setCell(1, r, QStringLiteral("x"));
            list->setCell(2, r, QStringLiteral("Job %1").arg(r));
            list->setCell(3, r, QString::number(r + 20));
            list->setCell(4, r, QStringLiteral("17.12.2026"));
            list->setCell(5, r, QStringLiteral("9:05:30"));
            list->setCell(9, r, QStringLiteral("Curve %1").arg(r));
            list->setCellColor(0, r, QColor::fromHsv(r * 30, 200, 220));
        }
    }
    std::unique_ptr<ReportPrinter> print()
    {
        CopyChartIntoReport(*form.rChart, *source.chart);
        form.FillLegend(source);
        form.Report->Prepare();
        return form.Report->Generate();
    }
    // Tops of the printed legend rows within BandChart.
    static std::vector<double> legendTops(const ReportPrinter& printer)
    {
        // The heading rlJob sits 416 below the band's top in the design, so the band's place on
        // the page is worked out from it. With rlJob at 500 the band starts at 84, and a row at
        // 518 has its top at 434.
        const double bandTop = TextOf(printer, QStringLiteral("rlJob")).rect().top() - 416;
        std::vector<double> tops;
        for (int r = 1; r <= kLegendMaxRows; ++r)
            for (const PageElement* cell : Placed(printer, QStringLiteral("R%1_2").arg(r)))
                tops.push_back(cell->rect().top() - bandTop);
        return tops;
    }

    TFrmPrintCompChart form;
    std::unique_ptr<GridAdapter> list = std::make_unique<GridAdapter>(10);
    std::unique_ptr<ChartWidget> chart = CurveChart();
    CompChartSource source;
};

}  // namespace

TEST_F(ComparisonReport, ThreeCurvesPrintThreeLegendRowsWithTheirColoursAndTwoOnAReprint)
{
    compare(3);
    auto printer = print();
    // The first row starts at 434 and the others follow at steps of 17.
    EXPECT_EQ(legendTops(*printer), (std::vector<double>{434, 451, 468}));
    EXPECT_EQ(printer->PageCount(), 1);
    const TextElement& colour = TextOf(*printer, QStringLiteral("R2_1"));
    // The first legend column shows the curve's colour as the cell's background, so the text is
    // empty and the cell must not be transparent, or the colour would not be seen.
    EXPECT_TRUE(colour.text().isEmpty());
    EXPECT_FALSE(colour.style().transparent);
    EXPECT_EQ(colour.style().background, QColor::fromHsv(60, 200, 220));
    EXPECT_EQ(PlacedText(*printer, "R2_2"), "Job 2");
    // The series number, date and time are joined from three list cells; 9:05:30 gains a leading
    // zero and loses its seconds.
    EXPECT_EQ(PlacedText(*printer, "R2_3"), "22 - 17.12.2026 09:05");
    EXPECT_EQ(PlacedText(*printer, "R2_4"), "Curve 2");
    EXPECT_EQ(PlacedText(*printer, "rlOUser"), "Lea");
    EXPECT_EQ(PlacedText(*printer, "rlNo"), "");

    compare(2);
    printer = print();
    EXPECT_EQ(legendTops(*printer), (std::vector<double>{434, 451}));
}

TEST_F(ComparisonReport, NoCurvePrintsTheChartAndHeadersAloneAndTenReachTop587)
{
    // Printing three curves first makes legend rows, so the empty print has to hide them and does
    // not merely find none.
    compare(3);
    print();
    compare(0);
    auto printer = print();
    EXPECT_TRUE(legendTops(*printer).empty());
    EXPECT_TRUE(IsPlaced(*printer, "rChart"));
    EXPECT_EQ(PlacedText(*printer, "rlCurve"), "Curve");

    compare(10);
    printer = print();
    const std::vector<double> tops = legendTops(*printer);
    ASSERT_EQ(tops.size(), 10u);
    // The tenth row lies nine steps below the first: 434 + 9 * 17 = 587.
    EXPECT_EQ(tops.back(), 587);
}

TEST(ComparisonLegend, ASeriesWithoutAReadableTimePrintsItsDateAlone)
{
    EXPECT_EQ(LegendSeriesText("4", "17.12.2026", "14:07"), "4 - 17.12.2026 14:07");
    // Single digits are accepted and padded to two places. An empty or unreadable time drops the
    // time along with its blank, so no trailing space is left.
    EXPECT_EQ(LegendSeriesText("4", "17.12.2026", "9:5:3"), "4 - 17.12.2026 09:05");
    EXPECT_EQ(LegendSeriesText("4", "17.12.2026", ""), "4 - 17.12.2026");
    EXPECT_EQ(LegendSeriesText("4", "17.12.2026", "late"), "4 - 17.12.2026");
}
