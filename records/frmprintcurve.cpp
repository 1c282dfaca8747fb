/*
 * Prints a tone curve as a table and a chart under the job header. PrintCurve copies the chart,
 * then fills the header, the table and finally runs the report. FillJob stores `measured` and
 * `jobId`, which FillTable, the operator lookup and the header bands' print callbacks read later,
 * so it has to come before them. ReportBeforePrint takes the header texts and places the fields.
 */
#include "records/frmprintcurve.h"

#include "app/dberror.h"
#include "app/pcheck.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmprintselect.h"
#include "records/qrrrect.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace corvala::report;

namespace {

// Zero-based position in the row of `select * from measure`, so it depends on the column order of
// that table.
constexpr int kOperatorColumnOfSeries = 5;

// Grid columns of `sgCurveD`.
constexpr int kPosColumn = 1;
constexpr int kRefColumn = 2;
constexpr int kMeasuredColumn = 5;
constexpr int kDifferenceColumn = 6;

// Without a selection window the details count as ticked. A box that is ticked but disabled counts
// as not ticked.
bool JobDetailsTicked()
{
    return !FrmPrintSelect || (FrmPrintSelect->CheckDetails->isEnabled() && FrmPrintSelect->CheckDetails->isChecked());
}

// Without the data module this is a default-constructed, invalid connection instead of a null
// pointer access.
QSqlDatabase MainDatabase()
{
    return QavDataDm ? QavDataDm->db() : QSqlDatabase();
}

}  // namespace

// "12 - 03.05." has its first dash at index 3; the text before it, trimmed to "12", gives 12. A
// caption that starts with the dash leaves an empty text, which is no number and gives 0, so a
// negative id cannot come out.
int SeriesIdOfCaption(const QString& caption)
{
    const qsizetype dash = caption.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return 0;
    bool ok = false;
    const int id = caption.left(dash).trimmed().toInt(&ok);
    return ok ? id : 0;
}

// The label pointers and `Rows` are taken out of `Table`. Members are initialised in the order of
// their declaration, so `Table` must stay declared ahead of them in the class.
TFrmPrintCurve::TFrmPrintCurve(QObject* parent)
    : TReportFrame(kReportTitle, parent),
      Table(Report, rMemoComment, {"rlPos", "rlRef", "rlMeas", "rlDiff"}, {51, 52, 55, 56}),
      BandChart(Table.BandChart),
      rlPos(Table.Header[0]),
      rlRef(Table.Header[1]),
      rlMeas(Table.Header[2]),
      rlDiff(Table.Header[3]),
      Rows(Table.Rows),
      rChart(Table.rChart),
      rlUser(Table.rlUser),
      rlOUser(Table.rlOUser)
{
    setObjectName(QStringLiteral("FrmPrintCurve"));
    Header = std::make_unique<TJobHeader>(Report, BandTitle);
    Header->ReadsJobZero = true;
    // Both callbacks run at print time and read the fields as the last FillJob left them, so one
    // form can print measured and plain curves in turn.
    Header->BandOrder->BeforePrint = [this](Band&, bool& print) { print = HeaderShown(); };
    Header->BandOrderDetails->BeforePrint = [this](Band&, bool& print) { print = HeaderShown() && panelShown; };

    Header->rlOUser = rlOUser;
}

TFrmPrintCurve::~TFrmPrintCurve() = default;

// A measured series without a job has no job details to offer, but its
// series, date and device still head the report.
bool TFrmPrintCurve::HeaderShown() const
{
    return JobDetailsTicked() || (measured && jobId == 0);
}

void TFrmPrintCurve::ApplyLanguageTexts()
{
    Header->StoreParamCaptions();
}

void TFrmPrintCurve::PrintCurve(const CurveReportSource& source)
{
    if (source.chart)
        CopyChartIntoReport(*rChart, *source.chart);
    // FillTable picks its columns by `measured`, which FillJob sets; in the other order it would
    // use the value of the previous print.
    FillJob(source);
    FillTable(source);
    RunReport();
}

void TFrmPrintCurve::FillJob(const CurveReportSource& source)
{
    measured = source.measured;
    jobId = source.jobId;
    // The caption is captured by value, so the callback stays valid after `source` is gone. It is
    // set before FillJobHeader so that it is in place for this job.
    Header->Sources.missingJobName = [caption = source.jobCaption] { return caption; };
    Header->FillJobHeader(source.jobId);
    Header->rlSeries->Enabled = true;
    Header->rlOSeries->Enabled = true;
    Header->rlOSeries->Caption = measured ? source.seriesCaption : TableReportText(24);
    // Comes after the job header is filled, because it overwrites the operator's caption and works
    // on the device slot of the header's placement.
    ShowOperatorAndDevice(source);
    const ParamPlacement& placement = Header->Placement;
    // A measured curve keeps the details panel even with no press or plate parameters, since its
    // device is shown there. Otherwise 0 + 0 parameters hide it.
    panelShown = measured || placement.pressCount + placement.plateCount > 0;
}

