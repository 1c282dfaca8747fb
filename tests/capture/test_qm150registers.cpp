// The QM150 register routines as the camera sees them: every write goes
// through libSarvid.so to the virtual camera, whose register log the test
// reads back ("target address value size"; space 0x88 is target 0, space 0
// target 4).

#include "analysis/analysisrecords.h"
#include "app/logobj.h"
#include "camreg/sarvid.h"
#include "platform/programpaths.h"
#include "capture/qm150registers.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// One logged register write. Equality lets whole sequences be compared, and googletest finds
// PrintTo through the argument's type, so a failed comparison lists addresses and values in
// hexadecimal.
struct Write {
    int target, address, value;
    friend bool operator==(const Write&, const Write&) = default;
    friend void PrintTo(const Write& w, std::ostream* os)
    {
        *os << "{" << w.target << ", 0x" << std::hex << w.address << ", 0x" << w.value << std::dec << "}";
    }
};

constexpr int bridge = 0;  // space 0x88
constexpr int sensor = 4;  // space 0

// What CamInit is expected to write first, whichever mode follows. The tests compare whole
// vectors, so the order of the writes counts as much as their values.
const std::vector<Write> bridgeSetup = {{bridge, 0xE9, 0x80}, {bridge, 0xEA, 0x00}, {bridge, 0xEB, 0x80},
                                        {bridge, 0xEC, 0x00}, {bridge, 0xED, 0x00}, {bridge, 0xEE, 0x80},
                                        {bridge, 0xEF, 0x00}, {bridge, 0xF2, 0x0F}, {bridge, 0xF1, 0x03},
                                        {sensor, 0x13, 0xC0}};
// Expected from CamSetManual and, after the setup, from CamInit when the exposure is 0 or auto
// brightness is on.
const std::vector<Write> automaticMode = {{bridge, 0xEF, 0x01}, {sensor, 0x13, 0x87}};

// The left operand is taken by value, so the shared constants stay unchanged when sequences are
// joined.
std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The camera values of the plate types (exposure, registers 0 to 2), each
// set once.
struct PlateValues {
    int exposure, register0, register1, register2;
    friend bool operator==(const PlateValues&, const PlateValues&) = default;
};

// Rows of the table with equal camera values collapse into one entry. The order of first
// appearance is kept, so front() is the first row's values.
std::vector<PlateValues> plateTypeValues()
{
    std::vector<PlateValues> values;
    for (const corvala::TPlatetype& row : corvala::PlateTypeTable) {
        const PlateValues v{row.Exposure, row.Register0, row.Register1, row.Register2};
        if (std::find(values.begin(), values.end(), v) == values.end())
            values.push_back(v);
    }
    return values;
}

// The exposure is divided as an integer and the remainder is not written here: 140 gives 17 in
// register 0x10 and the left-over 4 is dropped, while CamSetExposure also writes it, to register
// 0x04.
std::vector<Write> manualValues(const PlateValues& p)
{
    return {{sensor, 0x13, 0x80}, {sensor, 0x10, p.exposure / 8}, {sensor, 0x00, p.register0},
            {sensor, 0x01, p.register1}, {sensor, 0x02, p.register2}};
}

class Qm150Registers : public ::testing::Test {
protected:
    QString log;
    // The query set in SetUp reads this field at each call, so a test can change the mode between
    // two camera calls.
    bool autoBrightness = false;

    void SetUp() override
    {
        log = corvala::test::scratchDir(QStringLiteral("camera")) + QStringLiteral("/registers.log");
        const QString pictures = corvala::test::scratchDir(QStringLiteral("pictures"));
        QImage(8, 6, QImage::Format_RGB32).save(pictures + QStringLiteral("/plate.png"));
        qputenv("CORVALAFLEXO_VIRTUAL_CAMERA", pictures.toUtf8());
        qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG", log.toUtf8());
        SetCamAutoBrightnessQuery([this] { return autoBrightness; });
    }

