#pragma once
// Printers for reports: the system's printers (CUPS) plus a "PDF file" printer
// that is always there, so reports work on any machine; and the print dialog,
// behind an interface so tests can answer it.

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace corvala::report {

// The name of the printer that writes a PDF file.
QString pdfPrinterName();

// The installed printers: the system's, then "PDF file".
QStringList installedPrinters();
bool printerInstalled();
// Tests replace the list (an empty list: no printer at all); nothing restores it.
void setInstalledPrintersOverride(std::optional<QStringList> printers);

class PrintDialogService {
public:
    virtual ~PrintDialogService();
    // Lets the user choose printer and settings for `printer`, which prints
    // the report `reportName`; true when accepted (the choice is then in
    // `printer`).
    virtual bool choose(QPrinter& printer, int pageCount, QWidget* parent, const QString& reportName) = 0;
};

// The PDF file a scripted run prints to (CORVALAFLEXO_PRINT_TO); empty when none.
QString printToFile();

// A scripted run's "Print: ..." line names the file printed to; it is written
// when the print chosen last has succeeded, and dropped when it failed.
void printFinished(bool printed);

// The service in force: one installed, else Qt's print dialog; when
// CORVALAFLEXO_NONINTERACTIVE=1, without asking, the PDF file
// CORVALAFLEXO_PRINT_TO names, or a cancel when it names none.
PrintDialogService& printDialogService();
// Installs a service (not owned); nullptr restores Qt's.
void setPrintDialogService(PrintDialogService* service);

class QtPrintDialogService : public PrintDialogService {
public:
    bool choose(QPrinter& printer, int pageCount, QWidget* parent, const QString& reportName) override;
};

}  // namespace corvala::report
