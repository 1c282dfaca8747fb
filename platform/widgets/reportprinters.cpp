#include "platform/widgets/reportprinters.h"

#include "platform/dialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <utility>

namespace corvala::report {

namespace {
std::optional<QStringList> gPrintersOverride;
PrintDialogService* gPrintDialog = nullptr;
}  // namespace

QString pdfPrinterName()
{
    return QStringLiteral("PDF file");
}

QStringList installedPrinters()
{
    if (gPrintersOverride) {
        return *gPrintersOverride;
    }
    QStringList printers = QPrinterInfo::availablePrinterNames();
    printers << pdfPrinterName();
    return printers;
}

bool printerInstalled()
{
    return !installedPrinters().isEmpty();
}

void setInstalledPrintersOverride(std::optional<QStringList> printers)
{
    gPrintersOverride = std::move(printers);
}

PrintDialogService::~PrintDialogService() = default;

QString printToFile()
{
    return qEnvironmentVariable("CORVALAFLEXO_PRINT_TO");
}

namespace {
// The line of the print chosen last, waiting for the print's outcome.
QString& pendingPrintLine()
{
    static QString line;
    return line;
}
}  // namespace

void printFinished(bool printed)
{
    const QString line = std::exchange(pendingPrintLine(), QString());
    if (printed && !line.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
}

namespace {
// Scripts drive the program without anyone to answer: the print dialog says
// what it would ask and chooses the PDF file the script named, or takes its
// default answer, Cancel.
class NonInteractivePrintDialogService : public PrintDialogService {
public:
    bool choose(QPrinter& printer, int pageCount, QWidget*, const QString& reportName) override
    {
        const QString file = printToFile();
        const QString printed = printedReportText(printer, reportName, pageCount);
        if (file.isEmpty()) {
            std::fprintf(stderr, "Print: %s - cancelled\n", qPrintable(printed));
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        pendingPrintLine() = QStringLiteral("Print: %1 - %2").arg(printed, file);
        return true;
    }

private:
    // The curve and the target report share their title: the form names the one printed.
    static QString printedReportText(const QPrinter& printer, const QString& reportName, int pageCount)
    {
        const QString pages = QStringLiteral("(%1 pages)").arg(pageCount);
        if (reportName.isEmpty())
            return printer.docName() + QLatin1Char(' ') + pages;
        return QStringLiteral("%1 \"%2\" %3").arg(reportName, printer.docName(), pages);
    }
};
}  // namespace

PrintDialogService& printDialogService()
{
    static QtPrintDialogService qtDialog;
    static NonInteractivePrintDialogService scripted;
    if (gPrintDialog) {
        return *gPrintDialog;
    }
    if (nonInteractiveRequested()) {
        return scripted;
    }
    return qtDialog;
}

void setPrintDialogService(PrintDialogService* service)
{
    gPrintDialog = service;
}

bool QtPrintDialogService::choose(QPrinter& printer, int pageCount, QWidget* parent, const QString&)
{
    // Qt's dialog lists the system's printers and always offers printing to
    // a PDF file, so a machine without printers can still print.
    printer.setFromTo(1, std::max(1, pageCount));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvala::report
