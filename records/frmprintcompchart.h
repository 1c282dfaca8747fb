#pragma once
// The comparison chart report `FrmPrintCompChart`: the curve comparison's
// chart over most of the page and below it a legend with one row per
// compared curve (its colour, job, series and curve). The comparison window
// is read through CompChartSource, which the program's wiring fills (tests
// fill it themselves).

#include "app/programwindows.h"
#include "records/reportframe.h"

#include <QString>

#include <array>
#include <vector>

namespace corvala {
class ChartWidget;
class GridAdapter;
}  // namespace corvala

inline constexpr int kLegendMaxRows = 10;

// What the comparison report reads.
struct CompChartSource {
    // `sgCurve`: rows 1 to 10, the compared curves without gaps; column 1
    // filled for a curve, 2 job, 3 series id, 4 series date, 5 series time,
    // 9 curve name, and the curve's colour as the background of column 0.
    const corvala::GridAdapter* list = nullptr;
    const corvala::ChartWidget* chart = nullptr;  // `ChartCompare`
    QString operatorName;                         // the measuring window's `lUser`
};

// The legend's series text: id, " - ", date, a blank and the time as "hh:nn";
// the date alone when the time cannot be read.
QString LegendSeriesText(const QString& id, const QString& date, const QString& time);

class TFrmPrintCompChart : public TReportFrame, public ReportForm {
    Q_OBJECT
public:
    explicit TFrmPrintCompChart(QObject* parent = nullptr);
    ~TFrmPrintCompChart() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }

    corvala::report::Band* BandChart;
    corvala::report::ChartPrintable* rChart;
    corvala::report::Label* rlNo;
    corvala::report::Label* rlJob;
    corvala::report::Label* rlSeries;
    corvala::report::Label* rlCurve;
    corvala::report::Label* rlOColor;
    corvala::report::Label* rlOJob;
    corvala::report::Label* rlOSeries;
    corvala::report::Label* rlOCurve;
    corvala::report::Label* rlUser;
    corvala::report::Label* rlOUser;
    // Legend row r (index r - 1): colour, job, series, curve.
    std::vector<std::array<corvala::report::Label*, 4>> LegendRows;

    // Makes the legend rows from `first` to `last` that do not exist yet, disabled.
    void MakeLegendRows(int first, int last);
    // The chart copied, the form filled from the source, then `RunReport`.
    void PrintComparison(const CompChartSource& source);
    void FillLegend(const CompChartSource& source);

private:
    // The operator's line and the comment follow the legend's last row.
    void PlaceUserAndComment(int legendRows);
    void PlaceLegendColumns();
};
