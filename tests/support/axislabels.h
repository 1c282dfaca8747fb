#pragma once
// The value axis' labels a chart shows: the texts left of its plot area,
// each checked to be whole (no "…"), sorted from the top.

#include "platform/widgets/charthelper.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QRectF>

#include <algorithm>

inline QList<QRectF> ShownValueAxisLabels(corvala::ChartWidget& chart)
{
    const QRectF plot = chart.chart()->mapRectToScene(chart.chart()->plotArea());
    QList<QRectF> shown;
    for (QGraphicsItem* item : chart.scene()->items()) {
        auto* label = dynamic_cast<QGraphicsTextItem*>(item);
        if (!label || !label->isVisible() || label->sceneBoundingRect().right() > plot.left() + 1)
            continue;
        const QString text = label->toPlainText();
        if (text.isEmpty())
            continue;
        EXPECT_FALSE(text.contains("...") || text.contains(QChar(0x2026))) << text.toStdString();
        shown << label->sceneBoundingRect();
    }
    std::sort(shown.begin(), shown.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    return shown;
}

// Labels stand clear of each other.
inline void ExpectLabelsApart(const QList<QRectF>& shown)
{
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1].bottom(), shown[i].top() + 1) << i << " " << shown[i - 1].top() << " " << shown[i].top();
}
