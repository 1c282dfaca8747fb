// The list reports: the job list, the customer list two by two, and the
// results list with its column layout, read through the grids and checked on
// the pages and in the PDF file a scripted run prints.

#include "app/languageloader.h"
#include "app/makerlogo.h"
#include "app/programwindows.h"
#include "tests/support/windowstandins.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/reportprinters.h"
#include "platform/widgets/reportrenderer.h"
#include "records/frmpreview.h"
#include "records/frmprintcust.h"
#include "records/frmprintlist.h"
#include "records/frmprintorder.h"
#include "records/frmprintselect.h"
#include "records/reportcaptions.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/records/ordernosetting.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

using namespace corvala;
using namespace corvala::report;

namespace {

// Collects the texts of all elements with this name, page by page, so a label in a repeated band
// gives one entry for each time it was placed. Elements with an empty text count too, which is why
// blank halves appear as "".
QStringList texts(const ReportPrinter& printer, const QString& name)
{
    QStringList result;
    for (const Page& page : printer.pages())
        for (const PageElement* element : page.findAll(name))
            result << element->text();
    return result;
}

// Prepares the printing globals for a scripted run, where nobody can answer a dialog. Tests either
// call Generate and read the placed elements, or send the report through the preview into a PDF
// file and read that.
class ListReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterReportPreview();
        gPrintFormsReady = true;
        FrmPrintSelect = new TFrmPrintSelect;
        setPrintDialogService(nullptr);
        // Checked first, because in an interactive run the print commands would open windows and
        // wait for a user.
        ASSERT_TRUE(nonInteractiveRequested());
    }
    void TearDown() override
    {
        delete FrmPrintSelect;
        FrmPrintSelect = nullptr;
        gPrintFormsReady = false;
        // Takes back a printer list set by a test, which is process-wide.
        setInstalledPrintersOverride(std::nullopt);
        // A test points this at a local object that is gone by now.
        Windows().FrmOptions = nullptr;
        // No event loop runs between tests, so objects waiting for deleteLater are destroyed here
        // and do not leak into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs a print command as a script does: the preview prints into a PDF file.
    QString printToPdf(const std::function<void()>& print)
    {
        const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/list.pdf");
        // A file left by an earlier print in the same test must not pass for the result of this
        // one.
        QFile::remove(pdf);
        // Set only around the print call, so the target does not carry over to anything printed
        // later.
        qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());
        print();
        qunsetenv("CORVALAFLEXO_PRINT_TO");
        // The preview must have closed itself by the time the command returns, or a script would
        // be left with an open window.
        EXPECT_TRUE(gPreviewHandle.isNull());
        return pdf;
    }
    RecordingDialogs recorded;
    ScopedDialogs scoped{recorded};
};

// ---------------------------------------------------------------- customers

struct Customer {
    QString number, company, city, phone, fax, email;
};

void fillCustomers(GridAdapter& grid, const std::vector<Customer>& customers)
{
    // Row 0 holds the headers, so the grid needs one row more than there are customers, and
    // customer i goes to row i + 1.
    grid.setRowCount(int(customers.size()) + 1);
    for (int i = 0; i < int(customers.size()); ++i) {
        const Customer& c = customers[std::size_t(i)];
        const int row = i + 1;
        grid.setCell(0, row, QString::number(row));
        grid.setCell(1, row, c.number);
        grid.setCell(2, row, c.company);
        grid.setCell(5, row, QStringLiteral("1234"));
        grid.setCell(6, row, c.city);
        grid.setCell(9, row, c.phone);
        grid.setCell(11, row, c.fax);
        grid.setCell(12, row, c.email);
    }
}

// An odd count leaves the right half of the last band empty. Gamma has no fax and four customers
// have no number, so captions and brackets can be seen to vanish with their values.
const std::vector<Customer> kFiveCustomers = {
    {"K-1", "Alpha", "Arby", "111", "119", "a@alpha.example"},
    {"", "Beta", "Brill", "222", "229", ""},
    {"", "Gamma", "Cove", "333", "", "g@gamma.example"},
    {"", "Delta", "Dunn", "444", "449", ""},
    {"", "Epsilon", "Eske", "555", "559", ""},
};

