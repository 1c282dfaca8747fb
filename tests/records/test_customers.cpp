// The customer store and the customers window: duplicates refused, texts
// with apostrophes stored as every other write stores them, the id of the
// row this connection inserted, the number that follows the id when
// customer numbers are not used, the old table layout upgraded, failures
// reported by their operation; and the window with the jobs window beside
// it: its customer selected, its box refilled, changes asked for on leaving.

#include "records/frmcustomer.h"

#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "app/qavregedit.h"
#include "app/kxbutton.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmpreview.h"
#include "records/frmprintcust.h"
#include "records/frmprintselect.h"
#include "tests/records/printcommand.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>

using namespace corvala;

namespace {
// The jobs window as the customers window sees it.
class FakeJobsWindow : public QDialog, public JobsWindow {
public:
    QWidget* form() override { return this; }
    // The flag of each call is appended in call order, so a test can check both how often the box
    // was refilled and with which argument; an empty list means no refill was asked for.
    void FillCombos(bool customersOnly) override { refills << customersOnly; }
    QString JobNameShown() const override { return QStringLiteral("Job 1"); }
    // Returns the public field as it stands at the moment of the call, so a test has to set it
    // before it shows the customers window.
    QString CustomerShown() const override { return customer; }
    QString customer;
    QList<bool> refills;
};

// The settings dialog's `CheckCustoNo`.
class FakeSettings : public QDialog, public SettingsDialog {
public:
    QWidget* form() override { return this; }
    bool CustoNoUsed() const override { return custoNoUsed; }
    void SetShareCustDB(bool, std::optional<bool>) override {}
    QString DeviceSerial() const override { return {}; }
    bool custoNoUsed = false;
};

// Puts up the globals that the store and the window work with, for one test at a time. The helpers
// read the customer table directly through dbCust(), so a test compares what was really stored
// with what the window displays.
class Customers : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        QavDataDm = new TQavDataDm;
        Errlog = new TLog("ERRLOG");
        // Unset for the length of the test; TearDown sets it to 1 again for whatever runs next in
        // the process.
        qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
        const std::pair<int, const char*> texts[] = {{30, "New record"},      {100, "Company?"},
                                                     {101, "Save changes?"},  {102, "Record added"},
                                                     {103, "Record saved"},   {104, "Record deleted"},
                                                     {106, "Customer exists"}, {107, "Number exists"},
                                                     {108, "Delete?"}};
        // The expected dialog and status texts in the tests are these strings: number 106, for
        // example, is what the tests see as "Customer exists". Changing a text here means changing
        // the expectations too.
        for (const auto& [nr, text] : texts)
            gsLangText.set(nr, QString::fromLatin1(text));
        // The registered windows are members of the fixture, so these pointers hold just as long
        // as the fixture does; TearDown has to clear them.
        Windows().FrmOrders = &jobs;
        Windows().FrmOptions = &settings;
    }
    void TearDown() override
    {
        Windows().FrmOrders = nullptr;
        Windows().FrmOptions = nullptr;
        // These globals outlive a test. Left as they are, a loaded id, a modified flag or a search
        // condition would carry over into the next test's window.
        gLoadedCustomerId.clear();
        gCustomerModified = false;
        gsCustFilter = {};
        gBusy = false;
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone: the
    // calling test is marked failed but runs on.
    static void exec(const QString& sql)
    {
        QSqlQuery query(QavDataDm->dbCust());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << query.lastError().text().toStdString();
    }
    // Gives the first column of the result, one string per row. EXPECT is used because the
    // function returns a value; a failing query yields an empty list, since next() then finds no
    // row.
    static QStringList column(const QString& sql)
    {
        QSqlQuery query(QavDataDm->dbCust());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }
    // The name is pasted between quotes, so it must be given in its stored form, with character 1
    // in place of an apostrophe. An unknown company gives an empty string, not an error.
    static QString idOf(const QString& company)
    {
        return column("select id from customer where company='" + company + "'").value(0);
    }
    // Drops the first two tab-separated fields of each log line and keeps everything from the
    // third on, so expectations need not depend on what those leading fields hold.
    QStringList logTexts() const
    {
        QStringList texts;
        for (const QString& line : Errlog->Lines)
            texts << line.section('\t', 2);
        return texts;
    }

    // The order of these members matters: `scoped` is built with a reference to `recorded`, so
    // `recorded` has to be declared before it and is destroyed after it.
    FakeJobsWindow jobs;
    FakeSettings settings;
    RecordingDialogs recorded;
    ScopedDialogs scoped{recorded};
};

