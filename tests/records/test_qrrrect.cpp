// The rounded-rectangle printable: defaults, repainting on change, the design
// view, and drawing only in the final pass of a report.

#include "records/qrrrect.h"

#include "platform/widgets/report.h"
#include "platform/widgets/reportrenderer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

using namespace corvala::report;

namespace {

// The gray fill marks every pixel the control leaves alone, which is how the tests tell a rounded
// corner from a square one. Width and Height are cut to whole pixels for the canvas.
QImage designView(const TQRRoundRect& control)
{
    QImage canvas(static_cast<int>(control.Width), static_cast<int>(control.Height), QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    control.Paint(painter);
    return canvas;
}

// The default initialisers run in the order of declaration: the report first, then the band added
// to it, then the panel added to the band. Reordering the members would use a pointer before it is
// set.
struct PanelReport {
    Report report;
    Band* band = report.addBand(BandType::Detail, QStringLiteral("BandDetail"), 300);
    TQRRoundRect* rPanel = band->add<TQRRoundRect>(QStringLiteral("rPanel"), 16, 145, 688, 120);
};

}  // namespace

TEST(RoundRect, NewControlHasTheDesignDefaults)
{
    TQRRoundRect control;
    EXPECT_EQ(control.Width, 65);
    EXPECT_EQ(control.Height, 65);
    EXPECT_EQ(control.EllipseWidth(), 40);
    EXPECT_EQ(control.EllipseHeight(), 40);
    EXPECT_EQ(control.Brush(), QBrush(Qt::white, Qt::SolidPattern));
    EXPECT_EQ(control.Pen().color(), QColor(Qt::black));
    EXPECT_EQ(control.Pen().widthF(), 1.0);

    // Rounded: the corner stays the background, the edges' middles are drawn.
    const QImage view = designView(control);
    EXPECT_EQ(view.pixel(0, 0), QColor(Qt::gray).rgb());
    // The control covers pixels 0 to 64, so 32 is the middle. An ellipse of 40 bends 20 units at
    // each end, which leaves 20 to 45 as straight edge.
    EXPECT_EQ(view.pixel(32, 0), QColor(Qt::black).rgb());
    EXPECT_EQ(view.pixel(32, 32), QColor(Qt::white).rgb());
    EXPECT_EQ(view.pixel(64, 32), QColor(Qt::black).rgb());
}

TEST(RoundRect, EveryChangeRepaintsAndZeroEllipsesDrawAPlainRectangle)
{
    TQRRoundRect control;
    QSignalSpy repaints(&control, &TQRRoundRect::Repaint);
    control.SetPen(QPen(Qt::red, 1));
    EXPECT_EQ(repaints.count(), 1);
    EXPECT_EQ(designView(control).pixel(32, 0), QColor(Qt::red).rgb());

    control.SetBrush(QBrush(Qt::yellow));
    control.SetEllipseWidth(0);
    control.SetEllipseHeight(0);
    // The spy counts on from the pen's change: 1, then one each for brush, ellipse width and
    // ellipse height.
    EXPECT_EQ(repaints.count(), 4);
    const QImage view = designView(control);
    EXPECT_EQ(view.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(view.pixel(32, 32), QColor(Qt::yellow).rgb());
}

TEST(RoundRect, DrawsOnlyInTheFinalPassAndOnlyWhenEnabled)
{
    PanelReport panel;
    auto prepared = panel.report.Prepare();
    EXPECT_EQ(prepared->page(1).find(QStringLiteral("rPanel")), nullptr);

    auto printer = panel.report.Generate();
    // The cast gives null for a missing element as well as for one of another type, so the
    // assertion must come before the first use.
    const auto* shape = dynamic_cast<const ShapeElement*>(printer->page(1).find(QStringLiteral("rPanel")));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape(), ShapeType::RoundRect);
    EXPECT_EQ(shape->rect(), QRectF(mmToUnits(10) + 16, mmToUnits(10) + 145, 688, 120));
    EXPECT_EQ(shape->ellipse(), QSizeF(40, 40));

    // On the page the corner is round at any resolution.
    const QImage page = RenderPageImage(printer->page(1), 192);
    // Rendered at 192, one layout unit is two pixels. The corner's bend ends after 20 units, or 40
    // pixels, so 80 pixels along is straight edge.
    const QPointF corner = shape->rect().topLeft() * 2;
    EXPECT_EQ(page.pixel(corner.toPoint() + QPoint(1, 1)), QColor(Qt::white).rgb());
    EXPECT_LT(qGray(page.pixel(corner.toPoint() + QPoint(80, 0))), 128);

    panel.rPanel->Enabled = false;
    printer = panel.report.Generate();
    EXPECT_EQ(printer->page(1).find(QStringLiteral("rPanel")), nullptr);
}
