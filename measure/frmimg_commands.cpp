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

namespace {
// The text in front of the angle of a turned picture.
constexpr int kAngleText = 89;
}  // namespace

void TFrmImg::ConnectHandlers()
{
    Image->installEventFilter(this);
    connect(Image, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenuPopup();
        PopupMenu->popup(Image->mapToGlobal(at));
    });
    connect(btnToggle, &TkxButton::clicked, this, [this] { btnToggleClick(); });
    connect(btnAnalyse, &TkxButton::clicked, this, [this] { btnAnalyseClick(); });
    connect(Copytoclipboard1, &QAction::triggered, this, [this] { Copytoclipboard1Click(); });
    connect(AnalyseImage1, &QAction::triggered, this, [this] { AnalyseImage1Click(); });
    connect(PrintImage1, &QAction::triggered, this, [this] { PrintImage1Click(); });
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
    if (watched == Image) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            ImageMouseDown(mouse->button(), at.x(), at.y());
            break;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            ImageMouseMove(at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ImageMouseUp();
            break;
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
    FormActivate();
    if (button != Qt::LeftButton || !pictureLoaded)
        return;
    Rotation.MouseDown();
    if (!handCursor) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        handCursor = true;
    }
}

void TFrmImg::ImageMouseMove(int X, int Y)
{
    if (!pictureLoaded || !Rotation.Rotating)
        return;
    if (Rotation.MouseMove(X, Y))
        DrawRotatedImage(Rotation.ViewAngle);
}

void TFrmImg::ImageMouseUp()
{
    Rotation.MouseUp();
    if (handCursor) {
        QApplication::restoreOverrideCursor();
        handCursor = false;
    }
}

void TFrmImg::ImageDblClick()
{
    FormActivate();
    if (Rotation.ViewAngle != 0.0) {
        Rotation.Reset();
        WorkBitmap = KeptBitmap.copy();
    } else {
        ToggleSize();
    }
    DrawRotatedImage(0.0);
}

void TFrmImg::DrawRotatedImage(double theta)
{
    if (!pictureLoaded)
        return;
    Image->Picture() = DrawRotatedPicture(WorkBitmap, theta, LangText(kAngleText), gsDegree, font());
    Image->Changed();
}

// ---- Size --------------------------------------------------------------------------------

void TFrmImg::btnToggleClick()
{
    FormActivate();
    ToggleSize();
}

void TFrmImg::ToggleSize()
{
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
    FormActivate();
    if (!pictureLoaded)
        return;
    if (MeasuringWindow* measuring = Windows().frmMain)
        measuring->TakePictureForAnalysis(WorkBitmap);
}

// ---- Window events -----------------------------------------------------------------------

void TFrmImg::keyPressEvent(QKeyEvent* event)
{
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
        default:
            break;
        }
    }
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
