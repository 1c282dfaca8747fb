#include "app/formbase.h"

#include <QPushButton>

#include "app/globals.h"
#include "platform/widgets/helpwindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScreen>

namespace {
QPointer<TForm> gMainForm;
std::optional<QSize> gInjectedScreenSize;

constexpr Qt::WindowStates kSizeStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

Qt::WindowState qtState(TWindowState state)
{
    switch (state) {
    case wsMinimized:
        return Qt::WindowMinimized;
    case wsMaximized:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}
}  // namespace

void SetTag(QObject* component, int tag)
{
    component->setProperty("Tag", tag);
}

int GetTag(const QObject* component)
{
    return component->property("Tag").toInt();
}

// ---------------------------------------------------------------- TForm

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

TForm::~TForm()
{
    emit windowDestroying();
}

TMdiChildFrame* TForm::MdiFrame() const
{
    return qobject_cast<TMdiChildFrame*>(parentWidget());
}

QWidget* TForm::ScreenWindow()
{
    if (TMdiChildFrame* frame = MdiFrame())
        return frame;
    return this;
}

const QWidget* TForm::ScreenWindow() const
{
    return const_cast<TForm*>(this)->ScreenWindow();
}

QRect TForm::Bounds() const
{
    return ScreenWindow()->geometry();
}

void TForm::SetBounds(const QRect& bounds)
{
    ScreenWindow()->setGeometry(bounds);
}

QRect TForm::NormalBounds() const
{
    if (const TMdiChildFrame* frame = MdiFrame())
        return frame->NormalGeometry();
    if (WindowState() == wsNormal)
        return geometry();
    const QRect normal = normalGeometry();
    return normal.isValid() ? normal : geometry();
}

QRect TForm::StoredBounds() const
{
    if (const TMdiChildFrame* frame = MdiFrame())
        return frame->WantedGeometry();
    return NormalBounds();
}

void TForm::SetNormalBounds(const QRect& bounds)
{
    if (TMdiChildFrame* frame = MdiFrame()) {
        frame->SetNormalGeometry(bounds);
        return;
    }
    if (WindowState() == wsNormal) {
        setGeometry(bounds);
        return;
    }
    // A maximised top-level window: Qt takes the geometry as the one to
    // return to when the state is normal again.
    const Qt::WindowStates state = windowState();
    setWindowState(state & ~kSizeStates);
    setGeometry(bounds);
    setWindowState(state);
}

TWindowState TForm::WindowState() const
{
    const Qt::WindowStates state = ScreenWindow()->windowState();
    if (state & Qt::WindowMinimized)
        return wsMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    QWidget* window = ScreenWindow();
    window->setWindowState((window->windowState() & ~kSizeStates) | qtState(state));
}

void TForm::ShowForm()
{
    if (TMdiChildFrame* frame = MdiFrame())
        frame->show();
    show();
}

void TForm::HideForm()
{
    if (TMdiChildFrame* frame = MdiFrame())
        frame->hide();
    else
        hide();
}

TForm* TForm::MainForm()
{
    return gMainForm.data();
}

void TForm::SetMainForm(TForm* form)
{
    gMainForm = form;
}

void TForm::FormHelp()
{
    corvala::help().showContext(HelpContext);
}

void TForm::FormActivate()
{
    if (ActiveView >= 0)
        gActiveView = ActiveView;
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepTitleWhole();
    if (firstShowingDone)
        return;
    firstShowingDone = true;
    placeAtFirstShowing();
    emit firstShowing();
    // From now on the form is where it was put: later restores apply.
    position = TPosition::poDesigned;
}

void TForm::placeAtFirstShowing()
{
    if (position != TPosition::poScreenCenter)
        return;
    QWidget* window = ScreenWindow();
    const QSize area = MdiFrame() && window->parentWidget() ? window->parentWidget()->size() : PrimaryScreenSize();
    window->move(std::max(0, (area.width() - window->width()) / 2), std::max(0, (area.height() - window->height()) / 2));
}

void TForm::keepTitleWhole()
{
    if (!isWindow() || windowTitle().isEmpty())
        return;
    // The window manager's title bar: the title in a bold face, the window's
    // icon and three buttons beside it.
    constexpr int kTitleBarExtras = 120;
    QFont titleFont = QGuiApplication::font();
    titleFont.setBold(true);
    const int wanted = std::min(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtras,
                                PrimaryScreenSize().width());
    if (minimumWidth() < wanted && maximumWidth() >= wanted)
        setMinimumWidth(wanted);
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        FormHelp();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && isVisible())
        keepTitleWhole();
    if (event->type() == QEvent::ActivationChange && !MdiFrame() && isActiveWindow())
        FormActivate();
}

// ---------------------------------------------------------------- MDI frame

TMdiChildFrame::TMdiChildFrame(TForm* child) : form(child)
{
    setWidget(child);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive) && form)
                    form->FormActivate();
            });
}

TMdiChildFrame::~TMdiChildFrame()
{
    // The form goes first, while its frame can still tell its placement
    // (a window-state component saves it as the form's window ends).
    delete form.data();
}

void TMdiChildFrame::SetNormalGeometry(const QRect& rect)
{
    normalGeometry = rect;
    wantedGeometry = rect;
    if (windowState() & kSizeStates)
        normalPending = true;  // taken when the child is normal again
    else
        setGeometry(rect);
    emit normalGeometrySet(rect);
}

void TMdiChildFrame::rememberNormalGeometry()
{
    if (normalPending || (windowState() & kSizeStates))
        return;
    // A child that lay where it wanted wants where it is moved to; one the
    // frame's area cut keeps what it wanted (the frame tells it otherwise).
    if (!wantedGeometry.isValid() || wantedGeometry == normalGeometry)
        wantedGeometry = geometry();
    normalGeometry = geometry();
}

void TMdiChildFrame::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    rememberNormalGeometry();
}

void TMdiChildFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    rememberNormalGeometry();
}

void TMdiChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !normalPending || applyQueued
        || (windowState() & kSizeStates))
        return;
    // Qt puts back the rectangle it kept, in more than one step; the one set
    // meanwhile goes on top once it is done.
    applyQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            applyQueued = false;
            if (windowState() & kSizeStates)
                return;
            normalPending = false;
            setGeometry(normalGeometry);
        },
        Qt::QueuedConnection);
}

TMdiChildFrame* AddMdiChild(QMdiArea* area, TForm* form)
{
    auto* frame = new TMdiChildFrame(form);
    area->addSubWindow(frame);
    // The window opens at the size its form was designed with, the frame's
    // borders added, not at the smallest size its layout allows.
    frame->resize(form->size().grownBy(frame->contentsMargins()));
    return frame;
}

// ---------------------------------------------------------------- screen

QSize PrimaryScreenSize()
{
    if (gInjectedScreenSize)
        return *gInjectedScreenSize;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

ScopedScreenSize::ScopedScreenSize(QSize size) : previous(gInjectedScreenSize)
{
    gInjectedScreenSize = size;
}

ScopedScreenSize::~ScopedScreenSize()
{
    gInjectedScreenSize = previous;
}

std::pair<QPushButton*, QPushButton*> CreateOkCancelButtons(QWidget* dialog)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    SetTag(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    SetTag(cancel, 2);
    return {ok, cancel};
}
