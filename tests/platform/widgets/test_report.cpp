// The report layer: page flow of the bands, the two passes, frozen pages, the
// renderer on several resolutions, PDF output and the printer list.

#include "platform/dialogs.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/report.h"
#include "platform/widgets/reportprinters.h"
#include "platform/widgets/reportrenderer.h"
#include "tests/platform/widgets/reportsample.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

using namespace corvala;
using namespace corvala::report;
using corvala::test::SampleReport;

namespace {

QStringList textsOf(const Page& page, const QString& name)
{
    QStringList result;
    for (const PageElement* element : page.findAll(name)) {
        result << element->text();
    }
    return result;
}

QString referencePath(const QString& name)
{
    return test::sourceDir() + QStringLiteral("/tests/platform/widgets/data/") + name;
}

}  // namespace

TEST(ReportSample, PreparingPassCountsThePagesThatTheFinalPassNumbers)
{
    SampleReport sample;
    auto prepared = sample.report.Prepare();
    ASSERT_EQ(prepared->PageCount(), 3);
    EXPECT_FALSE(prepared->FinalPass());
    EXPECT_EQ(sample.lastPageCount, 3);
    prepared.reset();

    auto printer = sample.report.Generate();
    ASSERT_TRUE(printer->FinalPass());
    ASSERT_EQ(printer->PageCount(), 3);

    QStringList rows;
    for (int n = 1; n <= 3; ++n) {
        const Page& page = printer->page(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(textsOf(page, QStringLiteral("rTitle")).size(), n == 1 ? 1 : 0);
        EXPECT_EQ(textsOf(page, QStringLiteral("rhItem")), QStringList{QStringLiteral("Item")});
        EXPECT_EQ(textsOf(page, QStringLiteral("rTotal")).size(), n == 3 ? 1 : 0);
        EXPECT_EQ(textsOf(page, QStringLiteral("rPageNumber")), QStringList{QString::number(n)});
        EXPECT_EQ(textsOf(page, QStringLiteral("rlTotpages")), QStringList{QStringLiteral("/3")});
        rows << textsOf(page, QStringLiteral("rRow"));
    }
    // Every detail once, in order, none lost at the page ends.
    ASSERT_EQ(rows.size(), sample.rows);
    for (int i = 0; i < sample.rows; ++i) {
        EXPECT_EQ(rows[i], QStringLiteral("Row %1").arg(i + 1));
    }
    // The title comes first on page 1, then the header, then the details.
    const QStringList first = printer->page(1).texts();
    EXPECT_EQ(first.mid(0, 4), (QStringList{"Sample report", "Item", "Value", "Row 1"}));
}

TEST(ReportSample, FooterSitsAtTheBottomWithItsFrameAndNumbersRightAligned)
{
    SampleReport sample;
    auto printer = sample.run();
    const Page& page = printer->page(2);
    const double footerTop = page.size.height() - mmToUnits(10) - 40;

    const PageElement* frame = page.find(QStringLiteral("BandFooter"));
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->rect().top(), footerTop, 1e-6);
    EXPECT_NEAR(frame->rect().width(), sample.report.bandWidth(), 1e-6);

    const PageElement* number = page.find(QStringLiteral("rPageNumber"));
    const PageElement* total = page.find(QStringLiteral("rlTotpages"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(number->rect().top(), footerTop + 10, 1e-6);
    // The number keeps its right edge; the total starts right there.
    EXPECT_NEAR(number->rect().right(), mmToUnits(10) + 680, 1e-6);
    EXPECT_NEAR(total->rect().left(), number->rect().right(), 1e-6);
    EXPECT_LT(number->rect().width(), 80);

    // No detail runs into the footer.
    for (const PageElement* row : page.findAll(QStringLiteral("rRow"))) {
        EXPECT_LE(row->rect().bottom(), footerTop);
    }
    EXPECT_EQ(textsOf(page, QStringLiteral("rDateTime")).value(0),
              QLocale().toString(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)), QLocale::ShortFormat));
}

