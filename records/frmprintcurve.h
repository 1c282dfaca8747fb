#pragma once
// The curve report `FrmPrintCurve`: a tone curve as a table and a chart under
// the job header of the current job. From the curve editor it shows the
// reference curve (position and reference); from curve mode also the measured
// value and the difference in the grid's colours, the series with its
// operator and the device that measured it.
//
// The windows it prints from are read through CurveReportSource, which the
// program's wiring fills from the curve editor or the curve measurement
// window (tests fill it themselves).

#include "app/programwindows.h"
#include "records/jobheader.h"
#include "records/reportframe.h"
#include "records/reporttablerows.h"

#include <QString>

#include <memory>

namespace corvala {
class ChartWidget;
class GridAdapter;
}  // namespace corvala

// What the curve report reads of the window it prints from.
struct CurveReportSource {
    // `sgCurveD`: columns 1 Pos. and 2 Ref.; with the measured curve also 5
    // measured and 6 difference, the difference in its tolerance colour.
    const corvala::GridAdapter* grid = nullptr;
    // `Chart`, copied into the report.
    const corvala::ChartWidget* chart = nullptr;
    // `lDate` of the curve measurement window: series id, " - ", date and time.
    QString seriesCaption;
    // `lOrder`: printed as the job's name when the job is gone (or none).
    QString jobCaption;
    // `gCurrentJobId`.
    int jobId = 0;
    // `gPrintMeasCurve`: printed from curve mode with the measured columns.
    bool measured = false;
};

// The series id of a series caption (`GetSeriesId`): the trimmed text before
// its first "-" as a whole number; 0 when there is none.
int SeriesIdOfCaption(const QString& caption);

class TFrmPrintCurve : public TReportFrame, public ReportForm {
    Q_OBJECT
public:
    explicit TFrmPrintCurve(QObject* parent = nullptr);
    ~TFrmPrintCurve() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }
    // The language pass has named the parameter slots (`StoreParamCaptions`).
    void ApplyLanguageTexts() override;

    std::unique_ptr<TJobHeader> Header;
    TTableChartBand Table;
    corvala::report::Band* BandChart;
    corvala::report::Label* rlPos;
    corvala::report::Label* rlRef;
    corvala::report::Label* rlMeas;
    corvala::report::Label* rlDiff;
    TReportTableRows& Rows;
    corvala::report::ChartPrintable* rChart;
    corvala::report::Label* rlUser;
    corvala::report::Label* rlOUser;

    // The chart copied, the form filled from the source, then `RunReport`.
    void PrintCurve(const CurveReportSource& source);
    // Job header, operator and device; reports a failed read once per print.
    void FillJob(const CurveReportSource& source);
    // Table header and rows from the source's grid, and the band's height.
    void FillTable(const CurveReportSource& source);

protected:
    void ReportBeforePrint() override;

private:
    void ShowOperatorAndDevice(const CurveReportSource& source);
    void ShowDevice(const QString& device);
    bool HeaderShown() const;
    bool panelShown = true;
    bool measured = false;
    int jobId = 0;
};
