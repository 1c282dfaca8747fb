/*
 * Turns designed printables into frozen page elements. Print() moves a printable onto the page,
 * asks the subclass's snapshot() for a copy and hands that to the printer through the context; a
 * null snapshot adds nothing. Text is measured on a 96 dpi image instead of the output device, and
 * the cutting and wrapping helpers hold back some width so lines still fit on a device of another
 * resolution. Charts are copied and laid out at placing time, which leaves only drawing for
 * paint().
 */
#include "platform/widgets/reportprintables.h"

#include "platform/widgets/charthelper.h"
#include "platform/widgets/report.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace corvala::report {

bool PrintContext::finalPass() const
{
    return printer.FinalPass();
}

int PrintContext::pageNumber() const
{
    return printer.PageNumber();
}

QDateTime PrintContext::runTime() const
{
    return printer.RunTime();
}

void PrintContext::add(ElementPtr element) const
{
    printer.addElement(std::move(element));
}

// ---------------------------------------------------------------- Printable

Printable::Printable(QObject* band) : QObject(band) {}

void Printable::setGeometry(double left, double top, double width, double height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void Printable::Print(const PrintContext& context)
{
    if (!Enabled) {
        return;
    }
    // With Top 10 and Height 20 in a band at y = 100, a grow of 5 gives a rectangle from y = 110
    // to 135. The printable's own fields stay unchanged, so the band can be placed again.
    QRectF pageRect = geometry().translated(context.offset);
    pageRect.setHeight(pageRect.height() + context.grow);
    if (ElementPtr element = snapshot(context, pageRect)) {
        context.add(std::move(element));
    }
}

// ---------------------------------------------------------------- text

namespace {

// Text is measured in design units, as on a 96 dpi device.
const QImage& designDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 3780 dots per metre times 0.0254 is 96 dots per inch, which makes one pixel one design
        // unit.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

}  // namespace

QFontMetricsF DesignFontMetrics(const QFont& font)
{
    return QFontMetricsF(font, &designDevice());
}

double DesignTextWidth(const QFont& font, const QStringList& lines)
{
    const QFontMetricsF metrics = DesignFontMetrics(font);
    double width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return width;
}

namespace {

// Devices with another resolution hint glyphs a shade wider or narrower than
// the design: measured text keeps this much in reserve.
constexpr double kDeviceReserve = 0.96;

// The lines of a single-line text cut short where they do not fit `width`,
// in the font as designed: a report never prints a text smaller than its
// band's design.
QStringList fittedLines(const QFont& font, QStringList lines, double width)
{
    // A width of 100 leaves 94 units of room. When the width is too small to leave any, the lines
    // go back uncut.
    const double room = width * kDeviceReserve - 2;
    if (room <= 0 || DesignTextWidth(font, lines) <= room)
        return lines;
    const QFontMetricsF metrics = DesignFontMetrics(font);
    for (QString& line : lines)
        if (metrics.horizontalAdvance(line) > room)
            line = metrics.elidedText(line, Qt::ElideRight, room);
    return lines;
}

// The lines as a word-wrapping text breaks them at `room`: at spaces, and
// inside a word longer than a line.
QStringList wrappedLines(const QFontMetricsF& metrics, const QStringList& lines, double room)
{
    QStringList wrapped;
    for (const QString& line : lines) {
        QString current;
        // Words are added greedily while the joined line fits. An empty input line yields one
        // empty line, so blank lines between paragraphs survive; spaces at the start of a line are
        // dropped, because nothing is joined to an empty current.
        for (const QString& word : line.split(QLatin1Char(' '))) {
            const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(joined) <= room) {
                current = joined;
                continue;
            }
            if (!current.isEmpty())
                wrapped << current;
            current = word;
            // A word wider than the room is split into the longest pieces that fit. Each piece
            // takes at least one character, so the loop ends even if a single glyph is too wide.
            // The remainder stays in current, where following words can join it.
            while (current.size() > 1 && metrics.horizontalAdvance(current) > room) {
                int fits = current.size() - 1;
                while (fits > 1 && metrics.horizontalAdvance(current.left(fits)) > room)
                    --fits;
                wrapped << current.left(fits);
                current = current.mid(fits);
            }
        }
        wrapped << current;
    }
    return wrapped;
}

// The lines of a wrapped text that fit `height` whole, the last one ending
// with an ellipsis where lines are left off.
QStringList heightFittedLines(const QFont& font, const QStringList& lines, double width, double height)
{
    const double room = width * kDeviceReserve - 2;
    const QFontMetricsF metrics = DesignFontMetrics(font);
    if (room <= 0 || metrics.lineSpacing() <= 0)
        return lines;
    const QStringList wrapped = wrappedLines(metrics, lines, room);
    // At least one line is shown, however low the height. A height of 50 with a line spacing of 16
    // gives floor(49 / 16) = 3.
    const int fit = std::max(1, int(std::floor((height - 1) / metrics.lineSpacing())));
    if (wrapped.size() <= fit)
        return lines;
    // With fit = 3, the first two wrapped lines stay as they are, and everything from the third on
    // is joined and cut to one line.
    QStringList shown = wrapped.mid(0, fit - 1);
    // An ellipsis always ends the last line: the text goes on.
    const QString rest = wrapped.mid(fit - 1).join(QLatin1Char(' '));
    const QString ellipsis(QChar(0x2026));
    QString last = metrics.elidedText(rest, Qt::ElideRight, room);
    // elidedText() adds an ellipsis only when the text is too wide. Several short lines joined
    // together may fit, so the mark is then appended here, with its width taken off the room
    // beforehand.
    if (!last.endsWith(ellipsis))
        last = metrics.elidedText(rest, Qt::ElideRight, room - metrics.horizontalAdvance(ellipsis)) + ellipsis;
    shown << last;
    return shown;
}

}  // namespace

