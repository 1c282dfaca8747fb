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

// Gives the text of each element placed under this name on one page. Comparing the whole list
// checks number and wording together: a missing element gives an empty list, one placed twice
// gives two entries.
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

// The "/3" already stands on page 1, so the total has to be known before the final pass lays out
// its first page. Prepare does the counting pass alone; Generate ends with a printer whose
// FinalPass is true and must arrive at the same three pages.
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
    // page() counts from 1, unlike the list of pages that WritePdf takes.
    for (int n = 1; n <= 3; ++n) {
        const Page& page = printer->page(n);
        SCOPED_TRACE(n);
        // The three kinds of placement differ: the title appears on page 1, the column header and
        // footer on each page, and the total after the last detail, here on page 3.
        EXPECT_EQ(textsOf(page, QStringLiteral("rTitle")).size(), n == 1 ? 1 : 0);
        EXPECT_EQ(textsOf(page, QStringLiteral("rhItem")), QStringList{QStringLiteral("Item")});
        EXPECT_EQ(textsOf(page, QStringLiteral("rTotal")).size(), n == 3 ? 1 : 0);
        EXPECT_EQ(textsOf(page, QStringLiteral("rPageNumber")), QStringList{QString::number(n)});
        EXPECT_EQ(textsOf(page, QStringLiteral("rlTotpages")), QStringList{QStringLiteral("/3")});
        rows << textsOf(page, QStringLiteral("rRow"));
    }
    // Every detail once, in order, none lost at the page ends.
    ASSERT_EQ(rows.size(), sample.rows);
    // The right number of rows is not enough, since one row could be lost and another printed
    // twice. Comparing by position shows both: rows[30] must read "Row 31".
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
    // The footer is 40 units high and ends at the 10 mm bottom margin. Its top is therefore
    // counted up from the lower edge of the page, however far the details above it reach.
    const double footerTop = page.size.height() - mmToUnits(10) - 40;

    // A band with a frame leaves an element of its own on the page, under the band's name and as
    // wide as the band. It is separate from the labels inside it.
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
    // The box has shrunk to its digit while its right edge stayed put. A longer page number
    // therefore grows to the left and does not push into the total beside it.
    EXPECT_LT(number->rect().width(), 80);

    // No detail runs into the footer.
    for (const PageElement* row : page.findAll(QStringLiteral("rRow"))) {
        EXPECT_LE(row->rect().bottom(), footerTop);
    }
    // The locale's short form, its year in four digits.
    const QString printed = textsOf(page, QStringLiteral("rDateTime")).value(0);
    // The expected text comes from the same helper and a fixed moment, so the comparison holds
    // whatever locale the machine uses. The check after it adds what the helper cannot prove about
    // itself, that the year is not cut to two digits.
    EXPECT_EQ(printed, ReportDateTimeText(QLocale(), QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53))));
    EXPECT_TRUE(printed.contains(QLatin1String("2026"))) << printed.toStdString();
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
    // The line break belongs to the search text: without it "Row 1" would also match the beginning
    // of "Row 10".
    EXPECT_LT(first.indexOf(QLatin1String("Item")), first.indexOf(QLatin1String("Row 1\n")));
    EXPECT_LT(first.indexOf(QLatin1String("Row 1\n")), first.indexOf(QLatin1String("Row 2\n")));
    // Here n is a list index from 0, so pages[2] is the third page, the one with the last row and
    // the total.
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
    // With -bbox the tool prints a box in points for each word. The two groups catch the upper and
    // lower edge of "Sample", the first word of the title.
    const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Sample<"));
    const QRegularExpressionMatch match = word.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.left(400).toStdString();
    const double top = match.captured(1).toDouble();
    const double height = match.captured(2).toDouble() - top;
    EXPECT_NEAR(height, 16 * 1.2, 2.0);
    // A design unit is 1/96 inch and a point 1/72 inch, hence the factor 72/96. The 10 mm margin
    // is about 37.8 units; with the 10 units of the label's own offset that makes 47.8 units, or
    // about 35.8 points.
    EXPECT_NEAR(top, (mmToUnits(10) + 10) * 72 / 96, 2.0);
}

TEST(ReportSample, FirstPageMatchesTheReferencePicture)
{
    SampleReport sample;
    auto printer = sample.run();
    // A rendered picture shows what the element checks cannot: fonts, line drawing and where the
    // ink really falls.
    const QImage render = RenderPageImage(printer->page(1));
    EXPECT_TRUE(test::matchesReferencePicture(render, referencePath(QStringLiteral("report_sample_page1.png")), 40, 200));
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
    // Element rectangles are in design units, which equal pixels at 96 dpi. The same rectangle
    // therefore serves the low picture as it is and the high one multiplied by 3.
    const QRect area = title->rect().toAlignedRect();
    const QRect lowInk = test::inkBox(low, area);
    // The ink is measured rather than the rectangle, because the rectangle would scale even if the
    // letters did not. A font held at a fixed pixel size would give a ratio near 1 here.
    const QRect highInk = test::inkBox(high, QRect(area.topLeft() * 3, area.size() * 3));
    ASSERT_FALSE(lowInk.isEmpty());
    EXPECT_NEAR(highInk.width() / double(lowInk.width()), 3.0, 0.15);
    // The low ink is only about 18.6 pixels high, so a single pixel of rounding shifts this ratio
    // by about 0.16. The width has more pixels to average over and gets the tighter limit.
    EXPECT_NEAR(highInk.height() / double(lowInk.height()), 3.0, 0.2);
    // 16 pt capitals are about 11 pt high: 15 design units.
    EXPECT_NEAR(lowInk.height(), 16 * 96 / 72.0 * 0.73 + 3, 4);  // "p" adds a descender
}