    void TearDown() override
    {
        // The query holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetCamAutoBrightnessQuery(nullptr);
        qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG");
        qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA");
    }

    // The writes logged since the last call, all of size 1.
    std::vector<Write> takeWrites()
    {
        std::vector<Write> writes;
        QFile file(log);
        // A missing file counts as no writes, which is the normal state after an earlier take has
        // removed the log.
        if (!file.open(QIODevice::ReadOnly))
            return writes;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const auto fields = line.split(' ');
            // The piece after the last newline is empty and has one field, so it is passed over
            // here.
            if (fields.size() != 4)
                continue;
            EXPECT_EQ(fields[3], "1") << line.constData();
            writes.push_back({fields[0].toInt(), fields[1].toInt(), fields[2].toInt()});
        }
        file.close();
        // Removing the log is what limits the next call to newer writes.
        QFile::remove(log);
        return writes;
    }
};

}  // namespace

TEST_F(Qm150Registers, ExposureIsSplitIntoItsEighthsAndTheLowBits)
{
    // 150 is 18 * 8 + 6 and 1400 is 175 * 8 + 0; the low bits are written even when they are 0.
    // With auto brightness on, the exposure is left alone and nothing is written.
    CamSetExposure(0, 150);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{{sensor, 0x10, 18}, {sensor, 0x04, 6}}));
    CamSetExposure(0, 1400);
    EXPECT_EQ(takeWrites(), (std::vector<Write>{{sensor, 0x10, 175}, {sensor, 0x04, 0}}));
    autoBrightness = true;
    CamSetExposure(0, 150);
    EXPECT_TRUE(takeWrites().empty());
}

TEST_F(Qm150Registers, SetManualWritesEachPlateTypesValuesAndWaitsHalfASecond)
{
    const auto plateTypes = plateTypeValues();
    // Counts the distinct value sets, not the table's rows: a new plate type with values already
    // in use leaves it at five.
    ASSERT_EQ(plateTypes.size(), 5u);
    for (const PlateValues& plate : plateTypes) {
        SCOPED_TRACE(plate.exposure);
        QElapsedTimer clock;
        clock.start();
        CamSetManual(0, plate.exposure, plate.register0, plate.register1, plate.register2);
        EXPECT_GE(clock.elapsed(), 500);
        EXPECT_EQ(takeWrites(), (std::vector<Write>{{bridge, 0xEF, 0x00}} + manualValues(plate)));
    }
}

TEST_F(Qm150Registers, SetManualSwitchesToTheAutomaticModeForExposureZeroOrAutoBrightness)
{
    // Either condition is enough by itself: the first call has exposure 0 without auto brightness,
    // the second a usable exposure of 140 with it. The register values passed along are not
    // written.
    CamSetManual(0, 0, 0, 140, 135);
    EXPECT_EQ(takeWrites(), automaticMode);
    autoBrightness = true;
    CamSetManual(0, 140, 0, 140, 135);
    EXPECT_EQ(takeWrites(), automaticMode);
}

TEST_F(Qm150Registers, InitResetsTheSensorThenWritesThePlateTypesValues)
{
    const auto plateTypes = plateTypeValues();
    // Each of these calls takes at least a second, so only the first and last value sets are run.
    for (const PlateValues& plate : {plateTypes.front(), plateTypes.back()}) {
        SCOPED_TRACE(plate.exposure);
        QElapsedTimer clock;
        clock.start();
        CamInit(0, plate.exposure, plate.register0, plate.register1, plate.register2);
        EXPECT_GE(clock.elapsed(), 1000);
        // Unlike CamSetManual alone, no separate write of 0 to 0xEF comes before the manual
        // values; the setup has already made it.
        EXPECT_EQ(takeWrites(),
                  (bridgeSetup + std::vector<Write>{{sensor, 0x12, 0x80}, {sensor, 0x12, 0x20}} + manualValues(plate)));
    }
}

