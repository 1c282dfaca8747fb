// The grid adapter: the original grid model (header row 0, at least one data
// row), sorting by each style, hidden columns and their stored widths, cell
// looks, the selection copy, and reads and writes outside the grid.

#include "platform/registry.h"
#include "platform/widgets/columnwidthstore.h"
#include "platform/widgets/gridadapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

using namespace corvala;

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the global
// namespace, where QString lives, and not in the unnamed one. With it a failed comparison shows
// quoted text, for the entries of a QStringList too.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Columns: 0 name (automatic), 1 value (numeric), 2 date, 3 time, 4 series (custom).
void fillResults(GridAdapter& grid)
{
    // Tests address these rows by position: alpha is grid row 2 and beta row 4, so reordering them
    // breaks the expectations below. The gaps and unreadable entries are deliberate, since the
    // sort tests need a cell of that kind in columns 1 to 4.
    const QStringList rows[] = {
        {"delta", "10.5", "01.02.2024", "10:05", "10 - 01.02.2024"},
        {"alpha", "9", "31.12.2023", "09:30:15", "9 - 31.12.2023"},
        {"gamma", "x", "15.01.2024", "", ""},
        {"beta", "100", "no date", "23:59", "2 - 15.01.2024"},
    };
    grid.setColumnCount(5);
    // The row count includes the header, so four records need five rows. The size must be set
    // before the cells are filled, because a write outside the grid is ignored.
    grid.setRowCount(int(std::size(rows)) + 1);
    const QStringList header{"Name", "Value", "Date", "Time", "Series"};
    for (int c = 0; c < header.size(); ++c)
        grid.setCell(c, 0, header[c]);
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setCell(c, r + 1, rows[r][c]);
}

// Reads from row 1 to skip the header, so an index in the returned list is one less than the grid
// row.
QStringList column(const GridAdapter& grid, int c)
{
    QStringList cells;
    for (int r = 1; r < grid.rowCount(); ++r)
        cells.append(grid.cell(c, r));
    return cells;
}

// Series captions compare by the id before " - "; an empty caption comes first.
int compareSeriesCaptions(const QString& a, const QString& b)
{
    // An empty caption counts as 0 and a filled one as 1: empty against "9 - 31.12.2023" gives 0 -
    // 1 = -1, and two empty captions give 0, a tie.
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    // Takes the text up to the first blank as a number, so "9 - 31.12.2023" against "10 -
    // 01.02.2024" gives 9 - 10 = -1. Compared as text, "10" would come before "9".
    return a.section(QLatin1Char(' '), 0, 0).toInt() - b.section(QLatin1Char(' '), 0, 0).toInt();
}

}  // namespace

TEST(GridAdapter, HeaderIsRowZeroAndAtLeastOneDataRowRemains)
{
    GridAdapter grid(3);
    EXPECT_EQ(grid.rowCount(), 2);
    grid.setCell(0, 0, "Id");
    grid.setCell(0, 1, "7");
    // The header row is kept in the table's horizontal header and not in its model, so grid row 1
    // is model row 0. Tests that go through table() have to subtract one.
    EXPECT_EQ(grid.table()->horizontalHeaderItem(0)->text(), "Id");

    // A count below the minimum is raised to two, the header plus one data row.
    grid.setRowCount(0);
    EXPECT_EQ(grid.rowCount(), 2);

    grid.removeRow(1);  // the only data row is emptied, not removed
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(0, 1), "");
    EXPECT_EQ(grid.cell(0, 0), "Id");

    grid.setRowCount(4);
    grid.setCell(1, 3, "last");
    // Inserting at 2 pushes the old row 3 down to row 4, which the moved "last" shows. The
    // addRow() below returns the index of the new row: with rows 0 to 4 present, that is 5.
    grid.insertRow(2);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cell(1, 4), "last");
    EXPECT_EQ(grid.addRow(), 5);

    grid.clearData();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(1, 1), "");
    EXPECT_EQ(grid.currentRow(), 1);
}

TEST(GridAdapter, CellsOutsideTheGridReadEmptyAndIgnoreWrites)
{
    GridAdapter grid(2);
    grid.setRowCount(3);
    // The pairs are column, then row. In this grid of two columns and three rows, {2, 1} and {0,
    // 3} lie just one past the edge. The first pair spells out its type so that the braces after
    // it can convert to it.
    for (const auto& [c, r] : {std::pair{-1, 1}, {2, 1}, {0, -1}, {0, 3}, {99, 99}}) {
        grid.setCell(c, r, "x");
        grid.setCellColor(c, r, Qt::red);
        grid.setCellFontColor(c, r, Qt::red);
        EXPECT_EQ(grid.cell(c, r), "");
        EXPECT_FALSE(grid.cellColor(c, r).isValid());
        EXPECT_FALSE(grid.cellFontColor(c, r).isValid());
    }
    // Row 0 is the header here and cannot be removed. In a grid without a header row the same call
    // does remove a row.
    grid.removeRow(0);
    grid.removeRow(7);
    grid.setCurrentRow(9);
    grid.sortByColumn(5, Qt::AscendingOrder);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.columnWidth(-1), 0);
}