TEST(ReportLayer, BandRulesDecideWhatIsPlaced)
{
    // One row of the table: setup alters a fresh sample before it runs, and the list holds the
    // texts page 1 must begin with. Just that many texts are compared, so a case can stop as soon
    // as its rule has shown.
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
             // This handler leaves the print flag alone and switches the band itself off. The flag
             // answers for one call, whereas Enabled is a property of the band and stays off after
             // the handler returns.
             s.header->BeforePrint = [](Band& b, bool&) { b.Enabled = false; };
         },
         {"Sample report", "Row 1"}},
        {"child follows its parent", [](SampleReport& s) {
             // The child is tied to the title through ChildBand and must come directly after it.
             // "child" therefore stands before "Item", the first text of the column header.
             Band* child = s.report.addBand(BandType::Child, QStringLiteral("BandChild"), 20);
             child->add<Label>(QStringLiteral("rChild"), 0, 0, 100, 20)->Caption = QStringLiteral("child");
             s.title->ChildBand = child;
         },
         {"Sample report", "child", "Item"}},
        {"child of a vetoed band", [](SampleReport& s) {
             Band* child = s.report.addBand(BandType::Child, QStringLiteral("BandChild"), 20);
             child->add<Label>(QStringLiteral("rChild"), 0, 0, 100, 20)->Caption = QStringLiteral("child");
             s.title->ChildBand = child;
             // The veto takes away the title's own labels and nothing more; the child below it
             // still prints.
             s.title->BeforePrint = [](Band&, bool& p) { p = false; };
         },
         {"child", "Item"}},
        {"child of a disabled band, and its own vetoed child", [](SampleReport& s) {
             Band* child = s.report.addBand(BandType::Child, QStringLiteral("BandChild"), 20);
             child->add<Label>(QStringLiteral("rChild"), 0, 0, 100, 20)->Caption = QStringLiteral("child");
             Band* grandChild = s.report.addBand(BandType::Child, QStringLiteral("BandGrandChild"), 20);
             grandChild->add<Label>(QStringLiteral("rGrandChild"), 0, 0, 100, 20)->Caption = QStringLiteral("panel");
             grandChild->BeforePrint = [](Band&, bool& p) { p = false; };
             // A chain of three bands in which the first is disabled and the last vetoed. The
             // middle one must survive alone: "panel" between "child" and "Item" would mean that
             // the veto of the last was overlooked.
             child->ChildBand = grandChild;
             s.title->ChildBand = child;
             s.title->Enabled = false;
         },
         {"child", "Item"}},
        {"disabled printable", [](SampleReport& s) { s.header->printables().front()->Enabled = false; },
         {"Sample report", "Value", "Row 1"}},
        {"label created at run time", [](SampleReport& s) {
             s.title->BeforePrint = [](Band& band, bool&) {
                 // The handler runs in the counting pass and again in the final pass. Without the
                 // delete, the second run would find the first label still in the band and page 1
                 // would show "late" twice. On the first run findChild gives null, which delete
                 // accepts.
                 delete band.findChild<Label*>(QStringLiteral("rLate"));  // one per run
                 band.add<Label>(QStringLiteral("rLate"), 400, 10, 100, 20)->Caption = QStringLiteral("late");
             };
         },
         {"Sample report", "late", "Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sample, because the setups change bands for good and would
        // otherwise leak into the next case.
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
    // The height is set just before the band is placed, so the check for room has to come after
    // the handler. Row 2 asks for 900 units, more than is left below the title, the header and Row
    // 1, and moves to page 2. The band keeps whatever height it was last given, so 30 is written
    // back for the other rows; otherwise Row 3 would be 900 high too.
    sample.detail->BeforePrint = [&](Band& band, bool&) { band.Height = sample.row == 2 ? 900 : 30; };
    auto printer = sample.run();
    ASSERT_EQ(printer->PageCount(), 2);
    EXPECT_EQ(textsOf(printer->page(1), QStringLiteral("rRow")), QStringList{"Row 1"});
    EXPECT_EQ(textsOf(printer->page(2), QStringLiteral("rRow")), (QStringList{"Row 2", "Row 3"}));
    EXPECT_EQ(textsOf(printer->page(2), QStringLiteral("rlTotpages")), QStringList{"/2"});
}

namespace {

// The curve report's table: a summary band of 100 rows of four framed labels,
// 17 units apart below a heading, and a signature line below the table.
constexpr int kTableRows = 100;

void addTable(SampleReport& sample)
{
    sample.rows = 2;
    Band* band = sample.summary;
    // The rows start 34 units down and the last one begins 99 * 17 units further on, at 1717. Its
    // own 17 units take it to 1734, and 40 more leave room for the signature line: 1774 in all,
    // more than one page holds.
    band->Height = (kTableRows - 1) * 17 + 34 + 17 + 40;
    band->add<Label>(QStringLiteral("rTableHead"), 300, 10, 200, 17)->Caption = QStringLiteral("Pos. Ref. Meas. Diff.");
    const QStringList prefixes{"P", "R", "M", "D"};
    for (int r = 1; r <= kTableRows; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Cells are added row by row and, within a row, from left to right. The test reads
            // them back in this order, so changing the loops would break its comparison in groups
            // of four.
            auto* cell = band->add<Label>(QStringLiteral("rCell"), 10 + 50 * c, (r - 1) * 17 + 34, 50, 17);
            cell->Caption = prefixes[c] + QString::number(r);
            cell->AutoSize = false;
            cell->Alignment = Qt::AlignHCenter;
            // Each cell draws its bottom and right edge, and the first column its left edge as
            // well. Neighbours thus share a line instead of drawing it twice.
            cell->FrameStyle.sides = FrameBottom | FrameRight | (c == 0 ? FrameLeft : FrameNone);
        }
    }
    // The top is 1700 + 34 + 10 = 1744, ten units below the last row. With its height of 20 the
    // label ends at 1764, inside the band.
    band->add<Label>(QStringLiteral("rSignature"), 10, kTableRows * 17 + 34 + 10, 200, 20)->Caption =
        QStringLiteral("Signature");
}

}  // namespace

