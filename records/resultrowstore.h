#pragma once
// The database side of the results table: storing a result as a row of table
// `data` together with the picture counter of table `parameters`, reading
// rows back in the grid's layout, and the small look-ups other windows make.
// Every statement binds its values; errors are reported the system's way
// (dialog and error-log line) where the results table reports them.

#include "records/resultrowlayout.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class ResultRowStore {
public:
    using Database = std::function<QSqlDatabase()>;
    using Clock = std::function<QDateTime()>;

    // The main database of the database module and the system clock unless
    // given otherwise.
    explicit ResultRowStore(Database database = {}, Clock clock = {});

    struct Stored {
        bool ok = false;
        qint64 id = 0;
        // The new row's picture id (empty without a picture).
        QString imgId;
        // The picture id of the row that was replaced (curve step measured again).
        QString replacedImgId;
        // The job, series or curve the row names no longer exists: nothing
        // was stored.
        bool ownerGone = false;
    };
    // Called with the new row's picture id just before the row is committed;
    // true once the picture is on disk. On false nothing is stored, and the
    // caller tells why.
    using BeforeCommit = std::function<bool(const QString& imgId)>;
    // Stores the result as a new row, in one transaction with the removal of
    // the row it replaces (`replaceId` > 0) and, with a picture, the advance of
    // the picture counter: either all of it is stored or none. A failure is
    // reported ("Get new image ID 71:1", "Insert value 73:1").
    Stored StoreResult(const ShownResult& result, bool withPicture, qint64 replaceId,
                       const BeforeCommit& beforeCommit = {});

    // The next picture id "n-yymmdd" (the counter advances); empty after the
    // error "Get new image ID 71:1", when no picture may be written.
    QString NewImageId();
    // The largest id of a table; 0 when empty, after the error "Get Id 6:1"
    // or for a name that is no table name.
    int GetMaxId(const QString& table);
    // The Id of the first row of one curve step; 0 when none (and for step 0).
    int FindStepResultId(const QString& curveId, const QString& measId, int nr);
    // The picture id of a row; empty when none (after "Get Image ID 71:2" on error).
    QString GetResultImageId(qint64 id);
    // A result row or a target patch names the picture id; also when the
    // tables cannot be asked, so that no picture is given up on a guess.
    bool PictureIdInUse(const QString& imgId);
    // Deletes a row; false when the statement failed (nothing reported).
    // On failure `error` (when given) receives the database's reason.
    bool DeleteRow(qint64 id, QSqlError* error = nullptr);
    enum class CommentUpdate { Updated, NoRow, Failed };
    // Stores the comment of a row (escaped); a failure is reported
    // ("Update comment 59:2").
    CommentUpdate UpdateComment(qint64 id, const QString& comment);
    // max(Id) of table `data`; 0 when the statement fails.
    int GetLastResultId();
    // The grid cells of every row the SELECT returns, in its order. An error
    // ends the reading silently with the rows read so far.
    std::vector<QStringList> LoadRows(const QString& statement, const QVariantList& values, bool metric);

private:
    // Reads and advances the picture counter inside the caller's transaction;
    // the counter value read, or nothing when a step failed.
    std::optional<qint64> AdvancePictureCounter(QSqlDatabase& db);
    // The job, series and curve the result names exist; nothing when a look-up failed.
    static std::optional<bool> OwnersExist(QSqlQuery& query, const ShownResult& result);

    Database database;
    Clock clock;
};
