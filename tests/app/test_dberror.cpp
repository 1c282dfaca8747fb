/*
 * Checks how database errors reach the user and the error log. A TDbOperation carries a number and
 * a title, and a failing step yields one dialog and one log line. The tests compare both texts,
 * and also cover the request to end the program and the errors raised before the log exists.
 */
#include "app/dberror.h"
#include "app/logobj.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "tests/support/errlogfixture.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace corvala;

namespace {
using LogFixture = ErrlogFixture;

// Opens an in-memory database under a connection name that the test has to remove again.
QSqlDatabase memoryDatabase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dberror-test");
    db.setDatabaseName(":memory:");
    db.open();
    QSqlQuery(db).exec("create table t (a integer)");
    return db;
}
}  // namespace

TEST(DatabaseErrors, DialogAndLogLineFollowTheConvention)
{
    LogFixture f;
    ReportDbError(19, "Delete curve", 1);
    TDbOperation insert(73, "Insert value");
    // logAs changes only the name in the log: the dialog says "Insert value", the log "Inser
    // value". The trailing space in the next operation's log name likewise gives two spaces before
    // the step.
    insert.logAs("Inser value", " ").failAt(1, "Insert into data (Job) VALUES ('x')");
    TDbOperation check(76, "Reference to DB");
    check.logAs("Reference to DB ").fail();

    EXPECT_EQ(f.recorder.texts(), (QStringList{"ERROR: Delete curve 19:1", "ERROR: Insert value 73:1",
                                               "ERROR: Reference to DB 76:1"}));
    EXPECT_EQ(f.texts(), (QStringList{"19 Delete curve 1", "73 Inser value 1 Insert into data (Job) VALUES ('x')",
                                      "76 Reference to DB  1"}));
    EXPECT_EQ(f.recorder.shown()[0].icon, DialogIcon::Error);
    EXPECT_FALSE(programEndRequested());
}

TEST(DatabaseErrors, FailingStepIsReportedWithItsNumberAndStatementOnOneLine)
{
    LogFixture f;
    QSqlDatabase db = memoryDatabase();
    {
        QSqlQuery q(db);
        TDbOperation op(42, "Insert order");
        EXPECT_TRUE(op.exec(1, q, "insert into t (a) values (?)", {5}));
        // The line break in the statement must become a space, or one error would fill two lines
        // of the log.
        EXPECT_FALSE(op.exec(2, q, "insert into\nmissing (a) values (?)", {"it's"}, true));
        EXPECT_TRUE(op.failed());
        EXPECT_EQ(op.step(), 2);
    }
    EXPECT_EQ(f.recorder.texts(), QStringList{"ERROR: Insert order 42:2"});
    ASSERT_EQ(f.texts().size(), 1);
    EXPECT_TRUE(f.texts()[0].startsWith("42 Insert order 2 insert into missing (a) values (?)"))
        << f.texts()[0].toStdString();
    EXPECT_EQ(f.log.Lines.size(), 1);  // one line in memory and in the file
    EXPECT_EQ(test::readFile(f.log.FileName).count('\n'), 1);
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("dberror-test");
}

TEST(DatabaseErrors, OperationsThatEndTheProgramAskTheApplicationToQuit)
{
    LogFixture f;
    TDbOperation lang(3, "Language Data");
    lang.endsProgram().failAt(1);
    EXPECT_TRUE(programEndRequested());
    EXPECT_EQ(f.recorder.texts(), QStringList{"ERROR: Language Data 3:1"});
    EXPECT_EQ(f.texts(), QStringList{"3 Language Data 1"});
}

TEST(DatabaseErrors, ErrorsOfTheStartUpReachTheErrorLogOnceItOpens)
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    // Without a log the lines have to wait in memory until AddWaitingErrorLines is called.
    Errlog = nullptr;
    {
        ErrorBoxesToErrorLog startUp(dialogs());
        ReportDbError(56, "Target values", 1);
        dialogs().error("Cannot load logo.bmp!\nSecond line");
        dialogs().information("Not an error");
    }
    // After the start-up only the database route logs.
    dialogs().error("Later box");
    EXPECT_EQ(recorder.texts(), (QStringList{"ERROR: Target values 56:1", "Cannot load logo.bmp!\nSecond line",
                                             "Not an error", "Later box"}));
    LogFixture f;
    AddWaitingErrorLines();
    EXPECT_EQ(f.texts(), (QStringList{"56 Target values 1", "Cannot load logo.bmp! Second line"}));
    // The waiting lines were taken out by the first call, so a second one adds no duplicates.
    AddWaitingErrorLines();
    EXPECT_EQ(f.texts().size(), 2);
}
