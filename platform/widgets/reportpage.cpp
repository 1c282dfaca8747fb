/*
 * Draws the frozen elements of a report page with a QPainter and searches a page's elements by
 * name or text. Positions, pen widths and font sizes are in design units, and the painter's own
 * scale maps them to the device. Each element's paint saves the painter before changing it and
 * restores it afterwards, so elements can be painted in sequence without passing on a pen, font or
 * clip. The helpers for frames and single lines do not restore anything and rely on the calling
 * paint for that.
 */
#include "platform/widgets/reportpage.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace corvala::report {

PageElement::~PageElement() = default;

QFont fontForDevice(const QFont& designFont, const QPainter& painter)
{
    QFont font(designFont);
    const QPaintDevice* device = painter.device();
    // A font sized in pixels reports a point size of -1 and passes through unchanged. The
    // resolution test also prevents a division by zero.
    if (font.pointSizeF() > 0 && device && device->logicalDpiY() > 0) {
        // Qt turns points into pixels with the device's resolution and the
        // painter's scale then applies again; undo the first of the two.
        font.setPointSizeF(designFont.pointSizeF() * kUnitsPerInch / device->logicalDpiY());
    }
    return font;
}

namespace {

// Leaves its pen set in the painter, so call it between save and restore.
void paintFrame(QPainter& painter, const QRectF& r, const Frame& frame)
{
    if (frame.sides == FrameNone) {
        return;
    }
    QPen pen(frame.color, frame.width);
    // A square cap runs half the pen width past each end, which fills the corner where two sides
    // meet; flat caps would leave a notch there in thick frames.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (frame.sides & FrameLeft) {
        painter.drawLine(r.topLeft(), r.bottomLeft());
    }
    if (frame.sides & FrameTop) {
        painter.drawLine(r.topLeft(), r.topRight());
    }
    if (frame.sides & FrameRight) {
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (frame.sides & FrameBottom) {
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

// Characters of the scripts the shipped faces carry in a regular weight
// only: a bold text of them gets its weight from a second stroke.
bool hasLettersWithoutBoldFace(const QString& text)
{
    // One such letter is enough: the second stroke then goes over the whole text, Latin letters
    // included.
    for (const QChar c : text) {
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            return true;
        default:
            break;
        }
    }
    return false;
}

// One line of text on the baseline its own font gives it: a line that
// falls back to another face for some letters (Japanese captions in Arial)
// keeps the line of its neighbours in that font.
void drawLine(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text, bool emboldened)
{
    // The painter's font must already come from fontForDevice; measured against the same device,
    // the metrics are then in design units like the box.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double width = metrics.horizontalAdvance(text);
    // Left is the fallback for any other horizontal alignment. Text wider than the box sticks out
    // on the side away from its alignment, or on both sides when centred.
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    double baseline = box.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        baseline = box.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(x, baseline), text);
    if (emboldened)
        painter.drawText(QPointF(x + std::max(0.5, metrics.height() / 28), baseline), text);
}

}  // namespace

TextElement::TextElement(QString name, const QRectF& rect, QStringList lines, TextStyle style)
    : PageElement(Kind::Text, std::move(name), rect), lines_(std::move(lines)), style_(std::move(style))
{
}

void TextElement::paint(QPainter& painter) const
{
    painter.save();
    if (!style_.transparent) {
        painter.fillRect(rect(), style_.background);
    }
    painter.setFont(fontForDevice(style_.font, painter));
    painter.setPen(style_.color);
    int flags = static_cast<int>(style_.alignment);
    if (style_.wordWrap) {
        flags |= Qt::TextWordWrap;
    }
    // The extra unit on each side spares glyph edges that reach slightly over the rectangle.
    painter.setClipRect(rect().adjusted(-1, -1, 1, 1));
    const QRectF box = rect().adjusted(style_.padding, 0, -style_.padding, 0);
    const bool emboldened = style_.font.bold() && hasLettersWithoutBoldFace(text());
    // A single entry can itself contain a line break, so the text is checked as well as the count.
    // Wrapped, multi-line and empty texts go to Qt's own layout.
    if (!style_.wordWrap && lines_.size() == 1 && !text().contains(QLatin1Char('\n'))) {
        drawLine(painter, box, style_.alignment, text(), emboldened);
    } else {
        painter.drawText(box, flags, text());
        if (emboldened)
            painter.drawText(box.translated(std::max(0.5, painter.fontMetrics().height() / 28.0), 0), flags, text());
    }
    // The frame is centred on the rectangle's edge, so the text clip would cut the outer part of a
    // thick line. The final restore brings back the clip the caller had.
    painter.setClipping(false);
    paintFrame(painter, rect(), style_.frame);
    painter.restore();
}

