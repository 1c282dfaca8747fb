// The image window's commands and events: the current window, turning the
// picture by dragging, the size toggle, copy, print and the hand-over to the
// measuring window.

#include "measure/frmimg.h"

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/veskwdwstate.h"
#include "measure/formparts.h"
#include "measure/picturecanvas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {
// One press of an arrow key moves the 1:1 view this far.
constexpr int kScrollStep = 32;
}  // namespace

// Dereferences the picture control, the buttons, the menu actions and the scroll area, so these
// have to be built before it runs. The picture control's mouse events come in through the event
// filter, the rest through signals.
void TFrmImg::ConnectHandlers()
{
    Image->installEventFilter(this);
    connect(Image, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The popup returns at once, so the point is kept in a field for the time an action is
        // picked. ActualSize1 then centres the 1:1 view on it.
        menuAt = at;
        PopupMenuPopup();
        PopupMenu->popup(Image->mapToGlobal(at));
    });
    connect(btnToggle, &TkxButton::clicked, this, [this] { btnToggleClick(); });
    connect(btnAnalyse, &TkxButton::clicked, this, [this] { btnAnalyseClick(); });
    connect(Copytoclipboard1, &QAction::triggered, this, [this] { Copytoclipboard1Click(); });
    connect(AnalyseImage1, &QAction::triggered, this, [this] { AnalyseImage1Click(); });
    connect(PrintImage1, &QAction::triggered, this, [this] { PrintImage1Click(); });
    // StoredPoint is evaluated before the toggle, so the menu point is translated with the scale
    // of the view it was opened in.
    connect(ActualSize1, &QAction::triggered, this, [this] { ToggleActualSize(StoredPoint(menuAt)); });
    ScrollBox->horizontalScrollBar()->setSingleStep(kScrollStep);
    ScrollBox->verticalScrollBar()->setSingleStep(kScrollStep);
    // The angle text of a turned picture stays in the corner the view shows.
    for (QScrollBar* bar : {ScrollBox->horizontalScrollBar(), ScrollBox->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (pictureView == TImgViewScale::Actual && Rotation.ViewAngle != 0.0)
                DrawRotatedImage(Rotation.ViewAngle);
        });
}

// ---- The current window ------------------------------------------------------------------

void TFrmImg::FormActivate()
{
    gCurImgWindow = this;
    TForm::FormActivate();
}

void TFrmImg::PopupMenuPopup()
{
    FormActivate();
}

// ---- Mouse on the picture -----------------------------------------------------------------

bool TFrmImg::eventFilter(QObject* watched, QEvent* event)
{
    // The events are only watched here, not consumed: each case ends by handing the event on to
    // TForm, whose result decides.
    if (watched == Image) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton) {
                panning = true;
                // Global positions are needed because scrolling moves the picture control under
                // the pointer. Positions local to the control would shift with it and make the
                // drag jump.
                panFrom = mouse->globalPosition().toPoint();
                break;
            }
            const QPoint at = mouse->position().toPoint();
            ImageMouseDown(mouse->button(), at.x(), at.y());
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (panning) {
                const QPoint now = mouse->globalPosition().toPoint();
                const QPoint moved = now - panFrom;
                panFrom = now;
                // Subtracting makes the picture follow the pointer: a drag of 20 to the right
                // lowers the horizontal value by 20. The bar clamps at its ends, and since panFrom
                // advances with each move, dragging back takes effect at once.
                ScrollBox->horizontalScrollBar()->setValue(ScrollBox->horizontalScrollBar()->value() - moved.x());
                ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->value() - moved.y());
                break;
            }
            const QPoint at = mouse->position().toPoint();
            ImageMouseMove(at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                panning = false;
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ImageMouseUp();
            break;
        // Qt sends press, release, double click, release. The second press arrives only as a
        // double click, so it starts no turn, while the last release still runs ImageMouseUp.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ImageDblClick();
            break;
        default:
            break;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmImg::ImageMouseDown(Qt::MouseButton button, int, int)
{
    // A press of the left or right button makes this window the current one, but only the left
    // button with a picture loaded begins a turn.
    FormActivate();
    if (button != Qt::LeftButton || !pictureLoaded)
        return;
    Rotation.MouseDown();
    // Qt keeps override cursors on a stack. The flag pairs one set with one restore; a second set
    // without its own restore would leave the hand cursor on for the whole program.
    if (!handCursor) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        handCursor = true;
    }
}

void TFrmImg::ImageMouseMove(int X, int Y)
{
    if (!pictureLoaded || !Rotation.Rotating)
        return;
    // The turn is about the middle of the area the picture is drawn into.
    const QSize area = Image->Picture().size();
    // For an area of 600 x 400 the turn is about (300, 200). The picture is redrawn only when
    // MouseMove reports true.
    if (Rotation.MouseMove(X, Y, QPoint(area.width() / 2, area.height() / 2)))
        DrawRotatedImage(Rotation.ViewAngle);
}

