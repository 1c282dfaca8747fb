/*
 * Prints a job's details as two child bands below a parent band: the order lines with the
 * customer's address, and a panel of parameters. FillJobHeader clears everything, loads the job,
 * packs its non-empty parameters into numbered slots, looks up the customer and puts the device in
 * a slot of its own, then sizes the panel to match. The slot captions are shared through
 * gsParamCaptions, which StoreParamCaptions takes over from the labels and each later fill reads
 * back.
 */
#include "records/jobheader.h"

#include "app/dberror.h"
#include "records/customerstore.h"
#include "records/frmprintselect.h"
#include "records/qrrrect.h"
#include "records/reportcaptions.h"

#include <algorithm>

using namespace corvala::report;

// Indexed by slot from 1, so entry 0 stays empty. A job column finds its caption at column - 5:
// column 6 gives entry 1 and column 24 entry 19. Entry 20 belongs to the device, which has no job
// column here.
std::array<QString, kParamSlots + 1> gsParamCaptions = {
    QString(),           QStringLiteral("Press"),      QStringLiteral("Ink"),       QStringLiteral("Substrate"),
    QStringLiteral("Emulsion"), QStringLiteral("Material"), QStringLiteral("Thickness"), QStringLiteral("Planarity"),
    QStringLiteral("Resolution"), QStringLiteral("Laser"), QStringLiteral("LAMS"),     QStringLiteral("Ruling"),
    QStringLiteral("Imager"),  QStringLiteral("Main exp."), QStringLiteral("Back exp."), QStringLiteral("Washout"),
    QStringLiteral("Drying"),  QStringLiteral("Post exp."), QStringLiteral("Developer"), QStringLiteral("Finishing"),
    QStringLiteral("Device")};

namespace {

// Columns 6 to 9 are the four press parameters and 10 to 24 the fifteen plate parameters, together
// 19 of the 20 slots. The one left over is needed for the device.
constexpr int kFirstPressColumn = 6;
constexpr int kFirstPlateColumn = 10;
constexpr int kLastParamColumn = 24;
// The slot number is added to this, so slot 1 has tag 1906 and slot 19 tag 1924.
constexpr int kFirstParamTag = 1905;
constexpr int kDeviceTag = 25025;

// Customer columns by position.
constexpr int kStateColumn = 8;

// Header geometry, 1/96 inch.
constexpr double kHeaderLeft = 8;
constexpr double kHeaderRightColumn = 360;
constexpr double kHeaderRight = 710;

// Panel geometry, 1/96 inch.
constexpr double kPanelLeft = 8;
constexpr double kPanelTop = 9;
constexpr double kPanelWidth = 688;
constexpr double kPanelDesignHeight = 268;
constexpr double kPressTop = 8;
constexpr double kPressStep = 20;
constexpr double kLineTop = 88;
constexpr double kPlateTop = 95;
constexpr double kPlateStep = 22;
constexpr double kRightColumnLeft = 344;
constexpr double kSlotNameWidth = 120;
constexpr double kSlotValueWidth = 200;
constexpr double kSlotHeight = 18;

const char* const kNameLabels[kParamSlots + 1] = {
    nullptr, "rl1",  "rl2",  "rl3",  "rl4",  "rl10", "rl11", "rl12", "rl13", "rl14", "rl15",
    "rl16",  "rl17", "rl18", "rl19", "rl20", "rl21", "rl22", "rl23", "rl24", "rl25"};
const char* const kValueLabels[kParamSlots + 1] = {
    nullptr,  "rlO1",  "rlO2",  "rlO3",  "rlO4",  "rlO10", "rlO11", "rlO12", "rlO13", "rlO14", "rlO15",
    "rlO16",  "rlO17", "rlO18", "rlO19", "rlO20", "rlO21", "rlO22", "rlO23", "rlo24", "rlO25"};

// The slot's top left corner inside the panel band.
QPointF slotPosition(int slot)
{
    // Slots 1 to 4 stand one below the other above the line: slot 4 is at 9 + 8 + 3 * 20 = 77, and
    // the line at 9 + 88 = 97.
    if (slot <= 4)
        return {kPanelLeft + 12, kPanelTop + kPressTop + (slot - 1) * kPressStep};
    // Slots 5 to 12 fill the left column and 13 to 20 the right one. Slots 5 and 13 share row 0 at
    // top 9 + 95 = 104, with left edges 20 and 364.
    const bool right = slot > 12;
    const int row = right ? slot - 13 : slot - 5;
    return {kPanelLeft + 12 + (right ? kRightColumnLeft : 0), kPanelTop + kPlateTop + row * kPlateStep};
}

Label* addLabel(Band* band, const char* name, double left, double top, double width)
{
    return band->add<Label>(QString::fromLatin1(name), left, top, width, kSlotHeight);
}

Label* addValue(Band* band, const char* name, double left, double top, double width)
{
    Label* label = addLabel(band, name, left, top, width);
    label->Font.setBold(true);
    label->FitWidth = true;  // a long name stays within its column and the page
    return label;
}

}  // namespace

