// The measuring window's state and start-up: Flex.ini and the registry read
// at start, the calibration question, the screen check, the customer folder,
// the table upgrade, and the plate-type, colour and fuzzy controls driven as
// the user drives them.

#include "analysis/analysisrecords.h"
#include "app/dberror.h"
#include "app/formbase.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/startup.h"
#include "measure/formparts.h"
#include "measure/frmmain.h"
#include "measure/frmpasscheck.h"
#include "measure/platetype.h"
#include "measure/pumpwait.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "tests/measure/recordingresultstable.h"
#include "tests/support/testenv.h"
#include "tests/support/windowtexts.h"
#include "tests/support/taborder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

using namespace corvala;

namespace {
// Built anew from the current directory on each call. SetUp hands the window this same path, so a
// test that writes or reads the file here shares it with the window.
QString flexPath()
{
    return QDir::current().filePath(QStringLiteral("Flex.ini"));
}

// The default type is RegBinaryText. DontAsk, Deviceserial and prgdir are written by the tests as
// RegText instead, so pass the type on purpose when adding a value.
void setRegistry(const char* name, const QString& text, int type = RegBinaryText)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QString::fromLatin1(name), text, type);
}

// The QVariant starts out invalid, so a read that stores nothing in it comes back as an empty
// string; the start-up tests use that to tell an absent entry from a filled one.
QString registryText(const QString& key, const char* name)
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, key, QString::fromLatin1(name), value);
    return value.toString();
}

// The numbers follow the row or colour they name: plate-type row 4 is text 220 + 4, "Coated
// Paper", and colour 2 is text 260 + 2, "Cyan (Red)". The tests compare with these words, so a
// changed text here must be changed there as well.
void loadEnglishMessages()
{
    const std::pair<int, const char*> texts[] = {
        {220, "Masked Plates"}, {221, "Vovur Plates"}, {222, "Film Negative"}, {223, "Film Positive"},
        {224, "Coated Paper"},  {225, "Plastic Film"}, {226, "Offset Plates Neg."}, {227, "Offset Plates Pos."},
        {260, "Yellow (Blue)"}, {261, "Magenta (Green)"}, {262, "Cyan (Red)"}, {263, "Black (White)"},
        {264, "Auto"},          {265, "Magenta (Green)"}, {275, "Dot Size"}, {276, "Dot Diameter"},
        {463, "Line Width"},    {552, "Standard"}};
    for (auto [n, text] : texts)
        gsLangText.set(n, QString::fromLatin1(text));
}

// Keeps the arguments of each SetShareCustDB call in order. The optional is stored as it came, so
// a call that leaves the enabled state out stays distinct from one that passes false.
struct RecordingSettingsDialog : SettingsDialog {
    QWidget* form() override { return nullptr; }
    void SetShareCustDB(bool ticked, std::optional<bool> enabled) override { calls.push_back({ticked, enabled}); }
    QString DeviceSerial() const override { return {}; }
    std::vector<std::pair<bool, std::optional<bool>>> calls;
};

// Counts the LoadActSettings calls, which is how a test sees that a change of the analysis
// settings was passed on to this window.
struct RecordingAdvancedSettings : AdvancedSettings {
    QWidget* form() override { return nullptr; }
    void SavePlacement() override {}
    void RestorePlacement() override {}
    void LoadActSettings() override { ++reloads; }
    int reloads = 0;
};

// InitOperator goes through the global frmMain, so the measuring window must exist before it runs.
// The fixed name shows up in OperatorName() when start-up lets the chooser pick, and is absent
// when the registry names a user.
struct RecordingOperatorChooser : OperatorChooser {
    QWidget* form() override { return nullptr; }
    void InitOperator() override { frmMain->SetOperatorName(QStringLiteral("First operator")); }
    void FillOperators() override {}
};


class MeasuringWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The analysis state, the end request and the plate type are globals that outlive a test.
        // Without these resets a test would begin with the plate type or end request its
        // predecessor left.
        ResetAnalysisState();
        resetProgramEndRequest();
        gActPlateType = TPlateType{};
        gPlateTypeComboIdx = 0;
        loadEnglishMessages();
        QDir().mkpath(paths::logDir());  // as the program folder has it
        Windows().FrmOptions = &options;
        Windows().FrmActSettings = &advanced;
        Windows().FrmUserSelect = &operators;
        Windows().FrmGrid = &grid;
        window = std::make_unique<TfrmMain>();
        // Home folder and ini path are given apart, which lets a test point the window at another
        // folder later, as LongIniPathIsUsedWhole does.
        window->SetHomeDir(QDir::currentPath(), flexPath());
        test::applyWindowTexts({window.get()});
    }
    void TearDown() override
    {
        window.reset();
        Windows().clear();
        // The log is created by start-up or by a test itself. Deleting a null pointer does
        // nothing, so tests that never made one end here too; setting it to null lets the next
        // test prove that start-up creates it.
        delete Errlog;
        Errlog = nullptr;
        resetProgramEndRequest();
    }
    // A start with a calibrated device.
    bool start(const QByteArray& flexIni = "[Flex]\nPixelperinch334=3000\n")
    {
        // The file has to be on disk before InitMainWindow reads it. The default holds nothing but
        // the calibration, so the other settings take their defaults and the calibration question
        // is not asked.
        test::writeFile(flexPath(), flexIni);
        return window->InitMainWindow();
    }

    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    RecordingSettingsDialog options;
    RecordingAdvancedSettings advanced;
    RecordingOperatorChooser operators;
    RecordingResultsTable grid;
    std::unique_ptr<TfrmMain> window;
};
}  // namespace

