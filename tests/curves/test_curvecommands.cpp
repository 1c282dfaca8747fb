// The curve editor's commands on whole curves: copying and importing as one
// step each (a failure half-way leaves nothing), renaming, the new-name
// dialog's refusals, names given earlier in an import run, which names a
// job's curves may have (through the store and through the dialogs after the
// editor's Open changed the job), the import dialog
// offscreen (its job list, the one-curve tick, the 101-point preview) and
// the hand-over to the curve report.

#include "app/frmconfirm.h"
#include "app/frmordersselect.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/qavregedit.h"
#include "curves/curvestore.h"
#include "curves/frmcurve.h"
#include "curves/frmcurveinsert.h"
#include "curves/frmcurveselect.h"
#include "curves/frmimportref.h"
#include "curves/frmsingleinput.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "tests/curves/curvesfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <deque>
#include <functional>

namespace {
// The names come in the order of the list, not in the order of selection.
QStringList selectedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

// Answers each modal showing of a window with the next action, in order.
class ModalAnswers : public QObject {
public:
    ModalAnswers(QWidget* window, std::deque<std::function<void()>> acts)
        : window(window), acts(std::move(acts)), level(QThread::currentThread()->loopLevel())
    {
        connect(&poll, &QTimer::timeout, this, [this] { step(); });
        poll.start(5);
        // A dialog closed and opened again between two polls is still a new
        // question: its show event says so, whatever the poll saw.
        window->installEventFilter(this);
    }
    // Clears the mark on both showing and hiding, and returns false so that the window still
    // handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            answered = false;
        return false;
    }
    // The answers not yet used; 0 shows that every expected question was asked.
    int left() const { return int(acts.size()); }

private:
    void step()
    {
        if (!window->isVisible()) {
            answered = false;
            return;
        }
        // Acts once per showing, and only when a loop deeper than the one at construction is
        // running. A window that is visible but not yet in its modal loop is left for a later
        // poll.
        if (answered || acts.empty() || QThread::currentThread()->loopLevel() <= level)
            return;
        // The mark is set and the action taken off the queue before it runs. If the action lets
        // events through and the timer fires again, the same showing is not answered twice.
        answered = true;
        auto act = std::move(acts.front());
        acts.pop_front();
        act();
    }
    QWidget* window;
    std::deque<std::function<void()>> acts;
    int level;
    bool answered = false;
    QTimer poll;
};

class CurveCommandsTest : public CurveEditorWindowsTest {
protected:
    void SetUp() override
    {
        CurvesTest::SetUp();
        SetUpWindows({30, 101, 103, 134, 250, 251, 529, 530, 531, 552});
        // Taken away for the length of each test and set back to 1 in TearDown, so tests that run
        // later in the same process find it set.
        qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
    }
    void TearDown() override
    {
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
        // The hook is static and may refer to locals of the test that set it, so it must not
        // outlive that test.
        TFrmCurve::PrintHook = nullptr;
        CurveEditorWindowsTest::TearDown();
    }
    // An answer of the new-name dialog: the name typed, then OK.
    std::function<void()> typeName(const QString& name, QStringList* captions = nullptr)
    {
        // The title is noted when the answer runs, while the dialog is asking. The list behind the
        // captions pointer must therefore still exist at that time.
        return [this, name, captions] {
            if (captions)
                *captions << single.windowTitle();
            single.eCurve->setText(name);
            QTest::mouseClick(single.btnOK, Qt::LeftButton);
        };
    }
    std::function<void()> cancelName(QStringList* captions = nullptr)
    {
        return [this, captions] {
            if (captions)
                *captions << single.windowTitle();
            QTest::mouseClick(single.btnCancel, Qt::LeftButton);
        };
    }
    QStringList curvesOfJob(int job)
    {
        // Ordered by id, so newer curves come last. The names are returned as stored, with
        // apostrophes in their escaped form.
        QStringList names;
        QSqlQuery query = run("select name from curve where orderid=? order by id", {job});
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    TFrmSingleInput single;
    TFrmImportRef importRef;
};
}  // namespace