double ParamPlacement::panelHeight() const
{
    // The added 1 is the device's row. The limit of 8 is the height of one plate column, since
    // further slots continue at the right. Three plate parameters give 4 * 22 + 95 = 183.
    if (pressCount > 0)
        return std::min(8, plateCount + 1) * 22 + 95;
    // Without press parameters the plate values start at slot 1, so up to 12 slots stand in the
    // left half: the 4 upper ones and the 8 of the left column. Three plate parameters give 4 * 22
    // + 10 = 98.
    return std::min(12, plateCount + 1) * 22 + 10;
}

ParamPlacement PlaceParams(const JobRow& job)
{
    ParamPlacement placement;
    // Slots are filled without gaps in column order. If only columns 6, 8 and 12 have values, the
    // counts end at 2 and 1, and slots 1, 2 and 3 hold columns 6, 8 and 12. Slots left at 0 are
    // unused.
    for (int column = kFirstPressColumn; column <= kLastParamColumn; ++column) {
        if (job.value(column).isEmpty())
            continue;
        if (column < kFirstPlateColumn)
            ++placement.pressCount;
        else
            ++placement.plateCount;
        placement.slotColumn[static_cast<std::size_t>(placement.pressCount + placement.plateCount)] = column;
    }
    return placement;
}

TJobHeader::TJobHeader(Report* report, Band* parent)
{
    BandOrder = report->addBand(BandType::Child, QStringLiteral("BandOrder"), 134);
    rlOOrder = addValue(BandOrder, "rlOOrder", 8, 4, 700);
    rlOOrder->Font.setPointSize(14);
    rlOOrder->Height = 26;
    // Each caption with its value to the right, in two columns.
    const auto captioned = [this](Label*& name, const char* nameId, int tag, const QString& builtIn, Label*& value,
                                  const char* valueId, double left, double top, double valueWidth) {
        name = addLabel(BandOrder, nameId, left, top, 110);
        MakeTranslated(name, tag, builtIn);
        value = addValue(BandOrder, valueId, left + 112, top, valueWidth);
    };
    captioned(rlOrdernr, "rlOrdernr", 19001, QStringLiteral("Order no"), rlOOrdernr, "rlOOrdernr", 8, 36, 220);
    captioned(rlDate, "rlDate", 19002, QStringLiteral("Date"), rlODate, "rlODate", 360, 36, 236);
    captioned(rlCustomer, "rlCustomer", 26014, QStringLiteral("Customer"), rlOCustomer, "rlOCustomer", 8, 56, 220);
    captioned(rlSeries, "rlSeries", 7003, QStringLiteral("Series"), rlOSeries, "rlOSeries", 360, 56, 236);
    rlOAddress = addLabel(BandOrder, "rlOAddress", 120, 74, 220);
    rlOCity = addLabel(BandOrder, "rlOCity", 120, 90, 220);
    rlOCountry = addLabel(BandOrder, "rlOCountry", 120, 106, 220);
    rlOState = addLabel(BandOrder, "rlOState", 120, 122, 220);
    rmComment = BandOrder->add<Memo>(QStringLiteral("rmComment"), 360, 76, 348, 58);
    rmComment->Font.setItalic(true);
    rmComment->WordWrap = true;
    rmComment->AutoStretch = true;

    BandOrderDetails = report->addBand(BandType::Child, QStringLiteral("BandOrderDetails"), kPanelDesignHeight + 20);
    rPanel = new TQRRoundRect(BandOrderDetails);
    rPanel->setObjectName(QStringLiteral("rPanel"));
    rPanel->setGeometry(kPanelLeft, kPanelTop, kPanelWidth, kPanelDesignHeight);
    rLine = BandOrderDetails->add<Shape>(QStringLiteral("rLine"), kPanelLeft + 12, kPanelTop + kLineTop,
                                         kPanelWidth - 24, 2);
    rLine->ShapeKind = ShapeType::HorizontalLine;
    for (int slot = 1; slot <= kParamSlots; ++slot) {
        const QPointF at = slotPosition(slot);
        N[slot] = addLabel(BandOrderDetails, kNameLabels[slot], at.x(), at.y(), kSlotNameWidth);
        // The last slot is the device's and has a tag outside the run of parameter tags.
        MakeTranslated(N[slot], slot < kParamSlots ? kFirstParamTag + slot : kDeviceTag, gsParamCaptions[slot]);
        V[slot] = addValue(BandOrderDetails, kValueLabels[slot], at.x() + kSlotNameWidth, at.y(), kSlotValueWidth);
    }
    // Never printed: it only holds the device name until FillJobHeader copies it into the device's
    // slot.
    rlTempDevice = addLabel(BandOrderDetails, "rlTempDevice", 0, 0, 100);
    rlTempDevice->Enabled = false;

    // The chain makes the order lines follow the parent band and the panel follow the order lines.
    parent->ChildBand = BandOrder;
    BandOrder->ChildBand = BandOrderDetails;
}

