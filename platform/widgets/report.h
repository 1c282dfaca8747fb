#pragma once
// The report layer: a report of bands, run in two passes. The preparing pass
// counts the pages; the final pass makes the pages that the preview shows and
// the printer or a PDF file receives. Pages are frozen copies (reportpage.h).
//
// Page flow: the title band on the first page, the column header at the top of
// every page, the detail band once or while "need data" says so, the summary
// after the last detail, the page footer at the bottom of every page. A band
// that does not fit above the footer moves to the next page; one that fits no
// page is continued over the next pages, cut between its printables. A band
// grows only with a memo that stretches to show all its lines: what lies
// below the memo in its column moves down, a frame around it grows. Disabled
// printables take no part in the layout, and blank ones (an empty memo)
// never make a page of their own. A band's child band prints directly after
// it, also when the band itself was vetoed or disabled.

#include "platform/widgets/reportpage.h"
#include "platform/widgets/reportprintables.h"
#include "platform/widgets/reportrenderer.h"

#include <QDateTime>
#include <QObject>
#include <QPageSize>
#include <QPointer>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace corvala::report {

enum class BandType { Title, ColumnHeader, Detail, Summary, PageFooter, Child };

class Band : public QObject {
    Q_OBJECT
public:
    Band(BandType type, double height, QObject* report);

    BandType Type;
    double Height;
    bool Enabled = true;
    // The band starts on a page that has room for part of it instead of
    // moving to the next page whole, and what does not fit there continues on
    // the next page. Its printables fill the page column by column: one
    // beside a taller printable that must move on still takes the room left
    // (a table beside its chart). Never cut through a printable.
    bool AllowSplit = false;
    // A line along the band's top edge (the page footer's frame).
    bool FrameTop = false;
    QPen FramePen{Qt::black, 1};
    // Printed directly after this band (a child band).
    Band* ChildBand = nullptr;
    // Run just before the band is placed; clearing printBand vetoes it.
    std::function<void(Band& band, bool& printBand)> BeforePrint;

    // Creates a printable on this band.
    template <class T>
    T* add(const QString& name, double left, double top, double width, double height)
    {
        auto* item = new T(this);
        item->setObjectName(name);
        item->setGeometry(left, top, width, height);
        return item;
    }
    // Moves an existing printable onto this band.
    void adopt(Printable* printable);
    std::vector<Printable*> printables() const;
};

// The pages of one run, and what the preview and the printer do with them.
class ReportPrinter : public QObject {
    Q_OBJECT
public:
    ReportPrinter(const QString& title, const QSizeF& pageSize, bool finalPass, const QDateTime& runTime);
    ~ReportPrinter() override;

    const QString& Title() const { return title_; }
    // The report form that made these pages ("FrmPrintTarget"): reports
    // share titles, their forms do not.
    const QString& ReportName() const { return reportName_; }
    void SetReportName(const QString& name) { reportName_ = name; }
    bool FinalPass() const { return finalPass_; }
    QDateTime RunTime() const { return runTime_; }
    // Pages finished or begun so far.
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page being made (during a run).
    int PageNumber() const { return PageCount(); }
    const std::vector<Page>& pages() const { return pages_; }
    // Page n, 1-based.
    const Page& page(int n) const { return pages_.at(static_cast<std::size_t>(n - 1)); }

    // The printer the pages go to; its settings live as long as this run.
    QPrinter& printer();
    // The print-setup step: the print dialog for this report's printer
    // settings. True when it was accepted (the choice is kept for Print).
    bool PrinterSetup(QWidget* parent = nullptr);
    // The prepared pages to the printer, as the settings say. False when
    // nothing was printed; LastFailure then says why.
    bool Print();
    const PrintFailure& LastFailure() const { return lastFailure_; }

    // The preview showing these pages has closed.
    void PreviewClosed();
    bool previewIsClosed() const { return previewClosed_; }

    // Used by the report while it runs.
    void newPage();
    void addElement(ElementPtr element);

signals:
    void pageAdded(int pageCount);
    void previewFinished();

private:
    QString title_;
    QString reportName_;
    QSizeF pageSize_;
    bool finalPass_;
    QDateTime runTime_;
    std::vector<Page> pages_;
    std::unique_ptr<QPrinter> printer_;
    PrintFailure lastFailure_;
    bool previewClosed_ = false;
};

// The program's preview window factory, registered once at start. Both
// operations create the window and return it without waiting.
class PreviewInterface {
public:
    virtual ~PreviewInterface();
    virtual QWidget* Show(ReportPrinter* printer) = 0;
    virtual QWidget* ShowModal(ReportPrinter* printer) = 0;
};
// Registers the factory (not owned); nullptr removes it.
void RegisterPreviewInterface(PreviewInterface* factory);
PreviewInterface* RegisteredPreviewInterface();

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    QString ReportTitle;
    QPageSize PageSize{QPageSize::A4};
    double LeftMargin = mmToUnits(10);
    double TopMargin = mmToUnits(10);
    double RightMargin = mmToUnits(10);
    double BottomMargin = mmToUnits(10);

    // Run start, before the first page.
    std::function<void()> BeforePrint;
    // End of every page; the printer's page count is the running count.
    std::function<void(ReportPrinter& printer)> OnEndPage;
    // Asked before each repetition of the detail band; without it the
    // detail prints once.
    std::function<bool()> OnNeedData;
    // Run end.
    std::function<void()> AfterPrint;
    // The time printed as "now" by date-time printables (tests fix it).
    std::function<QDateTime()> Clock;

    Band* addBand(BandType type, const QString& name, double height);
    Band* band(BandType type) const;
    // Page size in design units and the width a band has between the margins.
    QSizeF pageSizeUnits() const;
    double bandWidth() const;

    // The preparing pass: every page made, nothing shown, nothing drawn by
    // printables that draw only in the final pass.
    std::unique_ptr<ReportPrinter> Prepare();
    // The final pass without a preview (PDF export, printing without a look).
    std::unique_ptr<ReportPrinter> Generate();
    // The final pass shown in the registered preview window. Returns when the
    // preview has closed; window events go on meanwhile.
    void Preview();

    // The printer of the latest run while it exists (null once freed).
    QPointer<ReportPrinter> QRPrinter;

private:
    class Run;
    std::unique_ptr<ReportPrinter> run(bool finalPass);
};

}  // namespace corvala::report
