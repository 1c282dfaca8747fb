#pragma once
// The table and cell delegate beneath the grid adapter: the user's row moves
// pass a guard that can refuse them, user edits and check-box clicks are
// reported by cell, and a cell's picture is drawn at its left edge over the
// blanks the windows put before the text to make room for it.

#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>

namespace corvala {

// The item data role of a cell's picture.
constexpr int kCellPictureRole = Qt::UserRole + 1;

class GridTable : public QTableWidget {
    Q_OBJECT
public:
    explicit GridTable(QWidget* parent = nullptr);

    // Asked before the user moves the current row (view rows); false keeps it.
    std::function<bool(int fromRow, int toRow)> rowChangeGuard;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool mayMoveTo(const QModelIndex& index);
};

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // The user changed a cell's text (while typing and when the edit ends).
    void textEdited(const QModelIndex& index, const QString& text) const;
    // The user ticked or cleared a cell's check box.
    void checkToggled(const QModelIndex& index, bool checked) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A cell whose text is cut short shows the whole text as its hint.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace corvala
