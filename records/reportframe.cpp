/*
 * Sets up a report with a title band, a page footer and a comment memo, and fills them when a run
 * begins. The BeforePrint handler refreshes this content from the company header source,
 * FrmPrintSelect and the report's locale, then calls the ReportBeforePrint hook. OnEndPage records
 * the page count in LastPageCount, which the next run prints as its total; RunReport therefore
 * prepares once before the preview. The report texts come from the language table, with built-in
 * ones behind it.
 */
#include "records/reportframe.h"

#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/makerlogo.h"
#include "app/pcheck.h"
#include "platform/widgets/charthelper.h"
#include "records/frmprintselect.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPlainTextEdit>

using namespace corvala::report;

// A QPointer turns null when its widget is deleted, so a closed preview leaves no dangling
// pointer.
QPointer<QWidget> gPreviewHandle;
bool gPrintFormsReady = false;

namespace {

std::function<TCompanyHeader()> gCompanyHeaderSource;

QString BuiltInReportText(int number)
{
    static const QHash<int, QString> texts = {
        {84, QStringLiteral("Curve report")},
        {190, QStringLiteral("No printer is installed. Please install a printer first.")},
        {303, QStringLiteral("Preview")},
        {304, QStringLiteral("Page")},
        {305, QStringLiteral("Previous page")},
        {306, QStringLiteral("Next page")},
        {307, QStringLiteral("Zoom out")},
        {308, QStringLiteral("Zoom in")},
        {309, QStringLiteral("Print")},
        {310, QStringLiteral("Close")},
        {350, QStringLiteral("Job list")},
        {353, QStringLiteral("Customer list")},
        {553, QStringLiteral("Zoom")},
    };
    // A number missing from the table gives an empty string.
    return texts.value(number);
}

// Frame geometry, 1/96 inch.
constexpr double kTitleHeight = 136;
constexpr double kLogoWidth = 240;
constexpr double kLogoHeight = 130;
constexpr double kFooterHeight = 32;
constexpr double kTotalWidth = 48;

}  // namespace

void SetCompanyHeaderSource(std::function<TCompanyHeader()> source)
{
    gCompanyHeaderSource = std::move(source);
}

TCompanyHeader CurrentCompanyHeader()
{
    // With no source set, the header is a default-constructed one.
    return gCompanyHeaderSource ? gCompanyHeaderSource() : TCompanyHeader{};
}

QString ReportText(int number)
{
    const QString text = LangText(number);
    return text.isEmpty() ? BuiltInReportText(number) : text;
}

QLocale ReportLocale()
{
    return LanguageLocale(gLanguage);
}

void CopyChartIntoReport(ChartPrintable& printable, const corvala::ChartWidget& chart)
{
    corvala::ChartWidget& reportChart = *printable.Chart();
    corvala::copyChart(reportChart, chart);
    // The band under the window's selected point is the window's, not the report's.
    reportChart.setBackImage(QImage());
    reportChart.viewport()->update();
    // This handles every waiting event, not just the chart's repaint, so timers and other handlers
    // may run before the function returns.
    QCoreApplication::processEvents();
}