// A window shown with Acme (number 10) and Beta (number 20) listed.
class CustomersWindow : public Customers {
protected:
    void SetUp() override
    {
        // The base goes first because exec needs the data module it creates.
        Customers::SetUp();
        exec("insert into customer (Nr, Company, Contact, City) values ('10', 'Acme', 'Ann', 'Rome'),"
             " ('20', 'Beta', 'Bob', 'Oslo')");
    }
    void TearDown() override
    {
        // The window is destroyed while the data module, the log and the registered windows still
        // exist; the base takes them away afterwards.
        window.reset();
        Customers::TearDown();
    }
    // The new window is constructed before the assignment destroys an old one. Tests that open a
    // second window therefore call window.reset() first, so that two never exist together.
    TFrmCustomer& shown()
    {
        window = std::make_unique<TFrmCustomer>();
        window->show();
        return *window;
    }
    // Grid rows are counted from 1 here because row 0 is the heading. A company that is not listed
    // gives -1, which must not be passed on to clickRow.
    int rowOf(const QString& company) const
    {
        for (int row = 1; row < window->sgCustomer->rowCount(); ++row)
            if (window->sgCustomer->cell(kCompanyColumn, row) == company)
                return row;
        return -1;
    }
    void clickRow(int row)
    {
        QTableWidget* table = window->sgCustomer->table();
        // The adapter counts the heading as row 0 while the table's model starts with the first
        // customer, hence the minus one: grid row 2 is model row 1. The rectangle is in viewport
        // coordinates, so the click goes to the viewport.
        const QPoint centre = table->visualRect(table->model()->index(row - 1, kCompanyColumn)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    }
    // Sends key events instead of calling setText, so the edit reports the change as typed by the
    // user. Deleting first lets an empty text clear the field, which the case with no number
    // relies on.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void click(TkxButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20)); }

    std::unique_ptr<TFrmCustomer> window;
};
}  // namespace

TEST_F(Customers, EveryFailingStatementIsReportedByItsOperation)
{
    // With the table gone, any statement on it fails, so one test can walk through all six
    // operations of the store.
    exec("drop table customer");
    CustomerStore store;
    EXPECT_FALSE(store.LoadCustomers({}).has_value());
    EXPECT_FALSE(store.LoadCustomer(1).has_value());
    EXPECT_FALSE(store.ValueTaken(kCompanyColumn, "Acme", "").has_value());
    EXPECT_FALSE(store.InsertCustomer({"?,?", {"1", "Acme"}}).has_value());
    EXPECT_FALSE(store.UpdateCustomer(1, EmptyCustomerRow()));
    EXPECT_FALSE(store.DeleteCustomer(1));
    // The dialog names the operation and then two numbers, while the log puts the first number in
    // front: the failed insert is "Insert customer 13:1" here and "13 Insert customer 1" in the
    // log.
    EXPECT_EQ(recorded.texts(),
              (QStringList{"ERROR: Load customer data 15:2", "ERROR: Load customer data 15:1",
                           "ERROR: Check customer 13:2", "ERROR: Insert customer 13:1",
                           "ERROR: Change customer data 17:1", "ERROR: Delete customer 16:1"}));
    const QStringList log = logTexts();
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log[3].startsWith("13 Insert customer 1 Insert into customer (Nr,Company")) << log[3].toStdString();
    // Each line ends with SQLite's reason.
    for (const QString& line : log)
        EXPECT_TRUE(line.endsWith(" - no such table: customer")) << line.toStdString();
    // The update's line has two spaces before the dash because no statement text stands between
    // them, unlike the insert's line, which quotes its SQL.
    EXPECT_EQ(log[4], "17 Change customer data 1  - no such table: customer");
}

