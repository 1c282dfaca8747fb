#pragma once
// The one renderer of report pages: preview, printer, PDF file and picture all
// paint through RenderPage, which maps design units (1/96 inch) to the device.

#include "platform/widgets/reportpage.h"

#include <QString>

#include <vector>

class QPainter;
class QPrinter;

namespace corvala::report {

// Paints the page with its corner at the painter's origin, `scale` device
// pixels per design unit (for a device of D dpi at 100 %: D / 96).
void RenderPage(QPainter& painter, const Page& page, double scale);

// The page as a picture at `dpi`, white paper.
QImage RenderPageImage(const Page& page, double dpi = kUnitsPerInch);

// Why pages were not printed: the file a PDF was meant for and the errno
// that refused it; no file when the printer itself could not be opened.
struct PrintFailure {
    QString file;
    int error = 0;
};

// Sends pages to a printer set up by the caller, keeping its page range,
// copies and collation. A printer that prints to a file (a PDF) writes the
// whole document beside the file and renames it over the file only once it
// is complete, so a refused write keeps the earlier file as it was. False
// when nothing was printed; `failure` then says why.
bool PrintPages(QPrinter& printer, const std::vector<Page>& pages, PrintFailure* failure = nullptr);

// Writes the pages to a PDF file, as PrintPages does.
bool WritePdf(const std::vector<Page>& pages, const QString& path, const QString& title = {},
              PrintFailure* failure = nullptr);

}  // namespace corvala::report
