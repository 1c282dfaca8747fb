// The curve rules and table `curve`/`curved` without windows: new curves,
// fixed points, ascending positions, saving as one step, the decimal comma,
// names with apostrophes and deleting.

#include "curves/curvepoints.h"
#include "curves/curvestore.h"
#include "curves/frmcurveinsert.h"
#include "tests/curves/curvesfixture.h"

#include <QLocale>

namespace {
QStringList column(const CurvePointRows& rows, QString CurvePointRow::*field)
{
    QStringList texts;
    for (const CurvePointRow& row : rows)
        texts << row.*field;
    return texts;
}

// toInt gives 0 for an empty or unreadable cell, so this helper suits only rows whose positions
// are all whole numbers.
QList<int> positions(const CurvePointRows& rows)
{
    QList<int> values;
    for (const CurvePointRow& row : rows)
        values << row.pos.toInt();
    return values;
}

// The default locale is shared by the whole process. The destructor puts the old one back even
// when a failed ASSERT leaves the test early, so later tests don't read and write decimal commas.
class ScopedLocale {
public:
    // The previous locale is copied in the initializer list, before the body replaces the default;
    // afterwards it could no longer be read.
    explicit ScopedLocale(const QLocale& locale) : previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous); }

private:
    QLocale previous;
};
}  // namespace

TEST(NewCurvePoints, StepsGiveTheirPointsWithFixedEnds)
{
    struct Case {
        int step;
        int points;
        QList<int> somePositions;  // positions 1.. that must be there
    };
    // Step 3 doesn't divide 100. Counting 0, 3 and so on to 99 and adding 100 would give 35
    // points, but 34 are expected: 48 and 52 are both there, and 97 lies one step below 100
    // instead of on a multiple of three.
    const Case cases[] = {{10, 11, {10, 50, 90}}, {1, 101, {1, 50, 99}}, {3, 34, {3, 6, 48, 52, 97}},
                          {25, 5, {25, 50, 75}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const CurvePointRows rows = NewCurvePoints(c.step, "2", "3");
        // The size is asserted first because first() and last() below must not be called on an
        // empty list.
        ASSERT_EQ(rows.size(), c.points);
        EXPECT_EQ(rows.first().pos, "0");
        EXPECT_EQ(rows.last().pos, "100");
        EXPECT_EQ(rows.last().ref, OneDecimalText(100));
        for (int pos : c.somePositions)
            EXPECT_TRUE(positions(rows).contains(pos)) << pos;
        EXPECT_TRUE(NotAscendingRows(rows).isEmpty());
        // No tolerance at 0 % and 100 %, the dialog's everywhere between.
        for (const CurvePointRow& row : rows) {
            const bool fixed = row.pos == "0" || row.pos == "100";
            EXPECT_EQ(row.tolp, fixed ? "0" : "2") << row.pos.toStdString();
            EXPECT_EQ(row.toln, fixed ? "0" : "3") << row.pos.toStdString();
        }
        EXPECT_EQ(column(rows, &CurvePointRow::no).last(), QString::number(c.points));
    }
    // A step of 0 could never reach 100, so it gives no rows, not even the fixed ends.
    EXPECT_TRUE(NewCurvePoints(0, "1", "1").isEmpty());
}

TEST(FixedPoints, EmptyCurveGetsTheZeroPointUnlessZeroIsMeasured)
{
    // A curve with nothing stored still gets two rows to fill in. The first flag passed below says
    // that zero is measured: while it is true, row 1 keeps its empty reference. The second call
    // reuses the same rows, so the order of the two calls matters.
    CurvePointRows rows = RowsFromStored({});
    ASSERT_EQ(rows.size(), 2);
    ApplyFixedPoints(rows, true, false);
    EXPECT_TRUE(rows.first().ref.isEmpty());
    ApplyFixedPoints(rows, false, false);
    EXPECT_EQ(rows.first(), (CurvePointRow{"1", "0", OneDecimalText(0), "0", "0", OneDecimalText(0)}));
    EXPECT_TRUE(rows.last().ref.isEmpty());
}

TEST(AscendingPositions, EqualOrFallingPositionsAreNamed)
{
    auto rowsAt = [](const QStringList& positions) {
        CurvePointRows rows;
        for (const QString& pos : positions)
            rows.append({QString(), pos, "1", "1", "1", {}});
        return rows;
    };
    // The result holds indexes counted from 0, naming the row whose successor is not higher. For
    // 0, 10, 10, 30 that is the first 10 at index 1; for 0, 40, 30, 20 it is 40 and 30.
    EXPECT_EQ(NotAscendingRows(rowsAt({"0", "10", "10", "30"})), QList<int>{1});
    EXPECT_EQ(NotAscendingRows(rowsAt({"0", "40", "30", "20"})), (QList<int>{1, 2}));
    EXPECT_TRUE(NotAscendingRows(rowsAt({"0", "10", "30"})).isEmpty());
    // A single row has no successor to compare with, so it is never named.
    EXPECT_TRUE(NotAscendingRows(rowsAt({"5"})).isEmpty());
}

TEST(CompactPoints, DropsRowsWithoutReferenceAndFillsTolerances)
{
    // Row 2 has no reference and goes, so the point at 40 moves up and is renumbered from 3 to 2.
    // Its empty first tolerance takes the given "2", while the "1" already in the second cell is
    // kept.
    CurvePointRows rows{{"1", "0", "0", "0", "0", {}}, {"2", "20", "", "", "", {}}, {"3", "40", "41", "", "1", {}}};
    CompactPoints(rows, "2", "3");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], (CurvePointRow{"2", "40", "41", "2", "1", {}}));
}