void TJobHeader::StoreParamCaptions() const
{
    // Call this only while each label still has its own caption. After a fill, slot 1 may show the
    // caption of another column, which would then be stored as the caption of slot 1.
    // ClearJobHeader restores the labels from the same array.
    for (int slot = 1; slot <= kParamSlots; ++slot)
        gsParamCaptions[slot] = N[slot]->Caption;
}

void TJobHeader::SetSeries(const QString& caption)
{
    // An empty caption hides the label and its value together. ClearJobHeader leaves both alone,
    // so the series stays through later fills.
    rlSeries->Enabled = !caption.isEmpty();
    rlOSeries->Enabled = !caption.isEmpty();
    rlOSeries->Caption = caption;
}

void TJobHeader::ClearJobHeader()
{
    // Undoes the captions a previous job moved between slots. The device name in rlTempDevice is
    // not cleared, because FillJobHeader still needs it.
    for (int slot = 1; slot <= kParamSlots; ++slot) {
        N[slot]->Caption = gsParamCaptions[slot];
        V[slot]->Caption.clear();
    }
    // The list is checked for null because of rlOUser, which a report need not have.
    for (Label* label : {rlOOrdernr, rlOOrder, rlODate, rlOCustomer, rlOUser, rlOAddress, rlOCity, rlOCountry, rlOState})
        if (label)
            label->Caption.clear();
    rmComment->Lines.clear();
    const bool orderNo = Sources.orderNoShown && Sources.orderNoShown();
    rlOrdernr->Enabled = orderNo;
    rlOOrdernr->Enabled = orderNo;
    // Switched on again because a job that was not found turns them off.
    for (Label* label : {rlDate, rlODate, rlCustomer, rlOCustomer})
        label->Enabled = true;
    for (int slot = 1; slot <= kParamSlots; ++slot) {
        N[slot]->Enabled = false;
        V[slot]->Enabled = false;
    }
    Placement = {};
}

void TJobHeader::FillJobHeader(int jobId)
{
    // Comes before the job is read, so that nothing of the previous job remains if this one is
    // missing or has fewer values.
    ClearJobHeader();
    // Job 0 means no job unless ReadsJobZero is set; the order band is then switched off and
    // nothing is loaded.
    if (jobId == 0 && !ReadsJobZero) {
        BandOrder->Enabled = false;
        return;
    }
    BandOrder->Enabled = true;
    const std::optional<JobRow> job = JobStore().LoadJobDetail(jobId);
    if (job) {
        FillFromJob(*job);
    } else {
        // No job: no empty number, date or customer lines under its caption.
        for (Label* label : {rlOrdernr, rlOOrdernr, rlDate, rlODate, rlCustomer, rlOCustomer})
            label->Enabled = false;
        if (Sources.missingJobName)
            rlOOrder->Caption = Sources.missingJobName();
    }
    // Fills in the current operator for a job without one, and also when no job was found.
    if (rlOUser && rlOUser->Caption.isEmpty() && Sources.operatorName)
        rlOUser->Caption = Sources.operatorName();
    if (job)
        FillCustomer(job->value(kCustomerColumn));

    // Placement is final only now, so the device comes after the parameters. Its caption is read
    // from slot 20, which ShowParams never overwrites because at most 19 columns are placed.
    const int deviceSlot = Placement.deviceSlot();
    N[deviceSlot]->Caption = N[kParamSlots]->Caption;
    V[deviceSlot]->Caption = rlTempDevice->Caption;
    N[deviceSlot]->Enabled = true;
    V[deviceSlot]->Enabled = true;
    // ShowParams has placed the slots already, but the device's caption and value were added
    // since.
    PlaceSlotValues();
    rLine->Enabled = Placement.lineShown();
    rPanel->Height = Placement.panelHeight();
    // The band keeps the 20 units of spare height it was designed with.
    BandOrderDetails->Height = rPanel->Height + 20;
}

