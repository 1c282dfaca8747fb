// The curve editor and the curve-select dialog offscreen: saving refused for
// falling positions, leaving a changed curve by a click on the list, deleting
// a curve in use, a new curve stored at once, names that exist, the
// curve-select dialog's lists and its Cancel, and the chart: dragging a
// reference, the two views, the buttons that add and remove points, no band
// left from the curve shown before, and no keyboard search in the point grid.

#include "app/frmconfirm.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/qavregedit.h"
#include "app/qavdata_registry.h"
#include "curves/frmcurve.h"
#include "curves/frmcurveinsert.h"
#include "curves/frmcurveselect.h"
#include "platform/numbers.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "tests/curves/curvesfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QValueAxis>

#include <functional>

using corvala::DialogButton;

namespace {
// Gives one grid column as text from top to bottom. Row 0 is left out, so a grid holding only that
// row gives an empty list. Tests compare the result with the whole expected column, so a missing,
// extra or misplaced row fails as well as a wrong text.
QStringList column(const corvala::GridAdapter* grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->rowCount(); ++r)
        texts << grid->cell(col, r);
    return texts;
}

// Runs `act` once the window shows in its own modal loop; a zero timer could
// run inside the pending messages of the window's showing, before that loop.
void whenModal(QWidget* window, std::function<void()> act)
{
    // The window is both the timer's parent and the context of the connection, so if the window
    // goes first, neither a tick nor the lambda is left behind.
    auto* poll = new QTimer(window);
    // Taken now, before the caller enters ShowModal. A modal loop runs one level deeper, so a tick
    // at this level or below comes from outside it and is passed over. Called from within one
    // modal window, the same test waits for the next one nested in it.
    const int level = QThread::currentThread()->loopLevel();
    QObject::connect(poll, &QTimer::timeout, window, [=] {
        if (!window->isVisible() || QThread::currentThread()->loopLevel() <= level)
            return;
        // Stopped before act() runs, because act() may open a further modal loop, where a running
        // timer would tick and start act() again. The timer is deleted later, since this code runs
        // from its own signal.
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start(5);
}

// Where a value lies on the editor's chart, as its viewport takes a mouse.
QPoint chartPoint(TFrmCurve& editor, QPointF value)
{
    // A value without a place on the chart fails the test here and yields the null point, so the
    // test runs on instead of reading an empty optional. The place is rounded to whole pixels; a
    // value read back from it can differ a little from the one asked for.
    const auto at = editor.Chart->positionOf(value);
    EXPECT_TRUE(at);
    return at ? at->toPoint() : QPoint();
}

// Mouse events go to the viewport, which is where a scroll area receives them. The button stays
// down, so a drag is this press, any number of moveChart calls and a release sent by the test
// itself.
void pressChart(TFrmCurve& editor, QPoint at)
{
    QTest::mousePress(editor.Chart->viewport(), Qt::LeftButton, {}, at);
}

void moveChart(TFrmCurve& editor, QPoint at)
{
    QTest::mouseMove(editor.Chart->viewport(), at);
}

// The adapter counts its fixed rows and the table's model does not: with one fixed row, adapter
// row 2 is model row 1. The click lands in the middle of the cell as laid out now, so the row has
// to be in view.
void clickRow(corvala::GridAdapter* grid, int row)
{
    QTableWidget* table = grid->table();
    const QRect cell = table->visualRect(table->model()->index(row - grid->fixedRows(), 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Each test fills the tables first, then calls open(), which shows the curves of a job or, without
// a name, the standard ones under job 0. Language texts appear as "text" and their number, so an
// assertion can name exactly which message came up, independent of its wording.
class CurveEditorTest : public CurveEditorWindowsTest {
protected:
    void SetUp() override
    {
        // Names CurvesTest outright, so a SetUp in the class between would not run; the window
        // setup follows here with the text numbers these tests need.
        CurvesTest::SetUp();
        SetUpWindows({30, 87, 88, 101, 103, 132, 134, 135, 136, 171, 172, 552});
    }
};
}  // namespace

TEST_F(CurveEditorTest, AJobWithoutCurvesShowsTheFixedZeroPoint)
{
    addJob(4, "Empty job");
    open("Empty job");
    EXPECT_EQ(gCurrentJobId, 4);
    // Row 0 and one blank row: an empty list keeps a data row with an empty name.
    EXPECT_EQ(editor.sgCurve->rowCount(), 2);
    EXPECT_EQ(editor.sgCurve->cell(TFrmCurve::lcName, 1), "");
    // The points do the same: the fixed zero point is followed by one blank row, so both columns
    // have two entries.
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", ""}));
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcRef), (QStringList{OneDecimalText(0), ""}));
    EXPECT_EQ(editor.StatusText(1), "");
}

TEST_F(CurveEditorTest, ANewCurveIsStoredAtOnceAndOffered)
{
    addCurve(3, "Standard wedge", 0, {0, 50, 100});
    open();
    // The 10 yields points at 0, 10, 20 and so on to 100, which makes 11 rows. The tolerances 2
    // and 3 go to inner points such as 40, while the 100 % point is stored with 0 and 0.
    editor.CreateCurve(4, "Fine", 10, "2", "3");
    EXPECT_EQ(count("select count(*) from curve where id=4 and orderid=0 and name='Fine'"), 1);
    EXPECT_EQ(count("select count(*) from curved where curveid=4"), 11);
    EXPECT_EQ(count("select count(*) from curved where curveid=4 and pos=100 and tolp=0 and toln=0"), 1);
    EXPECT_EQ(count("select count(*) from curved where curveid=4 and pos=40 and tolp=2 and toln=3"), 1);
    // The curve is in the tables already, so nothing is left to save and leaving it must not raise
    // the save question.
    EXPECT_FALSE(gEditorModified);
    EXPECT_EQ(editor.StatusText(0), "text 103");
    // The grid appends the new curve as row 2, whereas the select dialog's list is sorted by name
    // and puts "Fine" before "Standard wedge". A grid row can therefore not serve as an index into
    // that list.
    EXPECT_EQ(editor.sgCurve->currentRow(), 2);
    EXPECT_EQ(items(select.cbCurve), (QStringList{"Fine", "Standard wedge"}));
    EXPECT_FALSE(editor.sgCurve->cellPicture(TFrmCurve::lcName, 2).isNull());
}

// A point added and saved takes the tolerances the insert dialog stored, also
// in a run that never showed the dialog (its edits are still empty).
TEST_F(CurveEditorTest, AnAddedPointTakesTheStoredTolerancesWithoutTheInsertDialogShown)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegProgramKey, "eTolp", QStringLiteral("1"), RegBinaryText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegProgramKey, "eToln", QStringLiteral("3"), RegBinaryText);
    // With the edits empty, the 1 and 3 expected below can only come from the stored values.
    ASSERT_TRUE(insert.eTolp->text().isEmpty());
    addCurve(1, "A", 0, {0, 50, 100});
    open();
    // Row 2 is the 50 % point. The new point goes before it, halfway from the previous one: (0 +
    // 50) / 2 = 25.
    editor.sgCurveD->setCurrentRow(2);
    QTest::mouseClick(editor.btnAddValue, Qt::LeftButton);
    ASSERT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", "25", "50", "100"}));
    editor.SaveCurve();
    EXPECT_EQ(count("select count(*) from curved where curveid=1 and pos=25 and tolp=1 and toln=3"), 1);
}

