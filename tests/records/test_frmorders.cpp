// The jobs window driven offscreen: leaving a changed job over each answer
// of the confirmation, a new job, refused saves (duplicates, series), the
// delete after its notice, the order number left alone when unused, and a
// list box in edit mode opening the value-list editor.

#include "records/frmorders.h"

#include "app/frmconfirm.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "tests/measure/recordingresultstable.h"
#include "tests/support/windowstandins.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmedit.h"
#include "records/frmpreview.h"
#include "records/frmprintorder.h"
#include "records/frmprintselect.h"
#include "tests/records/printcommand.h"
#include "records/valuelists.h"
#include "tests/records/ordernosetting.h"
#include "tests/records/valuelistsfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/windowtexts.h"

#include <gtest/gtest.h>

#include <deque>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace corvala;

namespace {
// A job that does not exist gives the name of an empty row, so a comparison fails normally instead
// of reading a missing value.
QString storedName(qint64 id)
{
    return JobStore().LoadJob(id).value_or(EmptyJobRow())[kNameColumn];
}

enum class Answer { Yes, No };

// Fixture with two stored jobs, a recording measuring window and a real confirmation dialog. A
// test opens the window with show(), queues answers where a question is due and then checks the
// window, the globals and the stored job.
class JobsWindowTest : public ValueListsTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because the lists and jobs below are written through its
        // database.
        ValueListsTest::SetUp();
        for (auto [nr, text] : std::initializer_list<std::pair<int, const char*>>{
                 {30, "New record"}, {101, "Save changes?"}, {102, "Record added"}, {103, "Record saved"},
                 {104, "Record deleted"}, {200, "Edit mode"}, {210, "No name"}, {211, "Exists"},
                 {212, "Delete?"}, {213, "Has series"}, {214, "Select one"}, {215, "Cannot change"},
                 {216, "Copy"}, {217, "Copied"}, {552, "Standard"}})
            gsLangText.set(nr, QString::fromLatin1(text));
        // The operator differs from the stored jobs' "Anna", so a test can see whether a new or
        // copied job took the current operator or kept the old one.
        measuring.SetOperatorName("Bob");
        Windows().frmMain = &measuring;
        Windows().FrmOptions = &options;
        FrmConfirm = &confirm;
        ASSERT_TRUE(ValueListStore().SaveList(kOperatorList, {"Anna", "Bob"}));
        // List 2006 is the one behind listBoxes[6], which the tests use as their example of a list
        // box.
        ASSERT_TRUE(ValueListStore().SaveList(2006, {"Press 1", "Press 2"}));
        idA = addJob("Job A", "N-1");
        idB = addJob("Job B", "N-2");
        SetJobsWindowListBoxes(nullptr);
    }
    // The window goes first, while the objects it uses through the globals are still there. The
    // filter, the current job and the texts are then cleared, since they would otherwise reach the
    // next test.
    void TearDown() override
    {
        window.reset();
        Windows().frmMain = nullptr;
        Windows().FrmOptions = nullptr;
        FrmConfirm = nullptr;
        gsLangText.clear();
        gsOrderFilter = {};
        gCurrentJobId = 0;
        ValueListsTest::TearDown();
    }
    static qint64 addJob(const QString& name, const QString& orderNo)
    {
        JobRow job = EmptyJobRow();
        job[kNameColumn] = name;
        job[kOrderNoColumn] = orderNo;
        // Day, month, year: this is the 1st of December, as the date box confirms in the first
        // test.
        job[kDateColumn] = "01.12.2026";
        job[kOperatorColumn] = "Anna";
        return JobStore().InsertJob(job).value();
    }
    // Can be called again within a test. The new window is built before the assignment destroys
    // the old one, so references from an earlier call are no longer valid afterwards.
    TFrmOrders& show()
    {
        window = std::make_unique<TFrmOrders>();
        window->show();
        return *window;
    }
    // Types over the name of the job shown.
    void retype(const QString& name)
    {
        // Selecting the text first makes the keys replace it. Real key presses are used so that
        // the window notices the change and sets gOrderModified.
        window->eOrder->selectAll();
        QTest::keyClicks(window->eOrder, name);
    }
    // Answers the next confirmation with the mouse, once it shows.
    void answer(Answer a)
    {
        // Answers queue up and are given in order, one for each dialog that appears; a timer
        // already running picks up the new entry. Call it before the command that asks, as that
        // command blocks until it has its answer.
        answers.push_back(a);
        if (answering.isActive())
            return;
        answering.setInterval(5);
        answering.callOnTimeout([this] {
            // Looks every 5 ms and does nothing until the dialog is visible, so a second answer
            // waits for the second question and is not lost in between.
            if (!confirm.isVisible() || answers.empty())
                return;
            const Answer next = answers.front();
            answers.pop_front();
            if (answers.empty())
                answering.stop();
            // The question is noted and the queue brought up to date before the click, because the
            // click closes the dialog and lets the waiting command go on.
            asked << confirm.lInfo->text();
            QTest::mouseClick(next == Answer::Yes ? confirm.btnOK : confirm.btnCancel, Qt::LeftButton);
        });
        answering.start();
    }
    // Uses the job's id both as the series' own id and as its job reference. One such row is
    // enough to make the job count as having a series.
    void addSeries(qint64 id)
    {
        QSqlQuery query(QavDataDm->db());
        ASSERT_TRUE(query.exec(QString("insert into measure (id,orderid) values (%1,%1)").arg(id)));
    }

    // The globals point at these members, which is why TearDown sets them to nullptr before the
    // fixture is destroyed.
    StandInMeasuringWindow measuring;
    OrderNoSetting options;
    TFrmConfirm confirm;
    TFrmEdit editor;
    std::unique_ptr<TFrmOrders> window;
    QStringList asked;
    std::deque<Answer> answers;
    QTimer answering;
    qint64 idA = 0, idB = 0;
};
}  // namespace

