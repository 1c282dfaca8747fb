#pragma once
// What the curve dialogs build their fields from.

#include <QString>

class QAbstractItemView;
class QLabel;
class QWidget;

// A translated caption named after its component.
QLabel* CreateCaption(QWidget* parent, const char* name, const QString& text, int tag);

// The shared confirmation dialog's Yes (a question box while it does not exist).
bool ConfirmedByOperator(const QString& question);

// Typed characters no longer move the view's current row to an entry that
// starts with them (a read-only grid whose buttons act on the selected row).
void TurnOffKeyboardSearch(QAbstractItemView* view);
