#include "platform/widgets/report.h"

#include "platform/widgets/reportprinters.h"
#include "platform/widgets/reportrenderer.h"

#include <QEventLoop>
#include <QPrinter>

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace corvala::report {

// ---------------------------------------------------------------- Band

Band::Band(BandType type, double height, QObject* report) : QObject(report), Type(type), Height(height) {}

void Band::adopt(Printable* printable)
{
    printable->setParent(this);
}

std::vector<Printable*> Band::printables() const
{
    std::vector<Printable*> result;
    for (QObject* child : children()) {
        if (auto* printable = qobject_cast<Printable*>(child)) {
            result.push_back(printable);
        }
    }
    return result;
}

// ---------------------------------------------------------------- ReportPrinter

ReportPrinter::ReportPrinter(const QString& title, const QSizeF& pageSize, bool finalPass,
                             const QDateTime& runTime)
    : title_(title), pageSize_(pageSize), finalPass_(finalPass), runTime_(runTime)
{
}

ReportPrinter::~ReportPrinter() = default;

QPrinter& ReportPrinter::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageSize(QPageSize(pageSize_ / kUnitsPerInch * 72.0, QPageSize::Point, QString(),
                                        QPageSize::FuzzyMatch));
        printer_->setPageOrientation(pageSize_.width() > pageSize_.height() ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
        printer_->setFullPage(true);
        printer_->setDocName(title_);
        printer_->setFromTo(0, 0);
    }
    return *printer_;
}

bool ReportPrinter::PrinterSetup(QWidget* parent)
{
    return printDialogService().choose(printer(), PageCount(), parent, reportName_);
}

bool ReportPrinter::Print()
{
    lastFailure_ = {};
    const bool printed = PrintPages(printer(), pages_, &lastFailure_);
    printFinished(printed);
    return printed;
}

void ReportPrinter::PreviewClosed()
{
    if (previewClosed_) {
        return;
    }
    previewClosed_ = true;
    emit previewFinished();
}

void ReportPrinter::newPage()
{
    Page page;
    page.number = PageCount() + 1;
    page.size = pageSize_;
    pages_.push_back(std::move(page));
    emit pageAdded(PageCount());
}

void ReportPrinter::addElement(ElementPtr element)
{
    if (pages_.empty()) {
        newPage();
    }
    pages_.back().elements.push_back(std::move(element));
}

// ---------------------------------------------------------------- preview factory

PreviewInterface::~PreviewInterface() = default;

namespace {
PreviewInterface* gPreviewFactory = nullptr;
}

void RegisterPreviewInterface(PreviewInterface* factory)
{
    gPreviewFactory = factory;
}

PreviewInterface* RegisteredPreviewInterface()
{
    return gPreviewFactory;
}

// ---------------------------------------------------------------- Report

