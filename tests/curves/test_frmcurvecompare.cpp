// The curve comparison and the tree dialog offscreen: inserting from the
// tree, an empty series for a curve with only its reference, black marks
// with white text, a click on a series toggling its marks, the comparison
// surviving closing and reopening the window, the colours and marks of the
// settings dialog, the info labels, and the window's view, help and copy.

#include "curves/frmcurvecompare.h"

#include "app/containerform.h"
#include "curves/frmtree.h"
#include "curves/seriesstore.h"
#include "app/recordsgone.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/helpwindow.h"
#include "tests/curves/curvesfixture.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

// Two curves with one series each cover the two kinds of data: Cyan of job 4 has measured values
// in series 7, Black of job 0 has only positions in series 8. Curves reach the comparison through
// the tree, as they do for the user, and take the next free row and colour slot.
class CurveCompareTest : public CurvesTest {
protected:
    void SetUp() override
    {
        CurvesTest::SetUp();
        // The name shown for job 0, which has no row in the jobs table of its own here.
        gsLangText.set(552, "Standard");
        addJob(4, "Job four");
        addCurve(1, "Cyan", 4, {0, 50, 100});
        addCurve(2, "Black", 0, {0, 50, 100});
        run("insert into measure (id, qavdate, qavtime, orderid) values (7, '01.03.2024', '12:30', 4)");
        run("insert into measure (id, qavdate, qavtime, orderid) values (8, '02.03.2024', '13:45', 0)");
        // Positions 0, 50 and 100 with values 2.5 higher, so nr 2 is stored as 50 and 52.5. For
        // Black the val column is left out and stays null.
        for (int nr = 1; nr <= 3; ++nr) {
            run("insert into curvem (curveid, nr, pos, val, measid, orderid) values (1, ?, ?, ?, 7, 4)",
                {nr, (nr - 1) * 50, (nr - 1) * 50 + 2.5});
            run("insert into curvem (curveid, nr, pos, measid, orderid) values (2, ?, ?, 8, 0)", {nr, (nr - 1) * 50});
        }
        compare.resize(760, 460);
        tree.Comparison = &compare;
        // Loaded last, because the tree shows the rows that exist at this moment. A test that
        // changes them has to load it again.
        tree.LoadTree();
    }
    void TearDown() override
    {
        // The texts are global and would otherwise reach the next test.
        gsLangText.clear();
        CurvesTest::TearDown();
    }
    // The tree has three levels: job, series, curve. The indexes count from 0, with the standard
    // entry at top 0 and job four at top 1.
    QTreeWidgetItem* curveNode(int top, int series, int curve)
    {
        return tree.treeView->topLevelItem(top)->child(series)->child(curve);
    }
    // InsertCompareCurve takes no argument and works on the tree's current item, so that has to be
    // set first.
    void insert(QTreeWidgetItem* item)
    {
        tree.treeView->setCurrentItem(item);
        tree.InsertCompareCurve();
    }

    // Declared before the tree, which keeps a pointer to it: members are destroyed in reverse
    // order, so the comparison outlives the tree.
    TFrmCurveCompare compare;
    TFrmTree tree;
};

TEST_F(CurveCompareTest, InsertsFromTheTreeWithTheStandardEntryFirst)
{
    ASSERT_EQ(tree.treeView->topLevelItemCount(), 2);
    EXPECT_EQ(tree.treeView->topLevelItem(0)->text(0), "Standard");
    insert(curveNode(1, 0, 0));
    insert(curveNode(1, 0, 0));  // the same curve of the same series
    insert(tree.treeView->topLevelItem(1));  // no curve node
    insert(curveNode(0, 0, 0));
    // Four calls, two entries: the repeated curve and the job node add nothing, and neither leaves
    // a gap, so Black sits in row 2.
    EXPECT_EQ(compare.CompareCount(), 2);
    EXPECT_EQ(compare.sgCurve->cell(1, 1), "Cyan - 7 - 01.03.2024 12:30");
    EXPECT_EQ(compare.sgCurve->cell(2, 1), "Job four");
    EXPECT_EQ(compare.sgCurve->cell(2, 2), "Standard");
    EXPECT_EQ(compare.sgCurve->cell(8, 2), "2");
    EXPECT_EQ(compare.CompareSeries(1)->count(), 3);
    EXPECT_EQ(compare.CompareSeries(2)->count(), 0);  // only the reference copied
    EXPECT_TRUE(compare.CompareSeries(2)->isVisible());
    // Slot 4 is black by default: its marks get white text.
    EXPECT_EQ(compare.CompareSeries(4)->marksFontColor(), QColor(Qt::white));
    EXPECT_EQ(compare.CompareSeries(1)->marksFontColor(), QColor(Qt::black));
    EXPECT_EQ(compare.sgCurve->cellColor(0, 1), QColor(0, 255, 255));
}

