/*
 * Exercises the results table from the shown measurement through to the database row, the grid row
 * and the picture on disk. Two fakes supply the measuring window and the curve steps, and the
 * fixture puts a grid on a real database and folders, so a test changes the fake, calls
 * AddResultRow and then compares all three places. Rows loaded back must match rows just added,
 * and a refused write must leave row, grid, picture number and files as they were. Pictures are
 * finished in the background, so tests call WaitForPictures before they look at the files. The
 * crash tests run this same program as a child process, kill it at a chosen picture step and then
 * recover its folder.
 */
#include "app/dberror.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmgrid.h"
#include "records/picturewriter.h"
#include "records/pngwriter.h"
#include "records/resultrowlayout.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSemaphore>
#include <QSqlRecord>

#include <cerrno>
#include <utility>
#include <csignal>
#include <unistd.h>

using namespace corvala;

namespace {

// The measuring window as the results table sees it.
class FakeShownResult : public ShownResultSource {
public:
    // Trims the seven texts in place, so the padded defaults such as " 20.0" and "100.00 " reach
    // the table without their blanks. The mottle text is left as a test sets it.
    void TrimResultTexts() override
    {
        for (QString* text : {&dotArea, &lines, &dotSize, &dotDiameter, &edge, &lineWidth, &dotVoid})
            *text = text->trimmed();
    }
    QString DotAreaText() const override { return dotArea; }
    QString LinesText() const override { return lines; }
    QString DotSizeText() const override { return dotSize; }
    QString DotDiameterText() const override { return dotDiameter; }
    QString EdgeText() const override { return edge; }
    QString VoidText() const override { return dotVoid; }
    QString MottleText() const override { return mottle; }
    QString LineWidthText() const override { return lineWidth; }
    QString JobText() const override { return job; }
    QString OperatorName() const override { return user; }
    QString PlateTypeText() const override { return plateType; }
    bool SaveImageChecked() const override { return saveImage; }
    QImage WorkingPicture() const override { return picture; }
    QString SettingsId() const override { return settingsId; }
    QDateTime MeasTime() const override { return measTime; }
    int MeasPlateType() const override { return measPlateType; }
    int PlateTypeIndex() const override { return plateTypeIndex; }
    int CalibrationPpi() const override { return ppi; }
    bool CurveMode() const override { return curveMode; }
    bool MetricUnits() const override { return metric; }
    QString DeviceName() const override { return "Mardel 334"; }
    QString DeviceSerial() const override { return "SN-1"; }
    QString ImageFolder() const override { return paths::imageDir() + "/"; }

    // The blanks are deliberate input for TrimResultTexts. An empty text and "-" both mean no
    // value: with these defaults the void and the line width end up null in the database.
    QString dotArea = " 20.0", lines = "100.00 ", dotSize = "2000", dotDiameter = "50", edge = "100",
            dotVoid = "-", mottle, lineWidth;
    // Job and operator both carry an apostrophe, so the default result already goes through the
    // quote escaping on its way into the database and back.
    QString job = "Kim's job", user = "O'Neill", plateType = "Film Neg", settingsId = "41x";
    bool saveImage = false;
    QImage picture;
    // Differs from the fixture's clock, which stands at 15:00, so a stored time of 14:05:09 shows
    // that the row took the time of the measurement.
    QDateTime measTime = QDateTime(QDate(2009, 3, 12), QTime(14, 5, 9));
    int measPlateType = 2, plateTypeIndex = 2, ppi = 2540;
    bool curveMode = false, metric = true;
};

// Stands in for the window with the curve steps. It answers with one fixed curve and series, while
// its grid is a real one that AddResultRow fills and the tests read.
class FakeCurveSteps : public CurveStepSource {
public:
    QString CurveName() const override { return "Wedge A"; }
    QString SeriesCaption() const override { return "7 - 12.03.2009 10:15"; }
    void GetSeriesDateTime(const QString&, QString& date, QString& time) override
    {
        date = "12.03.2009";
        time = "10:15";
    }
    // Finds a step by series, curve and step number, compared as text in columns 29, 28 and 5. The
    // search starts at 1 because row 0 is the header, which leaves 0 free to mean not found.
    int FindStepRow(const QString& measId, const QString& curveId, const QString& nr) override
    {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cell(29, r) == measId && grid.cell(28, r) == curveId && grid.cell(5, r) == nr)
                return r;
        return 0;
    }
    GridAdapter* StepGrid() override { return &grid; }
    // As wide as the results table, whose 37 cells gridRow reads; both use the same column
    // numbers, for example 6 for the dot area.
    GridAdapter grid{37};
};

// The seed alone decides the pixels, so a test can build the expected picture again instead of
// keeping it, even in another process. Each byte lies between 120 and 159.
QImage noisyPicture(int width, int height, quint32 seed)
{
    QImage picture(width, height, QImage::Format_BGR888);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        // Each line is fetched by itself because QImage may pad lines to a multiple of four bytes;
        // a width of 33 gives 99 pixel bytes in a line of 100.
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            line[x] = uchar(120 + random.bounded(40));
    }
    return picture;
}

