// The frame's MDI children. Whatever shows, hides, maximises, restores or
// activates a child (a command, its close box, its title bar, its own code,
// its window-state component) becomes a command to the rules (mdichildrules.h),
// and the frame then makes the windows look as the rules say.
//
// Carrying out the rules makes the MDI area show, hide and re-maximise
// windows in turn, and each step comes back here as an event: while the
// frame arranges, those events are its own doing and are no commands.
//
// The keys that reach the children are in containerform_childkeys.cpp, the
// Window menu's list of them in containerform_windowlist.cpp, and their
// stacking order between runs in containerform_stacking.cpp.

#include "app/containerform.h"

#include "app/programicon.h"
#include "app/programwindows.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// Set while the frame carries out the rules.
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

private:
    bool outermost;
};

QMdiSubWindow* subWindowOf(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

constexpr Qt::WindowStates kSizeStates = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

// A frame without customised hints has every button, the maximise box too;
// a maximised frame trades its buttons for the menu bar's.
bool CanMaximise(const QMdiSubWindow* sub)
{
    if (sub->isMaximized())
        return true;
    const Qt::WindowFlags flags = sub->windowFlags();
    return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowMaximizeButtonHint);
}

// The frame's limits are its window's, with the frame's border and caption
// around them.
QSize FrameExtra(const QMdiSubWindow* sub)
{
    QMargins margins = sub->contentsMargins();
    if (const QLayout* layout = sub->layout())
        margins += layout->contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

QSize SmallestSize(const QMdiSubWindow* sub)
{
    QSize smallest = sub->minimumSize().expandedTo(sub->minimumSizeHint());
    if (const QWidget* form = sub->widget())
        smallest = smallest.expandedTo(form->minimumSize().expandedTo(form->minimumSizeHint()) + FrameExtra(sub));
    return smallest;
}

QSize LargestSize(const QMdiSubWindow* sub)
{
    QSize largest = sub->maximumSize().boundedTo(QSize(kMdiNoLimit, kMdiNoLimit));
    if (const QWidget* form = sub->widget()) {
        const QSize own = form->maximumSize();
        const QSize extra = FrameExtra(sub);
        if (own.width() < kMdiNoLimit)
            largest.setWidth(std::min(largest.width(), own.width() + extra.width()));
        if (own.height() < kMdiNoLimit)
            largest.setHeight(std::min(largest.height(), own.height() + extra.height()));
    }
    return largest;
}

QRect NormalPlaceOf(const QMdiSubWindow* sub)
{
    const auto* frame = qobject_cast<const TMdiChildFrame*>(sub);
    return frame ? frame->NormalGeometry() : sub->geometry();
}

bool traceRequested()
{
    static const bool requested = qEnvironmentVariableIsSet("CORVALAFLEXO_TRACE_WINDOWS");
    return requested;
}
}  // namespace

void TFrmContainer::ConnectChildRules()
{
    // The rules decide who is maximised: activating a child never maximises
    // it on the area's own account.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // A child that cannot become as small as the area (its smallest size)
    // is reached by scrolling, never cut.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(area, &QMdiArea::subWindowActivated, this, &TFrmContainer::FollowActivation);
    // The frame reaches its final size after the children were first shown
    // (the window manager maximises it late on a busy machine).
    area->viewport()->installEventFilter(this);
}

void TFrmContainer::DisconnectChildRules()
{
    // The area and the children outlive the frame's own members by a
    // moment: nothing of theirs may reach the frame once it goes.
    StopWatchingChildren();
    disconnect(area, nullptr, this, nullptr);
    area->viewport()->removeEventFilter(this);
    for (QMdiSubWindow* sub : area->subWindowList())
        disconnect(sub, nullptr, this, nullptr);
}

MdiChildRules::Id TFrmContainer::WatchChild(QMdiSubWindow* sub)
{
    const MdiChildRules::Id id =
        childRules.Add(sub->widget() ? sub->widget()->objectName() : sub->objectName(), sub->size(),
                       CanMaximise(sub));
    childIds.insert(sub, id);
    if (auto* frame = qobject_cast<TMdiChildFrame*>(sub))
        connect(frame, &TMdiChildFrame::normalGeometrySet, this, [this, id](const QRect& rect) {
            if (!gArrangingChildren)
                childRules.Place(id, rect);
        });
    sub->installEventFilter(this);
    return id;
}

std::optional<MdiChildRules::Id> TFrmContainer::childId(const QMdiSubWindow* sub) const
{
    const auto found = childIds.constFind(sub);
    if (found == childIds.constEnd())
        return std::nullopt;
    return *found;
}

