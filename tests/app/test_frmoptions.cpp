// The settings dialog: what it loads, what OK stores and whom it tells, what
// Cancel undoes, the curve colours in table `parameters` and the report logo.

#include "app/colornames.h"
#include "app/frmoptions.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/optionsstore.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "tests/support/windowstandins.h"
#include "platform/atomicfile.h"
#include "platform/bmpfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"
#include "tests/measure/recordingresultstable.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace corvala;

namespace {

QString stored(const QString& name) { return RegSettingText(name); }

// The default type suits the flags, which are kept as binary text. Plain text values need RegText.
void store(const QString& name, const QString& text, int type = RegBinaryText)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, text, type);
}

// A missing key or value gives RegType(-1), so a test can also expect that nothing was stored.
RegType storedType(const QString& name)
{
    const auto key = RegKey::openReadOnly(HKEY_LOCAL_MACHINE, kRegSettingsKey);
    return key && key->value(name) ? key->value(name)->type : RegType(-1);
}

QStringList colourRows()
{
    QSqlQuery q(QavDataDm->db());
    // Ordered by rowid and not by nr, so the result also shows the order in which the rows lie in
    // the table. A row reads like "1:clAqua".
    q.exec("select nr, text from parameters where combonr=1 order by rowid");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + ":" + q.value(1).toString();
    return rows;
}

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Counts how often the dialog tells the measuring window about a new customer database or new
// units.
struct CountingMain : StandInMeasuringWindow {
    void InitCustDB() override { ++custDbChoices; }
    void ApplyUnits() override { ++unitChanges; }
    int custDbChoices = 0;
    int unitChanges = 0;
};

// Fetches the colours and the mark setting from the dialog when it is told to redraw. It finds the
// dialog through Windows().FrmOptions, so that pointer must be set before OK runs.
struct CountingComparison : QWidget, CurveComparisonWindow {
    QWidget* form() override { return this; }
    void SavePlacement() override {}
    void RestorePlacement() override {}
    void ApplyCurveColors() override { colours = Windows().FrmOptions->CurveColors(); }
    void DrawCompareCurve(int row) override
    {
        drawn << row;
        marks = Windows().FrmOptions->CheckIndicationTicked();
    }
    QList<QColor> colours;
    QList<int> drawn;
    // Starts as true, so that an unticked box leaves a visible trace.
    bool marks = true;
};

// Keeps the argument of each FillCombos call, so the list shows both how often and in which way it
// was called.
struct CountingJobs : QWidget, JobsWindow {
    QWidget* form() override { return this; }
    void FillCombos(bool customersOnly) override { fills << customersOnly; }
    QString JobNameShown() const override { return {}; }
    QString CustomerShown() const override { return {}; }
    QList<bool> fills;
};

struct CountingGrid : RecordingResultsTable {
    // Copies the global at the moment of the call, which shows what the grid would have seen then.
    void ApplyColumnVisibility() override { visibility << gColumnVis; }
    void ApplyUnits() override { ++unitChanges; }
    QList<ColumnVisibility> visibility;
    int unitChanges = 0;
};