TEST(ReportSample, PdfHasThePagesAndTheirTextsInOrder)
{
    SampleReport sample;
    auto printer = sample.run();
    const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/sample.pdf");
    ASSERT_TRUE(WritePdf(printer->pages(), pdf, sample.report.ReportTitle));

    EXPECT_EQ(test::pdfPageCount(pdf), 3);
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    const QString& first = pages[0];
    EXPECT_LT(first.indexOf(QLatin1String("Sample report")), first.indexOf(QLatin1String("Item")));
    EXPECT_LT(first.indexOf(QLatin1String("Item")), first.indexOf(QLatin1String("Row 1\n")));
    EXPECT_LT(first.indexOf(QLatin1String("Row 1\n")), first.indexOf(QLatin1String("Row 2\n")));
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(pages[n].contains(QStringLiteral("/3"))) << n;
        EXPECT_TRUE(pages[n].contains(QLatin1String("Item"))) << n;
    }
    EXPECT_TRUE(pages[2].contains(QLatin1String("Row 70")));
    EXPECT_TRUE(pages[2].contains(QLatin1String("Total rows: 70")));
    EXPECT_FALSE(pages[1].contains(QLatin1String("Total rows")));

    // The 16 pt title is 16 pt in the PDF too (the word box spans ascent and
    // descent, about 1.2 times the size), and sits 10 mm + 10 units from the top.
    const QString boxes = test::toolOutput(QStringLiteral("pdftotext"), {"-bbox", "-l", "1", pdf, "-"});
    const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Sample<"));
    const QRegularExpressionMatch match = word.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.left(400).toStdString();
    const double top = match.captured(1).toDouble();
    const double height = match.captured(2).toDouble() - top;
    EXPECT_NEAR(height, 16 * 1.2, 2.0);
    EXPECT_NEAR(top, (mmToUnits(10) + 10) * 72 / 96, 2.0);
}

TEST(ReportSample, FirstPageMatchesTheReferencePicture)
{
    SampleReport sample;
    auto printer = sample.run();
    const QImage render = RenderPageImage(printer->page(1));
    QString message;
    EXPECT_TRUE(test::matchesReference(render, referencePath(QStringLiteral("report_sample_page1.png")), 40, 200,
                                       &message))
        << message.toStdString();
}

TEST(ReportRenderer, FontSizesFollowTheDeviceResolution)
{
    // The same page at three times the resolution is three times as large,
    // text included, so a 16 pt title is 16 pt on every device.
    SampleReport sample;
    auto printer = sample.run();
    const PageElement* title = printer->page(1).find(QStringLiteral("rTitle"));
    ASSERT_NE(title, nullptr);
    const QImage low = RenderPageImage(printer->page(1), 96);
    const QImage high = RenderPageImage(printer->page(1), 288);
    const QRect area = title->rect().toAlignedRect();
    const QRect lowInk = test::inkBox(low, area);
    const QRect highInk = test::inkBox(high, QRect(area.topLeft() * 3, area.size() * 3));
    ASSERT_FALSE(lowInk.isEmpty());
    EXPECT_NEAR(highInk.width() / double(lowInk.width()), 3.0, 0.15);
    EXPECT_NEAR(highInk.height() / double(lowInk.height()), 3.0, 0.2);
    // 16 pt capitals are about 11 pt high: 15 design units.
    EXPECT_NEAR(lowInk.height(), 16 * 96 / 72.0 * 0.73 + 3, 4);  // "p" adds a descender
}

