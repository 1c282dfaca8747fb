#pragma once
// The rules the frame's MDI children follow, held apart from any widget: which
// child is visible, which one is maximised, where each lies when normal, which
// is in front and active. Every command a user or the program gives (show,
// hide, bring forward, activate, maximise, restore, a language reload, the
// program's end) changes this state only; the frame then makes its windows
// look as the state says.
//
// The rules, as users know them from MDI programs:
// - a hidden child becomes visible only by a command that shows it;
// - bringing a visible child forward is not showing it anew;
// - at most one child is maximised; a child brought forward or shown while
//   another is maximised takes the maximised state from it, except a child
//   that cannot be maximised, which lies normal above it;
// - a child's wanted placement changes only when it is shown (its stored
//   placement), moved by the user while normal, or cascaded or tiled: never
//   by another child's maximising, nor by its own, nor by the area's size;
// - where it lies is its wanted placement fitted into the area as the area
//   is now: an area small for a moment (a frame not yet maximised) cuts no
//   child for good, and what is stored is the wanted placement;
// - a child shown for the first time lies whole inside the area at its
//   designed size;
// - a minimised child keeps its state for its restore: a maximised one
//   comes back maximised;
// - no command and no area size makes a child smaller than its smallest
//   size or larger than its largest: where the area is smaller, the child
//   keeps its smallest size and the area scrolls.

#include <QRect>
#include <QSize>
#include <QString>

#include "app/mditiling.h"

#include <optional>
#include <vector>

// A size without a limit (the toolkit's largest widget size).
constexpr int kMdiNoLimit = (1 << 24) - 1;

struct MdiChildState {
    QString name;
    // The frame's size as the window was designed.
    QSize designedSize;
    bool canMaximise = true;
    bool visible = false;
    bool maximised = false;
    // An icon: visible, neither maximised nor normal on the screen.
    bool minimised = false;
    // Maximised when it became an icon: so it comes back.
    bool maximisedBeforeIcon = false;
    bool shownBefore = false;
    // The placement the child wants when normal: stored, designed, or what
    // the user made; invalid before its first show.
    QRect wanted;
    // Where it lies when normal: `wanted` fitted into the area as it is now
    // (the user's own move stands as made).
    QRect normal;
    // The frame's smallest and largest size (its window's own limits).
    QSize minimum{0, 0};
    QSize maximum{kMdiNoLimit, kMdiNoLimit};
    // How often the child became visible: the work a window does as it shows
    // runs that often.
    int timesShown = 0;
};

// A placement kept from an earlier run or an earlier show.
struct MdiStoredPlacement {
    QRect normal;
    bool maximised = false;
};

class MdiChildRules {
public:
    using Id = int;

    Id Add(const QString& name, QSize designedSize, bool canMaximise);
    void SetCanMaximise(Id child, bool can);
    // The smallest and largest size the child's frame can take.
    void SetSizeLimits(Id child, QSize minimum, QSize maximum);
    void SetAreaSize(QSize size);

    // ---- Commands.
    // Shows a hidden child (at `stored` when given) or brings a visible one
    // forward.
    void Show(Id child, std::optional<MdiStoredPlacement> stored = std::nullopt);
    void Hide(Id child);
    // The program brings a child to the front: a hidden child stays hidden.
    void BringForward(Id child);
    // The user clicked a child: it comes to the front as it is, maximised or
    // normal, so the click lands where the user aimed.
    void Activate(Id child);
    void Maximise(Id child);
    // Restores a maximised child to normal, or an icon to the state it had.
    void Restore(Id child);
    void Minimise(Id child);
    // Window > Cascade: the visible children that are not icons lie normal,
    // each at its own size one caption lower and further right than the one
    // behind it, their sizes cut only as far as the area demands.
    void Cascade(int captionHeight);
    // Window > Horizontal / Vertical: the visible children that are not
    // icons, from the back to the front, lie normal in strips over the area.
    // A child whose smallest size a strip cannot hold takes no strip: it is
    // cascaded over the tiles at its own size; a child that cannot grow to
    // its strip keeps its largest size at the strip's corner.
    void Tile(TileMode mode, int captionHeight);
    // Ctrl+F6 / Ctrl+Shift+F6: the next or the previous visible child comes
    // to the front; the keys run through all of them in turn.
    void ActivateNext();
    void ActivatePrevious();
    // The user moved or sized a normal child.
    void Moved(Id child, const QRect& normal);
    // The program put the child's stored placement back (it takes it when
    // it is normal), held inside the area.
    void Place(Id child, const QRect& normal);
    // The language changed: every child keeps its state.
    void LanguageReload();
    // The program ends: what is stored now is what the user left; the closing
    // windows change nothing any more.
    void ProgramEnd();

    // ---- The state.
    int Count() const { return int(children.size()); }
    const MdiChildState& Child(Id child) const { return children[size_t(child)]; }
    // Visible children from the back to the front.
    std::vector<Id> VisibleStack() const;
    std::optional<Id> Front() const;
    std::optional<Id> Maximised() const;
    QSize AreaSize() const { return area; }
    // The visible children that are no icons, from the back to the front.
    std::vector<Id> NormalOrMaximisedStack() const;
    bool Ended() const { return ended; }
    // What the child stores as its placement: its wanted normal rectangle,
    // and whether it is maximised.
    MdiStoredPlacement Placement(Id child) const;

private:
    bool valid(Id child) const { return child >= 0 && child < Count() && !ended; }
    MdiChildState& at(Id child) { return children[size_t(child)]; }
    void toFront(Id child);
    void takeMaximisedState(Id child);
    void handMaximisedStateOn();
    QRect insideArea(Id child, QRect rect) const;
    QSize withinLimits(Id child, QSize size) const;
    void want(Id child, const QRect& rect);
    void cascadeOver(const std::vector<Id>& children, int captionHeight);

    std::vector<MdiChildState> children;
    // Every child, from the back to the front.
    std::vector<Id> stack;
    QSize area;
    bool ended = false;
};
