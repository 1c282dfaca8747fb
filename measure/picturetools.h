#pragma once
// The picture tools of the measuring window without the window: what a drag
// with the mouse over the frozen picture measures and which mark it leaves
// (a dot's diameter, a side of the ruling cell, a selection of dots, the two
// edges of a printed line). The marks are the inputs of the manual analyses.
//
// Every point here is a display point of the picture `Bild`: a picture pixel
// times 2 at zoom level 1 and halved at zoom level -1.

#include <QPoint>
#include <QString>

#include <array>

// Set when a semi-automatic or single-dot evaluation has consumed the drawn marks.
extern bool gSemiAutoDone;

struct TDotMark {
    int X = 0;
    int Y = 0;
    int Radius = 0;
    double Angle = 0.0;  // radians: the drawn diameter or ruling side
};

// The seven tool buttons; exactly one is down while a tool is chosen.
enum class PictureTool { DrawStd, AngleBase, DrawDot, DrawLines, MulDot, LineLeft, LineRight };
inline constexpr int kPictureToolCount = 7;
using ToolButtonsDown = std::array<bool, kPictureToolCount>;

// What the end of a drag drew and what follows from it.
struct ToolDragEnd {
    enum class Mark { None, Dot, RulingCell, SelectedDot, LeftEdge, RightEdge };
    Mark mark = Mark::None;
    // The tool button that is pressed next, if any.
    bool pressNext = false;
    PictureTool next = PictureTool::DrawStd;
    // The drag's length in picture pixels.
    double distance = 0.0;
    // After the right edge: the zoom step to the picture the line width is
    // measured on (-1 out, +1 in, 0 none) and the edges' points 0..3 in the
    // pixels of that picture.
    bool measureLineWidth = false;
    int zoomStep = 0;
    std::array<QPoint, 4> lineEdges{};
};

class TPictureTools {
public:
    static constexpr int kMaxMulDots = 50;
    // Selecting dots ends by itself after this many.
    static constexpr int kMulDotSelection = 10;

    QPoint DragStart;  // (0, 0): no drag runs
    QPoint DragLast;   // where the cursor overlay stands
    bool LeftDown = false;
    bool RightDown = false;
    double CurAngle = 0.0;   // radians
    double BaseAngle = 0.0;  // radians
    TDotMark DrawnDot;
    std::array<TDotMark, kMaxMulDots + 1> MulDots{};
    int MulDotCount = 0;
    // The ruling cell as a closed polygon (point 4 = point 0); points 0-1 also
    // hold the left line edge and points 2-3 the right one.
    std::array<QPoint, 5> RulingPoly{};

    // Everything back to zero (start-up).
    void Reset() { *this = TPictureTools(); }
    // A drag runs between a press and its release.
    bool Dragging() const { return LeftDown || RightDown; }

    void BeginDrag(QPoint at, bool left, bool right, bool shift);
    // The mouse moved while a drag runs: the drag's length in picture pixels.
    double MoveTo(QPoint at, int zoomLevel);
    ToolDragEnd EndDrag(QPoint at, const ToolButtonsDown& down, bool shift, bool ctrl, int zoomLevel);
    // The multi-dot button starts a new selection and forgets the ruling cell.
    void StartDotSelection();

private:
    void DrawDot(QPoint at, double distance, double z);
    void DrawRulingCell(QPoint at, double distance, double z);
    static std::array<QPoint, 4> EdgesForMeasurement(const std::array<QPoint, 5>& poly, int zoomLevel, int& zoomStep);
};

// A length in picture pixels in the display unit: micrometres or mils.
double DisplayDistance(double pixels, int ppi, bool metric);
// "0.0" (micrometres) or "0.00" (mils) with the locale's separator.
QString DistanceText(double value, bool metric);
// The angle between the drag and the base direction, 0.0 to 90.0 degrees.
QString AngleText(double curAngle, double baseAngle);
// The step of `length` along `angle`, rounded to whole pixels.
QPoint AngleStep(double angle, double length);
// A display length at a zoom level in picture pixels.
double PictureLength(double displayLength, int zoomLevel);
// The radius of the cursor overlay's rings: half a millimetre or 25 mil.
int OverlayRadius(int ppi, bool metric);