TEST(GridAdapter, SortsByEachStyleKeepingTheHeaderAndTheCellLooks)
{
    GridAdapter grid;
    fillResults(grid);
    // Column 0 gets no style, so the first two cases cover the default order, which is
    // alphabetical for these names.
    grid.setSortStyle(1, GridSortStyle::Numeric);
    grid.setSortStyle(2, GridSortStyle::Date);
    grid.setSortStyle(3, GridSortStyle::Time);
    grid.setCustomSort(4, compareSeriesCaptions);
    // The looks are set by row number before any sort and looked up by name afterwards, which
    // shows whether they travelled with their row.
    grid.setCellFontColor(1, 4, Qt::red);  // beta's value
    grid.setCellColor(0, 2, Qt::blue);     // alpha's name

    // The cases share one grid, so each sort starts from the order the previous one left.
    // Unreadable or empty cells come first in ascending order: by date, "no date" precedes
    // 31.12.2023, 15.01.2024 and 01.02.2024, although as text "01.02.2024" would precede the other
    // two dates.
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList names;
    } cases[] = {
        {0, Qt::AscendingOrder, {"alpha", "beta", "delta", "gamma"}},
        {0, Qt::DescendingOrder, {"gamma", "delta", "beta", "alpha"}},
        {1, Qt::AscendingOrder, {"gamma", "alpha", "delta", "beta"}},  // "x" is unreadable: first
        {2, Qt::AscendingOrder, {"beta", "alpha", "gamma", "delta"}},
        {3, Qt::AscendingOrder, {"gamma", "alpha", "delta", "beta"}},
        {4, Qt::AscendingOrder, {"gamma", "beta", "alpha", "delta"}},  // series 9 before series 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        grid.sortByColumn(c.column, c.order);
        EXPECT_EQ(column(grid, 0), c.names);
        EXPECT_EQ(grid.cell(0, 0), "Name");
        // Adds one because the list starts at grid row 1. A missing name would give -1 + 1 = 0,
        // the header row.
        const int beta = int(column(grid, 0).indexOf("beta")) + 1;
        const int alpha = int(column(grid, 0).indexOf("alpha")) + 1;
        EXPECT_EQ(grid.cellFontColor(1, beta), QColor(Qt::red));
        EXPECT_EQ(grid.cellColor(0, alpha), QColor(Qt::blue));
        // Beta's name was given no background, so a valid colour here would mean that colours
        // stayed in place while the texts moved.
        EXPECT_FALSE(grid.cellColor(0, beta).isValid());
    }
}