// Puts counting windows, a log and a data module into the program's globals, so the dialog can run
// without the rest of the program.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unset for the length of the test; TearDown puts it back to 1 for the tests that follow.
        qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        // The globals are raw pointers owned by this fixture, so TearDown has to delete them and
        // set them to null.
        Errlog = new TLog("ERRLOG");
        QavDataDm = new TQavDataDm;
        gsLangText.set(160, "Please enter your company name and address here.");
        main.SetHomeDir(test::homeDir(), test::homeDir() + "/Flex.ini");
        Windows().frmMain = &main;
        Windows().FrmGrid = &grid;
        Windows().FrmCurveCompare = &comparison;
        Windows().FrmOrders = &jobs;
        gsCustDBPath.clear();
        gMetric = true;
    }
    void TearDown() override
    {
        // The dialog goes first, while the log, the data module and the counting windows still
        // exist.
        dialog.reset();
        // Resets only the variables part of Windows(). Its pointers lead to members of this
        // fixture and would dangle in the next test.
        static_cast<ProgramWindowVariables&>(Windows()) = ProgramWindowVariables{};
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
        gMetric = true;
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    }

    // Builds a new dialog, which loads the stored settings as at a program start. The earlier
    // dialog is destroyed on assignment, so a reference from a previous call must not be used
    // after the next one.
    TFrmOptions& open()
    {
        dialog = std::make_unique<TFrmOptions>();
        // Set only after the constructor has finished, so loading cannot count on finding the new
        // dialog here.
        Windows().FrmOptions = dialog.get();
        return *dialog;
    }

    // Shows the dialog modally and runs `steps` inside it; its result.
    int showAndRun(std::function<void(TFrmOptions&)> steps)
    {
        TFrmOptions& d = *dialog;
        // ShowModal blocks, so the steps are queued beforehand and run in its event loop. They
        // have to close the dialog, or the call does not return. open() must have been called
        // before.
        QTimer::singleShot(0, &d, [&d, steps] { steps(d); });
        return d.ShowModal();
    }

    RecordingDialogs recorder;
    // Declared after the recorder it refers to, and before the dialog, so dialogs are still
    // recorded while the settings dialog is destroyed.
    ScopedDialogs dialogScope{recorder};
    CountingMain main;
    CountingGrid grid;
    CountingComparison comparison;
    CountingJobs jobs;
    std::unique_ptr<TFrmOptions> dialog;
};

TEST(ColorNames, NamedColoursAndValuesRoundTrip)
{
    struct Case {
        QColor colour;
        const char* name;
    };
    // Colours without a name are written as hexadecimal with blue first: red 0x40, green 0x80,
    // blue 0xFF become $00FF8040.
    const Case cases[] = {{QColor(0, 255, 255), "clAqua"},     {QColor(255, 0, 255), "clFuchsia"},
                          {QColor(128, 0, 0), "clMaroon"},    {QColor(255, 255, 255), "clWhite"},
                          {QColor(0x40, 0x80, 0xFF), "$00FF8040"}, {QColor(1, 2, 3), "$00030201"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToName(c.colour), c.name);
        EXPECT_EQ(NameToColor(c.name), c.colour) << c.name;
    }
    // Names are read without regard to case. A decimal number works too: 255 is 0x0000FF, whose
    // lowest byte is red.
    EXPECT_EQ(NameToColor("CLAQUA"), QColor(0, 255, 255));
    EXPECT_EQ(NameToColor("255"), QColor(255, 0, 0));
    // A value whose top byte is set, such as $FF000005, is no plain colour and gives an empty
    // result, as do unknown names.
    for (const char* bad : {"clNothing", "", "$FF000005", "abc"})
        EXPECT_FALSE(NameToColor(bad)) << bad;
}

TEST(OptionsStore, ColumnVisibilityTextAndTargetDate)
{
    // One digit for each of the sixteen columns, 1 for visible. By default the first thirteen are
    // shown and the last three hidden.
    EXPECT_EQ(ColumnVisText(kDefaultColumnVis), "1111111111111000");
    EXPECT_EQ(ColumnVisFromText("1111111111111000"), kDefaultColumnVis);
    // Fifteen digits are refused as a whole; the missing column is not filled in.
    EXPECT_FALSE(ColumnVisFromText("111111111111100"));
    EXPECT_FALSE(ColumnVisFromText(""));
    EXPECT_EQ(StoredTargetDate("31.12.2027"), QDate(2027, 12, 31));
    // An impossible date must not keep the dialog from opening.
    EXPECT_EQ(StoredTargetDate("45.13.2027"), QDate::currentDate());
    EXPECT_EQ(StoredTargetDate(""), QDate::currentDate());
}