TEST_F(MeasuringWindowTest, TabReachesTheToolRowFirst)
{
    // The first stop may be any widget inside PanelTop; the test does not fix which one, so tools
    // can be rearranged within the row.
    const QList<QWidget*> order = test::tabOrder(window.get());
    ASSERT_FALSE(order.isEmpty());
    EXPECT_TRUE(window->PanelTop->isAncestorOf(order.first())) << order.first()->objectName().toStdString();
}

TEST_F(MeasuringWindowTest, FreshStartTakesEveryDefaultAndAsksForTheCalibration)
{
    // A script has no one to type the code: the program ends silently, the
    // start-up goes no further.
    EXPECT_FALSE(start(""));
    // Colour 4 is "Auto", text 260 + 4 of the table loaded in SetUp.
    EXPECT_EQ(gActPlateType.Color, 4);
    EXPECT_EQ(window->DeviceIndex, 10000);
    EXPECT_EQ(window->BrightBase, 10);
    EXPECT_FALSE(window->IsVfW);
    EXPECT_FALSE(window->AutoBrightness);
    EXPECT_TRUE(window->btnAnalyse->isEnabled()) << "no exposure control runs";
    EXPECT_FALSE(gInvWeight);
    EXPECT_EQ(gsCamera, QString());
    // Zero means no calibration was taken over. An empty code confirmed in the dialog would have
    // given 10000, so this also shows that the dialog was not answered.
    EXPECT_EQ(window->Ppi, 0);
    EXPECT_EQ(window->LineLength, 1000);
    EXPECT_TRUE(programEndRequested());
    // The end is silent: not even a message reaches the recorder, which would otherwise list it.
    EXPECT_TRUE(recorder.shown().empty());
    EXPECT_EQ(grid.columnInits, 0);  // nothing after the calibration ran

    // The shared objects and the program's entry exist all the same.
    EXPECT_EQ(gsDeviceName, "Mardel 334");
    EXPECT_EQ(gsImgDir, paths::imageDir() + "/");
    EXPECT_TRUE(QDir(paths::imageDir()).exists());
    EXPECT_NE(Errlog, nullptr);
    EXPECT_EQ(registryText(kRegProgramKey, "PrgDir"), paths::programDir() + "/");
    EXPECT_FALSE(registryText(kRegProgramKey, "Version").isEmpty());
    EXPECT_EQ(window->OperatorName(), "First operator");
    EXPECT_EQ(window->lOrder->text(), "Standard");
    EXPECT_FALSE(window->CheckSaveImg->isChecked());
    EXPECT_EQ(gShowAtStart, (std::array<bool, 2>{false, false}));
    EXPECT_FALSE(gDontAsk);
}

