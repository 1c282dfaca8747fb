#pragma once
// Table `customer` on the customer connection `dbCust`, whose file may be
// the sibling product's, shared while both programs run. The customers
// window stays thin over this store; the jobs window (its customer box and
// card) and the reports read the customers here too, so every reader finds
// a customer the way it was written.
//
// Every statement binds its values. Texts are stored with the apostrophe
// escape and come back unescaped. A new customer's id is the id of the row
// this connection inserted, never the largest id of a table that another
// program may be writing at the same time.

#include "app/dberror.h"
#include "app/qavdata.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The stored columns of table `customer`, index = position.
inline constexpr int kCustomerColumnCount = 15;
extern const std::array<const char*, kCustomerColumnCount> CustomerColumns;
inline constexpr int kCustNrColumn = 1;
inline constexpr int kCompanyColumn = 2;
inline constexpr int kContactColumn = 3;
inline constexpr int kAddressColumn = 4;
inline constexpr int kZipColumn = 5;
inline constexpr int kCityColumn = 6;
inline constexpr int kCountryColumn = 7;
inline constexpr int kCustCommentColumn = 13;
// The columns the window shows and edits: 0 (id) to 13; `Qavdate` is kept
// by the table only.
inline constexpr int kCustomerShownColumns = 14;
// Columns 1 to 13 make the insert's VALUES list, in this order.
inline constexpr int kCustomerInsertColumns = 13;

// One customer: the texts of columns 0 (id) to 13, unescaped.
using CustomerRow = QStringList;
CustomerRow EmptyCustomerRow();

class CustomerStore {
public:
    // On the customer connection.
    CustomerStore();
    explicit CustomerStore(QSqlDatabase database);

    // The customers matching the condition (all for an empty one), in table
    // order. Nothing on a failure ("Load customer data 15:2").
    std::optional<QList<CustomerRow>> LoadCustomers(const SqlWithValues& filter);
    // One customer by id; nothing when missing or on a failure ("Load
    // customer data 15:1").
    std::optional<CustomerRow> LoadCustomer(qint64 id);

    // Whether a customer other than `ownId` holds `text` in the column
    // (Company or Nr); nothing when the look-up failed ("Check customer
    // 13:2"), which the caller must treat as a refusal.
    std::optional<bool> ValueTaken(int column, const QString& text, const QString& ownId);

    // Inserts the VALUES list of columns 1 to 13 as BuildSQL gives it (the
    // texts already escaped); the new customer's id, or nothing ("Insert
    // customer 13:1", "Get Id 6:1").
    std::optional<qint64> InsertCustomer(const SqlWithValues& valuesList);
    // Writes columns 1 to 13 of the row, escaped ("Change customer data 17:1").
    bool UpdateCustomer(qint64 id, const CustomerRow& customer);
    // Jobs that name the customer keep its name ("Delete customer 16:1").
    bool DeleteCustomer(qint64 id);

    // The companies in company order, unescaped: the jobs window's customer
    // box ("Fill customer 48:1").
    QStringList Companies();
    // The customer of a company as the jobs window's card and the reports
    // read it; nothing when there is none or on a failure ("Fill customer 48:2").
    std::optional<CustomerRow> FindByCompany(const QString& company);
    // The same, a failure reported as step `step` of `operation` (the reports).
    std::optional<CustomerRow> FindByCompany(const QString& company, TDbOperation& operation, int step);
    // Company, contact, address, postal code, city and country, each
    // non-empty one followed by a line break.
    QString Card(const QString& company);

private:
    QSqlDatabase database;
};

// The card text of a customer row.
QString CustomerCard(const CustomerRow& customer);

// Converts a customer table of the layout before `State`; an error is shown
// and logged, and the table stays as it was. True when the table has the
// current layout afterwards; false without asking when the customer folder
// is missing.
bool UpgradeCustomerTableReported();
