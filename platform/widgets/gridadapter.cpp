/*
 * Wraps a table view, which counts data rows from 0, so that callers address cells as (column,
 * row) with the header as row 0. Row numbers are shifted by headerRows on the way in and out, in
 * calls, signals and the row-change guard alike. Cell reads go through itemAt, which may find no
 * item, and most writes through ensureItem, which creates it. hiddenWidths records which columns
 * are hidden and how wide they were, so width, copy and storage code asks it rather than the view.
 * Sorting takes the items out and puts them back in a new order, and stored widths need
 * setColumnSizeStorage first.
 */
#include "platform/widgets/gridadapter.h"

#include "platform/widgets/columnwidthstore.h"
#include "platform/widgets/gridadaptertable.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace corvala {

namespace {

// The grid pack's banding colour (cl3DLight).
const QColor bandColour(227, 227, 227);

}  // namespace

GridAdapter::GridAdapter(int columnCount, QWidget* parent) : QWidget(parent), view(new GridTable(this))
{
    auto* delegate = new GridCellDelegate(view);
    view->setItemDelegate(delegate);
    // The delegate reports table rows; adding headerRows when the signal fires, not when it is
    // connected, keeps the number right after setFixedRows.
    connect(delegate, &GridCellDelegate::textEdited, this, [this](const QModelIndex& index, const QString& text) {
        emit cellEdited(index.column(), index.row() + headerRows, text);
    });
    connect(delegate, &GridCellDelegate::checkToggled, this, [this](const QModelIndex& index, bool checked) {
        emit checkBoxClicked(index.column(), index.row() + headerRows, checked);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    // Tab leaves the grid for the window's next control, as the windows'
    // grids always did; the arrow keys move within it.
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setHighlightSections(false);
    // The windows size some columns narrower than Qt's default minimum (20 pixels).
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->installEventFilter(this);
    setFocusProxy(view);

    // At least one column and one data row exist from the start, so there is a cell to make
    // current. A columnCount of 0 gives 1.
    setColumnCount(std::max(1, columnCount));
    view->setRowCount(1);
    view->setCurrentCell(0, 0);

    // The view reports each change of cell, so a move along the same row is filtered out here.
    connect(view, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row != previousRow)
            emit currentRowChanged(row + headerRows);
    });
    connect(view, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { emit cellDoubleClicked(column, row + headerRows); });
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (sortOnHeaderClick)
            sortByHeaderClick(column);
    });
}

GridAdapter::~GridAdapter() = default;

QTableWidget* GridAdapter::table() const
{
    return view;
}