TEST_F(Customers, OldTableWithoutStateIsUpgradedWhenTheWindowIsShown)
{
    // Constructed while the table still has its current layout. The old table is put in place
    // afterwards, so the upgrade has to happen on show, not in the constructor.
    TFrmCustomer window;
    // A table of the layout before State, as an older program left it.
    exec("drop table customer");
    exec("create table customer (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nr TEXT, Company TEXT, Contact TEXT,"
         " Address TEXT, Zip TEXT, City TEXT, Country TEXT, Phone TEXT, Mobile TEXT, Fax TEXT, Email TEXT,"
         " Comment TEXT, Qavdate TEXT)");
    exec("insert into customer (Company, Phone, Email) values ('Old', '555', 'old@example.com')");
    window.show();
    EXPECT_TRUE(QavDataDm->dbCust().record("customer").contains("State"));
    EXPECT_EQ(window.sgCustomer->cell(kCompanyColumn, 1), "Old");
    // Counting Id as 0, Phone is column 8 and Email column 11 in the old table. In the grid they
    // stand at 9 and 12, one further on, which leaves a place for State ahead of them.
    EXPECT_EQ(window.sgCustomer->cell(9, 1), "555");
    EXPECT_EQ(window.sgCustomer->cell(12, 1), "old@example.com");
    EXPECT_TRUE(recorded.texts().isEmpty()) << recorded.texts().join('|').toStdString();
}

TEST_F(CustomersWindow, ApostropheIsStoredEscapedAndFoundByTheDuplicateTestAndTheJobsCard)
{
    shown();
    click(window->btnNew);
    QTest::keyClicks(window->eCompany, "L'Atelier");
    QTest::keyClicks(window->eCity, "Lyon");
    click(window->btnSave);
    // The apostrophe is stored as character 1, and the grid turns it back into an apostrophe for
    // display.
    EXPECT_EQ(column("select company from customer where city='Lyon'"), QStringList{QString("L") + QChar(1) + "Atelier"});
    EXPECT_EQ(window->sgCustomer->cell(kCompanyColumn, window->sgCustomer->currentRow()), "L'Atelier");
    EXPECT_EQ(gLoadedCustomerId, idOf(QString("L") + QChar(1) + "Atelier"));
    EXPECT_EQ(window->StatusText(1), "Record added");
    // One save, one refill, and with the flag for customers only.
    EXPECT_EQ(jobs.refills, QList<bool>{true});

    // The card is asked for with a plain apostrophe and still finds the stored row. The fields
    // left blank add no empty lines.
    EXPECT_EQ(CustomerStore().Card("L'Atelier"), "L'Atelier\nLyon\n");
    EXPECT_EQ(CustomerStore().Companies(), (QStringList{"Acme", "Beta", "L'Atelier"}));

    // The same company typed as a new customer is refused.
    click(window->btnNew);
    QTest::keyClicks(window->eCompany, "L'Atelier");
    click(window->btnSave);
    EXPECT_EQ(recorded.texts(), QStringList{"Customer exists"});
    EXPECT_EQ(column("select count(*) from customer"), QStringList{"3"});
}