TEST_F(CurveCommandsTest, ACopyFailingAtItsThirdPointLeavesNothingAndTheNextCopyIsClean)
{
    CurveStore store;
    addCurve(3, "Wedge", 0, {0, 25, 50, 75, 100});
    addCurve(5, "Other", 0, {0, 100});
    // The highest id is 5, so the copy will get 6. The trigger lets the curve row and two points
    // in and refuses the third, which puts the failure in the middle of the copy.
    run("create trigger refuse_third before insert on curved when new.curveid=6 and new.nr=3 "
        "begin select raise(abort, 'full'); end");
    EXPECT_FALSE(store.CopyCurve(3, "Copy", 0));
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Copy reference 59:2"});
    // The log line carries the text raised by the trigger, while the message shown to the user
    // leaves it out.
    EXPECT_TRUE(Errlog->Lines.last().endsWith("59 Copy reference 2 - full"));
    EXPECT_EQ(count("select count(*) from curve where id=6"), 0);
    EXPECT_EQ(count("select count(*) from curved where curveid=6"), 0);

    run("drop trigger refuse_third");
    EXPECT_EQ(store.CopyCurve(3, "Copy", 0), 6);
    EXPECT_EQ(count("select count(*) from curve where id=6 and name='Copy' and orderid=0"), 1);
    // Joins each copied point to the source's point of the same number and counts those equal in
    // all other columns. The result 5 means that no point is missing or changed; the job can be
    // compared too because both curves are in job 0.
    EXPECT_EQ(count("select count(*) from curved c join curved s on s.curveid=3 and s.nr=c.nr and s.pos=c.pos "
                    "and s.ref=c.ref and s.tolp=c.tolp and s.toln=c.toln and s.orderid=c.orderid where c.curveid=6"),
              5);
}

TEST_F(CurveCommandsTest, AnImportFailingHalfWayLeavesNothing)
{
    CurveStore store;
    addCurve(2, "Source", 7, {0, 25, 50, 75, 100});
    run("create trigger refuse_third before insert on curved when new.curveid=3 and new.nr=3 "
        "begin select raise(abort, 'full'); end");
    // Curve 3 is the next free id, so the trigger stops this import at its third point, as with
    // the copy above.
    EXPECT_FALSE(store.ImportCurve(7, 2, QString(), 8));
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Import reference 49:2"});
    EXPECT_EQ(count("select count(*) from curve where id=3"), 0);
    EXPECT_EQ(count("select count(*) from curved where curveid=3"), 0);
    run("drop trigger refuse_third");
    // The id is 3 once more, since the failed attempt left no row that would have used it up.
    EXPECT_EQ(store.ImportCurve(7, 2, QString(), 8), 3);
    EXPECT_EQ(curvesOfJob(8), QStringList{"Source"});
    // The points are stored under the target job 8, not under the source's job 7.
    EXPECT_EQ(count("select count(*) from curved where curveid=3 and orderid=8"), 5);
}

TEST_F(CurveCommandsTest, ACopyGetsTheNextIdEveryPointAndTheSelection)
{
    addJob(4, "Job");
    addCurve(1, "A", 4, {0, 30, 60, 100});
    // Ids count across all jobs: this curve of another job makes the copy's id 10 and not 2.
    addCurve(9, "Elsewhere", 2, {0, 100});
    open("Job");
    QStringList captions;
    // Must be in place before the click, which does not return until the name dialog has closed.
    ModalAnswers answers(&single, {typeName("A copy", &captions)});
    QTest::mouseClick(editor.btnCopy, Qt::LeftButton);
    EXPECT_EQ(captions, QStringList{"text 531"});
    EXPECT_EQ(single.Label1->text(), "text 251");
    EXPECT_EQ(count("select count(*) from curve where id=10 and name='A copy' and orderid=4"), 1);
    EXPECT_EQ(count("select count(*) from curved where curveid=10 and orderid=4"), 4);
    // The copy becomes the current row, and the row marked as loaded follows it. Were the two to
    // differ, the points shown would belong to another curve than the one selected.
    EXPECT_EQ(editor.sgCurve->cell(TFrmCurve::lcId, editor.sgCurve->currentRow()), "10");
    EXPECT_EQ(editor.SelectedCurveName(), "A copy");
    EXPECT_EQ(gEditorLoadedRow, editor.sgCurve->currentRow());
    EXPECT_TRUE(items(select.cbCurve).contains("A copy"));
}

