#include "records/qrrrect.h"

#include "platform/numbers.h"
#include "platform/widgets/report.h"

#include <QPainter>

using namespace corvala::report;

TQRRoundRect::TQRRoundRect(QObject* band) : Printable(band)
{
    Width = 65;
    Height = 65;
}

TQRRoundRect::~TQRRoundRect() = default;

void TQRRoundRect::SetBrush(const QBrush& brush)
{
    brush_ = brush;
    emit Repaint();
}

void TQRRoundRect::SetPen(const QPen& pen)
{
    pen_ = pen;
    emit Repaint();
}

void TQRRoundRect::SetEllipse(int index, double value)
{
    if (index < 0 || index > 1) {
        return;
    }
    ellipse_[index] = value;
    emit Repaint();
}

void TQRRoundRect::Paint(QPainter& canvas) const
{
    canvas.save();
    canvas.setPen(pen_);
    canvas.setBrush(brush_);
    // Like the platform's rectangle, right and bottom edges lie inside the size.
    const QRect bounds(0, 0, static_cast<int>(Width) - 1, static_cast<int>(Height) - 1);
    const int ellipseWidth = corvala::roundHalfEvenInt(EllipseWidth());
    const int ellipseHeight = corvala::roundHalfEvenInt(EllipseHeight());
    if (ellipseWidth <= 0 || ellipseHeight <= 0) {
        canvas.drawRect(bounds);
    } else {
        canvas.drawRoundedRect(bounds, ellipseWidth / 2.0, ellipseHeight / 2.0, Qt::AbsoluteSize);
    }
    canvas.restore();
}

void TQRRoundRect::Print(const PrintContext& context)
{
    // The preparing pass only counts pages.
    if (!context.finalPass()) {
        return;
    }
    Printable::Print(context);
}

ElementPtr TQRRoundRect::snapshot(const PrintContext&, const QRectF& pageRect) const
{
    // Geometry is held in the design's screen pixels, so the corner keeps the
    // proportions the design shows without conversion; the renderer scales
    // rectangle and corner alike for the device.
    return std::make_shared<ShapeElement>(objectName(), pageRect, ShapeType::RoundRect, pen_, brush_,
                                          QSizeF(EllipseWidth(), EllipseHeight()));
}
