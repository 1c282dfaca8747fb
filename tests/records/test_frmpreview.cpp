// The common report frame, RunReport and the preview window: page totals from
// the preparing run, the frame's switches, page and zoom steps, printing from
// the preview, and a second run while a preview is open.

#include "records/frmpreview.h"

#include "app/kxbutton.h"
#include "platform/dialogs.h"
#include "platform/widgets/reportpreview.h"
#include "platform/widgets/reportprinters.h"
#include "platform/widgets/reportrenderer.h"
#include "records/frmprintselect.h"
#include "records/reportframe.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include "app/pcheck.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>
#include <QTimer>

using namespace corvala;
using namespace corvala::report;

namespace {

// A report form with the common frame and a detail of `rows` lines.
class TTestReportForm : public TReportFrame {
public:
    // The form is built as a fixture member before SetUp creates FrmPrintSelect, so nothing in
    // this constructor may read the print options. They are looked at only when a report runs.
    TTestReportForm() : TReportFrame(kReportTitle)
    {
        BandDetail = Report->addBand(BandType::Detail, QStringLiteral("BandDetail"), 30);
        rRow = BandDetail->add<Label>(QStringLiteral("rRow"), 0, 4, 300, 20);
        BandSummary = Report->addBand(BandType::Summary, QStringLiteral("BandSummary"), 50);
        // Moving the frame's comment label into the summary band makes it print after the last
        // row. With 40 rows that is page 2, where the comment test looks for it.
        BandSummary->adopt(rMemoComment);
        Report->OnNeedData = [this] {
            // Returning false ends the detail rows. The counter goes up before the caption is set,
            // so 40 rows print as "Row 1" to "Row 40" and the 41st call stops the run.
            if (row >= rows) {
                return false;
            }
            ++row;
            rRow->Caption = prefix + QString::number(row);
            return true;
        };
    }
    Band* BandDetail;
    Band* BandSummary;
    Label* rRow;
    // Tests may raise this before a run: 70 rows give the three pages that the second-run test
    // expects.
    int rows = 40;  // two pages
    int row = 0;
    QString prefix = QStringLiteral("Row ");

protected:
    // One form is run several times, in RunReport's preparing and final runs and in repeated
    // Generate calls. Without this reset the counter would still stand at `rows` and the next run
    // would print no detail lines.
    void ReportBeforePrint() override { row = 0; }
};

// Collects the text of each element called `name` on one page. A name that did not print gives an
// empty list, so comparing with a one-entry list checks the number of elements as well as the
// text.
QStringList texts(const Page& page, const QString& name)
{
    QStringList result;
    for (const PageElement* element : page.findAll(name)) {
        result << element->text();
    }
    return result;
}

// Clicks a bitmap button where its picture is opaque.
void press(TkxButton* button)
{
    for (int y = 0; y < button->height(); ++y) {
        for (int x = 0; x < button->width(); ++x) {
            // The scan goes row by row from the top left and clicks the first pixel that HitTest
            // accepts. A fixed point such as the centre could fall on a transparent part of the
            // picture, where a click need not count.
            if (button->HitTest(QPoint(x, y))) {
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                return;
            }
        }
    }
    ADD_FAILURE() << "no opaque pixel on " << button->objectName().toStdString();
}

// Runs `step` on the preview window once it is up and active.
void onPreview(std::function<void(TFrmPreview&)> step)
{
    // The timer fires only in an event loop, here the one RunReport waits in while the preview is
    // open. So onPreview is called before RunReport. The lambda keeps its own copy of `step`, but
    // whatever `step` captures by reference must live until RunReport returns.
    QTimer::singleShot(0, [step] {
        auto* window = qobject_cast<TFrmPreview*>(gPreviewHandle.data());
        // A failed ASSERT leaves only this lambda: `step` is skipped and the test body carries on.
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::processEvents();
        step(*window);
    });
}

// Takes the place of the print dialog. It refuses by default; when told to accept, it turns the
// printer to a PDF file whose pages a test can count and read. `shown` counts the calls, refused
// ones included.
class ScriptedPrintDialog : public PrintDialogService {
public:
    bool accept = false;
    QString pdf;
    int shown = 0;
    bool choose(QPrinter& printer, int, QWidget*, const QString&) override
    {
        ++shown;
        if (accept) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        }
        return accept;
    }
};

class ReportFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterReportPreview();
        gPrintFormsReady = true;
        // The frame takes its switches and comment from this global dialog, so it has to exist
        // before a test runs a report.
        FrmPrintSelect = new TFrmPrintSelect;
        setPrintDialogService(&printDialog);
    }
    void TearDown() override
    {
        // A test that stops early can leave its preview open. It is closed here so that the next
        // test does not start with a live gPreviewHandle.
        if (gPreviewHandle) {
            gPreviewHandle->close();
        }
        delete FrmPrintSelect;
        // The service points at a member of this fixture and the header source captures locals of
        // the test body by reference. Both are taken out here, before another test could call
        // them.
        setPrintDialogService(nullptr);
        SetCompanyHeaderSource(nullptr);
        gPrintFormsReady = false;
        // Objects released with deleteLater go only when this event is delivered. No event loop
        // runs between tests, so it is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RecordingDialogs recorded;
    // `scoped` holds on to `recorded`, so it is declared after it: members are destroyed in
    // reverse order and the recorder goes last.
    ScopedDialogs scoped{recorded};
    ScriptedPrintDialog printDialog;
    TTestReportForm form;
};

}  // namespace

TEST(PreviewZoom, StepsRunThroughTensThenHundreds)
{
    // In these cases a step in adds 10 below 100 and 100 from there on; a step out takes 10 up to
    // 190 and 100 above. Results are cut to a ten: 191 goes in to 291, shown as 290, and out to
    // 91, shown as 90, while 190 goes out to 180. At the ends, 800 and 10, the value stays.
    const std::vector<std::tuple<int, int, int>> cases = {
        // zoom, after zoom in, after zoom out
        {100, 200, 90}, {200, 300, 100}, {90, 100, 80}, {10, 20, 10},
        {800, 800, 700}, {190, 290, 180}, {191, 290, 90}, {15, 20, 10},
    };
    for (const auto& [zoom, in, out] : cases) {
        EXPECT_EQ(PreviewZoomIn(zoom), in) << zoom;
        EXPECT_EQ(PreviewZoomOut(zoom), out) << zoom;
    }
    int zoom = 100;
    QList<int> seen;
    // The smallest zoom is recognised by a step out that returns its own input. `zoom` is stored
    // after each step, so the list begins at 90 and not at the starting 100.
    while (PreviewZoomOut(zoom) != zoom) {
        zoom = PreviewZoomOut(zoom);
        seen << zoom;
    }
    EXPECT_EQ(seen, (QList<int>{90, 80, 70, 60, 50, 40, 30, 20, 10}));
}

TEST_F(ReportFrame, RunReportPreviewsPagesThatKnowTheirTotal)
{
    // A QPointer turns null when its object is destroyed, which lets the test see after RunReport
    // that the printer and its pages are gone.
    QPointer<ReportPrinter> shown;
    onPreview([&](TFrmPreview& window) {
        shown = window.rPreview->printer();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->FinalPass());
        EXPECT_EQ(window.windowTitle(), "Preview");
        EXPECT_EQ(window.lPage->text(), "Page");
        EXPECT_EQ(window.lZoom->text(), "Zoom");
        EXPECT_EQ(window.lOPage->text(), "1/2");
        EXPECT_EQ(window.lOZoom->text(), "100 %");
        EXPECT_TRUE(window.Timer1->isActive());
        EXPECT_EQ(window.btnNext->toolTip(), "Next page");
        EXPECT_EQ(window.Tag, 4900);
        EXPECT_GE(window.width(), 800);
        // The total on page 1 is already 2 although page 2 is laid out later, because it comes
        // from the preparing run.
        EXPECT_EQ(texts(shown->page(1), QStringLiteral("rlTotpages")), QStringList{"/2"});
        EXPECT_EQ(texts(shown->page(2), QStringLiteral("rPageNumber")), QStringList{"2"});

        press(window.btnPrevious);  // on page 1: nothing but the display
        EXPECT_EQ(window.lOPage->text(), "1/2");
        press(window.btnNext);
        EXPECT_EQ(window.lOPage->text(), "2/2");
        EXPECT_EQ(window.rPreview->PageNumber(), 2);
        // On the last page the button leaves the number at 2; it does not wrap round to page 1.
        press(window.btnNext);
        EXPECT_EQ(window.lOPage->text(), "2/2");

        press(window.btnZoomIn);
        EXPECT_EQ(window.lOZoom->text(), "200 %");
        // A4 is 210 mm wide, which is 794 pixels at 96 dots per inch; doubled, that makes 1588.
        EXPECT_EQ(window.rPreview->widget()->width(), 1588);  // the A4 page at 200 %
        // Two steps out from 200 % lead over 100 % to 90 %, across the point where the step
        // changes from 100 to 10.
        press(window.btnZoomout);
        press(window.btnZoomout);
        EXPECT_EQ(window.lOZoom->text(), "90 %");
        press(window.btnClose);
    });
    form.RunReport();
    // RunReport has returned: the preview is gone and its pages freed.
    EXPECT_TRUE(gPreviewHandle.isNull());
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(form.LastPageCount, 2);
}

