#pragma once
// The target report `FrmPrintTarget`: the target check shown in the target
// window, with its caption, the device and target serial numbers, a pass or
// fail mark, the table of the patches in the grid's colours and the chart.
// The target window is read through TargetReportSource, which the program's
// wiring fills (tests fill it themselves).

#include "app/programwindows.h"
#include "records/reportframe.h"
#include "records/reporttablerows.h"

#include <QString>

namespace corvala {
class ChartWidget;
class GridAdapter;
}  // namespace corvala

// What the target report reads of the target window.
struct TargetReportSource {
    // `sgCurveD`: columns 0 patch, 1 reference, 2 measured, 3 difference,
    // the difference in its tolerance colour.
    const corvala::GridAdapter* grid = nullptr;
    const corvala::ChartWidget* chart = nullptr;  // `Chart`
    QString checkCaption;         // `lDate`: check id, date and time
    QString storedTargetSerial;   // `lTargetDB`
    QString currentTargetSerial;  // `lTargetSerial`
    QString deviceSerial;         // `lDeviceSerial`
    QString operatorName;         // `lOperator`
    bool passed = false;          // `ImgActOk` is visible
};

class TFrmPrintTarget : public TReportFrame, public ReportForm {
    Q_OBJECT
public:
    explicit TFrmPrintTarget(QObject* parent = nullptr);
    ~TFrmPrintTarget() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }

    corvala::report::Band* BandOrder;
    corvala::report::Label* rlOTarget;
    corvala::report::Label* rlDeviceSerial;
    corvala::report::Label* rlODeviceSerial;
    corvala::report::Label* rlTargetSerial;
    corvala::report::Label* rlOTargetSerial;
    corvala::report::ImagePrintable* rImgOk;
    corvala::report::ImagePrintable* rImgErr;

    TTableChartBand Table;
    corvala::report::Band* BandChart;
    corvala::report::Label* rlNr;
    corvala::report::Label* rlRef;
    corvala::report::Label* rlMeas;
    corvala::report::Label* rlDiff;
    corvala::report::Label* rlONr;
    corvala::report::Label* rlORef;
    corvala::report::Label* rlOMeas;
    corvala::report::Label* rlODiff;
    TReportTableRows& Rows;
    corvala::report::ChartPrintable* rChart;
    corvala::report::Label* rlUser;
    corvala::report::Label* rlOUser;

    // The chart copied, the form filled from the source, then `RunReport`.
    void PrintTarget(const TargetReportSource& source);
    void FillTarget(const TargetReportSource& source);
};

// The pass and fail marks the form prints.
QImage TargetPassMark();
QImage TargetFailMark();
