#pragma once
// Tables `measure` and `curvem`: the measurement series of curve mode and,
// per curve measured in a series, the copy of its reference points with the
// measured value of each step. Failures are reported the program's way
// (dialog and error log) where the series logic reports them; the look-ups
// the results table and the reports make stay silent.

#include "curves/curvesteps.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SeriesDateTime {
    QString date, time;
};

class SeriesStore {
public:
    // The main database (QavDataDm's "db") unless a test gives another.
    explicit SeriesStore(std::function<QSqlDatabase()> database = {});

    // max(id) + 1 of `measure` ("1" for an empty table); empty after
    // "Load measure id 21:1".
    QString NewSeriesId() const;
    // The series row: its date "dd.mm.yyyy", time "hh:nn" and job
    // ("Insert measure 31:1").
    bool InsertSeries(const QString& id, const QString& date, const QString& time, int jobId) const;
    // The stored date and time of a series; nothing when there is no row or
    // its time is empty.
    std::optional<SeriesDateTime> GetSeriesDateTime(const QString& measId) const;
    // "date hh:nn"; empty when there is no row.
    QString SeriesDateText(const QString& measId) const;
    // The caption "id - date hh:nn" of the first series of a job; empty when
    // it has none.
    QString FirstSeriesCaption(int jobId) const;

    // The curve has stored steps in the series; a failed count is false
    // after "Check measure 23:1".
    bool HasStepValues(const QString& curveId, const QString& measId) const;
    // The curve's rows of a series in step order ("Load curve 17:2").
    std::optional<QList<MeasuredStep>> LoadMeasuredSteps(const QString& curveId, const QString& measId) const;
    // The first stored step copies every grid row (with the values it holds)
    // as the curve's rows of the series; nothing happens when the series
    // already holds them. Silent.
    void CopyReference(const QString& curveId, const QString& measId, int jobId, const CurveStepRows& rows) const;
    // The stored row of one step takes the grid row ("Save curve 18:2").
    bool UpdateStep(const QString& curveId, const QString& measId, const CurveStepRow& row) const;

    // Deletes the curve's rows of a series and its `data` rows, all in one
    // transaction; the picture ids of the deleted `data` rows, or nothing
    // when it failed and every row stayed ("Delete series 36:1", 36:2).
    std::optional<QStringList> DeleteCurveValues(const QString& curveId, const QString& measId) const;
    // The same for a whole series with its `measure` row ("Delete series 52:1").
    std::optional<QStringList> DeleteSeries(const QString& measId) const;
    // No other curve has rows in the series, so deleting this curve's
    // values empties it; a failed count answers true ("Check measure 23:2").
    bool OnlyCurveOfSeries(const QString& curveId, const QString& measId) const;
    enum class EmptySeries { Kept, Deleted, Failed };
    // Deletes the series row when `curvem` holds none of its steps
    // ("Delete series 37:1", 37:2).
    EmptySeries DeleteSeriesIfEmpty(const QString& measId) const;

    // "dd.mm.yyyy" and "hh:nn" as `measure` stores them.
    static QString StoredDate(const QDate& day);
    static QString StoredTime(const QTime& time);

private:
    QSqlDatabase db() const;
    std::optional<QStringList> DeleteInTransaction(int number, const QStringList& statements, int idsAfter,
                                                   const QString& idQuery, const QVariantList& values) const;
    std::function<QSqlDatabase()> database;
};