TEST_F(CurveEditorTest, SavingFallingPositionsIsRefusedAndMarksThem)
{
    addCurve(3, "Wedge", 0, {0, 10, 20, 30});
    open();
    // The rows now read 0, 10, 10, 30. An equal position is refused like a falling one, and the
    // red mark goes to row 2, the first of the pair, not to row 3 that was changed.
    editor.sgCurveD->setCell(TFrmCurve::pcPos, 3, "10");
    // Raised by hand, because the cell was written by code and not through the editor's own
    // controls.
    gEditorModified = true;
    editor.btnSaveClick();
    EXPECT_EQ(recorded.texts(), QStringList{"text 136"});
    EXPECT_EQ(editor.sgCurveD->cellColor(TFrmCurve::pcPos, 2), QColor(Qt::red));
    EXPECT_EQ(editor.sgCurveD->cellColor(TFrmCurve::pcPos, 3), QColor(Qt::white));
    // The stored 20 is still there, so the refusal came before any row was written. The flag stays
    // raised too, which keeps the unsaved change known to the editor.
    EXPECT_EQ(count("select count(*) from curved where curveid=3 and pos=20"), 1);
    EXPECT_TRUE(gEditorModified);
}

TEST_F(CurveEditorTest, NoToTheSaveQuestionLoadsTheClickedCurve)
{
    addCurve(1, "A", 0, {0, 50, 100});
    addCurve(2, "B", 0, {0, 30, 60, 100});
    open();
    ASSERT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", "50", "100"}));
    gEditorModified = true;
    // The answer must be waiting before the click, since the question is asked and answered while
    // the click is being handled.
    recorded.answerNext(DialogButton::No);
    clickRow(editor.sgCurve, 2);
    EXPECT_EQ(recorded.texts(), QStringList{"text 101"});
    EXPECT_EQ(editor.sgCurve->currentRow(), 2);
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", "30", "60", "100"}));
    // No drops the change, so the flag has to fall with it; otherwise the newly loaded curve would
    // count as changed.
    EXPECT_FALSE(gEditorModified);
}