// Gives each test a grid on an open database, with the job, curve and series that results are
// filed under. Dialogs are recorded, so a test can check the exact boxes.
class ResultRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        QDir().mkpath(paths::imageDir());
        Errlog = new TLog("ERRLOG");
        Errlog->Load();
        QavDataDm = new TQavDataDm;
        // Matches the order with Id 3 that addOwners inserts. Without such an order a result
        // counts as filed under a deleted job and is refused.
        gCurrentJobId = 3;
        addOwners();
        gsLangText.set(89, "Value added");
        gsLangText.set(552, "Standard");
        gsLangText.set(222, "Film Neg");
        // Texts 264 and 261 together make the "Auto - Magenta (Green)" that the first test expects
        // in column 18.
        gsLangText.set(264, "Auto");
        gsLangText.set(261, "Magenta (Green)");
        makeGrid();
    }
    void makeGrid()
    {
        // The lambdas hand out the fixture's own fakes and read the clock at each call, so a test
        // can change the shown result or the date after the grid was built.
        TFrmGrid::Peers peers;
        peers.shownResult = [this] { return &shown; };
        peers.curveSteps = [this] { return &steps; };
        grid = std::make_unique<TFrmGrid>(std::move(peers), ResultRowStore({}, [this] { return now; }));
    }
    // The job, curve and series the results are filed under.
    static void addOwners()
    {
        // With "or ignore" an owner that is still there is left alone, so the function can be
        // called again after a test has deleted just one of the three.
        for (const char* owner : {"insert or ignore into orders (Id, Name) values (3, 'Job 3')",
                                  "insert or ignore into curve (id, name, orderid) values (5, 'Wedge A', 0)",
                                  "insert or ignore into measure (id, qavdate, qavtime, orderid) "
                                  "values (7, '12.03.2009', '10:15', 3)"})
            EXPECT_TRUE(QSqlQuery(QavDataDm->db()).exec(owner)) << owner;
    }
    // The program started again on the program folder `home`.
    void restartOn(const QString& home)
    {
        // The grid goes before the database it works on. The variable must be set before the new
        // TQavDataDm is made, so that database and pictures are both looked for under the new
        // folder. The error log object stays the same.
        grid.reset();
        delete QavDataDm;
        qputenv("CORVALAFLEXO_HOME", home.toUtf8());
        QavDataDm = new TQavDataDm;
        addOwners();
        makeGrid();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the grid first, then the database, then
        // the log. The globals are nulled so that no pointer to a deleted object remains between
        // tests.
        grid.reset();
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }

    // The query comes back standing before its first record, so callers need next() before they
    // read a value. It also serves for statements without a result, such as the deletes below.
    QSqlQuery select(const QString& sql)
    {
        QSqlQuery query(QavDataDm->db());
        EXPECT_TRUE(query.exec(sql));
        return query;
    }
    int dataRows() { auto q = select("select count(*) from data"); q.next(); return q.value(0).toInt(); }
    // The picture counter holds the number the next picture will get: after pictures 1 and 2 it
    // reads "3". While no number has been stored there is no such record, and the text is empty.
    QString counter()
    {
        auto q = select("select nr from parameters where combonr=2");
        return q.next() ? q.value(0).toString() : QString();
    }
    // Row 0 is the header, so the first result is row 1. An empty row compares equal to
    // QStringList(37), a list of 37 empty texts.
    QStringList gridRow(int row) const
    {
        QStringList cells;
        for (int c = 0; c < 37; ++c)
            cells << grid->sgValue->cell(c, row);
        return cells;
    }
    QStringList logTexts() const
    {
        QStringList texts;
        // Drops the first two tab-separated fields of each log line and keeps the rest, so the
        // tests can compare the texts exactly.
        for (const QString& line : Errlog->Lines)
            texts << line.section('\t', 2);
        return texts;
    }
    QString picturePath(const QString& imgId) const { return paths::imageDir() + "/" + imgId + ".png"; }

    RecordingDialogs dialogs;
    // Declared after the recorder it refers to, so it is destroyed first and the recorder outlives
    // its use.
    ScopedDialogs scope{dialogs};
    FakeShownResult shown;
    FakeCurveSteps steps;
    // The date part ends up in the picture ids: 12 March 2009 gives the "-090312" of "1-090312".
    QDateTime now = QDateTime(QDate(2009, 3, 12), QTime(15, 0));
    // Declared after the fakes and the clock, because its callbacks read them; members are
    // destroyed in reverse order, so the grid goes before what it refers to.
    std::unique_ptr<TFrmGrid> grid;
};

