// The job store over table `orders`: duplicate look-ups that bind their
// values, the names of copies, the delete cascade as one transaction with
// the picture files going only after it, and ids that never come back.

#include "records/jobstore.h"

#include "tests/records/valuelistsfixture.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

using namespace corvala;

namespace {
// Returns -1 when no row comes back, so a failed query cannot pass for an expected count of 0.
int count(const QString& sql)
{
    QSqlQuery query(QavDataDm->db());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    return query.next() ? query.value(0).toInt() : -1;
}

// For statements the test needs as a precondition. The ASSERT ends only this helper, and the
// failure names the statement.
void exec(const QString& sql)
{
    QSqlQuery query(QavDataDm->db());
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
}

// Builds a row with name, order number and a fixed date. The other columns stay as EmptyJobRow
// leaves them, so each test adds just what it is about.
JobRow job(const QString& name, const QString& orderNo = {})
{
    JobRow row = EmptyJobRow();
    row[kNameColumn] = name;
    row[kOrderNoColumn] = orderNo;
    row[kDateColumn] = "17.12.2026";
    return row;
}

class JobStoreTest : public ValueListsTest {
protected:
    // Goes through the store itself and not through SQL, so names are written in the form the
    // look-ups expect. A failed insert fails the test and gives 0.
    qint64 insert(const JobRow& row)
    {
        const std::optional<qint64> id = store().InsertJob(row);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // A job with a reference point, a series with its curve copy, two
    // results (one with a picture) and its own reference curve.
    void fillJob(qint64 id, const QString& picture)
    {
        // Every row takes the job's own id as its id as well, so two filled jobs in one test never
        // collide on a key.
        exec(QString("insert into curve (id,name,orderid) values (%1,'Curve %1',%1)").arg(id));
        exec(QString("insert into curved (curveid,nr,orderid) values (%1,1,%1)").arg(id));
        exec(QString("insert into measure (id,qavdate,orderid) values (%1,'17.12.2026',%1)").arg(id));
        exec(QString("insert into curvem (curveid,nr,measid,orderid) values (%1,1,%1,%1)").arg(id));
        // Inserts two results in one statement. The one with an empty ImgId makes the delete deal
        // with a result that has no picture.
        exec(QString("insert into data (JobId,ImgId) values (%1,'%2'), (%1,'')").arg(id).arg(picture));
        test::writeFile(pictureFile(picture), "png");
    }
    QString pictureFile(const QString& imgId) const { return test::homeDir() + "/Img/" + imgId + ".png"; }
    QString imageFolder() const { return test::homeDir() + "/Img"; }

    // On the connection SetUp opened.
    static JobStore store() { return JobStore(); }
};
}  // namespace

TEST_F(JobStoreTest, ANameOrOrderNumberOfAnotherJobIsTakenTheJobsOwnIsNot)
{
    const qint64 first = insert(job("Label O'Neil", "A-1"));
    insert(job("Sleeve", "B-2"));
    // Counts with raw SQL to pin the stored form: the apostrophe is kept as the character with
    // code 1, so a query that compares with a plain apostrophe finds nothing.
    EXPECT_EQ(count(QString("select count(*) from orders where Name='Label O%1Neil'").arg(QChar(1))), 1);

    // ownId is the job being edited, and empty for a new one. A job may keep its own name, so its
    // own row must not count as a duplicate. The look-up is exact in case. The last text would
    // match every row if it were spliced into the statement, but as a bound value it is just a
    // name nobody has.
    struct Case {
        int column;
        QString text;
        QString ownId;
        bool taken;
    } cases[] = {
        {kNameColumn, "Label O'Neil", "", true},
        {kNameColumn, "Label O'Neil", QString::number(first), false},
        {kNameColumn, "label o'neil", "", false},
        {kNameColumn, "Sleeve", QString::number(first), true},
        {kOrderNoColumn, "A-1", "", true},
        {kOrderNoColumn, "A-1", QString::number(first), false},
        {kNameColumn, "x' or '1'='1", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store().ValueTaken(c.column, c.text, c.ownId), c.taken) << c.text.toStdString();
    // Odd texts must also pass without a database error, not merely give the right answer.
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST(NewCopyName, NumbersTheCopiesOfAJob)
{
    // The number is the highest one found plus one, and gaps are not filled: with (2) and (7)
    // taken the next is (8), not (3). Brackets that hold no number, such as (x), are passed over.
    // Without any number the second copy gets (2).
    struct Case {
        QString source;
        QStringList existing;
        QString expected;
    } cases[] = {
        {"S", {"S"}, "S Copy"},
        {"S", {"S", "S Copy"}, "S Copy (2)"},
        {"S", {"S", "S Copy", "S Copy (2)"}, "S Copy (3)"},
        {"S", {"S", "S Copy (2)", "S Copy (7)", "S Copy (x)"}, "S Copy (8)"},
        // The number follows a letter of the copy word when the blank is missing.
        {"S", {"S", "S Copy4)"}, "S Copy (5)"},
        // A name merely holding the copy's name counts as taken.
        {"S", {"S", "S Copy old"}, "S Copy (2)"},
        // A source that ends in a number in brackets counts it too.
        {"Job (5)", {"Job (5)"}, "Job (5) Copy (6)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewCopyName(c.source, "Copy", c.existing), c.expected) << c.source.toStdString();
}

TEST_F(JobStoreTest, CopiesAreFoundByAnExactPrefixWithoutWildcards)
{
    // The names are chosen to trip a LIKE pattern: 50% would also match 500 Copy, and the
    // underscore in 5_0 would also match 5x0.
    for (const char* name : {"50%", "50% Copy", "500 Copy", "5_0", "5x0", "O'Neil", "O'Neil Copy"})
        insert(job(name));
    EXPECT_EQ(store().NamesBeginningWith("50%"), (QStringList{"50%", "50% Copy"}));
    EXPECT_EQ(store().NamesBeginningWith("5_0"), QStringList{"5_0"});
    EXPECT_EQ(store().NamesBeginningWith("O'Neil"), (QStringList{"O'Neil", "O'Neil Copy"}));
}

TEST_F(JobStoreTest, ACopyTakesCustomerAndParametersButNoOrderNumberNorComment)
{
    JobRow source = job("S", "N-1");
    source[kCustomerColumn] = "Acme";
    source[kOperatorColumn] = "Anna";
    // Gives each parameter column its own text, so swapped columns show. The trailing apostrophe
    // sends every one of them through the quoting.
    for (int column = kOperatorColumn + 1; column <= kLastListColumn; ++column)
        source[column] = QString("P%1'").arg(column);
    source[kCommentColumn] = "keep out";
    const qint64 sourceId = insert(source);
    // Column 0 holds the id as text, and CopyJob gets a row that looks as if it had been loaded.
    source[0] = QString::number(sourceId);

    const std::optional<qint64> copyId = store().CopyJob(source, "S Copy", "18.12.2026", "Bob");
    ASSERT_TRUE(copyId.has_value());
    EXPECT_GT(*copyId, sourceId);
    const JobRow copy = store().LoadJob(*copyId).value();
    // Starts from the whole source and changes only what a copy may change, so a column that is
    // lost on the way fails the comparison.
    JobRow expected = source;
    expected[0] = QString::number(*copyId);
    expected[kOrderNoColumn] = "";
    expected[kNameColumn] = "S Copy";
    expected[kDateColumn] = "18.12.2026";
    expected[kOperatorColumn] = "Bob";
    expected[kCommentColumn] = "";
    EXPECT_EQ(copy, expected);
}

TEST_F(JobStoreTest, AnUpdateWithoutTheOrderNumberLeavesItAsStored)
{
    const qint64 id = insert(job("S", "N-1"));
    JobRow changed = job("T", "");
    changed[kCommentColumn] = "it's new";
    // The last argument says whether the order number is written. With false the empty one in the
    // row is ignored and N-1 stays; with true the same row clears it.
    ASSERT_TRUE(store().UpdateJob(id, changed, false));
    JobRow stored = store().LoadJob(id).value();
    EXPECT_EQ(stored[kOrderNoColumn], "N-1");
    EXPECT_EQ(stored[kNameColumn], "T");
    EXPECT_EQ(stored[kCommentColumn], "it's new");
    ASSERT_TRUE(store().UpdateJob(id, changed, true));
    EXPECT_EQ(store().LoadJob(id).value()[kOrderNoColumn], "");
}

TEST_F(JobStoreTest, DeletingAJobRemovesItsRowsAndPicturesButKeepsItsCurvesAndOtherJobs)
{
    const qint64 doomed = insert(job("Doomed"));
    // The second job is the control: a delete without a proper condition would take its rows and
    // its picture too.
    const qint64 kept = insert(job("Kept"));
    fillJob(doomed, "41-261217");
    fillJob(kept, "42-261217");
    // An id that is no picture id never reaches the file system.
    exec(QString("insert into data (JobId,ImgId) values (%1,'../escape')").arg(doomed));
    // This is where Img/../escape.png leads, so the file would vanish if the id were joined to the
    // folder unchecked.
    test::writeFile(test::homeDir() + "/escape.png", "keep");

    ASSERT_TRUE(store().DeleteJob(doomed, imageFolder()));
    // Table curve is not in this list, because a job's own reference curve outlives it; its row is
    // counted further down.
    for (const char* table : {"curved", "curvem", "measure"})
        EXPECT_EQ(count(QString("select count(*) from %1 where orderid=%2").arg(table).arg(doomed)), 0) << table;
    EXPECT_EQ(count(QString("select count(*) from data where JobId=%1").arg(doomed)), 0);
    EXPECT_EQ(count(QString("select count(*) from orders where id=%1").arg(doomed)), 0);
    EXPECT_FALSE(QFile::exists(pictureFile("41-261217")));
    EXPECT_TRUE(QFile::exists(test::homeDir() + "/escape.png"));
    EXPECT_EQ(count(QString("select count(*) from curve where orderid=%1").arg(doomed)), 1);

    EXPECT_EQ(count(QString("select count(*) from data where JobId=%1").arg(kept)), 2);
    EXPECT_EQ(count(QString("select count(*) from measure where orderid=%1").arg(kept)), 1);
    EXPECT_TRUE(QFile::exists(pictureFile("42-261217")));
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(JobStoreTest, AFailureAtTheSeriesStepDeletesNothing)
{
    const qint64 id = insert(job("Doomed"));
    fillJob(id, "41-261217");
    // The trigger makes the delete on measure fail with the text "locked". Being temporary, it
    // lives on this connection alone, which is the one the store uses as well.
    exec("create temp trigger refuse_series before delete on measure begin select raise(abort, 'locked'); end");

    EXPECT_FALSE(store().DeleteJob(id, imageFolder()));
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Delete order 44:5"});
    EXPECT_TRUE(Errlog->Lines.last().endsWith("44 Delete order 5 - locked"));
    // Rows already deleted before the failing step must be back, which only a rollback of the
    // whole cascade gives.
    for (const char* table : {"curved", "curvem", "measure"})
        EXPECT_EQ(count(QString("select count(*) from %1 where orderid=%2").arg(table).arg(id)), 1) << table;
    EXPECT_EQ(count(QString("select count(*) from data where JobId=%1").arg(id)), 2);
    EXPECT_EQ(count(QString("select count(*) from orders where id=%1").arg(id)), 1);
    // A file cannot be rolled back, so the picture may go only after the transaction has
    // succeeded.
    EXPECT_TRUE(QFile::exists(pictureFile("41-261217")));
}

TEST_F(JobStoreTest, AJobMadeAfterDeletingTheNewestGetsAFreshId)
{
    insert(job("First"));
    const qint64 newest = insert(job("Newest"));
    // Deleting the highest id is the critical case: SQLite's plain numbering takes the largest id
    // plus one. With jobs 1 and 2, deleting 2 would hand 2 out again, and anything still stored
    // under it would belong to the new job.
    ASSERT_TRUE(store().DeleteJob(newest, imageFolder()));
    const qint64 next = insert(job("Next"));
    EXPECT_GT(next, newest);
    // Its results, series and points are not those of the deleted job.
    EXPECT_EQ(store().SeriesCount(next), 0);
}

TEST_F(JobStoreTest, AFailedInsertIsReportedWithItsStatement)
{
    exec("drop table orders");
    EXPECT_FALSE(store().InsertJob(job("S")).has_value());
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Insert order 42:1"});
    // The log carries the statement, so a failed insert can be traced; the message box shows only
    // the code.
    EXPECT_TRUE(Errlog->Lines.last().contains("42 Insert order 1 insert into orders (Orderno,Name"));
    // A failed look-up refuses rather than lets a duplicate in.
    EXPECT_TRUE(store().ValueTaken(kNameColumn, "S", ""));
    EXPECT_EQ(store().SeriesCount(1), 0);
}
