#pragma once
// The curve tree of the tree dialog, built from plain rows: top nodes for the
// standard entry (series of job 0) and each job with series, under them the
// series and under each series its measured curves. The rows are read in
// three queries (the curve names come with the measured curves), so the tree
// of thousands of series is built while the dialog opens.

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct TreeSeriesRow {
    QString id, date, time, jobId;  // `measure`: id, qavdate, qavtime, orderid
};
struct TreeJobRow {
    QString id, name;  // `orders`
};
struct TreeCurveRow {
    QString curveId, seriesId, name;  // `curvem` step 1 with the curve's name
};

struct CurveTreeRows {
    std::vector<TreeSeriesRow> series;
    std::vector<TreeJobRow> jobs;
    std::vector<TreeCurveRow> curves;
};

// A node of the tree: level 0 job (or standard entry), 1 series, 2 curve.
struct CurveTreeNode {
    QString text;
    QString id;  // job id, series id or curve id by level
    std::vector<CurveTreeNode> children;
};

// The caption of a series in the tree and the comparison's info: id, " - ",
// date, a blank and the time as "hh:nn" (the stored time as it stands when it
// cannot be read; no blank and no time when none is stored).
QString TreeSeriesCaption(const TreeSeriesRow& series);

// `BuildTree`: the standard node (text `standardText`) first when a series
// belongs to job "0", then every job in its order that has series.
std::vector<CurveTreeNode> BuildCurveTree(const CurveTreeRows& rows, const QString& standardText);

// `LoadTree`'s reading: every series, job and measured curve; nothing when a
// query fails (the caller reports it). No series means no further reads.
std::optional<CurveTreeRows> LoadCurveTreeRows(const QSqlDatabase& db);