void TJobHeader::FillFromJob(const JobRow& job)
{
    rlOOrdernr->Caption = job.value(kOrderNoColumn);
    rlOOrder->Caption = job.value(kNameColumn);
    rlODate->Caption = job.value(kDateColumn);
    rlOCustomer->Caption = job.value(kCustomerColumn);
    if (rlOUser)
        rlOUser->Caption = job.value(kOperatorColumn);
    const QString comment = job.value(kCommentColumn);
    // Splitting an empty text would give one empty line, so an empty comment gets an empty list
    // instead.
    rmComment->Lines = comment.isEmpty() ? QStringList{} : comment.split(QLatin1Char('\n'));
    ShowParams(job);
}

void TJobHeader::ShowParams(const JobRow& job)
{
    Placement = PlaceParams(job);
    for (int slot = 1; slot <= kParamSlots; ++slot) {
        const int column = Placement.slotColumn[static_cast<std::size_t>(slot)];
        if (column == 0)
            continue;
        N[slot]->Enabled = true;
        V[slot]->Enabled = true;
        // The caption follows the column and not the slot: column 12 in slot 3 shows entry 7.
        N[slot]->Caption = gsParamCaptions[static_cast<std::size_t>(column - 5)];
        V[slot]->Caption = job.value(column);
    }
    PlaceSlotValues();
}

void TJobHeader::PlaceFields()
{
    // Number and customer with the address below at the left, date, series
    // and the job's comment at the right.
    ReportColumn left{kHeaderLeft, {{0, rlOrdernr, rlOOrdernr, true}, {1, rlCustomer, rlOCustomer}}};
    int row = 2;
    // The address lines have no caption of their own and take rows 2 to 5 below the customer.
    for (Label* line : {rlOAddress, rlOCity, rlOCountry, rlOState})
        left.fields.push_back({row++, nullptr, line, false, nullptr, true});
    ReportColumn right{kHeaderRightColumn, {{0, rlDate, rlODate, true}, {1, rlSeries, rlOSeries, true}}};
    // The comment stands beside all four address lines, so it is entered once for each of their
    // rows.
    for (row = 2; row <= 5; ++row)
        right.fields.push_back({row, nullptr, rmComment});
    PlaceReportColumns({left, right}, kHeaderRight);
    PlaceSlotValues();
}

void TJobHeader::PlaceSlotValues()
{
    // The values may reach 8 + 688 - 12 = 684, which stays 12 units inside the panel's right edge.
    const double right = kPanelLeft + kPanelWidth - 12;
    ReportColumn press{slotPosition(1).x(), {}};
    ReportColumn plateLeft{slotPosition(5).x(), {}};
    ReportColumn plateRight{slotPosition(13).x(), {}};
    for (int slot = 1; slot <= kParamSlots; ++slot) {
        ReportColumn& column = slot <= 4 ? press : slot <= 12 ? plateLeft : plateRight;
        // Rows count from 0 within each group: slot 4 is press row 3, slot 5 is left row 0 and
        // slot 14 is right row 1.
        const int row = slot <= 4 ? slot - 1 : slot <= 12 ? slot - 5 : slot - 13;
        column.fields.push_back({row, N[slot], V[slot]});
    }
    // The press column is placed alone as nothing stands to its right; the two plate columns go in
    // together because they share rows.
    PlaceReportColumns({press}, right);
    PlaceReportColumns({plateLeft, plateRight}, right);
}

void TJobHeader::FillCustomer(const QString& company)
{
    TDbOperation operation(47, QStringLiteral("Load Customer"));
    operation.logAs(operation.name(), QStringLiteral(" "));
    // The job holds the customer's company name, and that text is the search key. If no customer
    // matches, the address lines stay empty as ClearJobHeader left them.
    const std::optional<CustomerRow> customer = CustomerStore().FindByCompany(company, operation, 3);
    if (!customer)
        return;
    rlOAddress->Caption = customer->value(kAddressColumn);
    rlOCity->Caption = customer->value(kZipColumn) + QLatin1Char(' ') + customer->value(kCityColumn);
    rlOCountry->Caption = customer->value(kCountryColumn);
    rlOState->Caption = customer->value(kStateColumn);
}