bool TFrmContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area->viewport() && event->type() == QEvent::Resize) {
        FollowAreaSize();
        return TForm::eventFilter(watched, event);
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (!sub)
        return TForm::eventFilter(watched, event);
    if (event->type() == QEvent::Hide && childId(sub))
        RememberFocusOnHide(sub);
    if (event->type() == QEvent::WindowStateChange && childId(sub)) {
        // The area carries a state change out by hiding the frame and
        // showing it again: that is no hide and no show of the user's.
        {
            const ArrangingChildren changing;
            static_cast<QObject*>(sub)->event(event);
        }
        FollowChildEvent(sub, event);
        return true;
    }
    FollowChildEvent(sub, event);
    return TForm::eventFilter(watched, event);
}

bool TFrmContainer::ArrangingChildrenNow()
{
    return gArrangingChildren;
}

void TFrmContainer::FollowAreaSize()
{
    if (gArrangingChildren || childRules.Ended() || !area->isVisible())
        return;
    const QSize before = childRules.AreaSize();
    TellRulesOfFlags();
    if (childRules.AreaSize() != before)
        Arrange();
}

MdiStoredPlacement TFrmContainer::PlacementOnShow(MdiChildRules::Id id, const QMdiSubWindow* sub) const
{
    // A child lying where the rules fitted it into a smaller area still
    // wants its own placement; any other place was put there by its window.
    const MdiChildState& state = childRules.Child(id);
    const QRect place = NormalPlaceOf(sub);
    if (state.shownBefore && place == state.normal)
        return {state.wanted, false};
    return {place, false};
}

void TFrmContainer::FollowChildEvent(QMdiSubWindow* sub, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShowToParent && type != QEvent::HideToParent && type != QEvent::WindowStateChange
        && type != QEvent::Move && type != QEvent::Resize)
        return;
    const std::optional<MdiChildRules::Id> id = childId(sub);
    if (!id || gArrangingChildren || childRules.Ended())
        return;
    TellRulesOfFlags();
    switch (type) {
    case QEvent::ShowToParent: {
        // Shown by its own code or its window-state component: it lies
        // where that put it.
        childRules.Show(*id, PlacementOnShow(*id, sub));
        Arrange();
        break;
    }
    case QEvent::HideToParent:
        childRules.Hide(*id);
        Arrange();
        break;
    case QEvent::WindowStateChange: {
        // The title bar, the system menu, a stored state put back.
        const MdiChildState& state = childRules.Child(*id);
        if (sub->isMaximized() == state.maximised && sub->isMinimized() == state.minimised)
            break;
        if (sub->isMaximized())
            childRules.Maximise(*id);
        else if (sub->isMinimized())
            childRules.Minimise(*id);
        else
            childRules.Restore(*id);
        Arrange();
        break;
    }
    default:
        // Only a place the rules did not give is the user's own.
        if (!sub->isHidden() && !(sub->windowState() & kSizeStates)
            && sub->geometry() != childRules.Child(*id).normal) {
            childRules.Moved(*id, sub->geometry());
            if (auto* frame = qobject_cast<TMdiChildFrame*>(sub))
                frame->SetWantedGeometry(childRules.Child(*id).wanted);
        }
        break;
    }
}

void TFrmContainer::FollowActivation(QMdiSubWindow* sub)
{
    const std::optional<MdiChildRules::Id> id = childId(sub);
    if (!id || gArrangingChildren || childRules.Ended())
        return;
    // A click takes the child to the front as it is; the area's own
    // activations (after a hide, on focus) follow the rules instead, once
    // the hide or show that caused them has told the rules.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        childRules.Activate(*id);
    QueueSettle();
}

void TFrmContainer::TellRulesOfFlags()
{
    childRules.SetAreaSize(area->isVisible() ? area->viewport()->size() : QSize());
    for (auto it = childIds.constBegin(); it != childIds.constEnd(); ++it) {
        childRules.SetCanMaximise(*it, CanMaximise(it.key()));
        childRules.SetSizeLimits(*it, SmallestSize(it.key()), LargestSize(it.key()));
    }
}