// Follows one plain result, without curve, series or step number, into the database, into the grid
// and back from the database. The empty ids and the 0 are what mark it as no curve step.
TEST_F(ResultRows, ShownResultIsStoredWithBoundValuesAndShownInTheGrid)
{
    ASSERT_TRUE(grid->AddResultRow("", "", 0));

    auto q = select("select * from data");
    ASSERT_TRUE(q.next());
    const qint64 id = q.value(DataField::Id).toLongLong();
    EXPECT_DOUBLE_EQ(q.value(DataField::Dotarea).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(q.value(DataField::Lines).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(q.value(DataField::Dotsize).toDouble(), 2000.0);
    EXPECT_TRUE(q.value(DataField::Dotvoid).isNull());
    EXPECT_TRUE(q.value(DataField::Linewidth).isNull());
    // In the database the apostrophe is replaced by the character with code 1; the grid shows the
    // real apostrophe again.
    EXPECT_EQ(q.value(DataField::Job).toString(), QString("Kim") + QChar(1) + "s job");
    EXPECT_EQ(q.value(DataField::ActDate).toString(), "12.03.2009");
    EXPECT_EQ(q.value(DataField::ActTime).toString(), "14:05:09");
    EXPECT_EQ(q.value(DataField::JobId).toInt(), 3);
    EXPECT_EQ(q.value(DataField::Ppi).toInt(), 2540);
    EXPECT_EQ(q.value(DataField::PlateTypeId).toInt(), 2);
    EXPECT_TRUE(q.value(DataField::ImgId).isNull());

    const QStringList added = gridRow(1);
    EXPECT_EQ(added[0], QString::number(id));
    EXPECT_EQ(added[2], "Kim's job");
    EXPECT_EQ(added[6], "20.0");
    EXPECT_EQ(added[18], "Auto - Magenta (Green)");
    EXPECT_EQ(added[21], "O'Neill");
    EXPECT_EQ(added[27], "3");
    EXPECT_EQ(added[7], "100.0") << "the ruling with the one decimal of a loaded row";
    EXPECT_EQ(added[19], "12.03.2009") << "the stored date, not the system's short date";
    EXPECT_EQ(added[31], "100.0");
    EXPECT_EQ(added[36], "2");
    EXPECT_FALSE(grid->sgValue->isColumnHidden(2)) << "a row with a job shows the job columns";
    EXPECT_EQ(grid->sgValue->currentRow(), 1);

    // Loaded back, the apostrophes come back and the numbers take the table's form.
    grid->LoadRows("SELECT * FROM data WHERE actdate>=? AND actdate<=?", {"12.03.2009", "12.03.2009"});
    const QStringList loaded = gridRow(1);
    EXPECT_EQ(loaded[2], "Kim's job");
    EXPECT_EQ(loaded[21], "O'Neill");
    EXPECT_EQ(loaded[7], "100.0");
    EXPECT_EQ(loaded[8], "2000");
    EXPECT_EQ(loaded[17], "Film Neg");
    EXPECT_EQ(loaded[19], "12.03.2009");
    EXPECT_EQ(loaded[20], "14:05:09");
    EXPECT_EQ(loaded, added) << "a row looks the same however it came into the table";

    // The stored name is found by the name as typed, escaped the stored way.
    grid->ClearRows();
    // The search value has to be escaped like the stored one. "Kim's job" as typed would find
    // nothing, since the record holds the replacement character.
    grid->LoadRows("SELECT * FROM data WHERE Job=?", {EscapeQuotes("Kim's job")});
    EXPECT_EQ(gridRow(1)[0], QString::number(id));
}

// Checks which columns BuildDataInsert names. Dot area, ruling, dot size and diameter are listed
// in each case, while line width, edge and mottle join only when they have a value.
TEST_F(ResultRows, ColumnListFollowsThePresentValues)
{
    struct Case {
        QString dotArea, lineWidth, edge, mottle;
        QStringList measured;
    };
    // The second case fills the optional columns, with blanks around " 98 ". In the third the dot
    // area is "-", yet its column stays in the list; the void is "-" throughout and is left out.
    const Case cases[] = {
        {"20.0", "", "-", "", {"Dotarea", "Lines", "Dotsize", "Dotdiameter"}},
        {"20.0", "35", " 98 ", "1.5", {"Dotarea", "Linewidth", "Lines", "Dotsize", "Dotdiameter", "Edge", "Mottle"}},
        {"-", "-", "", "-", {"Dotarea", "Lines", "Dotsize", "Dotdiameter"}},
    };
    for (const Case& c : cases) {
        ShownResult r;
        r.dotArea = c.dotArea;
        r.lineWidth = c.lineWidth;
        r.edge = c.edge;
        r.mottle = c.mottle;
        r.lines = "40";
        r.dotSize = "2000";
        r.dotDiameter = "50";
        r.dotVoid = "-";
        const DataInsert insert = BuildDataInsert(r, {});
        // The list is cut at the expected number of measured columns. What follows must be the
        // same fixed tail in each case, so an extra or missing measured column fails both
        // comparisons.
        const QStringList measured = insert.columns.mid(0, c.measured.size());
        EXPECT_EQ(measured, c.measured) << c.dotArea.toStdString();
        EXPECT_EQ(insert.columns.mid(c.measured.size()),
                  (QStringList{"Ppi", "PlateTypeId", "PlateType", "ActDate", "ActTime", "Device", "Serial",
                               "ActVersion", "SettingsId", "Job", "JobId", "Operator"}));
        // The values travel beside the statement and are bound, so the statement text has no need
        // of a quoted literal.
        EXPECT_FALSE(insert.statement().contains("'"));
    }
    // A dot area that is no number is stored empty, never spliced in.
    ShownResult r;
    r.dotArea = "1); drop table data; --";
    const DataInsert insert = BuildDataInsert(r, {});
    EXPECT_EQ(insert.columns[0], "Dotarea");
    EXPECT_TRUE(insert.values[0].isNull());
}

// Ruling, diameter and edge keep their defaults here, so those alone do not make a result worth
// storing. The grid keeps the single empty row it started with.
TEST_F(ResultRows, ResultWithoutValuesIsNotStored)
{
    shown.dotArea = shown.dotSize = shown.lineWidth = shown.mottle = "";
    EXPECT_FALSE(grid->AddResultRow("", "", 0));
    EXPECT_EQ(dataRows(), 0);
    EXPECT_EQ(gridRow(1), QStringList(37));
}

// Results shown in inch units are converted before they are stored: 1.60 * 645.16 gives 1032.26,
// 254.00 / 2.54 gives 100, and 1.99 * 25.4 gives 50.55, each rounded to two decimals.
TEST_F(ResultRows, InchDisplayIsStoredMetric)
{
    shown.metric = false;
    shown.dotSize = "1.60";
    shown.lines = "254.00";
    shown.dotDiameter = "1.99";
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    auto q = select("select Dotsize, Lines, Dotdiameter from data");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1032.26);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50.55);
    // Columns 7 and 8 show the display unit, while 31 and 32 keep the metric ruling and dot size.
    // Loading must bring back the same texts: 1032.26 / 645.16 is 1.60 again.
    EXPECT_EQ(grid->sgValue->cell(8, 1), "1.60");
    EXPECT_EQ(grid->sgValue->cell(32, 1), "1032");
    EXPECT_EQ(grid->sgValue->cell(31, 1), "100.0");

    grid->LoadRows("SELECT * FROM data");
    EXPECT_EQ(grid->sgValue->cell(8, 1), "1.60");
    EXPECT_EQ(grid->sgValue->cell(7, 1), "254.00");
    EXPECT_EQ(grid->sgValue->cell(32, 1), "1032");
}

