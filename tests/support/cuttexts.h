#pragma once
// Whether a window shows its texts whole: buttons, check boxes, tabs and
// picture buttons wide enough for their captions, labels as wide as their
// texts and not covered by a neighbour, grid columns wide enough for their
// cells and headers, list and combo box items within their boxes, and the
// parts of a panel apart from each other. Each check lists what it finds cut as
// "form/control: text", so a failure names the control.

#include "app/kxbutton.h"
#include "app/languageloader.h"
#include "platform/widgets/gridadapter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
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

// A text label and a value label beside it: plain labels (no frame, no
// picture), the value one possibly empty until its first result.
inline bool isPlainLabel(const QLabel* label)
{
    return label->frameShape() == QFrame::NoFrame && label->pixmap().isNull() && !label->isHidden();
}

// A plain label of the same panel drawn over a captioned one's text.
inline const QLabel* labelCovering(const QLabel* label)
{
    if (label->text().isEmpty() || !isPlainLabel(label) || !label->parentWidget() || label->parentWidget()->layout())
        return nullptr;
    const QRect text(label->pos(), QSize(label->sizeHint().width(), label->height()));
    for (const QLabel* sibling : label->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (sibling != label && isPlainLabel(sibling) && sibling->geometry().intersects(text))
            return sibling;
    return nullptr;
}

// Grid headers (a grid's row 0) wider than their columns.
inline QStringList cutHeaders(QObject* form, QTableWidget* table)
{
    QStringList cut;
    const QHeaderView* header = table->horizontalHeader();
    if (header->isHidden())
        return cut;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        if (!item || item->text().trimmed().isEmpty() || table->isColumnHidden(column))
            continue;
        if (header->sectionSizeHint(column) > table->columnWidth(column))
            cut << pathOf(form, table->parent()) + " header: " + item->text();
    }
    return cut;
}

// List items wider than the list's inside (with room for its scroll bar).
inline QStringList cutItems(QObject* form, QListWidget* list)
{
    QStringList cut;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int room = list->width() - 2 * list->frameWidth()
                     - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        if (list->fontMetrics().horizontalAdvance(text) + 2 * margin > room)
            cut << pathOf(form, list) + " item: " + text;
    }
    return cut;
}

// Combo box items the closed box cannot show whole.
inline QStringList cutItems(QObject* form, QComboBox* combo)
{
    QStringList cut;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    for (int index = 0; index < combo->count(); ++index) {
        const QString text = combo->itemText(index);
        const int icon = combo->itemIcon(index).isNull() ? 0 : combo->iconSize().width() + 4;
        const QSize contents(combo->fontMetrics().horizontalAdvance(text) + icon, combo->fontMetrics().height());
        if (combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width() > combo->width())
            cut << pathOf(form, combo) + " item: " + text;
    }
    return cut;
}

// A picture button's caption drawn whole: in a font no smaller than its
// window's, and its centred box (the text's width, the font's height) within
// the opaque shape of the button's picture.
inline bool captionWithinShape(QObject* form, const TkxButton* button)
{
    const QFont font = button->CaptionFont();
    if (auto* window = qobject_cast<QWidget*>(form); window && font.pointSizeF() < window->font().pointSizeF())
        return false;
    const QFontMetrics metrics(font);
    const QSize text(metrics.horizontalAdvance(shownText(button->Caption())), metrics.height());
    const QRect box(QPoint((button->width() - text.width()) / 2, (button->height() - text.height()) / 2), text);
    for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        if (!button->rect().contains(corner) || !button->HitTest(corner))
            return false;
    return true;
}

// The controls whose text the window cuts, as "form/control: text".
inline QStringList cutTexts(QObject* form)
{
    const QList<QObject*> forms = TranslatedForms();
    // The frame holds its MDI children: their controls are checked as theirs.
    const auto ofAnotherForm = [&](QObject* component) {
        for (QObject* owner = component->parent(); owner && owner != form; owner = owner->parent())
            if (forms.contains(owner))
                return true;
        return false;
    };
    QStringList cut;
    for (QObject* component : form->findChildren<QObject*>()) {
        if (ofAnotherForm(component))
            continue;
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
            if (!kx->Caption().isEmpty() && !captionWithinShape(form, kx))
                cut << pathOf(form, component) + ": " + kx->Caption();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
            const int needed = tabs->tabBar()->sizeHint().width();
            if (needed > tabs->width())
                cut << pathOf(form, component) + ": tabs need " + QString::number(needed);
        } else if (auto* label = qobject_cast<QLabel*>(component)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->sizeHint().width() > label->width())
                cut << pathOf(form, component) + ": " + label->text();
            else if (const QLabel* over = labelCovering(label))
                cut << pathOf(form, component) + ": " + label->text() + " under " + over->objectName();
        } else if (auto* table = qobject_cast<QTableWidget*>(component)) {
            cut << cutHeaders(form, table);
        } else if (auto* list = qobject_cast<QListWidget*>(component)) {
            cut << cutItems(form, list);
        } else if (auto* combo = qobject_cast<QComboBox*>(component)) {
            cut << cutItems(form, combo);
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