void TFrmImg::ImageMouseUp()
{
    // Also runs for a release whose press started no turn, for example with no picture loaded;
    // handCursor then keeps the cursor stack untouched.
    Rotation.MouseUp();
    if (handCursor) {
        QApplication::restoreOverrideCursor();
        handCursor = false;
    }
}

void TFrmImg::ImageDblClick()
{
    FormActivate();
    // A turned picture is only put straight again, from the kept copy, and the window keeps its
    // size. It takes a double click on an unturned picture to toggle the size.
    if (Rotation.ViewAngle != 0.0) {
        Rotation.Reset();
        WorkBitmap = KeptBitmap.copy();
    } else {
        ToggleSize();
    }
    DrawRotatedImage(0.0);
}

// Each drawing starts from WorkBitmap and replaces the canvas picture, so a long drag does not add
// up losses from turning an already turned picture. Without a picture it does nothing, which lets
// callers skip the check.
void TFrmImg::DrawRotatedImage(double theta)
{
    if (!pictureLoaded)
        return;
    // In the 1:1 view the angle text keeps to the corner scrolled to.
    const QPoint corner(ScrollBox->horizontalScrollBar()->value(), ScrollBox->verticalScrollBar()->value());
    const QPoint textAt = pictureView == TImgViewScale::Actual ? corner + QPoint(10, 10) : QPoint(10, 10);
    Image->Picture() =
        DrawRotatedPicture(WorkBitmap, theta, LangText(kAngleText), gsDegree, font(), pictureView, textAt);
    Image->Changed();
}

// ---- The 1:1 view ------------------------------------------------------------------------

void TFrmImg::ActualSize1Click()
{
    ToggleActualSize(QPointF(WorkBitmap.width() / 2.0, WorkBitmap.height() / 2.0));
}

void TFrmImg::ToggleActualSize(QPointF at)
{
    FormActivate();
    // The size check bars only the way into the 1:1 view; going back to the whole picture is
    // possible whatever the size.
    if (pictureView == TImgViewScale::Whole && !ActualSizeOffered(WorkBitmap.size()))
        return;
    // The view has to change before CentreOn, which works with the new scale and with the size of
    // the newly drawn canvas.
    SetPictureView(pictureView == TImgViewScale::Actual ? TImgViewScale::Whole : TImgViewScale::Actual);
    if (pictureView == TImgViewScale::Actual)
        CentreOn(at);
}

void TFrmImg::SetPictureView(TImgViewScale view)
{
    pictureView = view;
    ActualSize1->setChecked(view == TImgViewScale::Actual);
    if (pictureLoaded)
        DrawRotatedImage(Rotation.ViewAngle);
}

QPointF TFrmImg::StoredPoint(QPoint shown) const
{
    // Undoes ShownPoint: take off where the stored origin is drawn, then divide by the scale. With
    // scale 0.5 and the origin drawn at (20, 0), the shown point (120, 50) is the stored point
    // (200, 100).
    const double scale = ViewScale(WorkBitmap.size(), pictureView);
    const QPointF origin = ShownPoint(WorkBitmap.size(), pictureView, QPointF(0, 0));
    return (QPointF(shown) - origin) / scale;
}

void TFrmImg::CentreOn(QPointF stored)
{
    const QPointF at = ShownPoint(WorkBitmap.size(), pictureView, stored);
    // The view as it is once the scroll bars the larger picture needs are in.
    QSize viewport = ScrollBox->maximumViewportSize();
    const QSize area = Image->Picture().size();
    const int bar = ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox);
    // A horizontal bar costs height and may thereby call for the vertical one. With a 640 x 480
    // viewport, bars of 16 and an area of 1200 x 470, the height drops to 464, which is less than
    // 470, so the width drops to 624 as well.
    if (area.width() > viewport.width())
        viewport.rheight() -= bar;
    if (area.height() > viewport.height())
        viewport.rwidth() -= bar;
    // A point at x 900 in a view 624 wide gives 900 - 312 = 588. The bars clamp the value, so a
    // point near the picture's edge ends up off the middle.
    ScrollBox->horizontalScrollBar()->setValue(int(at.x() - viewport.width() / 2.0));
    ScrollBox->verticalScrollBar()->setValue(int(at.y() - viewport.height() / 2.0));
}