TEST_F(Qm150Registers, InitInTheAutomaticModeDoesNotWait)
{
    // Each pass reaches the automatic mode by one cause only: exposure 0 first, then auto
    // brightness with exposure 140. The sensor reset through register 0x12 is not expected in
    // either.
    for (const bool automatic : {false, true}) {
        autoBrightness = automatic;
        const int exposure = automatic ? 140 : 0;
        QElapsedTimer clock;
        clock.start();
        CamInit(0, exposure, 0, 140, 135);
        EXPECT_LT(clock.elapsed(), 500);
        EXPECT_EQ(takeWrites(), bridgeSetup + automaticMode);
    }
}

TEST_F(Qm150Registers, ACameraWithoutUsableRegistersIsToldOnceInTheErrorLog)
{
    QDir().mkpath(corvala::paths::logDir());
    TLog log(QStringLiteral("ERRLOG"));
    log.Load();
    // Errlog points at a local object here, so it is set back to null before the test returns.
    Errlog = &log;
    const auto lines = [&] { return log.Lines.filter(QStringLiteral("no usable register unit")).size(); };
    // A camera under another name is none the register library knows.
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_NAME", "Rendered Screen");
    ReleaseCamera();  // the library keeps the camera an earlier test bound
    CamSetExposure(0, 150);
    CamSetExposure(0, 160);
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(takeWrites().empty());
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA_NAME");
    // No ReleaseCamera comes before this call: a failed attempt must not be remembered, so the
    // camera is found again as soon as its name fits.
    CamSetExposure(0, 150);
    EXPECT_EQ(takeWrites().size(), 2u);
    EXPECT_EQ(lines(), 1);
    // Told again once the camera fails anew after it had worked.
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_NAME", "Rendered Screen");
    ReleaseCamera();
    CamSetExposure(0, 150);
    EXPECT_EQ(lines(), 2);
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA_NAME");
    ReleaseCamera();
    Errlog = nullptr;
}

// The waits between the writes.

TEST(DelayWithMessages, TimersAndPaintingGoOnDuringTheWait)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A wait of 300 ms has room for about 30 ticks of 10 ms; asking for 5 allows for a slow
    // machine.
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    DelayWithMessages(300);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_GE(ticks, 5);
}

TEST(DelayWithMessages, AQuitEndsTheWaitAndStillEndsTheProgramsLoop)
{
    qint64 waited = -1;
    // The wait starts from a timer so that it runs nested inside the loop of exec() below. The -1
    // in waited remains if the wait never returns.
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        DelayWithMessages(20000);
        waited = clock.elapsed();
    });
    QTimer::singleShot(50, [] { QCoreApplication::quit(); });
    // Had the wait taken the quit away, only this would end the loop.
    QTimer::singleShot(8000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_GE(waited, 0);
    // Far below the 20 seconds asked for, so the quit and not the elapsed time ended the wait.
    EXPECT_LT(waited, 10000);
}

TEST(DelayWithMessages, AnExitCodeReachesTheProgramsLoop)
{
    qint64 waited = -1;
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        DelayWithMessages(20000);
        waited = clock.elapsed();
    });
    // A code other than 0 shows that the wait hands on the code itself, not just the fact that the
    // program should end.
    QTimer::singleShot(50, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 3);
    ASSERT_GE(waited, 0);
    EXPECT_LT(waited, 10000);
}

TEST(DelayWithMessages, ClosingAWindowEndsTheWaitAndTheWindowCloses)
{
    // The popup closes after 20 ms and must not end the wait, hence the lower bound of 300 ms
    // below. The window's close at 300 ms must end it, well before 20 seconds.
    QWidget window;
    window.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    bool closedDuringWait = false;
    QTimer::singleShot(20, &popup, &QWidget::close);  // a popup going away is no request
    QTimer::singleShot(300, [&] {
        window.close();
        closedDuringWait = true;
    });
    QElapsedTimer clock;
    clock.start();
    DelayWithMessages(20000);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(closedDuringWait);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(window.isVisible());
}