TEST_F(CurveCommandsTest, RenamingToAnExistingNameIsRefused)
{
    addCurve(1, "A", 0, {0, 100});
    addCurve(2, "O'Neil", 0, {0, 50, 100});
    open();
    ASSERT_EQ(editor.SelectedCurveName(), "A");
    // The refused name leaves the dialog open, and one showing gets only one action. The second
    // name is therefore typed from within the same action.
    ModalAnswers answers(&single, {[this] {
                                       single.eCurve->setText("o'neil");
                                       QTest::mouseClick(single.btnOK, Qt::LeftButton);
                                       EXPECT_TRUE(single.isVisible());
                                       typeName("B'x")();
                                   }});
    editor.Rename1->trigger();
    // "o'neil" meets the stored "O'Neil" in spite of the other letter case and the escaped
    // apostrophe.
    EXPECT_EQ(recorded.texts(), QStringList{"text 250"});
    EXPECT_EQ(single.windowTitle(), "text 530");
    // The table holds character 1 in place of the apostrophe; the list, the chart title and the
    // select box below show the real one.
    EXPECT_EQ(curvesOfJob(0), (QStringList{"B" + QString(QChar(1)) + "x", "O" + QString(QChar(1)) + "Neil"}));
    EXPECT_EQ(editor.SelectedCurveName(), "B'x");
    EXPECT_EQ(editor.Chart->title(), "B'x");
    EXPECT_TRUE(items(select.cbCurve).contains("B'x"));
}