// The operator of a measured curve is the one stored with the series or with
// its results; otherwise the job's, else the one logged in.
void TFrmPrintCurve::ShowOperatorAndDevice(const CurveReportSource& source)
{
    TDbOperation operation(47, QStringLiteral("Order detail"));
    operation.logAs(operation.name(), QStringLiteral(" "));
    const QSqlDatabase database = MainDatabase();
    bool operatorFound = false;
    bool deviceFound = false;
    if (measured) {
        const int series = SeriesIdOfCaption(source.seriesCaption);
        QSqlQuery seriesRow(database);
        seriesRow.setForwardOnly(true);
        if (operation.exec(4, seriesRow, QStringLiteral("select * from measure where orderid=? and id=?"),
                           {source.jobId, series})) {
            // Reading index 5 needs at least six columns. A narrower table is recorded as a
            // failure and leaves `operatorFound` false, so the later sources are still tried.
            if (seriesRow.record().count() <= kOperatorColumnOfSeries)
                operation.failAt(4);
            else if (seriesRow.next()) {
                rlOUser->Caption = UnescapeQuotes(seriesRow.value(kOperatorColumnOfSeries).toString());
                operatorFound = true;
            }
        }
        QSqlQuery resultRow(database);
        resultRow.setForwardOnly(true);
        // Runs even when the series row gave an operator, and then replaces it. An empty operator
        // here still counts as found: the job is not asked, and the logged-in name fills the gap
        // below.
        if (operation.exec(5, resultRow, QStringLiteral("select Device, Operator from data where JobId=? and MeasId=?"),
                           {source.jobId, series})
            && resultRow.next()) {
            ShowDevice(UnescapeQuotes(resultRow.value(0).toString()));
            rlOUser->Caption = UnescapeQuotes(resultRow.value(1).toString());
            operatorFound = true;
            deviceFound = true;
        }
    }
    const auto loggedIn = [this] { return Header->Sources.operatorName ? Header->Sources.operatorName() : QString(); };
    if (!operatorFound) {
        QSqlQuery job(database);
        job.setForwardOnly(true);
        // When the query fails the caption stays as it was; the check for an empty caption below
        // covers that case too.
        if (operation.exec(6, job, QStringLiteral("select Operator from orders where id=?"), {source.jobId}))
            rlOUser->Caption = job.next() ? UnescapeQuotes(job.value(0).toString()) : loggedIn();
    }
    if (rlOUser->Caption.isEmpty())
        rlOUser->Caption = loggedIn();
    if (!deviceFound) {
        // Hides the slot's caption and value when no result row named a device. ShowDevice enables
        // both again for a later print.
        const int slot = Header->Placement.deviceSlot();
        Header->N[slot]->Enabled = false;
        Header->V[slot]->Enabled = false;
    }
}

// The slot borrows its caption from the entry at `kParamSlots`. The values are placed last, once
// caption and value are set.
void TFrmPrintCurve::ShowDevice(const QString& device)
{
    const int slot = Header->Placement.deviceSlot();
    Header->N[slot]->Caption = Header->N[kParamSlots]->Caption;
    Header->V[slot]->Caption = device;
    Header->N[slot]->Enabled = true;
    Header->V[slot]->Enabled = true;
    Header->PlaceSlotValues();
}

void TFrmPrintCurve::FillTable(const CurveReportSource& source)
{
    // `source.grid` is dereferenced only inside the loop, so for zero rows it is not touched. Rows
    // count from 1, which leaves out grid row 0.
    const int rows = Table.PrepareRows(source.grid);
    rlPos->Enabled = true;
    rlRef->Enabled = true;
    rlMeas->Enabled = measured;
    rlDiff->Enabled = measured;
    for (int row = 1; row <= rows; ++row) {
        Rows.ShowCell(row, 1, *source.grid, kPosColumn, false);
        Rows.ShowCell(row, 2, *source.grid, kRefColumn, false);
        if (measured) {
            Rows.ShowCell(row, 3, *source.grid, kMeasuredColumn, false);
            Rows.ShowCell(row, 4, *source.grid, kDifferenceColumn, true);
        }
    }
}

void TFrmPrintCurve::ReportBeforePrint()
{
    Table.TakeHeaderTexts();
    Header->PlaceFields();
}