// A series deleted anywhere, or the job it belongs to, leaves the comparison
// at once; the other compared curve stays in its colour.
TEST_F(CurveCompareTest, ADeletedSeriesOrJobLeavesTheComparison)
{
    const struct {
        const char* what;
        std::function<bool()> remove;
    } cases[] = {{"series", [] { return SeriesStore().DeleteSeries("7").has_value(); }},
                 {"job", [] { return deleteJob(4); }}};
    // The deleting functions are not handed the comparison, so it is registered here for them to
    // reach. It is a member of the fixture, so the pointer is cleared again at the end.
    Windows().FrmCurveCompare = &compare;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case deleted and restored rows, so the nodes have to be built anew.
        tree.LoadTree();
        // Black goes in first and takes row and slot 1, Cyan takes 2. After the deletion Black
        // must still be in row 1 with series 2 hidden, so the remaining curve has not changed
        // places.
        insert(curveNode(0, 0, 0));  // Black of series 8, standard
        insert(curveNode(1, 0, 0));  // Cyan of series 7, job four
        ASSERT_EQ(compare.CompareCount(), 2);
        ASSERT_TRUE(c.remove());
        EXPECT_EQ(compare.CompareCount(), 1);
        EXPECT_EQ(compare.sgCurve->cell(7, 1), "2");
        EXPECT_FALSE(compare.CompareSeries(2)->isVisible());
        compare.RemoveCompareCurve(1);
        // Back as before for the next case.
        run("insert or ignore into orders (Id, Name) values (4, 'Job four')");
        run("insert into measure (id, qavdate, qavtime, orderid) values (7, '01.03.2024', '12:30', 4)");
        for (int nr = 1; nr <= 3; ++nr)
            run("insert into curvem (curveid, nr, pos, val, measid, orderid) values (1, ?, ?, ?, 7, 4)",
                {nr, (nr - 1) * 50, (nr - 1) * 50 + 2.5});
    }
    Windows().FrmCurveCompare = nullptr;
}

// Return on a curve inserts it as Insert does; on a job node it inserts nothing.
TEST_F(CurveCompareTest, ReturnInTheTreeInsertsTheSelectedCurve)
{
    tree.show();  // the default button presses only when shown
    tree.treeView->setCurrentItem(tree.treeView->topLevelItem(1));
    QTest::keyClick(tree.treeView, Qt::Key_Return);
    // A key press on the job node must not fall back on a curve inserted or selected earlier.
    EXPECT_EQ(compare.CompareCount(), 0);
    tree.treeView->setCurrentItem(curveNode(1, 0, 0));
    QTest::keyClick(tree.treeView, Qt::Key_Return);
    EXPECT_EQ(compare.CompareCount(), 1);
    tree.treeView->setCurrentItem(curveNode(0, 0, 0));
    // The Enter key of the number pad is a different key code from Return and is checked on its
    // own.
    QTest::keyClick(tree.treeView, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(compare.CompareCount(), 2);
}

TEST_F(CurveCompareTest, ClickOnASeriesTogglesItsMarksAndReopeningKeepsTheComparison)
{
    insert(curveNode(1, 0, 0));
    compare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&compare));
    // Pixel positions depend on the finished layout, so it is settled before any is asked for.
    compare.ChartCompare->settleLayout();
    corvala::ChartLineSeries* series = compare.CompareSeries(1);
    // The state before the click is kept, so the test asks only for a change and does not rely on
    // which state is the default.
    const bool marks = series->marksVisible();
    const auto at = compare.ChartCompare->positionOf(series->at(1));
    ASSERT_TRUE(at);
    QTest::mouseClick(compare.ChartCompare->viewport(), Qt::LeftButton, {}, at->toPoint());
    EXPECT_NE(series->marksVisible(), marks);

    compare.close();
    EXPECT_FALSE(compare.isVisible());
    compare.show();
    // Closing only hides the window: the entry, its row and the three points of the series are
    // still there without a new insert.
    EXPECT_EQ(compare.CompareCount(), 1);
    EXPECT_EQ(compare.sgCurve->cell(9, 1), "Cyan");
    EXPECT_EQ(series->count(), 3);
}

