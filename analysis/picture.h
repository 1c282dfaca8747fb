#pragma once
// How the analysis sees and marks pictures without widgets: a view over the
// rows of a 24-bit picture (bytes blue, green, red), a canvas it draws its
// marks through, a progress callback in place of the gauge, and an error sink
// in place of the message box the analysis raised itself.

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace corvala {

// A shallow view of a 24-bit picture; rows are never assumed packed.
struct PictureView {
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    std::uint8_t* bytes = nullptr;

    std::uint8_t* row(int y) const { return bytes + static_cast<qsizetype>(y) * stride; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The view of a QImage::Format_BGR888 picture; any other format is an AnalysisError.
PictureView viewOf(QImage& image);
PictureView viewOf(const QImage& image);

// Channel value of a pixel: byte 0..2, or 255 minus the largest byte for 3.
inline int channelValue(const std::uint8_t* pixel, int channel)
{
    if (channel >= 0 && channel <= 2)
        return pixel[channel];
    int largest = pixel[0];
    if (pixel[1] > largest) largest = pixel[1];
    if (pixel[2] > largest) largest = pixel[2];
    return 255 - largest;
}

// The run-time error that stops an analysis; the measuring window's handler shows it.
class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const QString& text);
    QString text() const;
};

// The gauge: receives 0..100.
using ProgressCallback = std::function<void(int percent)>;
inline void reportProgress(const ProgressCallback& gauge, int percent)
{
    if (gauge)
        gauge(percent);
}

// Messages the analysis shows by itself (the allocation failure box). By
// default they go to the dialogs service as an error box with OK and Cancel.
using ErrorSink = std::function<void(const QString& caption, const QString& text)>;
void setAnalysisErrorSink(ErrorSink sink);
void showAnalysisError(const QString& caption, const QString& text);

// What the analysis draws on: the picture's canvas or its own overlay. Lines
// follow the platform's MoveTo/LineTo rule: the end point of a line is not set.
class AnalysisCanvas {
public:
    virtual ~AnalysisCanvas();

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual QRgb pixel(int x, int y) const = 0;
    virtual void setPixel(int x, int y, QRgb colour) = 0;
    // Copies an 8-bit picture through its 256-colour palette onto the canvas at (0, 0).
    virtual void drawIndexed(const std::uint8_t* values, int width, int height, qsizetype stride,
                             const QRgb* palette) = 0;

    void setPenColor(QRgb colour) { pen = colour; }
    QRgb penColor() const { return pen; }
    void moveTo(int x, int y) { penPosition = QPoint(x, y); }
    void lineTo(int x, int y);
    // A closed outline through the points (brush clear).
    void polygon(const QPoint* points, int count);

protected:
    // Sets one pixel in the pen colour; out-of-canvas points are ignored.
    virtual void plot(int x, int y) = 0;

private:
    QRgb pen = qRgb(0, 0, 0);
    QPoint penPosition;
};

// A canvas over a 24-bit QImage (Format_BGR888), the measuring window's picture.
class ImageCanvas : public AnalysisCanvas {
public:
    explicit ImageCanvas(QImage& image);

    int width() const override;
    int height() const override;
    QRgb pixel(int x, int y) const override;
    void setPixel(int x, int y, QRgb colour) override;
    void drawIndexed(const std::uint8_t* values, int width, int height, qsizetype stride,
                     const QRgb* palette) override;

protected:
    void plot(int x, int y) override;

private:
    QImage& image;
};

}  // namespace corvala