TEST_F(CurveEditorTest, YesWithFallingPositionsKeepsTheSelection)
{
    addCurve(1, "A", 0, {0, 50, 100});
    addCurve(2, "B", 0, {0, 30, 60, 100});
    open();
    // Makes the rows 0, 0, 100, so the save that Yes asks for is refused.
    editor.sgCurveD->setCell(TFrmCurve::pcPos, 2, "0");
    gEditorModified = true;
    recorded.answerNext(DialogButton::Yes);
    clickRow(editor.sgCurve, 2);
    // A refused save must also undo the move to row 2. Grid selection and loaded row both stand at
    // 1 and the typed 0 is still in the cell, so the user can correct it; the table keeps its 50.
    EXPECT_EQ(editor.sgCurve->currentRow(), 1);
    EXPECT_EQ(gEditorLoadedRow, 1);
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcPos, 2), "0");
    EXPECT_EQ(editor.sgCurveD->cellColor(TFrmCurve::pcPos, 1), QColor(Qt::red));
    EXPECT_EQ(count("select count(*) from curved where curveid=1 and pos=50"), 1);
}

TEST_F(CurveEditorTest, ACurveWithMeasuredValuesIsNotDeleted)
{
    addCurve(1, "Used", 0, {0, 100});
    // One measured row for the curve is enough to block the deletion, and it is blocked with a
    // message instead of a question.
    run("insert into curvem (curveid, nr, measid, orderid) values (1, 1, 1, 0)");
    open();
    editor.btnDeleteClick();
    EXPECT_EQ(recorded.texts(), QStringList{"text 132"});
    EXPECT_EQ(count("select count(*) from curve where id=1"), 1);
    EXPECT_EQ(count("select count(*) from curved where curveid=1"), 2);

    // With the measured row gone, the same button asks, and Yes removes the curve together with
    // its points. The select dialog's list then holds one empty entry, not none.
    run("delete from curvem");
    recorded.answerNext(DialogButton::Yes);
    editor.btnDeleteClick();
    EXPECT_EQ(count("select count(*) from curve where id=1"), 0);
    EXPECT_EQ(count("select count(*) from curved where curveid=1"), 0);
    EXPECT_EQ(items(select.cbCurve), QStringList{""});
}

