// The frame's watch over its MDI children: a child hidden by a command, by
// its close box or by its own code hands the activation on and keeps the
// Window menu's check marks true.
//
// Showing, hiding and activating a child makes the MDI area hide, show and
// re-maximise others in turn (a maximised child hands its state to the one
// activated next), and each of those steps comes back here as an event. So
// one arrangement runs at a time: what happens while it runs is its own
// doing, and the arrangement settles the active child once at its end.
#include "app/containerform.h"

#include "app/programwindows.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// Set while the frame shows, hides or activates a child.
bool gArrangingChildren = false;

class ArrangingChildren {
public:
    ArrangingChildren() : outermost(!gArrangingChildren) { gArrangingChildren = true; }
    ~ArrangingChildren()
    {
        if (outermost)
            gArrangingChildren = false;
    }
    ArrangingChildren(const ArrangingChildren&) = delete;
    ArrangingChildren& operator=(const ArrangingChildren&) = delete;
    bool Outermost() const { return outermost; }

private:
    bool outermost;
};

QMdiSubWindow* subWindowOf(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

bool ChildShowing(const QMdiSubWindow* sub)
{
    return sub && !sub->isHidden();
}
}  // namespace

bool TFrmContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Sent once a child was hidden or shown on its own (by a command, its
    // close box or its own code), never when the frame itself hides.
    if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            KeepWindowChecksInStep();
            if (event->type() == QEvent::HideToParent && !gArrangingChildren)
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
    const ArrangingChildren arranging;
    if (!arranging.Outermost())
        return;
    QMdiSubWindow* active = area->activeSubWindow();
    if (active && active != hidden && ChildShowing(active))
        return;
    // The child on top of the others takes over, and with it the active view
    // that help and printing follow; a maximised child hands its state on.
    const bool handMaximised = hidden && hidden->isMaximized();
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        QMdiSubWindow* next = *it;
        if (next == hidden || !ChildShowing(next))
            continue;
        area->setActiveSubWindow(next);
        if (handMaximised && !next->isMaximized())
            next->showMaximized();
        if (auto* form = qobject_cast<TForm*>(next->widget()))
            form->FormActivate();
        return;
    }
}

void TFrmContainer::ShowForm(QWidget* form)
{
    if (!form)
        return;
    QMdiSubWindow* sub = subWindowOf(form);
    if (!sub) {
        form->show();
        form->raise();
        return;
    }
    const ArrangingChildren arranging;
    form->show();
    QMdiArea* mdi = sub->mdiArea();
    // A child shown while another is maximised takes the maximised state in
    // its place, as activating it in the area does.
    QMdiSubWindow* maximised = nullptr;
    if (mdi)
        for (QMdiSubWindow* other : mdi->subWindowList())
            if (other != sub && ChildShowing(other) && other->isMaximized())
                maximised = other;
    if (maximised && !sub->isMaximized())
        sub->showMaximized();
    else
        sub->show();
    sub->raise();
    if (mdi && mdi->activeSubWindow() != sub)
        mdi->setActiveSubWindow(sub);
    if (maximised && maximised->isMaximized())
        maximised->showNormal();
    if (auto* child = qobject_cast<TForm*>(form); child && mdi && mdi->activeSubWindow() == sub)
        child->FormActivate();
}

void TFrmContainer::HideForm(QWidget* form)
{
    if (!form)
        return;
    QMdiSubWindow* sub = subWindowOf(form);
    if (!sub) {
        form->hide();
        return;
    }
    {
        const ArrangingChildren arranging;
        sub->hide();
    }
    // Not inside an arrangement: hand the activation on once the child is gone.
    if (!gArrangingChildren && FrmContainer && sub->mdiArea() == FrmContainer->mdiArea())
        FrmContainer->ActivateNextVisibleChild(sub);
}
