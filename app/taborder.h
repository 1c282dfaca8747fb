#pragma once
// The order Tab takes through a window's controls.

#include <QList>
#include <QWidget>

// Tab reaches the controls inside `first` before all others of `form`,
// each group keeping its own order.
inline void TabFirstThrough(QWidget* form, QWidget* first)
{
    QList<QWidget*> leading, rest;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        (first->isAncestorOf(w) ? leading : rest) << w;
    }
    const QList<QWidget*> order = leading + rest;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
