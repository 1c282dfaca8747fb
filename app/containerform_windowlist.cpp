// The foot of the Window menu, as in MDI programs: the visible children,
// numbered in the order they were created, the active one checked; choosing
// one brings it to the front as the rules say (mdichildrules.h).

#include "app/containerform.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace {
// Marks the items this list put into the menu, so that the next opening
// replaces them and leaves the menu's own items alone.
const char* const kListed = "childListed";
}  // namespace

void TFrmContainer::ListChildrenAtFootOf(QMenu* window)
{
    connect(window, &QMenu::aboutToShow, this, [this, window] { ListChildrenIn(window); });
}

void TFrmContainer::ListChildrenIn(QMenu* menu)
{
    for (QAction* item : menu->actions())
        if (item->property(kListed).toBool()) {
            menu->removeAction(item);
            item->deleteLater();
        }
    const std::vector<MdiChildRules::Id> visible = childRules.VisibleStack();
    if (visible.empty() || childRules.Ended())
        return;
    const std::optional<MdiChildRules::Id> front = childRules.Front();
    auto* separator = menu->addSeparator();
    separator->setProperty(kListed, true);
    // In the order they were created, so each keeps its number.
    std::vector<MdiChildRules::Id> listed = visible;
    std::sort(listed.begin(), listed.end());
    int number = 0;
    for (MdiChildRules::Id id : listed) {
        auto* sub = const_cast<QMdiSubWindow*>(childIds.key(id));
        if (!sub || ++number > 9)
            break;
        QString caption = sub->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(caption));
        item->setProperty(kListed, true);
        item->setCheckable(true);
        item->setChecked(front == id);
        connect(item, &QAction::triggered, this, [this, sub] { BringChildForward(sub); });
    }
}
