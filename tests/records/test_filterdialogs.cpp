// The job search and the customer search driven offscreen against stored
// rows: what each filled panel finds (prefix, containment, wildcard, exact
// pick, case by language, order number, a date range across a year end,
// apostrophes and text that looks like SQL), the pick list's showing,
// hiding, picking and failing, a customer number that is no number, and a
// search that finds nothing leaving the jobs window one blank row.

#include "records/frmfiltercusto.h"
#include "records/frmfilterorder.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/qavregedit.h"
#include "tests/support/windowstandins.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmorders.h"
#include "records/valuelists.h"
#include "tests/records/valuelistsfixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace corvala;

namespace {
// Settings window with both numbers switched on, so that the search panels offer their number
// rows. It answers only what the tests need and holds no state of its own.
class NumberSettings : public StandInDialogOf<SettingsDialog> {
public:
    NumberSettings() : StandInDialogOf(QStringLiteral("TFrmOptions")) {}
    void SetShareCustDB(bool, std::optional<bool>) override {}
    QString DeviceSerial() const override { return {}; }
    bool OrderNoUsed() const override { return true; }
    bool CustoNoUsed() const override { return true; }
};

// One row for storeJob. The texts are read as UTF-8 and the date is kept as day.month.year text,
// the form in which the search must cope with it.
struct Job {
    const char* name;
    const char* orderNo;
    const char* date;
    const char* customer;
};

// Stored as the program stores texts: apostrophes escaped.
void storeJob(const Job& job)
{
    QSqlQuery query(QavDataDm->db());
    // The placeholders are filled by position, so the list of texts below must keep the order of
    // these columns. The operator is Anna for each job, which is why a search for Bob's jobs comes
    // back empty.
    ASSERT_TRUE(query.prepare("insert into orders (Name,Orderno,Qavdate,Customer,Operator) values (?,?,?,?,?)"));
    for (const char* text : {job.name, job.orderNo, job.date, job.customer, "Anna"})
        query.addBindValue(EscapeQuotes(QString::fromUtf8(text)));
    ASSERT_TRUE(query.exec());
}

// Customers go through dbCust(), the jobs through db(): a filter must be run on the connection its
// rows were written to. A failed ASSERT leaves only this helper; the calling test runs on.
void storeCustomer(const char* nr, const char* company, const char* contact, const char* city)
{
    QSqlQuery query(QavDataDm->dbCust());
    ASSERT_TRUE(query.prepare("insert into customer (Nr,Company,Contact,City,Country) values (?,?,?,?,'DE')"));
    for (const char* text : {nr, company, contact, city})
        query.addBindValue(EscapeQuotes(QString::fromUtf8(text)));
    ASSERT_TRUE(query.exec());
}

// Column 0 of the rows the filter finds, sorted, unescaped.
QStringList found(QSqlDatabase database, const QString& select, const SqlWithValues& filter)
{
    QSqlQuery query(database);
    // An empty filter means no condition at all. A bare "where" would be a syntax error, so the
    // select then runs as it stands and gives all rows.
    const QString sql = filter.sql.isEmpty() ? select : select + QStringLiteral(" where ") + filter.sql;
    EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
    // The filter's values belong to its question marks in the same order, so they are bound one
    // after the other.
    for (const QVariant& value : filter.values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString();
    QStringList names;
    while (query.next())
        names << UnescapeQuotes(query.value(0).toString());
    // The sort makes the result independent of the database's row order. It compares by character
    // code, so upper case comes first: "ACME PRINT" stands before "Acme Print" in the expected
    // lists.
    names.sort();
    return names;
}

// Fills both tables with rows that tell the search rules apart and gives the tests the result of a
// search. The dialogs leave their condition in the globals gsOrderFilter and gsCustFilter;
// jobsFound and customersFound run those against the stored rows, so a search is checked without
// its result window.
class FilterDialogTest : public ValueListsTest {
protected:
    void SetUp() override
    {
        ValueListsTest::SetUp();
        // The text shown when the customer number is not numeric; the test of "12a" expects
        // exactly this one.
        gsLangText.set(149, QStringLiteral("Not a number"));
        Windows().FrmOptions = &settings;
        // Language 1 compares picked values without regard to case, while the tests set 7 and 8 to
        // have case count.
        gLanguage = 1;
        // Acme Print appears in two spellings to show the case rule, N-10 begins with N-1 to tell
        // an exact number from a prefix, and the dates lie on both sides of a new year.
        for (const Job& job : std::initializer_list<Job>{
                 {"Blue Box", "N-1", "30.12.2026", "Acme Print"},
                 {"Label Blue", "N-10", "02.01.2027", "ACME PRINT"},
                 {"Cab", "N-2", "15.11.2026", "L'Atelier"},
                 {"x' OR '1'='1", "N-3", "06.01.2027", "Other"}})
            storeJob(job);
        // Numbers 12 and 13 share a company name but for its case, so only the number or an exact
        // spelling separates them. L'Atelier has no contact, which gives the contact list a blank
        // value to deal with.
        storeCustomer("12", "Acme Print", "Anna Berg", "Bern");
        storeCustomer("13", "ACME PRINT", "Bob", "Basel");
        storeCustomer("14", "Mesa Labels", "Carl", "Mainz");
        storeCustomer("15", "L'Atelier", "", "Lyon");
    }
    void TearDown() override
    {
        // The pointer leads to a member of this fixture and must not outlive it. The language and
        // the filters are globals as well and would otherwise reach into the next test.
        Windows().FrmOptions = nullptr;
        gLanguage = 1;
        gsOrderFilter = {};
        gsCustFilter = {};
        gsLangText.clear();
        ValueListsTest::TearDown();
    }
    // Enters text by key events, as a user would, instead of setting it. An empty text only clears
    // the field.
    static void type(TQavRegEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QStringList jobsFound() { return found(QavDataDm->db(), "select Name from orders", gsOrderFilter); }
    QStringList customersFound()
    {
        return found(QavDataDm->dbCust(), "select Company from customer", gsCustFilter);
    }

    NumberSettings settings;
};

TEST_F(FilterDialogTest, JobSearchFindsWhatThePanelAsks)
{
    struct Case {
        const char* what;
        int language;
        const char* order;
        const char* customer;
        const char* orderNo;
        QStringList expected;
    };
    const QStringList all = {"Blue Box", "Cab", "Label Blue", "x' OR '1'='1"};
    // "B" finds Blue Box alone, although Cab and Label Blue contain a b: one character is a
    // prefix. "bl" is looked for anywhere and so finds Label Blue too. Double quotes mark a picked
    // value, which must match as a whole. With a wildcard the pattern covers the whole name: "B*x"
    // needs a B at the start and an x at the end.
    const Case cases[] = {
        {"nothing filled", 1, "", "", "", all},
        {"picked value, case ignored", 1, "", "\"Acme Print\"", "", {"Blue Box", "Label Blue"}},
        {"picked value, case kept (7)", 7, "", "\"Acme Print\"", "", {"Blue Box"}},
        {"picked value, case kept (8)", 8, "", "\"ACME PRINT\"", "", {"Label Blue"}},
        {"one character: prefix", 1, "B", "", "", {"Blue Box"}},
        {"two characters: anywhere", 1, "bl", "", "", {"Blue Box", "Label Blue"}},
        {"wildcard", 1, "*b*e*", "", "", {"Blue Box", "Label Blue"}},
        {"wildcard anchors", 1, "B*x", "", "", {"Blue Box"}},
        {"order number exactly", 1, "", "", "N-1", {"Blue Box"}},
        {"apostrophe", 1, "", "L'Atelier", "", {"Cab"}},
        {"text that looks like SQL", 1, "x' OR '1'='1", "", "", {"x' OR '1'='1"}},
        {"two fields", 1, "bl", "ACME", "", {"Blue Box", "Label Blue"}},
    };
    // One dialog serves all cases, so each search also runs on a window that has been used and
    // closed before.
    TFrmFilterOrder dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLanguage = std::uint8_t(c.language);
        dialog.show();
        type(dialog.eOrder, c.order);
        type(dialog.eCustomer, c.customer);
        type(dialog.eOrdernr, c.orderNo);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_EQ(dialog.ModalResult, TModalForm::mrOk);
        EXPECT_EQ(jobsFound(), c.expected);
        // The condition must be empty exactly when the three fields are, so that an unfilled panel
        // does not narrow the search.
        EXPECT_EQ(gsOrderFilter.sql.isEmpty(), QString(c.order) + c.customer + c.orderNo == QString());
    }
    EXPECT_TRUE(recorded.shown().empty());
}

TEST_F(FilterDialogTest, DateRangeFollowsTheFieldsAndSpansTheYearEnd)
{
    TFrmFilterOrder dialog;
    dialog.show();
    EXPECT_FALSE(dialog.DTPFrom->Checked());
    // The To field offers today's date on showing; From starts switched off, so it sets no lower
    // bound until it is checked.
    EXPECT_EQ(dialog.DTPTo->Date(), QDate::currentDate());
    type(dialog.eCustomer, "acme");
    dialog.DTPFrom->SetDate(QDate(2026, 12, 28));
    dialog.DTPTo->SetDate(QDate(2027, 1, 5));
    // A click toggles, so the boxes must still be off here: setting a date does not by itself
    // switch its bound on.
    QTest::mouseClick(dialog.DTPFrom->checkBox, Qt::LeftButton);
    QTest::mouseClick(dialog.DTPTo->checkBox, Qt::LeftButton);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // The range from 28.12.2026 to 05.01.2027 takes in 30.12.2026 and 02.01.2027. Compared as
    // stored text, "02.01.2027" would come before "28.12.2026" and the range would find neither.
    EXPECT_EQ(jobsFound(), (QStringList{"Blue Box", "Label Blue"}));
    EXPECT_TRUE(gsOrderFilter.sql.startsWith("LOWER(Customer) like ?"));
    // The column is compared through DateKey and not as it is stored, and the upper bound includes
    // its own day. The conditions follow the panel, with the customer first and the end date last.
    EXPECT_TRUE(gsOrderFilter.sql.endsWith(DateKey("qavdate") + "<=?"));

    // Only From: every job from that day on, across the year.
    dialog.show();
    // Showing again has dropped the customer and the To date. The job of 06.01.2027 belongs to
    // Other and lies after 05.01.2027, so either one left over would hide it. Blue Box, dated
    // 30.12.2026, falls one day short.
    dialog.DTPFrom->SetDate(QDate(2026, 12, 31));
    dialog.DTPFrom->SetChecked(true);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(jobsFound(), (QStringList{"Label Blue", "x' OR '1'='1"}));
}

TEST_F(FilterDialogTest, ShowingStartsAnEmptySearch)
{
    // A condition left by an earlier search. Showing the dialog must clear it at once and not wait
    // for OK, so that a cancelled search does not leave the old one in force.
    gsOrderFilter = {"Name=?", {"old"}};
    TFrmFilterOrder dialog;
    dialog.eOrder->setText("old");
    dialog.DTPFrom->SetChecked(true);
    dialog.show();
    EXPECT_TRUE(dialog.eOrder->text().isEmpty());
    // Emptying the panel leaves the captions.
    for (QLabel* label : dialog.PanelMain->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
    EXPECT_FALSE(dialog.DTPFrom->Checked());
    EXPECT_TRUE(gsOrderFilter.sql.isEmpty());
    // Mode 0 goes with a hidden list; a pick button sets the mode to its own field.
    EXPECT_EQ(gFilterPickMode, 0);
    EXPECT_TRUE(dialog.lbSelect->isHidden());
}

TEST_F(FilterDialogTest, OrderNumberRowFollowsTheSetting)
{
    Windows().FrmOptions = nullptr;
    TFrmFilterOrder dialog;
    dialog.show();
    EXPECT_TRUE(dialog.eOrdernr->isHidden());
    Windows().FrmOptions = &settings;
    // show() does nothing on a window already visible. The setting is read when the dialog
    // appears, so it has to be hidden first for the change to take effect.
    dialog.hide();
    dialog.show();
    EXPECT_FALSE(dialog.eOrdernr->isHidden());
}

TEST_F(FilterDialogTest, PickListShowsHidesAndPicks)
{
    // The two operators come from the stored value list and not from the jobs, which name only
    // Anna.
    ASSERT_TRUE(ValueListStore().SaveList(kOperatorList, {"Anna", "Bob"}));
    TFrmFilterOrder dialog;
    dialog.show();
    QTest::mouseClick(dialog.btnCustomer, Qt::LeftButton);
    ASSERT_TRUE(dialog.lbSelect->isVisible());
    EXPECT_EQ(gFilterPickMode, TFrmFilterOrder::pmCustomer);
    EXPECT_EQ(dialog.lbSelect->y(), dialog.btnCustomer->y());
    // Both spellings of Acme Print are entries of their own; merging them by case would leave
    // three.
    EXPECT_EQ(dialog.lbSelect->count(), 4);
    // The button that opened the list also closes it, without picking anything.
    QTest::mouseClick(dialog.btnCustomer, Qt::LeftButton);
    EXPECT_FALSE(dialog.lbSelect->isVisible());

    // Another button refills the list with its own values.
    QTest::mouseClick(dialog.btnOperator, Qt::LeftButton);
    ASSERT_TRUE(dialog.lbSelect->isVisible());
    ASSERT_EQ(dialog.lbSelect->count(), 2);
    QListWidgetItem* bob = dialog.lbSelect->item(1);
    // visualItemRect gives viewport coordinates, so the mouse events have to go to the viewport
    // and not to the list itself.
    const QRect rect = dialog.lbSelect->visualItemRect(bob);
    QTest::mouseClick(dialog.lbSelect->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(dialog.lbSelect->viewport(), Qt::LeftButton, {}, rect.center());
    // A picked value is put in double quotes, which makes the search take it as an exact value
    // instead of a part of one.
    EXPECT_EQ(dialog.eOperator->text(), "\"Bob\"");
    EXPECT_FALSE(dialog.lbSelect->isVisible());

    // Search while the list shows: the selected entry is picked first.
    QTest::mouseClick(dialog.btnOrder, Qt::LeftButton);
    // The names are listed in order, so row 1, the second, is Cab. "Bob" is still in the operator
    // field from the pick before, and both conditions apply.
    dialog.lbSelect->setCurrentRow(1);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.eOrder->text(), "\"Cab\"");
    EXPECT_EQ(jobsFound(), QStringList{});  // Cab is Anna's, not Bob's
}

TEST_F(FilterDialogTest, FailingPickListReportsAndShowsWhatWasRead)
{
    // With the table gone the query behind the contact list must fail. The user gets one message
    // and an open but empty list, and the dialog stays usable.
    QSqlQuery(QavDataDm->dbCust()).exec("drop table customer");
    TFrmFilterCusto dialog;
    dialog.show();
    QTest::mouseClick(dialog.btnContact, Qt::LeftButton);
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Select customer 15:1"});
    EXPECT_TRUE(dialog.lbSelect->isVisible());
    EXPECT_EQ(dialog.lbSelect->count(), 0);
}

TEST_F(FilterDialogTest, CustomerSearchFindsWhatThePanelAsks)
{
    struct Case {
        const char* what;
        const char* company;
        const char* contact;
        const char* number;
        QStringList expected;
    };
    // "m" finds only Mesa Labels, as the m in Acme is not at the start, while "me" is found inside
    // Acme as well. Number 13 leaves out customer 12, whose company differs only in case.
    const Case cases[] = {
        {"nothing filled", "", "", "", {"ACME PRINT", "Acme Print", "L'Atelier", "Mesa Labels"}},
        {"picked company", "\"Acme Print\"", "", "", {"ACME PRINT", "Acme Print"}},
        {"two characters anywhere", "me", "", "", {"ACME PRINT", "Acme Print", "Mesa Labels"}},
        {"one character at the start", "m", "", "", {"Mesa Labels"}},
        {"apostrophe", "l'a", "", "", {"L'Atelier"}},
        {"number exactly", "", "", "13", {"ACME PRINT"}},
        {"contact", "", "bo", "", {"ACME PRINT"}},
    };
    TFrmFilterCusto dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.show();
        type(dialog.eCompany, c.company);
        type(dialog.eContact, c.contact);
        type(dialog.eCustId, c.number);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_EQ(customersFound(), c.expected);
    }
    EXPECT_TRUE(recorded.shown().empty());
}

TEST_F(FilterDialogTest, CustomerNumberThatIsNoNumberIsRefusedAndTheSearchGoesOn)
{
    TFrmFilterCusto dialog;
    dialog.show();
    type(dialog.eCompany, "acme");
    // Left in the search, "12a" would match no customer. It is reported and cleared instead, and
    // OK goes on with the company alone, which finds both spellings of Acme.
    type(dialog.eCustId, "12a");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(recorded.texts(), QStringList{"Not a number"});
    EXPECT_TRUE(dialog.eCustId->text().isEmpty());
    EXPECT_EQ(dialog.ModalResult, TModalForm::mrOk);
    EXPECT_EQ(customersFound(), (QStringList{"ACME PRINT", "Acme Print"}));

    // Return on Cancel cancels; Return in a field searches.
    dialog.show();
    type(dialog.eCompany, "mesa");
    dialog.btnCancel->setFocus();
    QTest::keyClick(dialog.btnCancel, Qt::Key_Return);
    EXPECT_EQ(dialog.ModalResult, TModalForm::mrCancel);
    // The condition was emptied on showing and Cancel adds nothing to it, so "mesa" does not get
    // through.
    EXPECT_TRUE(gsCustFilter.sql.isEmpty());
    dialog.show();
    type(dialog.eCompany, "mesa");
    dialog.eCompany->setFocus();
    QTest::keyClick(dialog.eCompany, Qt::Key_Return);
    EXPECT_EQ(dialog.ModalResult, TModalForm::mrOk);
    EXPECT_EQ(customersFound(), QStringList{"Mesa Labels"});
}

TEST_F(FilterDialogTest, PickingACompanyEmptiesTheNumber)
{
    TFrmFilterCusto dialog;
    dialog.show();
    type(dialog.eCustId, "13");
    // The city stays filled through the pick, so the search below joins L'Atelier with Bern and
    // finds no one.
    type(dialog.eCity, "bern");
    QTest::mouseClick(dialog.btnCustomer, Qt::LeftButton);
    ASSERT_EQ(dialog.lbSelect->count(), 4);
    dialog.lbSelect->setCurrentRow(2);  // the list is in name order
    // Return in the list does two things at once: it picks the entry and starts the search, hence
    // the mrOk below.
    QTest::keyClick(dialog.lbSelect, Qt::Key_Return);
    EXPECT_EQ(dialog.eCompany->text(), "\"L'Atelier\"");
    EXPECT_TRUE(dialog.eCustId->text().isEmpty());
    EXPECT_EQ(dialog.ModalResult, TModalForm::mrOk);
    EXPECT_EQ(customersFound(), QStringList{});  // L'Atelier is in Lyon

    // A contact picked leaves the number alone.
    dialog.show();
    type(dialog.eCustId, "12");
    QTest::mouseClick(dialog.btnContact, Qt::LeftButton);
    // Row 0 is Anna Berg, so the blank contact of L'Atelier does not head the list.
    dialog.lbSelect->setCurrentRow(0);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.eContact->text(), "\"Anna Berg\"");
    EXPECT_EQ(customersFound(), QStringList{"Acme Print"});
}

TEST_F(FilterDialogTest, SearchThatFindsNothingLeavesTheJobsWindowOneBlankRow)
{
    TFrmOrders jobs;
    TFrmFilterOrder dialog;
    // The jobs window reaches its search dialog through this pointer. The dialog is local to the
    // test, so the pointer is taken back at the end.
    Windows().FrmFilterOrder = &dialog;
    jobs.show();
    // The heading row counts too: four jobs make five rows.
    ASSERT_EQ(jobs.sgOrder->rowCount(), 5);
    // The click on btnSearch does not return until the dialog closes. The timer is therefore set
    // beforehand and fires inside the dialog's own event loop, where it fills the field and
    // presses OK.
    QTimer::singleShot(0, &dialog, [&] {
        type(dialog.eOrder, "nothing like this");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(jobs.btnSearch, Qt::LeftButton);
    EXPECT_EQ(jobs.sgOrder->rowCount(), 2);
    // cell takes the column first, so this is column 2, the job name, in the first row below the
    // heading.
    EXPECT_TRUE(jobs.sgOrder->cell(2, 1).isEmpty());
    // The status text is read only after the pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(jobs.StatusText(0), "0/0") << "the blank row is no job";

    // A search that finds jobs lists them.
    QTimer::singleShot(0, &dialog, [&] {
        type(dialog.eOrder, "bl");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(jobs.btnSearch, Qt::LeftButton);
    EXPECT_EQ(jobs.sgOrder->rowCount(), 3);
    // The first job found becomes the current one: its name is in the field and the status counts
    // it as 1 of 2.
    EXPECT_EQ(jobs.eOrder->text(), jobs.sgOrder->cell(2, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(jobs.StatusText(0), "1/2");
    Windows().FrmFilterOrder = nullptr;
}

TEST_F(FilterDialogTest, AValuePickedFromTheListFindsExactlyItsNameWhateverItHolds)
{
    // Names that strain the quoting: a picked 12" Flexo is searched as "12" Flexo", so an inner
    // double quote must not end the value. SQLite's LOWER folds only ASCII letters by default, so
    // Ä and ö show whether program and database fold alike.
    const char* const names[] = {"12\" Flexo", "\"Quoted\" Co", "O'Hara & \"Söhne\"", "Ärger GmbH", "株式会社 印刷"};
    for (const char* name : names) {
        // The name serves as job name and as customer, so the same text is tried through each of
        // the pick buttons below.
        storeJob({name, "", "01.01.2027", name});
        storeCustomer("", name, "", "");
    }
    // Opens the list, selects the one entry with this text and presses OK, which takes the
    // selected entry over before searching. A failed ASSERT leaves only the lambda.
    auto pick = [](TFilterDialog& dialog, QPushButton* button, const QString& entry) {
        QTest::mouseClick(button, Qt::LeftButton);
        const QList<QListWidgetItem*> items = dialog.lbSelect->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << entry.toStdString();
        dialog.lbSelect->setCurrentItem(items.front());
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    };
    TFrmFilterOrder jobSearch;
    TFrmFilterCusto customerSearch;
    // One language that ignores case and one that keeps it, as the two build different
    // comparisons.
    for (int language : {1, 7}) {
        gLanguage = std::uint8_t(language);
        for (const char* picked : names) {
            const QString name = QString::fromUtf8(picked);
            SCOPED_TRACE(name.toStdString() + " language " + std::to_string(language));
            jobSearch.show();
            pick(jobSearch, jobSearch.btnOrder, name);
            EXPECT_EQ(jobsFound(), QStringList{name}) << "job name";
            jobSearch.show();
            pick(jobSearch, jobSearch.btnCustomer, name);
            EXPECT_EQ(jobsFound(), QStringList{name}) << "customer of the job";
            customerSearch.show();
            pick(customerSearch, customerSearch.btnCustomer, name);
            EXPECT_EQ(customersFound(), QStringList{name}) << "company";
        }
    }
}
}  // namespace
