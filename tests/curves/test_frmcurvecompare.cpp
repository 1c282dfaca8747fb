// The curve comparison and the tree dialog offscreen: inserting from the
// tree, an empty series for a curve with only its reference, black marks
// with white text, a click on a series toggling its marks, and the
// comparison surviving closing and reopening the window.

#include "curves/frmcurvecompare.h"
#include "curves/frmtree.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "tests/curves/curvesfixture.h"

#include <QTreeWidget>

namespace {

class CurveCompareTest : public CurvesTest {
protected:
    void SetUp() override
    {
        CurvesTest::SetUp();
        gsLangText.set(552, "Standard");
        addJob(4, "Job four");
        addCurve(1, "Cyan", 4, {0, 50, 100});
        addCurve(2, "Black", 0, {0, 50, 100});
        run("insert into measure (id, qavdate, qavtime, orderid) values (7, '01.03.2024', '12:30', 4)");
        run("insert into measure (id, qavdate, qavtime, orderid) values (8, '02.03.2024', '13:45', 0)");
        for (int nr = 1; nr <= 3; ++nr) {
            run("insert into curvem (curveid, nr, pos, val, measid, orderid) values (1, ?, ?, ?, 7, 4)",
                {nr, (nr - 1) * 50, (nr - 1) * 50 + 2.5});
            run("insert into curvem (curveid, nr, pos, measid, orderid) values (2, ?, ?, 8, 0)", {nr, (nr - 1) * 50});
        }
        compare.resize(760, 460);
        tree.Comparison = &compare;
        tree.LoadTree();
    }
    void TearDown() override
    {
        gsLangText.clear();
        CurvesTest::TearDown();
    }
    QTreeWidgetItem* curveNode(int top, int series, int curve)
    {
        return tree.treeView->topLevelItem(top)->child(series)->child(curve);
    }
    void insert(QTreeWidgetItem* item)
    {
        tree.treeView->setCurrentItem(item);
        tree.InsertCompareCurve();
    }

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

TEST_F(CurveCompareTest, ClickOnASeriesTogglesItsMarksAndReopeningKeepsTheComparison)
{
    insert(curveNode(1, 0, 0));
    compare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&compare));
    compare.ChartCompare->settleLayout();
    corvala::ChartLineSeries* series = compare.CompareSeries(1);
    const bool marks = series->marksVisible();
    const auto at = compare.ChartCompare->positionOf(series->at(1));
    ASSERT_TRUE(at);
    QTest::mouseClick(compare.ChartCompare->viewport(), Qt::LeftButton, {}, at->toPoint());
    EXPECT_NE(series->marksVisible(), marks);

    compare.close();
    EXPECT_FALSE(compare.isVisible());
    compare.show();
    EXPECT_EQ(compare.CompareCount(), 1);
    EXPECT_EQ(compare.sgCurve->cell(9, 1), "Cyan");
    EXPECT_EQ(series->count(), 3);
}

}  // namespace
