/*
 * Reads and writes customers over one database handle, turning records into lists of 14 unescaped
 * texts and back. Statements run through a TDbOperation that each method opens itself, except in
 * the FindByCompany overload that borrows its caller's. Search texts and updates are escaped on
 * the way in, rowOfRecord and Companies unescape on the way out, and InsertCustomer expects text
 * that is escaped already. A failure comes back as an empty optional, false or an empty list.
 */
#include "records/customerstore.h"

#include "app/dberror.h"
#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

// The order must match the table itself: rowOfRecord reads a "select *" by position, while
// columnName builds SQL from the same index.
const std::array<const char*, kCustomerColumnCount> CustomerColumns = {
    "Id",   "Nr",    "Company", "Contact", "Address", "Zip",     "City",   "Country",
    "State", "Phone", "Mobile", "Fax",     "Email",   "Comment", "Qavdate"};

namespace {
// A column name cannot be bound as a value, so this text goes straight into the SQL. The index is
// not range-checked and must be 0 to 14.
QString columnName(int column)
{
    return QString::fromLatin1(CustomerColumns[static_cast<std::size_t>(column)]);
}

// The query must stand on a record of "select * from customer". The id is taken as it is, columns
// 1 to 13 are unescaped, and Qavdate is not read.
CustomerRow rowOfRecord(const QSqlQuery& query)
{
    CustomerRow customer = EmptyCustomerRow();
    customer[0] = query.value(0).toString();
    for (int column = 1; column < kCustomerShownColumns; ++column)
        customer[column] = UnescapeQuotes(query.value(column).toString());
    return customer;
}
}  // namespace

CustomerRow EmptyCustomerRow()
{
    // Filled up front so that rowOfRecord can assign by index, which an empty QStringList does not
    // allow.
    CustomerRow customer;
    for (int column = 0; column < kCustomerShownColumns; ++column)
        customer << QString();
    return customer;
}

CustomerStore::CustomerStore() : database(QavDataDm ? QavDataDm->dbCust() : QSqlDatabase()) {}

CustomerStore::CustomerStore(QSqlDatabase db) : database(std::move(db)) {}

std::optional<QList<CustomerRow>> CustomerStore::LoadCustomers(const SqlWithValues& filter)
{
    TDbOperation operation(15, QStringLiteral("Load customer data"));
    QString sql = QStringLiteral("select * from customer");
    if (!filter.sql.isEmpty())
        sql += QStringLiteral(" where ") + filter.sql;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // Nothing means that the read failed; a filter matching no row gives an empty list instead.
    if (!operation.exec(2, query, sql, filter.values))
        return std::nullopt;
    QList<CustomerRow> customers;
    while (query.next())
        customers << rowOfRecord(query);
    return customers;
}

