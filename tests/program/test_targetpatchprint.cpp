// The target window's patch in the real program's first image window: the
// values in metric and inch units, the white picture when none is stored,
// and the frame's print command printing the target check and, for that
// image window, the picture report in its target layout.

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "curves/frmtarget.h"
#include "curves/targetmode.h"
#include "measure/frmimg.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/virtualcamera.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmprintimg.h"
#include "records/frmprinttarget.h"
#include "records/printdispatch.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/records/printcommand.h"
#include "tests/support/picturekit.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>

using namespace corvala;

namespace {
// Starts the whole program on a rendered camera picture and follows a target patch from the target
// window's grid into the image window and on to the printed reports. The settings file, the
// registry serial and the camera must be ready before RunWindowStartup; afterwards the two windows
// are taken from the global Windows(). Tests type patch values into the grid with measurePatchTwo,
// and ShowPatchImage carries them over. The globals gMetric and gActiveView steer the units and
// the choice of report.
class TargetPatchInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::installLanguageDatabase();
        QDir().mkpath(test::homeDir() + "/data");
        QDir().mkpath(paths::logDir());
        test::writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=600\nMethod=4\n");
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", "T-4711", RegText);
        const QString folder = test::scratchDir("camera");
        test::renderScreen(test::ScreenSpec{}).image.save(folder + "/screen.png");
        // Held by the fixture rather than as locals, because the started program outlives SetUp.
        // The scope is the later member, so it is destroyed before the camera.
        camera = std::make_unique<v4l2::VirtualCameraSystem>(folder, QStringLiteral("Bench Microscope"));
        cameraScope = std::make_unique<v4l2::ScopedDeviceSystem>(*camera);
        StartupLog log;
        log.create();
        ASSERT_TRUE(RunWindowStartup(log, ProgramStartupServices()));
        target = dynamic_cast<TFrmTarget*>(Windows().FrmTarget);
        image = dynamic_cast<TFrmImg*>(Windows().FrmImg);
        // Each cast gives null when the window is absent or of another class. A fatal failure in
        // SetUp skips the test body, so tests may use both pointers unchecked.
        ASSERT_TRUE(target && image);
        QApplication::setActiveWindow(FrmContainer);
    }
    void TearDown() override
    {
        // The units test ends on its inch case, so the flag is put back for whatever runs next.
        gMetric = true;
        // Runs before the fixture's members are destroyed, so the camera still exists while the
        // windows go. The target and image pointers are dead from here on.
        FreeProgramWindows();
    }
    // Patch 2 measured: dot area, ruling, dot size and dot diameter.
    void measurePatchTwo()
    {
        // Written before ResetGrid, so the grid is set up with these patches and row 2 stands
        // ready for the cells below.
        test::writeFile(QDir(paths::programDir()).filePath("Target.ini"),
                        "[TARGET]\nP1=10\nP2=25\nP3=40\n[TOLP]\nP1=2\nP2=2\nP3=2\n[TOLN]\nP1=2\nP2=2\nP3=2\n");
        target->ResetGrid();
        TFrmContainer::ShowForm(target);
        GridAdapter* grid = target->sgCurveD;
        // Metric texts chosen to give round inch values: 645.16 is 25.4 squared and 25.40 is 25.4
        // times 1.
        const std::pair<TargetColumn, const char*> cells[] = {
            {TargetColumn::Val, "26.0"},          {TargetColumn::Lines, "60.00"},
            {TargetColumn::DotSize, "645.16"},    {TargetColumn::DotDiam, "25.40"},
            {TargetColumn::Date, "17.12.2026"},   {TargetColumn::Time, "10:00"}};
        for (const auto& [column, text] : cells)
            grid->setCell(int(column), 2, QString::fromLatin1(text));
        // This text returns in the heading of the printed picture report.
        target->lDate->setText(QStringLiteral("3 - 17.12.2026 10:00"));
    }

    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<v4l2::VirtualCameraSystem> camera;
    std::unique_ptr<v4l2::ScopedDeviceSystem> cameraScope;
    TFrmTarget* target = nullptr;
    TFrmImg* image = nullptr;
};
}  // namespace

