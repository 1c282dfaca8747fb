#include "app/mdichildrules.h"

#include <algorithm>

MdiChildRules::Id MdiChildRules::Add(const QString& name, QSize designedSize, bool canMaximise)
{
    MdiChildState child;
    child.name = name;
    child.designedSize = designedSize;
    child.canMaximise = canMaximise;
    children.push_back(child);
    const Id id = Count() - 1;
    stack.insert(stack.begin(), id);
    return id;
}

void MdiChildRules::SetCanMaximise(Id child, bool can)
{
    if (!valid(child))
        return;
    at(child).canMaximise = can;
    if (!can)
        at(child).maximised = false;
}

void MdiChildRules::SetAreaSize(QSize size)
{
    area = size;
}

QRect MdiChildRules::insideArea(QRect rect) const
{
    if (area.isEmpty())
        return rect;
    rect.setSize(rect.size().boundedTo(area));
    rect.moveLeft(std::clamp(rect.left(), 0, area.width() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), 0, area.height() - rect.height()));
    return rect;
}

void MdiChildRules::toFront(Id child)
{
    stack.erase(std::find(stack.begin(), stack.end(), child));
    stack.push_back(child);
}

void MdiChildRules::takeMaximisedState(Id child)
{
    for (MdiChildState& other : children)
        other.maximised = false;
    at(child).maximised = true;
}

void MdiChildRules::handMaximisedStateOn()
{
    // The topmost child that can take it; those that cannot stay normal
    // above it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Child(*it).visible && Child(*it).canMaximise) {
            takeMaximisedState(*it);
            return;
        }
}

void MdiChildRules::Show(Id child, std::optional<MdiStoredPlacement> stored)
{
    if (!valid(child))
        return;
    MdiChildState& shown = at(child);
    if (shown.visible) {
        BringForward(child);
        return;
    }
    const bool otherMaximised = Maximised().has_value();
    if (stored && stored->normal.isValid() && !stored->normal.isEmpty())
        shown.normal = stored->normal;
    else if (!shown.shownBefore || !shown.normal.isValid())
        shown.normal = QRect(QPoint(0, 0), shown.designedSize);
    shown.normal = insideArea(shown.normal);
    shown.visible = true;
    shown.shownBefore = true;
    ++shown.timesShown;
    toFront(child);
    if (shown.canMaximise && (otherMaximised || (stored && stored->maximised)))
        takeMaximisedState(child);
}

void MdiChildRules::Hide(Id child)
{
    if (!valid(child) || !Child(child).visible)
        return;
    MdiChildState& hidden = at(child);
    const bool wasMaximised = hidden.maximised;
    hidden.visible = false;
    hidden.maximised = false;
    if (wasMaximised)
        handMaximisedStateOn();
}

void MdiChildRules::BringForward(Id child)
{
    if (!valid(child) || !Child(child).visible)
        return;
    toFront(child);
    if (Maximised() && Child(child).canMaximise)
        takeMaximisedState(child);
}

void MdiChildRules::Activate(Id child)
{
    if (!valid(child) || !Child(child).visible)
        return;
    toFront(child);
}

void MdiChildRules::Maximise(Id child)
{
    if (!valid(child) || !Child(child).visible || !Child(child).canMaximise)
        return;
    toFront(child);
    takeMaximisedState(child);
}

void MdiChildRules::Restore(Id child)
{
    if (!valid(child))
        return;
    at(child).maximised = false;
}

void MdiChildRules::Moved(Id child, const QRect& normal)
{
    if (!valid(child) || !Child(child).visible || Child(child).maximised || !normal.isValid())
        return;
    at(child).normal = normal;
}

void MdiChildRules::Place(Id child, const QRect& normal)
{
    if (!valid(child) || !normal.isValid() || normal.isEmpty())
        return;
    at(child).normal = insideArea(normal);
}

void MdiChildRules::LanguageReload()
{
    // The windows' texts change, their arrangement does not: the frame puts
    // back whatever the reload changed on the screen.
}

void MdiChildRules::ProgramEnd()
{
    ended = true;
}

std::vector<MdiChildRules::Id> MdiChildRules::VisibleStack() const
{
    std::vector<Id> visible;
    for (Id child : stack)
        if (Child(child).visible)
            visible.push_back(child);
    return visible;
}

std::optional<MdiChildRules::Id> MdiChildRules::Front() const
{
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Child(*it).visible)
            return *it;
    return std::nullopt;
}

std::optional<MdiChildRules::Id> MdiChildRules::Maximised() const
{
    for (Id child = 0; child < Count(); ++child)
        if (Child(child).maximised)
            return child;
    return std::nullopt;
}

MdiStoredPlacement MdiChildRules::Placement(Id child) const
{
    return {Child(child).normal, Child(child).maximised};
}
