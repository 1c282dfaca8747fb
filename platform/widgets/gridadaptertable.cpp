/*
 * Adds to a table view a veto on row changes made by the user, and to its cells reports of edits
 * and ticks, pictures and hints for cut texts. Key moves and mouse presses both pass mayMoveTo
 * before the base class acts, so a refused move changes nothing. The delegate lets the base class
 * do its work and compares the model before and after, so its signals tell of changes the user
 * made through a cell. Rows here are the table's own, counted from 0 without the header.
 */
#include "platform/widgets/gridadaptertable.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace corvala {

GridTable::GridTable(QWidget* parent) : QTableWidget(parent) {}

bool GridTable::mayMoveTo(const QModelIndex& index)
{
    // Moves within the current row and clicks on empty space, which give an invalid index, go
    // ahead without asking.
    if (!rowChangeGuard || !index.isValid() || index.row() == currentRow())
        return true;
    return rowChangeGuard(currentRow(), index.row());
}

QModelIndex GridTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // Returning the present index makes the view stay where it is.
    return mayMoveTo(next) ? next : currentIndex();
}

// Without tab navigation Tab leaves the grid, from an open editor too: the
// edit ends and the window's next (or, with Shift, previous) control takes
// the focus.
void GridTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (!tab || tabKeyNavigation()) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    // The editor is closed without the hint, or the base class would act on it; only then does the
    // focus leave the grid.
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void GridTable::mousePressEvent(QMouseEvent* event)
{
    if (!mayMoveTo(indexAt(event->position().toPoint()))) {
        // The press ends here, so neither the current row nor the selection changes.
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void GridTable::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging would move the current row without asking the guard each step.
    if (rowChangeGuard && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Rows may be inserted or removed while the editor is open; a persistent index follows its
        // cell and turns invalid if the cell goes.
        const QPersistentModelIndex cell(index);
        connect(line, &QLineEdit::textEdited, this, [this, cell](const QString& text) {
            if (cell.isValid())
                emit textEdited(cell, text);
        });
    }
    return editor;
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString before = index.data(Qt::EditRole).toString();
    QStyledItemDelegate::setModelData(editor, model, index);
    const QString after = index.data(Qt::EditRole).toString();
    // Typing "ab" has already sent "a" and "ab"; a commit that changed the cell sends "ab" once
    // more, and one that left it as it was sends nothing.
    if (after != before)
        emit textEdited(index, after);
}

bool GridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const QVariant before = index.data(Qt::CheckStateRole);
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    const QVariant after = index.data(Qt::CheckStateRole);
    // An invalid state before means the cell has no check box, and an unchanged one that the event
    // did not toggle it.
    if (handled && before.isValid() && after != before)
        emit checkToggled(index, after.toInt() == Qt::Checked);
    return handled;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QPixmap picture = index.data(kCellPictureRole).value<QPixmap>();
    if (picture.isNull())
        return;
    // The size is in logical pixels, so a picture 32 pixels wide at a ratio of 2 is drawn 16 wide.
    const QSize size = picture.deviceIndependentSize().toSize();
    const QRect cell = option.rect;
    // Centred in height: 16 in a row of 20 starts 2 below the top, while 20 in a row of 16 starts
    // 2 above it, where the clip cuts it.
    const QPoint at(cell.left() + 2, cell.top() + (cell.height() - size.height()) / 2);
    painter->save();
    painter->setClipRect(cell);
    painter->drawPixmap(QRect(at, size), picture);
    painter->restore();
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    // A cell with a hint of its own is left to the base class; otherwise the full text is shown if
    // the cell needs more width than it has.
    if (event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && sizeHint(cell, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace corvala