TEST_F(SettingsDialogTest, LoadingMapsTheStoredFlagsToTheBoxes)
{
    struct Case {
        const char* custono;
        const char* orderno;
        const char* showMarks;
        const char* zero;
        const char* metric;
        bool custoTicked, orderTicked, marksTicked, zeroTicked;
        int metricItem;
    };
    // Custono, Orderno and ShowMarks are stored inverted, so "0" means a ticked box, while
    // CheckZero and CheckHundred are stored as they are. Metric "1" selects item 1, which makes
    // gMetric false. Turning one of these around would flip the settings of existing
    // installations.
    const Case cases[] = {{"0", "1", "1", "1", "1", true, false, false, true, 1},
                          {"1", "0", "0", "0", "0", false, true, true, false, 0}};
    for (const Case& c : cases) {
        store("Custono", c.custono);
        store("Orderno", c.orderno);
        store("ShowMarks", c.showMarks);
        store("CheckZero", c.zero);
        store("CheckHundred", c.zero);
        store("Metric", c.metric);
        TFrmOptions& d = open();
        EXPECT_EQ(d.CustoNoUsed(), c.custoTicked);
        EXPECT_EQ(d.OrderNoUsed(), c.orderTicked);
        EXPECT_EQ(d.CheckIndicationTicked(), c.marksTicked);
        EXPECT_EQ(d.CheckZeroTicked(), c.zeroTicked);
        EXPECT_EQ(d.CheckHundredTicked(), c.zeroTicked);
        EXPECT_EQ(d.cbMetric->currentIndex(), c.metricItem);
        EXPECT_EQ(gMetric, c.metricItem == 0);
    }
    // Loading re-applies the units even when they did not change.
    EXPECT_EQ(main.unitChanges, 2);
    EXPECT_EQ(grid.unitChanges, 2);
}

TEST_F(SettingsDialogTest, ShortColumnVisibilityGivesTheDefaultAndIsWrittenBackAtOk)
{
    // One digit short of sixteen, so the default must replace it and the next OK repairs the
    // stored text.
    store("Columnvis", "111111111111111", RegText);
    TFrmOptions& d = open();
    EXPECT_EQ(gColumnVis, kDefaultColumnVis);
    EXPECT_EQ(listTexts(d.lbHidden), (QStringList{"Device", "Serial", "Version"}));
    // Thirteen visible and three hidden columns make up the sixteen.
    EXPECT_EQ(d.lbVisible->count(), 13);
    d.btnOKClick();
    EXPECT_EQ(stored("Columnvis"), "1111111111111000");
    ASSERT_EQ(grid.visibility.size(), 1);
    EXPECT_EQ(grid.visibility[0], kDefaultColumnVis);
}

TEST_F(SettingsDialogTest, CancelUndoesATickedBoxAndStoresNothing)
{
    store("CheckZero", "0");
    TFrmOptions& d = open();
    const int result = showAndRun([](TFrmOptions& shown) {
        // The box receives a mouse click only if its page is the current one.
        shown.PageControl->setCurrentWidget(shown.tsData);
        // Clicks near the left edge, on the box itself. The default point is the centre of the
        // widget, which may lie beside the text and would then tick nothing.
        QTest::mouseClick(shown.CheckZero, Qt::LeftButton, {}, QPoint(6, shown.CheckZero->height() / 2));
        EXPECT_TRUE(shown.CheckZero->isChecked());
        shown.btnCancel->click();
    });
    EXPECT_EQ(result, TModalForm::mrCancel);
    // Cancel resets the boxes of the same dialog object, since it can be shown again without
    // loading anew.
    EXPECT_FALSE(d.CheckZero->isChecked());
    EXPECT_EQ(stored("CheckZero"), "0");
}

