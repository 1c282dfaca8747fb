#pragma once
// The pages a report run produces. A page holds frozen copies of what the
// printables looked like when they were placed, so filling a report form again
// (for instance a second run started while a preview is open) cannot change
// pages already made. Geometry is in 1/96 inch, page corner at (0, 0).

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

namespace corvala::report {

// The design unit: one screen pixel of a 96 dpi design.
constexpr double kUnitsPerInch = 96.0;
constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }

// Sides of a frame around a printable.
enum FrameSide : unsigned {
    FrameNone = 0,
    FrameLeft = 1u << 0,
    FrameTop = 1u << 1,
    FrameRight = 1u << 2,
    FrameBottom = 1u << 3,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};

struct Frame {
    unsigned sides = FrameNone;
    QColor color = Qt::black;
    double width = 1.0;
};

// A font given in points as designed, for the device the painter draws on.
// The renderer scales the painter from design units to device pixels, so a
// point size must be given in the design's resolution, not the device's.
QFont fontForDevice(const QFont& designFont, const QPainter& painter);

class PageElement {
public:
    enum class Kind { Text, Image, Shape, Chart };

    PageElement(Kind kind, QString name, const QRectF& rect)
        : kind_(kind), name_(std::move(name)), rect_(rect) {}
    virtual ~PageElement();

    Kind kind() const { return kind_; }
    // The objectName of the printable that placed it.
    const QString& name() const { return name_; }
    // Position on the page, 1/96 inch.
    const QRectF& rect() const { return rect_; }
    // Paints in design units; the painter maps them to the device.
    virtual void paint(QPainter& painter) const = 0;
    // What a reader of the page sees as text (empty for pictures and shapes).
    virtual QString text() const { return {}; }

private:
    Kind kind_;
    QString name_;
    QRectF rect_;
};

struct TextStyle {
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    Frame frame;
    bool transparent = true;
    QColor background = Qt::white;
    // Room between the frame's left and right edges and the text.
    double padding = 0;
};

class TextElement : public PageElement {
public:
    TextElement(QString name, const QRectF& rect, QStringList lines, TextStyle style);
    void paint(QPainter& painter) const override;
    QString text() const override { return lines_.join(QLatin1Char('\n')); }
    const QStringList& lines() const { return lines_; }
    const TextStyle& style() const { return style_; }

private:
    QStringList lines_;
    TextStyle style_;
};

enum class ImageFit { TopLeft, Center, Stretch, KeepAspect };

class ImageElement : public PageElement {
public:
    ImageElement(QString name, const QRectF& rect, QImage image, ImageFit fit);
    void paint(QPainter& painter) const override;
    const QImage& image() const { return image_; }

private:
    QImage image_;
    ImageFit fit_;
};

enum class ShapeType { Rectangle, Circle, HorizontalLine, VerticalLine, TopAndBottom, LeftAndRight, RoundRect };

class ShapeElement : public PageElement {
public:
    // ellipse: the full width and height of a rounded corner's ellipse.
    ShapeElement(QString name, const QRectF& rect, ShapeType shape, QPen pen, QBrush brush,
                 QSizeF ellipse = {});
    void paint(QPainter& painter) const override;
    ShapeType shape() const { return shape_; }
    const QPen& pen() const { return pen_; }
    const QBrush& brush() const { return brush_; }
    const QSizeF& ellipse() const { return ellipse_; }

private:
    ShapeType shape_;
    QPen pen_;
    QBrush brush_;
    QSizeF ellipse_;
};

using ElementPtr = std::shared_ptr<const PageElement>;

struct Page {
    int number = 0;
    QSizeF size;  // paper size, 1/96 inch
    std::vector<ElementPtr> elements;

    // Texts of the page in placing order (band by band, top down).
    QStringList texts() const;
    // The first element placed by the printable of that name, or nullptr.
    const PageElement* find(const QString& name) const;
    // Every element placed by the printable of that name.
    std::vector<const PageElement*> findAll(const QString& name) const;
};

}  // namespace corvala::report
