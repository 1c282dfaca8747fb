/*
 * Paints a button from its state's picture and turns mouse, Space, Return and accelerator input
 * into `clicked`. The picture set as up, or the over picture while there is no up, fixes the size,
 * the transparent colour and the hit mask that the mouse handlers consult. Mouse and keys share
 * `Press` and `Release`: the first saves the old state in `previousState`, and the second compares
 * against it to settle a toggle. The later part draws the program's own pictures on a key colour,
 * which the button then takes as transparent.
 */
#include "app/kxbutton.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcutEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxCaption = 255;

// Drops the alpha byte, because `QImage::pixel` reports opaque pixels with alpha 0xFF: 0xFFFF00FF
// becomes 0x00FF00FF. Colours then compare by red, green and blue alone.
QRgb rgbOnly(QRgb colour)
{
    return colour & 0x00FFFFFF;
}
}  // namespace

TkxButton::TkxButton(QWidget* parent) : QWidget(parent)
{
    // This size holds only until a picture arrives and `ShapeFrom` fixes the button to it.
    setGeometry(0, 0, 50, 50);
    // Without tracking, move events come only while a mouse button is held, and the over picture
    // would not follow the pointer's way across the shape.
    setMouseTracking(true);
    // The parent shows through: the button paints only its opaque pixels.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::TabFocus);
}

void TkxButton::SetBitmapUp(const QImage& picture)
{
    up = picture;
    // Setting a null up picture hands the shape back to the over picture; with both null the mask
    // is emptied.
    ShapeFrom(up.isNull() ? over : up);
    update();
}

void TkxButton::SetBitmapOver(const QImage& picture)
{
    over = picture;
    // An up picture keeps the say over size and mask, so the over picture may be set after it
    // without changing either.
    if (up.isNull())
        ShapeFrom(over);
    update();
}

void TkxButton::SetBitmapDown(const QImage& picture)
{
    down = picture;
    update();
}

void TkxButton::SetBitmapDisabled(const QImage& picture)
{
    disabled = picture;
    update();
}

// The button takes the size, the transparent colour and the clickable shape
// of the picture that defines it.
void TkxButton::ShapeFrom(const QImage& picture)
{
    // An empty mask makes `HitTest` accept every point. The size and the transparent colour stay
    // as the last picture left them.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        opaque.clear();
        maskWidth = 0;
        return;
    }
    // The bottom-left pixel names the key colour, so a picture must leave that corner outside its
    // shape.
    transparentColor = rgbOnly(picture.pixel(0, picture.height() - 1));
    maskWidth = picture.width();
    // The mask is stored row by row: in a picture 40 wide, pixel (3, 2) is entry 2 * 40 + 3 = 83.
    opaque.assign(size_t(picture.width()) * size_t(picture.height()), false);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            opaque[size_t(y) * size_t(maskWidth) + size_t(x)] = rgbOnly(picture.pixel(x, y)) != transparentColor;
    // The mask has one entry for each picture pixel, so the widget may not be stretched by a
    // layout.
    setFixedSize(picture.size());
}

bool TkxButton::HitTest(const QPoint& p) const
{
    // This test also guards the division below, since `maskWidth` is 0 when there is no mask.
    if (opaque.empty())
        return true;
    const int height = int(opaque.size() / size_t(maskWidth));
    if (p.x() < 0 || p.y() < 0 || p.x() >= maskWidth || p.y() >= height)
        return false;
    return opaque[size_t(p.y()) * size_t(maskWidth) + size_t(p.x())];
}

// Hovering matters only in the up state; a pressed or disabled button looks the same wherever the
// pointer is.
const QImage& TkxButton::CurrentPicture() const
{
    const QImage* chosen = &up;
    switch (state) {
    case bsDisabled:
        chosen = &disabled;
        break;
    case bsDown:
        chosen = &down;
        break;
    case bsUp:
        chosen = mouseInside ? &over : &up;
        break;
    }
    // A state without its own picture shows the up picture, which can itself be null, so callers
    // must test the result.
    return chosen->isNull() ? up : *chosen;
}