namespace {

// Where one printable of a band prints in this run: below a stretching memo
// it moves down, around one it grows with it.
struct Placement {
    Printable* printable;
    double shift = 0;
    double grow = 0;
    double top() const { return printable->Top + shift; }
    double bottom() const { return top() + printable->Height + grow; }
};

// A band as it prints in this run: its enabled printables top down, and its
// height with every stretching memo grown. Disabled printables take no part
// in the layout, wherever they lie.
struct BandLayout {
    std::vector<Placement> items;
    double height = 0;
};

bool overlapsHorizontally(const Printable& a, const Printable& b)
{
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width;
}

// A memo that stretches pushes down what lies below it in its own column and
// grows what frames it; the band keeps the room it had below its lowest
// printable.
BandLayout layOut(const Band& band)
{
    BandLayout layout;
    layout.height = band.Height;
    for (Printable* printable : band.printables()) {
        if (printable->Enabled) {
            layout.items.push_back({printable});
        }
    }
    std::stable_sort(layout.items.begin(), layout.items.end(),
                     [](const Placement& a, const Placement& b) { return a.printable->Top < b.printable->Top; });
    double lowestBottom = 0;
    for (const Placement& item : layout.items) {
        lowestBottom = std::max(lowestBottom, item.printable->Top + item.printable->Height);
    }
    bool stretched = false;
    for (Placement& memo : layout.items) {
        const Printable& m = *memo.printable;
        const double extra = m.StretchedHeight() - m.Height;
        if (extra <= 1e-6) {
            continue;
        }
        stretched = true;
        memo.grow += extra;
        const double memoBottom = m.Top + m.Height;
        for (Placement& other : layout.items) {
            const Printable& o = *other.printable;
            if (&o == &m || !overlapsHorizontally(o, m)) {
                continue;
            }
            if (o.Top >= memoBottom - 1e-6) {
                other.shift += extra;
            } else if (o.Top <= m.Top + 1e-6 && o.Top + o.Height >= memoBottom - 1e-6) {
                other.grow += extra;
            }
        }
    }
    if (stretched) {
        const double roomBelow = std::max(0.0, band.Height - lowestBottom);
        for (const Placement& item : layout.items) {
            layout.height = std::max(layout.height, item.bottom() + roomBelow);
        }
        std::stable_sort(layout.items.begin(), layout.items.end(),
                         [](const Placement& a, const Placement& b) { return a.top() < b.top(); });
    }
    return layout;
}

}  // namespace

// The state of one pass: where the next band goes on the current page.
class Report::Run {
public:
    Run(Report& report, ReportPrinter& printer) : report_(report), printer_(printer) {}

    void execute()
    {
        startPage();
        printDetails();
        printChain(report_.band(BandType::Summary));
        finishPage();
    }

private:
    void printDetails()
    {
        Band* detail = report_.band(BandType::Detail);
        if (!report_.OnNeedData) {
            printChain(detail);
            return;
        }
        while (report_.OnNeedData()) {
            printChain(detail);
        }
    }

    void startPage()
    {
        printer_.newPage();
        y_ = report_.TopMargin;
        pageHasBands_ = false;
        if (printer_.PageCount() == 1) {
            printChain(report_.band(BandType::Title));
        }
        printChain(report_.band(BandType::ColumnHeader));
        pageHasBands_ = false;  // a page of headers alone takes the next band whatever its height
    }

    void finishPage()
    {
        Band* footer = report_.band(BandType::PageFooter);
        if (footer && wantsPrint(*footer)) {
            place(*footer, footerTop(*footer), layOut(*footer).items, true);
        }
        if (report_.OnEndPage) {
            report_.OnEndPage(printer_);
        }
    }

    double footerTop(const Band& footer) const
    {
        return report_.pageSizeUnits().height() - report_.BottomMargin - footer.Height;
    }

    // Bands below this line would run into the footer (or the bottom margin).
    double bottomLimit() const
    {
        Band* footer = report_.band(BandType::PageFooter);
        if (footer && footer->Enabled) {
            return footerTop(*footer);
        }
        return report_.pageSizeUnits().height() - report_.BottomMargin;
    }

    void printChain(Band* band)
    {
        for (; band; band = band->ChildBand) {
            if (!wantsPrint(*band)) {
                continue;  // a vetoed or disabled band's child still gets its own chance
            }
            printBand(*band);
        }
    }

    void printBand(Band& band)
    {
        const BandLayout layout = layOut(band);
        if (!hasVisiblePrintables(layout) && !band.FrameTop) {
            // A band that shows nothing (an empty comment) is never the
            // reason for a new page.
            if (fits(layout.height)) {
                place(band, y_, layout.items, true);
            }
            y_ = std::max(y_, std::min(y_ + layout.height, bottomLimit()));
            return;
        }
        if (!fits(layout.height) && pageHasBands_ && !tallerThanAPage(layout.height)
            && !(band.AllowSplit && startsHere(layout))) {
            newPage();
        }
        if (fits(layout.height)) {
            place(band, y_, layout.items, true);
            y_ += layout.height;
            pageHasBands_ = true;
            return;
        }
        printAcrossPages(band, layout);
    }

    bool fits(double height) const { return y_ + height <= bottomLimit() + 1e-6; }

