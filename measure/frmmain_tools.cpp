// The picture tools of the measuring window: the mouse handlers of `Bild`,
// the marks they draw and the tool buttons they press. What a drag measures
// is decided by TPictureTools; this file reads the mouse and the buttons and
// draws.

#include "measure/frmmain.h"

#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/measuringglobals.h"
#include "measure/picturecanvas.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kMarkBlue = QColor(0, 0, 255);
const QColor kCellYellow = QColor(255, 255, 0);

// Hands the picture's mouse events to the window; the picture takes them, so
// they never reach the scroll box behind it.
class PictureMouse : public QObject {
public:
    // The window is the filter's parent and deletes it, so ConnectToolHandlers can create it
    // without keeping a pointer.
    explicit PictureMouse(TfrmMain& window) : QObject(&window), window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events of other classes, such as paint or resize, give null here and go on to the
        // picture untouched.
        const auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (!mouse)
            return QObject::eventFilter(watched, event);
        const QPoint at = mouse->position().toPoint();
        switch (event->type()) {
        // Qt reports the second press of a quick pair as a double click instead of a press, so
        // both count as a press; otherwise the second of two quick clicks would begin no drag.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            window.BildMouseDown(mouse->buttons(), mouse->modifiers(), at.x(), at.y());
            return true;
        case QEvent::MouseMove:
            window.BildMouseMove(mouse->buttons(), at.x(), at.y());
            return true;
        case QEvent::MouseButtonRelease:
            // At a release buttons() no longer holds the button let go, so BildMouseUp gets none
            // and goes by Tools.LeftDown.
            window.BildMouseUp(mouse->modifiers(), at.x(), at.y());
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    TfrmMain& window;
};

// A painter on the picture that draws marks with exact colours.
class MarkPainter : public QPainter {
public:
    // Paints straight into the given image. Without antialiasing no edge pixel is blended with the
    // picture, and without a brush an ellipse stays an outline. Used as a temporary, it finishes
    // painting at the end of its statement, before BildMouseUp calls update().
    MarkPainter(QImage& picture, const QColor& colour) : QPainter(&picture)
    {
        setRenderHint(QPainter::Antialiasing, false);
        setPen(QPen(colour, 1));
        setBrush(Qt::NoBrush);
    }
};
}  // namespace

void TfrmMain::ConnectToolHandlers()
{
    // Meant to run once: a second call would connect MulDotBtn again, and one click would run
    // MulDotbtnClick twice.
    for (int i = 0; i < kPictureToolCount; ++i)
        ToolButton(PictureTool(i))->Toggle = true;
    connect(MulDotBtn, &TkxButton::clicked, this, [this] { MulDotbtnClick(); });
    Bild->installEventFilter(new PictureMouse(*this));
    Bild->setMouseTracking(false);
}

TkxButton* TfrmMain::ToolButton(PictureTool tool) const
{
    switch (tool) {
    case PictureTool::DrawStd: return DrawStdBtn;
    case PictureTool::AngleBase: return AngleBaseBtn;
    case PictureTool::DrawDot: return DrawDotBtn;
    case PictureTool::DrawLines: return DrawLinesBtn;
    case PictureTool::MulDot: return MulDotBtn;
    case PictureTool::LineLeft: return barcodelineleftbtn;
    case PictureTool::LineRight: return barcodelinerightbtn;
    }
    return DrawStdBtn;
}

void TfrmMain::PressToolButton(PictureTool tool)
{
    TkxButton* button = ToolButton(tool);
    button->SetDown(true);
    ReleaseToolButtons(button);
}

void TfrmMain::BildMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int X, int Y)
{
    // Equal values mean both buttons or neither: a middle click alone, or a second button pressed
    // during a drag, begins nothing.
    const bool left = buttons.testFlag(Qt::LeftButton);
    const bool right = buttons.testFlag(Qt::RightButton);
    // Marks drawn while a capture waits would lie on a picture about to go.
    if (left == right || captureWaiting)
        return;
    if (LivePictureShown()) {
        CaptureFrame();
        QCoreApplication::processEvents();
        return;
    }
    if (IBild.width() == 0)
        return;
    Tools.BeginDrag(QPoint(X, Y), left, right, shift.testFlag(Qt::ShiftModifier));
    DrawCursorOverlay(X, Y, Tools.LeftDown);
    lODistance->setText(QStringLiteral("0"));
    gLastDistance = 0;
    lOAngle->setText(QStringLiteral("0"));
}