void TkxButton::SetDown(bool value)
{
    if (value == down_ || !isEnabled())
        return;
    // Both states are set together: `MouseLeft` reads `previousState` to tell a toggle that is
    // switched on from a press under way, and would otherwise raise the button again. No `clicked`
    // is emitted for a change made by the program.
    state = previousState = value ? bsDown : bsUp;
    down_ = value;
    update();
}

void TkxButton::SetCaption(const QString& text)
{
    caption = text.left(kMaxCaption);
    // The old accelerator has to go before the new one is grabbed, or the earlier key would go on
    // reaching this button. An id of 0 means that none is held.
    if (shortcutId)
        releaseShortcut(shortcutId);
    shortcutId = 0;
    const QKeySequence accelerator = QKeySequence::mnemonic(caption);
    if (!accelerator.isEmpty())
        shortcutId = grabShortcut(accelerator);
    // The new text may need a wider or narrower bar; this does nothing for a button whose pictures
    // come from outside.
    FitCaptionBar();
    update();
}

void TkxButton::SetCaptionBar(int height)
{
    captionBarHeight = height;
    FitCaptionBar();
}

void TkxButton::FitCaptionBar()
{
    if (captionBarHeight <= 0)
        return;
    // Removes each "&" that no other "&" follows, to measure what is really drawn: "&Save" gives
    // "Save", and "A && B" gives "A & B".
    static const QRegularExpression accelerator(QStringLiteral("&(?!&)"));
    QString shown = caption;
    shown.remove(accelerator);
    const QFontMetrics metrics(CaptionFont());
    const QSize text(shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown), shown.isEmpty() ? 0 : metrics.height());
    const int width = CaptionBarWidth(text, captionBarHeight);
    // Pictures that already have the right measurements are kept, so a caption change within the
    // same width costs no redrawing.
    if (!up.isNull() && up.width() == width && up.height() == captionBarHeight)
        return;
    const TkxButtonPictures pictures = DrawButtonPictures(ButtonSign::Plain, captionBarHeight, width);
    // These three are assigned directly and the up picture goes last through its setter, which
    // rebuilds the mask, resizes the button and asks for the repaint once everything is in place.
    down = pictures.down;
    over = pictures.over;
    disabled = pictures.disabled;
    SetBitmapUp(pictures.up);
}

QImage TkxButton::WithoutTransparentColor(const QImage& picture) const
{
    // The conversion supplies an alpha channel that can be cleared. The key colour comes from the
    // picture that gave the shape, so the other pictures must use the same one to lose their
    // surroundings.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (rgbOnly(line[x]) == transparentColor)
                line[x] = 0;
    }
    return result;
}

void TkxButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& picture = CurrentPicture();
    if (!picture.isNull())
        painter.drawImage(0, 0, Transparent ? WithoutTransparentColor(picture) : picture);
    if (!caption.isEmpty()) {
        painter.setFont(CaptionFont());
        // Without a caption bar the painter keeps its default pen, which comes from the widget's
        // palette.
        if (captionBarHeight > 0)
            painter.setPen(state == bsDisabled ? QColor(240, 240, 240) : QColor(Qt::white));
        // The caption moves one pixel right and down when pressed, in step with the sign in the
        // drawn down picture.
        const QRect area = state == bsDown ? rect().translated(1, 1) : rect();
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    }
    if (hasFocus()) {
        // Drawn round the whole button, black dots on white, so that it shows
        // on any panel and beside any picture.
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
}

// Keeps `mouseInside` true only over opaque pixels, so the transparent corners do not bring up the
// over picture.
void TkxButton::UpdateMouseInside(const QPoint& point)
{
    const bool inside = rect().contains(point) && HitTest(point);
    if (inside == mouseInside)
        return;
    mouseInside = inside;
    // The down picture does not depend on hovering, so a held button needs no repaint here.
    if (state != bsDown)
        update();
}

void TkxButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // While the button holds the mouse, leaving its rectangle counts as
    // leaving the control.
    if (!rect().contains(point)) {
        if (mouseInControl)
            MouseLeft();
        return;
    }
    mouseInControl = true;
    UpdateMouseInside(point);
}

