/*
 * Turns mouse drags into marks for the manual measurements. BeginDrag stores the start, MoveTo
 * reports the running length and angle, and EndDrag picks the mark from the keys and the pressed
 * button, names the button to press next and clears the drag. Marks stay in display points while
 * reported lengths are in picture pixels, so lengths are multiplied by the zoom factor again
 * before they go into a mark. The dot must be drawn before its ruling side, because DrawRulingCell
 * reads the dot's centre.
 */
#include "measure/picturetools.h"

#include "analysis/analysishelpers.h"
#include "app/qavdata.h"
#include "platform/numbers.h"

#include <cmath>
#include <numbers>

// Drawing a dot or a ruling cell, or starting a dot selection, clears it again.
bool gSemiAutoDone = false;

namespace {
using corvala::roundHalfEvenInt;
constexpr double kPi = std::numbers::pi;

// Display points per picture pixel.
double ZoomFactor(int zoomLevel)
{
    // Levels beyond 1 or -1 count as 1 or -1.
    if (zoomLevel >= 1)
        return 2.0;
    if (zoomLevel <= -1)
        return 0.5;
    return 1.0;
}

QPoint Midpoint(QPoint a, QPoint b)
{
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

bool IsDown(const ToolButtonsDown& down, PictureTool tool)
{
    return down[size_t(tool)];
}

// Tenths of a degree in 0..3599, also for differences of more than a turn.
int TenthsOfTurn(double radians)
{
    // The remainder keeps the sign in C++, so a turn is added before the second one: -10 becomes
    // 3590, and 3700 becomes 100.
    const int tenths = roundHalfEvenInt(radians * 3600.0 / (2.0 * kPi)) % 3600;
    return (tenths + 3600) % 3600;
}
}  // namespace

void TPictureTools::BeginDrag(QPoint at, bool left, bool right, bool shift)
{
    LeftDown = left;
    RightDown = right;
    DragStart = at;
    DragLast = at;
    // A right drag sets a new base direction, which EndDrag stores at release; until then the base
    // is zero.
    if (right)
        BaseAngle = 0.0;
    // Only the count is reset; the old entries stay in MulDots until they are overwritten.
    if (shift && left)
        MulDotCount = 0;
}

double TPictureTools::MoveTo(QPoint at, int zoomLevel)
{
    DragLast = at;
    CurAngle = corvala::PointAngle(at.x(), at.y(), DragStart.x(), DragStart.y());
    return PictureLength(corvala::PointDistance(DragStart.x(), DragStart.y(), at.x(), at.y()), zoomLevel);
}

ToolDragEnd TPictureTools::EndDrag(QPoint at, const ToolButtonsDown& down, bool shift, bool ctrl, int zoomLevel)
{
    const double z = ZoomFactor(zoomLevel);
    ToolDragEnd end;
    end.distance = PictureLength(corvala::PointDistance(at.x(), at.y(), DragStart.x(), DragStart.y()), zoomLevel);
    CurAngle = corvala::PointAngle(DragStart.x(), DragStart.y(), at.x(), at.y());
    const auto press = [&end](PictureTool tool) {
        end.pressNext = true;
        end.next = tool;
    };

    // The first match wins and leaves one mark: Shift draws a dot whatever button is down, and
    // Ctrl draws a ruling cell unless Shift or the dot button came first.
    if (shift || IsDown(down, PictureTool::DrawDot)) {
        DrawDot(at, end.distance, z);
        end.mark = ToolDragEnd::Mark::Dot;
        press(PictureTool::DrawLines);
    } else if (ctrl || IsDown(down, PictureTool::DrawLines)) {
        DrawRulingCell(at, end.distance, z);
        end.mark = ToolDragEnd::Mark::RulingCell;
        press(PictureTool::DrawStd);
    } else if (IsDown(down, PictureTool::MulDot) && MulDotCount < kMaxMulDots) {
        const QPoint centre = Midpoint(DragStart, at);
        // The radius returns to display points: a drag of 40 points at zoom level 1 has distance
        // 20, and 20 / 2 * 2 gives radius 20.
        MulDots[size_t(MulDotCount)] = {centre.x(), centre.y(), roundHalfEvenInt(end.distance / 2.0 * z), CurAngle};
        ++MulDotCount;
        end.mark = ToolDragEnd::Mark::SelectedDot;
        // The tenth dot hands over to the standard tool, while the array itself takes up to
        // kMaxMulDots.
        if (MulDotCount == kMulDotSelection)
            press(PictureTool::DrawStd);
    } else if (IsDown(down, PictureTool::LineLeft)) {
        RulingPoly[0] = DragStart;
        RulingPoly[1] = at;
        end.mark = ToolDragEnd::Mark::LeftEdge;
        press(PictureTool::LineRight);
    } else if (IsDown(down, PictureTool::LineRight)) {
        RulingPoly[2] = DragStart;
        RulingPoly[3] = at;
        end.mark = ToolDragEnd::Mark::RightEdge;
        press(PictureTool::DrawStd);
        end.measureLineWidth = true;
        // Points 0 and 1 must already hold the left edge from an earlier drag.
        end.lineEdges = EdgesForMeasurement(RulingPoly, zoomLevel, end.zoomStep);
    }

    // Standing after the chain, this also applies when a mark was set, and it then replaces the
    // next button chosen there.
    if (RightDown || IsDown(down, PictureTool::AngleBase)) {
        BaseAngle = CurAngle;
        press(PictureTool::DrawStd);
    }
    // Cleared last, because the marks and angles above are computed from DragStart.
    DragStart = QPoint();
    DragLast = QPoint();
    LeftDown = false;
    RightDown = false;
    return end;
}

void TPictureTools::DrawDot(QPoint at, double distance, double z)
{
    gSemiAutoDone = false;
    const QPoint centre = Midpoint(DragStart, at);
    DrawnDot = {centre.x(), centre.y(), roundHalfEvenInt(distance / 2.0 * z), CurAngle};
}

void TPictureTools::DrawRulingCell(QPoint at, double distance, double z)
{
    gSemiAutoDone = false;
    const QPoint centre(DrawnDot.X, DrawnDot.Y);
    QPoint p0;
    int side = 0;
    // The cell is the same whichever way the side was drawn: it starts at the
    // left end and lies on the side of the line where the drawn dot is.
    if (at.x() > DragStart.x()) {
        p0 = DragStart;
        side = corvala::SignOf(corvala::PointLineDistance(DragStart.x(), DragStart.y(), at.x(), at.y(), centre.x(),
                                                          centre.y()));
    } else {
        p0 = at;
        // With p0 at the release point the side runs the opposite way, so the angle turns by half
        // a turn. A vertical drag takes this branch too.
        CurAngle += kPi;
        side = corvala::SignOf(corvala::PointLineDistance(at.x(), at.y(), DragStart.x(), DragStart.y(), centre.x(),
                                                          centre.y()));
    }
    DrawnDot.Angle = CurAngle;
    const double length = distance * z;
    const double a = CurAngle;
    // The corners follow each other around the square, and `side` picks the half plane. From (0,0)
    // with angle 0, length 10 and side 1 they are (10,0), (10,10) and (0,10).
    const QPoint p1 = p0 + AngleStep(a, length);
    const QPoint p2 = p1 + side * AngleStep(a + kPi / 2.0, length);
    const QPoint p3 = p2 + AngleStep(a + kPi, length);
    std::array<QPoint, 4> cell{p0, p1, p2, p3};
    corvala::NormalizePolygon(cell, 4);
    for (size_t i = 0; i < 4; ++i)
        RulingPoly[i] = cell[i];
    RulingPoly[4] = RulingPoly[0];
}

std::array<QPoint, 4> TPictureTools::EdgesForMeasurement(const std::array<QPoint, 5>& poly, int zoomLevel,
                                                         int& zoomStep)
{
    std::array<QPoint, 4> edges{poly[0], poly[1], poly[2], poly[3]};
    // The width is measured on the unscaled picture: from twice the size one
    // step out with the points halved, from half the size one step in with
    // the points doubled.
    zoomStep = 0;
    for (QPoint& p : edges) {
        if (zoomLevel >= 1)
            p = QPoint(p.x() / 2, p.y() / 2);
        else if (zoomLevel <= -1)
            p *= 2;
    }
    if (zoomLevel >= 1)
        zoomStep = -1;
    else if (zoomLevel <= -1)
        zoomStep = 1;
    return edges;
}

void TPictureTools::StartDotSelection()
{
    gSemiAutoDone = false;
    // The polygon also stores the line edges, so these are forgotten as well.
    RulingPoly.fill(QPoint());
    MulDotCount = 0;
}

double DisplayDistance(double pixels, int ppi, bool metric)
{
    // Without a calibration the result is 0 rather than a division by zero. At 10000 ppi, 100
    // pixels give 254 micrometres or 10 mils.
    if (ppi <= 0)
        return 0.0;
    return (metric ? 25400.0 : 1000.0) * pixels / ppi;
}

QString DistanceText(double value, bool metric)
{
    return DotToDecimalSep(QString::number(value, 'f', metric ? 1 : 2));
}

QString AngleText(double curAngle, double baseAngle)
{
    // The smaller of both differences is at most half a turn, and above 90 degrees it is folded
    // back, because a line has no direction. Directions 170 degrees apart give 1700 and 1900, then
    // 1700, then 100, shown as 10.0.
    const int a1 = TenthsOfTurn(curAngle - baseAngle);
    const int a2 = TenthsOfTurn(baseAngle - curAngle);
    int a = std::min(a1, a2);
    if (a > 900)
        a = 1800 - a;
    return DotToDecimalSep(QString::number(a / 10.0, 'f', 1));
}

QPoint AngleStep(double angle, double length)
{
    // Each coordinate is rounded on its own, so the step's real length can differ slightly from
    // `length`.
    return QPoint(roundHalfEvenInt(std::cos(angle) * length), roundHalfEvenInt(std::sin(angle) * length));
}

double PictureLength(double displayLength, int zoomLevel)
{
    return displayLength / ZoomFactor(zoomLevel);
}

int OverlayRadius(int ppi, bool metric)
{
    // At 10000 ppi this gives 197 pixels for metric and 250 for mils.
    return roundHalfEvenInt(ppi / (metric ? 50.8 : 40.0));
}
