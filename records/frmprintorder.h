#pragma once
// The job-list report `FrmPrintOrder`: the jobs the jobs window's grid lists,
// one line each under a shaded column header.

#include "app/programwindows.h"
#include "records/frmorders.h"
#include "records/reportframe.h"

#include <array>

class TFrmPrintOrder : public TReportFrame, public ReportForm, public JobListPrinter {
    Q_OBJECT
public:
    explicit TFrmPrintOrder(QObject* parent = nullptr);
    ~TFrmPrintOrder() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }
    void ApplyLanguageTexts() override;

    // Runs the report over the grid's rows; the number column shows the order
    // number when the settings use it, else the job id.
    void PrintJobList(const corvala::GridAdapter& grid) override;

    corvala::report::Band* BandHeader;
    corvala::report::Shape* rShapeHeaders;
    corvala::report::Label *rlNr, *rlOrder, *rlDate, *rlCustomer, *rlUser;
    corvala::report::Band* BandDetail;
    corvala::report::Label *rlONr, *rlOOrder, *rlODate, *rlOCustomer, *rlOUser;
    corvala::report::Band* BandSummary;

    // The grid row printed last.
    int gJobReportRow = 0;
    // The grid the run reads (not owned) and whether it prints order numbers.
    const corvala::GridAdapter* Grid = nullptr;
    bool OrderNoUsed = false;

protected:
    void ReportBeforePrint() override;

private:
    bool NeedData();
    // The grid columns of the five report columns.
    std::array<int, 5> GridColumns() const;
    // Column widths from the texts the run prints.
    void PlaceColumns();
};
