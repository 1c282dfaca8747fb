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

// Sends pages to a printer set up by the caller, keeping its page range,
// copies and collation. False when the printer cannot be opened.
bool PrintPages(QPrinter& printer, const std::vector<Page>& pages);

// Writes the pages to a PDF file.
bool WritePdf(const std::vector<Page>& pages, const QString& path, const QString& title = {});

}  // namespace corvala::report
