// The program's own window factory: every window and report form the start-up
// creates has its maker, and a class without one is a fault, never a window
// made up in its place.

#include "app/langtext.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "platform/programpaths.h"
#include "platform/registry.h"
#include "platform/startuplog.h"
#include "platform/virtualcamera.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <stdexcept>

using namespace corvala;

// Runs the real window start-up with the program's own factory, then questions that factory
// directly about class names it does not know. The first test needs the language database,
// folders, settings file and camera in place before RunWindowStartup, and reads the results from
// the global Windows(). The second needs no start-up, because it calls the factory held by the
// services.
TEST(ProgramFactory, MakesEveryWindowAndReportFormTheStartUpCreates)
{
    test::installLanguageDatabase();
    QDir().mkpath(test::homeDir() + "/data");
    QDir().mkpath(paths::logDir());
    test::writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=10000\n");
    const QString cameraFolder = test::scratchDir("camera");
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    picture.save(cameraFolder + "/screen.png");
    // The camera takes its picture from the folder, so the file is saved first. The scope is
    // declared after the camera it refers to and is therefore destroyed before it.
    v4l2::VirtualCameraSystem camera(cameraFolder, QStringLiteral("Test Camera"));
    v4l2::ScopedDeviceSystem cameraScope(camera);

    StartupLog log;
    log.create();
    StartupServices services = ProgramStartupServices();
    // A fixed count keeps the result independent of the printers installed on the test machine.
    services.printerCount = [] { return 1; };
    ASSERT_TRUE(RunWindowStartup(log, services));

    const ProgramWindows& w = Windows();
    const ProgramWindow* windows[] = {
        w.frmMain,         w.FrmFormat,      w.FrmGrid,        w.FrmTarget,       w.FrmSelectTarget,
        w.FrmActSettings,  w.frmDriver,      w.frmPTSettings,  w.FrmOptions,      w.FrmCustomer,
        w.FrmOrders,       w.FrmOrdersSelect, w.FrmUserSelect, w.FrmConfirm,      w.FrmEdit,
        w.FrmFilterCusto,  w.FrmFilterOrder, w.FrmCurveInsert, w.FrmCurveSelect,  w.FrmSingleInput,
        w.FrmComment,      w.FrmCurve,       w.FrmPrintSelect, w.FrmImportRef,    w.frmCurveMeas,
        w.FrmImg,          w.FrmSearch,      w.FrmCurveCompare, w.FrmTree};
    // EXPECT rather than ASSERT, so a missing window still lets the run reach FreeProgramWindows
    // at the end.
    for (const ProgramWindow* window : windows)
        EXPECT_NE(window, nullptr);
    EXPECT_TRUE(ReportFormsCreated());
    for (const ReportForm* form : {w.FrmPrintList, w.FrmPrintImg, w.FrmPrintCust, w.FrmPrintOrder, w.FrmPrintCurve,
                                   w.FrmPrintOrdImg, w.FrmPrintTarget, w.FrmPrintCompChart})
        EXPECT_NE(form, nullptr);
    // The windows go while the camera and its scope, both locals, still exist.
    FreeProgramWindows();
}

TEST(ProgramFactory, AClassWithoutAMakerIsAFaultNotAStandIn)
{
    StartupServices services = ProgramStartupServices();
    // ASSERT, since the next lines dereference the factory.
    ASSERT_NE(services.factory, nullptr);
    EXPECT_THROW(services.factory->createWindow(QStringLiteral("TFrmNoSuchWindow")), std::logic_error);
    EXPECT_THROW(services.factory->createReportForm(QStringLiteral("TFrmPrintNothing")), std::logic_error);
}
