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
    if (size == area)
        return;
    area = size;
    // The frame grows to its final size after the children were first
    // shown, or the user sizes it: each child lies at its wanted placement
    // again as far as the area now allows.
    for (MdiChildState& child : children)
        if (child.shownBefore && child.wanted.isValid())
            child.normal = insideArea(child.wanted);
}

void MdiChildRules::want(Id child, const QRect& rect)
{
    at(child).wanted = rect;
    at(child).normal = insideArea(rect);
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
        if (Child(*it).visible && !Child(*it).minimised && Child(*it).canMaximise) {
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
        want(child, stored->normal);
    else if (!shown.shownBefore || !shown.wanted.isValid())
        want(child, QRect(QPoint(0, 0), shown.designedSize));
    else
        want(child, shown.wanted);
    shown.visible = true;
    shown.minimised = false;
    shown.maximisedBeforeIcon = false;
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
    hidden.minimised = false;
    hidden.maximisedBeforeIcon = false;
    if (wasMaximised)
        handMaximisedStateOn();
}

void MdiChildRules::BringForward(Id child)
{
    if (!valid(child) || !Child(child).visible)
        return;
    // The program wants the window to work in: it leaves its icon.
    if (Child(child).minimised)
        Restore(child);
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
    at(child).minimised = false;
    at(child).maximisedBeforeIcon = false;
    takeMaximisedState(child);
}

void MdiChildRules::Restore(Id child)
{
    if (!valid(child))
        return;
    MdiChildState& restored = at(child);
    if (!restored.minimised) {
        restored.maximised = false;
        return;
    }
    restored.minimised = false;
    const bool backToMaximised = restored.maximisedBeforeIcon && restored.canMaximise;
    restored.maximisedBeforeIcon = false;
    toFront(child);
    if (backToMaximised)
        takeMaximisedState(child);
}

void MdiChildRules::Minimise(Id child)
{
    if (!valid(child) || !Child(child).visible || Child(child).minimised)
        return;
    MdiChildState& icon = at(child);
    icon.maximisedBeforeIcon = icon.maximised;
    icon.maximised = false;
    icon.minimised = true;
}

void MdiChildRules::Moved(Id child, const QRect& normal)
{
    if (!valid(child) || !Child(child).visible || Child(child).maximised || Child(child).minimised
        || !normal.isValid() || normal.isEmpty())
        return;
    // The user's own placement stands as made, also where it reaches out of
    // the area.
    at(child).wanted = normal;
    at(child).normal = normal;
}

void MdiChildRules::Place(Id child, const QRect& normal)
{
    if (!valid(child) || !normal.isValid() || normal.isEmpty())
        return;
    want(child, normal);
}

void MdiChildRules::Cascade(int captionHeight)
{
    if (ended)
        return;
    int offset = 0;
    for (Id child : NormalOrMaximisedStack()) {
        MdiChildState& state = at(child);
        state.maximised = false;
        QRect place(QPoint(offset, offset), state.wanted.isValid() ? state.wanted.size() : state.designedSize);
        // The size is kept; the offset gives way first where the area is
        // too small for both.
        if (!area.isEmpty()) {
            place.setSize(place.size().boundedTo(area));
            place.moveLeft(std::min(place.left(), area.width() - place.width()));
            place.moveTop(std::min(place.top(), area.height() - place.height()));
        }
        want(child, place);
        offset += captionHeight;
    }
}

void MdiChildRules::Tile(const std::vector<QRect>& places)
{
    if (ended)
        return;
    const std::vector<Id> tiled = NormalOrMaximisedStack();
    for (size_t i = 0; i < tiled.size() && i < places.size(); ++i) {
        if (!places[i].isValid() || places[i].isEmpty())
            continue;
        at(tiled[i]).maximised = false;
        want(tiled[i], places[i]);
    }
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

std::vector<MdiChildRules::Id> MdiChildRules::NormalOrMaximisedStack() const
{
    std::vector<Id> shown;
    for (Id child : stack)
        if (Child(child).visible && !Child(child).minimised)
            shown.push_back(child);
    return shown;
}

std::optional<MdiChildRules::Id> MdiChildRules::Front() const
{
    // An icon is active only while no window is open to work in.
    const std::vector<Id> open = NormalOrMaximisedStack();
    if (!open.empty())
        return open.back();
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
    const MdiChildState& state = Child(child);
    return {state.wanted, state.maximised || (state.minimised && state.maximisedBeforeIcon)};
}
