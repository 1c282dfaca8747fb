#pragma once
// Parts the measuring folder's windows make alike: their bitmap buttons and
// the frame of a child window that can only be closed.

#include "app/kxbutton.h"

#include <QLabel>
#include <QRect>
#include <QString>

class QWidget;

// A label for a name of any length: the whole name where it fits, else its
// start and "…", and then the whole name as its hint. `text()` stays the
// whole name.
class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool Elided() const;
    QString ShownText() const;
    // The whole name while it is cut short, else the label's own hint.
    QString HintText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// A button on a form: named, with its text id, the pictures of a sign drawn
// at its width, its place, its hint and whether it toggles.
TkxButton* CreateBitmapButton(QWidget* parent, const char* name, int tag, const QString& hint, ButtonSign sign,
                              QRect geometry, bool toggle = false);

// Gives the MDI frame a form has just been put into (the form's ParentChange)
// the system menu and close box only: no minimise or maximise box.
void KeepSystemMenuOnly(QWidget* form);
