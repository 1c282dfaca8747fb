#pragma once
// Tables `curve` and `curved` (and what the curve windows read of `orders`,
// `measure` and `curvem`): the curve lists, a curve's points, saving and
// deleting a curve. Every step reports its own failure the program's way
// (dialog and error log) and tells the caller; nothing is retried.

#include "curves/curvepoints.h"

#include <QList>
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

    // Stores a curve: its row when table `curve` has none of that id, and its
    // points in place of those stored for the job. All in one transaction:
    // points without their curve row would be orphans that a later curve
    // under the same id takes over, so a failure leaves everything as it was
    // ("Save curve" 18:2 for the curve row, 18:1 for the points).
    bool SaveCurve(int curveId, const QString& name, int jobId, const QList<StoredCurvePoint>& points) const;
    // Deletes a curve's row and its points; the points go even when the row
    // could not be deleted ("Delete curve" 19:2, 19:3).
    bool DeleteCurve(int curveId, int jobId) const;

    // The curve-select dialog's lists ("Fill order" 30:1, 30:2, "Fill measure id" 32:1).
    std::optional<QList<JobListEntry>> LoadJobs() const;
    // The curves of a job and the standard curves, the job's first.
    std::optional<QList<CurveListEntry>> LoadSelectableCurves(const QString& jobId) const;
    std::optional<QList<SeriesListEntry>> LoadSeries(const QString& jobId) const;

private:
    QSqlDatabase db() const;
    std::function<QSqlDatabase()> database;
};