TEST_F(MeasuringWindowTest, FilledStartReadsEveryKeyAndRegistryValueBack)
{
    // These values must be in the registry before start() runs, since start-up reads them once on
    // its way.
    setRegistry("SaveImg", "1");
    setRegistry("View0", "1");
    // Any entry but "1" has to count as off for this flag: View0 holds "1" and View1 holds "2",
    // and gShowAtStart is expected as {true, false}.
    setRegistry("View1", "2");
    setRegistry("Expert", "1");
    setRegistry("DontAsk", "TRUE", RegText);
    setRegistry("Deviceserial", "1234", RegText);
    setRegistry("User", "Anna");
    // Section and key names are written here in mixed case, so the test also proves that they are
    // matched without regard to case. AUTOBRIGHNESS is the spelling the program reads and must
    // stay letter for letter. The blanks around the camera name are there to be trimmed.
    EXPECT_TRUE(start("[flex]\nColor=2\nDrvindex=1\nBRBASE=12\nIs_VfW=2\nAUTOBRIGHNESS=1\nINVWEIGHT=1\n"
                      "Camera=  Philips SPC 650NC  \nPixelperinch334=3000\nLinelength=800\nMethod=4\n"));
    EXPECT_FALSE(programEndRequested());
    EXPECT_EQ(window->DeviceIndex, 1);
    EXPECT_EQ(window->BrightBase, 12);
    EXPECT_FALSE(window->IsVfW);  // only 1 switches
    EXPECT_TRUE(window->AutoBrightness);
    EXPECT_TRUE(window->btnAnalyse->isEnabled());
    EXPECT_TRUE(gInvWeight);
    EXPECT_EQ(gsCamera, "Philips SPC 650NC");
    EXPECT_EQ(window->Ppi, 3000);
    EXPECT_EQ(window->LineLength, 800);
    EXPECT_TRUE(window->CheckSaveImg->isChecked());
    EXPECT_EQ(gShowAtStart, (std::array<bool, 2>{true, false}));
    EXPECT_TRUE(gDontAsk);
    EXPECT_EQ(gsDeviceSerial, "1234");
    // The registry's user wins over the chooser, which would have set "First operator".
    EXPECT_EQ(window->OperatorName(), "Anna");

    // The plate type of Method; the colour the operator left ([Flex] Color)
    // stays over its row's.
    EXPECT_EQ(gPlateTypeIdx, 4);
    // The combo has a separator at index 2, so rows 0 and 1 keep their number and later built-in
    // rows move down by one: Method 4 is found at index 5.
    EXPECT_EQ(window->cbPlateType->currentIndex(), 5);
    EXPECT_EQ(window->cbPlateType->currentText(), "Coated Paper");
    EXPECT_EQ(gPlateTypeComboIdx, 5);
    EXPECT_EQ(gActPlateType.Color, 2);
    EXPECT_EQ(window->cbColor->currentText(), "Cyan (Red)");
    // Eight built-in types and the first separator fill indexes 0 to 8. The second separator is
    // therefore at 9 and the user types run from 10 to 14.
    EXPECT_EQ(window->PlateTypeItems().mid(9), QStringList({kPlateTypeSeparator, "CUSTOM1", "CUSTOM2", "CUSTOM3",
                                                           "CUSTOM4", "CUSTOM5"}));
    // Expert mode, the results grid and today's rows.
    EXPECT_TRUE(gExpert);
    EXPECT_FALSE(window->PanelExpert->isHidden());
    EXPECT_TRUE(window->btnMore->Down());
    EXPECT_TRUE(gColumnVis[3] && gColumnVis[4] && gColumnVis[5]);
    // The start that stops at the calibration leaves this count at 0, so the pair of tests places
    // the grid's set-up after the calibration step.
    EXPECT_EQ(grid.columnInits, 1);
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    // Both bounds are the same day, which limits the rows loaded at start to today's measurements.
    EXPECT_EQ(grid.loaded, QStringList("SELECT * FROM data WHERE actdate>='" + today + "' AND actdate<='" + today + "'"));
    EXPECT_GE(advanced.reloads, 1);
    EXPECT_TRUE(recorder.shown().empty());
}

TEST_F(MeasuringWindowTest, CalibrationCodeTypedIntoTheDialogIsStoredAndUsed)
{
    // With the variable set the program ends instead of asking, as the fresh start shows. It is
    // removed so the dialog really opens, and put back at the end for the tests that follow.
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    struct Case {
        const char* typed;
        const char* stored;
        int ppi;
        int refused;  // the errno Flex.ini refuses the code with, or 0
    };
    // A code Flex.ini refuses is still the one measured with in this run, and
    // the operator is told it will be asked for again.
    const Case cases[] = {{"12a34567", "12345", 12345, 0}, {"", "", 10000, 0}, {"5000", "0", 5000, ENOSPC},
                          {"5000", "0", 5000, EPERM}};
    for (const Case& c : cases) {
        // The previous round may have stored a code. Writing "0" makes the device uncalibrated
        // again, so InitMeasData asks in each round.
        iniFile(flexPath()).writeString("Flex", "Pixelperinch334", "0");
        recorder.clear();
        // The dialog is modal and blocks InitMeasData until it closes, so the typing has to be
        // queued beforehand. The timer fires inside the dialog's own event loop, when it is the
        // active modal widget. A failed ASSERT leaves just this lambda, not the test.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmPassCheck*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->CodeEdit, QString::fromLatin1(c.typed));
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        {
            // The fault exists for the refused cases alone and ends with this block. If it lasted
            // longer, the next round could not write its "0" to Flex.ini.
            std::optional<ScopedWriteFault> fault;
            if (c.refused)
                fault.emplace(c.refused, "Flex.ini");
            window->InitMeasData();
        }
        EXPECT_EQ(IniFile(flexPath()).readString("Flex", "Pixelperinch334", "missing"), c.stored);
        EXPECT_EQ(window->Ppi, c.ppi);
        EXPECT_FALSE(programEndRequested());
        if (c.refused) {
            ASSERT_FALSE(recorder.shown().empty());
            const QString told = recorder.shown().front().text;
            // The message must say what happens next, which file was refused and the system's
            // reason, so the operator can act on it.
            EXPECT_TRUE(told.contains("asked for again")) << told.toStdString();
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(flexPath())) && told.contains(systemErrorText(c.refused)))
                << told.toStdString();
        }
    }
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
}

