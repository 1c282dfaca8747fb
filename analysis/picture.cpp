/*
 * Gives 24-bit pictures, held as blue, green, red bytes, to the analysis as raw views and as a
 * drawing canvas, and reports analysis failures. A view is made only for that format and refuses
 * others by throwing, while the canvas converts its image first. Lines and polygons are stepped
 * pixel by pixel through plot, which ends in a bounds-checked write. Indexed pictures skip that
 * path: the palette is examined once, then one of two row loops writes straight into the clipped
 * rows.
 */
#include "analysis/picture.h"

#include "analysis/pixelloop.h"

#include "platform/dialogs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace corvala {

namespace {
ErrorSink& errorSink()
{
    // Built at the first call, so the sink can be set or used during static initialisation
    // elsewhere.
    static ErrorSink sink;
    return sink;
}

PictureView makeView(const QImage& image, std::uint8_t* bytes)
{
    // A null image has an invalid format, so it is refused here too and no view with null bytes is
    // returned.
    if (image.format() != QImage::Format_BGR888)
        throw AnalysisError(QStringLiteral("The picture is not a 24-bit picture."));
    PictureView view;
    view.width = image.width();
    view.height = image.height();
    // Rows may be padded: five pixels take 15 bytes, but an image allocated by Qt has a stride of
    // 16. Step between rows by this, not by 3 * width.
    view.stride = image.bytesPerLine();
    view.bytes = bytes;
    return view;
}
}  // namespace

// bits() detaches an image that shares its data, so writes through the view don't reach other
// copies. The view owns nothing and must not outlive the image's buffer.
PictureView viewOf(QImage& image)
{
    return makeView(image, image.isNull() ? nullptr : image.bits());
}

// constBits() does not detach, so the bytes may be shared with other images and must not be
// written.
PictureView viewOf(const QImage& image)
{
    // The view is shallow like a span; read-only callers take it by const reference.
    return makeView(image, const_cast<std::uint8_t*>(image.isNull() ? nullptr : image.constBits()));
}

// Stored as UTF-8, which text() decodes again, so non-ASCII messages survive the trip through
// what().
AnalysisError::AnalysisError(const QString& text) : std::runtime_error(text.toStdString()) {}

QString AnalysisError::text() const
{
    return QString::fromStdString(what());
}

void setAnalysisErrorSink(ErrorSink sink)
{
    // An empty sink brings back the dialog in showAnalysisError.
    errorSink() = std::move(sink);
}

void showAnalysisError(const QString& caption, const QString& text)
{
    if (errorSink()) {
        errorSink()(caption, text);
        return;
    }
    dialogs().message(DialogIcon::Error, caption, text, ButtonsOkCancel, DialogButton::Ok);
}

AnalysisCanvas::~AnalysisCanvas() = default;

