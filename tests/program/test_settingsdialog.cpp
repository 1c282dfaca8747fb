// The settings dialog reaching the real windows: the results table's unit
// columns follow the unit chosen, and OK recolours the curve comparison.

#include "app/frmoptions.h"
#include "app/globals.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "app/valuetexts.h"
#include "app/qavdata_registry.h"
#include "curves/frmcurvecompare.h"
#include "curves/frmtarget.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmgrid.h"
#include "records/resultrowlayout.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QSqlQuery>

using namespace corvala;

namespace {

// Drives the settings dialog and reads the effect in other windows, which are built as locals of
// each test and entered in the global Windows() so that the dialog can reach them. The fixture
// supplies the globals these windows share: the error log, the data module and the unit flag. Each
// test registers its windows before it triggers the dialog, and TearDown clears the entries again.
class SettingsReachTheWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        Errlog = new TLog("ERRLOG");
        QavDataDm = new TQavDataDm;
        gMetric = true;
    }
    void TearDown() override
    {
        // The windows were locals of the test body and are already destroyed here, so their
        // entries would dangle into the next test. Assigning through the base type resets the
        // variables declared there in one step.
        static_cast<ProgramWindowVariables&>(Windows()) = ProgramWindowVariables{};
        // Deleted in the reverse order of SetUp, so the log outlives the data module.
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
        gMetric = true;
    }
    // Declared before the scope that refers to it; members are destroyed in reverse order, so the
    // scope ends first.
    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
};

TEST_F(SettingsReachTheWindows, InchUnitsConvertTheGridFromItsStoredValuesAndMmRestoresThemExactly)
{
    QSqlQuery q(QavDataDm->db());
    // The stored values; the metric columns show them rounded.
    const QStringList stored[] = {{"60.2", "1234", "39.6", "25.3"}, {"48", "875", "33.4", "0"},
                                  {"120.5", "20", "5", "112.7"}};
    for (const QStringList& values : stored)
        ASSERT_TRUE(q.exec(QString("insert into data (Lines, Dotsize, Dotdiameter, Linewidth) values (%1)")
                               .arg(values.join(", "))));
    TFrmGrid grid;
    Windows().FrmGrid = &grid;
    grid.LoadRows("select * from data order by Id");
    GridAdapter& cells = *grid.sgValue;
    // Three stored records plus row 0, which is why the loops below run from 1 to 3.
    ASSERT_EQ(cells.rowCount(), 4);
    const int shownColumns[] = {ResultColumn::Lines, ResultColumn::DotSize, ResultColumn::DotDiameter,
                                ResultColumn::LineWidth};
    // Runs parallel to shownColumns: Lines is converted with mode 1, DotSize with 2, and the two
    // widths, DotDiameter and LineWidth, share 3.
    const std::uint8_t modes[] = {1, 2, 3, 3};
    QStringList metricTexts;
    for (int row = 1; row <= 3; ++row)
        for (int column : shownColumns)
            metricTexts << cells.cell(column, row);

    TFrmOptions options;
    Windows().FrmOptions = &options;
    // Index 1 selects inches and index 0 millimetres.
    options.cbMetric->setCurrentIndex(1);
    options.SetMetric(false);
    // The expected text is computed from the stored value, not from the metric cell, because
    // converting an already rounded text would carry its rounding error into the inches.
    for (int row = 1; row <= 3; ++row)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(cells.cell(shownColumns[k], row), MetricToInch(DotToDecimalSep(stored[row - 1][k]), modes[k]))
                << "row " << row << " column " << shownColumns[k];
    // Shows that the cells really changed, so the comparison at the end proves a restoration.
    EXPECT_NE(cells.cell(ResultColumn::Lines, 1), metricTexts[0]);

    options.cbMetric->setCurrentIndex(0);
    options.SetMetric(false);
    QStringList restored;
    for (int row = 1; row <= 3; ++row)
        for (int column : shownColumns)
            restored << cells.cell(column, row);
    EXPECT_EQ(restored, metricTexts);
}

TEST_F(SettingsReachTheWindows, OkRecoloursTheComparisonCurvesAndItsBackground)
{
    TFrmCurveCompare comparison;
    Windows().FrmCurveCompare = &comparison;
    TFrmOptions options;
    Windows().FrmOptions = &options;
    // The colour number holds red in its lowest byte: 0x00336699 gives red 0x99, green 0x66 and
    // blue 0x33, the order expected from QColor below. The answer is set before the click that
    // asks for it.
    recorder.answerNextColor(0x00336699);
    // The combo box counts from 0 and CompareSeries from 1, so index 3 is series 4.
    options.cbColor->setCurrentIndex(3);
    options.btnColorClick();
    recorder.answerNextColor(0x00EEEEEE);
    options.btnBackgroundClick();
    options.btnOKClick();
    EXPECT_EQ(comparison.CompareSeries(4)->color(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(comparison.CompareSeries(4)->marksColor(), QColor(0x99, 0x66, 0x33));
    // Series 1 was not chosen in the dialog, so the new colour must not spread to it.
    EXPECT_EQ(comparison.CompareSeries(1)->color(), QColor(0, 255, 255));
    EXPECT_TRUE(recorder.texts().filter("ERROR").isEmpty()) << recorder.texts().join('\n').toStdString();
}

// The open target window shows the serials and the expiry date OK stored,
// not those it read when it was shown (a check without serials shows and
// prints the current ones).
TEST_F(SettingsReachTheWindows, OkShowsTheNewSerialsAndExpiryInTheOpenTargetWindow)
{
    // Both serials are written before the window is shown, so values left by another test cannot
    // appear in it.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", QStringLiteral(""), RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", QStringLiteral(""), RegText);
    TFrmTarget target;
    Windows().FrmTarget = &target;
    target.show();
    ASSERT_TRUE(target.lTargetSerial->text().isEmpty());
    const QString dateBefore = target.lTargetDate->text();
    TFrmOptions options;
    Windows().FrmOptions = &options;
    options.show();
    options.eDeviceSerial->setText("D-42");
    options.eTargetSerial->setText("T-43");
    options.eTargetDate->setDate(QDate(2031, 7, 9));
    options.btnOKClick();
    EXPECT_EQ(target.lDeviceSerial->text(), "D-42");
    EXPECT_EQ(target.lTargetSerial->text(), "T-43");
    // The date as the window shows it when it is shown anew.
    const QString shownDate = target.lTargetDate->text();
    // The label is cleared while hidden, so the text compared next can only come from the new
    // show. This also spares the test from spelling out the date format.
    target.hide();
    target.lTargetDate->clear();
    target.show();
    EXPECT_EQ(shownDate, target.lTargetDate->text());
    // Rules out that both readings are simply the old date.
    EXPECT_NE(shownDate, dateBefore);
    EXPECT_TRUE(recorder.texts().filter("ERROR").isEmpty()) << recorder.texts().join('\n').toStdString();
}

}  // namespace
