#pragma once
// The job header of the job reports: job name, number and date, customer
// with address, series and job comment, and below it the parameter panel of
// up to 20 job parameters with the device. The job-picture report and the
// curve report put it under their title band. Job and customer are read with
// bound values; a failed read is reported and the header prints what it has.

#include "platform/widgets/report.h"
#include "records/jobstore.h"

#include <QString>

#include <array>
#include <functional>

class TQRRoundRect;

inline constexpr int kParamSlots = 20;
// The names of the 20 parameter slots (index 1 to 20; 0 unused), as the
// language pass left them on the job header's name labels.
extern std::array<QString, kParamSlots + 1> gsParamCaptions;

// Where the filled parameters go: press fields (columns 6 to 9) first, then
// plate fields (10 to 24), in column order without gaps, and the device in
// the slot after them.
struct ParamPlacement {
    int pressCount = 0;  // P
    int plateCount = 0;  // Q
    // slotColumn[s]: the job column in slot s, 0 when the slot holds none.
    std::array<int, kParamSlots + 1> slotColumn{};
    int deviceSlot() const { return pressCount + plateCount + 1; }
    bool lineShown() const { return pressCount > 0 && plateCount > 0; }
    // The panel's height: room for the press block when it has fields, and
    // for the plate fields with one row below them for the device.
    double panelHeight() const;
};
ParamPlacement PlaceParams(const JobRow& job);

// What the header reads of other windows.
struct JobHeaderSources {
    // The settings dialog's `CheckOrderNo`.
    std::function<bool()> orderNoShown;
    // The measuring window's operator label `lUser`.
    std::function<QString()> operatorName;
    // The job caption of the curve window, printed for a job that is gone.
    std::function<QString()> missingJobName;
};

class TJobHeader {
public:
    // Creates `BandOrder` with `BandOrderDetails` as its child and hangs
    // them below `parent` (the title band).
    TJobHeader(corvala::report::Report* report, corvala::report::Band* parent);

    corvala::report::Band* BandOrder;
    corvala::report::Label* rlOOrder;
    corvala::report::Label* rlOrdernr;
    corvala::report::Label* rlOOrdernr;
    corvala::report::Label* rlDate;
    corvala::report::Label* rlODate;
    corvala::report::Label* rlCustomer;
    corvala::report::Label* rlOCustomer;
    corvala::report::Label* rlOAddress;
    corvala::report::Label* rlOCity;
    corvala::report::Label* rlOCountry;
    corvala::report::Label* rlOState;
    corvala::report::Label* rlSeries;
    corvala::report::Label* rlOSeries;
    corvala::report::Memo* rmComment;
    // The operator, shown by the report that carries the header.
    corvala::report::Label* rlOUser = nullptr;

    corvala::report::Band* BandOrderDetails;
    TQRRoundRect* rPanel;
    corvala::report::Shape* rLine;
    // Slot s: name label N[s], value label V[s] (index 0 unused).
    std::array<corvala::report::Label*, kParamSlots + 1> N{};
    std::array<corvala::report::Label*, kParamSlots + 1> V{};
    // Never printed: the device of the picture, for the device pair.
    corvala::report::Label* rlTempDevice;

    JobHeaderSources Sources;
    // Job 0 is read like any job (it has no row, so the header shows the
    // missing job's caption) instead of switching the header off.
    bool ReadsJobZero = false;
    ParamPlacement Placement;

    void FillJobHeader(int jobId);
    // gsParamCaptions from the slot name labels.
    void StoreParamCaptions() const;
    // The series line: shown with the caption, or not at all.
    void SetSeries(const QString& caption);
    // Every caption and value of the header and its panel by the reports'
    // placement rule; run when the report starts, with the texts it prints.
    void PlaceFields();
    // The slots' values start after the widest name of their column.
    void PlaceSlotValues();

private:
    void ClearJobHeader();
    void FillFromJob(const JobRow& job);
    void FillCustomer(const QString& company);
    void ShowParams(const JobRow& job);
};