TEST_F(JobsWindowTest, ShowingListsTheJobsAndLoadsTheFirst)
{
    TFrmOrders& w = show();
    // The header and two jobs. Column 0 holds the id, column 2 the name, and gLoadedOrderId is the
    // id as text.
    EXPECT_EQ(w.sgOrder->rowCount(), 3);
    EXPECT_EQ(w.sgOrder->cell(2, 2), "Job B");
    EXPECT_EQ(gLoadedOrderId, QString::number(idA));
    EXPECT_EQ(w.eOrder->text(), "Job A");
    EXPECT_EQ(w.cbUser->currentText(), "Anna");
    EXPECT_EQ(w.eDate->date(), QDate(2026, 12, 1));
    EXPECT_FALSE(gOrderModified);
    // The order number is not in use by default here, so both its box and its grid column are
    // hidden.
    EXPECT_TRUE(w.eOrderNo->isHidden());
    EXPECT_TRUE(w.sgOrder->isColumnHidden(1));
    EXPECT_EQ(ComboItems(w.listBoxes[6]), (QStringList{"Press 1", "Press 2"}));
}

TEST_F(JobsWindowTest, LeavingAChangedJobFollowsTheAnswer)
{
    // The third case types the name of the other job, so Yes leads to a save that is refused as a
    // duplicate. The user then stays on the job, and gOrderModified is false after each of the
    // three outcomes.
    struct Case {
        const char* name;
        Answer answer;
        QString typed;
        bool leaves;
        QString storedA;
    } cases[] = {
        {"Yes saves", Answer::Yes, "Job A2", true, "Job A2"},
        {"No discards", Answer::No, "Job A3", true, "Job A"},
        {"a failed save refuses", Answer::Yes, "Job B", false, "Job A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case really renames the job, so its name is put back directly in the table
        // before each case.
        QSqlQuery(QavDataDm->db()).exec(QString("update orders set Name='Job A' where id=%1").arg(idA));
        recorded.clear();
        show();
        retype(c.typed);
        ASSERT_TRUE(gOrderModified);
        answer(c.answer);
        EXPECT_EQ(window->CanLeaveJob(), c.leaves);
        EXPECT_EQ(storedName(idA), c.storedA);
        EXPECT_FALSE(gOrderModified);
        EXPECT_EQ(asked, QStringList{"Save changes?"});
        asked.clear();
        if (!c.leaves) {
            EXPECT_EQ(recorded.texts(), QStringList{"Exists"});
        }
    }
}

TEST_F(JobsWindowTest, NothingIsLeftWhileTheConfirmationIsOpenEvenWhenTheTimerFires)
{
    TFrmOrders& w = show();
    retype("Job A changed");
    // Selecting a row does not load it at once; the timer does that when it finds the selection
    // differs from the loaded job. The test calls the timer's method itself and so does not depend
    // on waiting.
    w.sgOrder->setCurrentRow(2);
    // An open question means a decision is still pending. Leaving must be refused without asking a
    // second time, and the timer must keep both the typed text and the loaded job.
    confirm.show();
    EXPECT_FALSE(w.CanLeaveJob());
    w.TimerUpdateTimer();
    EXPECT_EQ(gLoadedOrderId, QString::number(idA));
    EXPECT_EQ(w.eOrder->text(), "Job A changed");
    EXPECT_TRUE(gOrderModified);
    confirm.hide();

    // With the dialog closed, the same timer call asks, takes No, drops the change and loads the
    // row selected earlier.
    answer(Answer::No);
    w.TimerUpdateTimer();
    EXPECT_EQ(gLoadedOrderId, QString::number(idB));
}

TEST_F(JobsWindowTest, ANewJobIsMarkedTakesTheOperatorAndIsSavedAsANewRow)
{
    TFrmOrders& w = show();
    QTest::mouseClick(w.btnNew, Qt::LeftButton);
    EXPECT_EQ(w.StatusText(1), "New record");
    // An empty id marks a job that is not stored yet. The timer must respect it, or it would load
    // the selected row over what is being typed.
    EXPECT_TRUE(gLoadedOrderId.isEmpty());
    EXPECT_EQ(w.cbUser->currentText(), "Bob");
    EXPECT_EQ(w.eDate->date(), QDate::currentDate());
    EXPECT_FALSE(w.sgOrder->isSelectionVisible());
    // The timer leaves the new job alone.
    w.TimerUpdateTimer();
    EXPECT_TRUE(gLoadedOrderId.isEmpty());

    QTest::keyClicks(w.eOrder, "Job C");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(w.StatusText(1), "Record added");
    ASSERT_EQ(w.sgOrder->rowCount(), 4);
    EXPECT_EQ(w.sgOrder->cell(2, 3), "Job C");
    EXPECT_EQ(w.sgOrder->currentRow(), 3);
    // After the save the new row is selected and its id becomes the loaded one, so a further save
    // updates this job instead of adding another.
    EXPECT_EQ(gLoadedOrderId, w.sgOrder->cell(0, 3));
    EXPECT_EQ(JobStore().LoadJob(gLoadedOrderId.toLongLong()).value()[kOperatorColumn], "Bob");
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(JobsWindowTest, ADuplicateNameOrOrderNumberIsRefusedTheJobsOwnNameIsNot)
{
    options.used = true;
    TFrmOrders& w = show();
    ASSERT_FALSE(w.eOrderNo->isHidden());
    // The check for duplicates has to leave out the job itself, or no existing job could be saved
    // unchanged.
    EXPECT_TRUE(w.SaveJob(false));  // its own name and number

    struct Case {
        const char* name;
        // Each case repeats one value and has the other new: "Job B" with a free number, then a
        // free name with "N-2". Either match alone must refuse the save.
        QString orderNo;
    } cases[] = {{"Job B", "N-9"}, {"Job Z", "N-2"}};
    for (const Case& c : cases) {
        recorded.clear();
        QTest::mouseClick(w.btnNew, Qt::LeftButton);
        QTest::keyClicks(w.eOrderNo, c.orderNo);
        QTest::keyClicks(w.eOrder, QString::fromLatin1(c.name));
        EXPECT_FALSE(w.SaveJob(true)) << c.name;
        EXPECT_EQ(recorded.texts(), QStringList{"Exists"}) << c.name;
        EXPECT_FALSE(gOrderModified);
    }
    EXPECT_EQ(w.sgOrder->rowCount(), 3);
    QSqlQuery count(QavDataDm->db());
    count.exec("select count(*) from orders");
    count.next();
    // Counted in the table as well, since the grid alone would not show a row that was stored in
    // spite of the refusal.
    EXPECT_EQ(count.value(0).toInt(), 2);
}

TEST_F(JobsWindowTest, AJobWithSeriesRefusesAChangeAndIsDeletedAfterItsNotice)
{
    addSeries(idA);
    TFrmOrders& w = show();
    // A job with a series cannot be changed but can be deleted. The refused save changes nothing
    // in the store, and the name is typed differently from the stored one so that this can be
    // seen.
    retype("Job A changed");
    EXPECT_FALSE(w.SaveJob(false));
    EXPECT_EQ(recorded.texts(), QStringList{"Cannot change"});
    EXPECT_EQ(storedName(idA), "Job A");

    recorded.clear();
    // Two questions follow from one click: first about the unsaved change, then about the delete.
    // The second names "Job A", the stored name, because No has dropped the typed one.
    answer(Answer::No);  // leave the change
    answer(Answer::Yes);  // delete
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(recorded.texts(), QStringList{"Has series"});
    EXPECT_EQ(asked, (QStringList{"Save changes?", "Job A\nDelete?"}));
    EXPECT_FALSE(JobStore().LoadJob(idA).has_value());
    EXPECT_EQ(w.sgOrder->rowCount(), 2);
    EXPECT_EQ(w.sgOrder->cell(2, 1), "Job B");
    EXPECT_EQ(w.StatusText(1), "Record deleted");
    // No job is loaded after the delete, although Job B has moved up into row 1.
    EXPECT_TRUE(gLoadedOrderId.isEmpty());
}

TEST_F(JobsWindowTest, WithoutTheOrderNumberItIsNeitherShownNorWritten)
{
    TFrmOrders& w = show();
    ASSERT_TRUE(w.eOrderNo->isHidden());
    EXPECT_LT(w.eOrder->y(), 20);
    retype("Job A2");
    answer(Answer::Yes);
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(w.StatusText(1), "Record saved");
    const JobRow stored = JobStore().LoadJob(idA).value();
    EXPECT_EQ(stored[kNameColumn], "Job A2");
    // A box that is hidden must not be written back: the number stays "N-1" instead of being
    // overwritten with whatever the unused box holds.
    EXPECT_EQ(stored[kOrderNoColumn], "N-1");
    EXPECT_EQ(w.sgOrder->cell(2, 1), "Job A2");
}

TEST_F(JobsWindowTest, CopyingNamesTheCopyAndSelectsIt)
{
    TFrmOrders& w = show();
    // Both rounds copy the job in row 1. The first copy already holds "Job A Copy", so the second
    // needs a number to keep names unique. The copy becomes the current row and takes operator
    // Bob.
    for (const char* expected : {"Job A Copy", "Job A Copy (2)"}) {
        w.sgOrder->setCurrentRow(1);
        w.LoadDetail(1);
        recorded.clear();
        QTest::mouseClick(w.btnCopy, Qt::LeftButton);
        EXPECT_EQ(recorded.texts(), QStringList{"Copied"});
        EXPECT_EQ(w.eOrder->text(), expected);
        EXPECT_EQ(w.cbUser->currentText(), "Bob");
        EXPECT_EQ(w.sgOrder->cell(2, w.sgOrder->currentRow()), expected);
    }
}

TEST_F(JobsWindowTest, ABoxInEditModeOpensTheEditorAndShowsTheNewEntries)
{
    TFrmOrders& w = show();
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    ASSERT_TRUE(gOrderEditMode);
    EXPECT_EQ(w.StatusText(2), "Edit mode");
    EXPECT_TRUE(w.Edit1->isChecked());
    EXPECT_EQ(w.listBoxes[6]->palette().color(QPalette::Base), QColor(170, 170, 204));

    // Queued before the key press, because F4 opens the editor and does not return until it is
    // closed.
    QTimer::singleShot(0, [this] {
        EXPECT_EQ(editor.windowTitle(), "Press");
        EXPECT_EQ(editor.MemoEdit->toPlainText(), "Press 1\nPress 2");
        // The blank line must not become an entry: three lines typed give two entries, both in the
        // box and in the stored list.
        editor.MemoEdit->setPlainText("Press 1\n\nPress 3");
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    });
    TListBox* press = w.listBoxes[6];
    press->setFocus();
    QTest::keyClick(press, Qt::Key_F4);
    EXPECT_EQ(ComboItems(press), (QStringList{"Press 1", "Press 3"}));
    EXPECT_EQ(ValueListStore().LoadList(2006), (QStringList{"Press 1", "Press 3"}));
    // Editing the list changed nothing of the job shown, whatever the box
    // reports as activated meanwhile; picking another entry does.
    EXPECT_FALSE(gOrderModified);
    // Reports the entry that is already shown, which is no change. Below, the index is moved first
    // and the same signal then counts as one.
    emit press->activated(press->currentIndex());
    EXPECT_FALSE(gOrderModified);
    press->setCurrentIndex(press->currentIndex() == 0 ? 1 : 0);
    emit press->activated(press->currentIndex());
    EXPECT_TRUE(gOrderModified);
    // Taken back by hand; otherwise CanLeaveJob would ask about the change, and no answer is
    // queued here.
    gOrderModified = false;

    // Leaving the job ends the edit mode; the box then simply drops down.
    EXPECT_TRUE(w.CanLeaveJob());
    EXPECT_FALSE(gOrderEditMode);
    EXPECT_EQ(w.StatusText(2), "");
    EXPECT_FALSE(w.btnEdit->Down());
}

TEST_F(JobsWindowTest, RendersOffscreen)
{
    options.used = true;
    TFrmOrders& w = show();
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    const QImage picture = w.grab().toImage();
    // The grabbed picture is measured in device pixels, so this size holds at a device pixel ratio
    // of 1.
    EXPECT_EQ(picture.size(), QSize(800, 580));
    // Every caption fits its label.
    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->isVisibleTo(&w) && !label->text().isEmpty() && !label->wordWrap()) {
            // Looks at visible, filled labels without word wrap; a wrapped text may be wider than
            // its label and still be readable.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString();
        }
    // Pictures are written only when the variable names a folder, so a normal run leaves no files
    // behind.
    if (const QByteArray folder = qgetenv("CORVALA_RENDER_DIR"); !folder.isEmpty()) {
        picture.save(QString::fromLocal8Bit(folder) + "/frmorders.png");
        w.PageControl->setCurrentIndex(1);
        w.grab().save(QString::fromLocal8Bit(folder) + "/frmorders_plate.png");
    }
}

TEST_F(JobsWindowTest, TheSearchConditionBindsItsValuesAndAnEmptyFindLeavesTheList)
{
    gsOrderFilter = {"Name=?", {"Job B"}};
    TFrmOrders& w = show();
    ASSERT_EQ(w.sgOrder->rowCount(), 2);
    EXPECT_EQ(w.sgOrder->cell(2, 1), "Job B");

    // Bound as a value, this text is just a name that no job has. As part of the SQL it would
    // match every job and the grid would show 3 rows. An empty find keeps the list shown before,
    // here Job B.
    gsOrderFilter = {"Name=?", {"x' or '1'='1"}};
    w.LoadOrders();
    EXPECT_EQ(w.sgOrder->rowCount(), 2);
    EXPECT_EQ(w.sgOrder->cell(2, 1), "Job B");
}

TEST_F(JobsWindowTest, TheCustomerBoxListsTheCompaniesAndItsHintIsTheCard)
{
    QSqlQuery query(QavDataDm->dbCust());
    // Character 1 in the stored company name stands for an apostrophe and has to be shown as one.
    // Zeta is inserted first, so the expected order also proves the sorting.
    ASSERT_TRUE(query.exec(QString("insert into customer (Company,Contact,Address,Zip,City,Country,Phone) values"
                                   " ('Zeta','','Road 1','1000','Town','','555'),"
                                   " ('Acme O%1Neil','Ann','','','','Land','')")
                               .arg(QChar(1))));
    TFrmOrders& w = show();
    EXPECT_EQ(ComboItems(w.cbCustomer), (QStringList{"Acme O'Neil", "Zeta"}));
    w.cbCustomer->setCurrentIndex(0);
    // The card takes the filled fields, one to a line with a line end after each, and skips empty
    // ones; Zeta's phone number does not appear on it.
    EXPECT_EQ(w.cbCustomer->toolTip(), "Acme O'Neil\nAnn\nLand\n");
    w.cbCustomer->setCurrentIndex(1);
    EXPECT_EQ(w.cbCustomer->toolTip(), "Zeta\nRoad 1\n1000\nTown\n");
}

TEST_F(JobsWindowTest, AJobClickedAfterANewOneWasBegunIsLoadedAndEndsTheMarker)
{
    TFrmOrders& w = show();
    QTest::mouseClick(w.btnNew, Qt::LeftButton);
    ASSERT_EQ(w.StatusText(1), "New record");
    QTableWidget* table = w.sgOrder->table();
    // The table widget counts without the header, so its model row 1 is row 2 of the adapter. The
    // click goes to the viewport, which is where the cells receive the mouse.
    const QRect rowB = table->visualRect(table->model()->index(1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowB.center());
    // Nothing was typed into the new job, so it is left without a question and no answer is
    // queued.
    EXPECT_EQ(gLoadedOrderId, QString::number(idB));
    EXPECT_EQ(w.eOrder->text(), "Job B");
    EXPECT_EQ(w.StatusText(1), "");
    EXPECT_TRUE(w.sgOrder->isSelectionVisible());
}

TEST_F(JobsWindowTest, TheGridHeadersFollowTheLanguage)
{
    // Numbers 280 to 285 become "Column 1" to "Column 6" for grid columns 1 to 6; the id column
    // keeps its fixed heading.
    for (int nr = 280; nr <= 285; ++nr)
        gsLangText.set(nr, QString("Column %1").arg(nr - 279));
    TFrmOrders& w = show();
    test::applyWindowTexts({&w});
    EXPECT_EQ(w.sgOrder->cell(0, 0), "Id");
    EXPECT_EQ(w.sgOrder->cell(1, 0), "Column 1");
    EXPECT_EQ(w.sgOrder->cell(6, 0), "Column 6");
}

TEST_F(JobsWindowTest, PrintCommandPrintsTheListedJobsAfterThePrintDialog)
{
    RegisterReportPreview();
    gPrintFormsReady = true;
    TFrmPrintSelect printSelect;
    FrmPrintSelect = &printSelect;
    TFrmPrintOrder jobList;
    SetJobListPrinter(&jobList);
    // With the order number in use it is printed too, which is why "N-1" and "N-2" are expected on
    // the page.
    options.used = true;
    show();

    // The command is passed as a function so that the helper can prepare the dialog and the output
    // before the command blocks.
    const PrintedByCommand printed = PrintThroughDialog(printSelect, jobList, [&] { window->Print1->trigger(); });

    EXPECT_EQ(printed.offered, QStringList{"Job list"});
    for (const char* expected : {"N-1", "N-2", "Job A", "Job B", "Anna"})
        EXPECT_TRUE(printed.firstPage.contains(QLatin1String(expected))) << expected;
    FrmPrintSelect = nullptr;
    gPrintFormsReady = false;
}

TEST_F(JobsWindowTest, DeletingTheCurrentJobLeavesTheMeasuringWindowWithoutJob)
{
    struct Case {
        const char* what;
        int row;  // deleted
        // The other job has to be deleted first: removing row 2 leaves Job A in row 1 for the
        // second case.
        bool current;
    } cases[] = {{"another job", 2, false}, {"the current job", 1, true}};
    gCurrentJobId = qint32(idA);
    measuring.ShowNoJob("Job A");
    TFrmOrders& w = show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.sgOrder->setCurrentRow(c.row);
        answer(Answer::Yes);
        QTest::mouseClick(w.btnDelete, Qt::LeftButton);
        EXPECT_EQ(w.StatusText(1), "Record deleted");
        // The current job is forgotten only when it is the one deleted. The measuring window then
        // shows text 552, "Standard", and otherwise keeps "Job A".
        EXPECT_EQ(gCurrentJobId, c.current ? 0 : idA);
        EXPECT_EQ(measuring.jobText, c.current ? "Standard" : "Job A");
    }
}

// The results table shows no row of a deleted job; a refused delete keeps them.
TEST_F(JobsWindowTest, DeletingAJobDropsItsRowsFromTheResultsTable)
{
    RecordingResultsTable table;
    Windows().FrmGrid = &table;
    TFrmOrders& w = show();
    w.sgOrder->setCurrentRow(2);
    answer(Answer::No);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    // After No nothing may be reported; after Yes the job's id is reported exactly once.
    EXPECT_TRUE(table.droppedJobs.isEmpty());
    answer(Answer::Yes);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(table.droppedJobs, QList<qint64>{idB});
    Windows().FrmGrid = nullptr;
}

TEST_F(JobsWindowTest, AJobKeepsItsStoredCustomerWhenNoCustomerCarriesItAnyMore)
{
    QSqlQuery cust(QavDataDm->dbCust());
    ASSERT_TRUE(cust.exec("insert into customer (Company) values ('Acme'), ('Zeta')"));
    // Jobs store the customer's name as text. Job A gets a name that exists, and Job B one that
    // was never in the customer table, as after a deletion.
    for (auto [id, customer] : {std::pair{idA, "Acme"}, std::pair{idB, "Gone"}}) {
        JobRow job = JobStore().LoadJob(id).value();
        job[kCustomerColumn] = customer;
        ASSERT_TRUE(JobStore().UpdateJob(id, job, false));
    }
    TFrmOrders& w = show();
    EXPECT_EQ(w.cbCustomer->currentText(), "Acme");

    // Renamed by the customers window, which then refills the jobs window.
    ASSERT_TRUE(cust.exec("update customer set Company='Acme Ltd' where Company='Acme'"));
    w.FillCombos(true);
    // The refilled list holds "Acme Ltd", but the job still carries "Acme". The box must keep
    // showing that, or the next save would silently give the job another customer.
    EXPECT_EQ(w.cbCustomer->currentText(), "Acme");
    retype("Job A2");
    EXPECT_TRUE(w.SaveJob(false));
    EXPECT_EQ(JobStore().LoadJob(idA).value()[kCustomerColumn], "Acme");

    // A deleted customer: the job shows and keeps the name, and the name is
    // offered for that job only.
    w.sgOrder->setCurrentRow(2);
    w.LoadDetail(2);
    EXPECT_EQ(w.cbCustomer->currentText(), "Gone");
    // The unknown name is added after the real ones while its job is shown. Loading Job A later
    // replaces "Gone" with "Acme", and a new job removes the extra entry.
    EXPECT_EQ(ComboItems(w.cbCustomer), (QStringList{"Acme Ltd", "Zeta", "Gone"}));
    retype("Job B2");
    EXPECT_TRUE(w.SaveJob(false));
    EXPECT_EQ(JobStore().LoadJob(idB).value()[kCustomerColumn], "Gone");

    // Picking another customer replaces it.
    w.cbCustomer->setCurrentIndex(1);
    EXPECT_TRUE(w.SaveJob(false));
    EXPECT_EQ(JobStore().LoadJob(idB).value()[kCustomerColumn], "Zeta");
    w.LoadDetail(1);
    EXPECT_EQ(w.cbCustomer->currentText(), "Acme");
    EXPECT_EQ(ComboItems(w.cbCustomer), (QStringList{"Acme Ltd", "Zeta", "Acme"}));
    QTest::mouseClick(w.btnNew, Qt::LeftButton);
    EXPECT_EQ(w.cbCustomer->currentText(), "");
    EXPECT_EQ(ComboItems(w.cbCustomer), (QStringList{"Acme Ltd", "Zeta"}));
}

TEST_F(JobsWindowTest, TheRowCountFollowsTheRowsShown)
{
    TFrmOrders& w = show();
    QCoreApplication::processEvents();
    // The text is current row / number of jobs, without the header. Pending events are handled
    // first so that the count is read after the window has settled.
    EXPECT_EQ(w.StatusText(0), "1/2");
    w.sgOrder->setCurrentRow(2);
    EXPECT_EQ(w.StatusText(0), "2/2");

    answer(Answer::Yes);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.StatusText(0), "1/1");

    QTest::mouseClick(w.btnNew, Qt::LeftButton);
    QTest::keyClicks(w.eOrder, "Job C");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.StatusText(0), "2/2");

    // Row 1 is deleted twice. The first delete moves the other job up, the second empties the last
    // row, and the blank row left over must not be counted: 0/0 although the grid still has 2
    // rows.
    w.sgOrder->setCurrentRow(1);
    answer(Answer::Yes);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    w.sgOrder->setCurrentRow(1);
    answer(Answer::Yes);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sgOrder->rowCount(), 2) << "the last row is emptied";
    EXPECT_EQ(w.StatusText(0), "0/0");
}

