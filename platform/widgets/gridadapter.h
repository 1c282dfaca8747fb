#pragma once
// The string grid the results, jobs, customer, curve and target windows are
// built on. It keeps the model those windows were written against: cells are
// addressed (column, row); row 0 is the header and counts in rowCount()
// (unless the grid is made without a header row); there is always at least
// one data row; a hidden column keeps its own width; cells
// carry their own font and colours, which the reports read back; column widths
// live in the registry under the section the grid names; a click on a header
// sorts by the column's style; the selection copies as tab-separated text.
//
// Rows and columns outside the grid read as empty and ignore writes.

#include "platform/gridsort.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <QPixmap>

#include <functional>

class QMenu;
class QTableWidget;
class QTableWidgetItem;

namespace corvala {

class GridTable;

class GridAdapter : public QWidget {
    Q_OBJECT

public:
    explicit GridAdapter(int columnCount = 1, QWidget* parent = nullptr);
    ~GridAdapter() override;

    // The table beneath, for what the windows set on it directly (font,
    // focus, event filters).
    QTableWidget* table() const;
    // Ends a cell edit that is still open, keeping the typed text: a window
    // closed by its title bar's box moves no focus, so nothing else would.
    void commitEdit();

    // With 0, row 0 is a data row and no header is shown; with 1 (the
    // default), row 0 is the header. Data rows are kept.
    void setFixedRows(int rows);
    int fixedRows() const { return headerRows; }

    // Rows, the header row included (never below fixedRows() + 1).
    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int columns);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    // Inserts an empty row before `row` (fixedRows() .. rowCount(); rowCount() appends).
    void insertRow(int row);
    // Appends an empty row; returns its number.
    int addRow();
    // Removes a data row; the only data row is emptied instead.
    void removeRow(int row);
    // Empties the texts and looks of one row.
    void clearRow(int row);
    // Removes every data row but one, which is left empty; the header stays.
    void clearData();

    void hideColumn(int column);
    void unhideColumn(int column);
    bool isColumnHidden(int column) const;
    // The column's own width, also while it is hidden.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // From now on a shown column is never narrower than its header: a
    // translated header widens it as the language load sets it.
    void keepColumnsAsWideAsTheirHeaders();
    // The widths of the shown columns, left to right (hidden columns take no place).
    QList<int> shownColumnWidths() const;
    void setColumnUserResizable(int column, bool resizable);
    void setDefaultRowHeight(int height);

    // Per-cell look. An invalid colour means the grid's own.
    QColor cellColor(int column, int row) const;
    void setCellColor(int column, int row, const QColor& colour);
    QColor cellFontColor(int column, int row) const;
    void setCellFontColor(int column, int row, const QColor& colour);
    QFont cellFont(int column, int row) const;
    void setCellFont(int column, int row, const QFont& font);
    // A check box in a cell, before its text; the user's clicks toggle it.
    void setCheckBox(int column, int row, bool checked);
    void removeCheckBox(int column, int row);
    bool hasCheckBox(int column, int row) const;
    // False for a cell without a check box.
    bool isChecked(int column, int row) const;
    void setChecked(int column, int row, bool checked);
    // A picture drawn at the cell's left edge, over the blanks the text
    // starts with; a null picture removes it.
    void setCellPicture(int column, int row, const QPixmap& picture);
    QPixmap cellPicture(int column, int row) const;

    // Data rows alternately light grey and white.
    void setBanding(bool on);
    void setEditable(bool on);

    // The current data row; fixedRows() - 1 when the grid has none.
    int currentRow() const;
    // Moves the current row by code; the row-change guard is not asked.
    void setCurrentRow(int row);
    // Asked before the user moves the current row (by mouse or key); false
    // keeps the row where it is. Empty: every move is allowed.
    void setRowChangeGuard(std::function<bool(int fromRow, int toRow)> guard);
    // Hides the selection (the new-record state of the editing windows)
    // without changing the current row.
    void setSelectionVisible(bool visible);
    bool isSelectionVisible() const { return selectionShown; }
    QList<int> selectedRows() const;
    void setPopupMenu(QMenu* menu);

    void setSortStyle(int column, GridSortStyle style);
    GridSortStyle sortStyle(int column) const;
    void setCustomSort(int column, GridCellComparison compare);
    void setSortOnHeaderClick(bool on);
    // Orders the data rows by one column; rows that compare equal keep their order.
    void sortByColumn(int column, Qt::SortOrder order);

    // Names where the widths are kept: HKEY_CURRENT_USER <key>\<section>.
    void setColumnSizeStorage(const QString& key, const QString& section);
    // Applies the stored widths (columns without one keep theirs).
    void loadColumnWidths();
    // Stores every column's width, hidden ones included.
    void saveColumnWidths() const;

    // The selected rows' shown cells: cells separated by a tab, rows ended by a line break.
    QString selectionText() const;
    // Every row, header included, in the same form.
    QString gridText() const;
    void copySelectionToClipboard() const;
    void copyToClipboard() const;

signals:
    void currentRowChanged(int row);
    void cellDoubleClicked(int column, int row);
    // The user changed a cell's text: while typing (the editor's text) and
    // once more when the edit ends with a changed text. Never for setCell.
    void cellEdited(int column, int row, const QString& text);
    // The user ticked or cleared a cell's check box (never for setChecked).
    void checkBoxClicked(int column, int row, bool checked);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void sorted(int column, Qt::SortOrder order);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validCell(int column, int row) const;
    QTableWidgetItem* itemAt(int column, int row) const;
    QTableWidgetItem* ensureItem(int column, int row);
    QString rowText(int row) const;
    void sortByHeaderClick(int column);
    void applySelectionLook();

    GridTable* view;
    int headerRows = 1;
    QHash<int, int> hiddenWidths;
    bool columnsKeepHeaderWidth = false;
    void refitColumnsToHeaders();
    QHash<int, GridSortStyle> sortStyles;
    QHash<int, GridCellComparison> customSorts;
    QString storageKey;
    QString storageSection;
    int lastSortColumn = -1;
    Qt::SortOrder lastSortOrder = Qt::AscendingOrder;
    bool selectionShown = true;
    bool sortOnHeaderClick = false;
};

}  // namespace corvala
