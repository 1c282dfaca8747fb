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

void MdiChildRules::SetSizeLimits(Id child, QSize minimum, QSize maximum)
{
    if (!valid(child))
        return;
    MdiChildState& state = at(child);
    minimum = minimum.expandedTo(QSize(0, 0));
    maximum = maximum.expandedTo(minimum);
    if (minimum == state.minimum && maximum == state.maximum)
        return;
    state.minimum = minimum;
    state.maximum = maximum;
    // A placement the child cannot take is no placement it wants.
    if (state.shownBefore && state.wanted.isValid())
        want(child, state.wanted);
}

void MdiChildRules::SetAreaSize(QSize size)
{
    if (size == area)
        return;
    area = size;
    // The frame grows to its final size after the children were first
    // shown, or the user sizes it: each child lies at its wanted placement
    // again as far as the area now allows.
    for (Id child = 0; child < Count(); ++child)
        if (Child(child).shownBefore && Child(child).wanted.isValid())
            at(child).normal = insideArea(child, Child(child).wanted);
}

QSize MdiChildRules::withinLimits(Id child, QSize size) const
{
    return size.boundedTo(Child(child).maximum).expandedTo(Child(child).minimum);
}

void MdiChildRules::want(Id child, const QRect& rect)
{
    // What is stored is what the child can show: never a size its window
    // does not take.
    at(child).wanted = QRect(rect.topLeft(), withinLimits(child, rect.size()));
    at(child).normal = insideArea(child, Child(child).wanted);
}

QRect MdiChildRules::insideArea(Id child, QRect rect) const
{
    if (area.isEmpty())
        return rect;
    // Cut to the area, but never below the child's smallest size: the area
    // scrolls to the rest.
    rect.setSize(withinLimits(child, rect.size().boundedTo(area)));
    rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, area.width() - rect.width())));
    rect.moveTop(std::clamp(rect.top(), 0, std::max(0, area.height() - rect.height())));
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
    const QRect made(normal.topLeft(), withinLimits(child, normal.size()));
    at(child).wanted = made;
    at(child).normal = made;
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
    cascadeOver(NormalOrMaximisedStack(), captionHeight);
}

void MdiChildRules::cascadeOver(const std::vector<Id>& cascaded, int captionHeight)
{
    int offset = 0;
    for (Id child : cascaded) {
        MdiChildState& state = at(child);
        state.maximised = false;
        QRect place(QPoint(offset, offset), state.wanted.isValid() ? state.wanted.size() : state.designedSize);
        // The size is kept; the offset gives way first where the area is
        // too small for both.
        if (!area.isEmpty()) {
            place.setSize(withinLimits(child, place.size().boundedTo(area)));
            place.moveLeft(std::max(0, std::min(place.left(), area.width() - place.width())));
            place.moveTop(std::max(0, std::min(place.top(), area.height() - place.height())));
        }
        want(child, place);
        toFront(child);
        offset += captionHeight;
    }
}

void MdiChildRules::Tile(TileMode mode, int captionHeight)
{
    if (ended || area.isEmpty())
        return;
    const std::vector<Id> open = NormalOrMaximisedStack();
    // The child whose smallest size is furthest beyond its strip gives its
    // strip up, one at a time, until every strip holds its child.
    std::vector<Id> tiled = open;
    std::vector<QRect> strips;
    while (!tiled.empty()) {
        strips = TileRects(QRect(QPoint(0, 0), area), int(tiled.size()), mode);
        size_t worst = tiled.size();
        int worstShortfall = 0;
        for (size_t i = 0; i < tiled.size(); ++i) {
            const QSize minimum = Child(tiled[i]).minimum;
            const int shortfall = std::max(minimum.width() - strips[i].width(), minimum.height() - strips[i].height());
            if (shortfall > worstShortfall) {
                worst = i;
                worstShortfall = shortfall;
            }
        }
        if (worst == tiled.size())
            break;
        tiled.erase(tiled.begin() + std::ptrdiff_t(worst));
    }
    for (size_t i = 0; i < tiled.size(); ++i) {
        at(tiled[i]).maximised = false;
        want(tiled[i], strips[i]);
    }
    std::vector<Id> cascaded;
    for (Id child : open)
        if (std::find(tiled.begin(), tiled.end(), child) == tiled.end())
            cascaded.push_back(child);
    cascadeOver(cascaded, captionHeight);
}

void MdiChildRules::ActivateNext()
{
    // The child at the back comes to the front, so each press reaches the
    // next one and the whole round comes back to where it began.
    const std::vector<Id> visible = VisibleStack();
    if (visible.size() > 1)
        BringForward(visible.front());
}

void MdiChildRules::ActivatePrevious()
{
    // The front child goes to the back; the one behind it is in front.
    const std::vector<Id> visible = VisibleStack();
    if (visible.size() < 2 || ended)
        return;
    const Id front = visible.back();
    stack.erase(std::find(stack.begin(), stack.end(), front));
    stack.insert(stack.begin(), front);
    BringForward(VisibleStack().back());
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
