/*
 * Builds a three-level tree from flat rows. LoadCurveTreeRows fills the row lists, then
 * BuildCurveTree groups series by job id and curves by series id and walks these groups from the
 * top down. The groups hold pointers into the caller's rows, while the nodes copy their texts and
 * ids, so the finished tree no longer depends on the rows.
 */
#include "curves/curvetree.h"

#include "app/qavdata.h"

#include <QHash>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

QString TreeSeriesCaption(const TreeSeriesRow& series)
{
    QString caption = series.id + QStringLiteral(" - ") + series.date;
    if (series.time.isEmpty())
        return caption;
    // "8:05" reads here and becomes "08:05"; "8:05:30" fails here, reads with the second format
    // and also shows as "08:05".
    QTime time = QTime::fromString(series.time, QStringLiteral("h:mm"));
    if (!time.isValid())
        time = QTime::fromString(series.time, QStringLiteral("h:mm:ss"));
    // A time that does not read is shown as stored rather than lost.
    return caption + QLatin1Char(' ') + (time.isValid() ? time.toString(QStringLiteral("hh:mm")) : series.time);
}

namespace {

using CurvesBySeries = QHash<QString, std::vector<const TreeCurveRow*>>;

// A series without measured curves still gets its node, as a leaf.
CurveTreeNode SeriesNode(const TreeSeriesRow& series, const CurvesBySeries& curves)
{
    CurveTreeNode node{TreeSeriesCaption(series), series.id, {}};
    const auto found = curves.constFind(series.id);
    if (found != curves.constEnd()) {
        node.children.reserve(found->size());
        for (const TreeCurveRow* curve : *found)
            node.children.push_back({curve->name, curve->curveId, {}});
    }
    return node;
}

}  // namespace

std::vector<CurveTreeNode> BuildCurveTree(const CurveTreeRows& rows, const QString& standardText)
{
    // The pointers stay valid because `rows` is constant during the build. Curves keep the order
    // of their rows within each series.
    CurvesBySeries curves;
    curves.reserve(qsizetype(rows.series.size()));
    for (const TreeCurveRow& curve : rows.curves)
        curves[curve.seriesId].push_back(&curve);
    QHash<QString, std::vector<const TreeSeriesRow*>> seriesByJob;
    for (const TreeSeriesRow& series : rows.series)
        seriesByJob[series.jobId].push_back(&series);

    std::vector<CurveTreeNode> tree;
    const auto addTop = [&](const QString& text, const QString& jobId) {
        const auto found = seriesByJob.constFind(jobId);
        if (found == seriesByJob.constEnd())
            return;
        CurveTreeNode top{text, jobId, {}};
        top.children.reserve(found->size());
        for (const TreeSeriesRow* series : *found)
            top.children.push_back(SeriesNode(*series, curves));
        tree.push_back(std::move(top));
    };
    addTop(standardText, QStringLiteral("0"));
    // Job "0" is skipped because addTop has already placed its series under the standard text; it
    // would otherwise appear twice.
    for (const TreeJobRow& job : rows.jobs)
        if (job.id != QLatin1String("0"))
            addTop(job.name, job.id);
    return tree;
}

std::optional<CurveTreeRows> LoadCurveTreeRows(const QSqlDatabase& db)
{
    CurveTreeRows rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select id, orderid, qavdate, qavtime from measure")))
        return std::nullopt;
    while (q.next())
        rows.series.push_back({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(1).toString()});
    if (rows.series.empty())
        return rows;
    if (!q.exec(QStringLiteral("select id, name from orders")))
        return std::nullopt;
    while (q.next())
        rows.jobs.push_back({q.value(0).toString(), UnescapeQuotes(q.value(1).toString())});
    // The left join keeps a measured curve that has no row in `curve`: its name comes back null,
    // where an inner join would drop the curve from the tree.
    if (!q.exec(QStringLiteral("select m.curveid, m.measid, c.name from curvem m "
                               "left join curve c on c.id = m.curveid where m.nr = 1")))
        return std::nullopt;
    while (q.next())
        rows.curves.push_back({q.value(0).toString(), q.value(1).toString(), UnescapeQuotes(q.value(2).toString())});
    return rows;
}
