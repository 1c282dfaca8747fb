// The target window over the real tables: a new check measured patch by
// patch (the pass mark, the stored status, pictures replaced), a stored check
// opened without touching its status, deleting checks, and the chooser with
// the keyboard on opening.

// The cases name only the fields they need in designated initializers.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "app/qavdata_registry.h"
#include "curves/frmselecttarget.h"
#include "curves/frmtarget.h"
#include "platform/widgets/gridadapter.h"
#include "tests/curves/curvesfixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

// Drives the target window and its chooser against the database tables, a small settings file and
// a temporary picture directory, then checks the labels, grid, rows and files they leave. The
// fixture supplies the window's surroundings as peers that write into its own members, so picture
// names are predictable. A test either starts a check and feeds patches through measure(), or
// stores a check with TargetStore and opens it. The verdict is read twice, from the marks in the
// window and from the stored status, because the two can differ in timing and in who may write
// them.
class FrmTargetTest : public CurvesTest {
protected:
    void SetUp() override
    {
        CurvesTest::SetUp();
        QDir().mkpath(corvala::paths::programDir());
        // Three references give three patches: patch 1 is compared with 20, patch 2 with 50 and
        // patch 3 with 80. The differences expected in the tests rest on these values.
        writeTargetIni({"20", "50", "80"});
        QDir().mkpath(pictures.path());
        for (int n : {30, 150, 151})
            gsLangText.set(n, QStringLiteral("text %1").arg(n));
        TargetPeers peers;
        peers.operatorName = [] { return QStringLiteral("Ann"); };
        peers.targetSerial = [] { return QStringLiteral("T-7"); };
        peers.saveImageChecked = [] { return true; };
        // The counter is raised before use, so the first measurement gets 1-050705 and the fourth
        // 4-050705. The number in a patch's picture name thus tells which measurement it came
        // from.
        peers.newImageId = [this] { return QStringLiteral("%1-050705").arg(++pictureCounter); };
        // Opening for writing creates an empty file, which is enough because the tests ask only
        // whether a picture exists. The result of open() is what the window gets as success or
        // failure.
        peers.saveResultImage = [this](const QString& id) { return QFile(file(id)).open(QIODevice::WriteOnly); };
        peers.pictureFile = [this](const QString& id) { return file(id); };
        window = std::make_unique<TFrmTarget>(peers);
        window->SetChooser(&chooser);
    }
    void TearDown() override
    {
        // The window is destroyed while the texts, the chooser and the members its peers capture
        // still exist.
        window.reset();
        gsLangText.clear();
        CurvesTest::TearDown();
    }
    QString file(const QString& id) const { return pictures.filePath(id + ".png"); }
    // What the measuring window's F7 does with a measured patch.
    void measure(int row, const QString& value)
    {
        // The value has to be in the grid before the row is worked out and then saved.
        // SaveTargetValue takes the row number as text, not the measured value.
        window->SetPatchCell(int(TargetColumn::Val), row, value);
        window->UpdateTargetRow(row);
        window->SaveTargetValue(QString::number(row));
    }
    QString status(int id) const
    {
        QSqlQuery q = run("select Status from Targetmeas where id=?", {id});
        return q.next() ? q.value(0).toString() : "<none>";
    }

    QTemporaryDir scratch;
    // Initialised from scratch, so it has to stay declared after it; the directory is deleted when
    // scratch is destroyed.
    QDir pictures{scratch.path()};
    int pictureCounter = 0;
    TFrmSelectTarget chooser;
    std::unique_ptr<TFrmTarget> window;
};

TEST_F(FrmTargetTest, ANewCheckPassesAndAPatchMeasuredAgainOutOfToleranceFailsIt)
{
    window->NewCheck();
    EXPECT_TRUE(window->lDate->text().startsWith("1 - "));
    EXPECT_EQ(window->LastPatchRow(), 3);
    EXPECT_EQ(count("select count(*) from Targetdata where measid=1"), 3);
    // The window is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the mark would appear if the window did.
    EXPECT_FALSE(window->ImgActOk->isVisibleTo(window.get()) || window->ImgActErr->isVisibleTo(window.get()));

    measure(1, "21");
    measure(2, "49");
    // Two patches within tolerance give no verdict yet; the pass mark waits for the third.
    EXPECT_FALSE(window->ImgActOk->isVisibleTo(window.get()));
    measure(3, "80");
    EXPECT_TRUE(window->ImgActOk->isVisibleTo(window.get()));
    EXPECT_EQ(status(1), "O");
    EXPECT_EQ(window->PatchCell(int(TargetColumn::ImgId), 2), "2-050705");
    EXPECT_EQ(window->sgCurveD->cellFontColor(int(TargetColumn::Diff), 2), QColor(Qt::black));

    // Measured again out of tolerance, the check no longer counts as passed.
    measure(2, "55");
    // 55 against the reference 50 is off by 5, while the earlier 49 was off by 1 and passed. One
    // bad patch is enough to turn the whole check.
    EXPECT_TRUE(window->ImgActErr->isVisibleTo(window.get()));
    EXPECT_FALSE(window->ImgActOk->isVisibleTo(window.get()));
    EXPECT_EQ(status(1), "");
    EXPECT_EQ(window->sgCurveD->cellFontColor(int(TargetColumn::Diff), 2), QColor(Qt::red));
    // The repeat is the fourth measurement, so patch 2 moves from picture 2 to picture 4. The
    // replaced file has to go, or it would remain with no patch naming it.
    EXPECT_FALSE(QFile::exists(file("2-050705")));
    EXPECT_TRUE(QFile::exists(file("4-050705")));
    EXPECT_EQ(count("select count(*) from Targetdata where measid=1 and nr=2 and ImgId='4-050705' and val=55"), 1);
}