// Finds the open editor as the widget the view holds at its current cell; without one there is
// nothing to do.
void GridAdapter::commitEdit()
{
    QWidget* editor = view->indexWidget(view->currentIndex());
    if (!editor)
        return;
    // Both are protected slots of the view; invoking them is what losing the
    // focus would do.
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
    // The text must be committed before this, since closing the editor gives it up. NoHint keeps
    // the view from opening another cell's editor.
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// Only 0 or 1 header rows exist, so 3 becomes 1. The table's own rows are untouched, but their
// numbers shift: the first data row is row 1 with a header and row 0 without.
void GridAdapter::setFixedRows(int rows)
{
    const int wanted = std::clamp(rows, 0, 1);
    if (wanted == headerRows)
        return;
    headerRows = wanted;
    view->horizontalHeader()->setVisible(headerRows > 0);
}

void GridAdapter::setRowChangeGuard(std::function<bool(int fromRow, int toRow)> guard)
{
    // An empty guard is stored as empty, not wrapped: the wrapper would count as set, and calling
    // it would throw.
    if (!guard) {
        view->rowChangeGuard = nullptr;
        return;
    }
    // The table asks with its own row numbers, so both are shifted for the caller's guard. A
    // negative `from` means no current row and is passed on as it is; shifted by 1, -1 would look
    // like the header.
    view->rowChangeGuard = [this, guard = std::move(guard)](int from, int to) {
        return guard(from < 0 ? from : from + headerRows, to + headerRows);
    };
}

int GridAdapter::rowCount() const
{
    return view->rowCount() + headerRows;
}

void GridAdapter::setRowCount(int rows)
{
    // The count includes the header, and one data row is always left: with a header, 5 gives 4
    // data rows, while 1 or 0 still gives 1.
    const int dataRows = std::max(1, rows - headerRows);
    view->setRowCount(dataRows);
    if (view->currentRow() < 0)
        setCurrentRow(headerRows);
}

int GridAdapter::columnCount() const
{
    return view->columnCount();
}

void GridAdapter::setColumnCount(int columns)
{
    const int old = view->columnCount();
    view->setColumnCount(std::max(1, columns));
    // A column without a header item would show its number as its title, so each new one gets an
    // empty item.
    for (int c = old; c < view->columnCount(); ++c) {
        if (!view->horizontalHeaderItem(c))
            view->setHorizontalHeaderItem(c, new QTableWidgetItem);
    }
    // Widths of columns that are gone are forgotten, or a column added later under the same number
    // would count as hidden. Erasing returns the next entry, so the loop steps on only when it
    // keeps one.
    for (auto it = hiddenWidths.begin(); it != hiddenWidths.end();) {
        it = it.key() >= view->columnCount() ? hiddenWidths.erase(it) : std::next(it);
    }
}

bool GridAdapter::validCell(int column, int row) const
{
    return column >= 0 && column < columnCount() && row >= 0 && row < rowCount();
}

// Null means either a cell outside the grid or one that nothing has been written to; readers treat
// both as empty.
QTableWidgetItem* GridAdapter::itemAt(int column, int row) const
{
    if (!validCell(column, row))
        return nullptr;
    if (row < headerRows)
        return view->horizontalHeaderItem(column);
    return view->item(row - headerRows, column);
}

// Null only for a cell outside the grid, which is how writes there are ignored. A new item belongs
// to the table once it is set.
QTableWidgetItem* GridAdapter::ensureItem(int column, int row)
{
    if (!validCell(column, row))
        return nullptr;
    if (QTableWidgetItem* item = itemAt(column, row))
        return item;
    auto* item = new QTableWidgetItem;
    if (row < headerRows)
        view->setHorizontalHeaderItem(column, item);
    else
        view->setItem(row - headerRows, column, item);
    return item;
}

QString GridAdapter::cell(int column, int row) const
{
    const QTableWidgetItem* item = itemAt(column, row);
    return item ? item->text() : QString();
}

void GridAdapter::setCell(int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = ensureItem(column, row))
        item->setText(text);
}

void GridAdapter::insertRow(int row)
{
    // The header can't be pushed down: with a header, row 0 becomes 1 and the new row goes in
    // before the first data row.
    const int at = std::clamp(row, headerRows, rowCount());
    view->insertRow(at - headerRows);
}

int GridAdapter::addRow()
{
    view->insertRow(view->rowCount());
    // Taken after the insert: with a header and 3 data rows before, rowCount() is now 5 and the
    // new row is number 4.
    return rowCount() - 1;
}

void GridAdapter::removeRow(int row)
{
    if (row < headerRows || row >= rowCount())
        return;
    // Removing the last data row would break the rule that one is always there, so it is emptied
    // in place.
    if (view->rowCount() <= 1) {
        clearRow(row);
        return;
    }
    view->removeRow(row - headerRows);
}

void GridAdapter::clearRow(int row)
{
    if (row < headerRows || row >= rowCount())
        return;
    for (int c = 0; c < columnCount(); ++c)
        delete view->takeItem(row - headerRows, c);
}

void GridAdapter::clearData()
{
    // Shrinking drops the rows below the first, whose own items are then deleted one by one.
    view->setRowCount(1);
    for (int c = 0; c < columnCount(); ++c)
        delete view->takeItem(0, c);
    setCurrentRow(headerRows);
}

void GridAdapter::hideColumn(int column)
{
    if (column < 0 || column >= columnCount() || isColumnHidden(column))
        return;
    // The width must be read before hiding, because the view reports 0 for a hidden column.
    hiddenWidths.insert(column, view->columnWidth(column));
    view->setColumnHidden(column, true);
}

void GridAdapter::unhideColumn(int column)
{
    if (!isColumnHidden(column))
        return;
    // The order matters. Taking the entry out first makes setColumnWidth size the view instead of
    // the record, and showing the column before that lets the header's size hint count, which is 0
    // while it is hidden.
    const int width = hiddenWidths.take(column);
    view->setColumnHidden(column, false);
    setColumnWidth(column, width);
}

// Goes by the recorded widths and not by the view, so columns must be hidden and shown through
// hideColumn and unhideColumn.
bool GridAdapter::isColumnHidden(int column) const
{
    return hiddenWidths.contains(column);
}