TEST_F(ReportFrame, RunWithoutPreparingRunShowsOneAsTheTotal)
{
    // Generate is called without Prepare, so no page count is known beforehand: the total reads
    // "/1" although the printer ends up with two pages.
    auto printer = form.Report->Generate();
    ASSERT_EQ(printer->PageCount(), 2);
    EXPECT_EQ(texts(printer->page(1), QStringLiteral("rlTotpages")), QStringList{"/1"});
}

TEST_F(ReportFrame, FrameFollowsTheSwitchesCommentAndCompanyHeader)
{
    QImage logo(48, 26, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    SetCompanyHeaderSource([&] { return TCompanyHeader{{"Tolvane Print", "Harbour Road 4"}, true, logo}; });
    // Showing the dialog empties its comment, so it has to be shown before the text is set.
    FrmPrintSelect->show();
    FrmPrintSelect->MemoComment->setPlainText(QStringLiteral("first line\nsecond line"));

    auto printer = form.Report->Generate();
    const Page& first = printer->page(1);
    EXPECT_EQ(texts(first, QStringLiteral("rMemoCompany")), QStringList{"Tolvane Print\nHarbour Road 4"});
    ASSERT_NE(first.find(QStringLiteral("rImgLogo")), nullptr);
    EXPECT_EQ(texts(printer->page(2), QStringLiteral("rMemoComment")), QStringList{"first line\nsecond line"});
    EXPECT_NE(first.find(QStringLiteral("BandFooter")), nullptr);
    EXPECT_EQ(printer->page(2).find(QStringLiteral("rMemoCompany")), nullptr);  // title on page 1 only

    // The picture is still handed over here, and only the flag is false: the flag alone decides
    // whether the logo prints.
    SetCompanyHeaderSource([&] { return TCompanyHeader{{"Tolvane Print"}, false, logo}; });
    FrmPrintSelect->CheckFooter->setChecked(false);
    // `first` refers to a page of the printer that is replaced here, so the checks from now on ask
    // the new printer for its page.
    printer = form.Report->Generate();
    EXPECT_EQ(printer->page(1).find(QStringLiteral("rImgLogo")), nullptr);
    EXPECT_EQ(printer->page(1).find(QStringLiteral("rPageNumber")), nullptr);
    EXPECT_EQ(printer->page(1).find(QStringLiteral("BandFooter")), nullptr);

    FrmPrintSelect->CheckHeader->setChecked(false);
    printer = form.Report->Generate();
    EXPECT_EQ(printer->page(1).find(QStringLiteral("rMemoCompany")), nullptr);
    EXPECT_EQ(texts(printer->page(1), QStringLiteral("rRow")).value(0), "Row 1");
}

TEST_F(ReportFrame, FrameLooksAsDesignedOnPaper)
{
    // The title band's company text at the left and logo at the right, the
    // footer's date, number and total on one line at the bottom.
    QImage logo(240, 130, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    SetCompanyHeaderSource([&] { return TCompanyHeader{{"Tolvane Print"}, true, logo}; });
    // The footer prints the date, so the clock is fixed to keep the picture the same on each run.
    form.Report->Clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); };
    // The preparing run comes first so that the footer shows the real page total.
    form.Report->Prepare();
    auto printer = form.Report->Generate();
    EXPECT_TRUE(test::matchesReferencePicture(
        RenderPageImage(printer->page(1)), test::sourceDir() + QStringLiteral("/tests/records/data/report_frame_page1.png"),
        40, 200));
}

TEST_F(ReportFrame, PrintFromThePreviewGoesThroughThePrintDialog)
{
    printDialog.pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/preview.pdf");
    onPreview([&](TFrmPreview& window) {
        press(window.btnPrint);  // cancelled: nothing printed, still open
        EXPECT_EQ(printDialog.shown, 1);
        EXPECT_FALSE(QFile::exists(printDialog.pdf));
        EXPECT_TRUE(window.isVisible());

        printDialog.accept = true;
        press(window.btnPrint);
        EXPECT_EQ(printDialog.shown, 2);
        EXPECT_TRUE(window.isVisible());
        // Printing leaves the preview open, so the step must close it or RunReport would go on
        // waiting.
        window.close();
    });
    form.RunReport();
    EXPECT_EQ(test::pdfPageCount(printDialog.pdf), 2);
    const QStringList pages = test::pdfPageTexts(printDialog.pdf);
    ASSERT_EQ(pages.size(), 2);
    // The total on page 1 shows that the pages of the final run were printed, not those of the
    // preparing run.
    EXPECT_TRUE(pages[0].contains(QLatin1String("/2")));
    EXPECT_TRUE(pages[1].contains(QLatin1String("Row 40")));
}