TEST(ReportLayer, BandRulesDecideWhatIsPlaced)
{
    struct Case {
        const char* name;
        std::function<void(SampleReport&)> setup;
        QStringList expectedFirstTexts;
    };
    const std::vector<Case> cases = {
        {"disabled title", [](SampleReport& s) { s.title->Enabled = false; },
         {"Item", "Value", "Row 1"}},
        {"title vetoed before print", [](SampleReport& s) { s.title->BeforePrint = [](Band&, bool& p) { p = false; }; },
         {"Item", "Value", "Row 1"}},
        {"band disabled in its before-print", [](SampleReport& s) {
             s.header->BeforePrint = [](Band& b, bool&) { b.Enabled = false; };
         },
         {"Sample report", "Row 1"}},
        {"child follows its parent", [](SampleReport& s) {
             Band* child = s.report.addBand(BandType::Child, QStringLiteral("BandChild"), 20);
             child->add<Label>(QStringLiteral("rChild"), 0, 0, 100, 20)->Caption = QStringLiteral("child");
             s.title->ChildBand = child;
         },
         {"Sample report", "child", "Item"}},
        {"disabled printable", [](SampleReport& s) { s.header->printables().front()->Enabled = false; },
         {"Sample report", "Value", "Row 1"}},
        {"label created at run time", [](SampleReport& s) {
             s.title->BeforePrint = [](Band& band, bool&) {
                 delete band.findChild<Label*>(QStringLiteral("rLate"));  // one per run
                 band.add<Label>(QStringLiteral("rLate"), 400, 10, 100, 20)->Caption = QStringLiteral("late");
             };
         },
         {"Sample report", "late", "Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleReport sample;
        c.setup(sample);
        auto printer = sample.run();
        EXPECT_EQ(printer->page(1).texts().mid(0, c.expectedFirstTexts.size()), c.expectedFirstTexts);
    }
}

TEST(ReportLayer, BandThatDoesNotFitMovesToTheNextPageAndHeightsChangeAtRunTime)
{
    SampleReport sample;
    sample.rows = 3;
    sample.detail->BeforePrint = [&](Band& band, bool&) { band.Height = sample.row == 2 ? 900 : 30; };
    auto printer = sample.run();
    ASSERT_EQ(printer->PageCount(), 2);
    EXPECT_EQ(textsOf(printer->page(1), QStringLiteral("rRow")), QStringList{"Row 1"});
    EXPECT_EQ(textsOf(printer->page(2), QStringLiteral("rRow")), (QStringList{"Row 2", "Row 3"}));
    EXPECT_EQ(textsOf(printer->page(2), QStringLiteral("rlTotpages")), QStringList{"/2"});
}

TEST(ReportLayer, EmptyDataStillMakesOnePageWithTitleAndFooter)
{
    SampleReport sample;
    sample.rows = 0;
    auto printer = sample.run();
    ASSERT_EQ(printer->PageCount(), 1);
    EXPECT_EQ(textsOf(printer->page(1), QStringLiteral("rPageNumber")), QStringList{"1"});
    EXPECT_EQ(textsOf(printer->page(1), QStringLiteral("rlTotpages")), QStringList{"/1"});
}

TEST(ReportLayer, PagesAreFrozenCopiesThatALaterRunCannotChange)
{
    SampleReport sample;
    sample.rows = 2;
    auto first = sample.run();
    const QImage before = RenderPageImage(first->page(1), 48);

    // Fill the form again and run again, as a nested run would.
    sample.rowLabel->Caption = QStringLiteral("changed");
    sample.rowLabel->Font.setPointSize(30);
    sample.title->printables().front()->setGeometry(100, 0, 300, 30);
    sample.rows = 1;
    auto second = sample.run();

    EXPECT_EQ(textsOf(first->page(1), QStringLiteral("rRow")), (QStringList{"Row 1", "Row 2"}));
    EXPECT_EQ(RenderPageImage(first->page(1), 48), before);
    EXPECT_EQ(textsOf(second->page(1), QStringLiteral("rRow")), QStringList{"Row 1"});
}

TEST(ReportLayer, PreviewWithoutRegisteredWindowRaises)
{
    RegisterPreviewInterface(nullptr);
    SampleReport sample;
    EXPECT_THROW(sample.report.Preview(), std::logic_error);
}

TEST(ReportLayer, ChartIsCopiedAsItLookedWhenPlaced)
{
    // A window's chart, copied into the report's chart as the forms do.
    ChartWidget window;
    window.resize(500, 400);
    ChartLineSeries* series = window.addLineSeries(QStringLiteral("curve"));
    series->append(0, 0);
    series->append(100, 100);
    window.setAxisRange(Qt::Horizontal, 0, 100);
    window.setAxisRange(Qt::Vertical, 0, 100);
    window.setTitle(QStringLiteral("Tone curve"));

    SampleReport sample;
    sample.rows = 1;
    sample.summary->Height = 340;
    auto* chart = sample.summary->add<ChartPrintable>(QStringLiteral("rChart"), 0, 30, 600, 300);
    copyChart(*chart->Chart(), window);
    auto printer = sample.run();

    const PageElement* copy = printer->page(1).find(QStringLiteral("rChart"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->kind(), PageElement::Kind::Image);
    const QImage picture = static_cast<const ImageElement*>(copy)->image();
    EXPECT_EQ(picture.width(), 1875);  // 600 units at 300 dpi
    const QRect ink = test::inkBox(picture, picture.rect());
    EXPECT_GT(ink.width(), 1200);  // axes, labels and title, not a blank box
    EXPECT_GT(ink.height(), 600);

    // Changing the report's chart afterwards leaves the page as it was.
    chart->Chart()->removeAllSeries();
    chart->Chart()->setTitle(QString());
    EXPECT_EQ(static_cast<const ImageElement*>(printer->page(1).find(QStringLiteral("rChart")))->image(), picture);
}

TEST(ReportPrinting, PageRangeAndCopiesReachThePrinter)
{
    SampleReport sample;
    auto printer = sample.run();
    QPrinter& out = printer->printer();
    const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/range.pdf");
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(pdf);
    out.setPrintRange(QPrinter::PageRange);
    out.setFromTo(2, 3);
    out.setCopyCount(2);
    out.setCollateCopies(true);
    ASSERT_TRUE(printer->Print());
    EXPECT_EQ(test::pdfPageCount(pdf), 4);
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Row 31")));
    EXPECT_TRUE(pages[1].contains(QLatin1String("Total rows")));
    EXPECT_TRUE(pages[2].contains(QLatin1String("Row 31")));
}

namespace {
class ScriptedPrintDialog : public PrintDialogService {
public:
    bool accept = false;
    QString pdf;
    int seenPageCount = -1;
    bool choose(QPrinter& printer, int pageCount, QWidget*) override
    {
        seenPageCount = pageCount;
        if (accept) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        }
        return accept;
    }
};
}  // namespace

TEST(ReportPrinting, PrintSetupGoesThroughThePrintDialogService)
{
    ScriptedPrintDialog dialog;
    dialog.pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/chosen.pdf");
    setPrintDialogService(&dialog);
    SampleReport sample;
    auto printer = sample.run();
    EXPECT_FALSE(printer->PrinterSetup());
    EXPECT_EQ(dialog.seenPageCount, 3);

    dialog.accept = true;
    ASSERT_TRUE(printer->PrinterSetup());
    ASSERT_TRUE(printer->Print());
    EXPECT_EQ(test::pdfPageCount(dialog.pdf), 3);

    // Without a service of its own a scripted run cancels instead of waiting.
    setPrintDialogService(nullptr);
    ASSERT_TRUE(nonInteractiveRequested());
    EXPECT_FALSE(printer->PrinterSetup());
}

TEST(ReportPrinting, PrinterListHasThePdfPrinterUnlessReplaced)
{
    setInstalledPrintersOverride(std::nullopt);
    ASSERT_FALSE(installedPrinters().isEmpty());
    EXPECT_EQ(installedPrinters().last(), QStringLiteral("PDF file"));
    EXPECT_TRUE(printerInstalled());

    setInstalledPrintersOverride(QStringList{});
    EXPECT_FALSE(printerInstalled());
    setInstalledPrintersOverride(std::nullopt);
}
