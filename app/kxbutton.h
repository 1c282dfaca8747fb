#pragma once
// Unit kxButton: a button drawn entirely from up to four pictures (up, down,
// mouse over, disabled) with one colour treated as transparent. Only the
// opaque shape of its picture is clickable; it can act as a toggle. It draws
// no background of its own, so its transparent parts show its parent.
// Tab reaches it (a click does not take the keyboard from the window's
// fields); focused, it shows a dotted frame, and Space or Return presses it.

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class TkxButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    enum ButtonState : quint8 { bsUp = 0, bsDisabled = 1, bsDown = 2 };

    explicit TkxButton(QWidget* parent = nullptr);

    int Tag = 0;  // text id for the language loader

    const QImage& BitmapUp() const { return up; }
    const QImage& BitmapDown() const { return down; }
    const QImage& BitmapOver() const { return over; }
    const QImage& BitmapDisabled() const { return disabled; }
    void SetBitmapUp(const QImage& picture);
    void SetBitmapDown(const QImage& picture);
    void SetBitmapOver(const QImage& picture);
    void SetBitmapDisabled(const QImage& picture);

    // 0x00RRGGBB as QRgb without alpha; white until a picture gives its own
    // (the colour of its bottom-left pixel).
    QRgb TransparentColor() const { return transparentColor; }

    bool Toggle = false;    // stays down after a click until clicked again
    bool ToggleUp = true;   // a toggled-down button may be raised by a click
    bool Transparent = true;

    bool Down() const { return down_; }
    void SetDown(bool value);

    QString Caption() const { return caption; }
    // An "&" marks the accelerator character, which clicks the button.
    void SetCaption(const QString& text);
    // The font the caption is drawn in: the button's own (by default its
    // window's), never made smaller; a caption bar widens for it instead.
    QFont CaptionFont() const { return font(); }
    // Makes this a caption button of the given height: its pictures are the
    // program's plain ones, a disc that widens to a rounded bar wherever its
    // caption needs the room, redrawn on every caption or font change, and
    // the caption is written in white on them.
    void SetCaptionBar(int height);
    void SetHint(const QString& text) { setToolTip(text); }

    ButtonState State() const { return state; }
    bool MouseInside() const { return mouseInside; }
    // True where the picture is opaque (everywhere without a picture).
    bool HitTest(const QPoint& point) const;
    // The picture painted now.
    const QImage& CurrentPicture() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShapeFrom(const QImage& picture);
    // A press and a release inside the shape, as the mouse or a key makes them.
    bool Press();
    void Release(bool insideShape, bool byMouse);
    void MouseLeft();
    void UpdateMouseInside(const QPoint& point);
    QImage WithoutTransparentColor(const QImage& picture) const;
    void FitCaptionBar();

    QImage up, down, over, disabled;
    std::vector<bool> opaque;  // the hit mask; empty: no picture yet
    int maskWidth = 0;
    QRgb transparentColor = 0xFFFFFF;
    ButtonState state = bsUp;
    ButtonState previousState = bsUp;
    bool down_ = false;
    bool mouseInside = false;
    bool mouseInControl = false;
    bool spaceHeld = false;
    QString caption;
    int shortcutId = 0;
    int captionBarHeight = 0;  // 0: the pictures come from outside
};

// The program's own button pictures, drawn here: a round button with a sign
// on it in its four states, on magenta (the transparent colour).
enum class ButtonSign {
    Help, Print, Close, Curve, Compare, Order, Customer, Target,
    Search, New, Save, Delete, Copy, Edit, Analyse, Toggle, ShowImage, ImageWindow,
    MeasureAngle,   // a measuring line with an angle
    DotDiameter,    // a dot with its diameter drawn across
    LeftEdge,       // an arrow to an edge line on the left
    RightEdge,      // the same, mirrored
    CaptureFrame,   // a viewfinder's corners round a dot
    Operator,       // a person's head and shoulders
    Preview,        // a play triangle: the live picture
    Alternative,    // a circling arrow: analyse once more, the other way
    AddToTable,     // a small table
    ScreenRuling,   // parallel slanted lines
    Load,           // an arrow up
    ZoomIn,         // a magnifier with a plus
    ZoomOut,        // a magnifier with a minus
    BaseAngle,      // an angle sign
    MultipleDots,   // four dots in a square
    SemiAutomatic,  // a pointer at a dot
    SingleDot,      // one dot and a one
    CircleSquare,   // a circle in a square
    Mottle,         // dots of uneven size scattered
    EraseValues,    // an erase key: measured values go, what holds them stays
    Plain  // no sign: for buttons whose caption names them
};

struct TkxButtonPictures {
    QImage up, down, over, disabled;
};

// The pictures are `size` high and round; a plain picture may be wider, a
// rounded bar with the same ends.
TkxButtonPictures DrawButtonPictures(ButtonSign sign, int size = 40, int width = 0);
// Gives a button the pictures of a sign; a plain one makes it a caption
// button (see TkxButton::SetCaptionBar).
void SetButtonPictures(TkxButton* button, ButtonSign sign, int size = 40);
// The width of a caption bar `height` high whose shape holds a centred text
// of the given size with a small margin all round: the height itself (a
// disc) while the text fits the disc.
int CaptionBarWidth(QSize text, int height);