void AnalysisCanvas::lineTo(int x, int y)
{
    // Bresenham from the pen position; the end point is left unset.
    int x0 = penPosition.x();
    int y0 = penPosition.y();
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    // From (0,0) to (3,1) the error starts at 3 - 1 = 2 and the loop plots (0,0), (1,0) and (2,1),
    // stopping at (3,1).
    int error = dx + dy;
    while (x0 != x || y0 != y) {
        plot(x0, y0);
        // Both tests use the value from before either step, so one pass can move in x and y
        // together, which gives the diagonal steps.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    penPosition = QPoint(x, y);
}

void AnalysisCanvas::polygon(const QPoint* points, int count)
{
    if (count <= 0)
        return;
    moveTo(points[0].x(), points[0].y());
    for (int i = 1; i < count; ++i)
        lineTo(points[i].x(), points[i].y());
    // Each edge omits its end, which the next edge plots as its start; this closing edge adds the
    // last corner. A single point therefore draws nothing.
    lineTo(points[0].x(), points[0].y());
}

ImageCanvas::ImageCanvas(QImage& target) : image(target)
{
    // The pixel access and row loops below assume three bytes per pixel, blue first.
    if (image.format() != QImage::Format_BGR888)
        image = image.convertToFormat(QImage::Format_BGR888);
}

int ImageCanvas::width() const
{
    return image.width();
}

int ImageCanvas::height() const
{
    return image.height();
}

QRgb ImageCanvas::pixel(int x, int y) const
{
    // Outside the image the answer is black, which a caller can't tell from a black pixel.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return qRgb(0, 0, 0);
    const std::uint8_t* p = image.constScanLine(y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

void ImageCanvas::setPixel(int x, int y, QRgb colour)
{
    // Dropping outside pixels lets lines run past the edges.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    std::uint8_t* p = image.scanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(qBlue(colour));
    p[1] = static_cast<std::uint8_t>(qGreen(colour));
    p[2] = static_cast<std::uint8_t>(qRed(colour));
}

void ImageCanvas::plot(int x, int y)
{
    setPixel(x, y, penColor());
}

namespace {

using PaletteBytes = std::array<std::array<std::uint8_t, 4>, 256>;

// A palette that is the grey of each index but for a few entries, as the
// segmentation's overlay has it. Unused slots repeat the last odd entry.
struct FewOddEntries {
    static constexpr int kMost = 4;
    int count = 0;
    std::array<std::uint8_t, kMost> value{};
    std::array<std::array<std::uint8_t, 3>, kMost> bytes{};
};

// False when more than FewOddEntries::kMost entries are not their grey.
bool findFewOddEntries(const PaletteBytes& bytes, FewOddEntries& odd)
{
    for (int i = 0; i < 256; ++i) {
        const auto& b = bytes[static_cast<std::size_t>(i)];
        if (b[0] == i && b[1] == i && b[2] == i)
            continue;
        // A fifth odd entry ends the search with odd only partly describing the palette, so it
        // must not be used for drawing.
        if (odd.count == FewOddEntries::kMost)
            return false;
        const auto k = static_cast<std::size_t>(odd.count++);
        odd.value[k] = static_cast<std::uint8_t>(i);
        odd.bytes[k] = {b[0], b[1], b[2]};
    }
    // The row loop compares all four slots, so spare ones must be harmless. With odd entries 7 and
    // 200, slots 2 and 3 repeat 200. With none, the zeroed slots map 0 to black, its own grey.
    for (int k = std::max(odd.count, 1); k < FewOddEntries::kMost; ++k) {
        odd.value[static_cast<std::size_t>(k)] = odd.value[static_cast<std::size_t>(k - 1)];
        odd.bytes[static_cast<std::size_t>(k)] = odd.bytes[static_cast<std::size_t>(k - 1)];
    }
    return true;
}

// Each pixel is its grey unless it is one of the odd entries: compares and
// selects the compiler turns into vectors.
CORVALA_PIXEL_LOOP
void drawMostlyGreyRow(const std::uint8_t* __restrict source, std::uint8_t* __restrict target, int columns,
                       FewOddEntries odd)
{
    for (int x = 0; x < columns; ++x) {
        const std::uint8_t v = source[x];
        std::uint8_t b0 = v;
        std::uint8_t b1 = v;
        std::uint8_t b2 = v;
        for (std::size_t k = 0; k < FewOddEntries::kMost; ++k) {
            const bool hit = v == odd.value[k];
            b0 = hit ? odd.bytes[k][0] : b0;
            b1 = hit ? odd.bytes[k][1] : b1;
            b2 = hit ? odd.bytes[k][2] : b2;
        }
        target[3 * x] = b0;
        target[3 * x + 1] = b1;
        target[3 * x + 2] = b2;
    }
}

// Any palette: each pixel is written as four bytes, the fourth being
// overwritten by the next pixel; the last pixel gets its three bytes only.
void drawRowThroughPalette(const std::uint8_t* source, std::uint8_t* target, int columns, const PaletteBytes& bytes)
{
    // The four-byte copy spills one byte into the next pixel, so pixels must be written left to
    // right.
    for (int x = 0; x < columns - 1; ++x)
        std::memcpy(target + 3 * x, bytes[source[x]].data(), 4);
    // Three bytes here keep the write inside the row. At least one column is required, which
    // drawIndexed ensures.
    std::memcpy(target + 3 * (columns - 1), bytes[source[columns - 1]].data(), 3);
}

}  // namespace

void ImageCanvas::drawIndexed(const std::uint8_t* values, int width, int height, qsizetype stride,
                              const QRgb* palette)
{
    const int rows = std::min(height, image.height());
    const int columns = std::min(width, image.width());
    if (columns <= 0)
        return;
    PaletteBytes bytes{};
    // The palette must hold 256 colours, whichever values occur. The fourth byte is filler for the
    // four-byte copy.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = {static_cast<std::uint8_t>(qBlue(palette[i])), static_cast<std::uint8_t>(qGreen(palette[i])),
                    static_cast<std::uint8_t>(qRed(palette[i])), 0};
    FewOddEntries odd;
    const bool mostlyGrey = findFewOddEntries(bytes, odd);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* source = values + static_cast<qsizetype>(y) * stride;
        if (mostlyGrey)
            drawMostlyGreyRow(source, image.scanLine(y), columns, odd);
        else
            drawRowThroughPalette(source, image.scanLine(y), columns, bytes);
    }
}

}  // namespace corvala