// A band too tall for any page is cut between its printables and carried on. The checks follow
// what could go wrong at the cut: a row split in two, a cell in the footer, a gap at the top of
// the next page, or a row lost or repeated.
TEST(ReportLayer, BandTallerThanAPageContinuesOnTheNextPagesBetweenItsPrintables)
{
    SampleReport sample;
    addTable(sample);
    auto printer = sample.run();
    ASSERT_EQ(printer->PageCount(), 2);

    QStringList cells;
    for (int n = 1; n <= printer->PageCount(); ++n) {
        SCOPED_TRACE(n);
        const Page& page = printer->page(n);
        const double footerTop = page.size.height() - mmToUnits(10) - 40;
        EXPECT_EQ(textsOf(page, QStringLiteral("rPageNumber")), QStringList{QString::number(n)});
        EXPECT_EQ(textsOf(page, QStringLiteral("rhItem")), QStringList{"Item"});
        const std::vector<const PageElement*> rows = page.findAll(QStringLiteral("rCell"));
        // The four cells of a row have the same top, so they must stay together. A remainder here
        // would mean that some cells of a row stayed behind while the others moved on.
        EXPECT_EQ(rows.size() % 4, 0u);  // a row is never cut
        for (const PageElement* cell : rows) {
            EXPECT_LE(cell->rect().bottom(), footerTop + 1e-6);
            cells << cell->text();
        }
        if (n > 1 && !rows.empty()) {
            // The header is 24 units high and starts at the 10 mm margin, so the first row
            // continues at about 61.8. The space the row had above it in the band's design is not
            // carried over.
            EXPECT_NEAR(rows.front()->rect().top(), mmToUnits(10) + 24, 1e-6);  // right below the column header
        }
    }
    ASSERT_EQ(cells.size(), 4 * kTableRows);
    for (int r = 1; r <= kTableRows; ++r) {
        // The group for row r starts at 4 * (r - 1): for r = 2 these are the cells 4 to 7, which
        // must read P2, R2, M2 and D2.
        EXPECT_EQ(cells.mid(4 * (r - 1), 4), (QStringList{"P%1", "R%1", "M%1", "D%1"}.replaceInStrings("%1", QString::number(r))));
    }
    const Page& last = printer->page(printer->PageCount());
    ASSERT_NE(last.find(QStringLiteral("rSignature")), nullptr);
    EXPECT_EQ(textsOf(last, QStringLiteral("rlTotpages")), QStringList{QStringLiteral("/%1").arg(printer->PageCount())});

    // In the PDF every row's text is there, once.
    const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/table.pdf");
    ASSERT_TRUE(WritePdf(printer->pages(), pdf, sample.report.ReportTitle));
    const QString text = test::pdfPageTexts(pdf).join(QLatin1Char('\n'));
    for (int r = 1; r <= kTableRows; ++r) {
        for (const char* prefix : {"P", "R", "M", "D"}) {
            // The word boundaries keep "P1" from matching inside "P10" or "P100", which would push
            // the count above 1.
            const QRegularExpression word(QStringLiteral("\\b%1%2\\b").arg(QLatin1String(prefix)).arg(r));
            EXPECT_EQ(text.count(word), 1) << prefix << r;
        }
    }
}

// A shape of 1200 units fits on no page, so moving it on would go on without end. It has to be
// accepted whole on the first page that holds nothing else of the report's content, here page 2,
// and what lies below it then continues on page 3.
TEST(ReportLayer, PrintableTallerThanAnEmptyPageIsPlacedWholeAndTheRestFollows)
{
    SampleReport sample;
    sample.rows = 1;
    sample.summary->Height = 1400;
    sample.summary->add<Shape>(QStringLiteral("rHuge"), 0, 0, 100, 1200);
    sample.summary->add<Label>(QStringLiteral("rAfter"), 0, 1300, 100, 20)->Caption = QStringLiteral("after");
    // Puts the total below the shape, which ends at 1200, and above rAfter at 1300. It thereby
    // becomes the first printable of page 3 and sets where that page starts counting.
    sample.summary->findChild<Label*>(QStringLiteral("rTotal"))->Top = 1280;
    auto printer = sample.run();
    ASSERT_EQ(printer->PageCount(), 3);
    EXPECT_NE(printer->page(2).find(QStringLiteral("rHuge")), nullptr);
    EXPECT_EQ(printer->page(2).find(QStringLiteral("rTotal")), nullptr);
    EXPECT_EQ(textsOf(printer->page(3), QStringLiteral("rAfter")), QStringList{"after"});
    // The total at 1280 lands right below the 24 unit header. rAfter was designed 20 units lower,
    // at 1300, and keeps that distance.
    EXPECT_NEAR(printer->page(3).find(QStringLiteral("rAfter"))->rect().top(), mmToUnits(10) + 24 + 20, 1e-6);
}

TEST(ReportLayer, LabelTellsTheWidthItPrintsWith)
{
    // A unit label placed 6 units right of its auto-sized name label.
    SampleReport sample;
    sample.rows = 0;
    auto* name = sample.summary->add<Label>(QStringLiteral("rlSize"), 20, 10, 100, 17);
    name->Caption = QStringLiteral("Dot size");
    auto* unit = sample.summary->add<Label>(QStringLiteral("rlSizeUnit"), 0, 10, 40, 17);
    unit->Caption = QStringLiteral("µm");
    // PrintedWidth is asked before the run, while the layout is still being built. The answer has
    // to agree with what the run later places, or the gap on paper would not be 6.
    unit->Left = name->Left + name->PrintedWidth() + 6;
    auto printer = sample.run();
    const PageElement* nameOnPage = printer->page(1).find(QStringLiteral("rlSize"));
    const PageElement* unitOnPage = printer->page(1).find(QStringLiteral("rlSizeUnit"));
    ASSERT_NE(nameOnPage, nullptr);
    ASSERT_NE(unitOnPage, nullptr);
    EXPECT_NEAR(unitOnPage->rect().left() - nameOnPage->rect().right(), 6, 1e-6);
    EXPECT_LT(name->PrintedWidth(), 100);

    // Without AutoSize the label prints at its design width, however short its text is.
    name->AutoSize = false;
    EXPECT_EQ(name->PrintedWidth(), 100);
}