TEST_F(FrmTargetTest, OpeningAStoredCheckNeverWritesItsStatus)
{
    TargetStore store;
    ASSERT_TRUE(store.InsertCheck({.id = "4", .date = "05.07.2005", .time = "14:00", .operatorName = "Bo"}));
    TargetRows rows = RowsFromReference(LoadTargetIni());
    // With a tolerance of 2 either way, the values stored below cannot pass as a whole.
    for (TargetRow& row : rows)
        row.tolp = row.toln = "2";
    ASSERT_TRUE(store.CreateCheckRows("4", rows));
    // Each patch gets 50 against 20, 50 and 80, so patches 1 and 3 are 30 off and only patch 2
    // fits.
    for (int nr = 1; nr <= 3; ++nr)
        store.StorePatch("4", {.no = QString::number(nr), .val = "50"}, {});
    // The pass is set by hand against the measured values, so a verdict worked out again on
    // opening would show up as a changed status.
    run("update Targetmeas set Status='O' where id=4");

    window->OpenChosenCheck("4 - 05.07.2005 14:00");
    EXPECT_FALSE(window->NewCheckActive());
    EXPECT_EQ(status(4), "O");
    EXPECT_TRUE(window->ImgActOk->isVisibleTo(window.get()));
    // 50 measured less the reference 20, shown with one decimal.
    EXPECT_EQ(window->PatchCell(int(TargetColumn::Diff), 1), "30.0");
    EXPECT_EQ(window->lOperator->text(), "Bo");
    // Measured again after loading, a check that is not new stores no status.
    window->SetPatchCell(int(TargetColumn::Val), 2, "50");
    // This updates the row without SaveTargetValue, so it tests the update's own effect on the
    // status.
    window->UpdateTargetRow(2);
    EXPECT_EQ(status(4), "O");
}

// The window, and so its report and the patch pictures, shows the serials
// stored with the check shown, not those the settings hold now; a check
// stored without one shows the current one.
TEST_F(FrmTargetTest, TheSerialsShownAreThoseStoredWithTheCheck)
{
    const auto settingsStore = [](const QString& device, const QString& target) {
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", device, RegText);
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", target, RegText);
    };
    // The window already exists since SetUp, so these values reach it only if it reads the
    // settings later than its construction.
    settingsStore("D-old", "T-old");
    TargetStore store;
    ASSERT_TRUE(store.InsertCheck({.id = "4", .date = "05.07.2005", .time = "14:00", .operatorName = "Bo",
                                   .deviceSerial = "D-4", .targetSerial = "T-4"}));
    window->OpenChosenCheck("4 - 05.07.2005 14:00");
    window->show();
    EXPECT_EQ(window->lDeviceSerial->text(), "D-4");
    EXPECT_EQ(window->lTargetSerial->text(), "T-4");

    settingsStore("D-new", "T-new");  // the settings dialog's OK
    window->NewCheck();  // "+": the target serial the peer gives, no device serial stored
    // For a new check the peer's serial wins over the T-new just put in the settings.
    EXPECT_EQ(window->lTargetSerial->text(), "T-7");
    EXPECT_EQ(window->lDeviceSerial->text(), "D-new");
    window->OpenChosenCheck("4 - 05.07.2005 14:00");
    // Going back to the old check has to replace the D-new left in the label by the new one.
    EXPECT_EQ(window->lDeviceSerial->text(), "D-4");
    EXPECT_EQ(window->lCheckSerials->text(), "This check carries target serial T-4 and device serial D-4.");

    // A check stored without serials says so; the serials beside it are the current ones.
    ASSERT_TRUE(store.InsertCheck({.id = "9", .date = "06.07.2005", .time = "09:00", .operatorName = "Bo"}));
    window->OpenChosenCheck("9 - 06.07.2005 09:00");
    EXPECT_EQ(window->lTargetSerial->text(), "T-new");
    EXPECT_EQ(window->lCheckSerials->text(),
              "This check was stored without serials; those shown are the current ones.");
    window->NewCheck();
    // The sentence names only what is stored with the check, so the missing device serial appears
    // as a dash, although the label beside it falls back to the current one.
    EXPECT_EQ(window->lCheckSerials->text(), QString("This check carries target serial T-7 and device serial \u2013."));
}

