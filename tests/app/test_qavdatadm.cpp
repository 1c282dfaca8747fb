/*
 * Runs the database module against real SQLite files, from creating the tables through to locks, a
 * full disk and refused commits. Program sets up folders, log and dialog recorder, and its module
 * opens each connection when first asked for it, so a test prepares files and paths before that
 * call. Failing statements go through TDbOperation, which shows one dialog and writes one log line
 * with SQLite's reason. Tests then read the tables again to prove that a failed step changed
 * nothing.
 */
#include "app/dberror.h"
#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "app/optionsstore.h"
#include "lang/langdb.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

using namespace corvala;

namespace {
// Each row of table_info describes a column, with the name in field 1 and the declared type in
// field 2. An unknown table gives no rows and therefore an empty list, not an error.
QStringList columnsOf(QSqlDatabase db, const QString& table)
{
    QStringList names;
    QSqlQuery q(db);
    q.exec("PRAGMA table_info(" + table + ")");
    while (q.next())
        names << q.value(1).toString() + ":" + q.value(2).toString();
    return names;
}

// A failed statement adds its error text to the list, so the comparison in the test fails and
// shows the reason.
QStringList column0(QSqlDatabase db, const QString& sql)
{
    QStringList values;
    QSqlQuery q(db);
    if (!q.exec(sql))
        values << "failed: " + q.lastError().text();
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// The program folder with its data and log folders, the error log and a
// recording dialog service, as the running program has them.
struct Program {
    // The folders must exist before the log is loaded and a connection is opened, since SQLite
    // creates a missing file but not a missing folder. The end request and gsCustDBPath are global
    // and may still hold what an earlier test left.
    Program(int busyTimeoutMs = 5000) : module(busyTimeoutMs)
    {
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        log.Load();
        Errlog = &log;
        resetProgramEndRequest();
        gsCustDBPath.clear();
    }
    ~Program()
    {
        // The global pointer is cleared before the members go, so it never points to a destroyed
        // log.
        Errlog = nullptr;
        gsCustDBPath.clear();
    }
    QStringList logTexts() const
    {
        QStringList texts;
        // Drops the first two tab-separated fields of each line and keeps the rest, which holds
        // the operation number, name, step and reason.
        for (const QString& line : log.Lines)
            texts << line.section('\t', 2);
        return texts;
    }

    // Members are destroyed in reverse order: the module closes its connections while the log and
    // the recorder still exist, and the scope gives up the recorder before the recorder goes.
    RecordingDialogs recorder;
    ScopedDialogs scope{recorder};
    TLog log{"ERRLOG"};
    TQavDataDm module;
};

QString dbFile()
{
    return paths::dataDir() + "/" + kDatabaseFileName;
}
}  // namespace

TEST(DatabaseModule, CreatesEveryTableInItsColumnOrder)
{
    Program p;
    QSqlDatabase db = p.module.db();
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    EXPECT_TRUE(QFile::exists(dbFile()));

    const QStringList data = columnsOf(db, "data");
    ASSERT_EQ(data.size(), 32);
    EXPECT_EQ(data[0], "Id:INTEGER");
    EXPECT_EQ(data[4], "Dotarea:REAL");
    EXPECT_EQ(data[15], "PlateType:TEXT");
    EXPECT_EQ(data[27], "ImgId:TEXT");
    EXPECT_EQ(data[30], "Ppi:INTEGER");
    EXPECT_EQ(data[31], "PlateTypeId:SMALLINT");
    const QStringList orders = columnsOf(db, "orders");
    ASSERT_EQ(orders.size(), 26);
    EXPECT_EQ(orders[5], "Operator:TEXT");
    EXPECT_EQ(orders[24], "Finishing:TEXT");
    EXPECT_EQ(columnsOf(db, "parameters"), (QStringList{"combonr:INTEGER", "nr:INTEGER", "text:TEXT"}));
    EXPECT_EQ(columnsOf(db, "curve"), (QStringList{"id:INTEGER", "name:TEXT", "orderid:INTEGER"}));
    EXPECT_EQ(columnsOf(db, "curved").size(), 7);
    EXPECT_EQ(columnsOf(db, "measure")[5], "Operator:TEXT");
    EXPECT_EQ(columnsOf(db, "curvem").size(), 9);
    EXPECT_EQ(columnsOf(db, "Targetmeas")[7], "Status:TEXT");
    const QStringList targetdata = columnsOf(db, "Targetdata");
    ASSERT_EQ(targetdata.size(), 13);
    EXPECT_EQ(targetdata[1], "nr:INTEGER");
    EXPECT_EQ(targetdata[11], "measid:INTEGER");
    EXPECT_EQ(targetdata[12], "ImgId:TEXT");
    // The customer table belongs to the customer connection.
    EXPECT_TRUE(columnsOf(db, "customer").isEmpty());
    // Asking for dbCust() creates the customer table. With gsCustDBPath empty both connections use
    // the same file, so the check that the table is absent has to run before this call.
    const QStringList customer = columnsOf(p.module.dbCust(), "customer");
    ASSERT_EQ(customer.size(), 15);
    EXPECT_EQ(customer[8], "State:TEXT");
    EXPECT_EQ(customer[14], "Qavdate:TEXT");
}

TEST(DatabaseModule, ConnectionSettingsAndIdsThatAreNeverReused)
{
    Program p;
    QSqlDatabase db = p.module.db();
    EXPECT_EQ(column0(db, "PRAGMA journal_mode"), QStringList{"wal"});
    // SQLite's LIKE ignores the case of ASCII letters by default and would give 1 here. The
    // searches for languages that do not fold case depend on this setting.
    EXPECT_EQ(column0(db, "select 'abc' like 'ABC', 'abc' like 'a%'"), QStringList{"0"});
    // SQLite's own LOWER changes only ASCII letters, so the umlauts show that the connection has a
    // replacement.
    EXPECT_EQ(column0(db, QString::fromUtf8("select LOWER('ÄÖÜ Straße')")),
              QStringList{QString::fromUtf8("äöü straße")});
    QSqlQuery q(db);
    q.exec(QString::fromUtf8("insert into orders (Name) values ('Zebra'), ('Äpfel'), ('apple')"));
    // Plain byte order would put "Zebra" first and the umlaut last.
    EXPECT_EQ(column0(db, "select Name from orders order by Name collate LOCALE"),
              (QStringList{QString::fromUtf8("Äpfel"), "apple", "Zebra"}));
    q.exec("delete from orders where Id = 3");
    // With a plain integer key SQLite would give the new row the highest Id plus one, which is 3
    // again, and old references would point to the wrong order. The expected Id is 4.
    q.exec("insert into orders (Name) values ('new')");
    EXPECT_EQ(column0(db, "select max(Id) from orders"), QStringList{"4"});

    // Closing and using again reconnects with the same settings.
    p.module.closeDb();
    // The LIKE setting belongs to the connection and not to the file, so it has to be applied
    // again at each opening.
    EXPECT_EQ(column0(p.module.db(), "select 'a' like 'A'"), QStringList{"0"});
}

TEST(DatabaseModule, LanguageConnectionReadsTheGeneratedTablesReadOnly)
{
    Program p;
    QList<lang::LangRow> rows;
    QString error;
    ASSERT_TRUE(lang::parseLanguageSource("L1\t6011\t1\t1\t&Search Data\nL2\t552\t\t1\tStandard\n"
                                          "L2\t552\t\t2\tStandard (de)\n",
                                          &rows, &error));
    QDir().mkpath(paths::languageDir());
    // The file has to be in place before dbLang() opens it, as that connection only reads.
    ASSERT_TRUE(lang::writeLanguageDatabase(paths::languageDir() + "/l1.db", lang::withEnglishFallback(rows), &error));

    QSqlDatabase lang = p.module.dbLang();
    ASSERT_TRUE(lang.isOpen()) << lang.lastError().text().toStdString();
    EXPECT_EQ(column0(lang, "select text from L2 where nr = 552 and lang = 2"), QStringList{"Standard (de)"});
    // Only language 1 was given for this text. The fallback wrote that text for the other
    // languages, so language 5 finds a row.
    EXPECT_EQ(column0(lang, "select text from L1 where tag = 6011 and lang = 5"), QStringList{"&Search Data"});
    QSqlQuery q(lang);
    EXPECT_FALSE(q.exec("delete from L2"));
    // One number with two given languages became eight rows, one for each language, and the
    // refused delete removed none.
    EXPECT_EQ(column0(lang, "select count(*) from L2"), QStringList{"8"});
}

TEST(DatabaseModule, SharedCustomerFolderLeavesTheMainDatabaseLocal)
{
    Program p;
    const QString shared = test::scratchDir("Corvala") + "/data";
    QDir().mkpath(shared);
    // The folder is passed with a trailing slash, and the chosen path must still come out without
    // a doubled one.
    const CustomerFolderChoice choice = ChooseCustomerFolder(test::scratchDir("Corvala") + "/", "1");
    ASSERT_EQ(choice.custDbPath, shared);
    // Must be set before the first dbCust() call, because the path is used when the connection
    // opens.
    gsCustDBPath = choice.custDbPath;

    QSqlQuery(p.module.dbCust()).exec("insert into customer (Company) values ('Shared Ltd')");
    QSqlQuery(p.module.db()).exec("insert into data (Job) values ('local')");
    EXPECT_TRUE(QFile::exists(shared + "/" + kDatabaseFileName));
    EXPECT_EQ(p.module.folderOf(kDbConnection), paths::programDir() + "/data");
    EXPECT_EQ(column0(p.module.dbCust(), "select Company from customer"), QStringList{"Shared Ltd"});
    EXPECT_EQ(column0(p.module.db(), "select Job from data"), QStringList{"local"});

    // Back to the local folder once the connection is closed.
    gsCustDBPath.clear();
    // Clearing the path does not move an open connection. Only after this close does the next
    // dbCust() open the local file, whose customer table is still empty.
    p.module.closeCust();
    EXPECT_EQ(column0(p.module.dbCust(), "select count(*) from customer"), QStringList{"0"});
}

TEST(CustomerFolderChoice, SharingNeedsTheSiblingsDataFolder)
{
    const QString sibling = test::scratchDir("sibling");
    QDir().mkpath(sibling + "/data");
    const QString missing = test::scratchDir("nodata");

    const CustomerFolderChoice none = ChooseCustomerFolder("", "1");
    EXPECT_FALSE(none.changes);

    // Sharing takes effect only if the folder has a data folder inside it, and the path returned
    // is that inner folder.
    const CustomerFolderChoice on = ChooseCustomerFolder(sibling, "1");
    EXPECT_TRUE(on.changes);
    EXPECT_EQ(on.custDbPath, sibling + "/data");
    EXPECT_TRUE(on.shareTicked);
    EXPECT_EQ(on.shareEnabled, std::optional<bool>(true));
    EXPECT_FALSE(on.writeShareOff);

    // With no data folder the share is unticked and disabled, and writeShareOff asks the caller to
    // store that. The path stays empty, which means the local folder.
    const CustomerFolderChoice gone = ChooseCustomerFolder(missing, "1");
    EXPECT_TRUE(gone.custDbPath.isEmpty());
    EXPECT_FALSE(gone.shareTicked);
    EXPECT_EQ(gone.shareEnabled, std::optional<bool>(false));
    EXPECT_TRUE(gone.writeShareOff);

    // Switched off by choice, so there is nothing to write back, and shareEnabled stays without a
    // value: the folder was not the reason.
    const CustomerFolderChoice off = ChooseCustomerFolder(sibling, "0");
    EXPECT_TRUE(off.changes);
    EXPECT_TRUE(off.custDbPath.isEmpty());
    EXPECT_FALSE(off.shareTicked);
    EXPECT_FALSE(off.shareEnabled.has_value());
}

TEST(DatabaseModule, MissingDataFolderEndsTheProgramAndTheQueryReportsIt)
{
    Program p;
    // Removed before the first db() call, so it is the opening that fails. That requests the
    // program's end, while the query on the closed connection still reports the reason.
    QDir(paths::dataDir()).removeRecursively();
    QSqlQuery q(p.module.db());
    TDbOperation op(19, "Delete curve");
    EXPECT_FALSE(op.exec(1, q, "delete from curve where id = ?", {1}));
    EXPECT_TRUE(programEndRequested());
    // The numbers are those of the operation and the step: 19 from the constructor and 1 from
    // exec.
    EXPECT_EQ(p.recorder.texts(), QStringList{"ERROR: Delete curve 19:1"});
    EXPECT_EQ(p.logTexts(), QStringList{"19 Delete curve 1 - unable to open database file"});
}

TEST(DatabaseReliability, ForeignFileIsReportedAndLeftUntouched)
{
    Program p;
    const QByteArray foreign = QByteArray("this is not a database\n").repeated(200);
    // Written before the first db() call. SQLite finds out that the file is foreign when it reads
    // it, not when it opens it, so the first statement carries the error.
    test::writeFile(dbFile(), foreign);

    QSqlQuery q(p.module.db());
    TDbOperation op(17, "Load curve");
    EXPECT_FALSE(op.exec(1, q, "select id, name from curve"));
    EXPECT_EQ(p.recorder.texts(), QStringList{"ERROR: Load curve 17:1"});
    EXPECT_EQ(p.logTexts(), QStringList{"17 Load curve 1 - file is not a database"});
    // Unlike a missing folder, a foreign main file does not end the program by itself.
    EXPECT_FALSE(programEndRequested());
    EXPECT_EQ(test::readFile(dbFile()), foreign);

    // A damaged language database ends the program after its dialog.
    const QString langFile = test::writeFile(paths::languageDir() + "/l1.db", foreign);
    QSqlQuery texts(p.module.dbLang());
    TDbOperation load(2, "Language Data");
    // Makes a failure of this operation request the program's end as well, after the dialog and
    // the log line.
    load.endsProgram();
    EXPECT_FALSE(load.exec(1, texts, "select tag, type, text from L1 where lang = ?", {1}));
    EXPECT_TRUE(programEndRequested());
    EXPECT_EQ(p.logTexts().last(), "2 Language Data 1 - file is not a database");
    EXPECT_EQ(test::readFile(langFile), foreign);
}

TEST(DatabaseReliability, LockedDatabaseFailsTheStepWithoutChangingTheTable)
{
    // A wait of 100 ms instead of the default 5000 keeps the test short, since the lock is held
    // for longer than either.
    Program p(100);
    QSqlQuery(p.module.db()).exec("insert into curve (id, name, orderid) values (1, 'kept', 0)");
    // The program holds its database alone, with the log's index in its own
    // memory: no shared-memory file whose refused write would end it.
    EXPECT_FALSE(QFile::exists(dbFile() + "-shm"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &other), SQLITE_OK);
    // Busy here proves that the program's connection keeps its lock between statements.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_BUSY);

    // Another program that took the file while the program let it go.
    p.module.closeDb();
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // This row stays in the open transaction and vanishes with the ROLLBACK, so it must not show
    // up in the final read.
    ASSERT_EQ(sqlite3_exec(other, "insert into curve (id, name, orderid) values (9, 'pending', 0)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    QSqlQuery q(p.module.db());
    TDbOperation op(18, "Save curve");
    EXPECT_FALSE(op.exec(1, q, "insert into curve (id, name, orderid) values (2, 'new', 0)"));
    // The lock has to go before the table is read again below, or that read would fail too.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(p.recorder.texts(), QStringList{"ERROR: Save curve 18:1"});
    EXPECT_EQ(p.logTexts(), QStringList{"18 Save curve 1 - database is locked"});
    EXPECT_EQ(column0(p.module.db(), "select name from curve"), QStringList{"kept"});
    // Nothing is retried, but the next operation works once the lock is gone.
    QSqlQuery again(p.module.db());
    // The same operation object can be used again after a failure; only the step number differs.
    EXPECT_TRUE(op.exec(2, again, "insert into curve (id, name, orderid) values (2, 'new', 0)"));
}

TEST(DatabaseReliability, FullDiskRollsBackTheWholeOperation)
{
    Program p;
    QSqlDatabase db = p.module.db();
    QSqlQuery q(db);
    q.exec("insert into curve (id, name, orderid) values (1, 'old', 0)");
    q.exec("insert into curved (curveid, nr, pos, ref) values (1, 1, 0, 0), (1, 2, 100, 100)");
    // Full disk, injected: the file may not grow by a single page.
    q.exec("PRAGMA max_page_count");
    q.next();
    // The old limit is kept so that it can be put back after the failure.
    const QString pages = q.value(0).toString();
    QSqlQuery count(db);
    count.exec("PRAGMA page_count");
    count.next();
    // The limit becomes the present size, so any statement that needs another page fails as on a
    // full disk.
    q.exec("PRAGMA max_page_count = " + count.value(0).toString());

    // Needs several pages at SQLite's usual page sizes, more than the delete before it can free.
    // SQLite accepts text in a column declared for numbers.
    const QString bigText(20000, QChar('x'));
    TDbOperation op(18, "Save curve");
    {
        // The transaction is never committed, so leaving the block rolls it back. The query must
        // see the result only after that, which is why the block ends before the checks.
        TDbTransaction transaction(db);
        ASSERT_TRUE(transaction.begun());
        ASSERT_TRUE(op.exec(1, q, "delete from curved where curveid = 1"));
        EXPECT_FALSE(op.exec(2, q, "insert into curved (curveid, nr, pos, ref) values (1, 1, ?, 0)", {bigText}));
    }
    q.exec("PRAGMA max_page_count = " + pages);

    EXPECT_EQ(p.recorder.texts(), QStringList{"ERROR: Save curve 18:2"});
    EXPECT_EQ(p.logTexts(), QStringList{"18 Save curve 2 - database or disk is full"});
    // Both rows are back: the delete in step 1 succeeded but was undone together with the failed
    // insert.
    EXPECT_EQ(column0(db, "select count(*) from curved where curveid = 1"), QStringList{"2"});
}

namespace {
// Qt hands out the driver's handle in a QVariant whose data is the sqlite3 pointer itself, hence
// the cast to a pointer to a pointer. The result is valid only while the connection stays open.
sqlite3* handleOf(const QSqlDatabase& db)
{
    return *static_cast<sqlite3* const*>(db.driver()->handle().data());
}
// A nonzero result from a commit hook makes SQLite turn the COMMIT into a ROLLBACK.
int refuseCommit(void*)
{
    return 1;  // as SQLite's own refusal at COMMIT: the transaction is rolled back
}
}  // namespace

// A COMMIT that fails is no success: the change is rolled back whole, the
// connection is out of the transaction, and the report carries SQLite's reason.
TEST(DatabaseReliability, AFailedCommitRollsBackAndIsReportedWithItsReason)
{
    Program p;
    QSqlDatabase db = p.module.db();
    ASSERT_TRUE(QSqlQuery(db).exec("insert into parameters (combonr, nr, text) values (1, 1, 'clRed')"));
    // The hook stays on the connection until it is replaced, so it also refuses the commit inside
    // StoreCurveColors further down.
    sqlite3_commit_hook(handleOf(db), refuseCommit, nullptr);
    {
        TDbTransaction transaction(db);
        ASSERT_TRUE(transaction.begun());
        ASSERT_TRUE(QSqlQuery(db).exec("update parameters set text='clBlue' where combonr=1"));
        EXPECT_FALSE(transaction.commit());
        // After the failed commit no transaction is left, so the destructor has nothing to roll
        // back.
        EXPECT_FALSE(transaction.begun());
        EXPECT_FALSE(DbFailureReason(transaction.error()).isEmpty());
    }
    // Nonzero means autocommit is on, that is, no transaction is open. A connection left inside
    // one would draw later statements into it.
    EXPECT_NE(sqlite3_get_autocommit(handleOf(db)), 0);

    // Through a store: one box, one log line ending with the reason, nothing kept.
    const QList<QColor> colours(kCurveColorCount, QColor(Qt::green));
    EXPECT_FALSE(StoreCurveColors(db, colours));
    // Removed only after the store call, so that later statements on this connection can commit
    // again.
    sqlite3_commit_hook(handleOf(db), nullptr, nullptr);
    // The direct commit above only returned its error and showed nothing; the single dialog comes
    // from the store.
    EXPECT_EQ(p.recorder.texts().size(), 1);
    ASSERT_EQ(p.logTexts().size(), 1);
    EXPECT_TRUE(p.logTexts()[0].endsWith(" - constraint failed")) << p.logTexts()[0].toStdString();
    EXPECT_EQ(column0(db, "select text from parameters where combonr=1"), QStringList{"clRed"});
    EXPECT_NE(sqlite3_get_autocommit(handleOf(db)), 0);
}

TEST(CustomerTableUpgrade, OldLayoutGetsStateAndKeepsItsRowsOnce)
{
    Program p;
    {
        // A customer table of the layout before State.
        sqlite3* raw = nullptr;
        // Uses SQLite directly, before the module has a connection, because dbCust() would create
        // the table in the new layout.
        sqlite3_open(dbFile().toUtf8().constData(), &raw);
        sqlite3_exec(raw,
                     "CREATE TABLE customer (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nr TEXT, Company TEXT, "
                     "Contact TEXT, Address TEXT, Zip TEXT, City TEXT, Country TEXT, Phone TEXT, Mobile TEXT, "
                     "Fax TEXT, Email TEXT, Comment TEXT, Qavdate TEXT);"
                     "INSERT INTO customer (Nr, Company, City, Qavdate) VALUES (17, 'Acme', 'Rome', '01.02.2020');"
                     "INSERT INTO customer (Company) VALUES ('Beta');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    QString error;
    // The upgrade puts State at position 8, between City and Country, and keeps the old table as
    // Customer_Old. Existing rows get "0" there, so joining the columns gives "Acme|17|Rome|0".
    ASSERT_TRUE(p.module.UpgradeCustomerTable(&error)) << error.toStdString();
    QSqlDatabase cust = p.module.dbCust();
    const QStringList columns = columnsOf(cust, "customer");
    ASSERT_EQ(columns.size(), 15);
    EXPECT_EQ(columns[8], "State:TEXT");
    EXPECT_EQ(column0(cust, "select Company || '|' || Nr || '|' || City || '|' || State from customer where Company = 'Acme'"),
              (QStringList{"Acme|17|Rome|0"}));
    EXPECT_EQ(column0(cust, "select count(*) from customer"), QStringList{"2"});
    EXPECT_EQ(column0(cust, "select count(*) from Customer_Old"), QStringList{"2"});

    // A second run finds State and changes nothing.
    QSqlQuery(cust).exec("insert into Customer_Old (Company) values ('marker')");
    ASSERT_TRUE(p.module.UpgradeCustomerTable(&error));
    EXPECT_EQ(column0(p.module.dbCust(), "select count(*) from Customer_Old"), QStringList{"3"});
}

TEST(CustomerTableUpgrade, ExistingArchiveIsNeverOverwritten)
{
    Program p;
    {
        sqlite3* raw = nullptr;
        sqlite3_open(dbFile().toUtf8().constData(), &raw);
        // The old layout again, but with a Customer_Old table already there, so the name the
        // upgrade needs for its archive is taken.
        sqlite3_exec(raw,
                     "CREATE TABLE customer (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nr TEXT, Company TEXT, "
                     "Contact TEXT, Address TEXT, Zip TEXT, City TEXT, Country TEXT, Phone TEXT, Mobile TEXT, "
                     "Fax TEXT, Email TEXT, Comment TEXT, Qavdate TEXT);"
                     "INSERT INTO customer (Company) VALUES ('Acme');"
                     "CREATE TABLE Customer_Old (Company TEXT); INSERT INTO Customer_Old VALUES ('earlier');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    QString error;
    EXPECT_FALSE(p.module.UpgradeCustomerTable(&error));
    EXPECT_FALSE(error.isEmpty());
    QSqlDatabase cust = p.module.dbCust();
    // Still 14 columns, so the upgrade stopped without touching the table, and opening it through
    // dbCust() does not add State either.
    EXPECT_EQ(columnsOf(cust, "customer").size(), 14);
    EXPECT_EQ(column0(cust, "select Company from customer"), QStringList{"Acme"});
    EXPECT_EQ(column0(cust, "select Company from Customer_Old"), QStringList{"earlier"});
    // The table under construction must be gone as well, since a leftover would be in the way of a
    // later upgrade.
    EXPECT_EQ(column0(cust, "select count(*) from sqlite_master where name = 'NewCustomer'"), QStringList{"0"});
}