TEST(ReportLayer, EmptyDataStillMakesOnePageWithTitleAndFooter)
{
    SampleReport sample;
    // With no details there is nothing to start a page from, yet the title, the summary and the
    // footer must still be printed, and the page count must be 1 and not 0.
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
    // The picture is taken before the form changes and compared for equality later. It covers
    // fonts and positions, which the texts alone would not.
    const QImage before = RenderPageImage(first->page(1), 48);

    // Fill the form again and run again, as a nested run would.
    sample.rowLabel->Caption = QStringLiteral("changed");
    sample.rowLabel->Font.setPointSize(30);
    sample.title->printables().front()->setGeometry(100, 0, 300, 30);
    // By now the caption, the font, the place of the title and the number of rows have all
    // changed. A page that still looked at the form would show at least one of them.
    sample.rows = 1;
    auto second = sample.run();

    EXPECT_EQ(textsOf(first->page(1), QStringLiteral("rRow")), (QStringList{"Row 1", "Row 2"}));
    EXPECT_EQ(RenderPageImage(first->page(1), 48), before);
    // The run writes each row's caption itself, so "changed" does not survive to the page.
    EXPECT_EQ(textsOf(second->page(1), QStringLiteral("rRow")), QStringList{"Row 1"});
}

TEST(ReportLayer, PreviewWithoutRegisteredWindowRaises)
{
    // The registration holds for the whole process, so it is cleared here first; a window
    // registered elsewhere would otherwise be opened.
    RegisterPreviewInterface(nullptr);
    SampleReport sample;
    EXPECT_THROW(sample.report.Preview(), std::logic_error);
}

namespace {

// A window's chart as the curve windows show it, value marks switched on.
void drawToneCurve(ChartWidget& window, bool marks)
{
    window.resize(500, 400);
    ChartLineSeries* series = window.addLineSeries(QStringLiteral("curve"));
    series->setPen(QPen(Qt::darkBlue, 2));
    series->setPointerStyle(ChartLineSeries::PointerStyle::Diamond);
    series->setMarksVisible(marks);
    // The value 47.25 is searched for later in the PDF as the text of a mark. It must not look
    // like an axis label, and the vertical axis goes in steps of 20.
    for (const QPointF& p : {QPointF(0, 0), QPointF(25, 31.5), QPointF(50, 47.25), QPointF(75, 80.5), QPointF(100, 100)})
        series->append(p);
    window.setAxisRange(Qt::Horizontal, 0, 100);
    window.setAxisRange(Qt::Vertical, 0, 120);
    window.setAxisIncrement(Qt::Vertical, 20);
    window.setTitle(QStringLiteral("Tone curve"));
}

// The sample report with a summary band that carries a copy of the chart.
ChartPrintable* addChart(SampleReport& sample, const ChartWidget& window)
{
    // A single detail row leaves room for the chart on page 1, which is the page the chart tests
    // read. The band's 340 units hold the chart from 30 to 330.
    sample.rows = 1;
    sample.summary->Height = 340;
    auto* chart = sample.summary->add<ChartPrintable>(QStringLiteral("rChart"), 0, 30, 600, 300);
    // The printable has a chart of its own, filled from the window's. Changes to the report's
    // chart afterwards do not touch the window.
    copyChart(*chart->Chart(), window);
    return chart;
}

}  // namespace

