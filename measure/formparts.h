#pragma once
// Parts the measuring folder's windows make alike: their bitmap buttons and
// the frame of a child window that can only be closed.

#include "app/kxbutton.h"
#include "platform/widgets/elidedlabel.h"

#include <QLabel>
#include <QRect>
#include <QString>

class QWidget;

using TElidedLabel = corvala::ElidedLabel;

// A button on a form: named, with its text id, the pictures of a sign drawn
// at its width, its place, its hint and whether it toggles.
TkxButton* CreateBitmapButton(QWidget* parent, const char* name, int tag, const QString& hint, ButtonSign sign,
                              QRect geometry, bool toggle = false);

// Gives the MDI frame a form has just been put into (the form's ParentChange)
// the system menu and close box only: no minimise or maximise box.
void KeepSystemMenuOnly(QWidget* form);