void TFrmContainer::StopWatchingChildren()
{
    childRules.ProgramEnd();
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

void TFrmContainer::Arrange()
{
    CarryOutArrangement();
    QueueSettle();
}

void TFrmContainer::QueueSettle()
{
    if (settlePending)
        return;
    settlePending = true;
    QTimer::singleShot(0, this, [this] {
        settlePending = false;
        CarryOutArrangement();
        TraceArrangement();
    });
}

void TFrmContainer::CarryOutArrangement()
{
    if (gArrangingChildren || childRules.Ended())
        return;
    const ArrangingChildren arranging;
    QList<QMdiSubWindow*> subs;
    for (auto it = childIds.constBegin(); it != childIds.constEnd(); ++it) {
        QMdiSubWindow* sub = const_cast<QMdiSubWindow*>(it.key());
        subs << sub;
        // Every hide and show comes from the windows (a command, a close
        // box, a window's own code); one the rules have not heard of yet (a
        // window still showing, its message box open) counts as done.
        if (sub->isHidden() && childRules.Child(*it).visible)
            childRules.Hide(*it);
        else if (!sub->isHidden() && !childRules.Child(*it).visible)
            childRules.Show(*it, PlacementOnShow(*it, sub));
    }
    // The maximised state leaves its holder before another takes it.
    for (QMdiSubWindow* sub : subs) {
        const MdiChildState& state = childRules.Child(childIds.value(sub));
        // A hidden child keeps no maximised state: the area would not show
        // it again. Leaving the state shows the frame, which stays hidden.
        if (!state.visible && (sub->windowState() & kSizeStates)) {
            sub->setWindowState(sub->windowState() & ~kSizeStates);
            if (!sub->isHidden())
                sub->hide();
        } else if (state.visible && !state.maximised && !state.minimised && (sub->windowState() & kSizeStates))
            sub->showNormal();
    }
    for (MdiChildRules::Id id : childRules.VisibleStack()) {
        QMdiSubWindow* sub = const_cast<QMdiSubWindow*>(childIds.key(id));
        const MdiChildState& state = childRules.Child(id);
        if (state.maximised && !sub->isMaximized())
            sub->showMaximized();
        else if (state.minimised && !sub->isMinimized())
            sub->showMinimized();
        if (auto* frame = qobject_cast<TMdiChildFrame*>(sub)) {
            if (frame->NormalGeometry() != state.normal || (!(sub->windowState() & kSizeStates) && sub->geometry() != state.normal))
                frame->SetNormalGeometry(state.normal);
            frame->SetWantedGeometry(state.wanted);
        } else if (!(sub->windowState() & kSizeStates)) {
            sub->setGeometry(state.normal);
        }
        sub->raise();
    }
    if (const std::optional<MdiChildRules::Id> front = childRules.Front()) {
        QMdiSubWindow* sub = const_cast<QMdiSubWindow*>(childIds.key(*front));
        if (area->activeSubWindow() != sub)
            area->setActiveSubWindow(sub);
    }
    KeepWindowChecksInStep();
    FocusActiveChild();
}

void TFrmContainer::FocusActiveChild()
{
    if (childRules.Ended())
        return;
    QMdiSubWindow* sub = area->activeSubWindow();
    if (!sub || sub->isHidden() || sub->isMinimized() || !sub->widget() || !isEnabled() || !isActiveWindow())
        return;
    // The menu bar and the frame's own controls keep a focus the user gave
    // them.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && !sub->isAncestorOf(focus) && focus != this && focus != area && !area->isAncestorOf(focus))
        return;
    QWidget* form = sub->widget();
    auto takes = [form](const QWidget* control) {
        return control && control != form && form->isAncestorOf(control) && control->isEnabled()
               && control->isVisible();
    };
    // A child shown again takes back the control it had when it was hidden,
    // not the one the hiding passed the focus on to.
    if (const QPointer<QWidget> kept = focusWhenHidden.take(sub); takes(kept)) {
        if (focus != kept)
            kept->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    if (focus && sub->isAncestorOf(focus))
        return;
    // The control that had the focus when the child was last left takes it
    // back; else the first control Tab reaches, as the area gives it.
    QWidget* target = form->focusWidget();
    for (QWidget* next = form->nextInFocusChain(); !takes(target) && next && next != form;
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            target = next;
    (takes(target) ? target : form)->setFocus(Qt::ActiveWindowFocusReason);
}

void TFrmContainer::RememberFocusOnHide(const QMdiSubWindow* sub)
{
    // Sent before the hiding moves the focus away.
    const QWidget* form = sub->widget();
    QWidget* focus = form ? form->focusWidget() : nullptr;
    if (focus && form->isAncestorOf(focus))
        focusWhenHidden.insert(sub, focus);
    else
        focusWhenHidden.remove(sub);
}

void TFrmContainer::changeEvent(QEvent* event)
{
    TForm::changeEvent(event);
    // Start-up enables the frame once the camera runs; the keys then belong
    // to the active child, with no click first.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange)
        FocusActiveChild();
}

namespace {
// A rectangle as the trace writes it: x,y,wxh.
QString rectangleText(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
}  // namespace

// With CORVALAFLEXO_TRACE_WINDOWS set, the children as they lie on the screen
// after each arrangement, for scripts that drive the program.
void TFrmContainer::TraceArrangement() const
{
    if (!traceRequested())
        return;
    QString line = QStringLiteral("[windows]");
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isHidden() || !childId(sub))
            continue;
        const QRect normal = NormalPlaceOf(sub);
        const QString state = sub->isMaximized()   ? QStringLiteral("max")
                              : sub->isMinimized() ? QStringLiteral("min")
                                                   : QStringLiteral("normal");
        line += QStringLiteral(" %1:%2:%3")
                    .arg(sub->widget() ? sub->widget()->objectName() : QString(), state, rectangleText(normal));
        // What the child wants and stores, where the area keeps it from it.
        const MdiChildState& rules = childRules.Child(*childId(sub));
        if (rules.wanted.isValid() && rules.wanted != normal)
            line += QStringLiteral(":wants:") + rectangleText(rules.wanted);
        // The smallest size its window takes.
        line += QStringLiteral(":min:%1x%2").arg(rules.minimum.width()).arg(rules.minimum.height());
    }
    const QMdiSubWindow* active = area->activeSubWindow();
    const QPoint origin = area->viewport()->mapToGlobal(QPoint(0, 0));
    line += QStringLiteral(" active:%1 area:%2x%3 origin:%4,%5")
                .arg(active && active->widget() ? active->widget()->objectName() : QString())
                .arg(area->viewport()->width())
                .arg(area->viewport()->height())
                .arg(origin.x())
                .arg(origin.y());
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void TFrmContainer::ShowChild(QMdiSubWindow* sub)
{
    const std::optional<MdiChildRules::Id> id = childId(sub);
    if (!id || childRules.Child(*id).visible) {
        BringChildForward(sub);
        return;
    }
    // The event of the child showing tells the rules; a form hidden inside
    // a visible frame shows no frame, so the rules are told here.
    if (QWidget* form = sub->widget(); form && form->isHidden())
        form->show();
    sub->show();
    if (!childRules.Child(*id).visible && !childRules.Ended()) {
        TellRulesOfFlags();
        childRules.Show(*id, PlacementOnShow(*id, sub));
        Arrange();
    }
}

void TFrmContainer::BringChildForward(QMdiSubWindow* sub)
{
    const std::optional<MdiChildRules::Id> id = childId(sub);
    if (!id || childRules.Ended())
        return;
    TellRulesOfFlags();
    childRules.BringForward(*id);
    Arrange();
}

void TFrmContainer::ChildrenAfterLanguageReload()
{
    TellRulesOfFlags();
    childRules.LanguageReload();
    Arrange();
}

void TFrmContainer::HoldingRules(const std::function<void()>& change)
{
    const ArrangingChildren arranging;
    change();
}

void TFrmContainer::TileChildren(TileMode mode)
{
    if (childRules.Ended())
        return;
    TellRulesOfFlags();
    const QMdiSubWindow* front = area->activeSubWindow();
    childRules.Tile(mode, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, front));
    Arrange();
}

void TFrmContainer::CascadeChildren()
{
    if (childRules.Ended())
        return;
    TellRulesOfFlags();
    const QMdiSubWindow* front = area->activeSubWindow();
    childRules.Cascade(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, front));
    Arrange();
}

QMdiSubWindow* TFrmContainer::AddMdiChild(QWidget* form)
{
    auto* program = qobject_cast<TForm*>(form);
    QMdiSubWindow* sub = program ? ::AddMdiChild(area, program) : area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowIcon(ProgramIcon());
    // Closing a child hides it: every window lives for the whole run.
    sub->hide();
    WatchChild(sub);
    return sub;
}

bool TFrmContainer::FormShowing(QWidget* form)
{
    if (!form)
        return false;
    if (QMdiSubWindow* sub = subWindowOf(form))
        return !sub->isHidden() && !form->isHidden();
    return form->isVisible();
}

void TFrmContainer::DisableCloseButton(QWidget* form)
{
    QMdiSubWindow* sub = subWindowOf(form);
    if (!sub)
        return;
    // A sub-window draws its close box while it has a system menu; without
    // the menu hint the box goes and the menu's Close stays greyed.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                        | Qt::WindowMinMaxButtonsHint);
    if (QMenu* menu = sub->systemMenu()) {
        for (QAction* action : menu->actions())
            if (action->shortcut() == QKeySequence::Close || action->text().contains(QLatin1String("Close")))
                action->setEnabled(false);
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
    if (FrmContainer && FrmContainer->childId(sub)) {
        FrmContainer->ShowChild(sub);
        return;
    }
    form->show();
    sub->show();
    sub->raise();
}

void TFrmContainer::HideForm(QWidget* form)
{
    if (!form)
        return;
    // The event of the child hiding tells the rules.
    if (QMdiSubWindow* sub = subWindowOf(form))
        sub->hide();
    else
        form->hide();
}