TEST_F(CurveCommandsTest, ImportingFromTheOpenJobDoesNothing)
{
    addJob(4, "Job");
    addCurve(1, "A", 4, {0, 100});
    open("Job");
    // The first call names the open job as its source and the second brings no curves. Both must
    // end without a message and without a row written.
    editor.ImportCurves({"Job", "4", {"A"}});
    editor.ImportCurves({"Other", "5", {}});
    EXPECT_EQ(count("select count(*) from curve"), 1);
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(CurveCommandsTest, TwoSelectedCurvesGiveTwoImportsWithTheirOwnIds)
{
    addJob(5, "Source");
    addJob(6, "Target");
    addCurve(1, "X", 5, {0, 50, 100});
    addCurve(2, "Y", 5, {0, 20, 40, 100});
    open("Target");
    // Neither name is taken in the target job, so no name dialog opens and none is prepared for.
    editor.ImportCurves({"Source", "5", {"X", "Y"}});
    EXPECT_EQ(curvesOfJob(6), (QStringList{"X", "Y"}));
    EXPECT_EQ(count("select count(*) from curve where orderid=6 and id in (3, 4)"), 2);
    // The sources have 3 and 4 points, so the counts show that each new id received its own
    // curve's points.
    EXPECT_EQ(count("select count(*) from curved where curveid=3 and orderid=6"), 3);
    EXPECT_EQ(count("select count(*) from curved where curveid=4 and orderid=6"), 4);
    // Row 0 is the heading, so two curves make three rows.
    EXPECT_EQ(editor.sgCurve->rowCount(), 3);
    EXPECT_EQ(items(select.cbCurve), (QStringList{"X", "Y"}));
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(CurveCommandsTest, ANameGivenEarlierInTheRunCountsAsExisting)
{
    addJob(5, "Source");
    addJob(6, "Target");
    addCurve(1, "A", 6, {0, 100});
    addCurve(2, "A", 5, {0, 10, 100});
    addCurve(3, "B", 5, {0, 20, 40, 100});
    open("Target");
    QStringList captions;
    // "A" is taken in the target job and becomes "B". The source's own "B" then collides with that
    // new name, is refused again as "b", and ends as "C". A name list read only once before the
    // run would have let the second curve through unasked.
    ModalAnswers answers(&single, {typeName("B", &captions), [&] {
                                       captions << single.windowTitle();
                                       single.eCurve->setText("b");
                                       QTest::mouseClick(single.btnOK, Qt::LeftButton);
                                       EXPECT_TRUE(single.isVisible());
                                       typeName("C")();
                                   }});
    editor.ImportCurves({"Source", "5", {"A", "B"}});
    EXPECT_EQ(answers.left(), 0);
    // While it asks, the dialog's title is the name of the source curve; after the run it is back
    // to text 529.
    EXPECT_EQ(captions, (QStringList{"A", "B"}));
    EXPECT_EQ(recorded.texts(), QStringList{"text 250"});
    EXPECT_EQ(curvesOfJob(6), (QStringList{"A", "B", "C"}));
    // The point counts tell the curves apart: id 4 is the source's "A" with 3 points, id 5 its "B"
    // with 4.
    EXPECT_EQ(count("select count(*) from curved where orderid=6 and curveid=4"), 3);
    EXPECT_EQ(count("select count(*) from curved where orderid=6 and curveid=5"), 4);
    EXPECT_EQ(single.windowTitle(), "text 529");
}

TEST_F(CurveCommandsTest, CancelEndsOnlyThatCurvesImport)
{
    addJob(5, "Source");
    addCurve(1, "A", 0, {0, 100});
    addCurve(2, "A", 5, {0, 10, 100});
    addCurve(3, "Z", 5, {0, 20, 100});
    open();
    QStringList captions;
    ModalAnswers answers(&single, {cancelName(&captions)});
    editor.ImportCurves({"Source", "5", {"A", "Z"}});
    EXPECT_EQ(captions, QStringList{"A"});
    EXPECT_EQ(single.windowTitle(), "text 529");
    EXPECT_EQ(curvesOfJob(0), (QStringList{"A", "Z"}));
    // The cancelled curve uses up no id, so "Z" gets 4, the first after the existing three.
    EXPECT_EQ(count("select count(*) from curved where curveid=4 and orderid=0"), 3);
}

TEST_F(CurveCommandsTest, TheImportDialogOffersEveryJobButTheOpenOne)
{
    addJob(5, "Alpha");
    addJob(6, "Beta");
    addCurve(1, "Std", 0, {0, 100});
    addCurve(2, "Only", 5, {0, 30, 100});
    open();
    ASSERT_EQ(editor.lOrder->text(), "text 552");
    importRef.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&importRef));
    // The two boxes run in parallel: the id at a position belongs to the job name at the same
    // position. The standard curves are open here, so they are not offered.
    EXPECT_EQ(items(importRef.cbOrder), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(items(importRef.cbId), (QStringList{"5", "6"}));
    // Alpha's one curve: all ticked, and unticking keeps it selected.
    EXPECT_TRUE(importRef.CheckCurve->isChecked());
    EXPECT_EQ(selectedNames(importRef.lbCurve), QStringList{"Only"});
    EXPECT_EQ(importRef.Chart->title(), "Only");
    EXPECT_EQ(importRef.Series1->count(), 3);
    // A picture is saved only when the variable names a folder. The comma puts both calls under
    // the one condition, so the layout is settled before the grab.
    if (const QByteArray folder = qgetenv("CORVALA_RENDER_DIR"); !folder.isEmpty())
        importRef.Chart->settleLayout(), importRef.grab().save(QString::fromLocal8Bit(folder) + "/frmimportref.png");
    // Clicks near the left edge, on the box itself, because the middle of a wide check box can lie
    // outside the area that reacts.
    QTest::mouseClick(importRef.CheckCurve, Qt::LeftButton, {}, QPoint(8, importRef.CheckCurve->height() / 2));
    EXPECT_FALSE(importRef.CheckCurve->isChecked());
    EXPECT_EQ(selectedNames(importRef.lbCurve), QStringList{"Only"});
    EXPECT_EQ(importRef.Choice().names, QStringList{"Only"});
    EXPECT_EQ(importRef.Choice().jobId, "5");
    importRef.hide();

    // With a job open, the standard entry comes first and the job is left out.
    addJob(7, "Gamma");
    open("Gamma");
    importRef.show();
    EXPECT_EQ(items(importRef.cbOrder), (QStringList{"text 552", "Alpha", "Beta"}));
    // The first entry is chosen on showing, so the standard curve is selected without a click.
    EXPECT_EQ(selectedNames(importRef.lbCurve), QStringList{"Std"});
    importRef.hide();
}

TEST_F(CurveCommandsTest, ACurveOf101PointsIsPreviewedWholeAndImports)
{
    addJob(5, "Source");
    CurveStore store;
    // A step of 1 from 0 to 100 gives 101 points, both ends included.
    ASSERT_TRUE(store.SaveCurve(1, "Fine", 5, *PointsToStore(NewCurvePoints(1, "1", "1"))));
    addCurve(2, "Coarse", 5, {0, 50, 100});
    open();
    importRef.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&importRef));
    // "Coarse" comes first although its id is higher, so "Fine" is the second item, the one
    // clicked below. With two curves the box for all of them starts unticked.
    ASSERT_EQ(importRef.lbCurve->currentItem()->text(), "Coarse");
    EXPECT_FALSE(importRef.CheckCurve->isChecked());
    recorded.clear();
    const int loggedBefore = Errlog->Lines.size();
    QListWidget* list = importRef.lbCurve;
    // The items lie in the list's viewport, so the click is sent there with a position in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(recorded.texts().isEmpty());
    // Nothing may be reported or logged while the large curve is drawn, so the log is compared
    // with its length before the click.
    EXPECT_EQ(Errlog->Lines.size(), loggedBefore);
    ASSERT_EQ(importRef.Series1->count(), 101);
    EXPECT_EQ(importRef.Series1->at(100), QPointF(100, 100));
    const ImportRefChoice choice = importRef.Choice();
    EXPECT_EQ(choice.names, QStringList{"Fine"});
    importRef.hide();

    editor.ImportCurves(choice);
    EXPECT_EQ(curvesOfJob(0), QStringList{"Fine"});
    EXPECT_EQ(count("select count(*) from curved where curveid=3 and orderid=0"), 101);
}