TEST_F(ListReports, FiveCustomersPrintThreeBandsAndCaptionsOnlyBesideValues)
{
    GridAdapter grid(14);
    fillCustomers(grid, kFiveCustomers);
    TFrmPrintCust form;
    form.Grid = &grid;
    auto printer = form.Report->Generate();
    // The list runs across and then down: customers 1, 3 and 5 on the left, 2 and 4 on the right.
    // The number follows the company in brackets only where there is one.
    EXPECT_EQ(texts(*printer, "rloCompany"), (QStringList{"Alpha (K-1)", "Gamma", "Epsilon"}));
    EXPECT_EQ(texts(*printer, "rloCompany2"), (QStringList{"Beta", "Delta", ""}));
    EXPECT_EQ(texts(*printer, "rlOCity"), (QStringList{"1234 Arby", "1234 Cove", "1234 Eske"}));
    EXPECT_EQ(texts(*printer, "rlOCity2").last(), "") << "the right block of the last band is empty";
    EXPECT_EQ(texts(*printer, "rlFax"), (QStringList{"Fax", "", "Fax"})) << "Gamma has no fax";
    EXPECT_EQ(texts(*printer, "rlFax2"), (QStringList{"Fax", "Fax", ""}));
    // Beta and Delta have no e-mail and the last right half has no customer, so this caption stays
    // blank in every band.
    EXPECT_EQ(texts(*printer, "rlEmail2"), (QStringList{"", "", ""}));

    const QString pdf = printToPdf([&] { form.PrintCustomerList(grid); });
    ASSERT_EQ(test::pdfPageCount(pdf), 1);
    const QString text = test::pdfPageTexts(pdf).value(0);
    // Four of the five have a fax and two have an e-mail address, so a caption printed beside a
    // blank value would raise these counts.
    EXPECT_EQ(text.count(QStringLiteral("Fax")), 4);
    EXPECT_EQ(text.count(QStringLiteral("E-mail")), 2);
    for (const char* expected : {"Alpha (K-1)", "Epsilon", "g@gamma.example", "559", "1/1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

TEST_F(ListReports, CustomerCaptionsFollowALanguageLoadAfterTheFirstRun)
{
    GridAdapter grid(14);
    fillCustomers(grid, kFiveCustomers);
    TFrmPrintCust form;
    form.Grid = &grid;
    // The first run matters: it shows that captions are not frozen by having been printed once.
    EXPECT_EQ(texts(*form.Report->Generate(), "rlFax").first(), "Fax");

    ApplyControlTexts({&form}, {{12018, 1, QStringLiteral("Telefax")}, {12016, 1, QStringLiteral("Telefon")}}, 0,
                      QStringLiteral("Arial"));
    // The load changes the form's texts, and this call carries them into the report, so it has to
    // come after it.
    form.ApplyLanguageTexts();
    auto printer = form.Report->Generate();
    EXPECT_EQ(texts(*printer, "rlFax"), (QStringList{"Telefax", "", "Telefax"}));
    EXPECT_EQ(texts(*printer, "rlPhone2").first(), "Telefon");
    // The load held no text for this caption, so the existing one stays.
    EXPECT_EQ(texts(*printer, "rlEmail").first(), "E-mail");
}

// ---------------------------------------------------------------- jobs

TEST_F(ListReports, JobListNumbersByOrderNumberOnlyWhenTheSettingsUseIt)
{
    GridAdapter grid(7);
    grid.setRowCount(3);
    // Each job has both an id and an order number, in columns 0 and 1, and no text occurs twice,
    // so the page shows which column was used.
    const QStringList jobs[] = {{"9401", "A-100", "Carton", "01.02.2024", "Alpha", "Mia"},
                                {"9402", "A-101", "Label", "02.02.2024", "Beta", "Ole"}};
    for (int row = 1; row <= 2; ++row)
        for (int column = 0; column < 6; ++column)
            grid.setCell(column, row, jobs[row - 1][column]);
    OrderNoSetting setting;
    Windows().FrmOptions = &setting;
    TFrmPrintOrder form;

    // The same form prints twice with the setting changed in between, so the choice of number must
    // be made at each run and not when the form is built.
    for (const auto& [used, numbers] : {std::pair{false, QStringList{"9401", "9402"}},
                                        std::pair{true, QStringList{"A-100", "A-101"}}}) {
        setting.used = used;
        const QString pdf = printToPdf([&] { form.PrintJobList(grid); });
        const QString text = test::pdfPageTexts(pdf).value(0);
        for (const QString& number : numbers)
            EXPECT_TRUE(text.contains(number)) << number.toStdString();
        // The other kind of number must be absent: 9401 when order numbers are used, A-100 when
        // they are not.
        EXPECT_FALSE(text.contains(used ? "9401" : "A-100")) << used;
        for (const char* expected : {"No.", "Order", "Date", "Customer", "User", "Carton", "02.02.2024", "Ole"})
            EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    }

    form.Grid = &grid;
    auto printer = form.Report->Generate();
    EXPECT_EQ(printer->page(1).find("rShapeHeaders")->kind(), PageElement::Kind::Shape);
    EXPECT_EQ(texts(*printer, "rlOOrder"), (QStringList{"Carton", "Label"}));
}

TEST_F(ListReports, JobGridWithOnlyItsBlankRowPrintsOneBlankLine)
{
    // The row count is left alone, so the grid has its header and one blank row. The job list
    // prints that row, unlike the results list, which leaves it out.
    GridAdapter grid(7);
    TFrmPrintOrder form;
    form.Grid = &grid;
    EXPECT_EQ(texts(*form.Report->Generate(), "rlOOrder"), QStringList{""});
}

// ---------------------------------------------------------------- results list

// A results grid: 37 columns, headers "H<c>", every column 40 wide.
struct ResultsGrid {
    // The grid of 37 columns is filled in two steps: the constructor sets headers and widths, and
    // fill puts in the data. Column 0 is hidden.
    GridAdapter grid{37};
    ResultsGrid()
    {
        for (int column = 0; column < 37; ++column) {
            grid.setCell(column, 0, QStringLiteral("H%1").arg(column));
            grid.setColumnWidth(column, 40);
        }
        grid.hideColumn(0);
    }
    // Gives the chosen columns texts such as r2c5 for row 2, column 5, so a printed cell tells
    // where it came from. The other columns stay empty and should not be printed.
    void fill(int rows, const QList<int>& columns)
    {
        grid.setRowCount(rows + 1);
        for (int row = 1; row <= rows; ++row)
            for (int column : columns)
                grid.setCell(column, row, QStringLiteral("r%1c%2").arg(row).arg(column));
    }
};

// Lists which grid columns the form took. It starts at 1 because position 0 is the printed row
// number, which has no grid column behind it.
QList<int> used(const TFrmPrintList& form)
{
    QList<int> columns;
    for (int k = 1; k < form.UsedColumns; ++k)
        columns << form.SourceColumn[std::size_t(k)];
    return columns;
}

TEST_F(ListReports, ResultsListPrintsOnlyShownColumnsThatHoldData)
{
    ResultsGrid results;
    // Filled are 0, 1, 2, 3, 5 and 27, of which only 2 and 5 should be printed. Column 1 shows
    // that data and visibility alone do not bring a column in.
    results.fill(3, {0, 1, 2, 3, 5, 27});
    results.grid.hideColumn(3);  // holds data but is hidden
    // 4 is shown but empty; 27 lies past the listed columns.
    TFrmPrintList form;
    form.SetGrid(&results.grid);
    auto printer = form.Report->Generate();
    EXPECT_EQ(used(form), (QList<int>{2, 5}));
    EXPECT_EQ(texts(*printer, "rl1"), QStringList{"No."});
    EXPECT_EQ(texts(*printer, "rl2"), QStringList{"H2"});
    // Element names count from 1 and the form's arrays from 0, so rl3 on the page is form.rl[2],
    // the last column here.
    EXPECT_EQ(texts(*printer, "rl3"), QStringList{"H5"});
    EXPECT_TRUE(texts(*printer, "rl4").isEmpty());
    EXPECT_EQ(texts(*printer, "rlO3"), (QStringList{"r1c5", "r2c5", "r3c5"}));
    const QRectF last = printer->page(1).find("rl3")->rect();
    // Asked of the grid and not taken as 40, so the check holds if the grid settles on another
    // width.
    const double secondColumnWidth = results.grid.columnWidth(2);
    EXPECT_DOUBLE_EQ(last.left() - printer->page(1).find("rl1")->rect().left(),
                     TFrmPrintList::kNumberWidth + secondColumnWidth);
    // The last column is stretched to the table's right edge, whatever its width on the screen;
    // the column before it keeps the grid's width.
    EXPECT_DOUBLE_EQ(form.rl[2]->Left + form.rl[2]->Width, TFrmPrintList::kTableRight);
    EXPECT_DOUBLE_EQ(form.rlO[2]->Width, 720 - TFrmPrintList::kNumberWidth - secondColumnWidth);
}

// Columns are taken from the left until fifteen are in use, the row number included, or until the
// next one would end beyond 718. Column widths are the only thing that differs between the cases,
// and lastLeft is where the last taken column begins.
TEST_F(ListReports, ResultsListColumnsStopAtFifteenAndAtTheBandsEnd)
{
    struct Case {
        const char* what;
        QList<int> widths;  // of columns 2, 3, ...
        QList<int> taken;
        double lastLeft;
    };
    // Narrow, yet wide enough for the cells' texts: columns keep their screen widths.
    const QList<int> narrow(25, 40);
    constexpr double number = TFrmPrintList::kNumberWidth;
    // In the first case 14 grid columns join the number, so the last begins after 13 * 40. In the
    // second, six columns of 100 fit and the seventh ends the list, even though the narrow one of
    // 10 after it would fit. In the third, the seventh is cut to end at exactly 718, which is
    // still allowed.
    const Case cases[] = {
        {"fifteen at most", narrow, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, number + 13 * 40},
        {"the column passing 718 and all after it are left out", {100, 100, 100, 100, 100, 100, 100, 10},
         {2, 3, 4, 5, 6, 7}, number + 500},
        {"a column ending at 718 fits", {100, 100, 100, 100, 100, 100, 718 - int(number) - 600, 10},
         {2, 3, 4, 5, 6, 7, 8}, number + 600},
    };
    for (const Case& c : cases) {
        ResultsGrid results;
        QList<int> columns;
        for (int i = 0; i < c.widths.size(); ++i) {
            results.grid.setColumnWidth(2 + i, c.widths[i]);
            columns << 2 + i;
        }
        // Every column gets data, so none is left out for being empty and the width alone decides.
        results.fill(2, columns);
        TFrmPrintList form;
        form.SetGrid(&results.grid);
        auto printer = form.Report->Generate();
        EXPECT_EQ(used(form), c.taken) << c.what;
        // UsedColumns counts the row number too, so the last taken column sits one below it.
        const int last = form.UsedColumns - 1;
        EXPECT_DOUBLE_EQ(form.rl[std::size_t(last)]->Left, c.lastLeft) << c.what;
        EXPECT_DOUBLE_EQ(form.rlO[std::size_t(last)]->Width, 720 - c.lastLeft) << c.what;
        // With all fifteen in use there is no further label to look at, and the index would run
        // past the array.
        if (form.UsedColumns < TFrmPrintList::kColumns) {
            EXPECT_FALSE(form.rl[std::size_t(form.UsedColumns)]->Enabled) << c.what;
        }
        EXPECT_EQ(texts(*printer, QStringLiteral("rl%1").arg(form.UsedColumns)).size(), 1) << c.what;
    }
}

TEST_F(ListReports, ResultsListNumbersTheRowsInTheGridsOrder)
{
    ResultsGrid results;
    results.fill(3, {});
    const QStringList names = {"c", "a", "b"};
    for (int row = 1; row <= 3; ++row) {
        // Column 0 gets 41 to 43, so ids printed in place of running numbers would be noticed.
        results.grid.setCell(0, row, QString::number(40 + row));
        results.grid.setCell(2, row, names[row - 1]);
    }
    // Sorting moves the rows but must not move the numbers: 1, 2, 3 run down the page beside a, b,
    // c.
    results.grid.sortByColumn(2, Qt::AscendingOrder);
    TFrmPrintList form;
    form.SetGrid(&results.grid);
    auto printer = form.Report->Generate();
    EXPECT_EQ(texts(*printer, "rlO1"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(texts(*printer, "rlO2"), (QStringList{"a", "b", "c"}));
}

TEST_F(ListReports, ResultsListRowNumbersOfFiveDigitsPrintWholeInTheirColumn)
{
    ResultsGrid results;
    results.fill(1, {2});
    TFrmPrintList form;
    form.SetGrid(&results.grid);
    form.Report->Generate();  // lays the columns out
    // Position 0 is the number column's cell. It is printed by hand below, which saves building a
    // grid of 99999 rows.
    Label* number = form.rlO[0];
    EXPECT_DOUBLE_EQ(number->Width, TFrmPrintList::kNumberWidth);
    ReportPrinter page(QString(), form.Report->pageSizeUnits(), true, QDateTime());
    for (const char* digits : {"999", "9999", "99999"}) {
        number->Caption = QString::fromLatin1(digits);
        number->Print(PrintContext{page, QPointF()});
        // The label has just been printed, so its element is the last one on the last page.
        const auto& placed = dynamic_cast<const TextElement&>(*page.pages().back().elements.back());
        EXPECT_EQ(placed.text(), digits);
        EXPECT_DOUBLE_EQ(placed.style().font.pointSizeF(), 8) << digits;  // no need to shrink
    }
    // A longer one placed in the column as laid out ends in an ellipsis at
    // the cells' size rather than run over the column.
    number->Caption = QStringLiteral("99999999");
    number->Print(PrintContext{page, QPointF()});
    const auto& placed = dynamic_cast<const TextElement&>(*page.pages().back().elements.back());
    EXPECT_DOUBLE_EQ(placed.style().font.pointSizeF(), 8);
    EXPECT_TRUE(placed.text().endsWith(QChar(0x2026)));
    EXPECT_LE(placed.rect().width(), TFrmPrintList::kNumberWidth);
}

TEST(TableColumnWidths, NumbersTakeTheirWidthFirstAndNamesTheFreeWidthThatIsLeft)
{
    // Each column has a designed width, the width its text needs, and a flag for numbers that
    // identify a row. The designed widths add up to the total, so one column can grow only by what
    // others give up.
    struct Case {
        const char* what;
        std::vector<TableColumnWidth> columns;  // design, need, identifying
        std::vector<double> widths;
    };
    // In the second case the number lacks 40, and the others have 50 and 20 to spare, so they give
    // in proportion: about 28.6 and 11.4. In the third nothing is spare, so the two names give 70
    // each and end at 30, while the number at 100 is left alone. In the last the name would like
    // 200 more but gets only the spare 20 and 30, and stops at 150.
    const Case cases[] = {
        {"all fit: the design stays", {{100, 60, true}, {200, 150, false}, {100, 90, false}}, {100, 200, 100}},
        {"a number takes free width first",
         {{60, 100, true}, {200, 150, false}, {140, 120, false}},
         {100, 200 - 40 * 50.0 / 70, 140 - 40 * 20.0 / 70}},
        {"then width from the names, never from another number",
         {{60, 200, true}, {100, 300, false}, {100, 100, true}, {100, 300, false}},
         {200, 100 - 140 * 76.0 / 152, 100, 100 - 140 * 76.0 / 152}},
        {"a name takes free width only",
         {{100, 300, false}, {100, 80, true}, {100, 70, false}},
         {100 + 20 + 30, 80, 70}},
    };
    for (const Case& c : cases) {
        double total = 0;
        for (const TableColumnWidth& column : c.columns)
            total += column.design;
        const std::vector<double> widths = ShareColumnWidths(c.columns, total);
        ASSERT_EQ(widths.size(), c.widths.size()) << c.what;
        // The shares are fractions such as 40 * 50 / 70, so an exact comparison could fail on
        // rounding.
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << c.what << " column " << i;
    }
}

TEST(ReportFooter, TheFixedLogoPrintsAndThePrintLogoCoversItsTopLeftCorner)
{
    TFrmPrintList form;
    auto printer = form.Report->Generate();
    const auto* logo = dynamic_cast<const ImageElement*>(printer->page(1).find(QStringLiteral("rImgQav")));
    ASSERT_NE(logo, nullptr);
    const QImage fixed = builtInMakerLogo();
    EXPECT_EQ(logo->image(), fixed);
    // It shows on paper, in the footer's centre.
    const QImage page = RenderPageImage(printer->page(1), 192);
    // The page is rendered at 192 dots per inch, twice the page's units, so position and size are
    // doubled to find the logo in the image.
    const QRect area(logo->rect().topLeft().toPoint() * 2, logo->rect().size().toSize() * 2);
    // Counts pixels that are not white. An element can be placed and still paint nothing, which
    // the checks on the element alone would miss.
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            marked += page.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(marked, 100);
    EXPECT_NEAR(logo->rect().center().x(), form.Report->pageSizeUnits().width() / 2, 1);

    // Smaller than the built-in logo and of one colour, so the covered corner can be told from the
    // rest.
    QImage customer(40, 20, QImage::Format_RGB32);
    customer.fill(Qt::red);
    static_cast<ReportForm&>(form).SetPrintLogo(customer);
    static_cast<ReportForm&>(form).SetPrintLogo(customer);  // every language load draws it again
    printer = form.Report->Generate();
    const QImage printed = dynamic_cast<const ImageElement&>(*printer->page(1).find(QStringLiteral("rImgQav"))).image();
    // The customer's picture is painted into the fixed logo, so the size must stay that of the
    // fixed one.
    ASSERT_EQ(printed.size(), fixed.size());
    EXPECT_EQ(printed.pixelColor(0, 0), QColor(Qt::red));
    // The picture covers x 0 to 39 and y 0 to 19, so this is its last pixel, and 40,20 below is
    // already outside and must be unchanged.
    EXPECT_EQ(printed.pixelColor(39, 19), QColor(Qt::red));
    for (const QPoint at : {QPoint(40, 20), QPoint(80, 24), QPoint(159, 47)})
        EXPECT_EQ(printed.pixel(at), fixed.pixel(at)) << at.x() << "," << at.y();
}

TEST_F(ListReports, BlankResultsTablePrintsTheNumberHeaderAndNoRow)
{
    ResultsGrid results;  // the grid's one blank data row
    TFrmPrintList form;
    form.SetGrid(&results.grid);
    auto printer = form.Report->Generate();
    EXPECT_EQ(texts(*printer, "rl1"), QStringList{"No."});
    EXPECT_TRUE(texts(*printer, "rl2").isEmpty());
    EXPECT_TRUE(texts(*printer, "rlO1").isEmpty());
    // Only the row number is in use, because no column holds data. The blank row itself is not
    // printed, so the list has a header and no numbered line.
    EXPECT_EQ(form.UsedColumns, 1);
}

TEST_F(ListReports, TwoHundredResultsGiveEveryPageItsNumberAndTheTotal)
{
    ResultsGrid results;
    results.fill(200, {2, 4, 6});
    TFrmPrintList form;
    form.SetGrid(&results.grid);
    const QString pdf = printToPdf([&] { form.RunReport(); });
    const int pages = test::pdfPageCount(pdf);
    ASSERT_GT(pages, 2);
    // The form keeps the page total of its last run, and it must agree with the file.
    EXPECT_EQ(form.LastPageCount, pages);
    const QStringList pageTexts = test::pdfPageTexts(pdf);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int k = 1; k <= pages; ++k) {
        // Page and total must stand alone between blanks or at the ends of the text. Without that,
        // the pattern for page 1 of 12 would also be found inside "11/12". Blanks before the slash
        // are allowed, since the PDF text may separate the two parts.
        const QRegularExpression footer(QStringLiteral("(^|\\s)%1\\s*/%2(\\s|$)").arg(k).arg(pages));
        EXPECT_TRUE(pageTexts[k - 1].contains(footer)) << k;
    }
    // The last row is on the last page, so no row was lost at a page break.
    EXPECT_TRUE(pageTexts.last().contains("r200c6"));
    EXPECT_TRUE(pageTexts.first().contains("H4"));
}

TEST_F(ListReports, ResultsListWithoutAnyPrinterWarnsAndPrintsNothing)
{
    ProgramWindows& windows = Windows();
    TFrmPrintList form;
    windows.FrmPrintList = &form;
    // An empty list means that no printer is installed, while no override at all, as TearDown sets
    // it, means asking the system.
    setInstalledPrintersOverride(QStringList{});
    // The command must refuse before any preview opens, and the one message is the only thing the
    // user gets.
    EXPECT_FALSE(PrintResultsList(windows));
    EXPECT_EQ(recorded.texts(), QStringList{ReportText(190)});
    // The form is a local of this test, so the global pointer to it is cleared before it goes.
    windows.FrmPrintList = nullptr;
}

}  // namespace
