// The frame's print command with the picture report and the job-picture
// report: the entries offered for the open windows and the one preselected,
// the codes read back, the details switch choosing the report, line and dot
// results, a target patch with the device serial, and each unit beside its
// name. Reports go through the scripted preview into a PDF file.

#include "records/printdispatch.h"

#include "app/logobj.h"
#include "app/pcheck.h"
#include "app/qavdatadm.h"
#include "tests/support/windowstandins.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/reportrenderer.h"
#include "records/frmpreview.h"
#include "records/frmprintimg.h"
#include "records/frmprintordimg.h"
#include "records/frmprintselect.h"
#include "records/jobstore.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/records/databasefixture.h"
#include "tests/support/renderchecker.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace corvala;
using namespace corvala::report;

namespace {

// Reduces the entries to their codes in the offered order, so one comparison catches a missing,
// extra or misplaced entry.
QStringList codes(const QList<PrintEntry>& entries)
{
    QStringList result;
    for (const PrintEntry& entry : entries)
        result << entry.code;
    return result;
}

// A picture of one even colour, so a single pixel shows which source was printed and whether the
// stretched area reaches that point.
QImage filled(QSize size, Qt::GlobalColor colour)
{
    QImage picture(size, QImage::Format_BGR888);
    picture.fill(colour);
    return picture;
}

QString text(const Page& page, const char* name)
{
    const PageElement* element = page.find(QString::fromLatin1(name));
    return element ? element->text() : QStringLiteral("<none>");
}

}  // namespace

// Each case goes through both steps of the dialog's preparation: the situation becomes a list of
// entries, then the active view's number picks a row in that list.
TEST(PrintEntries, OfferedForTheOpenWindowsWithTheActiveOnePreselected)
{
    // activeView is in the number range of the codes, with 0 for the measuring window, while
    // preselected is a row in the list. View 52 with codes "" and "52" therefore expects row 1.
    struct Case {
        const char* what;
        PrintSituation situation;
        int activeView;
        QStringList codes;
        int preselected;
    };
    PrintSituation nothing;
    PrintSituation results;
    results.mainHasResults = true;
    // The situations build on copies of each other, so a flag set in an earlier one carries over.
    // A change to results also reaches resultsAndTable and everything.
    PrintSituation resultsAndTable = results;
    resultsAndTable.resultsTableVisible = true;
    PrintSituation window3;
    // The index is the window's slot. Slot 0 is offered under code "2" and slot n from 1 on under
    // 49 + n, so slot 3 becomes "52" and slot 10 becomes "59".
    window3.imageVisible[3] = true;
    PrintSituation everything = resultsAndTable;
    everything.imageVisible.fill(true);
    everything.curveMode = true;
    everything.comparisonVisible = true;
    everything.targetMode = true;
    // View 0 has no code of its own: it selects row 0 without results but row 1, code "1", once
    // results exist. With everything open there are 17 rows: "8" is row 5, "50" to "59" are rows 6
    // to 15, and "6" comes last in row 16, so the order does not follow the numbers.
    const Case cases[] = {
        {"only the measuring window", nothing, 0, {""}, 0},
        {"results, measuring window active", results, 0, {"", "1"}, 1},
        {"results, results table active", resultsAndTable, 3, {"", "1", "3"}, 2},
        {"results, measuring window active, table open", resultsAndTable, 0, {"", "1", "3"}, 1},
        {"image window 3 active", window3, 52, {"", "52"}, 1},
        {"every window, comparison active", everything, 8,
         {"", "1", "2", "3", "4", "8", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "6"}, 5},
        {"every window, image window 10 active", everything, 59,
         {"", "1", "2", "3", "4", "8", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "6"}, 15},
        {"every window, target active", everything, 6,
         {"", "1", "2", "3", "4", "8", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "6"}, 16},
    };
    for (const Case& c : cases) {
        const QList<PrintEntry> entries = OfferedPrintEntries(c.situation);
        EXPECT_EQ(codes(entries), c.codes) << c.what;
        EXPECT_EQ(PreselectedPrintEntry(entries, c.activeView), c.preselected) << c.what;
    }
    // Row 0 is the entry with the empty code, so the window's own entry is at row 1. Its text
    // shows the slot number 3 and not the code 52.
    const QList<PrintEntry> windowEntries = OfferedPrintEntries(window3);
    EXPECT_EQ(windowEntries.at(1).text, "Image 3");
    EXPECT_EQ(OfferedPrintEntries(everything).at(5).text, "Curve report - Comparison");
}