void TkxButton::mousePressEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        mouseInControl = true;
    // Only the left button on an opaque pixel presses; the corners around a disc do nothing.
    if (event->button() != Qt::LeftButton || !isEnabled() || !HitTest(event->position().toPoint()))
        return;
    Press();
}

// Returns whether a press began, which tells the key handlers whether a release may follow.
bool TkxButton::Press()
{
    // With `ToggleUp` off, a toggle that is down stays down, and only the program can raise it.
    if (!ToggleUp && Toggle && state == bsDown)
        return false;
    // Saved before the state changes, because `Release` decides from it whether a toggle goes on
    // or off and losing the focus restores it.
    previousState = state;
    state = bsDown;
    down_ = true;
    // Paints at once instead of waiting for the event loop, so the press is visible even if the
    // click follows immediately, as with Return.
    repaint();
    return true;
}

void TkxButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint point = event->position().toPoint();
    Release(rect().contains(point) && HitTest(point), true);
}

// Ends a press and emits `clicked` if it ended inside the shape. For a toggle that was up,
// `previousState` is up and it stays down; for one that was down, `previousState` is down and a
// release inside raises it, while one outside leaves it down.
void TkxButton::Release(bool insideShape, bool byMouse)
{
    // The press was refused for the same reason, so its release gives no click either.
    if (!ToggleUp && Toggle && previousState == bsDown)
        return;
    if (state == bsDown) {
        if (!Toggle) {
            state = bsUp;
            down_ = false;
        } else if (previousState != bsDown) {
            down_ = true;  // switched on
        } else if (insideShape) {
            state = bsUp;  // switched off
            down_ = false;
        }
        repaint();
    }
    if (insideShape) {
        // A key click must not bring up the over picture while the pointer is elsewhere, so only
        // the mouse may set this flag.
        mouseInside = mouseInside || byMouse;
        // The settled state is stored before the signal goes out, so a handler that reads `Down()`
        // or calls `SetDown` works on the finished result.
        previousState = state;
        emit clicked();
    }
}

// Space presses the button while it is held and clicks it when let go, as a
// mouse button does; Return clicks it at once.
void TkxButton::keyPressEvent(QKeyEvent* event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // Auto-repeat would press again and overwrite `previousState` with down. A refused press
        // leaves `spaceHeld` false, so letting go of Space then does nothing.
        if (!event->isAutoRepeat() && !spaceHeld)
            spaceHeld = Press();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Both halves run in one go, with the release counted as inside the shape; a refused press
        // gives no click.
        if (!event->isAutoRepeat() && Press())
            Release(true, false);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TkxButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A Space pressed while another widget had the focus, or one whose press was undone, must not
    // click here.
    if (event->isAutoRepeat() || !spaceHeld)
        return;
    spaceHeld = false;
    Release(true, false);
}

// Focus leaving while Space is held undoes the press without a click.
void TkxButton::focusOutEvent(QFocusEvent* event)
{
    if (spaceHeld) {
        spaceHeld = false;
        // Goes back to the state before the press, so a toggle that was on stays on.
        state = previousState;
        down_ = state == bsDown;
    }
    update();
    QWidget::focusOutEvent(event);
}

void TkxButton::enterEvent(QEnterEvent* event)
{
    // Entering the rectangle does not yet mean being over the shape; `mouseInside` waits for a
    // move event that passes the hit test.
    mouseInControl = true;
    QWidget::enterEvent(event);
}

void TkxButton::leaveEvent(QEvent* event)
{
    // A move outside the rectangle may already have handled the leaving while the mouse was held.
    if (mouseInControl)
        MouseLeft();
    QWidget::leaveEvent(event);
}

void TkxButton::MouseLeft()
{
    mouseInControl = false;
    mouseInside = false;
    // Abandons a press under way by raising the button, but leaves a toggle down if it was down
    // before. A disabled button keeps its disabled state.
    if (isEnabled() && !(Toggle && previousState == bsDown)) {
        state = bsUp;
        down_ = false;
    }
    update();
}

void TkxButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The button's own disabling raises it; a window around it that is
        // disabled for a while (the frame during the start) only greys it,
        // and a toggle button comes back as it was.
        const bool ownDisabling = testAttribute(Qt::WA_ForceDisabled);
        if (!isEnabled() && ownDisabling)
            down_ = false;
        // `down_` outlives the disabled state: a toggle that is on goes to disabled and returns to
        // down when only its window was disabled, but returns to up after its own disabling
        // cleared the flag.
        state = !isEnabled() ? bsDisabled : down_ ? bsDown : bsUp;
        update();
    }
    // The caption's measured width depends on the font, so the bar is fitted anew.
    if (event->type() == QEvent::FontChange)
        FitCaptionBar();
    QWidget::changeEvent(event);
}

bool TkxButton::event(QEvent* event)
{
    // The accelerator emits `clicked` directly, without `Press` and `Release`, so neither the
    // button's state nor its picture changes.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId) {
        if (isEnabled())
            emit clicked();
        // The event counts as handled even when the button is disabled.
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------- pictures

namespace {

// An empty result tells `drawState` to draw the sign as lines. `Plain` also ends there, and
// `drawLineSign` then draws nothing for it.
QString signText(ButtonSign sign)
{
    switch (sign) {
    case ButtonSign::Help: return QStringLiteral("?");
    case ButtonSign::Close: return QStringLiteral("\u2715");
    case ButtonSign::Curve: return QStringLiteral("\u223F");        // sine wave
    case ButtonSign::Compare: return QStringLiteral("\u2248");
    case ButtonSign::Order: return QStringLiteral("\u2630");
    case ButtonSign::Customer: return QStringLiteral("\u263A");
    case ButtonSign::Target: return QStringLiteral("\u25CE");
    case ButtonSign::New: return QStringLiteral("+");
    case ButtonSign::Save: return QStringLiteral("\u2193");
    case ButtonSign::Delete: return QStringLiteral("\u2212");
    case ButtonSign::EraseValues: return QStringLiteral("\u232B");
    case ButtonSign::Edit: return QStringLiteral("\u270E");
    case ButtonSign::Toggle: return QStringLiteral("\u21C4");
    case ButtonSign::ShowImage: return QStringLiteral("\u25A3");
    case ButtonSign::Preview: return QStringLiteral("\u25B6");
    case ButtonSign::Alternative: return QStringLiteral("\u21BB");
    case ButtonSign::Load: return QStringLiteral("\u2191");
    case ButtonSign::BaseAngle: return QStringLiteral("\u2220");
    default:
        return {};  // drawn as lines, see drawLineSign
    }
}

// Signs that the fonts do not all have, drawn as lines in a square of side u.
void drawLineSign(QPainter& p, ButtonSign sign, QPointF origin, qreal u)
{
    // Both helpers scale from a unit square with y pointing down. With u = 17.6, a width of 0.5
    // becomes 8.8 pixels; coordinates slightly outside 0 to 1 are allowed and reach past the
    // square.
    auto r = [&](qreal x, qreal y, qreal w, qreal h) { return QRectF(origin.x() + x * u, origin.y() + y * u, w * u, h * u); };
    auto pt = [&](qreal x, qreal y) { return QPointF(origin.x() + x * u, origin.y() + y * u); };
    switch (sign) {
    case ButtonSign::Print:
        p.drawRect(r(0.25, 0.05, 0.5, 0.3));   // paper in
        p.drawRect(r(0.05, 0.35, 0.9, 0.35));  // body
        p.drawRect(r(0.25, 0.6, 0.5, 0.35));   // paper out
        break;
    case ButtonSign::Copy:
        p.drawRect(r(0.05, 0.05, 0.6, 0.6));
        p.drawRect(r(0.35, 0.35, 0.6, 0.6));
        break;
    case ButtonSign::Search:
        p.drawEllipse(r(0.05, 0.05, 0.6, 0.6));
        // The handle starts at the rim: the circle has its centre at 0.35 and radius 0.3, so its
        // diagonal point lies at 0.35 + 0.3 * 0.707 = 0.56.
        p.drawLine(pt(0.57, 0.57), pt(0.95, 0.95));
        break;
    case ButtonSign::Analyse:
        p.drawEllipse(r(0.15, 0.15, 0.7, 0.7));
        p.drawLine(pt(0.5, 0.0), pt(0.5, 1.0));
        p.drawLine(pt(0.0, 0.5), pt(1.0, 0.5));
        break;
    case ButtonSign::ImageWindow:
        p.drawRect(r(0.05, 0.1, 0.9, 0.8));
        p.drawLine(pt(0.05, 0.3), pt(0.95, 0.3));
        break;
    case ButtonSign::MeasureAngle:
        p.drawLine(pt(0.0, 0.9), pt(1.0, 0.9));   // the base
        // It rises 0.85 over a run of 0.75, about 48.6 degrees, which the arc's 48 degrees match.
        // The arc's rectangle is centred on (0, 0.9), where the two lines meet.
        p.drawLine(pt(0.0, 0.9), pt(0.75, 0.05));  // the measured line
        // The angle between them: Qt counts sixteenths of a degree, counter-clockwise.
        p.drawArc(r(-0.55, 0.35, 1.1, 1.1), 0, 48 * 16);
        break;
    case ButtonSign::DotDiameter:
        p.drawEllipse(r(0.12, 0.12, 0.76, 0.76));
        p.drawLine(pt(-0.1, 0.5), pt(1.1, 0.5));
        p.drawLine(pt(-0.1, 0.3), pt(-0.1, 0.7));  // the diameter's end marks
        p.drawLine(pt(1.1, 0.3), pt(1.1, 0.7));
        break;
    case ButtonSign::LeftEdge:
    case ButtonSign::RightEdge: {
        // Drawn for the left edge; the right edge is its mirror image.
        const bool right = sign == ButtonSign::RightEdge;
        // Mirroring replaces x by 1 - x, so the edge at 0.05 moves to 0.95 and the arrow turns
        // round with it.
        auto at = [&](qreal x, qreal y) { return pt(right ? 1.0 - x : x, y); };
        p.drawLine(at(0.05, 0.0), at(0.05, 1.0));  // the edge
        p.drawLine(at(0.3, 0.5), at(1.0, 0.5));    // the arrow pointing at it
        p.drawLine(at(0.3, 0.5), at(0.6, 0.2));
        p.drawLine(at(0.3, 0.5), at(0.6, 0.8));
        break;
    }
    case ButtonSign::CaptureFrame: {
        constexpr qreal kArm = 0.3;
        for (qreal x : {0.0, 1.0})
            for (qreal y : {0.0, 1.0}) {
                // The arms run inwards from each corner: from 0 to 0.3, or from 1 to 0.7.
                const qreal inX = x == 0.0 ? kArm : 1.0 - kArm;
                const qreal inY = y == 0.0 ? kArm : 1.0 - kArm;
                p.drawLine(pt(x, y), pt(inX, y));
                p.drawLine(pt(x, y), pt(x, inY));
            }
        p.setBrush(p.pen().color());
        p.drawEllipse(r(0.35, 0.35, 0.3, 0.3));
        p.setBrush(Qt::NoBrush);
        break;
    }
    case ButtonSign::Operator:
        p.drawEllipse(r(0.3, 0.0, 0.4, 0.4));
        // The upper half of a circle centred at y = 0.95, which the line below closes into
        // shoulders.
        p.drawArc(r(0.05, 0.5, 0.9, 0.9), 0, 180 * 16);
        p.drawLine(pt(0.05, 0.95), pt(0.95, 0.95));
        break;
    case ButtonSign::AddToTable:
        p.drawRect(r(0.0, 0.1, 1.0, 0.8));
        p.drawLine(pt(0.0, 0.37), pt(1.0, 0.37));
        p.drawLine(pt(0.0, 0.63), pt(1.0, 0.63));
        p.drawLine(pt(0.4, 0.1), pt(0.4, 0.9));
        break;
    case ButtonSign::ScreenRuling:
        // Each line leans 0.3 to the right, so the last one, starting at 0.7, ends exactly at the
        // square's right edge.
        for (qreal x : {0.0, 0.35, 0.7})
            p.drawLine(pt(x, 1.0), pt(x + 0.3, 0.0));
        break;
    case ButtonSign::ZoomIn:
    case ButtonSign::ZoomOut:
        p.drawEllipse(r(0.0, 0.0, 0.7, 0.7));
        p.drawLine(pt(0.6, 0.6), pt(1.0, 1.0));
        p.drawLine(pt(0.17, 0.35), pt(0.53, 0.35));
        // The upright stroke turns the shared minus into a plus.
        if (sign == ButtonSign::ZoomIn)
            p.drawLine(pt(0.35, 0.17), pt(0.35, 0.53));
        break;
    case ButtonSign::CircleSquare:
        p.drawRect(r(0.0, 0.0, 1.0, 1.0));
        p.drawEllipse(r(0.12, 0.12, 0.76, 0.76));
        break;
    case ButtonSign::MultipleDots:
    case ButtonSign::SingleDot:
    case ButtonSign::SemiAutomatic:
    case ButtonSign::Mottle: {
        // These dots are filled in the pen's colour; the brush is cleared again before leaving.
        p.setBrush(p.pen().color());
        if (sign == ButtonSign::MultipleDots) {
            for (qreal x : {0.1, 0.6})
                for (qreal y : {0.1, 0.6})
                    p.drawEllipse(r(x, y, 0.3, 0.3));
        } else if (sign == ButtonSign::SingleDot) {
            // One dot and a "1": unlike the capture frame's dot in corners.
            p.drawEllipse(r(-0.05, 0.2, 0.6, 0.6));
            p.setBrush(Qt::NoBrush);
            p.drawLine(pt(0.8, 0.1), pt(0.8, 0.9));
            p.drawLine(pt(0.8, 0.1), pt(0.65, 0.25));
        } else if (sign == ButtonSign::SemiAutomatic) {
            p.drawEllipse(r(0.0, 0.0, 0.45, 0.45));
            // An arrow from the corner pointing at the dot: the user's pick.
            p.drawLine(pt(1.0, 1.0), pt(0.5, 0.5));
            p.drawLine(pt(0.5, 0.5), pt(0.85, 0.5));
            p.drawLine(pt(0.5, 0.5), pt(0.5, 0.85));
        } else {
            // Each entry holds the left, the top and the diameter of one dot, in parts of the
            // square.
            const qreal dots[][3] = {{0.0, 0.05, 0.3}, {0.5, 0.0, 0.15}, {0.75, 0.3, 0.25}, {0.2, 0.5, 0.18},
                                     {0.55, 0.7, 0.3}, {0.0, 0.85, 0.12}};
            for (const auto& dot : dots)
                p.drawEllipse(r(dot[0], dot[1], dot[2], dot[2]));
        }
        p.setBrush(Qt::NoBrush);
        break;
    }
    default:
        break;
    }
}

// The key colour around the disc, which the button takes as transparent.
const QColor kKeyColour(255, 0, 255);

// The margin a caption keeps from the rim of its shape.
constexpr int kCaptionMargin = 3;

// The shape's outline: a disc `size` across, or a bar of that height with
// round ends, one pixel in from the picture's edges.
QRect shapeOutline(int width, int size)
{
    // A one-pixel pen reaches one pixel beyond the rectangle's width: for 40 the width is 37, the
    // line covers 1 to 38, and columns 0 and 39 keep the key colour.
    return QRect(1, 1, width - 3, size - 3);
}

// One state: the disc (or bar) without smoothing at its rim, so its outline
// stays exactly the key colour outside and opaque inside.
QImage drawState(ButtonSign sign, int size, int width, QColor face, QColor ink, int shift)
{
    QImage image(width, size, QImage::Format_RGB32);
    image.fill(kKeyColour);
    QPainter p(&image);
    // Smoothing would mix the rim with the key colour, and the mixed pixels would match neither
    // and stay visible as a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(face.darker(160), 1));
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, face.lighter(125));
    shade.setColorAt(1, face.darker(115));
    p.setBrush(shade);
    const QRect outline = shapeOutline(width, size);
    if (width == size) {
        p.drawEllipse(outline);
    } else {
        // Half the height as radius gives the bar the same round ends as the disc, 18.5 for a
        // height of 40.
        const qreal radius = outline.height() / 2.0;
        p.drawRoundedRect(outline, radius, radius);
    }
    // The sign lies wholly on the opaque face, where blended pixels do no harm, so smoothing may
    // be on.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Multiplying first keeps the integer division exact enough: 40 * 11 / 20 = 22, whereas 11 /
    // 20 alone would be 0.
    font.setPixelSize(size * 11 / 20);
    font.setBold(true);
    p.setFont(font);
    const QString text = signText(sign);
    if (!text.isEmpty()) {
        p.setPen(ink);
        p.drawText(QRect(shift, shift, size, size), Qt::AlignCenter, text);
    } else {
        // The lines grow with the button but never fall below two pixels: size 40 gives 2.5, size
        // 24 would give 1.5 and gets 2.
        p.setPen(QPen(ink, std::max(2.0, size / 16.0)));
        // The face's gradient is still the current brush and would fill the sign's outlines.
        p.setBrush(Qt::NoBrush);
        // For size 40 the square is 17.6 wide and starts at (40 - 17.6) / 2 = 11.2, which centres
        // it on the disc.
        const qreal side = size * 0.44;
        drawLineSign(p, sign, QPointF((size - side) / 2 + shift, (size - side) / 2 + shift), side);
    }
    return image;
}

}  // namespace

