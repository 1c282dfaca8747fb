#pragma once
// TQRRoundRect: a rectangle with rounded corners, used by the report forms as
// a framed panel behind a block of labels. It joins its band's layout
// like any other printable and draws only in the final pass.

#include "platform/widgets/reportprintables.h"

#include <QBrush>
#include <QPen>

class QPainter;

class TQRRoundRect : public corvala::report::Printable {
    Q_OBJECT
public:
    explicit TQRRoundRect(QObject* band = nullptr);
    ~TQRRoundRect() override;

    // Fill; setting copies the given brush.
    const QBrush& Brush() const { return brush_; }
    void SetBrush(const QBrush& brush);
    // Outline; setting copies the given pen.
    const QPen& Pen() const { return pen_; }
    void SetPen(const QPen& pen);
    // The corner ellipse, in screen pixels of the design.
    double EllipseHeight() const { return ellipse_[0]; }
    double EllipseWidth() const { return ellipse_[1]; }
    // index 0: height, 1: width.
    void SetEllipse(int index, double value);
    void SetEllipseHeight(double value) { SetEllipse(0, value); }
    void SetEllipseWidth(double value) { SetEllipse(1, value); }

    // The design view: the control's own picture at (0, 0)-(Width, Height).
    void Paint(QPainter& canvas) const;

    void Print(const corvala::report::PrintContext& context) override;

signals:
    // The control's look changed and wants painting again.
    void Repaint();

protected:
    corvala::report::ElementPtr snapshot(const corvala::report::PrintContext& context,
                                         const QRectF& pageRect) const override;

private:
    QBrush brush_{Qt::white, Qt::SolidPattern};
    QPen pen_{Qt::black, 1};
    double ellipse_[2] = {40, 40};
};
