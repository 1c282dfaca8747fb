#pragma once
// The printables a report band carries: labels, memos, system data, images,
// shapes and charts. Each keeps its design state; when its band is placed on a
// page it adds a frozen copy of that state (a page element) to the page.
// Geometry is in 1/96 inch relative to the band.

#include "platform/widgets/reportpage.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QObject>
#include <QPointF>

#include <memory>

namespace corvala {
class ChartWidget;
}

namespace corvala::report {

class ReportPrinter;

// Font metrics in design units, as text is laid out on the page.
QFontMetricsF DesignFontMetrics(const QFont& font);
// The width a text's longest line takes when printed, in design units.
double DesignTextWidth(const QFont& font, const QStringList& lines);
// `text` followed by `keptEnd`, the text cut short with an ellipsis where
// both do not fit `width` as printed; `keptEnd` always prints whole.
QString ElidedDesignText(const QFont& font, const QString& text, double width, const QString& keptEnd = {});
// A date and time as every date of a report prints: in the form the program
// stores and shows its dates in ("17.12.2026 10:05"), whatever the language,
// so the date of printing matches the job's, the series' and the results'
// dates on the same page. The locale writes the digits.
QString ReportDateTimeText(const QLocale& locale, const QDateTime& dateTime);
QString ReportDateText(const QLocale& locale, const QDate& date);
// The width a label of `font` that cuts long texts short (FitWidth) needs to
// print `text` whole.
double WholeTextWidth(const QFont& font, const QString& text);

// What a printable needs while its band is being placed.
struct PrintContext {
    ReportPrinter& printer;
    QPointF offset;  // the band's top left corner on the page
    // Height added to the printable's own: a stretching memo's, or that of
    // a frame around it.
    double grow = 0;
    bool finalPass() const;
    int pageNumber() const;
    QDateTime runTime() const;
    void add(ElementPtr element) const;
};

class Printable : public QObject {
    Q_OBJECT
public:
    explicit Printable(QObject* band = nullptr);

    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Enabled = true;

    void setGeometry(double left, double top, double width, double height);
    QRectF geometry() const { return QRectF(Left, Top, Width, Height); }

    // Called for each placing of the band. Adds nothing while disabled.
    virtual void Print(const PrintContext& context);
    // Prints nothing that a reader would see (an empty memo without frame):
    // it takes no part in deciding where a band is cut between pages.
    virtual bool IsBlank() const { return false; }
    // The height it prints with: its own, or more for a memo that stretches
    // to show all its lines.
    virtual double StretchedHeight() const { return Height; }

protected:
    // The frozen copy at `pageRect` (the geometry moved onto the page).
    virtual ElementPtr snapshot(const PrintContext& context, const QRectF& pageRect) const = 0;
};

// Text printables share font, colour, alignment, frame and background.
class TextPrintable : public Printable {
    Q_OBJECT
public:
    explicit TextPrintable(QObject* band = nullptr);

    QFont Font;
    QColor FontColor = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool WordWrap = false;
    Frame FrameStyle;
    bool Transparent = true;
    QColor Color = Qt::white;  // background when not transparent
    // Width follows the text; a right-aligned label keeps its right edge.
    bool AutoSize = false;
    // A single-line text never runs past its width: a text too long for it
    // is cut short with an ellipsis, in its own font size.
    bool FitWidth = false;
    // A wrapped text never runs below its height: the lines that do not fit
    // are left off and the last line shown ends with an ellipsis, in the
    // text's own font size.
    bool FitHeight = false;
    // Room between the frame's left and right edges and the text.
    double Padding = 0;

    bool IsBlank() const override;

protected:
    // The width the lines take when printed: the text's own width while
    // AutoSize is on, else Width.
    double printedWidth(const QStringList& lines) const;
    virtual QStringList printedLines(const PrintContext& context) const = 0;
    // The lines as designed (blank when none holds a character).
    virtual QStringList designLines() const { return {}; }
    ElementPtr snapshot(const PrintContext& context, const QRectF& pageRect) const override;
    TextStyle style() const;
};

class Label : public TextPrintable {
    Q_OBJECT
public:
    explicit Label(QObject* band = nullptr);
    QString Caption;
    // The width the caption prints with (forms place labels after it).
    double PrintedWidth() const { return printedWidth({Caption}); }

protected:
    QStringList printedLines(const PrintContext&) const override { return {Caption}; }
    QStringList designLines() const override { return {Caption}; }
};

class Memo : public TextPrintable {
    Q_OBJECT
public:
    explicit Memo(QObject* band = nullptr);
    QStringList Lines;
    // Grows downwards until every line shows; the band grows with it
    // (report.h says what moves).
    bool AutoStretch = false;

    double StretchedHeight() const override;

protected:
    QStringList printedLines(const PrintContext&) const override { return Lines; }
    QStringList designLines() const override { return Lines; }
};

// Date, time or page number at the moment the band is placed.
class SysData : public TextPrintable {
    Q_OBJECT
public:
    enum class DataKind { Date, Time, DateTime, PageNumber };
    explicit SysData(QObject* band = nullptr);
    DataKind Data = DataKind::DateTime;
    QString Text;  // printed before the value
    QLocale Locale;  // whose short form dates and times take

protected:
    QStringList printedLines(const PrintContext& context) const override;
};

class ImagePrintable : public Printable {
    Q_OBJECT
public:
    explicit ImagePrintable(QObject* band = nullptr);
    QImage Picture;
    ImageFit Fit = ImageFit::KeepAspect;
    bool IsBlank() const override { return Picture.isNull(); }

protected:
    ElementPtr snapshot(const PrintContext& context, const QRectF& pageRect) const override;
};

class Shape : public Printable {
    Q_OBJECT
public:
    explicit Shape(QObject* band = nullptr);
    ShapeType ShapeKind = ShapeType::Rectangle;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::white, Qt::SolidPattern};

protected:
    ElementPtr snapshot(const PrintContext& context, const QRectF& pageRect) const override;
};

// A chart on a page: a copy of the chart as it was when placed, drawn
// straight onto the device, so a printer or PDF file gets its lines and
// texts as vectors.
class ChartElement : public PageElement {
public:
    ChartElement(QString name, const QRectF& rect, std::shared_ptr<ChartWidget> chart);
    void paint(QPainter& painter) const override;
    const ChartWidget& chart() const { return *chart_; }

private:
    std::shared_ptr<ChartWidget> chart_;
};

// A chart on the page. The printable owns a chart that is never shown; the
// report form copies a window's chart into it (copyChart). Only the final
// pass places it; the preparing pass draws nothing.
class ChartPrintable : public Printable {
    Q_OBJECT
public:
    explicit ChartPrintable(QObject* band = nullptr);
    ~ChartPrintable() override;
    ChartWidget* Chart() const { return chart_.get(); }

protected:
    ElementPtr snapshot(const PrintContext& context, const QRectF& pageRect) const override;

private:
    std::unique_ptr<ChartWidget> chart_;
};

}  // namespace corvala::report
