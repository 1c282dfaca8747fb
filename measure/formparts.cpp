/*
 * Two stateless helpers for forms: one builds a ready bitmap button, the other trims the title bar
 * of the MDI frame around a form.
 */
#include "measure/formparts.h"

#include "app/formbase.h"

#include <QMdiSubWindow>

TkxButton* CreateBitmapButton(QWidget* parent, const char* name, int tag, const QString& hint, ButtonSign sign,
                              QRect geometry, bool toggle)
{
    auto* button = Named(new TkxButton(parent), name, tag);
    SetButtonPictures(button, sign, geometry.width());
    button->setGeometry(geometry);
    button->SetHint(hint);
    button->Toggle = toggle;
    return button;
}

void KeepSystemMenuOnly(QWidget* form)
{
    // A form without an MDI frame around it is left as it is.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint);
}
