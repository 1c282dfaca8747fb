#include "platform/widgets/reportprinters.h"

#include "platform/dialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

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
// Scripts drive the program without anyone to answer: the print dialog says
// what it would ask and chooses the PDF file the script named, or takes its
// default answer, Cancel.
class NonInteractivePrintDialogService : public PrintDialogService {
public:
    bool choose(QPrinter& printer, int pageCount, QWidget*) override
    {
        const QString file = printToFile();
        if (file.isEmpty()) {
            std::fprintf(stderr, "Print: %s (%d pages) - cancelled\n", qPrintable(printer.docName()), pageCount);
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        std::fprintf(stderr, "Print: %s (%d pages) - %s\n", qPrintable(printer.docName()), pageCount,
                     qPrintable(file));
        return true;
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

bool QtPrintDialogService::choose(QPrinter& printer, int pageCount, QWidget* parent)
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