// For pictures the details flag follows imageHasJob of the same slot; for the curve entry it
// follows currentJobId.
TEST(PrintEntries, DetailsOnlyForPicturesOfAJobAndTheCurveOfTheCurrentJob)
{
    PrintSituation s;
    // Three values fill slots 0 to 2 and leave the remaining slots false, which gives five
    // entries: the empty code, "2", "4", "50" and "51". Slot 1 has no job, so "50" is the picture
    // without details.
    s.imageVisible = {true, true, true};
    s.imageHasJob = {true, false, true};
    s.curveMode = true;
    QList<bool> details;
    for (const PrintEntry& entry : OfferedPrintEntries(s))
        details << entry.details;
    EXPECT_EQ(details, (QList<bool>{false, true, false, false, true}));  // 0, 2, 4, 50, 51
    // Row 2 is the curve entry "4". It had no details above while no current job was set, and the
    // job number alone changes that.
    s.currentJobId = 12;
    EXPECT_TRUE(OfferedPrintEntries(s).at(2).details);
}

// The codes "50" to "59" share kind 5 and carry the slot as code minus 49, so "53" gives window 4.
// The other codes keep their number as the kind with window 0, and the empty code gives 0 for
// both.
TEST(PrintEntries, CodesReadBackAsReportAndWindow)
{
    const std::vector<std::tuple<QString, int, int>> cases = {
        {"1", 1, 0}, {"3", 3, 0}, {"8", 8, 0}, {"50", 5, 1}, {"53", 5, 4}, {"59", 5, 10}, {"", 0, 0}};
    for (const auto& [code, kind, window] : cases) {
        const PrintChoice choice = DecodePrintCode(code);
        EXPECT_EQ(choice.kind, kind) << code.toStdString();
        EXPECT_EQ(choice.window, window) << code.toStdString();
    }
}

