/*
 * Turns report pages into pixels, printer output or a PDF document, with RenderPage as the common
 * painting step. A print job first becomes a list of 1-based page numbers, with the range applied
 * and copies spelled out where the printer cannot make them. That list is then painted either
 * straight to the printer or, when an output file name is set, into memory and from there to the
 * file. WritePdf only prepares a printer object and hands it to PrintPages, so both ways share the
 * range, copy and failure handling.
 */
#include "platform/widgets/reportrenderer.h"

#include "platform/atomicfile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cerrno>
#include <cmath>

namespace corvala::report {

void RenderPage(QPainter& painter, const Page& page, double scale)
{
    // Paired with the restore below: without it the scale would multiply from page to page when
    // one painter serves a whole print job.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    for (const ElementPtr& element : page.elements) {
        element->paint(painter);
    }
    painter.restore();
}

QImage RenderPageImage(const Page& page, double dpi)
{
    const double scale = dpi / kUnitsPerInch;
    // Rounding up keeps a partly covered last pixel: 794 units at 150 dpi give 1240.6, so the
    // picture is 1241 pixels wide.
    const QSize size(static_cast<int>(std::ceil(page.size.width() * scale)),
                     static_cast<int>(std::ceil(page.size.height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    // QImage stores its resolution per metre: 96 dpi / 0.0254 rounds to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialised memory, so it must be filled before anything is painted on
    // it.
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, page, scale);
    return image;
}

namespace {

// The pages the printer's range asks for, 1-based, in order.
std::vector<int> pagesInRange(const QPrinter& printer, int pageCount)
{
    int first = 1;
    int last = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        // The range is cut to the pages that exist: 2 to 9 of 5 pages gives 2 to 5, and an end of
        // 0 means up to the last page. A start beyond the last page leaves the list empty.
        last = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

// When the printer cannot make copies itself (a PDF file), the pages are sent
// as often as asked, collated or page by page.
std::vector<int> printSequence(const QPrinter& printer, const std::vector<int>& pages)
{
    // A printer that makes copies itself gets each page once. Otherwise pages 1 and 2 in two
    // copies become 1, 2, 1, 2 when collated and 1, 1, 2, 2 when not.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<int> sequence;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c) {
            sequence.insert(sequence.end(), pages.begin(), pages.end());
        }
    } else {
        for (int page : pages) {
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), page);
        }
    }
    return sequence;
}

}  // namespace

namespace {

bool paintSequence(QPagedPaintDevice& device, int resolution, const std::vector<Page>& pages,
                   const std::vector<int>& sequence)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const double scale = resolution / kUnitsPerInch;
    bool first = true;
    for (int number : sequence) {
        // Beginning to paint already opens the first page, so a new one is asked for only from the
        // second on; otherwise the output would start with a blank sheet.
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        RenderPage(painter, pages[static_cast<std::size_t>(number - 1)], scale);
    }
    return painter.end();
}

// The document is made in memory and stored in one atomic step: the writer
// of a PDF file does not report a full disk, and would have cut the earlier
// file short before it began.
bool printToFile(QPrinter& printer, const std::vector<Page>& pages, const std::vector<int>& sequence,
                 PrintFailure* failure)
{
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    QPdfWriter writer(&document);
    writer.setResolution(printer.resolution());
    QPageLayout layout = printer.pageLayout();
    // Full-page mode puts the painter's origin at the corner of the paper, not of the margins,
    // which is where RenderPage expects it.
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    const QString file = printer.outputFileName();
    if (!paintSequence(writer, writer.resolution(), pages, sequence)) {
        if (failure) {
            *failure = {file, EIO};
        }
        return false;
    }
    document.close();
    if (const int error = writeFileAtomically(file, document.data())) {
        if (failure) {
            *failure = {file, error};
        }
        return false;
    }
    return true;
}

}  // namespace

bool PrintPages(QPrinter& printer, const std::vector<Page>& pages, PrintFailure* failure)
{
    const std::vector<int> sequence = printSequence(printer, pagesInRange(printer, static_cast<int>(pages.size())));
    // An empty sequence counts as success: nothing is painted and no file is touched.
    if (sequence.empty()) {
        return true;
    }
    printer.setFullPage(true);
    if (!printer.outputFileName().isEmpty()) {
        return printToFile(printer, pages, sequence, failure);
    }
    if (!paintSequence(printer, printer.resolution(), pages, sequence)) {
        if (failure) {
            *failure = {};
        }
        return false;
    }
    return true;
}

bool WritePdf(const std::vector<Page>& pages, const QString& path, const QString& title, PrintFailure* failure)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("CorvalaFlexo"));
    if (!pages.empty()) {
        const QSizeF size = pages.front().size;
        // Design units become points: a width of 794 units is 794 / 96 * 72 = 595.5 points. The
        // fuzzy match lets a size that is off by such a fraction still count as a standard paper
        // size.
        printer.setPageSize(QPageSize(size / kUnitsPerInch * 72.0, QPageSize::Point, QString(),
                                      QPageSize::FuzzyMatch));
    }
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    return PrintPages(printer, pages, failure);
}

}  // namespace corvala::report
