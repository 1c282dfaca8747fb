#pragma once
// The common frame of every report form: the report (A4 portrait, 10 mm
// margins), the title band with the company text and logo, the page footer
// with date, fixed logo, page number and page total, the comment memo, and
// RunReport, the one way any report is produced. Report forms are plain
// objects, never shown; their members are the handles into their report.

#include "platform/widgets/report.h"

#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace corvala {
class ChartWidget;
}

// The open preview window, null when none.
extern QPointer<QWidget> gPreviewHandle;
// The report forms exist (created at start only when a printer is installed).
extern bool gPrintFormsReady;

// What the title band shows: the settings dialog's company memo and logo.
struct TCompanyHeader {
    QStringList lines;
    bool hasLogo = false;  // gHasLogo
    QImage logo;
};
// The settings dialog installs where the header comes from; without one the
// header is empty and carries no logo.
void SetCompanyHeaderSource(std::function<TCompanyHeader()> source);
TCompanyHeader CurrentCompanyHeader();

// Message texts of the report windows by number, from the loaded language;
// the built-in English text where none is loaded.
QString ReportText(int number);
// The locale dates print in: the report's language, never the machine's.
QLocale ReportLocale();

// The report titles: the results list's and every other form's.
inline const QString kResultsReportTitle = QStringLiteral("Corvala Vovur - Print data");
inline const QString kReportTitle = QStringLiteral("Zaruva - Print data");

// The report chart becomes a copy of a window's chart (its series freed, the
// settings taken, then copies of the series), is repainted, and pending
// window events run, as the curve, target and comparison reports need.
void CopyChartIntoReport(corvala::report::ChartPrintable& printable, const corvala::ChartWidget& chart);

class TReportFrame : public QObject {
    Q_OBJECT
public:
    explicit TReportFrame(const QString& reportTitle = kReportTitle, QObject* parent = nullptr);
    ~TReportFrame() override;

    corvala::report::Report* Report;
    corvala::report::Band* BandTitle;
    corvala::report::Memo* rMemoCompany;
    corvala::report::ImagePrintable* rImgLogo;
    corvala::report::Band* BandFooter;
    corvala::report::SysData* rDateTime;
    corvala::report::ImagePrintable* rImgQav;
    corvala::report::SysData* rPageNumber;
    corvala::report::Label* rlTotpages;
    // Each form places the comment in one of its own bands (Band::adopt).
    corvala::report::Memo* rMemoComment;

    // The report printer's page count at the end of the last page of this
    // form's last run.
    int LastPageCount = 0;

    // A preparing run that counts the pages, then the previewed run; returns
    // when the preview has closed.
    void RunReport();

    // The customer's print logo drawn at the top left corner of the footer's
    // fixed logo, which stays where the customer's logo does not cover it.
    void DrawPrintLogo(const QImage& logo);

protected:
    // The form's own steps at run start, after the common ones.
    virtual void ReportBeforePrint() {}
    // The form's own steps at the end of each page.
    virtual void ReportEndPage(corvala::report::ReportPrinter&) {}

private:
    void commonRunStart();
};