// "More results" closed hides the Edge, Dot void and Mottle columns without
// storing; a column moved in the dialog and Cancel give them all back as
// they were when the dialog opened.
TEST_F(SettingsDialogTest, CancelKeepsTheColumnsAsTheDialogFoundThem)
{
    store("Columnvis", "1111111111111111", RegText);
    open();
    // Changes only the global, not the registry, and only after the dialog was built. To restore
    // this state the dialog has to take its undo copy when it is shown and not in its constructor.
    for (int column : {3, 4, 5})
        gColumnVis[size_t(column)] = false;  // "More results" closed
    const auto before = gColumnVis;
    showAndRun([](TFrmOptions& shown) {
        shown.lbVisible->setCurrentRow(0);
        shown.btnHideClick();
        // Three columns were hidden before and one is hidden here.
        EXPECT_EQ(shown.lbHidden->count(), 4);
        shown.btnCancel->click();
    });
    EXPECT_EQ(gColumnVis, before);
    // The sixteen digits in the registry stay as they were, so the temporary hiding does not
    // become permanent.
    EXPECT_EQ(stored("Columnvis"), "1111111111111111");
}

TEST_F(SettingsDialogTest, OkWritesEveryValueWithItsTypeAndTellsTheWindows)
{
    open();
    const int result = showAndRun([](TFrmOptions& shown) {
        shown.CheckCustoNo->setChecked(true);
        shown.CheckOrderNo->setChecked(false);
        shown.CheckIndication->setChecked(false);
        shown.CheckZero->setChecked(true);
        shown.CheckHundred->setChecked(false);
        shown.cbMetric->setCurrentIndex(1);
        shown.eTargetSerial->setText("T-77");
        shown.eTargetDate->setDate(QDate(2028, 2, 29));
        shown.eDeviceSerial->setText("D-12");
        shown.CodeEdit->setText("12345");
        shown.btnOK->click();
    });
    EXPECT_EQ(result, TModalForm::mrOk);
    struct Expected {
        const char* name;
        const char* text;
        RegType type;
    };
    // The flags follow the inversion seen at loading: the ticked CheckCustoNo is stored as "0",
    // the unticked CheckOrderNo and CheckIndication as "1". Flags are REG_BINARY and texts REG_SZ,
    // and the date is written as day, month, year.
    const Expected values[] = {
        {"Custono", "0", REG_BINARY},      {"Orderno", "1", REG_BINARY},        {"ShowMarks", "1", REG_BINARY},
        {"Metric", "1", REG_BINARY},       {"CheckZero", "1", REG_BINARY},      {"CheckHundred", "0", REG_BINARY},
        {"ShareCustDB", "0", REG_BINARY},  {"Columnvis", "1111111111111000", REG_SZ},
        {"Targetserial", "T-77", REG_SZ},  {"Targetdate", "29.02.2028", REG_SZ}, {"Deviceserial", "D-12", REG_SZ}};
    for (const Expected& v : values) {
        EXPECT_EQ(stored(v.name), v.text) << v.name;
        EXPECT_EQ(storedType(v.name), v.type) << v.name;
    }
    // The unchanged company text is saved to its file but not named in the registry.
    EXPECT_EQ(storedType("Company"), RegType(-1));
    EXPECT_TRUE(QFile::exists(gAppDir + "Company.txt"));
    // The code goes into the ini file and not into the registry.
    EXPECT_EQ(iniFile(main.IniFile()).readInteger("Flex", "Pixelperinch334", 0), 12345);
    EXPECT_EQ(gsDeviceSerial, "D-12");

    // All ten curves are redrawn, and after the tick was taken over, since the counting window
    // reads the mark setting at each draw.
    EXPECT_EQ(comparison.drawn, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(comparison.marks);
    EXPECT_EQ(main.custDbChoices, 1);
    // One call with customersOnly set.
    EXPECT_EQ(jobs.fills, (QList<bool>{true}));
    EXPECT_EQ(grid.visibility.size(), 1);
}

TEST_F(SettingsDialogTest, ACompanyHeaderIsNamedAndReadBackAtTheNextStart)
{
    TFrmOptions& d = open();
    // Called directly to fill the controls without a modal loop.
    d.FormShow();
    // Nothing is stored yet, so the memo shows language text 160 set in SetUp. The registry names
    // the file only once the text differs from this one.
    EXPECT_EQ(d.MemoPrint->toPlainText(), "Please enter your company name and address here.");
    d.MemoPrint->setPlainText("Tolvane Print\nHarbour Road 4");
    d.btnOKClick();
    EXPECT_EQ(stored("Company"), gAppDir + "Company.txt");

    TFrmOptions& next = open();
    // The new dialog finds the file through the registry value and splits it into lines.
    EXPECT_EQ(next.CompanyLines(), (QStringList{"Tolvane Print", "Harbour Road 4"}));
}

TEST_F(SettingsDialogTest, ARegistryWriteFailingInOkKeepsTheDialogOpenAndStopsTheLaterSteps)
{
    open();
    bool stillShown = false;
    const int result = showAndRun([&](TFrmOptions& shown) {
        {
            // The fault covers only the OK click. The inner block lifts it before Cancel runs.
            ScopedWriteFault fault(EACCES, "HKLM");
            shown.btnOK->click();
        }
        // Read before Cancel, because afterwards the dialog is closed in either case.
        stillShown = shown.isVisible();
        shown.btnCancel->click();
    });
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(result, TModalForm::mrCancel);
    ASSERT_FALSE(recorder.texts().isEmpty());
    // The windows are told only after the settings were stored, so a failed write must leave them
    // untouched.
    EXPECT_TRUE(comparison.drawn.isEmpty());
    EXPECT_EQ(main.custDbChoices, 0);
    EXPECT_TRUE(jobs.fills.isEmpty());
}

TEST_F(SettingsDialogTest, CurveColoursAreStoredAsElevenRowsWhateverWasThere)
{
    const QStringList defaults = {"1:clAqua", "2:clFuchsia", "3:clYellow", "4:clBlack", "5:clGreen", "6:clLime",
                                  "7:clPurple", "8:clTeal", "9:clBlue", "10:clMaroon", "11:clWhite"};
    // No rows: the defaults are taken and stored at their first use.
    EXPECT_EQ(open().CurveColors(), DefaultCurveColors());
    EXPECT_EQ(colourRows(), defaults);

    // Five rows: they give the first five colours; OK replaces them by eleven.
    QSqlQuery q(QavDataDm->db());
    q.exec("delete from parameters where combonr=1");
    // The number is padded to six decimal digits and later read as hexadecimal: for nr 5 it is 55,
    // stored as $00000055, which is 0x55 of red.
    for (int nr = 1; nr <= 5; ++nr)
        q.exec(QString("insert into parameters values (1, %1, '$00%2')").arg(nr).arg(nr * 11, 6, 10, QChar('0')));
    TFrmOptions& d = open();
    EXPECT_EQ(d.CurveColors()[4], BgrToColor(0x55));
    // The sixth colour has no row and comes from the defaults, clLime.
    EXPECT_EQ(d.CurveColors()[5], QColor(0, 255, 0));
    // The answer is in the same blue-first order as the stored text, so it becomes red 0x40, green
    // 0x80, blue 0xFF. Index 2 is the third curve.
    recorder.answerNextColor(0x00FF8040);
    d.cbColor->setCurrentIndex(2);
    d.btnColorClick();
    d.btnOKClick();
    QStringList expected = {"1:$00000011", "2:$00000022", "3:$00FF8040", "4:$00000044", "5:$00000055"};
    // Rows six to eleven are filled with the defaults, so the table is complete again after OK.
    expected += defaults.mid(5);
    EXPECT_EQ(colourRows(), expected);
    EXPECT_EQ(comparison.colours[2], QColor(0x40, 0x80, 0xFF));

    // Eleven rows are overwritten in place, and the names read back as written.
    recorder.answerNextColor(0x00000080);
    d.btnBackgroundClick();
    d.btnOKClick();
    expected[10] = "11:clMaroon";
    EXPECT_EQ(colourRows(), expected);
    const QList<QColor> readBack = open().CurveColors();
    EXPECT_EQ(readBack[10], QColor(128, 0, 0));
    EXPECT_EQ(readBack[2], QColor(0x40, 0x80, 0xFF));
}

TEST_F(SettingsDialogTest, AFailingColourStoreKeepsTheOldRows)
{
    TFrmOptions& d = open();
    // The first use stores the defaults, so there are eleven rows which the store will update and
    // the trigger can refuse.
    d.CurveColors();
    const QStringList before = colourRows();
    ASSERT_EQ(before.size(), 11);
    QSqlQuery(QavDataDm->db())
        .exec("create trigger refuse before update on parameters when new.nr = 7 begin select raise(abort, 'x'); end");
    recorder.answerNextColor(0x00123456);
    d.btnColorClick();
    d.btnOKClick();
    EXPECT_EQ(colourRows(), before);
    EXPECT_TRUE(recorder.texts().contains("ERROR: Save Curve Colors 58:1"));
    // The dialog goes on: the later steps ran.
    EXPECT_EQ(stored("Deviceserial"), "");
    EXPECT_EQ(jobs.fills.size(), 1);
}

TEST_F(SettingsDialogTest, HideAndUnhideMoveTheSelectedColumnOnly)
{
    TFrmOptions& d = open();
    d.FormShow();
    const ColumnVisibility before = gColumnVis;
    d.lbVisible->clearSelection();
    // Row -1 means that nothing is selected. Both buttons must then leave the columns alone
    // instead of using the number as an index.
    d.lbVisible->setCurrentRow(-1);
    d.btnHideClick();
    d.lbHidden->setCurrentRow(-1);
    d.btnUnHideClick();
    EXPECT_EQ(gColumnVis, before);

    // The first thirteen columns are visible, so row 1 is also column 1. After hiding, the
    // selection moves up to row 0.
    d.lbVisible->setCurrentRow(1);  // "Dot Size"
    d.btnHideClick();
    EXPECT_FALSE(gColumnVis[1]);
    // The lists keep the column order, so column 1 comes before the three that were hidden
    // already.
    EXPECT_EQ(listTexts(d.lbHidden).first(), "Dot Size");
    EXPECT_EQ(d.lbVisible->currentRow(), 0);
    // The hidden list now holds Dot Size, Device, Serial and Version, so row 3 is column 15. List
    // rows and column numbers differ as soon as anything is hidden.
    d.lbHidden->setCurrentRow(3);  // "Version", the last column
    d.btnUnHideClick();
    EXPECT_TRUE(gColumnVis[15]);
    EXPECT_EQ(listTexts(d.lbVisible).last(), "Version");

    d.btnDefaultClick();
    EXPECT_EQ(gColumnVis, kDefaultColumnVis);
    EXPECT_TRUE(d.CheckIndicationTicked());
}

TEST_F(SettingsDialogTest, UnitChangeTellsTheWindowsOnlyWhenTheUnitChangesOrIsForced)
{
    open();
    // Loading has already told the windows once, so the counts below are taken from here.
    const int loaded = main.unitChanges;
    // The box still agrees with gMetric and the argument does not force, so nobody is told.
    dialog->SetMetric(false);
    EXPECT_EQ(main.unitChanges, loaded);
    dialog->cbMetric->setCurrentIndex(1);
    dialog->SetMetric(false);
    EXPECT_FALSE(gMetric);
    EXPECT_EQ(main.unitChanges, loaded + 1);
    EXPECT_EQ(grid.unitChanges, loaded + 1);
    // The unit is the same as before, but true forces the message.
    dialog->SetMetric(true);
    EXPECT_EQ(main.unitChanges, loaded + 2);
}

TEST_F(SettingsDialogTest, UploadedLogosClearingAndOtherExtensions)
{
    const QString folder = test::scratchDir("pictures");
    QImage red(60, 40, QImage::Format_BGR888);
    red.fill(Qt::red);
    QImage blue(50, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // WriteBmpFile returns an error value, so false means success.
    ASSERT_FALSE(WriteBmpFile(folder + "/red.BMP", red));
    ASSERT_TRUE(blue.save(folder + "/blue.jpg", "JPG"));
    test::writeFile(folder + "/other.jpeg", "not read");

    TFrmOptions& d = open();
    EXPECT_FALSE(gHasLogo);
    const QString logoFile = gAppDir + "Imglogo.bmp";

    // Supplies the file that the next file dialog returns. The upper-case extension must be
    // accepted as well.
    recorder.answerNextFile(folder + "/red.BMP");
    d.btnUploadClick();
    EXPECT_TRUE(gHasLogo);
    EXPECT_EQ(stored("Imglogo"), logoFile);
    EXPECT_EQ(ReadBmpFile(logoFile).picture.size(), QSize(60, 40));
    EXPECT_EQ(d.LogoPicture().pixelColor(5, 5), QColor(Qt::red));

    recorder.answerNextFile(folder + "/blue.jpg");
    d.btnUploadClick();
    EXPECT_EQ(ReadBmpFile(logoFile).picture.size(), QSize(50, 30));
    // JPEG is lossy, so the blue may be slightly off.
    EXPECT_LT(qAbs(d.LogoPicture().pixelColor(5, 5).blue() - 255), 8);

    // Another extension loads nothing, yet the flag is set and the picture before is saved.
    d.btnClearImgClick();
    EXPECT_FALSE(gHasLogo);
    EXPECT_EQ(stored("Imglogo"), "None");
    // Clearing brings back the design picture of 240 by 130, and the registry says "None" instead
    // of a file name.
    EXPECT_EQ(d.LogoPicture().size(), QSize(240, 130));
    recorder.answerNextFile(folder + "/other.jpeg");
    d.btnUploadClick();
    EXPECT_TRUE(gHasLogo);
    EXPECT_EQ(ReadBmpFile(logoFile).picture.size(), QSize(240, 130));

    // Cleared, the next start keeps the design picture and no logo.
    d.btnClearImgClick();
    TFrmOptions& next = open();
    EXPECT_FALSE(gHasLogo);
    // Comparing two QImage objects also compares their formats, so the design picture is converted
    // first.
    EXPECT_EQ(next.LogoPicture(), next.ImgLogoDefault->pixmap().toImage().convertToFormat(next.LogoPicture().format()));
    EXPECT_TRUE(recorder.texts().filter("ERROR").isEmpty());

    // A picture that cannot be decoded is reported.
    test::writeFile(folder + "/broken.bmp", "BMbroken");
    recorder.answerNextFile(folder + "/broken.bmp");
    next.btnUploadClick();
    EXPECT_TRUE(recorder.texts().contains("ERROR: Load image 53:1"));
    // Unlike the unknown extension above, a failed decode must leave the flag unset.
    EXPECT_FALSE(gHasLogo);
}

TEST_F(SettingsDialogTest, SharingNeedsTheSiblingProductsFolder)
{
    const auto share = [this](const QString& prgdir) {
        RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\tolvane\\Corvala", "prgdir", prgdir, RegText);
        // Braces evaluate from left to right, so open() has replaced the dialog before the second
        // value is read from it.
        return std::pair{open().CheckShare->isEnabled(), dialog->CheckShare->isChecked()};
    };
    EXPECT_EQ(share(""), std::pair(false, false));
    EXPECT_EQ(share(test::homeDir() + "/missing"), std::pair(false, false));
    // An existing folder enables the box, but it is ticked only when gsCustDBPath names that
    // folder, as in the last case.
    EXPECT_EQ(share(test::scratchDir("corvala")), std::pair(true, false));
    gsCustDBPath = test::scratchDir("corvala");
    EXPECT_EQ(share(gsCustDBPath), std::pair(true, true));
    gsCustDBPath.clear();
}

TEST_F(SettingsDialogTest, AnImpossibleTargetDateOpensOnToday)
{
    // February has no 31st, so the text has the right form but gives no valid date, and today is
    // taken.
    store("Targetdate", "31.02.2027", RegText);
    TFrmOptions& d = open();
    d.FormShow();
    EXPECT_EQ(d.eTargetDate->date(), QDate::currentDate());
}

}  // namespace
