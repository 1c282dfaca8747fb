#pragma once
// A date field as a form's other fields behave: one Tab or Shift+Tab leaves
// it. Its day, month and year are reached with the arrow keys (Left and
// Right between them, Up and Down change one), never by Tab, so Tab, Tab,
// Down meant for the next box does not change the date.

#include <QDateEdit>

class TDateField : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