TEST_F(CurveEditorTest, AnExistingNameInAnyCaseIsRefusedByTheInsertDialog)
{
    addJob(5, "Job");
    // The apostrophe would end a quoted SQL text early if the name were pasted into the statement,
    // so it tests the lookup as well as the comparison.
    addCurve(1, "O'Neil wedge", 5, {0, 100});
    addCurve(2, "Standard", 0, {0, 100});
    open("Job");
    EXPECT_EQ(editor.GetCurveId("5", "O'Neil wedge"), 1);
    // Blanks around the name and upper or lower case do not count, and the job does not either:
    // the first name belongs to job 5, the second to job 0.
    EXPECT_TRUE(TFrmCurve::CurveNameExists("  o'neil WEDGE "));
    EXPECT_TRUE(TFrmCurve::CurveNameExists("STANDARD"));
    EXPECT_FALSE(TFrmCurve::CurveNameExists("Other"));

    // Cleared only around ShowModal, so that the dialog runs a real modal loop for whenModal to
    // find, and set again afterwards for the tests that follow.
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    int result = 0;
    // Has to be armed before ShowModal, which does not return until the dialog closes.
    whenModal(&insert, [&] {
        insert.eCurve->setText("o'neil Wedge");
        QTest::mouseClick(insert.btnOK, Qt::LeftButton);
        // The taken name is refused with the dialog still open, so the same run can go on with a
        // free one.
        EXPECT_TRUE(insert.isVisible());
        insert.eCurve->setText("Fresh");
        insert.eTolp->setText("-2");
        QTest::mouseClick(insert.btnOK, Qt::LeftButton);
    });
    result = insert.ShowModal();
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    EXPECT_EQ(result, TModalForm::mrOk);
    EXPECT_EQ(recorded.texts(), QStringList{"text 134"});
    // The -2 typed above comes out as 2: a minus sign is dropped without a message, which is why
    // the only recorded text is the one about the name.
    EXPECT_EQ(insert.eTolp->text(), OneDecimalText(2));
    EXPECT_EQ(insert.ChosenValues(), 10);
}

TEST_F(CurveEditorTest, CopyingShowsItsMessages)
{
    addCurve(1, "A", 0, {0, 50, 100});
    open();
    editor.activateWindow();
    // The key press below reaches the copy shortcut only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // The menu entry copies the points as text and reports text 88, while Ctrl+C on the window
    // reports text 87. The two messages tell the two ways of copying apart.
    editor.Copy1->trigger();
    EXPECT_EQ(editor.StatusText(0), "text 88");
    EXPECT_TRUE(QApplication::clipboard()->text().contains("50"));
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(editor.StatusText(0), "text 87");
}

TEST_F(CurveEditorTest, TheSelectDialogWithoutJobsOffersTheStandardCurvesAndJobZerosSeries)
{
    // Added in reverse, so the order expected below cannot be the order of insertion. The curve
    // and the series of job 9 must not appear at all.
    addCurve(2, "Std B", 0, {0, 100});
    addCurve(1, "Std A", 0, {0, 100});
    addCurve(3, "Other job's", 9, {0, 100});
    // Three forms of time: with seconds, which the list cuts to 09:15; empty, which leaves the
    // date alone with no trailing blank; and one belonging to the other job.
    run("insert into measure (id, qavdate, qavtime, orderid) values (1, '01.02.2026', '09:15:00', 0)");
    run("insert into measure (id, qavdate, qavtime, orderid) values (2, '02.02.2026', '', 0)");
    run("insert into measure (id, qavdate, qavtime, orderid) values (3, '03.02.2026', '10:00', 9)");
    select.FillJobs(QString());
    EXPECT_EQ(items(select.cbOrder), QStringList{"text 552"});
    EXPECT_EQ(items(select.cbOrderid), QStringList{"0"});
    EXPECT_EQ(items(select.cbCurve), (QStringList{"Std A", "Std B"}));
    // These shared lists run in step with the curve list: the entry at an index gives the id and
    // the job of the curve shown at that index.
    EXPECT_EQ(gslCurveId, (QStringList{"1", "2"}));
    EXPECT_EQ(gslJobId, (QStringList{"0", "0"}));
    EXPECT_EQ(items(select.cbId), (QStringList{"text 30", "1 - 01.02.2026 09:15", "2 - 02.02.2026"}));
    EXPECT_EQ(select.cbId->currentIndex(), 0);
}