TEST_F(ResultRows, AUnitSwitchShowsTheStoredValuesNotTheirRoundedTexts)
{
    // The metric columns show one decimal; the inch ruling comes from the
    // stored 59.22 lines/cm (150.42), not from "59.2" (150.37).
    shown.lines = "59.22";
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    EXPECT_EQ(grid->sgValue->cell(31, 1), "59.2");
    gMetric = false;
    grid->ApplyUnits();
    EXPECT_EQ(grid->sgValue->cell(7, 1), "150.42");
    // Switching back has to restore the first text. gMetric is global and outlives the fixture, so
    // this also leaves the metric setting for the tests that follow.
    gMetric = true;
    grid->ApplyUnits();
    EXPECT_EQ(grid->sgValue->cell(7, 1), "59.2");
}

// An id is the running number plus the date as year, month and day. A new day changes the date
// part but does not restart the number, so 42 is followed by 43 on the next day.
TEST_F(ResultRows, PictureIdsCountOnAcrossDays)
{
    QSqlQuery(QavDataDm->db()).exec("insert into parameters (combonr, nr) values (2, '41')");
    EXPECT_EQ(grid->NewImageId(), "41-090312");
    EXPECT_EQ(grid->NewImageId(), "42-090312");
    now = now.addDays(1);
    EXPECT_EQ(grid->NewImageId(), "43-090313");
    EXPECT_EQ(counter(), "44");
}

TEST_F(ResultRows, PictureIsWrittenWithTheFramesExactPixels)
{
    shown.saveImage = true;
    shown.picture = noisyPicture(320, 256, 7);
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    // QImage shares its pixels until one side changes them. This copy keeps the original frame,
    // and the fill below detaches only the window's picture, so the file must match what was shown
    // when the result was added.
    const QImage shownThen = shown.picture;
    shown.picture.fill(Qt::black);  // the window goes on with its picture
    grid->WaitForPictures();

    EXPECT_EQ(grid->sgValue->cell(1, 1), "I");
    EXPECT_EQ(grid->sgValue->cell(30, 1), "1-090312");
    QImage read(picturePath("1-090312"));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.convertToFormat(QImage::Format_BGR888), shownThen);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Picture, row and counter stand or fall together. After one good result the disk refuses the next