TEST_F(TargetPatchInProgram, APatchFillsTheImageWindowInMetricAndInchUnits)
{
    measurePatchTwo();
    struct Case {
        bool metric;
        const char *lines, *dotSize, *dotDiameter;
    };
    // In inches the ruling grows, 60.00 x 2.54 = 152.40, while the dot values shrink: 645.16 /
    // 645.16 = 1.00 and 25.40 / 25.4 = 1.00.
    for (const Case& c : {Case{true, "60.00", "645.16", "25.40"}, Case{false, "152.40", "1.00", "1.00"}}) {
        gMetric = c.metric;
        // Called anew after each change of gMetric, since the texts are converted while the patch
        // is being shown.
        target->ShowPatchImage(2);
        // The dot area has no unit, so it reads the same in both cases.
        EXPECT_EQ(image->lODotA->text(), "26.0");
        EXPECT_EQ(image->lOLines->text(), c.lines);
        EXPECT_EQ(image->lODotSize->text(), c.dotSize);
        EXPECT_EQ(image->lODotDiam->text(), c.dotDiameter);
    }
    EXPECT_TRUE(TFrmContainer::FormShowing(image));
    EXPECT_TRUE(image->IsTargetPicture());
    EXPECT_EQ(image->lDate->text(), "17.12.2026 10:00");
    EXPECT_EQ(image->lTargetSerial->text(), "T-4711");
    // isVisibleTo asks whether a label would show within the image window, whatever the state of
    // the windows around it. The labels of the measured values must show, and those of values a
    // target patch lacks must not.
    for (QLabel* shown : {image->lODotA, image->lOLines, image->lODotSize, image->lODotDiam})
        EXPECT_TRUE(shown->isVisibleTo(image)) << shown->objectName().toStdString();
    for (QLabel* hidden : {image->lOEdge, image->lOVoid, image->lOMottle, image->lOWidth})
        EXPECT_FALSE(hidden->isVisibleTo(image)) << hidden->objectName().toStdString();
    // No picture stored: white at 640 x 480, nothing to analyse.
    EXPECT_EQ(image->WorkBitmap.size(), QSize(640, 480));
    EXPECT_EQ(image->WorkBitmap.pixelColor(320, 240), QColor(Qt::white));
    EXPECT_FALSE(image->btnAnalyse->isEnabled());
}

TEST_F(TargetPatchInProgram, ThePrintCommandPrintsTheCheckAndThePatchInTheTargetLayout)
{
    ASSERT_TRUE(gPrintFormsReady);
    measurePatchTwo();
    // The deviation view of an earlier stay in target mode: entering again
    // brings the absolute view back, titled as such.
    target->btnView->SetDown(true);
    // The button is put down first and its handler then called directly, so the handler finds the
    // pressed state.
    target->btnViewClick();
    // Without this check the title test after entering target mode could pass although nothing had
    // switched back.
    ASSERT_TRUE(target->Chart->title().endsWith(LangText(171)));
    ProgramTargetMode().SetTargetMode(true);
    EXPECT_EQ(target->Chart->title(), LangText(85));
    target->ShowPatchImage(2);

    auto* checkReport = dynamic_cast<TFrmPrintTarget*>(Windows().FrmPrintTarget);
    ASSERT_NE(checkReport, nullptr);
    // The print command picks its report by gActiveView, so it is set before each click: 6 for the
    // target check, the image window's own number for the picture report.
    gActiveView = 6;
    const PrintedByCommand check =
        PrintThroughDialog(*FrmPrintSelect, *checkReport, [] { FrmContainer->btnPrintClick(); });
    EXPECT_TRUE(check.firstPage.contains(QStringLiteral("26.0")));
    EXPECT_TRUE(check.firstPage.contains(QStringLiteral("T-4711")));
    EXPECT_EQ(checkReport->rChart->Chart()->title(), LangText(85));
    // The serials carry their own captions; text 85 names the report.
    for (const char* caption : {"Device Serial", "Target Serial"})
        EXPECT_TRUE(check.firstPage.contains(QString::fromLatin1(caption))) << caption;

    auto* pictureReport = dynamic_cast<TFrmPrintImg*>(Windows().FrmPrintImg);
    ASSERT_NE(pictureReport, nullptr);
    const QString pdf = test::scratchDir(QStringLiteral("targetpatch")) + QStringLiteral("/patch.pdf");
    // Sends the print to a file whose pages can be read back. It is removed straight after the
    // command, so later prints in this process do not land there.
    qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());
    gActiveView = image->ActiveView;
    PrintThroughDialog(*FrmPrintSelect, *pictureReport, [] { FrmContainer->btnPrintClick(); });
    qunsetenv("CORVALAFLEXO_PRINT_TO");
    // Left before the assertions below, because a failing ASSERT returns at once and would leave
    // the mode switched on.
    ProgramTargetMode().SetTargetMode(false);
    ASSERT_EQ(test::pdfPageCount(pdf), 1);
    const QString text = test::pdfPageTexts(pdf).join('\n');
    // The heading joins text 85, a dash and the date text that measurePatchTwo set.
    EXPECT_TRUE(text.contains(PrintText(85) + QStringLiteral(" - 3 - 17.12.2026 10:00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("T-4711"))) << text.toStdString();
}

TEST_F(TargetPatchInProgram, ActivatingTheWindowShowsThePpiLabelWhenTheSettingsAskForIt)
{
    // The label is looked up by its object name, so renaming it in the form breaks this test.
    auto* ppi = Windows().frmMain->form()->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(ppi, nullptr);
    const QString ini = QDir::current().filePath("Flex.ini");
    // The case with the label comes last, so it is showing when the close at the end has to hide
    // it.
    for (const bool asked : {false, true}) {
        test::writeFile(ini, asked ? "[Flex]\nPixelperinch334=600\nMethod=4\nSHOWPPI=1\n"
                                   : "[Flex]\nPixelperinch334=600\nMethod=4\n");
        // Called directly after the file is rewritten, which shows that the setting is read at
        // each activation and needs no restart.
        target->FormActivate();
        // isHidden reports the label's own state, whereas isVisible would also depend on its
        // parents being shown.
        EXPECT_EQ(!ppi->isHidden(), asked);
        if (asked) {
            EXPECT_EQ(ppi->text(), "PPI");
        }
    }
    target->close();
    EXPECT_TRUE(ppi->isHidden());
}
