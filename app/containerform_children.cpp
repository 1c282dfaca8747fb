// The frame's watch over its MDI children: a child hidden by a command, by
// its close box or by its own code hands the activation on and keeps the
// Window menu's check marks true.
#include "app/containerform.h"

#include "app/programwindows.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

bool TFrmContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Sent once a child was hidden or shown on its own (by a command, its
    // close box or its own code), never when the frame itself hides.
    if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            KeepWindowChecksInStep();
            if (event->type() == QEvent::HideToParent)
                ActivateNextVisibleChild(sub);
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmContainer::StopWatchingChildren()
{
    for (QMdiSubWindow* sub : area->subWindowList())
        sub->removeEventFilter(this);
}

void TFrmContainer::KeepWindowChecksInStep()
{
    if (programWindows.FrmGrid)
        Table1->setChecked(FormShowing(programWindows.FrmGrid->form()));
    if (programWindows.FrmActSettings)
        ActualSettings1->setChecked(FormShowing(programWindows.FrmActSettings->form()));
}

void TFrmContainer::ActivateNextVisibleChild(QMdiSubWindow* hidden)
{
    QMdiSubWindow* active = area->activeSubWindow();
    if (active && active != hidden && !active->isHidden())
        return;
    // The child on top of the others takes over, and with it the active view
    // that help and printing follow.
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it != hidden && !(*it)->isHidden()) {
            area->setActiveSubWindow(*it);
            if (auto* form = qobject_cast<TForm*>((*it)->widget()))
                form->FormActivate();
            return;
        }
    }
}