int GridAdapter::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    return isColumnHidden(column) ? hiddenWidths.value(column) : view->columnWidth(column);
}

void GridAdapter::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    width = std::max(0, width);
    // With the header rule on, a titled column is widened to its header's hint: asked for 50 where
    // the header needs 80, it gets 80. An empty title sets no minimum.
    if (columnsKeepHeaderWidth && !cell(column, 0).isEmpty())
        width = std::max(width, view->horizontalHeader()->sectionSizeHint(column));
    // A hidden column only has its record changed; the view gets the width when the column is
    // shown again.
    if (isColumnHidden(column))
        hiddenWidths[column] = width;
    else
        view->setColumnWidth(column, width);
}

QList<int> GridAdapter::shownColumnWidths() const
{
    QList<int> widths;
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnHidden(c))
            widths.append(view->columnWidth(c));
    }
    return widths;
}

void GridAdapter::setColumnUserResizable(int column, bool resizable)
{
    if (column < 0 || column >= columnCount())
        return;
    view->horizontalHeader()->setSectionResizeMode(column, resizable ? QHeaderView::Interactive
                                                                     : QHeaderView::Fixed);
}

void GridAdapter::setDefaultRowHeight(int height)
{
    // Lets rows be lower than the header's minimum without ever raising it: with a minimum of 20,
    // a height of 16 lowers it to 16 and a height of 24 leaves it.
    view->verticalHeader()->setMinimumSectionSize(std::min(height, view->verticalHeader()->minimumSectionSize()));
    view->verticalHeader()->setDefaultSectionSize(height);
}

