#pragma once
// Table `orders`: the jobs, read and written by column position, and what
// hangs on a job (its results in `data` with their picture files, its
// series in `measure` and `curvem`, its reference points in `curved`).
// The jobs window stays thin over it; every statement binds its values,
// texts are stored with the apostrophe escape and come back unescaped.

#include "app/qavdata.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The stored columns of table `orders`, index = position.
inline constexpr int kOrderColumnCount = 26;
extern const std::array<const char*, kOrderColumnCount> OrderColumns;
inline constexpr int kOrderNoColumn = 1;
inline constexpr int kNameColumn = 2;
inline constexpr int kDateColumn = 3;
inline constexpr int kCustomerColumn = 4;
inline constexpr int kOperatorColumn = 5;
inline constexpr int kLastListColumn = 24;
inline constexpr int kCommentColumn = 25;
// Column k from 5 to 24 takes its values from value list 2000 + k.
inline constexpr int kListOfColumn = 2000;

// One job: the texts of the 26 columns (position 0 the id), unescaped.
using JobRow = QStringList;
JobRow EmptyJobRow();

// The name a copy of the job `sourceName` gets, given the names of the jobs
// that begin with `sourceName`; `copyWord` is the language's word for a copy.
QString NewCopyName(const QString& sourceName, const QString& copyWord, const QStringList& existingNames);

class JobStore {
public:
    // On the main database connection.
    JobStore();
    explicit JobStore(QSqlDatabase database);

    // The jobs matching the condition (all for an empty one), in table
    // order. Nothing on a failure ("Load order data 43:2").
    std::optional<QList<JobRow>> LoadJobs(const SqlWithValues& filter);
    // One job by id; nothing when it is missing or the statement failed
    // (reported as `operationName` `number`:`step`).
    std::optional<JobRow> LoadJob(qint64 id);
    // The job header's read ("Order detail 47:2").
    std::optional<JobRow> LoadJobDetail(qint64 id);

    // Whether a job other than `ownId` holds `text` in the column (Name or
    // Orderno); a failed look-up ("Check order 45:2") counts as taken, so a
    // duplicate never slips in.
    bool ValueTaken(int column, const QString& text, const QString& ownId);
    // The job's measurement series; a failed count ("Check order 45:1") is 0.
    int SeriesCount(qint64 id);

    // Inserts columns 1 to 25; the new id, or nothing ("Insert order 42:1").
    std::optional<qint64> InsertJob(const JobRow& job);
    // Writes the name, date, customer, operator, the parameters and the
    // comment, and the order number only when it is shown ("Update order
    // data 46:1").
    bool UpdateJob(qint64 id, const JobRow& job, bool writeOrderNo);

    // Deletes the job with its reference points, series and results in one
    // transaction; a failing step ("Delete order 44:<step>") leaves
    // everything as it was. The results' picture files go only after the
    // commit. The job's reference curves in `curve` stay.
    bool DeleteJob(qint64 id, const QString& imageFolder);

    // The names of the jobs whose name begins with `prefix`, exactly (no
    // wildcards); nothing on a failure ("Insert order 42:2").
    std::optional<QStringList> NamesBeginningWith(const QString& prefix);
    // A new job named `copyName`, dated `date`, run by `operatorName`, with
    // the source's customer and parameters; no order number, no comment.
    // The new id, or nothing ("Insert order 42:2" / "42:3").
    std::optional<qint64> CopyJob(const JobRow& source, const QString& copyName, const QString& date,
                                  const QString& operatorName);

private:
    std::optional<JobRow> loadOne(qint64 id, int number, const QString& name, int step);

    QSqlDatabase database;
};

// The customer database as the jobs window reads it: the companies for the
// customer box and the card of one company.
class CustomerLookup {
public:
    CustomerLookup();
    explicit CustomerLookup(QSqlDatabase database);

    // The companies in company order, unescaped ("Fill customer 48:1").
    QStringList Companies();
    // Company, contact, address, postal code, city and country of the
    // company, each non-empty one followed by a line break ("Fill customer 48:2").
    QString Card(const QString& company);

private:
    QSqlDatabase database;
};