    // Some printable of a splitting band fits the room left on this page.
    bool startsHere(const BandLayout& layout) const
    {
        const double room = bottomLimit() - y_;
        return std::any_of(layout.items.begin(), layout.items.end(), [room](const Placement& item) {
            return !item.printable->IsBlank() && item.bottom() <= room + 1e-6;
        });
    }

    // Taller than all the room between the top margin and the footer: it
    // cannot fit any page, so it starts where it is.
    bool tallerThanAPage(double height) const { return height > bottomLimit() - report_.TopMargin + 1e-6; }

    static bool hasVisiblePrintables(const BandLayout& layout)
    {
        return std::any_of(layout.items.begin(), layout.items.end(),
                           [](const Placement& item) { return !item.printable->IsBlank(); });
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // A band that does not fit a page is continued on the next pages, cut
    // between its printables and never through one: each page takes the
    // printables that end above its footer, the rest move up to the next
    // page's first free line. Blank printables (an empty memo) decide no cut
    // and are left out, so they never make a page of their own.
    void printAcrossPages(Band& band, const BandLayout& layout)
    {
        std::vector<Placement> rest;
        std::copy_if(layout.items.begin(), layout.items.end(), std::back_inserter(rest),
                     [](const Placement& item) { return !item.printable->IsBlank(); });
        double shift = 0;  // the band line placed at y_
        bool firstPart = true;
        bool onFreshPage = false;  // a page begun for the rest, nothing placed yet
        while (!rest.empty()) {
            const double room = bottomLimit() - y_;
            double cut = std::numeric_limits<double>::max();
            for (const Placement& item : rest) {
                if (item.bottom() - shift > room + 1e-6) {
                    cut = item.top();
                    break;
                }
            }
            const bool besideFits = band.AllowSplit && std::any_of(rest.begin(), rest.end(), [&](const Placement& p) {
                                        return p.bottom() - shift <= room + 1e-6;
                                    });
            if (cut <= rest.front().top() + 1e-6 && !besideFits) {  // nothing of the rest fits here
                const double frontHeight = rest.front().bottom() - rest.front().top();
                if (!onFreshPage && (pageHasBands_ || !tallerThanAPage(frontHeight))) {
                    newPage();
                    onFreshPage = true;
                    continue;
                }
                // A printable taller than an empty page goes on whole, cut at the footer.
                cut = nextTopAfter(rest, cut);
            }
            // A splitting band also places, below the cut, what ends within
            // the room beside a printable that moves on.
            if (band.AllowSplit && cut < std::numeric_limits<double>::max())
                std::stable_partition(rest.begin(), rest.end(), [&](const Placement& p) {
                    return p.top() < cut || p.bottom() - shift <= room + 1e-6;
                });
            const auto firstLeft = std::partition_point(rest.begin(), rest.end(), [&](const Placement& p) {
                return p.top() < cut || (band.AllowSplit && p.bottom() - shift <= room + 1e-6);
            });
            if (firstLeft == rest.begin()) {
                // Every pass must place something, or the pages would never end.
                throw std::runtime_error("The report band " + band.objectName().toStdString()
                                         + " cannot be laid out on the page.");
            }
            const std::vector<Placement> part(rest.begin(), firstLeft);
            rest.erase(rest.begin(), firstLeft);
            place(band, y_ - shift, part, firstPart);
            firstPart = false;
            onFreshPage = false;
            pageHasBands_ = true;
            if (rest.empty()) {
                break;
            }
            shift = std::min_element(rest.begin(), rest.end(), [](const Placement& a, const Placement& b) {
                        return a.top() < b.top();
                    })->top();
            if (band.AllowSplit)
                closeColumns(rest, shift);
            std::stable_sort(rest.begin(), rest.end(),
                             [](const Placement& a, const Placement& b) { return a.top() < b.top(); });
            newPage();
            onFreshPage = true;
        }
        y_ += std::max(0.0, layout.height - shift);
        pageHasBands_ = true;
    }

    // What a splitting band takes on to the next page moves up column by
    // column: a table whose first rows stayed behind beside a chart that
    // moved on continues at the top of the page, not as far down as the rows
    // that stayed behind.
    static void closeColumns(std::vector<Placement>& rest, double shift)
    {
        std::vector<double> columnTops;
        for (const Placement& item : rest) {
            double top = item.top();
            for (const Placement& other : rest)
                if (overlapsHorizontally(*item.printable, *other.printable))
                    top = std::min(top, other.top());
            columnTops.push_back(top);
        }
        for (std::size_t i = 0; i < rest.size(); ++i)
            rest[i].shift -= columnTops[i] - shift;
    }

    static double nextTopAfter(const std::vector<Placement>& items, double top)
    {
        for (const Placement& item : items) {
            if (item.top() > top + 1e-6) {
                return item.top();
            }
        }
        return std::numeric_limits<double>::max();
    }

    static bool wantsPrint(Band& band)
    {
        if (!band.Enabled) {
            return false;
        }
        bool printBand = true;
        if (band.BeforePrint) {
            band.BeforePrint(band, printBand);
        }
        return printBand && band.Enabled;
    }

    void place(Band& band, double top, const std::vector<Placement>& items, bool withFrame)
    {
        const QPointF origin(report_.LeftMargin, top);
        if (band.FrameTop && withFrame) {
            const QRectF line(origin, QSizeF(report_.bandWidth(), 0));
            printer_.addElement(std::make_shared<ShapeElement>(band.objectName(), line, ShapeType::TopAndBottom,
                                                               band.FramePen, Qt::NoBrush));
        }
        for (const Placement& item : items) {
            item.printable->Print(PrintContext{printer_, origin + QPointF(0, item.shift), item.grow});
        }
    }

    Report& report_;
    ReportPrinter& printer_;
    double y_ = 0;
    bool pageHasBands_ = false;
};

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() = default;

Band* Report::addBand(BandType type, const QString& name, double height)
{
    auto* band = new Band(type, height, this);
    band->setObjectName(name);
    return band;
}

Band* Report::band(BandType type) const
{
    for (QObject* child : children()) {
        auto* b = qobject_cast<Band*>(child);
        if (b && b->Type == type) {
            return b;
        }
    }
    return nullptr;
}

QSizeF Report::pageSizeUnits() const
{
    return PageSize.size(QPageSize::Inch) * kUnitsPerInch;
}

double Report::bandWidth() const
{
    return pageSizeUnits().width() - LeftMargin - RightMargin;
}

std::unique_ptr<ReportPrinter> Report::run(bool finalPass)
{
    const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
    auto printer = std::make_unique<ReportPrinter>(ReportTitle, pageSizeUnits(), finalPass, now);
    printer->SetReportName(parent() && !parent()->objectName().isEmpty() ? parent()->objectName() : objectName());
    ReportPrinter* const mine = printer.get();
    QRPrinter = mine;
    if (BeforePrint) {
        BeforePrint();
    }
    Run(*this, *mine).execute();
    if (AfterPrint) {
        AfterPrint();
    }
    return printer;
}

std::unique_ptr<ReportPrinter> Report::Prepare()
{
    auto printer = run(false);
    return printer;
}

std::unique_ptr<ReportPrinter> Report::Generate()
{
    return run(true);
}

void Report::Preview()
{
    PreviewInterface* factory = RegisteredPreviewInterface();
    if (!factory) {
        throw std::logic_error("No report preview window is registered.");
    }
    std::unique_ptr<ReportPrinter> printer = run(true);
    ReportPrinter* const mine = printer.get();
    QEventLoop untilClosed;
    connect(mine, &ReportPrinter::previewFinished, &untilClosed, &QEventLoop::quit);
    factory->Show(mine);
    if (!mine->previewIsClosed()) {
        untilClosed.exec();
    }
    // A run started while this preview was open may own QRPrinter by now;
    // freeing this run's printer leaves that one alone.
}

}  // namespace corvala::report