// The trigger adds Other right after Gamma, so Other gets the higher id. Taking the largest id as
// the new customer's would select the wrong row; the id has to be that of the connection's own
// insert. The trigger's condition keeps it from answering its own row.
TEST_F(CustomersWindow, NewCustomerIsTheInsertedRowEvenWhenAnotherRowArrivesWithIt)
{
    // Another program writing the shared file at the same moment.
    exec("create trigger other_program after insert on customer when new.Company <> 'Other'"
         " begin insert into customer (Company) values ('Other'); end");
    shown();
    click(window->btnNew);
    QTest::keyClicks(window->eCompany, "Gamma");
    click(window->btnSave);
    ASSERT_EQ(column("select count(*) from customer"), QStringList{"4"});
    EXPECT_EQ(gLoadedCustomerId, idOf("Gamma"));
    const int row = window->sgCustomer->currentRow();
    EXPECT_EQ(window->sgCustomer->cell(0, row), idOf("Gamma"));
    EXPECT_EQ(window->sgCustomer->cell(kCompanyColumn, row), "Gamma");
    // Other is in the table, as the count of 4 shows, but the save does not bring it into the
    // grid.
    EXPECT_EQ(rowOf("Other"), -1);
}

TEST_F(CustomersWindow, DuplicateCompanyOrNumberIsRefusedTheOwnNameIsNot)
{
    settings.custoNoUsed = true;
    struct Case {
        const char* company;
        const char* number;
        QStringList dialogs;  // shown on saving Beta
        const char* stored;   // Beta's row afterwards: company|number|contact
    };
    // Acme holds number 10, so the first case collides on the name and the second on the number.
    // The third keeps Beta's own name and number, which must not count as duplicates of
    // themselves. The fourth shows that an empty number is accepted. A refused save shows no "Save
    // changes?", so the button tests for duplicates before it asks.
    const Case cases[] = {
        {"Acme", "20", {"Customer exists"}, "Beta|20|Bob"},
        {"Beta", "10", {"Number exists"}, "Beta|20|Bob"},
        {"Beta", "20", {"Save changes?"}, "Beta|20|Bea"},
        {"Beta", "", {"Save changes?"}, "Beta||Bea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + "/" + c.number);
        // Puts Beta back to its starting values between cases. The last case leaves the number
        // empty, so the row must be found by name as well; Acme, with number 10, matches neither
        // condition.
        exec("update customer set Company='Beta', Nr='20', Contact='Bob' where Company='Beta' or Nr='20'");
        shown();
        clickRow(rowOf("Beta"));
        ASSERT_EQ(window->eCompany->text(), "Beta");
        EXPECT_EQ(window->eCustonr->text(), "20");
        retype(window->eCompany, c.company);
        retype(window->eCustonr, c.number);
        retype(window->eContact, "Bea");
        // Cleared directly before the save so that the list holds the dialogs of this click alone.
        recorded.clear();
        click(window->btnSave);
        EXPECT_EQ(recorded.texts(), c.dialogs);
        const QString beta = gLoadedCustomerId;
        // Joining with NULL gives NULL in SQLite, so "Beta||Bea" also proves that the cleared
        // number is stored as an empty string.
        EXPECT_EQ(column("select Company || '|' || Nr || '|' || Contact from customer where id=" + beta),
                  QStringList{c.stored});
        EXPECT_EQ(column("select count(*) from customer"), QStringList{"2"});
        window.reset();
        recorded.clear();
    }
}

TEST_F(CustomersWindow, WithoutCustomerNumbersAnUpdateWritesTheIdIntoNr)
{
    settings.custoNoUsed = false;
    shown();
    EXPECT_TRUE(window->eCustonr->isHidden());
    EXPECT_TRUE(window->sgCustomer->isColumnHidden(kCustNrColumn));
    clickRow(rowOf("Beta"));
    const QString beta = idOf("Beta");
    // The row was inserted with number 20, yet the hidden field holds the id. Saving a changed
    // contact therefore replaces the 20 in Nr by the id, in the table and in the grid.
    EXPECT_EQ(window->eCustonr->text(), beta);
    retype(window->eContact, "Bea");
    click(window->btnSave);
    EXPECT_EQ(column("select Nr || '|' || Contact from customer where id=" + beta), QStringList{beta + "|Bea"});
    EXPECT_EQ(window->sgCustomer->cell(kCustNrColumn, rowOf("Beta")), beta);
    EXPECT_EQ(window->StatusText(1), "Record saved");
}

TEST_F(CustomersWindow, OpeningBesideTheJobsWindowSelectsTheCustomerOfItsJob)
{
    // Set before the window is shown, because the job's customer is looked up on opening.
    jobs.customer = "Beta";
    jobs.show();
    shown();
    EXPECT_EQ(window->sgCustomer->currentRow(), rowOf("Beta"));
    EXPECT_EQ(window->eCompany->text(), "Beta");
    EXPECT_EQ(gLoadedCustomerId, idOf("Beta"));

    // A hidden jobs window selects nothing: the first customer is shown.
    window.reset();
    jobs.hide();
    shown();
    EXPECT_EQ(window->sgCustomer->currentRow(), 1);
    EXPECT_EQ(window->eCompany->text(), "Acme");
}

TEST_F(CustomersWindow, DeleteRefillsTheJobsWindowsBoxAndLeavesTheJobsThatNameTheCustomer)
{
    // The orders table is reached through db(), a different accessor from the dbCust() that the
    // customer helpers use.
    QSqlQuery(QavDataDm->db()).exec("insert into orders (Name, Customer) values ('Job 1', 'Beta')");
    shown();
    clickRow(rowOf("Beta"));
    // The queued answer serves the next question. After No, the row must remain and the jobs
    // window must not be asked to refill.
    recorded.answerNext(DialogButton::No);
    click(window->btnDelete);
    EXPECT_EQ(recorded.texts(), QStringList{"Beta\nDelete?"});
    EXPECT_EQ(column("select count(*) from customer"), QStringList{"2"});
    EXPECT_TRUE(jobs.refills.isEmpty());

    // No answer is queued this time, and the recorder's default reply lets the deletion go ahead.
    click(window->btnDelete);
    EXPECT_EQ(column("select company from customer"), QStringList{"Acme"});
    EXPECT_EQ(rowOf("Beta"), -1);
    EXPECT_EQ(window->StatusText(1), "Record deleted");
    EXPECT_TRUE(gLoadedCustomerId.isEmpty());
    EXPECT_EQ(jobs.refills, QList<bool>{true});
    QSqlQuery orders(QavDataDm->db());
    ASSERT_TRUE(orders.exec("select Customer from orders"));
    ASSERT_TRUE(orders.next());
    // The job keeps the customer's name as text, so deleting the customer does not touch it.
    EXPECT_EQ(orders.value(0).toString(), "Beta");

    // The last customer deleted empties the grid and the panel.
    click(window->btnDelete);
    // An empty list still has two rows, the heading and one blank row, so a row count of 2 alone
    // does not tell one customer from none.
    EXPECT_EQ(window->sgCustomer->rowCount(), 2);
    EXPECT_TRUE(window->sgCustomer->cell(0, 1).isEmpty());
    EXPECT_TRUE(window->eCompany->text().isEmpty());
}

// Moving to another row with unsaved typing asks first. Yes stores the contact and refills the
// jobs window once; No leaves the table as it was and causes no refill. Either way the clicked
// customer is loaded and the modified flag is cleared.
TEST_F(CustomersWindow, LeavingAModifiedCustomerAsksThenSavesOrDiscards)
{
    struct Case {
        DialogButton answer;
        const char* storedContact;
        QList<bool> refills;
    };
    for (const Case& c : {Case{DialogButton::Yes, "Abe", {true}}, Case{DialogButton::No, "Ann", {}}}) {
        SCOPED_TRACE(c.storedContact);
        // The Yes case stores "Abe", so the contact is set back before the next case starts.
        exec("update customer set Contact='Ann' where Company='Acme'");
        jobs.refills.clear();
        shown();
        ASSERT_EQ(window->eCompany->text(), "Acme");
        retype(window->eContact, "Abe");
        EXPECT_TRUE(gCustomerModified);
        recorded.answerNext(c.answer);
        clickRow(rowOf("Beta"));
        EXPECT_EQ(recorded.texts(), QStringList{"Save changes?"});
        EXPECT_EQ(column("select Contact from customer where Company='Acme'"), QStringList{c.storedContact});
        EXPECT_EQ(jobs.refills, c.refills);
        EXPECT_EQ(window->eCompany->text(), "Beta");
        EXPECT_FALSE(gCustomerModified);
        window.reset();
        recorded.clear();
    }
}

TEST_F(CustomersWindow, ClosingWithAChangeThatCannotBeSavedStaysOpen)
{
    shown();
    retype(window->eCompany, "Beta");  // Acme renamed to a company that exists
    recorded.answerNext(DialogButton::Yes);
    click(window->btnClose);
    // On closing, the question comes first and the duplicate test follows once Yes is given, the
    // reverse of what the save button does.
    EXPECT_EQ(recorded.texts(), (QStringList{"Save changes?", "Customer exists"}));
    EXPECT_TRUE(window->isVisible());
    // The refusal counts as handled: the next close goes.
    click(window->btnClose);
    EXPECT_FALSE(window->isVisible());
    // The refused name never reached the table: Acme is still stored under its old name.
    EXPECT_EQ(column("select count(*) from customer where Company='Acme'"), QStringList{"1"});
}

TEST_F(CustomersWindow, TheTimerLoadsTheCurrentRowButNotOverTheNewCustomerMarker)
{
    shown();
    window->sgCustomer->setCurrentRow(rowOf("Beta"));
    // Called directly instead of waiting for the timer, so the test does not depend on timing.
    window->TimerUpdateTimer();
    EXPECT_EQ(window->eCompany->text(), "Beta");

    click(window->btnNew);
    EXPECT_EQ(window->StatusText(1), "New record");
    // After New, no customer is loaded and the panel is blank. A tick must leave it so, or a
    // listed customer would replace the entry being typed.
    window->TimerUpdateTimer();
    EXPECT_TRUE(window->eCompany->text().isEmpty());
    EXPECT_TRUE(gLoadedCustomerId.isEmpty());
}

TEST_F(CustomersWindow, SearchConditionBindsItsValuesAndAnEmptyResultKeepsTheList)
{
    exec(QString("insert into customer (Company) values ('L") + QChar(1) + "Atelier')");
    shown();
    // The condition carries a placeholder and its values separately. The value is given in the
    // stored form, with character 1, because it is compared with the table's contents.
    gsCustFilter = {"Company=?", {QString("L") + QChar(1) + "Atelier"}};
    window->LoadCustomers();
    // The heading and the one customer found.
    EXPECT_EQ(window->sgCustomer->rowCount(), 2);
    EXPECT_EQ(window->sgCustomer->cell(kCompanyColumn, 1), "L'Atelier");

    // Nothing matches, so the list from the previous search stays. The busy flag must be down
    // again on this path too.
    gsCustFilter = {"Company=?", {"Nobody"}};
    window->LoadCustomers();
    EXPECT_EQ(window->sgCustomer->cell(kCompanyColumn, 1), "L'Atelier");
    EXPECT_FALSE(gBusy);
}

TEST_F(CustomersWindow, PrintCommandPrintsTheListedCustomersAfterThePrintDialog)
{
    RegisterReportPreview();
    gPrintFormsReady = true;
    TFrmPrintSelect printSelect;
    // The global points at a local object, so it is set back to null before the test ends.
    FrmPrintSelect = &printSelect;
    TFrmPrintCust customerList;
    SetCustomerListPrinter(&customerList);
    shown();

    // The command runs inside the helper, which returns the names the print dialog offered and the
    // text of the first printed page.
    const PrintedByCommand printed = PrintThroughDialog(printSelect, customerList, [&] { window->btnPrintClick(); });

    EXPECT_EQ(printed.offered, QStringList{"Customer list"});
    // The list prints the stored number in brackets after the company, so Acme with number 10
    // becomes "Acme (10)".
    for (const char* expected : {"Acme (10)", "Beta (20)", "Ann", " Oslo"})
        EXPECT_TRUE(printed.firstPage.contains(QLatin1String(expected))) << expected;
    FrmPrintSelect = nullptr;
    gPrintFormsReady = false;
}