QString ReportDateTimeText(const QLocale& locale, const QDateTime& dateTime)
{
    return locale.toString(dateTime, QStringLiteral("dd.MM.yyyy hh:mm"));
}

QString ReportDateText(const QLocale& locale, const QDate& date)
{
    return locale.toString(date, QStringLiteral("dd.MM.yyyy"));
}

// Reverses the room calculation of fittedLines(): a text 94 wide needs (94 + 2) / 0.96 + 0.5 =
// 100.5, which leaves 94.48 of room. The extra half unit keeps rounding from cutting a text that
// just fits. Padding is not included, and snapshot() takes it off the width before fitting.
double WholeTextWidth(const QFont& font, const QString& text)
{
    return (DesignTextWidth(font, {text}) + 2) / kDeviceReserve + 0.5;
}

QString ElidedDesignText(const QFont& font, const QString& text, double width, const QString& keptEnd)
{
    const double room = width * kDeviceReserve - 2;
    if (DesignTextWidth(font, {text + keptEnd}) <= room)
        return text + keptEnd;
    const QFontMetricsF metrics = DesignFontMetrics(font);
    // The kept end claims its room first. If it fills the room alone, the text is dropped entirely
    // and the end is returned whole, even where it is wider than the width.
    const double left = room - metrics.horizontalAdvance(keptEnd);
    return (left > 0 ? metrics.elidedText(text, Qt::ElideRight, left) : QString()) + keptEnd;
}

TextPrintable::TextPrintable(QObject* band) : Printable(band)
{
    Font = QGuiApplication::font();
    Font.setPointSize(10);
}

TextStyle TextPrintable::style() const
{
    TextStyle s;
    s.font = Font;
    s.color = FontColor;
    s.alignment = Alignment | Qt::AlignTop;
    s.wordWrap = WordWrap;
    s.frame = FrameStyle;
    s.transparent = Transparent;
    s.background = Color;
    s.padding = Padding;
    return s;
}

bool TextPrintable::IsBlank() const
{
    // A frame or a filled background is visible without any text. Below, an empty list and lines
    // of nothing but whitespace both count as blank.
    if (!Transparent || FrameStyle.sides != FrameNone)
        return false;
    const QStringList lines = designLines();
    return std::all_of(lines.begin(), lines.end(), [](const QString& line) { return line.trimmed().isEmpty(); });
}

double TextPrintable::printedWidth(const QStringList& lines) const
{
    // Wrapped text keeps its designed width even with AutoSize on, since that width decides where
    // its lines break.
    if (!AutoSize || WordWrap) {
        return Width;
    }
    // A little slack so the last glyph is never clipped on a device whose
    // hinting makes the text a shade wider.
    return DesignTextWidth(Font, lines) + 2 + 2 * Padding;
}

ElementPtr TextPrintable::snapshot(const PrintContext& context, const QRectF& pageRect) const
{
    QStringList lines = printedLines(context);
    QRectF rect = pageRect;
    TextStyle textStyle = style();
    // Cutting comes before the AutoSize step, so the rectangle is measured from the shortened
    // lines.
    if (FitWidth && !WordWrap) {
        lines = fittedLines(Font, lines, Width - 2 * Padding);
    }
    if (FitHeight && WordWrap) {
        // The height passed already includes the context's grow, so a stretched memo is cut only
        // against its stretched height.
        lines = heightFittedLines(Font, lines, Width - 2 * Padding, rect.height());
    }
    if (AutoSize && !WordWrap) {
        const double width = FitWidth ? std::min(Width, printedWidth(lines)) : printedWidth(lines);
        // The alignment decides which part of the rectangle stays put. For a rectangle from x =
        // 100 to 180 and a printed width of 50, right alignment gives 130 to 180, centred 115 to
        // 165, and left 100 to 150.
        if (Alignment & Qt::AlignRight) {
            rect.setLeft(rect.right() - width);
        } else if (Alignment & Qt::AlignHCenter) {
            rect = QRectF(rect.center().x() - width / 2, rect.top(), width, rect.height());
        } else {
            rect.setWidth(width);
        }
    }
    return std::make_shared<TextElement>(objectName(), rect, std::move(lines), std::move(textStyle));
}