TEST(GridAdapter, HeaderClickSortsAndASecondClickReverses)
{
    GridAdapter grid;
    fillResults(grid);
    grid.setSortStyle(1, GridSortStyle::Numeric);
    // The grid must have a size and be on screen, because the clicks below are aimed at pixel
    // positions in the header.
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    QHeaderView* header = grid.table()->horizontalHeader();
    // Ten pixels into the section keeps the click clear of its border, where QHeaderView would
    // take it for a column resize.
    const QPoint valueHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, valueHeader);
    EXPECT_EQ(column(grid, 1), (QStringList{"10.5", "9", "x", "100"}));  // no sorting until switched on

    grid.setSortOnHeaderClick(true);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, valueHeader);
    EXPECT_EQ(column(grid, 1), (QStringList{"x", "9", "10.5", "100"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, valueHeader);
    EXPECT_EQ(column(grid, 1), (QStringList{"100", "10.5", "9", "x"}));
}

TEST(GridAdapter, HiddenColumnsKeepTheirWidthsThroughTheRegistry)
{
    // The trailing backslash matters: the section name is appended directly, giving the path that
    // is opened again below to check the stored values.
    const QString key = QStringLiteral("Software\\Tolvane\\CorvalaFlexo\\");

    GridAdapter saved;
    fillResults(saved);
    saved.setColumnSizeStorage(key, "MainGrid");
    saved.setColumnWidth(0, 20);
    saved.setColumnWidth(2, 77);
    // Qt reports a width of 0 for a hidden column, so the adapter has to remember the 77 itself
    // for reading, saving and showing the column again.
    saved.hideColumn(2);
    saved.setColumnWidth(3, 55);
    saved.hideColumn(3);
    saved.setColumnWidth(3, 66);  // a hidden column's width can change too
    EXPECT_EQ(saved.columnWidth(2), 77);
    EXPECT_EQ(saved.columnWidth(3), 66);
    // Two of the five columns are hidden, which leaves the widths of columns 0, 1 and 4.
    EXPECT_EQ(saved.shownColumnWidths().size(), 3);
    EXPECT_EQ(saved.shownColumnWidths().first(), 20);
    saved.saveColumnWidths();

    const auto stored = RegKey::openReadOnly(HKEY_CURRENT_USER, "Software\\Tolvane\\CorvalaFlexo\\MainGrid");
    ASSERT_TRUE(stored);
    // Saving writes one value per column, hidden ones included, named "Col" plus the index counted
    // from zero.
    EXPECT_EQ(stored->valueNames().size(), 5);
    EXPECT_EQ(stored->value("Col2"), RegValue::dword(77));
    EXPECT_EQ(stored->value("Col3"), RegValue::dword(66));

    GridAdapter restored;
    fillResults(restored);
    // The column is hidden before the widths are loaded, to show that loading sets the remembered
    // width without bringing the column back into view.
    restored.hideColumn(2);
    restored.setColumnSizeStorage(key, "MainGrid");
    restored.loadColumnWidths();
    EXPECT_TRUE(restored.isColumnHidden(2));
    EXPECT_EQ(restored.columnWidth(0), 20);
    EXPECT_EQ(restored.columnWidth(2), 77);
    restored.unhideColumn(2);
    EXPECT_FALSE(restored.isColumnHidden(2));
    // Asks the Qt table itself, since the adapter's own answer was already 77 while the column was
    // hidden.
    EXPECT_EQ(restored.table()->columnWidth(2), 77);
    EXPECT_EQ(restored.columnWidth(3), 66);

    GridAdapter otherSection;
    fillResults(otherSection);
    otherSection.setColumnWidth(2, 40);
    // Relies on no widths being stored under this section name. A test that saved some there would
    // change the result.
    otherSection.setColumnSizeStorage(key, "OrderGrid");
    otherSection.loadColumnWidths();  // nothing stored there: the widths stay
    EXPECT_EQ(otherSection.columnWidth(2), 40);
}

TEST(GridAdapter, WidthsKeptAsTextAreReadAndUnreadableOnesIgnored)
{
    const RegKey key = RegKey::openForWrite(HKEY_CURRENT_USER, "Software\\Brennholt\\CorvalaFlexo\\CustomerGrid");
    // The blanks around the number are dropped, so this reads as 45. "Col0" is left out on purpose
    // to cover a missing value.
    key.setString("Col1", " 45 ");
    key.setString("Col2", "wide");
    // Binary data is ignored even though its bytes would read as a number.
    key.setBinary("Col3", "12");

    GridAdapter grid(4);
    // A common starting width makes an ignored value visible: that column still has 30 after
    // loading.
    for (int c = 0; c < 4; ++c)
        grid.setColumnWidth(c, 30);
    grid.setColumnSizeStorage("Software\\Brennholt\\CorvalaFlexo\\", "CustomerGrid");
    grid.loadColumnWidths();
    EXPECT_EQ(grid.columnWidth(0), 30);
    EXPECT_EQ(grid.columnWidth(1), 45);
    EXPECT_EQ(grid.columnWidth(2), 30);
    EXPECT_EQ(grid.columnWidth(3), 30);
}

TEST(GridAdapter, CopiesTheSelectedRowsShownCellsAsTabSeparatedText)
{
    GridAdapter grid;
    fillResults(grid);
    grid.hideColumn(2);
    grid.setCurrentRow(2);
    // Model row 3 is grid row 4. Select adds to the row already selected instead of replacing it,
    // and Rows widens the single index to the whole row.
    grid.table()->selectionModel()->select(grid.table()->model()->index(3, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{2, 4}));

    // Copies the selected rows without the header and skips hidden column 2, so the dates are
    // missing from the text. copyToClipboard(), used further down, takes the whole grid with its
    // header row.
    grid.copySelectionToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "alpha\t9\t09:30:15\t9 - 31.12.2023\n"
              "beta\t100\t23:59\t2 - 15.01.2024\n");

    GridAdapter small(2);
    small.setCell(0, 0, "No.");
    small.setCell(1, 0, "Pos.");
    small.setCell(0, 1, "1");
    small.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "No.\tPos.\n1\t\n");
}