bool TFrmImg::ScrollByKey(const QKeyEvent& key)
{
    // Shift, Alt and the like leave the key to the caller. The keypad modifier is let through
    // because Qt sets it for arrows pressed on the number pad. Ctrl turns an arrow's single step
    // into a page step.
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier))
        return false;
    QScrollBar* across = ScrollBox->horizontalScrollBar();
    QScrollBar* down = ScrollBox->verticalScrollBar();
    const bool control = key.modifiers() & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Left:
        across->triggerAction(control ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Right:
        across->triggerAction(control ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Up:
        down->triggerAction(control ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        down->triggerAction(control ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        down->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        down->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        across->triggerAction(QAbstractSlider::SliderToMinimum);
        down->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        across->triggerAction(QAbstractSlider::SliderToMaximum);
        down->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

// ---- Size --------------------------------------------------------------------------------

void TFrmImg::btnToggleClick()
{
    FormActivate();
    ToggleSize();
}

void TFrmImg::ToggleSize()
{
    // A window dragged to any width below FullWidth counts as small, so the toggle first brings it
    // back to full size.
    if (width() >= FullWidth) {
        SetInsideSize(kSmallSize);
        btnToggle->SetDown(true);
    } else {
        SetInsideSize(QSize(FullWidth, FullHeight));
        btnToggle->SetDown(false);
    }
}

void TFrmImg::SetInsideSize(QSize size)
{
    // An MDI child is sized by its frame, which adds its title and borders.
    if (QMdiSubWindow* frame = MdiFrame(); frame && !frame->isMaximized())
        frame->resize(size + (frame->size() - this->size()));
    else
        resize(size);
}

void TFrmImg::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Dragging the border changes the width without ToggleSize, so the button's state is derived
    // from the width here too.
    if (gCurImgWindow)
        btnToggle->SetDown(width() < FullWidth);
}

// ---- Copy, print, hand-over --------------------------------------------------------------

void TFrmImg::Copytoclipboard1Click()
{
    FormActivate();
    if (pictureLoaded)
        CopyToClipboard();
}

void TFrmImg::CopyToClipboard()
{
    // Copies WorkBitmap rather than the canvas, so the view's scale and the angle text stay out of
    // the copy.
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(WorkBitmap);
}

void TFrmImg::PrintImage1Click()
{
    // The frame's print command preselects the active window's entry.
    FormActivate();
    if (FrmContainer)
        FrmContainer->btnPrintClick();
}

void TFrmImg::btnAnalyseClick()
{
    AnalyseShownImage();
}

void TFrmImg::AnalyseImage1Click()
{
    AnalyseShownImage();
}

void TFrmImg::AnalyseShownImage()
{
    // The button, the menu item and Ctrl+E all end here. The window becomes current even when
    // there is no picture to hand over.
    FormActivate();
    if (!pictureLoaded)
        return;
    if (MeasuringWindow* measuring = Windows().frmMain)
        measuring->TakePictureForAnalysis(WorkBitmap);
}

// ---- Window events -----------------------------------------------------------------------

void TFrmImg::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly Ctrl: Ctrl+Shift+C or Ctrl with the number pad's 1 does not
    // match and goes on to ScrollByKey and then to TForm.
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_C:
            // The key copies whatever the window holds, picture or not.
            FormActivate();
            CopyToClipboard();
            return;
        case Qt::Key_E:
            AnalyseShownImage();
            return;
        case Qt::Key_P:
            PrintImage1Click();
            return;
        case Qt::Key_1:
            ActualSize1Click();
            return;
        default:
            break;
        }
    }
    if (ScrollByKey(*event))
        return;
    TForm::keyPressEvent(event);
}

void TFrmImg::showEvent(QShowEvent* event)
{
    // The inside's width limit holds for the whole window: its MDI frame can
    // be neither dragged nor restored wider than the inside plus its borders.
    if (QMdiSubWindow* frame = MdiFrame()) {
        const QMargins borders = frame->contentsMargins();
        frame->setMaximumWidth(maximumWidth() + borders.left() + borders.right());
    }
    // The frame takes the designed size before a stored placement applies.
    if (!HasBeenShown())
        SetInsideSize(QSize(FullWidth, FullHeight));
    TForm::showEvent(event);
    // A spontaneous show comes from the window system, for example when the program is restored
    // from the taskbar. The turn is kept then.
    if (event->spontaneous())
        return;
    // A window shown again starts unturned.
    const bool turned = Rotation.ViewAngle != 0.0;
    Rotation.Reset();
    if (turned)
        DrawRotatedImage(0.0);
    ShowExpertValues();
}

void TFrmImg::closeEvent(QCloseEvent* event)
{
    // A child lying as an icon is shown too: its placement is stored.
    if (ScreenWindow()->isVisible())
        wndSize->Store();
    // Closing only hides the window; the next result shown brings it back.
    event->accept();
    HideImgWindow();
}

bool TFrmImg::event(QEvent* event)
{
    // The system menu only: no minimise or maximise box.
    if (event->type() == QEvent::ParentChange)
        KeepSystemMenuOnly(this);
    return TForm::event(event);
}
