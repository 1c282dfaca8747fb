// The chart helper's deep copy of one chart into another (charthelper.h):
// the reports print a copy of the chart a window shows, with its settings,
// its series of the same classes and every point's colour.

#include "platform/widgets/charthelper.h"

#include <QMetaProperty>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QValueAxis>

namespace corvala {

namespace {

bool skippedProperty(const char* name)
{
    // objectName is the component's identity; selectedColor reads back as the
    // series colour in Qt 6.4, so copying it would paint the selection.
    return qstrcmp(name, "objectName") == 0 || qstrcmp(name, "selectedColor") == 0;
}

void copyWritableProperties(QObject& dest, const QObject& source)
{
    // Only the properties both classes have: those of their closest common class.
    const QMetaObject* meta = source.metaObject();
    while (meta && !dest.metaObject()->inherits(meta))
        meta = meta->superClass();
    if (!meta)
        return;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable() || !property.isReadable() || skippedProperty(property.name()))
            continue;
        property.write(&dest, property.read(&source));
    }
}

QXYSeries* newSeriesLike(const QXYSeries& source)
{
    if (qobject_cast<const ChartLineSeries*>(&source))
        return new ChartLineSeries;
    switch (source.type()) {
    case QAbstractSeries::SeriesTypeLine:
        return new QLineSeries;
    case QAbstractSeries::SeriesTypeSpline:
        return new QSplineSeries;
    case QAbstractSeries::SeriesTypeScatter:
        return new QScatterSeries;
    default:
        return nullptr;
    }
}

}  // namespace

void copySeriesLook(QXYSeries& dest, const QXYSeries& source)
{
    copyWritableProperties(dest, source);
    dest.setPen(source.pen());
    dest.setBrush(source.brush());
}

void copyChartSeries(ChartWidget& dest, const ChartWidget& source)
{
    for (const QXYSeries* series : source.seriesList()) {
        QXYSeries* copy = newSeriesLike(*series);
        if (!copy)
            continue;
        copySeriesLook(*copy, *series);
        copy->replace(series->points());
        auto* lineCopy = qobject_cast<ChartLineSeries*>(copy);
        const auto* line = qobject_cast<const ChartLineSeries*>(series);
        if (lineCopy && line) {
            for (int i = 0; i < line->count(); ++i)
                lineCopy->setPointColor(i, line->pointColor(i));
        }
        dest.addSeries(copy);
    }
}

void copyChartSettings(ChartWidget& dest, const ChartWidget& source)
{
    QChart* to = dest.chart();
    const QChart* from = source.chart();
    dest.setFont(source.font());  // the marks' font
    to->setTitle(from->title());
    to->setTitleFont(from->titleFont());
    to->setTitleBrush(from->titleBrush());
    to->setBackgroundBrush(from->backgroundBrush());
    to->setBackgroundPen(from->backgroundPen());
    to->setBackgroundVisible(from->isBackgroundVisible());
    to->setPlotAreaBackgroundBrush(from->plotAreaBackgroundBrush());
    to->setPlotAreaBackgroundPen(from->plotAreaBackgroundPen());
    to->setPlotAreaBackgroundVisible(from->isPlotAreaBackgroundVisible());
    to->setMargins(from->margins());
    to->legend()->setVisible(from->legend()->isVisible());
    dest.unzoomed.reset();
    copyWritableProperties(*dest.xAxis, *source.xAxis);
    copyWritableProperties(*dest.yAxis, *source.yAxis);
    dest.xIncrement = source.xIncrement;
    dest.yIncrement = source.yIncrement;
    dest.spaceAxisLabels();
    dest.setBackImage(source.backImage());
}

void copyChart(ChartWidget& dest, const ChartWidget& source)
{
    dest.removeAllSeries();
    copyChartSettings(dest, source);
    copyChartSeries(dest, source);
}

}  // namespace corvala
