#pragma once
// Turning a stored picture in the image window by dragging: the pointer's
// angle about the picture's centre, the drag that turns the view, and the
// turned picture as the window shows it. No widgets: the window passes its
// mouse positions in and draws what comes out.
//
// The turn changes only what is shown; the picture itself stays unturned,
// so copying and the hand-over to the measuring window never see it.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>

// The picture area of the image window; the turn is about its centre.
inline constexpr int kImgPictureWidth = 640;
inline constexpr int kImgPictureHeight = 480;

// How the window shows a stored picture: whole in the picture area (the
// default), or at its own size, one stored pixel to one screen pixel, in an
// area as large as the picture that the window scrolls.
enum class TImgViewScale { Whole, Actual };

// The largest picture the 1:1 view shows (25 megapixels): the view draws the
// whole picture at its own size, so a larger one would take more memory than
// showing it is worth; it is shown whole.
inline constexpr qint64 kMostActualSizePixels = 25'000'000;
bool ActualSizeOffered(QSize picture);

// The area a picture is drawn into: the picture area for the whole view; at
// 1:1 the picture's own size, at least the picture area.
QSize ViewAreaSize(QSize picture, TImgViewScale view);
// Stored pixels to shown pixels, the same in both axes.
double ViewScale(QSize picture, TImgViewScale view);
// Where a point of the stored picture lands in the area of a view, unturned.
QPointF ShownPoint(QSize picture, TImgViewScale view, QPointF stored);

// The pointer's angle in radians about the centre (320, 240) or `centre`,
// picture coordinates with y downward: 0 right of the centre, π/2 below it,
// π left of it, 3π/2 above it.
double PointerAngle(int x, int y);
double PointerAngle(int x, int y, QPoint centre);

// A drag with the left button: the first move after the button went down
// only takes the pointer's angle; every later move turns the view by how far
// the pointer has turned since, on top of the angle the drag began with.
struct TImageRotation {
    double ViewAngle = 0.0;       // the turn shown; 0 = unturned
    double DragStartAngle = 0.0;  // the pointer's angle at the drag's first move; 0 = not yet taken
    double DragBaseAngle = 0.0;   // ViewAngle when the drag began
    bool Rotating = false;

    // Unturned, no drag angles (the view shown anew or reset).
    void Reset();
    void MouseDown();
    // True when ViewAngle changed and the turned picture is to be drawn.
    bool MouseMove(int x, int y);
    // The same about the centre of a larger area (the 1:1 view).
    bool MouseMove(int x, int y, QPoint centre);
    void MouseUp();
};

// A negative angle taken once round the circle.
double NormalizedViewAngle(double theta);
// The one scale, the same in both axes, at which a stored picture shows
// whole in the picture area: 1 for 640 x 480, below 1 for larger pictures
// (1280 x 1024 shows at 600 x 480).
double PictureScale(QSize picture);
QSizeF ShownPictureSize(QSize picture);
// Where the upper-left, upper-right and lower-left corners of a picture shown
// at `shown` land in the picture area when turned by `theta` about its centre.
std::array<QPoint, 3> RotatedCorners(double theta, QSizeF shown = QSizeF(kImgPictureWidth, kImgPictureHeight),
                                     QPoint centre = QPoint(kImgPictureWidth / 2, kImgPictureHeight / 2));
// The turn in degrees as the angle text shows it, from -180 to 180.
double ShownDegrees(double theta);
// "<prefix> 12.5 °", the number with the locale's decimal separator.
QString AngleText(const QString& prefix, double theta, const QString& degreeSign);

// The area of `view` showing `work` at ViewScale: unturned, centred (a
// 640 x 480 picture fills the picture area at (0, 0)), or turned by `theta`
// about the centre at the same scale, on white, with the angle text in lime
// green at `textAt` ((10, 10); the 1:1 view passes the corner it has
// scrolled to). A picture at its own size is copied without smoothing, as a
// block transfer would; a larger one is scaled smoothly.
QImage DrawRotatedPicture(const QImage& work, double theta, const QString& anglePrefix, const QString& degreeSign,
                          const QFont& font, TImgViewScale view = TImgViewScale::Whole,
                          QPoint textAt = QPoint(10, 10));