TEST(GridAdapter, ReportsRowChangesDoubleClicksAndKeys)
{
    GridAdapter grid;
    fillResults(grid);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy rows(&grid, &GridAdapter::currentRowChanged);
    QSignalSpy doubleClicks(&grid, &GridAdapter::cellDoubleClicked);
    QSignalSpy keys(&grid, &GridAdapter::keyPressed);

    QTableWidget* table = grid.table();
    // Model row 2 is grid row 3, the number the signals are expected to carry.
    const QPoint thirdRow = table->visualRect(table->model()->index(2, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, thirdRow);
    EXPECT_EQ(grid.currentRow(), 3);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().at(0).toInt(), 3);

    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, thirdRow);
    ASSERT_EQ(doubleClicks.size(), 1);
    // The signal passes the column first and then the row, the same order as cell() and setCell().
    EXPECT_EQ(doubleClicks.first().at(0).toInt(), 1);
    EXPECT_EQ(doubleClicks.first().at(1).toInt(), 3);

    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys.last().at(0).toInt(), int(Qt::Key_Delete));

    grid.setSelectionVisible(false);
    // Hiding the selection only changes how it is painted: the highlight takes the base colour,
    // while the current row stays selected in the grid.
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(table->palette().color(QPalette::Active, QPalette::Highlight),
              table->palette().color(QPalette::Active, QPalette::Base));
}

namespace {

// The plate-type dialog's name grid: one column, five rows, no header, editable.
struct NameGrid {
    GridAdapter grid{1};
    NameGrid()
    {
        // Comes first so that the count and the row numbers after it refer to data rows. With the
        // header still in place, setCell(0, 0) would write the column caption.
        grid.setFixedRows(0);
        grid.setRowCount(5);
        grid.setEditable(true);
        grid.setCell(0, 0, "Plate A");
        grid.setCell(0, 1, "Plate B");
        grid.resize(200, 200);
        grid.show();
        // ASSERT_TRUE cannot be used in a constructor because it returns from the function on
        // failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Without a header row, grid and model rows have the same number, so nothing is subtracted.
    // The point is in viewport coordinates, and clicks must therefore go to the table's viewport.
    QPoint centreOf(int row) const
    {
        return grid.table()->visualRect(grid.table()->model()->index(row, 0)).center();
    }
};

}  // namespace

TEST(GridAdapter, GridWithoutHeaderRowHasItsRowsFromZero)
{
    NameGrid names;
    GridAdapter& grid = names.grid;
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_TRUE(grid.table()->horizontalHeader()->isHidden());
    EXPECT_EQ(grid.cell(0, 0), "Plate A");
    EXPECT_EQ(grid.table()->item(0, 0)->text(), "Plate A");
    // Every row ends in a line break, so the three empty rows add three breaks after "Plate B".
    EXPECT_EQ(grid.gridText(), "Plate A\nPlate B\n\n\n\n");

    grid.setCurrentRow(0);
    EXPECT_EQ(grid.currentRow(), 0);
    grid.removeRow(0);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(0, 0), "Plate B");
    grid.setRowCount(0);  // one row always stays
    EXPECT_EQ(grid.rowCount(), 1);
    grid.clearData();
    EXPECT_EQ(grid.cell(0, 0), "");
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST(GridAdapter, UserEditsAreReportedByCellAndCodeWritesAreNot)
{
    NameGrid names;
    GridAdapter& grid = names.grid;
    QSignalSpy edits(&grid, &GridAdapter::cellEdited);
    grid.setCell(0, 2, "by code");
    EXPECT_TRUE(edits.isEmpty());

    QTableWidget* table = grid.table();
    // Focus and the click that follows make row 1 the current cell, which is the one F2 opens for
    // editing.
    table->setFocus();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, names.centreOf(1));
    ASSERT_EQ(grid.currentRow(), 1);
    QTest::keyClick(table, Qt::Key_F2);  // opens the editor on the whole text
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, table);
    // End drops the editor's selection of the whole text. Without it the typed "2" would replace
    // "Plate B" instead of extending it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "2");
    // The editor is still open here, so edits are reported while typing and not just when they are
    // committed.
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().at(0).toInt(), 0);
    EXPECT_EQ(edits.last().at(1).toInt(), 1);
    EXPECT_EQ(edits.last().at(2).toString(), "Plate B2");

    // Emptied so that the count below covers the commit alone, which must report exactly once.
    edits.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits on a queued call
    EXPECT_EQ(grid.cell(0, 1), "Plate B2");
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.last().at(1).toInt(), 1);
}