// two tries, and everything must look as it did after the first.
TEST_F(ResultRows, PictureTheDiskRefusesStoresNothingAndSaysWhy)
{
    shown.saveImage = true;
    shown.picture = noisyPicture(64, 48, 1);
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    grid->WaitForPictures();
    const QByteArray first = test::readFile(picturePath("1-090312"));
    ASSERT_FALSE(first.isEmpty());
    const QStringList firstRow = gridRow(1);
    const QString counterBefore = counter();

    QStringList expectedBoxes, expectedLog;
    for (int error : {ENOSPC, EPERM}) {
        // The fault covers the picture folder only, so the error log can still be written, and it
        // ends with each round of the loop.
        ScopedWriteFault fault(error, paths::imageDir());
        EXPECT_FALSE(grid->AddResultRow("", "", 0));
        grid->WaitForPictures();
        // The refused file is the pending frame, which is written before the PNG. Both rounds name
        // picture 2, because the first failure gave its number back.
        const QString reason = QDir::toNativeSeparators(picturePath("2-090312") + ".pending") + ": "
                               + systemErrorText(error);
        expectedBoxes << "The picture cannot be written; nothing is stored.\n" + reason;
        expectedLog << "72 Save Image ID 1 " + reason;
    }
    EXPECT_EQ(dialogs.texts(), expectedBoxes);
    EXPECT_EQ(logTexts(), expectedLog);
    EXPECT_EQ(dataRows(), 1);
    EXPECT_EQ(counter(), counterBefore) << "the counter's advance went back with the row";
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(gridRow(1), firstRow);
    EXPECT_EQ(test::readFile(picturePath("1-090312")), first);
    EXPECT_EQ(QDir(paths::imageDir()).entryList(QDir::Files), QStringList{"1-090312.png"});

    // Save Image ticked without a picture to save: nothing is stored either.
    dialogs.clear();
    // Leaves a null picture in the window and keeps the real one, which is put back below for the
    // last step.
    const QImage shownPicture = std::exchange(shown.picture, QImage());
    EXPECT_FALSE(grid->AddResultRow("", "", 0));
    EXPECT_EQ(dialogs.texts(), QStringList{"ERROR: Save Image 72:1"});
    EXPECT_EQ(dataRows(), 1);
    shown.picture = shownPicture;

    // Once the disk takes pictures again, the next result gets the next id.
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    grid->WaitForPictures();
    EXPECT_EQ(grid->sgValue->cell(30, 2), "2-090312");
    EXPECT_TRUE(QFile::exists(picturePath("2-090312")));
}

TEST_F(ResultRows, APictureRefusedWhileTheErrorLogIsRefusedToldInOneBox)
{
    shown.saveImage = true;
    shown.picture = noisyPicture(64, 48, 1);
    // An error log that cannot be written: its path is taken by a folder.
    QFile::remove(Errlog->FileName);
    ASSERT_TRUE(QDir().mkpath(Errlog->FileName));
    ScopedWriteFault fault(ENOSPC, paths::imageDir());
    EXPECT_FALSE(grid->AddResultRow("", "", 0));
    grid->WaitForPictures();
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogs.texts()[0].startsWith("The picture cannot be written; nothing is stored.\n"));
    EXPECT_EQ(dataRows(), 0);
    // Clears the path again, so that later tests can have a log file there.
    QDir(Errlog->FileName).removeRecursively();
}

// For a target patch the value is stored even when its picture fails, hence the different wording
// of the box. The false from SaveResultImage tells the caller not to store the picture id.
TEST_F(ResultRows, PictureOfATargetPatchTheDiskRefusesIsToldAndNotNamed)
{
    shown.picture = noisyPicture(32, 32, 3);
    {
        ScopedWriteFault fault(EROFS, paths::imageDir());
        EXPECT_FALSE(grid->SaveResultImage("5-090312"));
    }
    grid->WaitForPictures();
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(
        dialogs.texts().value(0).startsWith("The picture cannot be written; the value is stored without it.\n"));
    EXPECT_TRUE(QDir(paths::imageDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(ResultRows, FailedInsertLeavesGridCounterAndPicturesUnchanged)
{
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    const QStringList before = gridRow(1);
    // The trigger makes the database itself refuse each further insert. It is set up after the
    // first result, so there is a row in the grid that must survive unchanged.
    QSqlQuery(QavDataDm->db())
        .exec("create trigger refuse before insert on data begin select raise(abort, 'disk full'); end");
    shown.saveImage = true;
    shown.picture = noisyPicture(16, 16, 2);

    EXPECT_FALSE(grid->AddResultRow("", "", 0));
    grid->WaitForPictures();
    EXPECT_EQ(dialogs.texts(), QStringList{"ERROR: Insert value 73:1"});
    ASSERT_EQ(logTexts().size(), 1);
    EXPECT_TRUE(logTexts()[0].startsWith("73 Inser value 1 Insert into data (Dotarea,")) << logTexts()[0].toStdString();
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(gridRow(1), before);
    // The first result had no picture, so no number had been stored before the failed try. An
    // empty text, rather than "2", shows that the advance was undone.
    EXPECT_EQ(counter(), "") << "the counter's advance went back with the insert";
    EXPECT_TRUE(QDir(paths::imageDir()).entryList(QDir::Files).isEmpty());
}

// A step is identified by curve 5, series 7 and number 3. Measuring it again replaces the earlier
// result: one record, one grid row and one picture remain, now with the new dot area.
TEST_F(ResultRows, CurveStepMeasuredAgainReplacesRowPictureAndGridRow)
{
    shown.curveMode = true;
    shown.saveImage = true;
    shown.picture = noisyPicture(16, 16, 3);
    ASSERT_TRUE(grid->AddResultRow("5", "7", 3));
    grid->WaitForPictures();
    ASSERT_TRUE(QFile::exists(picturePath("1-090312")));
    shown.dotArea = "21.5";
    ASSERT_TRUE(grid->AddResultRow("5", "7", 3));
    grid->WaitForPictures();

    auto q = select("select Curve, Nr, CurveId, MeasId, Measdate, Meastime, ImgId, Dotarea from data");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Wedge A");
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toInt(), 5);
    EXPECT_EQ(q.value(3).toInt(), 7);
    EXPECT_EQ(q.value(4).toString(), "12.03.2009");
    EXPECT_EQ(q.value(5).toString(), "10:15");
    EXPECT_EQ(q.value(6).toString(), "2-090312");
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 21.5);
    EXPECT_FALSE(q.next());
    // The second measurement takes a new number, 2, instead of writing over picture 1, and the
    // picture of the replaced row is removed.
    EXPECT_EQ(QDir(paths::imageDir()).entryList(QDir::Files), QStringList{"2-090312.png"});
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(grid->sgValue->cell(6, 1), "21.5");
    EXPECT_EQ(grid->sgValue->cell(3, 1), "7 - 12.03.2009 10:15");
    // The step grid holds the step once, with the new values.
    EXPECT_EQ(steps.grid.rowCount(), 2);
    EXPECT_EQ(steps.grid.cell(6, 1), "21.5");
    EXPECT_EQ(steps.grid.cell(29, 1), "7");

    grid->LoadRows("SELECT * FROM data");
    EXPECT_EQ(grid->sgValue->cell(3, 1), "7 - 12.03.2009 10:15");
}

// F6 and F7 never file a row under a job, series or curve that was deleted
// meanwhile: nothing is stored, no picture is written, and the operator is told.
TEST_F(ResultRows, AResultUnderWhatWasDeletedStoresNothingAndSaysWhy)
{
    // A plain result depends on its job only, while a curve step also needs its series and its
    // curve. The flag chooses which kind of result is tried after the delete.
    const struct {
        const char* deleted;
        bool step;
    } cases[] = {{"delete from orders where Id=3", false},
                 {"delete from measure where id=7", true},
                 {"delete from curve where id=5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        dialogs.clear();
        shown.curveMode = c.step;
        shown.saveImage = true;
        shown.picture = noisyPicture(16, 16, 4);
        select(c.deleted);
        EXPECT_FALSE(grid->AddResultRow(c.step ? "5" : "", c.step ? "7" : "", c.step ? 2 : 0));
        grid->WaitForPictures();
        EXPECT_EQ(dataRows(), 0);
        EXPECT_TRUE(QDir(paths::imageDir()).entryList(QDir::Files).isEmpty());
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].contains("was deleted; nothing is stored")) << dialogs.texts()[0].toStdString();
        // Puts back the one owner just deleted, so each case starts with the other two present and
        // fails for its own reason.
        addOwners();
    }
    // With all three back the same result is stored.
    EXPECT_TRUE(grid->AddResultRow("5", "7", 2));
}