TEST_F(ReportFrame, SecondRunWhileAPreviewIsOpenLeavesTheOpenPagesAlone)
{
    // The print dialog shown from the frame while a preview waits closes
    // that preview; the next run fills the same form again. The first run's
    // pages must stay as they were until its RunReport returns.
    QPointer<ReportPrinter> firstPrinter;
    QStringList firstRows;
    bool innerChecked = false;
    onPreview([&](TFrmPreview& window) {
        firstPrinter = window.rPreview->printer();
        // The texts are copied now, before the form is filled again, to have something to compare
        // the first pages with later.
        firstRows = texts(firstPrinter->page(1), QStringLiteral("rRow"));
        FrmPrintSelect->show();  // closes this preview
        EXPECT_TRUE(gPreviewHandle.isNull());
        FrmPrintSelect->hide();

        // Both runs share this form. With a new prefix and row count, any change to the first
        // run's pages would show up in their texts or their page count.
        form.prefix = QStringLiteral("Other ");
        form.rows = 70;
        onPreview([&](TFrmPreview& inner) {
            ASSERT_TRUE(firstPrinter);  // the outer run has not returned yet
            EXPECT_NE(inner.rPreview->printer(), firstPrinter.data());
            EXPECT_EQ(texts(firstPrinter->page(1), QStringLiteral("rRow")), firstRows);
            EXPECT_EQ(firstPrinter->PageCount(), 2);
            EXPECT_EQ(inner.lOPage->text(), "1/3");
            innerChecked = true;
            inner.close();
        });
        // This call runs inside the event loop of the outer RunReport and returns first. The first
        // printer therefore has to outlive the whole inner preview.
        form.RunReport();
    });
    form.RunReport();
    // The checks of the inner step count only if it ran; this flag shows that it got past its
    // first assertion.
    EXPECT_TRUE(innerChecked);
    EXPECT_EQ(firstRows.value(0), "Row 1");
    EXPECT_TRUE(firstPrinter.isNull());
    // The count is that of the inner run, the last one to lay out pages; the outer run does not
    // put its own 2 back when it returns.
    EXPECT_EQ(form.LastPageCount, 3);
}

TEST_F(ReportFrame, JobHeaderBelowTheTitlePrintsWhateverShowHeaderSays)
{
    // The job header is a child of the title band and its parameter panel a
    // child of the job header; "Show header" governs the company text and
    // logo only, "Show job details" the panel.
    Band* BandOrder = form.Report->addBand(BandType::Child, QStringLiteral("BandOrder"), 40);
    BandOrder->add<Label>(QStringLiteral("rlOOrder"), 0, 4, 300, 20)->Caption = QStringLiteral("Job 4711");
    Band* BandOrderDetails = form.Report->addBand(BandType::Child, QStringLiteral("BandOrderDetails"), 40);
    BandOrderDetails->add<Label>(QStringLiteral("rlO1"), 0, 4, 300, 20)->Caption = QStringLiteral("Press 7");
    // The box is read each time the band is about to print, so the second Generate follows the
    // changed tick without the bands being built again.
    BandOrderDetails->BeforePrint = [](Band&, bool& print) { print = FrmPrintSelect->CheckDetails->isChecked(); };
    form.BandTitle->ChildBand = BandOrder;
    BandOrder->ChildBand = BandOrderDetails;

    FrmPrintSelect->CheckHeader->setChecked(false);
    FrmPrintSelect->CheckDetails->setChecked(true);
    auto printer = form.Report->Generate();
    EXPECT_EQ(printer->page(1).find(QStringLiteral("rMemoCompany")), nullptr);
    // The first three texts of the page, in this order, show that both child bands print between
    // the title and the first row.
    EXPECT_EQ(printer->page(1).texts().mid(0, 3), (QStringList{"Job 4711", "Press 7", "Row 1"}));

    FrmPrintSelect->CheckDetails->setChecked(false);
    printer = form.Report->Generate();
    EXPECT_EQ(printer->page(1).texts().mid(0, 2), (QStringList{"Job 4711", "Row 1"}));
}

TEST_F(ReportFrame, ScriptedRunPrintsThePreviewToTheNamedPdfAndReturns)
{
    // Removing the test's own dialog brings back the program's default service, which takes its
    // target file from the environment variable set below.
    setPrintDialogService(nullptr);  // the scripted print dialog of the program
    ASSERT_TRUE(nonInteractiveRequested());
    const QString pdf = test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/scripted.pdf");
    qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());
    form.RunReport();  // nobody presses Print or Close
    // The variable belongs to the whole process, so it is removed at once to keep later tests from
    // printing to this file.
    qunsetenv("CORVALAFLEXO_PRINT_TO");
    EXPECT_TRUE(gPreviewHandle.isNull());
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QLatin1String("/2")));
    EXPECT_TRUE(pages[1].contains(QLatin1String("Row 40")));
}
