#pragma once
// Whether a window shows its texts whole: buttons, check boxes, tabs and
// picture buttons wide enough for their captions, grid columns wide enough
// for their cells and headers, labels as wide as their texts, and the parts
// of a panel apart from each other. Each check lists what it finds cut as
// "form/control: text", so a failure names the control.

#include "app/kxbutton.h"
#include "platform/widgets/gridadapter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace corvala::test {

inline QString pathOf(const QObject* form, const QObject* component)
{
    return form->objectName() + QLatin1Char('/') + component->objectName();
}

// The text as drawn: the accelerator marks are not.
inline QString shownText(QString text)
{
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return text.replace(mark, QStringLiteral("\\1"));
}

// Lays a window out as showing it would, without showing it: a window with a
// layout grows to its minimum size, every widget gets the resize event that
// showing sends (tab widgets place their pages on it), and every page of a
// stack gets the room of the page shown, so that hidden pages are measured too.
inline void layOut(QWidget* widget)
{
    widget->ensurePolished();
    QList<QWidget*> widgets{widget};
    widgets << widget->findChildren<QWidget*>();  // parents before their children
    for (QWidget* child : widgets)
        child->ensurePolished();
    if (widget->layout())
        widget->resize(widget->size().expandedTo(widget->minimumSizeHint()));
    for (QWidget* child : widgets) {
        QResizeEvent resized(child->size(), child->size());
        QCoreApplication::sendEvent(child, &resized);
        if (child->layout())
            child->layout()->activate();
        // A hidden tab widget leaves its pages' room to its showing.
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            const int bar = tabs->tabBar()->sizeHint().height();
            if (auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
                stack->setGeometry(0, bar, tabs->width(), std::max(0, tabs->height() - bar));
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(child))
            for (int page = 0; page < stack->count(); ++page)
                stack->widget(page)->setGeometry(stack->widget(page)->geometry().topLeft().isNull()
                                                     ? stack->rect()
                                                     : stack->widget(page)->geometry());
    }
}

// The room a button needs beyond its text and icon: the frame the style draws.
inline int buttonFrame(const QWidget* button)
{
    return 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// The buttons, check boxes, radio buttons, picture buttons and tab bars whose
// text the window cuts.
inline QStringList cutTexts(QObject* form)
{
    QStringList cut;
    for (QObject* component : form->findChildren<QObject*>()) {
        // A control its window keeps hidden (shown only in some installations) is not drawn.
        if (auto* widget = qobject_cast<QWidget*>(component); widget && widget->isHidden())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(component); box || qobject_cast<QRadioButton*>(component)) {
            auto* button = static_cast<QAbstractButton*>(component);
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                cut << pathOf(form, component) + ": " + button->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
            auto* tool = qobject_cast<QToolButton*>(component);
            if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            if (button->fontMetrics().horizontalAdvance(shownText(button->text())) + icon + buttonFrame(button)
                > button->width())
                cut << pathOf(form, component) + ": " + button->text();
        } else if (auto* kx = qobject_cast<TkxButton*>(component)) {
            if (QFontMetrics(kx->CaptionFont()).horizontalAdvance(shownText(kx->Caption())) > kx->width())
                cut << pathOf(form, component) + ": " + kx->Caption();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
            const int needed = tabs->tabBar()->sizeHint().width();
            if (needed > tabs->width())
                cut << pathOf(form, component) + ": tabs need " + QString::number(needed);
        }
    }
    return cut;
}

// The cells and headers of a grid's first `columns` columns that their column
// cuts, and a grid wider than its frame shows.
inline QStringList cutGridTexts(const QObject* form, const GridAdapter& grid, int columns)
{
    QStringList cut;
    const QTableWidget* table = grid.table();
    const int gridLine = table->showGrid() ? 1 : 0;
    for (int c = 0; c < columns; ++c) {
        const int width = table->columnWidth(c);
        if (table->horizontalHeader()->sectionSizeHint(c) > width)
            cut << pathOf(form, &grid) + ": header " + grid.cell(c, 0);
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->sizeHintForIndex(table->model()->index(r, c)).width() + gridLine > width)
                cut << pathOf(form, &grid) + QStringLiteral(": cell %1,%2 ").arg(c).arg(r + 1)
                           + table->item(r, c)->text();
    }
    int shown = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        shown += table->isColumnHidden(c) ? 0 : table->columnWidth(c);
    if (shown > table->viewport()->width())
        cut << pathOf(form, &grid) + ": columns wider than the grid";
    return cut;
}

// The shown labels among a widget's children narrower than their text.
inline QStringList cutLabels(const QObject* form, const QWidget& parent)
{
    QStringList cut;
    for (const QLabel* label : parent.findChildren<QLabel*>())
        if (label->isVisibleTo(&parent) && !label->text().isEmpty() && label->width() < label->sizeHint().width())
            cut << pathOf(form, label) + ": " + label->text();
    return cut;
}

// Pairs of shown children of one parent that overlap, and children that
// reach beyond their parent, throughout a panel.
inline QStringList overlappingChildren(const QObject* form, const QWidget& panel)
{
    QList<const QWidget*> shown;
    for (const QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&panel))
            shown << child;
    QStringList overlaps;
    for (int i = 0; i < shown.size(); ++i) {
        if (!panel.rect().contains(shown[i]->geometry()))
            overlaps << pathOf(form, shown[i]) + ": beyond " + panel.objectName();
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                overlaps << pathOf(form, shown[i]) + ": over " + shown[j]->objectName();
        overlaps << overlappingChildren(form, *shown[i]);
    }
    return overlaps;
}

}  // namespace corvala::test