TEST_F(CurveCommandsTest, TheNewNameDialogRendersItsLines)
{
    single.Prepare("Curve A", "text 250", "text 251");
    // Shown without a modal loop, so the click below can be made directly and needs no prepared
    // answer.
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    EXPECT_TRUE(single.eCurve->hasFocus());
    EXPECT_FALSE(single.lWindow->isVisible());
    if (const QByteArray folder = qgetenv("CORVALA_RENDER_DIR"); !folder.isEmpty())
        single.grab().save(QString::fromLocal8Bit(folder) + "/frmsingleinput.png");
    // OK without a name does nothing.
    QTest::mouseClick(single.btnOK, Qt::LeftButton);
    EXPECT_TRUE(single.isVisible());
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(CurveCommandsTest, PrintHandsTheChartAndPointsToTheCurveReport)
{
    addJob(4, "Job");
    addCurve(1, "A", 4, {0, 50, 100});
    open("Job");
    std::optional<CurveEditorPrint> asked;
    // The request is copied, since the reference passed to the hook need not last beyond the call.
    TFrmCurve::PrintHook = [&](const CurveEditorPrint& request) { asked = request; };
    QTest::mouseClick(editor.btnPrint, Qt::LeftButton);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->measuredColumns);
    EXPECT_EQ(asked->printMode, 2);
    // Chart and points are compared as pointers: the report is handed the editor's own widgets and
    // not copies, so they must stay alive while it uses them.
    EXPECT_EQ(asked->chart, editor.Chart);
    EXPECT_EQ(asked->points, editor.sgCurveD);
    EXPECT_EQ(asked->jobCaption, "Job");
    EXPECT_EQ(asked->chart->title(), "A");
    // Row 0 is the heading and row 1 the point at 0, so row 2 holds the point at 50.
    EXPECT_EQ(asked->points->cell(TFrmCurve::pcPos, 2), "50");
}

namespace {
// The form in which an apostrophe is stored in a curve's name.
const QString kEscapedApostrophe(QChar(1));

// A curve row of job 4 ("Job A") stored without a name, as older versions did.
void addNamelessCurve(int id)
{
    QSqlQuery query(QavDataDm->db());
    query.prepare("insert into curve (id, name, orderid) values (?, '', 4)");
    query.addBindValue(id);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(query.exec());
}
}  // namespace