TEST(ReportLayer, ChartIsPlacedOnlyInTheFinalPassAsACopyOfHowItLooked)
{
    ChartWidget window;
    drawToneCurve(window, false);
    SampleReport sample;
    ChartPrintable* chart = addChart(sample, window);

    // The counting pass leaves the chart out. Nothing is looked up on it there, and the page must
    // still come out right in the final pass, where the copy is made.
    EXPECT_EQ(sample.report.Prepare()->page(1).find(QStringLiteral("rChart")), nullptr);
    auto printer = sample.report.Generate();
    const PageElement* copy = printer->page(1).find(QStringLiteral("rChart"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->kind(), PageElement::Kind::Chart);
    const QRect area = copy->rect().toAlignedRect();
    const QImage before = RenderPageImage(printer->page(1)).copy(area);
    const QRect ink = test::inkBox(before, before.rect());
    EXPECT_GT(ink.width(), 400);  // axes, labels and title, not a blank box
    EXPECT_GT(ink.height(), 200);

    // Changing the report's chart afterwards leaves the page as it was.
    chart->Chart()->removeAllSeries();
    // Series and title are both gone from the report's chart now. The equal picture below proves
    // that the page holds its own copy and does not draw from this chart again.
    chart->Chart()->setTitle(QString());
    EXPECT_EQ(RenderPageImage(printer->page(1)).copy(area), before);
}

TEST(ReportLayer, ChartMarksPrintAtTheirDesignSize)
{
    ChartWidget window;
    drawToneCurve(window, true);
    SampleReport sample;
    addChart(sample, window);
    auto printer = sample.run();
    const PageElement* chart = printer->page(1).find(QStringLiteral("rChart"));
    ASSERT_NE(chart, nullptr);
    const QRect area = chart->rect().toAlignedRect();
    // Only the chart's part of the page is cut out and compared, so changes elsewhere in the
    // sample do not disturb this reference.
    EXPECT_TRUE(test::matchesReferencePicture(RenderPageImage(printer->page(1)).copy(area),
                                              referencePath(QStringLiteral("report_chart_marks.png")), 40, 150));

    // On a 300 dpi device the chart is the same, three times as fine.
    const QImage fine = RenderPageImage(printer->page(1), 288);
    const QImage coarse = RenderPageImage(printer->page(1), 96);
    // The chart's rectangle is in design units, so it is multiplied by 3 for the 288 dpi picture.
    // Marks drawn at a fixed pixel size would leave the ratio of the ink heights below 3.
    const QRect fineInk = test::inkBox(fine, QRect(area.topLeft() * 3, area.size() * 3));
    const QRect coarseInk = test::inkBox(coarse, area);
    EXPECT_NEAR(fineInk.height() / double(coarseInk.height()), 3.0, 0.1);
}

TEST(ReportLayer, ChartReachesThePdfAsVectors)
{
    ChartWidget window;
    drawToneCurve(window, true);
    SampleReport sample;
    addChart(sample, window);
    auto printer = sample.run();
    const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/chart.pdf");
    ASSERT_TRUE(WritePdf(printer->pages(), pdf, sample.report.ReportTitle));

    // The chart's texts are text, its lines are lines: no picture in the file.
    const QString text = test::pdfPageTexts(pdf).value(0);
    EXPECT_TRUE(text.contains(QLatin1String("Tone curve")));
    // This is a value mark on the curve, not an axis label, so finding it shows that the marks
    // arrive as text as well.
    EXPECT_TRUE(text.contains(QLatin1String("47.25")));
    // The tool prints one line for each picture in the file below its headings, so a chart stored
    // as a bitmap would add a third line. The empty part after the last line break is dropped, as
    // it would be counted too.
    const QStringList images = test::toolOutput(QStringLiteral("pdfimages"), {"-list", pdf}).split(QLatin1Char('\n'),
                                                                                                 Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join(QLatin1Char('\n')).toStdString();  // the list's two heading lines
}

TEST(ReportPrinting, PageRangeAndCopiesReachThePrinter)
{
    SampleReport sample;
    auto printer = sample.run();
    // This is a reference to the printer that Print uses, so the settings made on it take effect
    // without being handed over again.
    QPrinter& out = printer->printer();
    const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/range.pdf");
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(pdf);
    out.setPrintRange(QPrinter::PageRange);
    out.setFromTo(2, 3);
    out.setCopyCount(2);
    out.setCollateCopies(true);
    ASSERT_TRUE(printer->Print());
    // Two pages in two copies make four, and collated they come as 2, 3, 2, 3. "Row 31" on the
    // third sheet shows the order: without collating, that sheet would be page 3.
    EXPECT_EQ(test::pdfPageCount(pdf), 4);
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Row 31")));
    EXPECT_TRUE(pages[1].contains(QLatin1String("Total rows")));
    EXPECT_TRUE(pages[2].contains(QLatin1String("Row 31")));
}

namespace {
// Plays the user's part in the print dialog: it notes what it was asked and answers with the
// prepared choice. The printer is changed only when the answer is yes, as a cancelled dialog
// should leave it alone.
class ScriptedPrintDialog : public PrintDialogService {
public:
    bool accept = false;
    QString pdf;
    // Starts at -1 so that a dialog that was never asked cannot be mistaken for one asked about no
    // pages.
    int seenPageCount = -1;
    QString seenReport;
    bool choose(QPrinter& printer, int pageCount, QWidget*, const QString& reportName) override
    {
        seenPageCount = pageCount;
        seenReport = reportName;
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
    // The service receives the address of a local object. The call with nullptr further down takes
    // it back, after which PrinterSetup goes its own way.
    setPrintDialogService(&dialog);
    SampleReport sample;
    QObject form;
    form.setObjectName(QStringLiteral("FrmPrintSample"));
    sample.report.setParent(&form);  // the report form it belongs to names it
    auto printer = sample.run();
    // The report is a member of the sample and not made with new, while a QObject deletes its
    // children. The form was declared after the sample and is destroyed first, so the report has
    // to leave it before then. The name has already been taken over during the run, which is why
    // the dialog still sees it below.
    sample.report.setParent(nullptr);
    EXPECT_FALSE(printer->PrinterSetup());
    EXPECT_EQ(dialog.seenPageCount, 3);
    EXPECT_EQ(dialog.seenReport, QStringLiteral("FrmPrintSample"));

    dialog.accept = true;
    ASSERT_TRUE(printer->PrinterSetup());
    ASSERT_TRUE(printer->Print());
    EXPECT_EQ(test::pdfPageCount(dialog.pdf), 3);

    // Without a service of its own a scripted run cancels instead of waiting,
    // unless it names the PDF file to print to.
    setPrintDialogService(nullptr);
    // The next call depends on this: with no service and a user expected, it would wait for an
    // answer.
    ASSERT_TRUE(nonInteractiveRequested());
    EXPECT_FALSE(printer->PrinterSetup());

    const QString scripted = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/scripted.pdf");
    qputenv("CORVALAFLEXO_PRINT_TO", scripted.toUtf8());
    printer->printer().setPrintRange(QPrinter::PageRange);
    // Leaves a narrow choice on the printer on purpose. The scripted setup has to replace it,
    // otherwise the file would have one page instead of three.
    printer->printer().setFromTo(2, 2);
    ASSERT_TRUE(printer->PrinterSetup());
    ASSERT_TRUE(printer->Print());
    // The variable holds for the whole process. Left in place, it would turn later setups from a
    // cancel into a print to this file.
    qunsetenv("CORVALAFLEXO_PRINT_TO");
    EXPECT_EQ(test::pdfPageCount(scripted), 3);  // every page, whatever was chosen before
}

TEST(ReportPrinting, PrinterListHasThePdfPrinterUnlessReplaced)
{
    setInstalledPrintersOverride(std::nullopt);
    ASSERT_FALSE(installedPrinters().isEmpty());
    EXPECT_EQ(installedPrinters().last(), QStringLiteral("PDF file"));
    EXPECT_TRUE(printerInstalled());

    // An empty list and no list mean different things. nullopt brings back the real printers with
    // the PDF entry at the end, while an empty list replaces everything, that entry included, so
    // that no printer is left.
    setInstalledPrintersOverride(QStringList{});
    EXPECT_FALSE(printerInstalled());
    setInstalledPrintersOverride(std::nullopt);
}

namespace {

// A summary band like the curve report's: a table of `madeRows` rows at the
// left, of which the first `usedRows` are enabled (the rest are left over
// from a longer print), a chart-sized box at the right with the comment below.
struct TableBand {
    // Both pointers lead to objects in the sample's report, so use them only while that sample
    // exists.
    Band* band;
    Memo* comment;
};

TableBand addTableBand(SampleReport& sample, int madeRows, int usedRows, double designHeight)
{
    Band* band = sample.summary;
    // The band grows with the enabled rows and not with those that were made. With a design height
    // of 500, 27 rows need 493 and change nothing; 28 rows need 510 and make the band taller.
    band->Height = std::max(designHeight, usedRows * 17.0 + 34);
    for (int r = 1; r <= std::max(madeRows, usedRows); ++r) {
        auto* cell = band->add<Label>(QStringLiteral("rCell"), 10, (r - 1) * 17 + 34, 50, 17);
        cell->Caption = QStringLiteral("C%1").arg(r);
        cell->AutoSize = false;
        cell->FrameStyle.sides = FrameAll;
        // A row left over keeps its place and is merely disabled. With 40 made and 10 used, row 40
        // still ends at 714 although the band is only 500 high.
        cell->Enabled = r <= usedRows;
    }
    band->add<Shape>(QStringLiteral("rBox"), 222, 8, 490, 400);
    auto* comment = band->add<Memo>(QStringLiteral("rComment"), 222, 440, 490, 56);
    // The comment ends at 496 by design, just inside a band of 500. A longer text stretches it
    // beyond that, so the band's real height is known only once the text is set.
    comment->AutoStretch = true;
    return {band, comment};
}

// More lines than either memo height in these tests can take, so setting them forces a stretch.
const QStringList kSevenLines = {"one", "two", "three", "four", "five", "six", "seven"};

// What every page carries: the column header and the footer.
bool isPageFurniture(const PageElement& element)
{
    // Names the elements that stand on a page whatever the bands put there. If a page has nothing
    // besides these, it was started for no reason.
    static const QStringList names = {"BandFooter", "rDateTime", "rPageNumber", "rlTotpages",
                                      "rhItem",     "rhValue",   "rhLine"};
    return names.contains(element.name());
}

}  // namespace

TEST(ReportLayer, RowsLeftOverFromALongerPrintNeverHoldUpABandContinuedOnTheNextPage)
{
    // The title fills most of the first page, so the band is cut there; rows
    // made for an earlier, longer print lie disabled below its height.
    SampleReport sample;
    sample.rows = 0;
    sample.title->Height = 560;
    // With the title of 560 units above it, the band of 500 does not fit on page 1. The enabled
    // rows end at 204, but the 30 disabled ones reach down to 714. If they counted, the continued
    // band would seem to have something left to place after the comment.
    addTableBand(sample, 40, 10, 500).comment->Lines = kSevenLines;
    auto printer = sample.run();
    ASSERT_EQ(printer->PageCount(), 2);
    EXPECT_EQ(textsOf(printer->page(2), QStringLiteral("rComment")), QStringList{kSevenLines.join('\n')});
    QStringList cells;
    for (const Page& page : printer->pages())
        for (const PageElement* cell : page.findAll(QStringLiteral("rCell")))
            cells << cell->text();
    // The cells of all pages are counted together: ten in use, none of the 30 left over, and none
    // twice because of the cut.
    EXPECT_EQ(cells.size(), 10);
    EXPECT_EQ(cells.value(9), "C10");
}

TEST(ReportLayer, EveryBandHeightAndRowCountEndsWithEachRowOnceAndNoPageOfFooterAlone)
{
    // Pages of a title of several heights, tables of 0 to 100 rows with rows
    // of longer prints left over, and with and without a comment.
    // Both as a band that moves on whole and as one that starts where it is.
    for (const double titleHeight : {60.0, 300.0, 560.0, 700.0, 800.0, 960.0}) {
        for (const int madeRows : {0, 30, 100}) {
            // The counts lie around the point where the table outgrows the design height of 500,
            // at 28 rows, and reach up to a table longer than a page. Where more rows are used
            // than made, the helper makes the missing ones.
            for (const int usedRows : {0, 1, 10, 28, 29, 60, 100}) {
                for (const int variant : {0, 1, 2, 3}) {
                    // The four variants carry two switches: 1 and 3 have a comment, 2 and 3 may
                    // split. All combinations together come to 6 * 3 * 7 * 4 = 504 runs.
                    const bool withComment = variant % 2;
                    const bool split = variant / 2;
                    SCOPED_TRACE(QStringLiteral("title %1, rows %2 of %3, comment %4, split %5")
                                     .arg(titleHeight)
                                     .arg(usedRows)
                                     .arg(madeRows)
                                     .arg(withComment)
                                     .arg(split)
                                     .toStdString());
                    SampleReport sample;
                    sample.rows = 0;
                    sample.title->Height = titleHeight;
                    const TableBand table = addTableBand(sample, madeRows, usedRows, 500);
                    table.band->AllowSplit = split;
                    if (withComment)
                        table.comment->Lines = kSevenLines;
                    // Declared outside the macro, because a variable declared in its statement
                    // would end there and the checks below could not use it.
                    std::unique_ptr<ReportPrinter> printer;
                    ASSERT_NO_THROW(printer = sample.run());
                    // A limit on the pages catches a layout that keeps starting new ones without
                    // getting further.
                    ASSERT_LE(printer->PageCount(), 4);
                    QStringList cells;
                    int comments = 0;
                    for (const Page& page : printer->pages()) {
                        const double footerTop = page.size.height() - mmToUnits(10) - 40;
                        // Stays true until something other than header or footer turns up. A page
                        // that ends with it still true is one the reader would get empty.
                        bool onlyFooter = true;
                        for (const ElementPtr& element : page.elements) {
                            if (isPageFurniture(*element))
                                continue;
                            onlyFooter = false;
                            EXPECT_LE(element->rect().bottom(), footerTop + 1e-6) << element->name().toStdString();
                        }
                        EXPECT_FALSE(onlyFooter) << "page " << page.number;
                        for (const PageElement* cell : page.findAll(QStringLiteral("rCell")))
                            cells << cell->text();
                        for (const PageElement* memo : page.findAll(QStringLiteral("rComment"))) {
                            // An empty memo may be placed without harm, so only those with text
                            // are counted. With a comment there must be exactly one, on whichever
                            // page it landed.
                            comments += memo->text().isEmpty() ? 0 : 1;
                            if (withComment) {
                                EXPECT_EQ(memo->text(), kSevenLines.join('\n'));
                                EXPECT_GE(memo->rect().height(), table.comment->StretchedHeight());
                            }
                        }
                    }
                    ASSERT_EQ(cells.size(), usedRows);
                    for (int r = 1; r <= usedRows; ++r)
                        EXPECT_EQ(cells[r - 1], QStringLiteral("C%1").arg(r));
                    EXPECT_EQ(comments, withComment ? 1 : 0);
                }
            }
        }
    }
}

// The memo ends at 64 and decides the fate of its neighbours. rBelow starts at 70 in the same
// columns and must move down; rBeside has the same top but lies left of it and must stay. rFrame
// encloses the memo and grows with it, and the child band shows that the whole band became taller.
TEST(ReportLayer, AStretchingMemoMovesWhatIsBelowItInItsColumnAndGrowsItsFrame)
{
    SampleReport sample;
    sample.rows = 1;
    Band* band = sample.summary;
    band->Height = 120;
    sample.summary->findChild<Label*>(QStringLiteral("rTotal"))->Enabled = false;
    band->add<Shape>(QStringLiteral("rFrame"), 300, 4, 400, 110);
    auto* memo = band->add<Memo>(QStringLiteral("rMemo"), 310, 20, 380, 44);
    memo->AutoStretch = true;
    band->add<Label>(QStringLiteral("rBelow"), 310, 70, 200, 18)->Caption = QStringLiteral("below");
    band->add<Label>(QStringLiteral("rBeside"), 10, 70, 200, 18)->Caption = QStringLiteral("beside");
    auto* after = sample.report.addBand(BandType::Child, QStringLiteral("BandAfter"), 20);
    after->add<Label>(QStringLiteral("rAfter"), 0, 0, 100, 20)->Caption = QStringLiteral("after");
    band->ChildBand = after;

    // Runs the report afresh and returns the page by value, so that it outlives the printer, which
    // is gone at the end of the statement.
    auto page = [&] { return sample.run()->page(1); };
    // Two lines fit: nothing moves.
    memo->Lines = QStringList{"one", "two"};
    EXPECT_DOUBLE_EQ(memo->StretchedHeight(), 44);
    const Page fitting = page();
    // The frame lies 4 units below the band's top, which gives the place of the band on the page.
    // It holds for the second run as well, since nothing above the band changes.
    const double bandTop = fitting.find(QStringLiteral("rFrame"))->rect().top() - 4;
    EXPECT_NEAR(fitting.find(QStringLiteral("rBelow"))->rect().top() - bandTop, 70, 1e-6);
    EXPECT_NEAR(fitting.find(QStringLiteral("rAfter"))->rect().top() - bandTop, 120, 1e-6);

    memo->Lines = kSevenLines;
    // The growth beyond the design height of 44. Each shift checked below must be exactly this
    // amount, or none.
    const double extra = memo->StretchedHeight() - 44;
    ASSERT_GT(extra, 60);
    const Page grown = page();
    EXPECT_NEAR(grown.find(QStringLiteral("rMemo"))->rect().height(), 44 + extra, 1e-6);
    EXPECT_NEAR(grown.find(QStringLiteral("rFrame"))->rect().height(), 110 + extra, 1e-6);
    EXPECT_NEAR(grown.find(QStringLiteral("rBelow"))->rect().top() - bandTop, 70 + extra, 1e-6);
    EXPECT_NEAR(grown.find(QStringLiteral("rBeside"))->rect().top() - bandTop, 70, 1e-6);
    EXPECT_NEAR(grown.find(QStringLiteral("rAfter"))->rect().top() - bandTop, 120 + extra, 1e-6);

    // Every line shows inside the memo on paper.
    const QImage render = RenderPageImage(grown);
    const QRectF memoRect = grown.find(QStringLiteral("rMemo"))->rect();
    const QRect ink = test::inkBox(render, memoRect.toAlignedRect());
    // Seven lines span at least six line steps, each of 14 pixels or more. Less ink than that
    // would mean that lines were cut off or drawn over each other.
    EXPECT_GT(ink.height(), 6 * 14);
}

TEST(ReportLayer, ABandShowingNothingMakesNoPageOfItsOwn)
{
    SampleReport sample;
    sample.rows = 30;  // the last rows end just above the footer
    auto* empty = sample.summary->add<Memo>(QStringLiteral("rEmpty"), 0, 40, 600, 200);
    empty->AutoStretch = true;
    sample.summary->Height = 240;
    sample.summary->findChild<Label*>(QStringLiteral("rTotal"))->Enabled = false;
    // The memo is 200 units high by design but has no text, and the total is disabled, so the band
    // has nothing to show. Its height alone must not start a second page.
    EXPECT_EQ(sample.run()->PageCount(), 1);
    empty->Lines = QStringList{"a comment"};
    auto printer = sample.run();
    // The same band with a text now does need the room and moves on, which proves that page 1
    // really was full.
    ASSERT_EQ(printer->PageCount(), 2);
    EXPECT_EQ(textsOf(printer->page(2), QStringLiteral("rEmpty")), QStringList{"a comment"});
}

TEST(ReportLayer, ATextTooLongForItsWidthEndsInAnEllipsisInsideItAtItsOwnSize)
{
    SampleReport sample;
    sample.rows = 1;
    struct Case {
        const char* text;
        bool elided;
    };
    const Case cases[] = {{"Cyan", false},
                          {"Cyan (Red) (Yellow)", true},
                          {"Cyan (Red) (Yellow (Blue)) Magenta (Orange) (Green (Violet))", true}};
    auto* value = sample.summary->add<Label>(QStringLiteral("rlOColor"), 300, 10, 150, 18);
    value->Font.setBold(true);
    // With FitWidth the text is shortened to the label's 150 units. The checks below rule out the
    // two other ways out: printing past the edge and choosing a smaller font.
    value->FitWidth = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        value->Caption = QString::fromLatin1(c.text);
        auto printer = sample.run();
        // The style belongs to text elements, so the general element has to be cast first. The
        // result is null for any other kind.
        const auto* element = dynamic_cast<const TextElement*>(printer->page(1).find(QStringLiteral("rlOColor")));
        ASSERT_NE(element, nullptr);
        EXPECT_LE(element->rect().width(), 150 + 1e-6);
        EXPECT_EQ(element->style().font.pointSizeF(), 10);
        EXPECT_EQ(element->text().endsWith(QChar(0x2026)), c.elided);
        const QImage render = RenderPageImage(printer->page(1), 192);
        // The picture has twice the design resolution, hence the factor 2. The area reaches 360
        // pixels beyond the right edge, as ink running over would go unseen if only the label
        // itself were searched.
        const QRect area(int(element->rect().left() * 2) - 40, int(element->rect().top() * 2),
                         int(element->rect().width() * 2) + 400, int(element->rect().height() * 2));
        const QRect ink = test::inkBox(render, area);
        EXPECT_LE(ink.right(), element->rect().right() * 2);
    }
}

TEST(ReportLayer, APaddedCellKeepsItsTextOffTheFrame)
{
    SampleReport sample;
    sample.rows = 1;
    auto* cell = sample.summary->add<Label>(QStringLiteral("rlO1"), 300, 10, 60, 18);
    cell->AutoSize = false;
    cell->FitWidth = true;
    // Of the cell's 60 units, 54 remain for the text. The thirteen digits do not fit into that and
    // must be shortened to the inner width, not to the width of the frame.
    cell->Padding = 3;
    cell->FrameStyle.sides = FrameAll;
    cell->Caption = QStringLiteral("1234567890123");
    auto printer = sample.run();
    const auto* element = dynamic_cast<const TextElement*>(printer->page(1).find(QStringLiteral("rlO1")));
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->text().endsWith(QChar(0x2026)));
    const QImage render = RenderPageImage(printer->page(1), 192);
    // The frame is ink as well, so the search starts 2 units inside it and finds the text alone.
    // The text has to keep 3 units away from the edge; the one pixel allowed below is for smoothed
    // letter edges.
    const QRectF inside = element->rect().adjusted(2, 2, -2, -2);
    const QRect ink = test::inkBox(render, QRect(int(inside.left() * 2), int(inside.top() * 2),
                                                 int(inside.width() * 2), int(inside.height() * 2)));
    EXPECT_GE(ink.left(), (element->rect().left() + 3) * 2 - 1);
    EXPECT_LE(ink.right(), (element->rect().right() - 3) * 2 + 1);
}

// A table beside a chart that does not fit below a tall title: as a band that
// may split, the table starts on the first page under the title and goes on
// beside the chart on the next; as one that may not, all of it moves on.
TEST(ReportLayer, ASplittingBandStartsItsTableBesideAChartThatMovesOn)
{
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split);
        SampleReport sample;
        sample.rows = 0;
        // Below a title of 700 units there is no room for the chart box of 400, but there is for a
        // good number of rows of 17.
        sample.title->Height = 700;
        const TableBand table = addTableBand(sample, 30, 30, 500);
        table.band->AllowSplit = split;
        auto printer = sample.run();
        ASSERT_EQ(printer->PageCount(), 2);
        const auto cells = [&](int n) {
            QStringList texts;
            for (const PageElement* cell : printer->page(n).findAll(QStringLiteral("rCell")))
                texts << cell->text();
            return texts;
        };
        EXPECT_EQ(printer->page(1).find(QStringLiteral("rBox")), nullptr) << "the chart never fits below the title";
        EXPECT_NE(printer->page(2).find(QStringLiteral("rBox")), nullptr);
        // Whichever way the band goes, both pages together must hold the 30 rows, so none is lost
        // or repeated at the cut.
        EXPECT_EQ(cells(1).size() + cells(2).size(), 30);
        if (split) {
            EXPECT_GE(cells(1).size(), 10) << "the room under the title is used";
            EXPECT_EQ(cells(1).value(0), "C1");
            // The second page takes up where the first stopped: with 15 rows on page 1 it must
            // begin with C16.
            EXPECT_EQ(cells(2).value(0), QStringLiteral("C%1").arg(cells(1).size() + 1));
            // The table goes on at the top of the page, beside the chart.
            const PageElement* box = printer->page(2).find(QStringLiteral("rBox"));
            const PageElement* next = printer->page(2).find(QStringLiteral("rCell"));
            ASSERT_NE(next, nullptr);
            // The rows left over must not queue below the chart. Table and chart keep their
            // columns, so the next row starts no lower than the top of the box.
            EXPECT_LE(next->rect().top(), box->rect().top() + 1e-6);
        } else {
            EXPECT_TRUE(cells(1).isEmpty());
        }
    }
}