TEST_F(CurveCompareTest, ColoursAndMarksComeFromTheSettingsDialogWithDefaultsWithoutOne)
{
    insert(curveNode(1, 0, 0));
    EXPECT_EQ(compare.ChartCompare->chart()->plotAreaBackgroundBrush().color(), QColor(Qt::white));
    EXPECT_TRUE(compare.CompareSeries(1)->marksVisible());

    settings.colours = DefaultCurveColors();
    // The colour list starts at 0, so index 0 is slot 1. Index 10 is the chart's background.
    settings.colours[0] = QColor(Qt::black);
    settings.colours[10] = QColor(Qt::gray);
    settings.indication = false;
    // Changing the settings does not by itself touch what is drawn; drawing the curve again reads
    // colours, background and mark setting afresh.
    compare.DrawCompareCurve(1);
    EXPECT_EQ(compare.CompareSeries(1)->color(), QColor(Qt::black));
    EXPECT_EQ(compare.CompareSeries(1)->marksFontColor(), QColor(Qt::white));
    EXPECT_EQ(compare.sgCurve->cellColor(0, 1), QColor(Qt::black));
    EXPECT_EQ(compare.ChartCompare->chart()->plotAreaBackgroundBrush().color(), QColor(Qt::gray));
    EXPECT_FALSE(compare.CompareSeries(1)->marksVisible());

    // Without a settings dialog the drawing falls back on the defaults, not on the values it used
    // last: cyan and visible marks return.
    Windows().FrmOptions = nullptr;
    compare.DrawCompareCurve(1);
    EXPECT_EQ(compare.CompareSeries(1)->color(), QColor(0, 255, 255));
    EXPECT_TRUE(compare.CompareSeries(1)->marksVisible());
}

TEST_F(CurveCompareTest, InfoLabelsShowTheSelectedCurveAndASeriesWithoutTimeStillDraws)
{
    run("update measure set qavtime='' where id=8");
    run("update measure set qavtime='12:30:00' where id=7");
    tree.LoadTree();
    insert(curveNode(1, 0, 0));
    insert(curveNode(0, 0, 0));
    // Drawing the curve of a series without time shows it without one.
    EXPECT_TRUE(compare.CompareSeries(2)->isVisible());
    // The labels follow the curve inserted last. With no time stored, the text ends after the
    // date.
    EXPECT_EQ(compare.lOSeries->text(), "8 - 02.03.2024");
    EXPECT_EQ(compare.lOJob->text(), "Standard");

    const auto labels = [this] {
        return QStringList{compare.lOJob->text(), compare.lOSeries->text(), compare.lOCurve->text()};
    };
    // Row 3 is a stopover, so that choosing row 1 is a real change of row and the labels are
    // filled anew.
    compare.sgCurve->setCurrentRow(3);
    compare.sgCurve->setCurrentRow(1);
    EXPECT_EQ(labels(), QStringList({"Job four", "7 - 01.03.2024 12:30", "Cyan"}));
    compare.sgCurve->setCurrentRow(2);  // its time column is empty
    EXPECT_EQ(labels(), QStringList({"", "", ""}));
}

TEST_F(CurveCompareTest, ActivationHelpAndCopyingTheChart)
{
    gsLangText.set(87, "Copied");
    TFrmContainer frame(Windows());
    // The global points to a local object here, so it has to be cleared before the test returns.
    FrmContainer = &frame;
    // The anchor's name is the help context that F1 should ask for, so the window can be checked
    // by that number.
    const QString help = corvala::test::writeFile(corvala::test::scratchDir(QStringLiteral("help")) + QStringLiteral("/help.html"),
                                         "<html><body><a name=\"1190\"></a>Comparison</body></html>");
    corvala::help().setHelpFile(help);
    insert(curveNode(1, 0, 0));
    // Set to 0 first, so the 8 can only come from this window being activated.
    gActiveView = 0;
    compare.show();
    compare.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&compare));
    EXPECT_EQ(gActiveView, 8);

    QTest::keyClick(&compare, Qt::Key_F1);
    ASSERT_NE(corvala::help().window(), nullptr);
    EXPECT_EQ(corvala::help().window()->context(), 1190);
    corvala::help().closeAll();
    corvala::help().setHelpFile(QString());

    // Emptied so that the picture found afterwards must come from the key press.
    QApplication::clipboard()->clear();
    compare.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&compare));
    QTest::keyClick(compare.ChartCompare, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_EQ(frame.StatusText(2), "Copied");
    // Cleared between the two ways of copying; otherwise the message from Ctrl+C would still stand
    // there and the menu entry would pass without doing anything.
    frame.SetStatusText(2, QString());
    compare.MenuItem1->trigger();
    EXPECT_EQ(frame.StatusText(2), "Copied");
    FrmContainer = nullptr;
}

}  // namespace