void TfrmMain::BildMouseMove(Qt::MouseButtons buttons, int X, int Y)
{
    if (IBild.width() == 0 || !Tools.Dragging() || !(buttons & (Qt::LeftButton | Qt::RightButton)))
        return;
    // Overlay calls come in pairs: the press and each move draw at the new point, and the next
    // move or the release calls again with DragLast before Tools takes its point. A new exit
    // between the two would break the pairing.
    DrawCursorOverlay(Tools.DragLast.x(), Tools.DragLast.y(), Tools.LeftDown);
    const double distance = Tools.MoveTo(QPoint(X, Y), ZoomLevel);
    DrawCursorOverlay(X, Y, Tools.LeftDown);
    gLastDistance = DisplayDistance(distance, Ppi, gMetric);
    lODistance->setText(DistanceText(gLastDistance, gMetric));
    lOAngle->setText(AngleText(Tools.CurAngle, Tools.BaseAngle));
}

void TfrmMain::BildMouseUp(Qt::KeyboardModifiers shift, int X, int Y)
{
    // Only the release that ends a drag begun on the picture measures.
    if (IBild.width() == 0 || !Tools.Dragging())
        return;
    DrawCursorOverlay(Tools.DragLast.x(), Tools.DragLast.y(), Tools.LeftDown);
    // The states are collected before PressToolButton below can change them, each at the index of
    // its PictureTool value, so EndDrag decides by the tools that were down when the button was
    // let go.
    ToolButtonsDown down{};
    for (int i = 0; i < kPictureToolCount; ++i)
        down[size_t(i)] = ToolButton(PictureTool(i))->Down();
    const ToolDragEnd end = Tools.EndDrag(QPoint(X, Y), down, shift.testFlag(Qt::ShiftModifier),
                                          shift.testFlag(Qt::ControlModifier), ZoomLevel);
    {
        QImage& picture = Bild->Picture();
        const TPictureTools& t = Tools;
        switch (end.mark) {
        case ToolDragEnd::Mark::Dot:
            MarkPainter(picture, kMarkBlue).drawEllipse(QPoint(t.DrawnDot.X, t.DrawnDot.Y), t.DrawnDot.Radius,
                                                        t.DrawnDot.Radius);
            break;
        case ToolDragEnd::Mark::SelectedDot: {
            // MulDotCount counts from one: with three dots the newest is at index 2. This mark
            // needs a count of at least one, as zero would give an index far outside the array.
            const TDotMark& dot = t.MulDots[size_t(t.MulDotCount - 1)];
            MarkPainter(picture, kMarkBlue).drawEllipse(QPoint(dot.X, dot.Y), dot.Radius, dot.Radius);
            break;
        }
        case ToolDragEnd::Mark::RulingCell:
            // The points are joined in order, with no closing line from the last to the first.
            // Points 0 and 1 also serve as the left edge below, 2 and 3 as the right.
            MarkPainter(picture, kCellYellow).drawPolyline(t.RulingPoly.data(), int(t.RulingPoly.size()));
            break;
        case ToolDragEnd::Mark::LeftEdge:
            MarkPainter(picture, kMarkBlue).drawLine(t.RulingPoly[0], t.RulingPoly[1]);
            break;
        case ToolDragEnd::Mark::RightEdge:
            MarkPainter(picture, kMarkBlue).drawLine(t.RulingPoly[2], t.RulingPoly[3]);
            break;
        case ToolDragEnd::Mark::None:
            break;
        }
        Bild->update();
    }
    if (end.pressNext)
        PressToolButton(end.next);
    if (end.measureLineWidth) {
        // Just the sign of zoomStep counts: -2 and -1 both make one DecZoom call. The zoom changes
        // before the measurement runs.
        if (end.zoomStep < 0)
            DecZoom();
        else if (end.zoomStep > 0)
            IncZoom();
        MeasureLineWidth(end.lineEdges);
    }
    gLastDistance = DisplayDistance(end.distance, Ppi, gMetric);
    lODistance->setText(DistanceText(gLastDistance, gMetric));
    lOAngle->setText(AngleText(Tools.CurAngle, Tools.BaseAngle));
}

void TfrmMain::MulDotbtnClick()
{
    Tools.StartDotSelection();
    ReleaseToolButtons(MulDotBtn);
    DrawPicture();
}
