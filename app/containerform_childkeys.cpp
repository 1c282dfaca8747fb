// The keys MDI programs give every child of their frame: Ctrl+F4 closes the
// active child, Ctrl+F6 / Ctrl+Shift+F6 (and Ctrl+Tab / Ctrl+Shift+Tab where
// no page control takes them) go to the next or previous visible child, and
// Alt+- opens the active child's system menu. Which child comes next is the
// rules' to say (mdichildrules.h); the frame then arranges the windows.

#include "app/containerform.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

void TFrmContainer::CreateChildKeys()
{
    // The key MDI programs close their active child with.
    QAction* closeChild = addItem(nullptr, "CloseChild1", QString(), 0, &TFrmContainer::CloseActiveChild);
    closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    addAction(closeChild);
    // The keys MDI programs go from child to child and open the active
    // child's system menu with.
    QAction* nextChild = addItem(nullptr, "NextChild1", QString(), 0, nullptr);
    nextChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    connect(nextChild, &QAction::triggered, this, [this] { ActivateNextChild(false); });
    addAction(nextChild);
    QAction* previousChild = addItem(nullptr, "PreviousChild1", QString(), 0, nullptr);
    previousChild->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    connect(previousChild, &QAction::triggered, this, [this] { ActivateNextChild(true); });
    addAction(previousChild);
    // Ctrl+Tab does the same, except inside pages, which it turns.
    QAction* nextByTab = addItem(nullptr, "NextChildByTab1", QString(), 0, nullptr);
    nextByTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    connect(nextByTab, &QAction::triggered, this, [this] { CtrlTab(false); });
    addAction(nextByTab);
    QAction* previousByTab = addItem(nullptr, "PreviousChildByTab1", QString(), 0, nullptr);
    previousByTab->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    connect(previousByTab, &QAction::triggered, this, [this] { CtrlTab(true); });
    addAction(previousByTab);
    QAction* childMenu = addItem(nullptr, "ChildSystemMenu1", QString(), 0, &TFrmContainer::OpenActiveChildMenu);
    childMenu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Minus));
    addAction(childMenu);
}

void TFrmContainer::CloseActiveChild()
{
    // As its close box does; a child that closes only with the program has
    // no close box and stays.
    QMdiSubWindow* sub = area->activeSubWindow();
    if (!sub || sub->isHidden())
        return;
    const Qt::WindowFlags flags = sub->windowFlags();
    const bool hasCloseBox = !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowSystemMenuHint)
                             || flags.testFlag(Qt::WindowCloseButtonHint);
    if (hasCloseBox)
        sub->close();
}

void TFrmContainer::ActivateNextChild(bool backwards)
{
    if (childRules.Ended())
        return;
    TellRulesOfFlags();
    if (backwards)
        childRules.ActivatePrevious();
    else
        childRules.ActivateNext();
    Arrange();
}

void TFrmContainer::CtrlTab(bool backwards)
{
    // A page control around the focus takes the key as its own: it turns
    // its pages.
    for (QWidget* widget = QApplication::focusWidget(); widget && widget != area; widget = widget->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(widget); pages && pages->count() > 1) {
            const int step = backwards ? pages->count() - 1 : 1;
            pages->setCurrentIndex((pages->currentIndex() + step) % pages->count());
            return;
        }
    ActivateNextChild(backwards);
}

void TFrmContainer::OpenActiveChildMenu()
{
    QMdiSubWindow* sub = area->activeSubWindow();
    if (!sub || sub->isHidden())
        return;
    sub->showSystemMenu();
}
