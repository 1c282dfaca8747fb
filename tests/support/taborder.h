#pragma once
// The controls of a window in the order Tab reaches them.

#include <QStringList>
#include <QWidget>

namespace corvala::test {

inline QList<QWidget*> tabOrder(QWidget* form)
{
    QList<QWidget*> order;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled())
            order << w;
    return order;
}

// The names of `form`'s controls of the given names, in the order Tab
// reaches them.
inline QStringList tabOrderOf(QWidget* form, const QStringList& names)
{
    QStringList order;
    for (const QWidget* w : tabOrder(form))
        if (names.contains(w->objectName()))
            order << w->objectName();
    return order;
}

}  // namespace corvala::test
