#pragma once
// Tables `curve` and `curved` (and what the curve windows read of `orders`,
// `measure` and `curvem`): the curve lists, a curve's points, saving and
// deleting a curve. Every step reports its own failure the program's way
// (dialog and error log) and tells the caller; nothing is retried.

#include "curves/curvepoints.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

// One curve as the lists show it; the name is unescaped.
struct CurveListEntry {
    QString id, name, orderid;
    bool operator==(const CurveListEntry&) const = default;
};

struct JobListEntry {
    QString id, name;
};

struct SeriesListEntry {
    QString id, date, time;
    // "id - date hh:nn", or "id - date" without a time.
    QString text() const;
};

class CurveStore {
public:
    // The main database (QavDataDm's "db") unless a test gives another.
    explicit CurveStore(std::function<QSqlDatabase()> database = {});

    // The curves of one job, by orderid descending, then name ("Load curve" 17:1).
    std::optional<QList<CurveListEntry>> LoadCurveList(int jobId) const;
    // The points of a curve in number order ("Load curve" 17:2).
    std::optional<QList<StoredCurvePoint>> LoadPoints(int curveId, int orderId) const;
    // True unless table `curvem` holds no row of the curve; a failed count is
    // true too, so that a curve in use is never deleted ("Load curve" 17:3).
    bool HasMeasuredValues(const QString& curveId) const;
    // The id of the curve named so in a job (the name as typed); 0 when there
    // is none ("Get curve id" 49:1).
    int GetCurveId(const QString& jobId, const QString& name) const;

    // True when a curve of the job or a standard curve, other than
    // `exceptCurveId`, has the name: both trimmed, in any letter case. A
    // failed read counts as taken, so no second curve of a name slips in
    // ("Fill order" 30:2, as the lists read the same rows).
    bool CurveNameTaken(int jobId, const QString& name, int exceptCurveId = 0) const;

    // Every write below that gives a curve of a job a name first checks, in
    // the same transaction, that no other curve of the job nor a standard
    // curve has it; a taken name shows message text 250 and nothing is
    // written. Names are stored trimmed.

    // Stores a curve: its row when table `curve` has none of that id, and its
    // points in place of those stored for the job. All in one transaction:
    // points without their curve row would be orphans that a later curve
    // under the same id takes over, so a failure leaves everything as it was
    // ("Save curve" 18:2 for the curve row, 18:1 for the points).
    bool SaveCurve(int curveId, const QString& name, int jobId, const QList<StoredCurvePoint>& points) const;
    // Deletes a curve's row and its points; the points go even when the row
    // could not be deleted ("Delete curve" 19:2, 19:3).
    bool DeleteCurve(int curveId, int jobId) const;

    // Copies a curve and its points of a job under the next free id and a new
    // name into the same job; the new id, or nothing. One transaction: a
    // failure leaves neither the row nor any point, so no orphans wait under
    // an id that the next copy would take ("Copy reference" 59:1 for the
    // row, 59:2 for the points).
    std::optional<int> CopyCurve(int curveId, const QString& newName, int jobId) const;
    // Renames a curve of a job; false when it failed or the job has no such
    // curve ("Change curve name" 20:1).
    bool RenameCurve(int curveId, int jobId, const QString& newName) const;
    // Copies a curve and its points from one job into another under the
    // next free id, with a new name or (empty) its own; the new id, or
    // nothing. One transaction, as a copy ("Import reference" 51:1 reading
    // the points, 49:2 writing them, 49:3 reading the row, 49:4 writing it).
    std::optional<int> ImportCurve(int sourceJobId, int sourceCurveId, const QString& newName, int targetJobId) const;
    // The import dialog's lists: a job's curve names by name ("Fill order"
    // 30:2), and the preview's (position, reference) points of a curve,
    // every one of them ("Show curve" 50:1).
    std::optional<QStringList> LoadCurveNames(const QString& jobId) const;
    std::optional<QList<QPointF>> LoadPreviewPoints(int jobId, int curveId) const;

    // The curve-select dialog's lists ("Fill order" 30:1, 30:2, "Fill measure id" 32:1).
    std::optional<QList<JobListEntry>> LoadJobs() const;
    // The curves of a job and the standard curves, the job's first.
    std::optional<QList<CurveListEntry>> LoadSelectableCurves(const QString& jobId) const;
    std::optional<QList<SeriesListEntry>> LoadSeries(const QString& jobId) const;
    // The id a new curve takes, never one a curve had before; 0 when it
    // cannot be given.
    int NewCurveId() const;

private:
    QSqlDatabase db() const;
    // The next id of table `curve`, given inside the caller's transaction.
    std::optional<int> NextCurveId(QSqlDatabase& connection) const;
    // The name check on the caller's connection (inside its transaction);
    // nothing when the read failed, which the caller reports as its step.
    std::optional<bool> NameTakenIn(QSqlDatabase& connection, int jobId, const QString& name,
                                    int exceptCurveId) const;
    std::function<QSqlDatabase()> database;
};