TkxButtonPictures DrawButtonPictures(ButtonSign sign, int size, int width)
{
    // A sign always gets a disc, whatever width is passed. A plain picture is never narrower than
    // it is high, so the default width of 0 also gives a disc.
    width = sign == ButtonSign::Plain ? std::max(width, size) : size;
    const QColor face(62, 112, 170);
    TkxButtonPictures pictures;
    pictures.up = drawState(sign, size, width, face, Qt::white, 0);
    pictures.over = drawState(sign, size, width, face.lighter(125), Qt::white, 0);
    // The pressed look comes from a darker face, dimmer ink and a sign shifted by one pixel. The
    // outline is the same in all four pictures, so the mask taken from the up picture fits each of
    // them.
    pictures.down = drawState(sign, size, width, face.darker(130), QColor(230, 230, 230), 1);
    pictures.disabled = drawState(sign, size, width, QColor(170, 170, 170), QColor(225, 225, 225), 0);
    return pictures;
}

int CaptionBarWidth(QSize text, int height)
{
    // The text's corners lie within the round ends: half the text's height
    // from the middle line, the ends leave `reach` on each side of the
    // straight part.
    const qreal radius = shapeOutline(height, height).height() / 2.0 - kCaptionMargin;
    const qreal halfHeight = text.height() / 2.0;
    // For height 40 the radius is 18.5 - 3 = 15.5; a text 16 high gives sqrt(240.25 - 64) = 13.3.
    // A text too high for the radius gets no room from the ends, which also keeps the root's
    // argument positive.
    const qreal reach = halfHeight < radius ? std::sqrt(radius * radius - halfHeight * halfHeight) : 0.0;
    // Continuing that example, a text 60 wide needs 60 - 26.6 = 33.4, rounded up to 34, and the
    // bar becomes 74 wide. A text 20 wide gives a negative value, and the disc of 40 stays.
    const int straight = int(std::ceil(text.width() - 2 * reach));
    return height + std::max(0, straight);
}

void SetButtonPictures(TkxButton* button, ButtonSign sign, int size)
{
    // A plain button redraws its own pictures when its caption changes, so it is given only the
    // height.
    if (sign == ButtonSign::Plain) {
        button->SetCaptionBar(size);
        return;
    }
    const TkxButtonPictures pictures = DrawButtonPictures(sign, size);
    // The up picture comes first, so that size and mask are taken from it and the over picture
    // does not shape the button for a moment.
    button->SetBitmapUp(pictures.up);
    button->SetBitmapDown(pictures.down);
    button->SetBitmapOver(pictures.over);
    button->SetBitmapDisabled(pictures.disabled);
}