std::optional<CustomerRow> CustomerStore::LoadCustomer(qint64 id)
{
    TDbOperation operation(15, QStringLiteral("Load customer data"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!operation.exec(1, query, QStringLiteral("select * from customer where id=?"), {id}) || !query.next())
        return std::nullopt;
    return rowOfRecord(query);
}

std::optional<bool> CustomerStore::ValueTaken(int column, const QString& text, const QString& ownId)
{
    TDbOperation operation(13, QStringLiteral("Check customer"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("select Id from customer where %1=?").arg(columnName(column));
    // The table holds escaped text, so an unescaped search text with an apostrophe would miss its
    // row.
    if (!operation.exec(2, query, sql, {EscapeQuotes(text)}))
        return std::nullopt;
    // The loop goes past the customer's own row: with ownId 7, matches 7 and 12 give true, while 7
    // alone gives false.
    while (query.next())
        if (query.value(0).toString() != ownId)
            return true;
    return false;
}

std::optional<qint64> CustomerStore::InsertCustomer(const SqlWithValues& valuesList)
{
    TDbOperation operation(13, QStringLiteral("Insert customer"));
    QSqlQuery query(database);
    const QString sql =
        QStringLiteral("Insert into customer (Nr,Company,Contact,Address,Zip,City,Country,State,Phone,mobile,Fax,"
                       "Email,Comment) VALUES (")
        + valuesList.sql + QLatin1Char(')');
    if (!operation.exec(1, query, sql, valuesList.values, true))
        return std::nullopt;
    // The row this connection inserted: with a shared file the largest id
    // may be a row the other program added meanwhile.
    bool valid = false;
    const qint64 id = query.lastInsertId().toLongLong(&valid);
    // The insert statement has already succeeded here, so this branch means that the new id is
    // unknown, not that the insert was refused.
    if (!valid || id <= 0) {
        TDbOperation(6, QStringLiteral("Get Id")).logAs(QStringLiteral("Get ID"), QStringLiteral(" (Customer)")).fail();
        return std::nullopt;
    }
    return id;
}

bool CustomerStore::UpdateCustomer(qint64 id, const CustomerRow& customer)
{
    TDbOperation operation(17, QStringLiteral("Change customer data"));
    operation.logAs(operation.name(), QStringLiteral(" "));
    QStringList assignments;
    QVariantList values;
    // Column 0 is left out: the id argument picks the row and customer[0] is ignored. value()
    // gives an empty string past the end, so a short row blanks the remaining columns.
    for (int column = 1; column < kCustomerShownColumns; ++column) {
        assignments << columnName(column) + QStringLiteral("=?");
        values << EscapeQuotes(customer.value(column));
    }
    values << id;
    QSqlQuery query(database);
    return operation.exec(1, query,
                          QStringLiteral("update customer set ") + assignments.join(QLatin1Char(','))
                              + QStringLiteral(" where id=?"),
                          values);
}

bool CustomerStore::DeleteCustomer(qint64 id)
{
    TDbOperation operation(16, QStringLiteral("Delete customer"));
    QSqlQuery query(database);
    return operation.exec(1, query, QStringLiteral("delete from customer where id=?"), {id});
}

QStringList CustomerStore::Companies()
{
    TDbOperation operation(48, QStringLiteral("Fill customer"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("select company from customer order by company collate ") + kLocaleCollation;
    // A failed read and an empty table look the same to the caller.
    if (!operation.exec(1, query, sql))
        return {};
    QStringList companies;
    while (query.next())
        companies << UnescapeQuotes(query.value(0).toString());
    return companies;
}

std::optional<CustomerRow> CustomerStore::FindByCompany(const QString& company)
{
    TDbOperation operation(48, QStringLiteral("Fill customer"));
    return FindByCompany(company, operation, 2);
}

// When several customers share the company, the first record returned is taken, and the statement
// asks for no order.
std::optional<CustomerRow> CustomerStore::FindByCompany(const QString& company, TDbOperation& operation, int step)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!operation.exec(step, query, QStringLiteral("select * from customer where company=?"),
                        {EscapeQuotes(company)})
        || !query.next())
        return std::nullopt;
    return rowOfRecord(query);
}

QString CustomerStore::Card(const QString& company)
{
    const std::optional<CustomerRow> customer = FindByCompany(company);
    return customer ? CustomerCard(*customer) : QString();
}

QString CustomerCard(const CustomerRow& customer)
{
    QString card;
    // The braces fix the order of the lines. Company A, zip 1234 and city B with the rest empty
    // give three lines, the last one also ending in a break.
    for (const int column : {kCompanyColumn, kContactColumn, kAddressColumn, kZipColumn, kCityColumn, kCountryColumn})
        if (const QString text = customer.value(column); !text.isEmpty())
            card += text + QLatin1Char('\n');
    return card;
}

bool UpgradeCustomerTableReported()
{
    // Without its folder the program is ending: the statement that wanted
    // the table reports it, not the upgrade that only looked.
    if (!QavDataDm || !QFileInfo(QavDataDm->folderOf(kDbCustConnection)).isDir())
        return false;
    QString error;
    if (QavDataDm->UpgradeCustomerTable(&error))
        return true;
    // The log may be absent; the message box appears either way.
    if (Errlog)
        Errlog->Add(QStringLiteral("Upgrade customer table ") + error);
    corvala::dialogs().error(QStringLiteral("ERROR: Upgrade customer table\n") + error);
    return false;
}