// ClearRows empties the grid but not the database: the next result gets id 3, yet it fills the
// empty row 1 instead of being appended after it.
TEST_F(ResultRows, ClearedGridTakesTheNextResultIntoItsEmptyRow)
{
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    EXPECT_EQ(grid->sgValue->rowCount(), 3);
    grid->ClearRows();
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(grid->sgValue->cell(0, 1), "3");
}

TEST_F(ResultRows, ThousandRowsAddedComeBackIdenticalAfterLoading)
{
    gsLangText.set(220 + 2, "Film Neg");
    // Spreads the values so that formatting differences show up. For i = 123 the dot area is
    // "12.3", the ruling "32.3", the size 1123, the diameter 33, the edge 93, the void 3 and the
    // job "Job '4'".
    for (int i = 0; i < 1000; ++i) {
        shown.dotArea = QString::asprintf("%1.1f", (i % 1000) / 10.0);
        shown.lines = QString::asprintf("%1.1f", 30 + (i % 50) / 10.0);
        shown.dotSize = QString::number(1000 + i);
        shown.dotDiameter = QString::number(30 + i % 40);
        shown.edge = QString::number(90 + i % 20);
        shown.dotVoid = QString::number(i % 5);
        shown.job = QString("Job '%1'").arg(i % 7);
        ASSERT_TRUE(grid->AddResultRow("", "", 0));
    }
    // The rows are copied as text before LoadRows replaces them. Loading in id order gives the
    // order in which they were added, so grid row r belongs to entry r - 1.
    std::vector<QStringList> added;
    for (int r = 1; r < grid->sgValue->rowCount(); ++r)
        added.push_back(gridRow(r));
    grid->LoadRows("SELECT * FROM data ORDER BY Id");
    ASSERT_EQ(grid->sgValue->rowCount(), 1001);
    for (int r = 1; r <= 1000; ++r) {
        const QStringList& expected = added[size_t(r - 1)];
        ASSERT_EQ(gridRow(r).join('|').toStdString(), expected.join('|').toStdString()) << "row " << r;
    }
}

// An empty table and a step that is not found both give 0. A table name with more in it also gives
// 0, but with a box and a log line, and the ids counted afterwards show that the table is still
// there.
TEST_F(ResultRows, LookUpsAndTheirEdges)
{
    EXPECT_EQ(grid->GetMaxId("Targetmeas"), 0);
    EXPECT_EQ(grid->GetLastResultId(), 0);
    EXPECT_EQ(grid->GetMaxId("data; drop table data"), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"ERROR: Get Id 6:1"});
    EXPECT_EQ(logTexts(), QStringList{"6 Get ID 1 (data; drop table data)"});
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    EXPECT_EQ(grid->GetMaxId("data"), 2);
    EXPECT_EQ(grid->GetLastResultId(), 2);
    EXPECT_EQ(grid->FindStepResultId("5", "7", 0), 0);
    EXPECT_EQ(grid->FindStepResultId("5 or 1=1", "7", 1), 0);
    EXPECT_EQ(grid->GetResultImageId(1), "");
}