TEST_F(CurveEditorTest, OkWithoutACurveKeepsTheDialogOpen)
{
    select.FillJobs(QString());
    ASSERT_EQ(items(select.cbCurve), QStringList{""});
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    whenModal(&select, [&] {
        QTest::mouseClick(select.btnOK, Qt::LeftButton);
        EXPECT_TRUE(select.isVisible());
        // Cancel is what ends the modal loop here. As OK was refused, ShowModal would otherwise
        // never return and the test would hang.
        QTest::mouseClick(select.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(select.ShowModal(), TModalForm::mrCancel);
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    EXPECT_EQ(recorded.texts(), QStringList{"text 172"});
}

TEST_F(CurveEditorTest, CancelAfterEditKeepsTheJobFoundAtShowing)
{
    addJob(6, "Print run");
    addCurve(1, "Run wedge", 6, {0, 100});
    gCurrentJobId = 0;
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    // No job has the id -1, so the check at the end also fails if the editor's action never ran.
    int jobWhileEditing = -1;
    whenModal(&select, [&] {
        // Setting the index from code does not emit activated, which Qt sends only for a choice by
        // the user, so the signal is sent by hand to make the dialog take the job.
        select.cbOrder->setCurrentIndex(1);
        select.cbOrder->activated(1);
        // Armed from inside the select dialog's loop and before the click on Edit, because that
        // click blocks in the editor's own modal loop. The click on Cancel further down runs only
        // after the editor has closed.
        whenModal(&editor, [&] {
            jobWhileEditing = gCurrentJobId;
            EXPECT_EQ(editor.lOrder->text(), "Print run");
            EXPECT_EQ(editor.SelectedCurveName(), "Run wedge");
            QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(select.btnEdit, Qt::LeftButton);
        QTest::mouseClick(select.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(select.ShowModal(), TModalForm::mrCancel);
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    // The job is 6 while the editor is open, so that it shows that job's curves, and Cancel puts
    // back the 0 that was current when the dialog was shown.
    EXPECT_EQ(jobWhileEditing, 6);
    EXPECT_EQ(gCurrentJobId, 0);

    // OK takes the chosen job.
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    whenModal(&select, [&] {
        select.cbOrder->setCurrentIndex(1);
        select.cbOrder->activated(1);
        QTest::mouseClick(select.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(select.ShowModal(), TModalForm::mrOk);
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    EXPECT_EQ(gCurrentJobId, 6);
    EXPECT_EQ(editor.lOrder->text(), "Print run");
}

TEST_F(CurveEditorTest, DraggingAPointChangesOnlyItsReferenceInWholePercent)
{
    // The dragged point, 50 %, is grid row 3 but index 2 in the point rows and in each series, as
    // those count from 0 and have no heading row.
    addCurve(1, "A", 0, {0, 20, 50, 80, 100});
    open();
    ASSERT_FALSE(gEditorViewDeviation);
    const CurvePointRows before = editor.ShownPoints();
    const QList<QPointF> absBefore = gEditorAbsSeries->points();
    ASSERT_EQ(absBefore.size(), 5);

    // The press alone selects the row and starts the drag. It must not mark the curve as changed,
    // or a mere click on a point would lead to the save question.
    pressChart(editor, chartPoint(editor, {50, 50}));
    EXPECT_TRUE(editor.Chart->isDraggingPoint());
    EXPECT_EQ(editor.sgCurveD->currentRow(), 3);
    EXPECT_FALSE(gEditorModified);

    const QRectF plot = editor.Chart->plotAreaInWidget();
    // Fifteen pixels above the plot the reference stops at 100, and below the plot it stops at 0.
    // The deviation follows as reference minus position: 100 - 50 = 50.
    moveChart(editor, QPoint(int(plot.center().x()), int(plot.top()) - 15));
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcRef, 3), OneDecimalText(100));
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcDev, 3), OneDecimalText(50));
    EXPECT_TRUE(gEditorModified);
    moveChart(editor, QPoint(int(plot.center().x()), int(plot.bottom()) + 15));
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcRef, 3), OneDecimalText(0));
    // About 62 % on the axis from 0 to 100, picked so that the pixel's value is unlikely to be
    // whole. The expected figure is read back from the very same pixel and then rounded, so the
    // test holds for any chart size.
    const QPoint inside(int(plot.center().x()), int(plot.top() + plot.height() * 0.377));
    moveChart(editor, inside);
    const int expected = corvala::roundHalfEvenInt(editor.Chart->valueAt(inside)->y());
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcRef, 3), OneDecimalText(expected));
    QTest::mouseRelease(editor.Chart->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(editor.Chart->isDraggingPoint());

    // Only Ref. (and its deviation) of row 3, and only point 2 of each series.
    CurvePointRows after = editor.ShownPoints();
    // Putting back the two fields that may change lets one comparison of all rows prove that
    // nothing else did.
    after[2].ref = before[2].ref;
    after[2].dev = before[2].dev;
    EXPECT_EQ(after, before);
    QList<QPointF> absExpected = absBefore;
    absExpected[2] = QPointF(50, expected);
    EXPECT_EQ(gEditorAbsSeries->points(), absExpected);
    EXPECT_EQ(gEditorDevSeries->points().at(2), QPointF(50, expected - 50));
    EXPECT_EQ(gEditorDevSeries->points().at(1), QPointF(20, 0));

    // After the release a move changes nothing.
    moveChart(editor, QPoint(int(plot.center().x()), int(plot.top()) + 2));
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcRef, 3), OneDecimalText(expected));
}

TEST_F(CurveEditorTest, TheFirstPointAndTheDeviationViewStartNoDrag)
{
    addCurve(1, "A", 0, {0, 20, 50, 100});
    // A reference of 55 at 50 % gives a deviation of 5, well inside the -8 to 8 axis of the
    // deviation view, so the point can be pressed there at (50, 5).
    run("update curved set ref = 55 where pos = 50");
    open();
    // Parks the selection away from row 1, so a press on the fixed zero point would show if it
    // selected anything.
    editor.sgCurveD->setCurrentRow(4);
    pressChart(editor, chartPoint(editor, {0, 0}));
    EXPECT_FALSE(editor.Chart->isDraggingPoint());
    EXPECT_EQ(editor.sgCurveD->currentRow(), 4);
    QTest::mouseRelease(editor.Chart->viewport(), Qt::LeftButton);

    QTest::mouseClick(editor.btnView, Qt::LeftButton);
    ASSERT_TRUE(gEditorViewDeviation);
    EXPECT_EQ(editor.Chart->title(), "A - text 171");
    EXPECT_FALSE(gEditorAbsSeries->isVisible());
    EXPECT_TRUE(gEditorDevSeries->isVisible());
    EXPECT_EQ(editor.Chart->leftAxis()->min(), -8);
    EXPECT_EQ(editor.Chart->leftAxis()->max(), 8);
    const QPoint point = chartPoint(editor, {50, 5});
    pressChart(editor, point);
    // In the deviation view a press still selects the point's row, but no drag begins: the 40
    // pixel move leaves the reference at 55 and the curve unchanged.
    EXPECT_EQ(editor.sgCurveD->currentRow(), 3);
    EXPECT_FALSE(editor.Chart->isDraggingPoint());
    moveChart(editor, point - QPoint(0, 40));
    QTest::mouseRelease(editor.Chart->viewport(), Qt::LeftButton, {}, point - QPoint(0, 40));
    EXPECT_EQ(editor.sgCurveD->cell(TFrmCurve::pcRef, 3), OneDecimalText(55));
    EXPECT_FALSE(gEditorModified);

    // The view outlasts closing and showing the window again.
    editor.close();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_TRUE(gEditorViewDeviation);
    EXPECT_TRUE(editor.btnView->Down());
    EXPECT_TRUE(gEditorDevSeries->isVisible());
    EXPECT_FALSE(gEditorAbsSeries->isVisible());
    EXPECT_EQ(editor.Chart->title(), "A - text 171");

    QTest::mouseClick(editor.btnView, Qt::LeftButton);
    EXPECT_FALSE(gEditorViewDeviation);
    EXPECT_EQ(editor.Chart->title(), "A");
    EXPECT_EQ(editor.Chart->leftAxis()->max(), 100);
}

TEST_F(CurveEditorTest, TheButtonsAddAndRemovePointsAndMoveTheBand)
{
    addCurve(1, "A", 0, {0, 40, 50, 100});
    open();
    // Row 3 is the 50 % point and the one before is 40, so the new point is (40 + 50) / 2 = 45. It
    // takes over row 3, stays selected, and the numbers after it move up by one.
    editor.sgCurveD->setCurrentRow(3);
    QTest::mouseClick(editor.btnAddValue, Qt::LeftButton);
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", "40", "45", "50", "100"}));
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcNo), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(editor.sgCurveD->currentRow(), 3);
    EXPECT_TRUE(gEditorModified);
    EXPECT_EQ(gEditorAbsSeries->count(), 5);
    EXPECT_EQ(gEditorBackImage.pixelColor(225, 10), QColor(241, 239, 226));  // 45 % of 500
    EXPECT_EQ(gEditorBackImage.pixelColor(200, 10), QColor(Qt::white));

    // Lowered again so that the removal has to raise it by itself.
    gEditorModified = false;
    editor.sgCurveD->setCurrentRow(2);
    // The band follows the selection alone, without a redraw by the test: row 2 is 40 %, which is
    // x = 200 in the 500 pixel picture.
    EXPECT_EQ(gEditorBackImage.pixelColor(200, 10), QColor(241, 239, 226));
    QTest::mouseClick(editor.btnDelValue, Qt::LeftButton);
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", "45", "50", "100"}));
    EXPECT_EQ(gEditorAbsSeries->points().at(1), QPointF(45, 45));
    EXPECT_TRUE(gEditorModified);

    // The 100 % point stays unless its patch is measured.
    editor.sgCurveD->setCurrentRow(4);
    QTest::mouseClick(editor.btnDelValue, Qt::LeftButton);
    // Four points and the heading row, as before the click.
    EXPECT_EQ(editor.sgCurveD->rowCount(), 5);
}

namespace {
// Takes any pixel that is not white as part of a band and searches the whole picture, so a
// leftover is found at whatever position the earlier curve had it.
bool hasBand(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}
}  // namespace

TEST_F(CurveEditorTest, NoBandStaysFromTheCurveShownBefore)
{
    addJob(4, "Empty job");
    addCurve(1, "A", 0, {0, 40, 50, 100});
    addCurve(2, "B", 0, {0, 60, 100});
    open();
    editor.sgCurveD->setCurrentRow(3);
    ASSERT_EQ(gEditorBackImage.pixelColor(250, 10), QColor(241, 239, 226));  // 50 % of 500

    // With the 0 % patch measured, the next curve opens on its fixed row 1.
    settings.zero = true;
    editor.sgCurve->setCurrentRow(2);
    editor.LoadCurvePoints(2);
    ASSERT_EQ(editor.sgCurveD->currentRow(), 1);
    EXPECT_FALSE(hasBand(gEditorBackImage));
    // The editor's picture and the one the chart displays are checked separately, as clearing the
    // first alone would leave the old band on screen.
    EXPECT_FALSE(hasBand(editor.Chart->backImage()));

    // Brings a band back first; without one the last check would pass even if loading an empty job
    // cleared nothing.
    editor.sgCurveD->setCurrentRow(2);
    ASSERT_TRUE(hasBand(gEditorBackImage));
    gCurrentJobId = 4;
    editor.LoadCurveList(4);
    EXPECT_EQ(editor.sgCurve->cell(TFrmCurve::lcId, 1), "");
    EXPECT_FALSE(hasBand(gEditorBackImage));
}

TEST_F(CurveEditorTest, TypingInThePointGridLeavesTheSelectionForRemove)
{
    addCurve(1, "A", 0, {0, 10, 20, 30, 100});
    open();
    QTableWidget* points = editor.sgCurveD->table();
    editor.sgCurveD->setCurrentRow(3);
    // A Qt table jumps to the next cell starting with the typed text, here "1", and the remove
    // button would then delete another point than the one chosen.
    QTest::keyClicks(points, "1");
    QTest::keyClick(points, Qt::Key_Space);
    EXPECT_EQ(editor.sgCurveD->currentRow(), 3);
    // The moving keys still move.
    QTest::keyClick(points, Qt::Key_Down);
    EXPECT_EQ(editor.sgCurveD->currentRow(), 4);
    QTest::keyClick(points, Qt::Key_Up);
    EXPECT_EQ(editor.sgCurveD->currentRow(), 3);
    QTest::mouseClick(editor.btnDelValue, Qt::LeftButton);
    // Only the 20 of row 3 is gone, so the selection was still there when the button was pressed.
    EXPECT_EQ(column(editor.sgCurveD, TFrmCurve::pcPos), (QStringList{"0", "10", "30", "100"}));
}
