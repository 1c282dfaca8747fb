// The comparison's list and list without widgets, and the curve tree built
// from plain rows and read from the database.

#include "curves/compareslots.h"
#include "curves/curvetree.h"
#include "tests/curves/curvesfixture.h"

namespace {

CompareEntry entry(const QString& series, const QString& curve)
{
    CompareEntry e;
    e.seriesId = series;
    e.curveId = curve;
    e.caption = "curve " + curve + " - " + series;
    return e;
}

// Reads every row from 1 to kCompareSlots, empty ones included, so the result can be compared with
// a list of fixed length.
QStringList column(const CompareSlots& list, int col)
{
    QStringList texts;
    for (int row = 1; row <= kCompareSlots; ++row)
        texts << list.Cell(row, col);
    return texts;
}

TEST(CompareSlots, TakesTenCurvesAndRefusesTheEleventhAndRepeats)
{
    CompareSlots list;
    // Insert answers with the row the curve landed in, counted from 1, and with 0 when it refuses.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(list.Insert(entry("1", QString::number(i))), i);
    EXPECT_EQ(list.FreeColorIndex(), 0);
    // Curve 1 of series 2 is not in the list yet, so this refusal comes from the list being full
    // and not from a repeat.
    EXPECT_EQ(list.Insert(entry("2", "1")), 0);
    EXPECT_EQ(list.Count(), 10);

    CompareSlots few;
    EXPECT_EQ(few.Insert(entry("7", "3")), 1);
    EXPECT_EQ(few.Insert(entry("7", "3")), 0);   // same series and curve
    EXPECT_EQ(few.Insert(entry("8", "3")), 2);   // same curve, other series
    EXPECT_EQ(few.Insert(entry("7", "4")), 3);   // other curve, same series
    EXPECT_EQ(few.Count(), 3);
}

// A curve keeps its slot number when its row moves up, and a new curve takes the lowest free
// number. After "-2" the slots are 1 and 3, so "d" goes to row 3 with slot 2; after "-1" slot 1 is
// free and "e" gets it.
TEST(CompareSlots, RemovingMovesRowsUpAndTheFreedSlotGoesToTheNextCurve)
{
    struct Step {
        const char* action;  // "+series/curve" or "-row"
        QStringList slotsAfter;
        QStringList curvesAfter;
    };
    // Seven blanks fill a list of three curves up to the ten rows that column() returns.
    const QStringList e(7, QString());
    const std::vector<Step> steps = {
        {"+1/a", QStringList{"1"} + QStringList(9, ""), QStringList{"a"} + QStringList(9, "")},
        {"+1/b", QStringList{"1", "2"} + QStringList(8, ""), QStringList{"a", "b"} + QStringList(8, "")},
        {"+1/c", QStringList{"1", "2", "3"} + e, QStringList{"a", "b", "c"} + e},
        {"-2", QStringList{"1", "3"} + QStringList(8, ""), QStringList{"a", "c"} + QStringList(8, "")},
        {"+2/d", QStringList{"1", "3", "2"} + e, QStringList{"a", "c", "d"} + e},
        {"-1", QStringList{"3", "2"} + QStringList(8, ""), QStringList{"c", "d"} + QStringList(8, "")},
        {"+2/e", QStringList{"3", "2", "1"} + e, QStringList{"c", "d", "e"} + e},
    };
    CompareSlots list;
    for (const Step& step : steps) {
        const QString action = step.action;
        if (action.startsWith('+')) {
            const QStringList parts = action.mid(1).split('/');
            list.Insert(entry(parts[0], parts[1]));
        } else {
            list.Remove(action.mid(1).toInt());
        }
        // Column 8 holds the slot number and column 7 the curve's id.
        EXPECT_EQ(column(list, 8), step.slotsAfter) << step.action;
        EXPECT_EQ(column(list, 7), step.curvesAfter) << step.action;
        EXPECT_EQ(list.Count(), 10 - step.curvesAfter.count(QString()));
    }
    EXPECT_EQ(list.Remove(4), 0);  // past the compared curves
    EXPECT_EQ(list.Count(), 3);
}

// Flattens the tree as "level:text" lines.
QStringList lines(const std::vector<CurveTreeNode>& nodes, int level = 0)
{
    // Each node comes before its children, so the lines also show the order among siblings.
    QStringList out;
    for (const CurveTreeNode& node : nodes) {
        out << QString("%1:%2").arg(level).arg(node.text);
        out += lines(node.children, level + 1);
    }
    return out;
}

TEST(CurveTree, StandardSeriesComeFirstThenJobsWithSeriesInTheirOrder)
{
    // Job 3's series is listed first, yet job five leads the jobs because the order of the job
    // rows decides. Job 6 has no series and is left out, and series 11 with job "0" goes under the
    // standard entry. The time "9:07:00" becomes "09:07"; an empty time is dropped together with
    // its blank.
    CurveTreeRows rows;
    rows.jobs = {{"5", "Job five"}, {"6", "No series"}, {"3", "Job three"}};
    rows.series = {{"10", "01.02.2024", "08:05", "3"}, {"11", "02.02.2024", "9:07:00", "0"},
                   {"12", "03.02.2024", "10:00", "5"}, {"13", "04.02.2024", "", "3"}};
    rows.curves = {{"1", "10", "Cyan"}, {"2", "10", "Magenta"}, {"1", "11", "Cyan"}, {"4", "12", ""}};
    EXPECT_EQ(lines(BuildCurveTree(rows, "Standard")),
              (QStringList{"0:Standard", "1:11 - 02.02.2024 09:07", "2:Cyan",
                           "0:Job five", "1:12 - 03.02.2024 10:00", "2:",
                           "0:Job three", "1:10 - 01.02.2024 08:05", "2:Cyan", "2:Magenta",
                           "1:13 - 04.02.2024"}));
    // The standard entry too appears only when it has series.
    EXPECT_TRUE(BuildCurveTree({}, "Standard").empty());
}

class CurveTreeStoreTest : public CurvesTest {};

TEST_F(CurveTreeStoreTest, ReadsSeriesJobsAndCurveNamesInThreeQueries)
{
    EXPECT_TRUE(LoadCurveTreeRows(QavDataDm->db())->series.empty());
    addJob(4, "It's a job");
    addCurve(1, "Quote's", 4, {0, 50, 100});
    run("insert into measure (id, qavdate, qavtime, orderid) values (7, '01.03.2024', '12:30', 4)");
    // Three points of one curve in one series must give a single curve row, which together with
    // the deleted curve makes the two expected below.
    for (int nr = 1; nr <= 3; ++nr)
        run("insert into curvem (curveid, nr, pos, measid, orderid) values (?, ?, ?, 7, 4)", {1, nr, nr * 10});
    run("insert into curvem (curveid, nr, pos, measid, orderid) values (9, 1, 0, 7, 4)");  // curve deleted
    const auto rows = LoadCurveTreeRows(QavDataDm->db());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->curves.size(), 2u);
    // The deleted curve stays in the tree with an empty text, since its measured points still
    // exist. No series belongs to job 0, so there is no standard entry.
    EXPECT_EQ(lines(BuildCurveTree(*rows, "Standard")),
              (QStringList{"0:It's a job", "1:7 - 01.03.2024 12:30", "2:Quote's", "2:"}));
}

}  // namespace