TEST_F(JobsWindowTest, EditModeColoursTheOperatorBoxAsTheOthers)
{
    TFrmOrders& w = show();
    const QColor normal = w.cbUser->palette().color(QPalette::Button);
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    // A box that cannot be typed into is painted from the Button colour, the editable list boxes
    // from Base, so the edit colour has to be set in a different role for each.
    ASSERT_FALSE(w.cbUser->isEditable());
    EXPECT_EQ(w.cbUser->palette().color(QPalette::Button), QColor(170, 170, 204));
    EXPECT_EQ(w.listBoxes[6]->palette().color(QPalette::Base), QColor(170, 170, 204));
    // The style shades the face from the colour: it is bluish, no longer grey.
    const QColor face = w.cbUser->grab().toImage().pixelColor(4, w.cbUser->height() / 2);
    // Read from the painted picture, since a style may ignore the palette. The colour itself has
    // 34 more blue than red; a margin of 16 allows for shading and still rules out grey.
    EXPECT_GT(face.blue(), face.red() + 16) << face.name().toStdString();
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    EXPECT_EQ(w.cbUser->palette().color(QPalette::Button), normal);
}

// A parameter longer than its box shows its start, as it is read.
TEST_F(JobsWindowTest, ALongParameterShowsItsStart)
{
    const QString press = "Flexo press 7 with inline coating unit, hall B, second shift";
    JobRow job = EmptyJobRow();
    job[kNameColumn] = "Job C";
    job[kOrderNoColumn] = "N-3";
    job[kDateColumn] = "01.12.2026";
    job[kOperatorColumn] = "Anna";
    // Column 6 of the job is the value shown in listBoxes[6].
    job[6] = press;
    ASSERT_TRUE(JobStore().InsertJob(job));
    TFrmOrders& w = show();
    int row = 1;
    // Looks the row up by name and so does not depend on how the list is sorted; the check below
    // stops the test if it was not found.
    while (row < w.sgOrder->rowCount() && w.sgOrder->cell(2, row) != "Job C")
        ++row;
    ASSERT_LT(row, w.sgOrder->rowCount());
    w.LoadDetail(row);
    TListBox* box = w.listBoxes[6];
    ASSERT_TRUE(box->isEditable());
    ASSERT_EQ(box->currentText(), press);
    // Makes sure the text really is wider than the box, as the cursor position would prove nothing
    // otherwise. The cursor at 0 keeps the beginning in view, and loading must not count as a
    // change.
    ASSERT_GT(box->fontMetrics().horizontalAdvance(press), box->lineEdit()->width());
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    EXPECT_FALSE(gOrderModified);
}

// Tab leaves the date in one press and the comment without a tab character
// typed into it: Tab, Tab, Down meant for the boxes after them changes
// neither the job's date nor its comment.
TEST_F(JobsWindowTest, OneTabLeavesTheDateAndTheCommentAndChangesNeither)
{
    TFrmOrders& w = show();
    // Without an active window no box would get the focus and the keys would go nowhere.
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    const QDate date = w.eDate->date();
    const QString comment = w.mComment->toPlainText();
    for (QWidget* box : std::initializer_list<QWidget*>{w.eDate, w.mComment}) {
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        // The key goes to the widget that really has the focus, which may be a child of the box;
        // the checks therefore accept the box or something inside it as having the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()))
            << box->objectName().toStdString() << " kept the focus";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()))
            << "Shift+Tab does not come back to " << box->objectName().toStdString();
    }
    EXPECT_EQ(w.eDate->date(), date);
    EXPECT_EQ(w.mComment->toPlainText(), comment);
}