Label::Label(QObject* band) : TextPrintable(band)
{
    AutoSize = true;
}

Memo::Memo(QObject* band) : TextPrintable(band)
{
    WordWrap = true;
}

double Memo::StretchedHeight() const
{
    if (!AutoStretch || Lines.isEmpty() || Width <= 0)
        return Height;
    const QFontMetricsF metrics(Font, &designDevice());
    // The height of 1e6 is in effect unlimited, so only the width breaks lines. Measuring at 96 %
    // of the width makes lines break early, so the result errs towards too tall.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, Width * kDeviceReserve, 1e6),
                                               static_cast<int>(Alignment | Qt::AlignTop) | Qt::TextWordWrap,
                                               Lines.join(QLatin1Char('\n')));
    // Slack for a device whose hinting makes the lines a shade taller.
    return std::max(Height, std::ceil(needed.height() + metrics.lineSpacing() / 2 + 2));
}

SysData::SysData(QObject* band) : TextPrintable(band)
{
    AutoSize = true;
}

QStringList SysData::printedLines(const PrintContext& context) const
{
    const QLocale& locale = Locale;
    QString value;
    switch (Data) {
    case DataKind::Date:
        value = ReportDateText(locale, context.runTime().date());
        break;
    case DataKind::Time:
        value = locale.toString(context.runTime().time(), QLocale::ShortFormat);
        break;
    case DataKind::DateTime:
        value = ReportDateTimeText(locale, context.runTime());
        break;
    case DataKind::PageNumber:
        value = QString::number(context.pageNumber());
        break;
    }
    // Text and value are joined without a separator, so a space between them has to be part of
    // Text.
    return {Text + value};
}

// ---------------------------------------------------------------- image, shape

ImagePrintable::ImagePrintable(QObject* band) : Printable(band) {}

ElementPtr ImagePrintable::snapshot(const PrintContext&, const QRectF& pageRect) const
{
    if (Picture.isNull()) {
        return nullptr;
    }
    return std::make_shared<ImageElement>(objectName(), pageRect, Picture, Fit);
}

Shape::Shape(QObject* band) : Printable(band) {}

ElementPtr Shape::snapshot(const PrintContext&, const QRectF& pageRect) const
{
    return std::make_shared<ShapeElement>(objectName(), pageRect, ShapeKind, Pen, Brush);
}

// ---------------------------------------------------------------- chart

ChartElement::ChartElement(QString name, const QRectF& rect, std::shared_ptr<ChartWidget> chart)
    : PageElement(Kind::Chart, std::move(name), rect), chart_(std::move(chart))
{
}

void ChartElement::paint(QPainter& painter) const
{
    // Laid out once when placed: a paint event must not run layouts.
    painter.save();
    // The clip keeps the chart from drawing over its neighbours, and the surrounding save() and
    // restore() keep it from affecting elements painted later.
    painter.setClipRect(rect());
    chart_->scene()->render(&painter, rect(), chart_->sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
}

ChartPrintable::ChartPrintable(QObject* band) : Printable(band), chart_(std::make_unique<ChartWidget>())
{
    // The attribute lets Qt treat the widget as shown, and so lay it out, without a window
    // appearing.
    chart_->setAttribute(Qt::WA_DontShowOnScreen);
}

// Defined here because the header only forward-declares ChartWidget, and unique_ptr needs the
// complete type to delete it.
ChartPrintable::~ChartPrintable() = default;

ElementPtr ChartPrintable::snapshot(const PrintContext& context, const QRectF& pageRect) const
{
    if (!context.finalPass() || pageRect.isEmpty()) {
        return nullptr;
    }
    // The copy is laid out at its design size; the painter maps that to the device.
    auto copy = std::make_shared<ChartWidget>();
    copy->setAttribute(Qt::WA_DontShowOnScreen);
    // Widget sizes are whole pixels, so the size is rounded up: 300.2 becomes 301. It is set
    // before settleLayout() so that the layout is made for the placed size. ChartElement::paint()
    // then scales the scene back into the exact rectangle.
    copy->resize(QSize(static_cast<int>(std::ceil(pageRect.width())), static_cast<int>(std::ceil(pageRect.height()))));
    // Each placing gets its own copy, so refilling chart_ later leaves the pages already made
    // alone.
    copyChart(*copy, *chart_);
    copy->settleLayout();
    return std::make_shared<ChartElement>(objectName(), pageRect, std::move(copy));
}

}  // namespace corvala::report
