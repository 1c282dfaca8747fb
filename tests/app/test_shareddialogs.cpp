/*
 * Drives the confirmation box, the job chooser and the splash window directly, through their
 * public controls and result fields. Message texts are caught by a RecordingDialogs that
 * ScopedDialogs puts in place, so no box has to be answered. The chooser tests share a fixture
 * that sets the global job id and creates the data module anew for each test; a choice accepted
 * with OK is then read back from gCurrentJobId.
 */
#include "app/dberror.h"
#include "app/frmconfirm.h"
#include "app/frmordersselect.h"
#include "app/frmsplash.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace corvala;

TEST(ConfirmDialog, TheDontAskBoxComesAndGoesWithItsStripAndStartsUnticked)
{
    TFrmConfirm confirm;
    EXPECT_EQ(confirm.height(), TFrmConfirm::kHeightWithoutBox);
    EXPECT_TRUE(confirm.CheckDontAsk->isHidden());
    confirm.ShowDontAsk(true);
    EXPECT_EQ(confirm.height(), TFrmConfirm::kHeightWithBox);
    EXPECT_FALSE(confirm.CheckDontAsk->isHidden());

    // show() does not block as a modal call would, so the test can click the buttons itself and
    // read result() straight after.
    confirm.show();
    confirm.CheckDontAsk->setChecked(true);
    confirm.btnOK->click();
    EXPECT_EQ(confirm.result(), TFrmConfirm::mrYes);
    confirm.show();  // shown again: unticked
    EXPECT_FALSE(confirm.CheckDontAsk->isChecked());
    confirm.btnCancel->click();
    EXPECT_EQ(confirm.result(), TFrmConfirm::mrNo);

    // A script is asked on stderr and takes the default answer, Yes.
    confirm.lInfo->setText("Delete curve?");
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    EXPECT_EQ(confirm.ShowModal(), TFrmConfirm::mrYes);
    EXPECT_EQ(recorder.texts(), QStringList{"Delete curve?"});
}

namespace {
// chooser is a member, so it is constructed before SetUp has made QavDataDm and destroyed after
// TearDown has deleted it; the job list is therefore loaded only by a later FillOrders() or
// ShowModal().
class JobChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No test adds a job with id 42, so finding 42 afterwards proves that the choice was not
        // taken over.
        gCurrentJobId = 42;
        gsLangText.set(552, "Standard");
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        QavDataDm = new TQavDataDm;
    }
    void TearDown() override
    {
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }
    void addJob(int id, const QString& name)
    {
        QSqlQuery query(QavDataDm->db());
        query.prepare("insert into orders (Id, name) values (?, ?)");
        query.addBindValue(id);
        query.addBindValue(name);
        ASSERT_TRUE(query.exec());
    }
    QStringList lines(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    TFrmOrdersSelect chooser;
};
}  // namespace

TEST_F(JobChooser, ListsJobsByNameThenIdWithNoJobFirst)
{
    // Added with the higher id first, so the expected order 3, 7 for the equal names cannot come
    // from the order of insertion.
    addJob(7, "Press B");
    addJob(3, "Press B");
    addJob(5, "Alpha\x01s");  // an apostrophe as the database stores it
    chooser.FillOrders();
    EXPECT_EQ(lines(chooser.lbOrders), (QStringList{"Standard", "Alpha's", "Press B", "Press B"}));
    QStringList ids;
    for (int i = 0; i < chooser.cbOrderid->count(); ++i)
        ids << chooser.cbOrderid->itemText(i);
    EXPECT_EQ(ids, (QStringList{"0", "5", "3", "7"}));
    EXPECT_EQ(chooser.lbOrders->currentRow(), 0);

    // Row 3 of the visible list pairs with entry 3 of cbOrderid, which is id 7, the second "Press
    // B".
    chooser.lbOrders->setCurrentRow(3);
    chooser.btnOKClick();
    EXPECT_EQ(chooser.ModalResult, 1);
    EXPECT_EQ(gCurrentJobId, 7);

    chooser.FillOrders();
    chooser.btnOKClick();  // the first line: no job
    EXPECT_EQ(gCurrentJobId, 0);
}

TEST_F(JobChooser, AnUnreadableJobListIsReportedAndOkChangesNothing)
{
    Errlog = new TLog("ERRLOG");
    QSqlQuery(QavDataDm->db()).exec("drop table orders");
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    chooser.FillOrders();
    EXPECT_EQ(recorder.texts(), QStringList{"ERROR: Fill order 30:1"});
    ASSERT_FALSE(Errlog->Lines.isEmpty());
    EXPECT_TRUE(Errlog->Lines.last().endsWith("30 Fill order 1 - no such table: orders"));
    EXPECT_EQ(lines(chooser.lbOrders), QStringList{"Standard"});
    // With no row current, OK ends with ModalResult 2 instead of 1 and leaves the job id at 42.
    EXPECT_EQ(chooser.lbOrders->currentRow(), -1);
    chooser.btnOKClick();
    EXPECT_EQ(chooser.ModalResult, 2);
    EXPECT_EQ(gCurrentJobId, 42);
}

TEST(Splash, RefusesToCloseBeforeItsMinimumTimeAndShowsOkOnlyAsAboutBox)
{
    gSplashAbout = false;
    TFrmSplash splash;
    splash.show();
    EXPECT_FALSE(splash.btnOK->isVisible());
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.CanClose());
    splash.WaitUntilClosable();  // the timer's event, dispatched by the wait
    EXPECT_TRUE(splash.CanClose());
    EXPECT_TRUE(splash.close());

    // The same splash object is shown again with the flag changed, so the flag has to take effect
    // at show time, not just at construction.
    gSplashAbout = true;
    splash.show();
    EXPECT_TRUE(splash.btnOK->isVisible());
    splash.btnOK->click();
    EXPECT_FALSE(splash.isVisible());
    gSplashAbout = false;
}

TEST(Splash, ADamagedCustomerLogoIsReportedAndTheBuiltInOneStays)
{
    test::writeFile(paths::programDir() + "/logospl.BMP", "not a picture");
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    TFrmSplash splash;
    EXPECT_EQ(recorder.texts(), QStringList{"cannot load logoSPL.bmp!"});
    EXPECT_FALSE(splash.ImgBrenn->pixmap().isNull());
}

TEST_F(JobChooser, ShownModallyItFillsItselfAndReturnsTheChoice)
{
    addJob(9, "Only job");
    // With the variable set, ShowModal() returns mrCancel without asking. It is removed so that
    // the modal loop runs, and the zero timer fires inside that loop to make the choice.
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    QTimer::singleShot(0, &chooser, [this] {
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(chooser.lbOrders->count(), 2);
        chooser.lbOrders->setCurrentRow(1);
        chooser.btnOK->click();
    });
    EXPECT_EQ(chooser.ShowModal(), TFrmOrdersSelect::mrOk);
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    EXPECT_EQ(gCurrentJobId, 9);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.ShowModal(), TFrmOrdersSelect::mrCancel);  // a script keeps the job
    EXPECT_EQ(gCurrentJobId, 9);
}