TReportFrame::TReportFrame(const QString& reportTitle, QObject* parent)
    : QObject(parent), Report(new corvala::report::Report(this))
{
    Report->ReportTitle = reportTitle;
    const double width = Report->bandWidth();

    BandTitle = Report->addBand(BandType::Title, QStringLiteral("BandTitle"), kTitleHeight);
    // The memo stops 16 short of the logo: at a band width of 700 it ends at 444 and the logo
    // starts at 460.
    rMemoCompany = BandTitle->add<Memo>(QStringLiteral("rMemoCompany"), 0, 0, width - kLogoWidth - 16, kLogoHeight);
    rMemoCompany->Font.setPointSize(12);
    rMemoCompany->Font.setBold(true);
    rMemoCompany->WordWrap = true;
    // A long company text keeps to the title band, its last line ending "…".
    rMemoCompany->FitHeight = true;
    rImgLogo = BandTitle->add<ImagePrintable>(QStringLiteral("rImgLogo"), width - kLogoWidth, 0, kLogoWidth,
                                              kLogoHeight);
    rImgLogo->Fit = ImageFit::KeepAspect;

    BandFooter = Report->addBand(BandType::PageFooter, QStringLiteral("BandFooter"), kFooterHeight);
    BandFooter->FrameTop = true;
    rDateTime = BandFooter->add<SysData>(QStringLiteral("rDateTime"), 0, 8, 200, 18);
    rDateTime->Data = SysData::DataKind::DateTime;
    rDateTime->Font.setPointSize(8);
    rImgQav = BandFooter->add<ImagePrintable>(QStringLiteral("rImgQav"), width / 2 - 60, 4, 120, 24);
    rImgQav->Fit = ImageFit::KeepAspect;
    rImgQav->Picture = builtInMakerLogo();
    // The right-aligned number ends where rlTotpages begins, so the two read as one, such as 3/12.
    rPageNumber = BandFooter->add<SysData>(QStringLiteral("rPageNumber"), width - kTotalWidth - 80, 8, 80, 18);
    rPageNumber->Data = SysData::DataKind::PageNumber;
    rPageNumber->Alignment = Qt::AlignRight;
    rlTotpages = BandFooter->add<Label>(QStringLiteral("rlTotpages"), width - kTotalWidth, 8, kTotalWidth, 18);

    // The memo is created with the frame as parent and outside both bands; its place in the report
    // is not decided here.
    rMemoComment = new Memo(this);
    rMemoComment->setObjectName(QStringLiteral("rMemoComment"));
    rMemoComment->Font.setItalic(true);
    rMemoComment->setGeometry(0, 0, width, 40);
    rMemoComment->AutoStretch = true;

    Report->BeforePrint = [this] {
        // The common part goes first, so ReportBeforePrint can still change what it has set, such
        // as a band's Enabled.
        commonRunStart();
        ReportBeforePrint();
    };
    Report->OnEndPage = [this](ReportPrinter& printer) {
        // The count is stored at every page end, so after the last page it holds the total; the
        // hook already sees the new value.
        LastPageCount = printer.PageCount();
        ReportEndPage(printer);
    };
}

TReportFrame::~TReportFrame() = default;

void TReportFrame::DrawPrintLogo(const QImage& logo)
{
    // Starts from the built-in picture each time, so logos from earlier calls do not pile up.
    QImage picture = builtInMakerLogo();
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), logo);
    // The painter has to let go of the picture before it is handed on.
    painter.end();
    rImgQav->Picture = picture;
}

void TReportFrame::commonRunStart()
{
    // With no count yet this prints /1; after a run of 12 pages it prints /12.
    rlTotpages->Caption = QStringLiteral("/") + QString::number(LastPageCount != 0 ? LastPageCount : 1);
    rDateTime->Locale = ReportLocale();

    const QString comment = FrmPrintSelect ? FrmPrintSelect->MemoComment->toPlainText() : QString();
    // Splitting an empty text would give one empty line, so an empty comment gets no lines at all.
    rMemoComment->Lines = comment.isEmpty() ? QStringList{} : comment.split(QLatin1Char('\n'));

    const TCompanyHeader header = CurrentCompanyHeader();
    rMemoCompany->Lines = header.lines;
    rImgLogo->Enabled = header.hasLogo;
    // An empty image replaces any logo left from an earlier run.
    rImgLogo->Picture = header.hasLogo ? header.logo : QImage();

    // Without the selection form both bands print. The flag is written in both directions, so a
    // band switched off for one run can return in the next.
    BandTitle->Enabled = !FrmPrintSelect || FrmPrintSelect->CheckHeader->isChecked();
    BandFooter->Enabled = !FrmPrintSelect || FrmPrintSelect->CheckFooter->isChecked();
}

void TReportFrame::RunReport()
{
    // The preparing run only counts the pages (LastPageCount); its printer
    // goes at once.
    Report->Prepare().reset();
    // Has to follow the preparing run, whose page count it shows as the total.
    Report->Preview();
}