// The calibration dialog opens during start-up while the splash stays on
// top: it must belong to the splash and open above it, not behind it.
TEST(CalibrationDialog, OpensAboveAWindowKeptOnTop)
{
    QWidget owner;
    {
        // With no window kept on top, the dialog stays with the owner it was given and does not
        // take the on-top flag itself. This is the counterpart to the splash case below.
        TfrmPassCheck dialog(&owner);
        EXPECT_EQ(dialog.parentWidget(), &owner);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    QWidget splash(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The splash must be showing before the dialog is built, because parent and flags are checked
    // straight after the constructor and so are settled there.
    splash.show();
    TfrmPassCheck dialog(&owner);
    EXPECT_EQ(dialog.parentWidget(), &splash);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MeasuringWindowTest, ScreenBelow1024By768EndsTheStartWithAWarning)
{
    // Each size misses the limit by one pixel in one direction, so width and height are each
    // proved to be checked on their own.
    for (QSize size : {QSize(1023, 768), QSize(1024, 767)}) {
        ScopedScreenSize screen(size);
        // Request and recorder are emptied per round; otherwise the second size could pass on the
        // end request and warning of the first.
        resetProgramEndRequest();
        recorder.clear();
        EXPECT_FALSE(start());
        EXPECT_TRUE(programEndRequested());
        ASSERT_EQ(recorder.shown().size(), 1u);
        EXPECT_EQ(recorder.shown()[0].icon, DialogIcon::Warning);
        EXPECT_EQ(recorder.shown()[0].text, "Minimum screen resolution = 1024 x 768");
    }
    // Exactly 1024 x 768 is accepted: the limit itself is still allowed.
    ScopedScreenSize exact(QSize(1024, 768));
    resetProgramEndRequest();
    EXPECT_TRUE(start());
}

TEST_F(MeasuringWindowTest, CustomerFolderFollowsTheSiblingProductAndTheShareSetting)
{
    const QString sibling = test::scratchDir("Corvala");
    struct Case {
        const char* prgdir;
        const char* share;
        bool folderExists;
        QString path;
        std::vector<std::pair<bool, std::optional<bool>>> calls;
        QString shareAfter;
    };
    // Without the sibling's prgdir the path is left alone and the dialog is not called. With
    // sharing on and the data folder present, the folder is used and the box ticked and enabled.
    // If the folder is missing, the box is unticked and disabled and the setting falls back to
    // "0". With sharing off, the path is emptied and the enabled state is left out of the call.
    const Case cases[] = {
        {"", "1", true, "unchanged", {}, "1"},
        {"sibling", "1", true, sibling + "/data", {{true, true}}, "1"},
        {"sibling", "1", false, "", {{false, false}}, "0"},
        {"sibling", "0", true, "", {{false, std::nullopt}}, "0"},
    };
    for (const Case& c : cases) {
        // A marker value that shows whether InitCustDB touched the path: the first case must keep
        // it, the others must replace it, two of them with an empty path.
        gsCustDBPath = "unchanged";
        options.calls.clear();
        // Removed in each round, so the folder exists just when the case asks for it and not
        // because an earlier one made it.
        QDir(sibling + "/data").removeRecursively();
        if (c.folderExists)
            QDir().mkpath(sibling + "/data");
        // prgdir is stored with its closing slash, while the expected path has a single slash
        // before "data".
        RegWriteValue(HKEY_LOCAL_MACHINE, "Software\\tolvane\\Corvala", "prgdir",
                      c.prgdir[0] ? sibling + "/" : QString(), RegText);
        setRegistry("ShareCustDB", QString::fromLatin1(c.share));
        window->InitCustDB();
        EXPECT_EQ(gsCustDBPath, c.path) << c.prgdir << c.share << c.folderExists;
        EXPECT_EQ(options.calls, c.calls);
        EXPECT_EQ(registryText(kRegSettingsKey, "ShareCustDB"), c.shareAfter);
    }
}

TEST_F(MeasuringWindowTest, DataTableGainsItsMissingColumnsOrReportsInitDb)
{
    QDir().mkpath(paths::dataDir());
    {
        // The old table is made through a connection of its own, before the data module opens the
        // file. The block ends the life of raw ahead of removeDatabase, since Qt warns about a
        // connection that is still held by an object.
        auto raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(paths::dataDir() + "/" + kDatabaseFileName);
        ASSERT_TRUE(raw.open());
        QSqlQuery(raw).exec("CREATE TABLE data (Id INTEGER PRIMARY KEY, actdate TEXT)");
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw");
    TQavDataDm module;
    // The global points at a local object, so it must be set back to null before the test returns.
    // The log is made by hand because InitMainWindow, which normally creates it, does not run
    // here; TearDown deletes it.
    QavDataDm = &module;
    Errlog = new TLog("ERRLOG");
    window->UpgradeDataTable();
    QSqlQuery query(module.db());
    // Selecting no particular columns lets the record list whatever the table has after the
    // upgrade, including the columns it lacked when it was created.
    ASSERT_TRUE(query.exec("select * from data"));
    EXPECT_GE(query.record().indexOf("Ppi"), 0);
    EXPECT_GE(query.record().indexOf("PlateTypeId"), 0);
    EXPECT_TRUE(recorder.shown().empty());

    ASSERT_TRUE(query.exec("DROP TABLE data"));
    // A table of the right name but without Id and actdate makes the upgrade report its failure,
    // once and with this exact text.
    ASSERT_TRUE(query.exec("CREATE TABLE data (x TEXT)"));
    window->UpgradeDataTable();
    ASSERT_EQ(recorder.texts(), QStringList("ERROR: Init DB 70:1"));
    query.finish();
    QavDataDm = nullptr;
}

TEST_F(MeasuringWindowTest, LongIniPathIsUsedWhole)
{
    // Two folder names of 150 characters take the path past 300, beyond the classic 260-character
    // limit of Windows paths. One name of that length would not do, since common file systems stop
    // at 255 characters per name.
    const QString deep = test::scratchDir(QString(150, 'f') + "/" + QString(150, 'g'));
    test::writeFile(deep + "/Flex.ini", "[Flex]\nPixelperinch334=2400\nMethod=3\n");
    window->SetHomeDir(deep, deep + "/Flex.ini");
    EXPECT_TRUE(window->InitMainWindow());
    EXPECT_EQ(window->Ppi, 2400);
    EXPECT_EQ(IniFile(deep + "/Flex.ini").readInteger("Flex", "Method", -1), 3);
    // start() is not used here, so a Flex.ini at the usual place could come only from code that
    // ignored the long path.
    EXPECT_FALSE(QFile::exists(flexPath()));
}

TEST_F(MeasuringWindowTest, UserPickOfThePlateTypeComboAppliesItCodeChangesDoNot)
{
    ASSERT_TRUE(start("[Flex]\nPixelperinch334=3000\nMethod=1\n"));
    QComboBox* combo = window->cbPlateType;
    ASSERT_EQ(combo->currentIndex(), 1);
    // No row or index has this value, so it stays visible for as long as nothing saves a pick.
    gSavedPlateType = -5;
    window->ShowPlateTypeRow(3);  // code: no change event
    EXPECT_EQ(combo->currentIndex(), 4);
    EXPECT_EQ(gSavedPlateType, -5);
    // Back to index 1, directly above the separator at 2, so that the next Down key lands on it.
    window->ShowPlateTypeRow(1);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);  // onto the separator, from above
    // From index 1 the key reaches the separator at 2 and the combo moves on in the same direction
    // to 3. That entry is row 2 of the plate types, while gSavedPlateType keeps the combo index 3:
    // the two globals count differently.
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(gPlateTypeIdx, 2);
    EXPECT_EQ(gSavedPlateType, 3);
    EXPECT_TRUE(combo->isEnabled());
    QTest::keyClick(combo, Qt::Key_Up);  // onto the separator, from below
    // The direction decides the way out: coming from 3 the separator at 2 leads to 1, not back to
    // 3.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(gPlateTypeIdx, 1);
    EXPECT_EQ(IniFile(flexPath()).readInteger("Flex", "Method", -1), 1);
}

TEST_F(MeasuringWindowTest, ColourAndFuzzyControlsChangeTheAnalysisSettings)
{
    ASSERT_TRUE(start("[Flex]\nPixelperinch334=3000\nMethod=7\n"
                      "[Custom1]\nName=Zero\nFuzzy=0\n[Custom2]\nName=Six\nFuzzy=6\n"));
    // A user type with the fuzzy level at one end clears criteria as it is applied.
    window->SelectPlateType(10, true);
    // SelectPlateType takes the combo index, so 10 is Custom1. Fuzzy level 0 leaves 0xC0, with the
    // lower six criteria bits cleared; level 6 leaves 0xCF, with just bits 4 and 5 cleared.
    EXPECT_EQ(CriteriaBits(gActPlateType), 0xC0);
    EXPECT_EQ(window->FuzzyAlg->value(), 0);
    window->SelectPlateType(11, true);
    EXPECT_EQ(CriteriaBits(gActPlateType), 0xCF);
    EXPECT_EQ(window->FuzzyAlg->value(), 6);

    // Applying a plate type may already have reloaded the settings window, so the count is taken
    // here and compared with the one after the key press.
    const int reloads = advanced.reloads;
    window->FuzzyAlg->setFocus();
    // One step from 6 to 5 leaves the end of the scale, and the criteria cleared there come back:
    // 0xCF turns into 0xFF.
    QTest::keyClick(window->FuzzyAlg, Qt::Key_Left);
    EXPECT_EQ(gActPlateType.Fuzzy, 5);
    EXPECT_EQ(CriteriaBits(gActPlateType), 0xFF);  // the row's mask
    EXPECT_GT(advanced.reloads, reloads);

    // A leftover channel name is planted so that the colour change has something to clear.
    window->lIll->setText("Cyan (Red)");
    window->cbColor->setFocus();
    QTest::keyClick(window->cbColor, Qt::Key_Up);
    EXPECT_EQ(gActPlateType.Color, 3);
    EXPECT_EQ(window->lIll->text(), QString());
    window->ShowAutoChannel(1);  // only shown while the colour is Auto
    EXPECT_EQ(window->lIll->text(), QString());
    window->cbColor->setCurrentIndex(4);
    window->ShowAutoChannel(1);
    EXPECT_EQ(window->lIll->text(), "Magenta (Green)");
    EXPECT_EQ(window->GetSettingsId(), GetSettingsId(gActPlateType));
    // Another language names the channel found, whatever the plate type's own.
    const QString english = gsLangText[261];
    // Channel 0 would be named by text 260. The label has to follow text 261 instead, which proves
    // that the refresh uses the channel last shown and not the plate type's field.
    gActPlateType.Channel = 0;
    gsLangText.set(261, "Magenta (Grün)");
    window->RefreshAutoChannel();
    EXPECT_EQ(window->lIll->text(), "Magenta (Grün)");
    gsLangText.set(261, english);
}

TEST_F(MeasuringWindowTest, OnTheQm150CameraAUserTypeLeavesTheExposureTimerStopped)
{
    ASSERT_TRUE(start("[Flex]\nPixelperinch334=3000\nMethod=1\nCamera=QM150 Camera\n"));
    // The timer is set running first; a stopped one would pass the check below without the handler
    // doing anything.
    window->Brightnesstimer->start();
    window->cbPlateType->setCurrentIndex(10);
    // Calling the handler directly stands in for the operator's pick, after the index has been set
    // from code.
    window->cbPlateTypeChange();
    EXPECT_FALSE(window->Brightnesstimer->isActive());

    QElapsedTimer elapsed;
    elapsed.start();
    window->cbPlateType->setCurrentIndex(3);
    window->cbPlateTypeChange();
    // The switch to a built-in type includes a wait of at least half a second before the handler
    // returns. The clock starts after the user type was applied, so that earlier change is not
    // counted.
    EXPECT_GE(elapsed.elapsed(), 500);
    EXPECT_TRUE(window->Brightnesstimer->isActive());
    // Combo index 3 lies behind the separator and is row 2, hence PlateTypeTable[2].
    EXPECT_EQ(window->Exposure, PlateTypeTable[2].Exposure);
    EXPECT_EQ(window->ExposureIdleTicks, 0);
}

TEST_F(MeasuringWindowTest, MoreButtonSwitchesExpertModeAndClearResultsEmptiesTheLabels)
{
    ASSERT_TRUE(start());
    // The checks are made against the state found here, so they hold whichever mode start-up
    // chose.
    const bool before = gExpert;
    QTest::mouseClick(window->btnMore, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(gExpert, !before);
    EXPECT_EQ(window->PanelExpert->isHidden(), before);
    EXPECT_EQ(registryText(kRegSettingsKey, "Expert"), before ? "0" : "1");
    EXPECT_EQ(gColumnVis[4], !before);

    window->lODotA->setText("12.5");
    // The screen ruling is kept while FixScreen is ticked and cleared once it is not, whereas the
    // result label is emptied even with the box ticked.
    gsLines = "60";
    window->FixScreen->setChecked(true);
    window->ClearResults();
    EXPECT_EQ(window->lODotA->text(), QString());
    EXPECT_EQ(gsLines, "60");
    window->FixScreen->setChecked(false);
    window->ClearResults();
    EXPECT_EQ(gsLines, QString());
}

TEST_F(MeasuringWindowTest, EveryComponentCarriesItsNameAndTextIdAndNoCaptionIsCut)
{
    const std::pair<const char*, int> tagged[] = {
        {"btnUser", 24002},   {"btnJob", 8001},        {"btnPreview", 24009},    {"btnAnalyse", 24010},
        {"btnAlternative", 24011}, {"btnCapture", 24012}, {"btnToTable", 24013}, {"btnToCurve", 24014},
        {"CheckSaveImg", 24015}, {"gbPlateType", 24003}, {"lType", 24004},       {"lColor", 24005},
        {"lAlgorithm", 1002}, {"lFuzzy", 1010},        {"lRestrictive", 1011},   {"lDotA", 24016},
        {"FixScreen", 24017}, {"btnLeft", 24039},      {"btnRight", 24040},      {"lMore", 24021},
        {"lEdge", 24022},     {"lVoid", 24023},        {"lMottle", 24024},       {"btnMottle", 24045},
        {"ContourImage", 24043}, {"InkSplitImage", 24041}, {"MottleImage", 24042}, {"LoadImage1", 24025},
        {"SaveImage1", 24026}, {"ZoomIn", 24027},      {"ZoomOut", 24028},       {"DrawStdBtn", 24029},
        {"AngleBaseBtn", 24030}, {"DrawDotBtn", 24031}, {"DrawLinesBtn", 24032}, {"MulDotBtn", 24033},
        {"ManualCalcBtn", 24034}, {"SingleManBtn", 24035}, {"DotRatio", 24036}, {"barcodelineleftbtn", 24037},
        {"barcodelinerightbtn", 24038}};
    for (auto [name, tag] : tagged) {
        // Components are found by object name, so renaming one breaks this test even if the member
        // keeps its name. The number is the text id the component carries as its tag.
        QObject* component = window->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(GetTag(component), tag) << name;
    }
    for (const char* name : {"PanelMain", "PanelLeft", "PanelRight", "PanelTop", "PanelLeftTop", "PanelInterface",
                             "PanelMeas", "PanelExpert", "lUser", "lOrder", "lODistance", "lDistance", "lOAngle",
                             "lAngle", "cbPlateType", "cbColor", "lIll", "FuzzyAlg", "cbTarget", "ImgResults",
                             "lLines", "lDotSize", "lDotDiam", "lWidth", "lDotSizeUnit", "lDotDiamUnit",
                             "lWidthUnit", "lODotA", "lOlines", "lODotSize", "lODotDiam", "lOWidth", "lOLinesEdit",
                             "ImgMore", "btnMore", "lOEdge", "lOVoid", "lOMottle", "bildScrollbox", "Bild", "gCap",
                             "Image3", "Panel1", "Label1", "Label12", "CalibFilm", "CalibPlate", "CalibPaper",
                             "wndSize", "Brightnesstimer"})
        EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window->minimumSize(), QSize(794, 465));
    EXPECT_TRUE(window->cbTarget->isHidden());
    EXPECT_FALSE(window->cbTarget->isEnabled());
    EXPECT_EQ(window->FuzzyAlg->minimum(), 0);
    EXPECT_EQ(window->FuzzyAlg->maximum(), 6);
    EXPECT_EQ(window->lOLinesEdit->text(), "40");
    EXPECT_TRUE(window->DrawStdBtn->Down());
    EXPECT_EQ(window->Brightnesstimer->interval(), 50);
    EXPECT_FALSE(window->Brightnesstimer->isActive());

    // At the smallest size every panel's content is whole and every caption fits.
    window->resize(794, 465);
    window->show();
    // Layouts settle only when the window is shown and its events are handled; geometry read
    // earlier would not be the final one.
    QApplication::processEvents();
    for (QWidget* panel : {window->PanelTop, window->PanelLeftTop, window->PanelInterface, window->PanelMeas,
                           window->PanelExpert}) {
        const QRect visible = panel->rect();
        for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A hidden child counts as whole, because it takes no room the user could see.
            const bool whole = child->isHidden() || visible.contains(child->geometry());
            EXPECT_TRUE(whole) << child->objectName().toStdString();
        }
    }
    for (QWidget* captioned : window->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(captioned);
        auto* box = qobject_cast<QCheckBox*>(captioned);
        // Labels without text are left out, as they have no caption to cut, while a visible check
        // box is always measured.
        const bool captionShown = captioned->isVisible() && ((label && !label->text().isEmpty()) || box);
        const bool fits = !captionShown || captioned->sizeHint().width() <= captioned->width();
        EXPECT_TRUE(fits) << captioned->objectName().toStdString();
    }
}

// A tool is told by its sign alone: none is a blank disc, none shares another's.
TEST_F(MeasuringWindowTest, EveryPictureToolShowsASignOfItsOwn)
{
    ASSERT_TRUE(start());
    // The blank disc is drawn at 32 pixels as the reference. Pictures of different sizes never
    // compare equal, so this size must match the tools' own for the check below to mean anything.
    const QImage plain = DrawButtonPictures(ButtonSign::Plain, 32).up;
    QList<TkxButton*> tools = window->PanelTop->findChildren<TkxButton*>();
    ASSERT_EQ(tools.size(), 14);
    for (int i = 0; i < tools.size(); ++i) {
        const TkxButton* tool = tools[i];
        EXPECT_TRUE(tool->BitmapUp() != plain || !tool->Caption().isEmpty()) << tool->objectName().toStdString();
        // Comparing with the earlier tools alone covers each pair once: 14 tools give 91
        // comparisons.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(tool->BitmapUp(), tools[j]->BitmapUp())
                << tool->objectName().toStdString() << " " << tools[j]->objectName().toStdString();
    }
}

// Across all the window's panels a sign stands for one command only: the
// analysis keys, the picture tools and the expert panel's buttons alike.
TEST_F(MeasuringWindowTest, NoSignStandsForTwoCommandsAnywhereInTheWindow)
{
    ASSERT_TRUE(start());
    // The sign is found back by drawing each one at the button's height and comparing the
    // pictures, since the button is asked for nothing but its bitmap. The loop includes Plain; a
    // picture that matches none gives -1, which fails the test.
    const auto signOf = [](const TkxButton* button) {
        for (int sign = 0; sign <= int(ButtonSign::Plain); ++sign)
            if (DrawButtonPictures(ButtonSign(sign), button->height()).up == button->BitmapUp())
                return sign;
        return -1;
    };
    QMap<int, QString> commandOfSign;
    int signs = 0;
    for (const TkxButton* button : window->findChildren<TkxButton*>()) {
        const int sign = signOf(button);
        ASSERT_NE(sign, -1) << button->objectName().toStdString();
        // Plain stands for no command of its own, so several buttons may have it.
        if (sign == int(ButtonSign::Plain))
            continue;
        ++signs;
        EXPECT_FALSE(commandOfSign.contains(sign))
            << button->objectName().toStdString() << " and " << commandOfSign.value(sign).toStdString();
        commandOfSign.insert(sign, button->objectName());
    }
    // Guards the uniqueness check, which would also pass if hardly a button carried a sign.
    EXPECT_GE(signs, 25);
    EXPECT_EQ(commandOfSign.value(int(ButtonSign::Analyse)), "btnAnalyse");
    EXPECT_EQ(commandOfSign.value(int(ButtonSign::Save)), "SaveImage1");
}

// A job or operator name longer than its panel shows its start and "…" and
// the whole name as its hint; the window still reads the whole name.
TEST_F(MeasuringWindowTest, ALongJobOrOperatorNameIsElidedWithTheWholeNameAsItsHint)
{
    struct Case {
        QLabel* label;
        QString hint;
        QString name;
        // Reads the name the way the window does, so the test notices if the shortened text ever
        // took the place of the whole one.
        std::function<QString()> read;
    };
    const Case cases[] = {
        {window->lOrder, "Job", "Folding carton Müller & Söhne, spring catalogue 2027, cyan plate",
         [this] { return window->JobText(); }},
        {window->lUser, "User", "Anna-Katharina Wieczorek-Oberhausen (night)",
         [this] { return window->OperatorName(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        auto* label = dynamic_cast<TElidedLabel*>(c.label);
        ASSERT_NE(label, nullptr);
        // A name that fits comes first: the hint is then the general one, "Job" or "User". The
        // long name afterwards has to replace it.
        label->setText("Anna");
        EXPECT_FALSE(label->Elided());
        EXPECT_EQ(label->HintText(), c.hint);
        label->setText(c.name);
        EXPECT_TRUE(label->Elided());
        EXPECT_TRUE(label->ShownText().endsWith(QChar(0x2026))) << label->ShownText().toStdString();
        // The shortened text, ellipsis included, must fit the label's inner width.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->ShownText()), label->contentsRect().width());
        EXPECT_EQ(label->HintText(), c.name);
        EXPECT_EQ(c.read(), c.name);
    }
}

TEST(PumpWait, HoldsBackAWindowCloseAndWaitsItsTime)
{
    QWidget frame;
    frame.show();
    int closeRequests = 0;
    // The close request arrives 20 ms into a wait of 150 ms, so it can be handled only if PumpWait
    // keeps the events running.
    QTimer::singleShot(20, &frame, [&frame] { frame.close(); });
    QElapsedTimer elapsed;
    elapsed.start();
    // A close during the wait is passed to the callback once and the window stays open. It does
    // not shorten the wait either, as the elapsed time of at least 150 ms shows.
    PumpWait(150, [&] { ++closeRequests; });
    EXPECT_GE(elapsed.elapsed(), 150);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(frame.isVisible());
    frame.close();  // after the wait a close is a close again
    EXPECT_FALSE(frame.isVisible());
}