// The height is scaled by 640 / width: 600 × 640 / 800 = 480, and 333 × 640 / 1000 = 213.12 gives
// 213. A width of 0 cannot be divided by, so it gives 480 whatever the height is.
TEST(PrintEntries, PicturesStretchToTheReportWidthAndOneWithoutWidthTakesTheFullHeight)
{
    EXPECT_EQ(StretchedPictureHeight({800, 600}), 480);
    EXPECT_EQ(StretchedPictureHeight({640, 240}), 240);
    EXPECT_EQ(StretchedPictureHeight({1000, 333}), 213);
    EXPECT_EQ(StretchedPictureHeight({0, 0}), 480);
    EXPECT_EQ(StretchedPictureHeight({0, 100}), 480);

    // 320 × 120 doubles to 640 × 240 and lies at the top of a 640 × 480 sheet. Column 600 is
    // beyond the source's width, so blue there proves the stretching; row 230 is still picture and
    // row 250 is already the white rest.
    const QImage stretched = StretchedReportPicture(filled({320, 120}, Qt::blue));
    EXPECT_EQ(stretched.size(), QSize(640, 480));
    EXPECT_EQ(stretched.pixelColor(600, 230), QColor(Qt::blue));
    EXPECT_EQ(stretched.pixelColor(600, 250), QColor(Qt::white));
}

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterReportPreview();
        // Without this flag the command returns before it asks anything, so each test that expects
        // a dialog depends on it.
        gPrintFormsReady = true;
        FrmPrintSelect = new TFrmPrintSelect;
        pdf = test::scratchDir(QStringLiteral("printcommand")) + QStringLiteral("/print.pdf");
        // A PDF left from an earlier run would defeat the checks that nothing was printed, so the
        // path starts out empty.
        QFile::remove(pdf);
        qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());

        // lODotA is filled and lOWidth is empty, which makes this a dot result; tests turn it into
        // a line result by swapping the two. The measuring window's screen ruling is keyed
        // lOlines, while the image windows below use lOLines, and both are expected in print.
        main.labels = {{"lODotA", "52.4 %"},  {"lOlines", "60.0"}, {"lODotSize", "81.2"}, {"lODotDiam", "101.7"},
                       {"lOEdge", "1.07"},    {"lOVoid", "0.98"},  {"lOMottle", "3.1"},   {"lOWidth", ""},
                       {"lIll", "D50"},       {"lUser", "Anna"}};
        main.plateType = QStringLiteral("Digital plate");
        main.color = QStringLiteral("Cyan");
        main.picture = filled({800, 600}, Qt::darkGreen);
        main.deviceName = QStringLiteral("QM150");
        main.measTime = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
        // The upper bound is included because slot 0 is the image window and slots 1 to
        // kImgWindowSlots are the further ones.
        for (int n = 0; n <= kImgWindowSlots; ++n) {
            windows[n] = std::make_unique<StandInImageWindow>();
            windows[n]->slot = n;
        }
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so the path must be taken out again or it
        // would reach tests outside this fixture.
        qunsetenv("CORVALAFLEXO_PRINT_TO");
        if (gPreviewHandle)
            gPreviewHandle->close();
        delete FrmPrintSelect;
        FrmPrintSelect = nullptr;
        gPrintFormsReady = false;
        // Objects passed to deleteLater go away when their DeferredDelete event is delivered. No
        // event loop runs between tests, so the events are sent here and nothing waits into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The callbacks capture the fixture and read its fields when they are called, so a field
    // changed before print() takes effect. They must not outlive the fixture.
    PrintDispatchViews views()
    {
        PrintDispatchViews v;
        // Returns a copy, so the command cannot alter the values a test has set up for its next
        // print.
        v.measuringWindow = [this] { return main; };
        // Lends a plain pointer; the windows array stays the owner.
        v.imageWindow = [this](int slot) -> ImageWindow* { return windows[slot].get(); };
        v.imageWindowVisible = [this](int slot) { return visible[slot]; };
        v.resultsTableVisible = [this] { return tableVisible; };
        // Comparison, curve and target mode stay off here, so the offered rows come from the
        // results, the results table and the visible image windows alone.
        v.comparisonVisible = [] { return false; };
        v.curveMode = [] { return false; };
        v.targetMode = [] { return false; };
        // No current job is open. A test that needs job details gives the image window its own
        // jobId instead.
        v.currentJobId = [] { return 0; };
        v.activeView = [this] { return activeView; };
        v.valueNames = [this] { return names; };
        // Counts the call and writes no file, so a test can tell the results list from a report
        // that goes to the PDF.
        v.printResultsList = [this] {
            ++resultsListPrints;
            return true;
        };
        // Plays the user at the dialog: it notes what is offered, then makes the choices set in
        // the fixture and returns accept as the answer.
        v.runPrintSelect = [this](TFrmPrintSelect& dialog) {
            ++dialogRuns;
            // A test may print more than once, so the list describes the latest dialog run.
            offered.clear();
            for (int i = 0; i < dialog.lbPrintType->count(); ++i)
                offered << dialog.lbPrintType->item(i)->text();
            // Read before the row is changed below, otherwise the test's own choice would pass for
            // the preselection.
            preselected = dialog.lbPrintType->currentRow();
            if (choose >= 0)
                dialog.lbPrintType->setCurrentRow(choose);
            // Set after the row, so the test's value stands whatever a change of row does to the
            // box.
            dialog.CheckDetails->setChecked(details);
            return accept;
        };
        return v;
    }
    // The dispatcher is new for each call, but both report forms and the dialog are kept. Whatever
    // one print leaves in them is there for the next, and several tests print twice to check that.
    void print()
    {
        TPrintDispatcher(views(), printImg, printOrdImg, *FrmPrintSelect).Print();
    }
    // Reads the file afresh, so it gives the text of the last report written. A search in it
    // covers the whole report, not one element.
    QString printedText() const
    {
        const QStringList pages = test::pdfPageTexts(pdf);
        return pages.join(QLatin1Char('\f'));
    }
    // The pages as the filled form makes them now.
    template <class Form>
    std::unique_ptr<ReportPrinter> pagesOf(Form& form)
    {
        // Uses the state the last print left in the form and does not go through the preview or
        // the PDF. The result owns its pages, so it must be kept as long as a page or element from
        // it is used.
        return form.Report->Generate();
    }

    RecordsDatabaseScope databases;
    RecordingDialogs recorded;
    // Holds a reference to recorded and so must be declared after it: members are destroyed in
    // reverse order.
    ScopedDialogs scoped{recorded};
    TFrmPrintImg printImg;
    TFrmPrintOrdImg printOrdImg;
    MeasuringWindowPrint main;
    // One more than kImgWindowSlots because slot 0 counts too; visible uses the same indices.
    std::array<std::unique_ptr<StandInImageWindow>, kImgWindowSlots + 1> windows;
    std::array<bool, kImgWindowSlots + 1> visible{};
    bool tableVisible = false;
    int activeView = 0;
    // Captions are keyed without the O that the value labels carry: lDotA names the value in
    // lODotA. The units have keys of their own.
    QHash<QString, QString> names = {{"lDotA", "Dot area"},   {"lLines", "Lines"},         {"lDotSize", "Dot size"},
                                     {"lDotSizeUnit", "[µm²]"}, {"lDotDiam", "Diameter"},   {"lDotDiamUnit", "[µm]"},
                                     {"lEdge", "Edge factor"}, {"lVoid", "Void factor"},   {"lMottle", "Mottle"},
                                     {"lWidth", "Line width"}, {"lWidthUnit", "[µm]"}};
    // A negative value leaves the preselected row as it is; from 0 on it is the row the user
    // picks.
    int choose = -1;
    bool details = false;
    bool accept = true;
    int dialogRuns = 0;
    int resultsListPrints = 0;
    QStringList offered;
    // Stays at -1 until a dialog has run, so it cannot be mistaken for row 0.
    int preselected = -1;
    QString pdf;
};