TEST(InsertDialogTolerances, NegativeBecomeAbsoluteAndNonNumbersBecomeOne)
{
    struct Case {
        QString tolp, toln, wantP, wantN;
    };
    // A single unreadable text sets both tolerances to "1": beside "abc", -2 does not become 2.0.
    // Otherwise only the negative value is rewritten, with one decimal, and the other text stays
    // as typed.
    const Case cases[] = {{"-2", "abc", "1", "1"}, {"3", "-2", "3", "2.0"}, {"-2", "3", "2.0", "3"}, {"", "1", "1", "1"}};
    for (const Case& c : cases) {
        QString p = c.tolp, n = c.toln;
        NormalizeTolerances(p, n);
        EXPECT_EQ(p, c.wantP) << c.tolp.toStdString() << " " << c.toln.toStdString();
        EXPECT_EQ(n, c.wantN) << c.tolp.toStdString() << " " << c.toln.toStdString();
    }
}

using CurveStoreTest = CurvesTest;

TEST_F(CurveStoreTest, SaveAndLoadKeepNumbersUnderADecimalComma)
{
    // The locale must be in place before the rows are converted, because their texts use a decimal
    // comma, and it must last until the loaded numbers are turned back into text.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    CurveStore store;
    CurvePointRows rows{{"1", "0", "0,0", "0", "0", {}}, {"2", "50", "52,5", "1,5", "2", {}},
                        {"3", "100", "100,0", "0", "0", {}}};
    const auto points = PointsToStore(rows);
    ASSERT_TRUE(points);
    ASSERT_TRUE(store.SaveCurve(4, "Wedge", 0, *points));
    // The query compares with 52.5 and 1.5 as numbers, so it finds the row only if the commas were
    // understood on saving.
    EXPECT_EQ(count("select count(*) from curved where curveid=4 and ref=52.5 and tolp=1.5"), 1);

    const auto loaded = store.LoadPoints(4, 0);
    ASSERT_TRUE(loaded);
    CurvePointRows shown = RowsFromStored(*loaded);
    EXPECT_EQ(column(shown, &CurvePointRow::ref), (QStringList{"0,0", "52,5", "100,0"}));
    EXPECT_EQ(column(shown, &CurvePointRow::tolp), (QStringList{"0", "1,5", "0"}));
    // The deviation was empty in the rows that were saved; it is worked out on loading as 52.5 -
    // 50.
    EXPECT_EQ(shown[1].dev, "2,5");
    // Saved again unchanged, the stored curve stays the same.
    ASSERT_TRUE(store.SaveCurve(4, "Wedge", 0, *PointsToStore(shown)));
    EXPECT_EQ(*store.LoadPoints(4, 0), *loaded);
}