ImageElement::ImageElement(QString name, const QRectF& rect, QImage image, ImageFit fit)
    : PageElement(Kind::Image, std::move(name), rect), image_(std::move(image)), fit_(fit)
{
}

void ImageElement::paint(QPainter& painter) const
{
    if (image_.isNull() || rect().isEmpty()) {
        return;
    }
    const QRectF box = rect();
    const QSizeF natural(image_.width(), image_.height());  // one picture pixel per design unit
    QRectF target;
    switch (fit_) {
    case ImageFit::Stretch:
        target = box;
        break;
    case ImageFit::KeepAspect: {
        // Small pictures are enlarged too. Example: 200 x 100 in a box of 100 x 100 becomes 100 x
        // 50, placed 25 units below the top.
        const QSizeF scaled = natural.scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        break;
    }
    case ImageFit::Center:
        target = QRectF(box.center() - QPointF(natural.width() / 2, natural.height() / 2), natural);
        break;
    case ImageFit::TopLeft:
        target = QRectF(box.topLeft(), natural);
        break;
    }
    painter.save();
    // Center and TopLeft keep the natural size, which may exceed the box; the clip crops the
    // excess, on both sides for Center and at the right and bottom for TopLeft.
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
    painter.restore();
}

ShapeElement::ShapeElement(QString name, const QRectF& rect, ShapeType shape, QPen pen, QBrush brush,
                           QSizeF ellipse)
    : PageElement(Kind::Shape, std::move(name), rect),
      shape_(shape),
      pen_(std::move(pen)),
      brush_(std::move(brush)),
      ellipse_(ellipse)
{
}

// Outlines are not clipped: half the pen width lies outside the rectangle. The brush fills only
// the closed shapes, not the line variants.
void ShapeElement::paint(QPainter& painter) const
{
    painter.save();
    painter.setPen(pen_);
    painter.setBrush(brush_);
    const QRectF r = rect();
    switch (shape_) {
    case ShapeType::Rectangle:
        painter.drawRect(r);
        break;
    case ShapeType::Circle:
        painter.drawEllipse(r);
        break;
    case ShapeType::HorizontalLine:
        // The line runs through the middle of the box, so changing the box height moves it by half
        // the change.
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case ShapeType::VerticalLine:
        painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case ShapeType::TopAndBottom:
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case ShapeType::LeftAndRight:
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.drawLine(r.topRight(), r.bottomRight());
        break;
    case ShapeType::RoundRect:
        // The ellipse is the whole corner ellipse; Qt takes its radii.
        if (ellipse_.width() <= 0 || ellipse_.height() <= 0) {
            painter.drawRect(r);
        } else {
            // Example: a corner ellipse of 20 x 10 gives radii 10 and 5. AbsoluteSize makes them
            // lengths; relative mode would read them as percentages.
            painter.drawRoundedRect(r, ellipse_.width() / 2, ellipse_.height() / 2, Qt::AbsoluteSize);
        }
        break;
    }
    painter.restore();
}

// Follows the element order but skips empty texts, so an index in the result does not identify an
// element.
QStringList Page::texts() const
{
    QStringList result;
    for (const ElementPtr& element : elements) {
        const QString t = element->text();
        if (!t.isEmpty()) {
            result << t;
        }
    }
    return result;
}

// Returns the first match in element order, or nullptr. The pointer is not owned by the caller and
// is valid only while the element exists.
const PageElement* Page::find(const QString& name) const
{
    for (const ElementPtr& element : elements) {
        if (element->name() == name) {
            return element.get();
        }
    }
    return nullptr;
}

// For names that occur more than once on a page; no match gives an empty vector. The pointers have
// the same limited lifetime as the one from find.
std::vector<const PageElement*> Page::findAll(const QString& name) const
{
    std::vector<const PageElement*> result;
    for (const ElementPtr& element : elements) {
        if (element->name() == name) {
            result.push_back(element.get());
        }
    }
    return result;
}

}  // namespace corvala::report