// Deleting takes the picture along only if the stored id has the form of a picture id.
TEST_F(ResultRows, DeletingARowRemovesItsPictureButNeverAFileOutsideTheIdForm)
{
    shown.saveImage = true;
    shown.picture = noisyPicture(16, 16, 4);
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    const QString keep = test::writeFile(paths::dataDir() + "/keep.png", "x");
    // Joined to the picture folder, this id would lead to the keep.png written just above, outside
    // that folder.
    QSqlQuery(QavDataDm->db()).exec("update data set ImgId='../data/keep' where Id=2");

    EXPECT_TRUE(grid->DeleteResultById(1));
    EXPECT_FALSE(QFile::exists(picturePath("1-090312")));
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(grid->sgValue->cell(0, 1), "2");
    EXPECT_TRUE(grid->DeleteResultById(2));
    EXPECT_TRUE(QFile::exists(keep));
    // Removing the last result leaves the header and one empty row, so the count stays at 2
    // although the database is empty.
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(gridRow(1), QStringList(37));
    EXPECT_EQ(dataRows(), 0);
}

TEST_F(ResultRows, LoadingNothingLeavesOneEmptyRowAndTheColumnsAsTheyWere)
{
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    EXPECT_FALSE(grid->sgValue->isColumnHidden(2));
    // Adding a result with a job has just shown these columns. Hiding them again makes visible
    // whether a load that finds nothing touches them.
    grid->ShowCurveColumns(false);
    grid->LoadRows("SELECT * FROM data WHERE actdate=?", {"01.01.2000"});
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(gridRow(1), QStringList(37));
    EXPECT_TRUE(grid->sgValue->isColumnHidden(2));
}

// The pictures in the picture folder, PNGs and whatever else lies there.
QStringList pictureFolder()
{
    // Sorted by name, so the result can be compared with a list written in that order.
    return QDir(paths::imageDir()).entryList(QDir::Files, QDir::Name);
}

// Started by the test below as a process of its own: stores one result with
// its picture, then a second one, and is killed at the step it is told.
TEST_F(ResultRows, WriterKilledAtOneStep)
{
    // In a normal run the variable is not set and the test skips itself; only the parent test
    // below sets it for its child.
    const QByteArray step = qgetenv("CORVALA_KILL_AT_PICTURE_STEP");
    if (step.isEmpty())
        GTEST_SKIP() << "started by EveryCommittedRowKeepsItsPictureWhereverTheWriterIsKilled";
    restartOn(qEnvironmentVariable("CORVALA_KILL_HOME"));
    shown.saveImage = true;
    shown.picture = noisyPicture(320, 256, 1);
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    grid->WaitForPictures();
    // Set only after the first picture is finished, so the kill hits the second one. SIGKILL lets
    // no destructor or handler run, which leaves files and database just as they were at that
    // step.
    setPictureStepHook([step = step.toInt()](PictureStep reached, const QString&) {
        if (int(reached) == step)
            ::kill(::getpid(), SIGKILL);
    });
    shown.picture = noisyPicture(320, 256, 2);
    // The return value is not checked, since the process may die inside this call or while waiting
    // for the picture.
    grid->AddResultRow("", "", 0);
    grid->WaitForPictures();
    // Getting here means a normal exit, which the parent sees as a missing crash and reports with
    // the child's output.
    FAIL() << "the step was never reached";
}