TEST_F(CurveStoreTest, SaveFailingHalfWayLeavesTheStoredCurveWhole)
{
    CurveStore store;
    addCurve(7, "Kept", 0, {0, 50, 100});
    // The trigger lets the earlier points in and stops at number 5. Step 20 gives six points, so
    // the failure comes in the middle of the save, after the work on this curve has begun.
    run("create trigger refuse_fifth before insert on curved when new.nr = 5 begin select raise(abort, 'full'); end");

    const auto points = PointsToStore(NewCurvePoints(20, "1", "1"));
    ASSERT_TRUE(points);
    EXPECT_FALSE(store.SaveCurve(7, "Kept", 0, *points));
    EXPECT_EQ(recorded.texts().value(0), "ERROR: Save curve 18:1");
    // The three old points must still be there, so whatever the save did before the failure has
    // been undone.
    EXPECT_EQ(count("select count(*) from curved where curveid=7"), 3);

    // A new curve whose points fail leaves no curve row behind.
    EXPECT_FALSE(store.SaveCurve(8, "New", 0, *points));
    EXPECT_EQ(count("select count(*) from curve where id=8"), 0);
    EXPECT_EQ(count("select count(*) from curved where curveid=8"), 0);
    // The log line ends with the text raised by the trigger, so the database's own message must
    // reach the log, not just the general error shown to the user.
    EXPECT_TRUE(Errlog->Lines.last().endsWith("18 Save curve 1 - full"));
}

TEST_F(CurveStoreTest, ApostropheNamesAreStoredEscapedAndFound)
{
    CurveStore store;
    ASSERT_TRUE(store.SaveCurve(3, "Kunde's Keil", 5, *PointsToStore(NewCurvePoints(25, "1", "1"))));
    // In the table the apostrophe is replaced by the character with code 1, so a query on the raw
    // column must use that form.
    EXPECT_EQ(count("select count(*) from curve where name=?", {QString("Kunde") + QChar(1) + "s Keil"}), 1);
    // Callers pass the plain name, and GetCurveId has to escape it the same way as saving does.
    // The same name under "0" instead of "5" gives 0, which stands for not found.
    EXPECT_EQ(store.GetCurveId("5", "Kunde's Keil"), 3);
    EXPECT_EQ(store.GetCurveId("0", "Kunde's Keil"), 0);
    const auto list = store.LoadCurveList(5);
    ASSERT_TRUE(list);
    // The list gives the name back with its apostrophe, so loading reverses the replacement.
    EXPECT_EQ(*list, (QList<CurveListEntry>{{"3", "Kunde's Keil", "5"}}));
}

TEST_F(CurveStoreTest, DeletingRemovesThePointsEvenWhenTheRowStays)
{
    CurveStore store;
    addCurve(2, "A", 0, {0, 100});
    // This trigger blocks only the delete on the curve table. The call then reports failure
    // although the points are already gone, so unlike a failed save, a failed delete is not undone
    // as a whole.
    run("create trigger keep_curve before delete on curve begin select raise(abort, 'kept'); end");
    EXPECT_FALSE(store.DeleteCurve(2, 0));
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Delete curve 19:2"});
    EXPECT_EQ(count("select count(*) from curved where curveid=2"), 0);
}

TEST_F(CurveStoreTest, MeasuredValuesAreCounted)
{
    CurveStore store;
    EXPECT_FALSE(store.HasMeasuredValues("2"));
    // One row in curvem with this curve id is enough to turn the answer from false to true.
    run("insert into curvem (curveid, nr, measid, orderid) values (2, 1, 1, 0)");
    EXPECT_TRUE(store.HasMeasuredValues("2"));
}