TEST(GridAdapter, RowChangeGuardKeepsTheRowForMouseAndKeys)
{
    NameGrid names;
    GridAdapter& grid = names.grid;
    // Set before the guard is installed, so the list of questions starts empty.
    grid.setCurrentRow(1);
    QList<std::pair<int, int>> asked;
    // As the plate-type dialog: an empty row below the first is refused.
    grid.setRowChangeGuard([&](int from, int to) {
        asked.append({from, to});
        // Lets the user go to row 0 and to rows with text. Here that means rows 0 and 1, while
        // rows 2 to 4 are refused.
        return to == 0 || !grid.cell(0, to).isEmpty();
    });
    QSignalSpy rows(&grid, &GridAdapter::currentRowChanged);
    QTableWidget* table = grid.table();
    table->setFocus();

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, names.centreOf(3));
    EXPECT_EQ(grid.currentRow(), 1);
    // A refused click has to put back the selection as well as the current row, otherwise the two
    // would disagree.
    EXPECT_EQ(grid.selectedRows(), QList<int>{1});
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_TRUE(rows.isEmpty());
    // One question per attempt, with none added by putting the row back. Down asks for row 2 and
    // not 4, which shows that the refused click left the grid on row 1.
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{1, 3}, {1, 2}}));

    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(grid.currentRow(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, names.centreOf(1));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(rows.size(), 2);

    // Row 4 is empty and the guard would refuse it, yet a move made by code succeeds. The four
    // questions are the two refused and the two accepted user moves.
    grid.setCurrentRow(4);  // code is not asked
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(asked.size(), 4);
}

TEST(GridAdapter, CheckBoxCellsAndCellPictures)
{
    GridAdapter grid(2);
    grid.setRowCount(3);
    grid.setCell(1, 1, "       Curve 1");
    grid.setCheckBox(0, 1, true);
    grid.setCheckBox(0, 2, false);
    EXPECT_TRUE(grid.hasCheckBox(0, 1));
    EXPECT_TRUE(grid.isChecked(0, 1));
    EXPECT_FALSE(grid.isChecked(0, 2));
    EXPECT_FALSE(grid.hasCheckBox(1, 1));
    EXPECT_FALSE(grid.isChecked(1, 1));
    // setChecked() changes an existing box and does not create one; setCheckBox() does that.
    grid.setChecked(1, 1, true);  // no check box there: nothing changes
    EXPECT_FALSE(grid.hasCheckBox(1, 1));

    QPixmap bitmap(16, 16);
    bitmap.fill(Qt::red);
    grid.setCellPicture(1, 1, bitmap);
    EXPECT_EQ(grid.cellPicture(1, 1).size(), QSize(16, 16));
    EXPECT_EQ(grid.cell(1, 1), "       Curve 1");

    grid.resize(300, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableWidget* table = grid.table();
    QSignalSpy clicks(&grid, &GridAdapter::checkBoxClicked);
    // Changing a box from code emits no click signal, so clicks counted later come from the mouse.
    grid.setChecked(0, 2, true);
    EXPECT_TRUE(clicks.isEmpty());

    // A click on the box of row 1 clears it.
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    // Asks the style where it places the check box in a cell of this size, since the position
    // differs between styles. The feature flag tells it that the cell has one.
    QStyleOptionViewItem option;
    option.rect = cell;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(grid.isChecked(0, 1));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().at(0).toInt(), 0);
    EXPECT_EQ(clicks.first().at(1).toInt(), 1);
    // The third argument is the state after the click: row 1 began checked, so it is false.
    EXPECT_FALSE(clicks.first().at(2).toBool());

    // The picture sits at the cell's left edge, over the leading blanks.
    const QImage shot = grid.grab().toImage();
    const QRect pictureCell = table->visualRect(table->model()->index(0, 1));
    // The cell rectangle is in viewport coordinates but the screenshot covers the whole grid, so
    // the point is mapped over. Eight pixels in is the middle of the 16 pixel wide picture.
    const QPoint inside = table->viewport()->mapTo(&grid, pictureCell.topLeft() + QPoint(8, pictureCell.height() / 2));
    EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::red));

    // A null pixmap takes the picture away again.
    grid.setCellPicture(1, 1, QPixmap());
    EXPECT_TRUE(grid.cellPicture(1, 1).isNull());
    grid.removeCheckBox(0, 1);
    EXPECT_FALSE(grid.hasCheckBox(0, 1));
}