TEST_F(ResultRows, EveryCommittedRowKeepsItsPictureWhereverTheWriterIsKilled)
{
    struct Case {
        PictureStep step;
        bool secondRowCommitted;
    };
    // The frame is written and flushed before the row is committed, so a kill at the first two
    // steps loses the second result as a whole. At the PNG steps the row is already committed and
    // must get its picture.
    const Case cases[] = {
        {PictureStep::PendingWritten, false},
        {PictureStep::PendingFlushed, false},
        {PictureStep::PngWritten, true},
        {PictureStep::PngRenamed, true},
    };
    for (const Case& c : cases) {
        const QString home = test::scratchDir(QStringLiteral("killed-%1").arg(int(c.step)));
        // The child's SetUp makes the folders of its first home only, so those of the new home
        // have to exist before it switches over.
        for (const char* folder : {"data", "Img", "Log"})
            QDir(home).mkpath(folder);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVALA_KILL_AT_PICTURE_STEP", QString::number(int(c.step)));
        env.insert("CORVALA_KILL_HOME", home);
        child.setProcessEnvironment(env);
        // Runs this same program, with the filter narrowed to the writer test. Without the filter
        // the child would run the other tests as well.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ResultRows.WriterKilledAtOneStep"});
        ASSERT_TRUE(child.waitForFinished(60000));
        // QProcess reports an end by signal as CrashExit. Any other end means the child missed its
        // step, and the checks below would prove nothing.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

        restartOn(home);
        const QStringList committed = c.secondRowCommitted ? QStringList{"1-090312", "2-090312"}
                                                           : QStringList{"1-090312"};
        auto q = select("select ImgId from data order by Id");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        ASSERT_EQ(rows, committed) << int(c.step);
        // Shown before the PNG is made, the picture comes from its frame.
        for (int i = 0; i < committed.size(); ++i)
            EXPECT_EQ(ReadResultPicture(picturePath(committed[i])).picture.convertToFormat(QImage::Format_BGR888),
                      noisyPicture(320, 256, quint32(i + 1)))
                << int(c.step);

        // Finishes what the killed process left: a frame whose row was committed becomes its PNG,
        // and one without a row is removed. Afterwards the folder holds just the PNGs of the
        // committed rows.
        grid->RecoverPendingPictures();
        grid->WaitForPictures();
        QStringList files;
        for (int i = 0; i < committed.size(); ++i) {
            files << committed[i] + ".png";
            QImage stored(picturePath(committed[i]));
            EXPECT_EQ(stored.convertToFormat(QImage::Format_BGR888), noisyPicture(320, 256, quint32(i + 1)))
                << int(c.step);
        }
        EXPECT_EQ(pictureFolder(), files) << int(c.step);
        // The counter went back with a row that was not committed: one committed row leaves 2 as
        // the next number, two leave 3.
        EXPECT_EQ(counter(), QString::number(committed.size() + 1)) << int(c.step);
    }
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(ResultRows, PendingFramesFoundAtStartFollowTheirRows)
{
    // Picture 4 belongs to a result and picture 5 to a target patch. Numbers 6 and 7 have no row
    // in either table.
    QSqlQuery(QavDataDm->db()).exec("insert into data (Job, ImgId) values ('Job', '4-090312')");
    QSqlQuery(QavDataDm->db()).exec("insert into Targetdata (nr, ImgId) values (1, '5-090312')");
    const QImage frame = noisyPicture(64, 48, 9);
    for (const char* imgId : {"4-090312", "5-090312", "6-090312", "7-090312"})
        ASSERT_EQ(WritePendingFrame(picturePath(imgId), frame), 0);
    // The PNG of 7 was put in place just before the crash; 4 was being written.
    ASSERT_EQ(WritePngFile(picturePath("7-090312"), frame, 1), 0);
    // Half a PNG lies under the name used while writing. It must not pass for a finished picture,
    // so 4 is made anew from its frame.
    test::writeFile(PartialPicturePath(picturePath("4-090312")), "half a PNG");
    // Ends like a pending frame, but its name is not a picture id, so recovery has to leave it
    // alone.
    test::writeFile(paths::imageDir() + "/notes.png.pending", "not ours");

    grid->RecoverPendingPictures();
    grid->WaitForPictures();
    // A result's and a target patch's frame become PNGs; a row that never
    // committed leaves nothing.
    EXPECT_EQ(pictureFolder(), QStringList({"4-090312.png", "5-090312.png", "7-090312.png", "notes.png.pending"}));
    for (const char* imgId : {"4-090312", "5-090312"})
        EXPECT_EQ(QImage(picturePath(imgId)).convertToFormat(QImage::Format_BGR888), frame) << imgId;
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ResultRows, ResultDeletedWhileItsPngIsMadeLeavesNoFile)
{
    // The two semaphores hold the picture thread between writing the PNG and renaming it, so that
    // the delete happens exactly in that gap.
    QSemaphore pngWritten;
    QSemaphore goOn;
    setPictureStepHook([&](PictureStep step, const QString&) {
        // Runs on the thread that makes the PNG. It reports that the step is reached and then
        // waits until the test has deleted the row.
        if (step == PictureStep::PngWritten) {
            pngWritten.release();
            goOn.acquire();
        }
    });
    shown.saveImage = true;
    shown.picture = noisyPicture(64, 48, 3);
    ASSERT_TRUE(grid->AddResultRow("", "", 0));
    pngWritten.acquire();
    EXPECT_TRUE(grid->DeleteResultById(1));
    // Must come before WaitForPictures; the other way round the test would wait for a thread that
    // is itself waiting for this release.
    goOn.release();
    grid->WaitForPictures();
    // The hook refers to the local semaphores, so it is removed before they go out of scope.
    setPictureStepHook({});
    EXPECT_TRUE(pictureFolder().isEmpty()) << pictureFolder().join(' ').toStdString();
    EXPECT_TRUE(dialogs.shown().empty());
}

// Checks the encoder without grid or database, on a larger frame of noise. The decoded picture is
// converted first, since the reader may choose another pixel format and only the colours have to
// agree.
TEST(PngFiles, EncodedFrameDecodesToTheSamePixels)
{
    const QImage frame = noisyPicture(1280, 1024, 11);
    QString error;
    const std::optional<QByteArray> png = EncodePng(frame, kResultPictureLevel, &error);
    ASSERT_TRUE(png) << error.toStdString();
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*png, "PNG"));
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_BGR888), frame);
    // A null picture gives no data instead of an empty PNG, and the error text may be left out.
    EXPECT_FALSE(EncodePng(QImage(), 9));
}

}  // namespace