QColor GridAdapter::cellColor(int column, int row) const
{
    const QTableWidgetItem* item = itemAt(column, row);
    if (!item)
        return {};
    const QVariant v = item->data(Qt::BackgroundRole);
    // An invalid colour tells the caller that the cell has none of its own.
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void GridAdapter::setCellColor(int column, int row, const QColor& colour)
{
    // An invalid colour stores an empty value, which takes the cell's own brush away and brings
    // back the grid's look.
    if (QTableWidgetItem* item = ensureItem(column, row))
        item->setData(Qt::BackgroundRole, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
}

QColor GridAdapter::cellFontColor(int column, int row) const
{
    const QTableWidgetItem* item = itemAt(column, row);
    if (!item)
        return {};
    const QVariant v = item->data(Qt::ForegroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void GridAdapter::setCellFontColor(int column, int row, const QColor& colour)
{
    if (QTableWidgetItem* item = ensureItem(column, row))
        item->setData(Qt::ForegroundRole, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
}

QFont GridAdapter::cellFont(int column, int row) const
{
    const QTableWidgetItem* item = itemAt(column, row);
    const QVariant v = item ? item->data(Qt::FontRole) : QVariant();
    // A cell without a font of its own reports the one the view draws it with.
    return v.isValid() ? v.value<QFont>() : view->font();
}

void GridAdapter::setCellFont(int column, int row, const QFont& font)
{
    if (QTableWidgetItem* item = ensureItem(column, row))
        item->setFont(font);
}

void GridAdapter::setCheckBox(int column, int row, bool checked)
{
    if (QTableWidgetItem* item = ensureItem(column, row)) {
        // The check state makes the box appear and the flag lets clicks toggle it, so both are
        // set. No checkBoxClicked follows, since that signal comes from the delegate's handling of
        // user events.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void GridAdapter::removeCheckBox(int column, int row)
{
    if (QTableWidgetItem* item = itemAt(column, row)) {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Clearing the flag alone would leave the box drawn, and hasCheckBox, which looks for a
        // stored state, would still find it.
        item->setData(Qt::CheckStateRole, QVariant());
    }
}

bool GridAdapter::hasCheckBox(int column, int row) const
{
    const QTableWidgetItem* item = itemAt(column, row);
    return item && item->data(Qt::CheckStateRole).isValid();
}

bool GridAdapter::isChecked(int column, int row) const
{
    return hasCheckBox(column, row) && itemAt(column, row)->checkState() == Qt::Checked;
}

void GridAdapter::setChecked(int column, int row, bool checked)
{
    if (hasCheckBox(column, row))
        itemAt(column, row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void GridAdapter::setCellPicture(int column, int row, const QPixmap& picture)
{
    if (picture.isNull()) {
        // Removing a picture looks the item up without creating one for a cell that was never
        // written.
        if (QTableWidgetItem* item = itemAt(column, row))
            item->setData(kCellPictureRole, QVariant());
        return;
    }
    if (QTableWidgetItem* item = ensureItem(column, row))
        item->setData(kCellPictureRole, picture);
}

QPixmap GridAdapter::cellPicture(int column, int row) const
{
    const QTableWidgetItem* item = itemAt(column, row);
    return item ? item->data(kCellPictureRole).value<QPixmap>() : QPixmap();
}

void GridAdapter::setBanding(bool on)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, bandColour);
    view->setPalette(palette);
    view->setAlternatingRowColors(on);
}

void GridAdapter::setEditable(bool on)
{
    view->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

int GridAdapter::currentRow() const
{
    const int row = view->currentRow();
    // With no current row this gives 0 when there is a header and -1 when there is none, neither
    // of them a data row.
    return row < 0 ? headerRows - 1 : row + headerRows;
}

void GridAdapter::setCurrentRow(int row)
{
    if (row < headerRows || row >= rowCount())
        return;
    int column = view->currentColumn();
    // The current column is kept if it is shown, else the first shown column is taken, so the
    // current cell is not put in a hidden one.
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < columnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    // Set directly on the view, this passes neither moveCursor nor the mouse handlers, where the
    // guard is asked. The flags replace the selection with this whole row.
    view->setCurrentCell(row - headerRows, column, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
}

void GridAdapter::setSelectionVisible(bool visible)
{
    selectionShown = visible;
    applySelectionLook();
}

// Hiding the selection leaves it in place and paints it in the colours of unselected cells;
// showing it again takes the application's colours. Both the active and inactive groups are set,
// so it looks the same with and without the focus.
void GridAdapter::applySelectionLook()
{
    QPalette palette = view->palette();
    const QPalette standard = QApplication::palette(view);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight,
                         selectionShown ? standard.color(group, QPalette::Highlight)
                                        : palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText,
                         selectionShown ? standard.color(group, QPalette::HighlightedText)
                                        : palette.color(group, QPalette::Text));
    }
    view->setPalette(palette);
}

QList<int> GridAdapter::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows.append(index.row() + headerRows);
    // The selection model promises no order, so the rows are sorted to run from top to bottom, as
    // the copied text needs.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void GridAdapter::setPopupMenu(QMenu* menu)
{
    view->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Drops the connection to an earlier menu, which would otherwise pop up beside the new one.
    disconnect(view, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu) {
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
    }
}

void GridAdapter::setSortStyle(int column, GridSortStyle style)
{
    sortStyles.insert(column, style);
}

GridSortStyle GridAdapter::sortStyle(int column) const
{
    return sortStyles.value(column, GridSortStyle::Automatic);
}

void GridAdapter::setCustomSort(int column, GridCellComparison compare)
{
    // Sets the style along with the function, so no separate setSortStyle call is needed.
    customSorts.insert(column, std::move(compare));
    sortStyles.insert(column, GridSortStyle::Custom);
}

void GridAdapter::setSortOnHeaderClick(bool on)
{
    sortOnHeaderClick = on;
    view->horizontalHeader()->setSortIndicatorShown(on);
    // The sort mark takes room beside each header's text.
    if (columnsKeepHeaderWidth)
        refitColumnsToHeaders();
}

void GridAdapter::sortByHeaderClick(int column)
{
    // A column's first click sorts ascending, the second descending, the third ascending again,
    // and another column starts over at ascending. A sort made by code counts too, as sortByColumn
    // records it.
    const Qt::SortOrder order = column == lastSortColumn && lastSortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortByColumn(column, order);
}

void GridAdapter::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const int rows = view->rowCount();
    const int columns = columnCount();
    const int current = view->currentRow();

    // Whole rows move, so every cell keeps its colours and font.
    struct Row {
        QString key;
        std::vector<QTableWidgetItem*> items;
        bool wasCurrent = false;
    };
    // takeItem empties the cells without deleting the items, so until they are put back this list
    // alone holds them. A cell without an item stays null and sorts as empty text.
    std::vector<Row> table(rows);
    for (int r = 0; r < rows; ++r) {
        table[r].items.resize(columns);
        for (int c = 0; c < columns; ++c)
            table[r].items[c] = view->takeItem(r, c);
        table[r].key = table[r].items[column] ? table[r].items[column]->text() : QString();
        table[r].wasCurrent = r == current;
    }

    const GridSortStyle style = sortStyle(column);
    const GridCellComparison custom = customSorts.value(column);
    const QLocale locale;
    std::stable_sort(table.begin(), table.end(), [&](const Row& a, const Row& b) {
        const int c = compareGridCells(style, a.key, b.key, custom, locale);
        // Descending order tests for greater instead of reversing an ascending result, so rows
        // with equal keys keep their order both ways.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    int newCurrent = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            view->setItem(r, c, table[r].items[c]);
        if (table[r].wasCurrent)
            newCurrent = r;
    }
    // Recorded before the signals below go out, so a slot that sorts again starts from the present
    // state.
    lastSortColumn = column;
    lastSortOrder = order;
    view->horizontalHeader()->setSortIndicator(column, order);
    // The current row follows its content: if the row at table position 0 lands at 2, row 3
    // becomes current in a grid with a header.
    if (newCurrent >= 0)
        setCurrentRow(newCurrent + headerRows);
    emit sorted(column, order);
}

// Only notes the place. Until a key that isn't empty is given, loading and saving do nothing.
void GridAdapter::setColumnSizeStorage(const QString& key, const QString& section)
{
    storageKey = key;
    storageSection = section;
}

void GridAdapter::loadColumnWidths()
{
    if (storageKey.isEmpty())
        return;
    ColumnWidthStore& store = columnWidthStore();
    for (int c = 0; c < columnCount(); ++c) {
        // A stored 0 is valid, while a missing or negative width leaves the column alone. Going
        // through setColumnWidth keeps hidden columns hidden and applies the header rule.
        if (const auto width = store.loadWidth(storageKey, storageSection, c); width && *width >= 0)
            setColumnWidth(c, *width);
    }
}

void GridAdapter::saveColumnWidths() const
{
    if (storageKey.isEmpty())
        return;
    ColumnWidthStore& store = columnWidthStore();
    // columnWidth gives a hidden column's recorded width, so it is not stored as 0.
    for (int c = 0; c < columnCount(); ++c)
        store.saveWidth(storageKey, storageSection, c, columnWidth(c));
}

// Hidden columns leave no gap: A, B and C with B hidden give A, a tab, C and a line break. A cell
// without an item still adds an empty field, so the columns stay aligned.
QString GridAdapter::rowText(int row) const
{
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnHidden(c))
            cells.append(cell(c, row));
    }
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString GridAdapter::selectionText() const
{
    QString text;
    for (int row : selectedRows())
        text += rowText(row);
    return text;
}

QString GridAdapter::gridText() const
{
    QString text;
    for (int row = 0; row < rowCount(); ++row)
        text += rowText(row);
    return text;
}

void GridAdapter::copySelectionToClipboard() const
{
    QApplication::clipboard()->setText(selectionText());
}

void GridAdapter::copyToClipboard() const
{
    QApplication::clipboard()->setText(gridText());
}

bool GridAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        emit keyPressed(key->key(), key->modifiers());
    }
    // The key press is only reported, not consumed, so the table still acts on it.
    return QWidget::eventFilter(watched, event);
}

namespace {
// Runs a refit when the header gets the font and style it is drawn with,
// which may widen its texts after the columns were first set.
class HeaderRefit : public QObject {
public:
    HeaderRefit(QObject* parent, std::function<void()> refit) : QObject(parent), refit(std::move(refit)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange)
            refit();
        // False lets the header handle the event as usual.
        return false;
    }

private:
    std::function<void()> refit;
};
}  // namespace

// Two things can make a header wider, a new text and a new font or style, and each leads to a
// refit. The header's events need a filter object because the grid's own eventFilter looks only at
// the view.
void GridAdapter::keepColumnsAsWideAsTheirHeaders()
{
    columnsKeepHeaderWidth = true;
    connect(table()->model(), &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            refitColumnsToHeaders();
    });
    view->horizontalHeader()->installEventFilter(new HeaderRefit(this, [this] { refitColumnsToHeaders(); }));
}

// setColumnWidth widens a column to its header while the rule is on.
void GridAdapter::refitColumnsToHeaders()
{
    // Handing each column its present width makes setColumnWidth raise it where the header needs
    // more. Columns therefore only grow here: one widened from 50 to 80 stays at 80 when its title
    // gets shorter. Hidden ones are fitted by unhideColumn.
    for (int column = 0; column < columnCount(); ++column)
        if (!isColumnHidden(column))
            setColumnWidth(column, columnWidth(column));
}

}  // namespace corvala