// Job A (4) has "Alpha 10" (1) and a nameless curve (3); job B (5) has none;
// "O'Neil" (2) is a standard curve. A name is taken by the job's own curves
// and the standard curves, trimmed and in any letter case.
TEST_F(CurveCommandsTest, TheStoreRefusesANameTheJobOrTheStandardCurvesHave)
{
    addJob(4, "Job A");
    addJob(5, "Job B");
    addCurve(1, "Alpha 10", 4, {0, 50, 100});
    addCurve(2, "O'Neil", 0, {0, 100});
    addNamelessCurve(3);
    CurveStore store;
    const auto points = *PointsToStore(NewCurvePoints(50, "1", "1"));
    struct Case {
        const char* what;
        std::function<bool()> write;
        bool written;
    };
    // The cases share one database and build on each other. The second stores "alpha 10" in job B,
    // which is why the import of curve 1 into that job is refused later. A rename leaves the curve
    // itself out of the check, so curve 1 may change its letters while curve 3 may not take the
    // same name.
    const Case cases[] = {
        {"a new curve of a name the job has", [&] { return store.SaveCurve(9, " alpha 10 ", 4, points); }, false},
        {"the same name in another job", [&] { return store.SaveCurve(9, " alpha 10 ", 5, points); }, true},
        {"a copy named as a standard curve", [&] { return bool(store.CopyCurve(1, "o'NEIL", 4)); }, false},
        {"a rename to its own name in other letters", [&] { return store.RenameCurve(1, 4, "ALPHA 10"); }, true},
        {"the nameless curve renamed to a taken name", [&] { return store.RenameCurve(3, 4, "alpha 10"); }, false},
        {"the nameless curve renamed", [&] { return store.RenameCurve(3, 4, " Kid's \"wedge\" "); }, true},
        {"a standard curve imported under its own name", [&] { return bool(store.ImportCurve(0, 2, "", 4)); }, false},
        {"an import into the job that has it in other letters",
         [&] { return bool(store.ImportCurve(4, 1, "", 5)); }, false},
        {"an import under a new name", [&] { return bool(store.ImportCurve(0, 2, "O'Neil A", 4)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.clear();
        const int before = count("select count(*) from curve");
        EXPECT_EQ(c.write(), c.written);
        // A refusal gives exactly one message, a success none.
        EXPECT_EQ(recorded.texts(), c.written ? QStringList{} : QStringList{"text 250"});
        // An unchanged number of curves shows that a refused save, copy or import has not left a
        // row behind.
        if (!c.written) {
            EXPECT_EQ(count("select count(*) from curve"), before);
        }
    }
    EXPECT_EQ(curvesOfJob(4),
              (QStringList{"ALPHA 10", "Kid" + kEscapedApostrophe + "s \"wedge\"",
                           "O" + kEscapedApostrophe + "Neil A"}));
    // The blanks around the name are cut off before it is stored; the letters stay as typed.
    EXPECT_EQ(curvesOfJob(5), QStringList{"alpha 10"});
}

// Each case opens the editor from the curve-select dialog on the other job
// and switches with the editor's Open, so a name list left from the job
// shown before would give the wrong answer.
TEST_F(CurveCommandsTest, TheDialogsTreatBlanksAsNoNameAndCheckTheJobBeingEdited)
{
    enum class Command { New, Copy, Rename, Import };
    struct Case {
        const char* what;
        const char* job;
        Command command;
        QString curve;  // the list row acted on
        QString typed;
        QStringList namesAfter;
        QStringList messages;
    };
    const QString apostrophe = kEscapedApostrophe;
    const QStringList jobA{"Alpha 10", ""};
    // An expected list equal to jobA means that nothing was stored. "Alpha 10" is free in job B,
    // though the job shown before has it. A taken name gives text 134 from the dialog for new
    // curves and text 250 from the one for copies and imports. Blank names give no message at all.
    const Case cases[] = {
        {"blank new", "Job B", Command::New, "", "   ", {}, {}},
        {"blank copy", "Job A", Command::Copy, "Alpha 10", "   ", jobA, {}},
        {"blank rename", "Job A", Command::Rename, "Alpha 10", " ", jobA, {}},
        {"blank name for an import", "Job A", Command::Import, "", "  ", jobA, {}},
        {"new, with blanks around and an apostrophe", "Job B", Command::New, "", "  Kid's wedge ",
         {"Kid" + apostrophe + "s wedge"}, {}},
        {"new, a name of the job shown before", "Job B", Command::New, "", "Alpha 10", {"Alpha 10"}, {}},
        {"new, the edited job's name in other letters", "Job A", Command::New, "", "alpha 10", jobA, {"text 134"}},
        {"copy, a standard curve's name", "Job A", Command::Copy, "Alpha 10", "o'neil", jobA, {"text 250"}},
        {"copy, with quotes", "Job A", Command::Copy, "Alpha 10", "\"Alpha\" 20",
         jobA + QStringList{"\"Alpha\" 20"}, {}},
        {"import, the edited job's name", "Job A", Command::Import, "", "ALPHA 10", jobA, {"text 250"}},
        {"rename of a curve stored without a name", "Job A", Command::Rename, "", "Named", {"Alpha 10", "Named"}, {}},
    };
    TFrmOrdersSelect chooser;
    FrmOrdersSelect = &chooser;
    // Runs on every way out, a failed ASSERT included, and before chooser is destroyed because it
    // was declared after it. The global pointer thus never refers to a dead dialog.
    const auto forgetChooser = qScopeGuard([] { FrmOrdersSelect = nullptr; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same three curves, so no case depends on what an earlier one
        // stored.
        run("delete from curve");
        run("delete from curved");
        run("delete from orders");
        addJob(4, "Job A");
        addJob(5, "Job B");
        addCurve(1, "Alpha 10", 4, {0, 50, 100});
        addCurve(2, "O'Neil", 0, {0, 100});
        addNamelessCurve(3);
        recorded.clear();

        const QString job = QString::fromLatin1(c.job);
        open(job == "Job A" ? "Job B" : "Job A");
        // Prepared before btnOpenClick, which waits for the chooser to be answered.
        ModalAnswers switchJob(&chooser, {[&] {
                                   QListWidget* jobs = chooser.lbOrders;
                                   jobs->setCurrentItem(jobs->findItems(job, Qt::MatchExactly).value(0));
                                   QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
                               }});
        editor.btnOpenClick();
        // Without the switch to the other job, the checks below would test the wrong list of
        // names.
        ASSERT_EQ(gCurrentJobId, job == "Job A" ? 4 : 5);
        ASSERT_EQ(editor.lOrder->text(), job);
        for (int row = 1; row < editor.sgCurve->rowCount(); ++row) {
            // A nameless curve is looked for with an empty text. A row without an id would match
            // that as well, so such rows are ruled out first.
            const bool stored = !editor.sgCurve->cell(TFrmCurve::lcId, row).isEmpty();
            if (stored && editor.sgCurve->cell(TFrmCurve::lcName, row).trimmed() == c.curve)
                editor.sgCurve->setCurrentRow(row);
        }

        // Type the name and OK; a dialog that stays open is cancelled.
        auto answer = [&](QWidget* dialog, QLineEdit* edit, QPushButton* ok, QPushButton* cancel) {
            // The action keeps its own copies of the pointers and the text, since it runs after
            // this lambda has returned.
            return std::deque<std::function<void()>>{[=, typed = c.typed] {
                edit->setText(typed);
                QTest::mouseClick(ok, Qt::LeftButton);
                if (dialog->isVisible())
                    QTest::mouseClick(cancel, Qt::LeftButton);
            }};
        };
        // Both dialogs get an answer because the command decides which one opens: a new curve uses
        // the insert dialog, the others the name dialog. One answer used and one left over is what
        // the count after the switch checks.
        ModalAnswers inserting(&insert, answer(&insert, insert.eCurve, insert.btnOK, insert.btnCancel));
        ModalAnswers naming(&single, answer(&single, single.eCurve, single.btnOK, single.btnCancel));
        switch (c.command) {
        case Command::New: editor.NewCurve(); break;
        case Command::Copy: editor.btnCopyClick(); break;
        case Command::Rename: editor.Rename1->trigger(); break;
        // "O'Neil" is already taken as a standard curve, so this import stops to ask for a name.
        case Command::Import: editor.ImportCurves({"text 552", "0", {"O'Neil"}}); break;
        }
        EXPECT_EQ(inserting.left() + naming.left(), 1);
        EXPECT_EQ(curvesOfJob(gCurrentJobId), c.namesAfter);
        EXPECT_EQ(recorded.texts(), c.messages);
        // The standard curve must be neither changed into a job's curve nor doubled by the
        // command.
        EXPECT_EQ(count("select count(*) from curve where orderid=0"), 1);
        // Hidden so that the next case's open() shows the editor anew.
        editor.hide();
    }
}