TEST_F(FrmTargetTest, LooksAsLaidOut)
{
    window->resize(760, 460);
    window->NewCheck();
    measure(1, "21");
    measure(2, "53");
    window->ShowLastCheck();
    const QString png = qEnvironmentVariable("CORVALA_SHOT");
    // The picture is written only when the variable names a file; the checks below run either way.
    if (!png.isEmpty())
        window->grab().save(png);
    // The designed widths, wider only where a text needs it.
    const QList<int> designed{35, 35, 48, 32};
    const QList<int> widths = window->sgCurveD->shownColumnWidths();
    // Stops the test here on a different number of columns, since the loop indexes both lists
    // together.
    ASSERT_EQ(widths.size(), designed.size());
    for (int c = 0; c < designed.size(); ++c)
        EXPECT_GE(widths[c], designed[c]) << c;
    EXPECT_EQ(window->PanelMenu->height(), 107);
}

TEST_F(FrmTargetTest, DeletingTheOnlyCheckRemovesItsPicturesAndClosesTheWindow)
{
    // Shown for real, so that the later isVisible() check can prove that the window was closed.
    window->show();
    window->NewCheck();
    measure(1, "20");
    // Without this the later check that the file is gone would also hold if no picture had been
    // made.
    ASSERT_TRUE(QFile::exists(file("1-050705")));
    window->ShowLastCheck();
    EXPECT_TRUE(window->lLast->text().startsWith("1 - "));

    // The answer has to be queued before the click, because the question is asked inside it.
    recorded.answerNext(corvala::DialogButton::Yes);
    window->btnDelSeriesClick();
    EXPECT_EQ(count("select count(*) from Targetmeas"), 0);
    EXPECT_EQ(count("select count(*) from Targetdata"), 0);
    EXPECT_FALSE(QFile::exists(file("1-050705")));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->lLast->text(), "");
    EXPECT_FALSE(window->ImgStatusOK->isVisibleTo(window.get()) || window->ImgStatusErr->isVisibleTo(window.get()));
}

TEST_F(FrmTargetTest, TheChooserListsChecksAndAScriptTakesItsChoice)
{
    TargetStore().InsertCheck({.id = "1", .date = "05.07.2005", .time = "14:00"});
    TargetStore().InsertCheck({.id = "2", .date = "06.07.2005"});
    chooser.FillList();
    QStringList entries;
    for (int i = 0; i < chooser.lbId->count(); ++i)
        entries << chooser.lbId->item(i)->text();
    // Entry 0 stands for a new check and stored checks follow it. A check without a time is listed
    // with no trailing space.
    EXPECT_EQ(entries, QStringList({"text 30", "1 - 05.07.2005 14:00", "2 - 06.07.2005"}));
    EXPECT_EQ(chooser.ChosenIndex(), 0);

    // A script's chooser takes the entry chosen: a new check.
    window->lDate->setText("x");
    EXPECT_TRUE(window->RunChooser());
    EXPECT_TRUE(window->lDate->text().startsWith("3 - "));
    EXPECT_EQ(count("select count(*) from Targetmeas"), 3);
}

TEST_F(FrmTargetTest, TheChooserTakesTheKeyboardWhenItOpens)
{
    TargetStore().InsertCheck({.id = "1", .date = "05.07.2005", .time = "14:00"});
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        int result;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"Return on the list", {Qt::Key_Return}, TModalForm::mrOk, 0},
        {"an arrow, then Enter", {Qt::Key_Down, Qt::Key_Enter}, TModalForm::mrOk, 1},
        {"Return on Cancel", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, TModalForm::mrCancel, 0},
    };
    // With the variable set, the chooser would take its entry without waiting for keys; here it
    // has to open and run its own event loop.
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* focused = nullptr;
        // ShowModal() blocks, so the keys are queued beforehand and sent from inside its event
        // loop. The captured locals stay valid because the call returns only after the dialog has
        // closed.
        QTimer::singleShot(0, &chooser, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
            // Noted before any key is sent, since Tab moves the focus away from the list.
            focused = QApplication::focusWidget();
            // Keys go where the keyboard is, as the operator types them.
            for (Qt::Key key : c.keys)
                QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // If the keys did not close the dialog, it is closed here, so the case fails on its
            // result instead of blocking in ShowModal().
            if (chooser.isVisible())
                chooser.close();
        });
        EXPECT_EQ(chooser.ShowModal(), c.result);
        EXPECT_EQ(focused, chooser.lbId);
        // The last case expects entry 0 after the one before chose entry 1, so each opening has to
        // start again from the first entry.
        EXPECT_EQ(chooser.ChosenIndex(), c.chosen);
    }
    // Put back for the tests that run later in the same process.
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
}