TEST_F(PrintCommand, MainPictureWithDotResultsPrintsTheSevenValuesAndNoLineWidth)
{
    // No row is chosen, so the preselected "Picture with results" is printed. The colour and the
    // illuminant label are joined, which gives "Cyan (D50)".
    print();
    EXPECT_EQ(offered, (QStringList{"Picture", "Picture with results"}));
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    const QString printed = printedText();
    for (const char* value : {"52.4 %", "60.0", "81.2", "101.7", "1.07", "0.98", "3.1", "Anna", "Digital plate",
                              "Cyan (D50)", "QM150", "Dot area", "Void factor"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(value))) << value;
    EXPECT_FALSE(printed.contains("Line width"));

    auto printer = pagesOf(printImg);
    const Page& page = printer->page(1);
    EXPECT_EQ(page.find(QStringLiteral("rlOWidth")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("rlOTarget")), nullptr);
    // The cast gives null both for a missing element and for one that is not an image, so the
    // assertion below covers both.
    const auto* picture = dynamic_cast<const ImageElement*>(page.find(QStringLiteral("rImg")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image().pixelColor(320, 470), QColor(Qt::darkGreen));  // 600 × 640 / 800 = 480 high
    RenderPageImage(page).save(test::renderOutputDir() + QStringLiteral("/picture-report.png"));

    // The form still holds the dot report from before. Clearing lODotA alone must drop the whole
    // dot band, although 81.2 and the other dot values are still set.
    main.labels["lOWidth"] = QStringLiteral("42.5");
    main.labels["lODotA"].clear();
    print();
    const QString lineText = printedText();
    EXPECT_TRUE(lineText.contains("Line width")) << lineText.toStdString();
    EXPECT_TRUE(lineText.contains("42.5"));
    for (const char* absent : {"Dot area", "Lines", "81.2", "Mottle", "Edge factor"})
        EXPECT_FALSE(lineText.contains(QString::fromLatin1(absent))) << absent;
}

TEST_F(PrintCommand, OnlyEntryZeroPrintsThePictureAndComment)
{
    // lOWidth is empty from the start, so without lODotA there is no result left and the entry
    // with results is not offered.
    main.labels["lODotA"].clear();
    FrmPrintSelect->MemoComment->setPlainText(QStringLiteral("note"));
    main.picture = QImage();  // a picture without width
    print();
    EXPECT_EQ(offered, QStringList{"Picture"});
    EXPECT_EQ(preselected, 0);
    auto printer = pagesOf(printImg);
    const Page& page = printer->page(1);
    // The picture element stays on the page even for a null image, while the value fields are left
    // out altogether.
    EXPECT_NE(page.find(QStringLiteral("rImg")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("rlODot")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("rlOUser")), nullptr);
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
}

TEST_F(PrintCommand, ResultsTableActivePreselectsAndPrintsTheResultsList)
{
    // View 3 matches code "3" in row 2. That choice goes to printResultsList and not to a report
    // form, so no PDF appears.
    tableVisible = true;
    activeView = 3;
    print();
    EXPECT_EQ(offered, (QStringList{"Picture", "Picture with results", "Table"}));
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(resultsListPrints, 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCommand, CancelPrintsNothingAndWithoutReportFormsNothingIsAsked)
{
    accept = false;
    print();
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_FALSE(QFile::exists(pdf));

    gPrintFormsReady = false;
    // Accepting again leaves the forms flag as the sole reason for the missing print. dialogRuns
    // staying at 1 shows that the command stops before the dialog.
    accept = true;
    print();
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCommand, ImageWindowThreeActivePrintsItsOwnPicture)
{
    // Slot 0 is open as well and has another colour, so a picture taken from the wrong window
    // would show up as blue.
    visible[0] = visible[3] = true;
    windows[0]->picture = filled({640, 480}, Qt::blue);
    windows[3]->picture = filled({320, 240}, Qt::red);
    windows[3]->values.labels = {{"lODotA", "33.3 %"}, {"lOLines", "54.0"}, {"lDate", "16.12.2026 14:02"},
                                 {"lUser", "Ben"},     {"lDevice", "QM150 B"}};
    // 49 + 3 = 52, found in row 3 behind "", "1" and "2". The measuring window's results still
    // offer their entry, though another window is active.
    activeView = 52;
    print();
    EXPECT_EQ(offered, (QStringList{"Picture", "Picture with results", "Image window", "Image 3"}));
    EXPECT_EQ(preselected, 3);
    const QString printed = printedText();
    for (const char* value : {"33.3 %", "54.0", "16.12.2026 14:02", "Ben", "QM150 B"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(value))) << value;
    auto printer = pagesOf(printImg);
    const auto* picture = dynamic_cast<const ImageElement*>(printer->page(1).find(QStringLiteral("rImg")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image().size(), QSize(640, 480));  // a further window's picture is stretched
    EXPECT_EQ(picture->image().pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(PrintCommand, DetailsSwitchChoosesTheJobPictureReport)
{
    JobRow job = EmptyJobRow();
    job[kNameColumn] = QStringLiteral("Carton 12");
    job[kOperatorColumn] = QStringLiteral("Job operator");
    job[6] = QStringLiteral("Press 7");
    const std::optional<qint64> id = JobStore().InsertJob(job);
    // Must stop the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(id.has_value());
    visible[0] = true;
    activeView = 2;
    // Links the window to the stored row, from which the job's name, press and operator are
    // printed. These texts occur nowhere in the window's labels.
    windows[0]->jobId = int(*id);
    windows[0]->picture = filled({640, 480}, Qt::blue);
    windows[0]->values.labels = {{"lOWidth", "40.2"}, {"lSeries", "Series 3 17.12.2026"}, {"lDevice", "QM150 C"},
                                 {"lComment", "result note"}};

    details = true;
    print();
    EXPECT_EQ(preselected, 2);
    QString printed = printedText();
    for (const char* value : {"Carton 12", "Press 7", "Device", "QM150 C", "Series 3 17.12.2026", "40.2",
                              "Line width", "result note", "Job operator"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(value))) << value;
    EXPECT_FALSE(printed.contains("Dot area"));
    auto printer = pagesOf(printOrdImg);
    RenderPageImage(printer->page(1)).save(test::renderOutputDir() + QStringLiteral("/job-picture-report.png"));

    // The same window and job print again, so the switch alone decides: the job's name is gone,
    // while the value and the device remain.
    details = false;
    print();
    printed = printedText();
    EXPECT_FALSE(printed.contains("Carton 12"));
    EXPECT_TRUE(printed.contains("40.2"));
    EXPECT_TRUE(printed.contains("QM150 C"));
}

TEST_F(PrintCommand, TargetPatchPrintsItsBandAndTheDeviceSerialAndTheCaptionComesBack)
{
    visible[0] = true;
    activeView = 2;
    windows[0]->targetPatch = true;
    windows[0]->picture = filled({640, 480}, Qt::gray);
    // lOEdge and lColor are filled on purpose although a target report leaves them out; empty
    // labels would prove nothing. The search covers the whole PDF text, so no other value here may
    // contain "1.5".
    windows[0]->values.labels = {{"lODotA", "49.0 %"},       {"lOLines", "60.1"},      {"lODotSize", "70.0"},
                                 {"lODotDiam", "94.4"},       {"lOEdge", "1.5"},        {"lSeries", "Check 4"},
                                 {"lTargetSerial", "T-99"},   {"lDeviceSerial", "D-123"}, {"lUser", "Cem"},
                                 {"lDate", "15.12.2026"},     {"lColor", "Magenta"}};
    // A picture without values before: the target still prints its values.
    choose = 0;
    print();
    choose = -1;
    print();
    const QString printed = printedText();
    for (const char* value : {"Target check - Check 4", "Target Serial", "T-99", "Device serial", "D-123", "49.0 %",
                              "60.1", "70.0", "94.4", "Cem", "15.12.2026"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(value))) << value;
    for (const char* absent : {"1.5", "Edge factor", "Magenta", "Plate Type"})
        EXPECT_FALSE(printed.contains(QString::fromLatin1(absent))) << absent;
    // The form is used again for the next report, so the caption, the alignment and the colour
    // field must be back in their normal state after a target print.
    EXPECT_EQ(printImg.Values->rlPlateType->Caption, "Plate Type");
    EXPECT_EQ(printImg.Values->rlOPlateType->Alignment, Qt::AlignLeft);
    EXPECT_TRUE(printImg.Values->rlColor->Enabled);

    // The next picture prints without the target band.
    windows[0]->targetPatch = false;
    print();
    EXPECT_FALSE(printedText().contains("Target Serial"));
}

// A fixed position would fit one font size at most. Printing at 10 and 16 points shows that the
// unit's place follows from the right edge of the name as it is printed.
TEST_F(PrintCommand, EachUnitSitsSixUnitsRightOfItsNameWhateverTheFont)
{
    for (const int pointSize : {10, 16}) {
        printImg.Values->rlSize->Font.setPointSize(pointSize);
        printImg.Values->rlDiam->Font.setPointSize(pointSize);
        print();
        auto printer = pagesOf(printImg);
        const Page& page = printer->page(1);
        // The first pair is written out because the list's type is deduced from it; the second can
        // then stay in plain braces.
        for (auto [unit, name] : {std::pair{"rlSizeUnit", "rlSize"}, {"rlDiamUnit", "rlDiam"}}) {
            const PageElement* u = page.find(QString::fromLatin1(unit));
            const PageElement* n = page.find(QString::fromLatin1(name));
            ASSERT_TRUE(u && n) << unit;
            EXPECT_NEAR(u->rect().left() - n->rect().right(), 6.0, 1e-9) << unit << " at " << pointSize;
        }
        // Both µ and ² take two bytes in UTF-8, so a Latin-1 conversion would not match.
        EXPECT_EQ(text(page, "rlSizeUnit"), QString::fromUtf8("[µm²]"));
    }
    // The line width is not printed beside dot results, so its unit needs a print of its own with
    // lOWidth filled and lODotA cleared.
    printImg.Values->rlWidth->Font.setPointSize(20);
    main.labels["lOWidth"] = QStringLiteral("42.5");
    main.labels["lODotA"].clear();
    print();
    auto printer = pagesOf(printImg);
    const PageElement* u = printer->page(1).find(QStringLiteral("rlWidthUnit"));
    const PageElement* n = printer->page(1).find(QStringLiteral("rlWidth"));
    ASSERT_TRUE(u && n);
    EXPECT_NEAR(u->rect().left() - n->rect().right(), 6.0, 1e-9);
}

namespace {
// The last line is a word of its own, so finding "seven" in the print shows that the comment was
// not cut off.
const QString kSevenLineComment = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven");
}

TEST_F(PrintCommand, ALongColourStaysInsideItsFrameAndASevenLineCommentPrintsWhole)
{
    // Both parts already contain brackets, and the report adds another pair around the illuminant.
    // The joined text has 26 characters, long enough to press against the frame.
    main.color = QStringLiteral("Cyan (Red)");
    main.labels["lIll"] = QStringLiteral("Yellow (Blue)");
    FrmPrintSelect->MemoComment->setPlainText(kSevenLineComment);
    // A fixed time keeps the printed date the same on each run, which the comparison with the
    // stored picture at the end needs.
    printImg.Report->Clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
    print();
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    EXPECT_TRUE(printedText().contains("seven"));

    auto printer = pagesOf(printImg);
    ASSERT_EQ(printer->PageCount(), 1);
    const Page& page = printer->page(1);
    const PageElement* frame = page.find(QStringLiteral("rImgLine"));
    const PageElement* colour = page.find(QStringLiteral("rlOColor"));
    const PageElement* comment = page.find(QStringLiteral("rMemoComment"));
    ASSERT_TRUE(frame && colour && comment);
    // At its own size, cut short only where its row has no room left.
    const QString full = QStringLiteral("Cyan (Red) (Yellow (Blue))");
    // A cut text ends in an ellipsis; without that character the rest must be the beginning of the
    // full text. At least 20 characters must remain, so cutting nearly everything away does not
    // pass.
    EXPECT_TRUE(colour->text() == full
                || (colour->text().endsWith(QChar(0x2026)) && full.startsWith(colour->text().chopped(1))))
        << colour->text().toStdString();
    EXPECT_GE(colour->text().size(), 20);
    // The size stays at 10 points, so the text may not be made to fit by shrinking it. The
    // reference cast throws if the element is not a text.
    EXPECT_DOUBLE_EQ(dynamic_cast<const TextElement&>(*colour).style().font.pointSizeF(), 10);
    EXPECT_LT(colour->rect().right(), frame->rect().right() - 8);
    EXPECT_EQ(comment->text(), kSevenLineComment);
    // In this report the comment stands above the value frame, so a long one must end before the
    // frame begins.
    EXPECT_LT(comment->rect().bottom(), frame->rect().top());
    // The picture, the whole comment under it and the values in their frame.
    EXPECT_TRUE(test::matchesReferencePicture(
        RenderPageImage(page), test::sourceDir() + QStringLiteral("/tests/records/data/picture_report_long_values.png"),
        40, 300));
}

// In the job-picture report the comment lies inside the value frame, so the frame has to grow with
// it.
TEST_F(PrintCommand, TheJobPicturesValueFrameGrowsAroundASevenLineComment)
{
    JobRow job = EmptyJobRow();
    job[kNameColumn] = QStringLiteral("Carton 12");
    const std::optional<qint64> id = JobStore().InsertJob(job);
    ASSERT_TRUE(id.has_value());
    visible[0] = true;
    activeView = 2;
    windows[0]->jobId = int(*id);
    windows[0]->picture = filled({640, 480}, Qt::blue);
    windows[0]->values.labels = {{"lOWidth", "40.2"}};
    FrmPrintSelect->MemoComment->setPlainText(kSevenLineComment);
    details = true;
    print();
    EXPECT_TRUE(printedText().contains("seven"));
    auto printer = pagesOf(printOrdImg);
    const PageElement* frame = printer->page(1).find(QStringLiteral("QRRoundRect1"));
    const PageElement* comment = printer->page(1).find(QStringLiteral("rMemoComment"));
    ASSERT_TRUE(frame && comment);
    EXPECT_EQ(comment->text(), kSevenLineComment);
    // The two checks together hold the comment between the frame's top and bottom edges, so moving
    // the frame down without enlarging it would fail.
    EXPECT_GT(frame->rect().bottom(), comment->rect().bottom());
    EXPECT_LT(frame->rect().top(), comment->rect().top());
}
