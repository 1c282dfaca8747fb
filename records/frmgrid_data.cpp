// The results table's data routines: storing the shown result, loading rows,
// picture ids and files, and the look-ups other windows make.

#include "records/frmgrid.h"

#include "app/containerform.h"
#include "app/dberror.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "app/valuetexts.h"
#include "records/resultrowlayout.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"

#include <QDir>
#include <QProgressBar>
#include <QStatusBar>

namespace {

constexpr int kResultStoredText = 103;
// The picture that could not be written, with a result row and with a
// target patch (which is stored without it).
constexpr int kPictureNotWrittenText = 640;
constexpr int kOwnerGoneText = 890;
constexpr int kPatchWithoutPictureText = 641;
constexpr int kStepGridColumns = 36;

}  // namespace

bool TFrmGrid::MetricUnits() const
{
    // With no measuring window to ask, units count as metric.
    const ShownResultSource* source = shownResult();
    return source ? source->MetricUnits() : true;
}

QString TFrmGrid::ImageFolder() const
{
    const ShownResultSource* source = shownResult();
    return source ? source->ImageFolder() : corvala::paths::imageDir() + QDir::separator();
}

void TFrmGrid::ShowTableWindow()
{
    if (TFrmContainer::FormShowing(this) || !FrmContainer)
        return;
    // Placed before it is shown, so the window appears at its stored position instead of jumping
    // there.
    RestorePlacement();
    FrmContainer->SetTableChecked(true);
    TFrmContainer::ShowForm(this);
}

void TFrmGrid::SetStatus(const QString& text)
{
    if (!FrmContainer)
        return;
    FrmContainer->SetStatusText(2, text);
    // Painted at once, because callers such as AddResultRow go on working before the event loop
    // could draw the new text.
    FrmContainer->StatusBar->repaint();
}

// Copies all shown texts and settings into one value, so storing the result and filling the grid
// row both work from the same data.
ShownResult TFrmGrid::CollectShownResult(ShownResultSource& source, const QString& curveId, const QString& measId,
                                         int nr) const
{
    ShownResult r;
    r.dotArea = source.DotAreaText();
    r.lines = source.LinesText();
    r.dotSize = source.DotSizeText();
    r.dotDiameter = source.DotDiameterText();
    r.edge = source.EdgeText();
    r.dotVoid = source.VoidText();
    r.mottle = source.MottleText();
    r.lineWidth = source.LineWidthText();
    r.job = source.JobText();
    r.operatorName = source.OperatorName();
    r.plateType = source.PlateTypeText();
    r.settingsId = source.SettingsId();
    r.deviceName = source.DeviceName();
    r.deviceSerial = source.DeviceSerial();
    r.version = ProgramVersionText(3);
    r.measTime = source.MeasTime();
    r.measPlateType = source.MeasPlateType();
    r.plateTypeIndex = source.PlateTypeIndex();
    r.ppi = source.CalibrationPpi();
    // The job id comes from the global current job, while the job's text above comes from the
    // measuring window.
    r.jobId = gCurrentJobId;
    r.metric = source.MetricUnits();
    r.curveMode = source.CurveMode();
    r.curveId = curveId;
    r.measId = measId;
    r.nr = nr;
    // The curve fields are filled only in curve mode and with a curve window present; otherwise
    // they keep their defaults.
    if (CurveStepSource* curve = curveSteps(); curve && r.curveMode) {
        r.curveName = curve->CurveName();
        r.seriesCaption = curve->SeriesCaption();
        // Without a series id there is no series to look up, so its date and time stay unset.
        if (!measId.isEmpty())
            curve->GetSeriesDateTime(measId, r.seriesDate, r.seriesTime);
    }
    return r;
}

// The database comes first and the grid follows only on success. False means that no result was
// stored: no measuring window, no storable values, or a failed write. An empty `curveId` means a
// single result, not a curve step.
bool TFrmGrid::AddResultRow(const QString& curveId, const QString& measId, int nr)
{
    ShowTableWindow();
    ShownResultSource* source = shownResult();
    // Must run before CollectShownResult, which reads the texts trimmed here.
    if (source)
        source->TrimResultTexts();
    SetStatus(QString());
    if (!source)
        return false;
    const ShownResult result = CollectShownResult(*source, curveId, measId, nr);
    if (!HasStorableValues(result))
        return false;

    // Only a curve step can replace an earlier result; 0 means there is none, and single results
    // are always added.
    const int replaced = curveId.isEmpty() ? 0 : store.FindStepResultId(curveId, measId, nr);
    const bool withPicture = source->SaveImageChecked();
    const QImage picture = withPicture ? source->WorkingPicture() : QImage();
    const QString folder = ImageFolder();
    // The row is committed only once its frame is on disk, so a crash after
    // F6 cannot leave a row without its picture, and a frame the disk refuses
    // stores nothing.
    const QString notWritten = LangTextOr(kPictureNotWrittenText, "The picture cannot be written; nothing is stored.");
    // Called by the store with the new image id. It captures locals by reference, so it may run
    // only during StoreResult.
    const auto writeFrame = [&](const QString& imgId) { return WritePictureFrame(folder, imgId, picture, notWritten); };
    const ResultRowStore::Stored stored = store.StoreResult(result, withPicture, replaced, writeFrame);
    if (!stored.ok) {
        // The frame may be on disk already when storing the row fails, so the picture of the new
        // id is removed again.
        DeletePictureFile(stored.imgId);
        if (stored.ownerGone)
            corvala::dialogs().error(
                LangTextOr(kOwnerGoneText, "The job, series or curve of this result was deleted; nothing is stored."));
        return false;
    }
    // The earlier result loses its picture and grid row only now that its successor is stored, so
    // a failure above leaves the old one whole.
    if (replaced > 0) {
        DeletePictureFile(stored.replacedImgId);
        RemoveGridRowOfId(replaced);
    }
    // The frame is on disk by now; the finished picture file is left to the background writer.
    if (!stored.imgId.isEmpty())
        HandOverPicture(stored.imgId, picture);

    // Asked for after RemoveGridRowOfId, which may have shifted or emptied rows.
    const int row = RowForNewResult();
    const QStringList cells = AddedRowCells(result, stored.id, stored.imgId);
    FillRow(row, cells);
    sgValue->setCurrentRow(row);
    // The step grid is filled from the cells of this row, so FillRow has to come first.
    if (!curveId.isEmpty())
        CopyToStepGrid(row, curveId, measId, nr);
    if (RowNeedsCurveColumns(cells))
        ShowCurveColumns(true);
    SetStatus(LangText(kResultStoredText));
    return true;
}

// Reuses an empty last row, otherwise appends one. With 4 rows including the header, row 3 is
// looked at: if it has an id a row is added, if not row 3 is returned. A grid with one blank data
// row gives row 1.
int TFrmGrid::RowForNewResult()
{
    const int last = sgValue->rowCount() - 1;
    if (last == 1 && sgValue->cell(ResultColumn::Id, 1).isEmpty())
        return 1;
    if (!sgValue->cell(ResultColumn::Id, last).isEmpty())
        return sgValue->addRow();
    return last;
}

void TFrmGrid::FillRow(int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        // The marker goes through MarkPictureCell because it also needs centring. Other cells are
        // written unless old and new text are both empty, so leftovers of an earlier row are
        // overwritten with nothing.
        if (c == ResultColumn::Picture && cells[c] == kPictureMarkerText)
            MarkPictureCell(*sgValue, row);
        else if (!cells[c].isEmpty() || !sgValue->cell(c, row).isEmpty())
            sgValue->setCell(c, row, cells[c]);
    }
}

void TFrmGrid::CopyToStepGrid(int row, const QString& curveId, const QString& measId, int nr)
{
    CurveStepSource* curve = curveSteps();
    corvala::GridAdapter* steps = curve ? curve->StepGrid() : nullptr;
    if (!steps)
        return;
    int target = curve->FindStepRow(measId, curveId, QString::number(nr));
    // 0 is the header row and so means that the step is not listed yet.
    if (target == 0) {
        // A fresh step grid has one blank data row, which is used up first. With 2 rows and that
        // one blank the target is 1; if it is filled, a row is added and the target is 2.
        const bool onlyEmptyRow = steps->rowCount() == 2 && steps->cell(2, 1).isEmpty();
        if (!onlyEmptyRow)
            steps->addRow();
        target = steps->rowCount() - 1;
    }
    // Copies columns 0 to 35, so both grids must agree on the layout up to there; the last column
    // of the results grid is left out.
    for (int c = 0; c < kStepGridColumns; ++c)
        steps->setCell(c, target, sgValue->cell(c, row));
}

// Does nothing if the result is not listed, as when a search shows other rows. It stops at the
// first hit, so the row numbers shifted by the removal do not matter.
void TFrmGrid::RemoveGridRowOfId(qint64 id)
{
    for (int row = 1; row < sgValue->rowCount(); ++row) {
        bool ok = false;
        // `ok` keeps a blank row, whose text converts to 0, from matching id 0.
        if (sgValue->cell(ResultColumn::Id, row).toLongLong(&ok) != id || !ok)
            continue;
        if (sgValue->rowCount() > 2)
            sgValue->removeRow(row);
        else
            sgValue->clearRow(1);
        sgValue->update();
        return;
    }
}

void TFrmGrid::DeletePictureFile(const QString& imgId)
{
    // An empty path means there is no picture file to remove.
    if (const QString path = PictureFilePath(ImageFolder(), imgId); !path.isEmpty())
        corvala::RemoveResultPicture(path);
}

void TFrmGrid::ReportPictureFailure()
{
    TDbOperation op(72, QStringLiteral("Save Image"));
    op.logAs(QStringLiteral("Save Image ID"));
    op.failAt(1);
}

QString TFrmGrid::NewImageId()
{
    return store.NewImageId();
}

bool TFrmGrid::SaveResultImage(const QString& imgId)
{
    const ShownResultSource* source = shownResult();
    // With no measuring window the picture is null, which WritePictureFrame reports and answers
    // with false.
    const QImage picture = source ? source->WorkingPicture() : QImage();
    // On disk before the caller commits the row that names it.
    if (!WritePictureFrame(ImageFolder(), imgId, picture,
                           LangTextOr(kPatchWithoutPictureText,
                                      "The picture cannot be written; the value is stored without it.")))
        return false;
    return HandOverPicture(imgId, picture);
}

bool TFrmGrid::WritePictureFrame(const QString& folder, const QString& imgId, const QImage& picture,
                                 const QString& failureText)
{
    const QString path = PictureFilePath(folder, imgId);
    // No path or no picture is not a disk error, so it is reported in the general way, without
    // `failureText`.
    if (path.isEmpty() || picture.isNull()) {
        ReportPictureFailure();
        return false;
    }
    // 0 means written; anything else is a system error code, whose text is shown together with the
    // file's path.
    const int error = corvala::WritePendingFrame(path, picture);
    if (error == 0)
        return true;
    const QString reason = QDir::toNativeSeparators(corvala::PendingFramePath(path)) + QStringLiteral(": ")
                           + corvala::systemErrorText(error);
    ShowErrorWithLogLine(failureText + QLatin1Char('\n') + reason,
                         DbErrorLogText(72, QStringLiteral("Save Image ID"), 1, reason));
    return false;
}

// Only queues the picture: true means accepted, not written. A later failure arrives through the
// handler set in the constructor. Callers put the frame on disk first, so a crash before the
// writer is done can be made good by RecoverPendingPictures.
bool TFrmGrid::HandOverPicture(const QString& imgId, const QImage& picture)
{
    const QString path = PictureFilePath(ImageFolder(), imgId);
    if (path.isEmpty() || picture.isNull()) {
        ReportPictureFailure();
        return false;
    }
    pictures.write(path, picture);
    return true;
}

void TFrmGrid::RecoverPendingPictures()
{
    pictures.recover(ImageFolder(), [this](const QString& imgId) { return store.PictureIdInUse(imgId); });
}

void TFrmGrid::ShowRecoveryProgress(int done, int total)
{
    // One picture takes well under a second; the gauge shows longer work.
    if (total < 2 || !FrmContainer || !FrmContainer->gaugeProgress)
        return;
    // Picture 1 of 4 gives 25, and the last one sets the gauge back to 0. The test above also
    // keeps a total of 0 from reaching the division.
    FrmContainer->gaugeProgress->setValue(done >= total ? 0 : done * 100 / total);
}

int TFrmGrid::GetMaxId(const QString& table)
{
    return store.GetMaxId(table);
}

int TFrmGrid::FindStepResultId(const QString& curveId, const QString& measId, int nr)
{
    return store.FindStepResultId(curveId, measId, nr);
}

QString TFrmGrid::GetResultImageId(int id)
{
    return store.GetResultImageId(id);
}

// Deletes without asking, unlike DeleteResultRow; callers must have settled that.
bool TFrmGrid::DeleteResultById(int id)
{
    // Read before the deletion, since the image id is stored in the row that is about to go.
    const QString imgId = store.GetResultImageId(id);
    if (!store.DeleteRow(id))
        return false;
    DeletePictureFile(imgId);
    RemoveGridRowOfId(id);
    return true;
}

int TFrmGrid::GetLastResultId()
{
    return store.GetLastResultId();
}

void TFrmGrid::LoadRows(const QString& statement, const QVariantList& values)
{
    // No statement is no search (a search dialog closed without one).
    if (statement.trimmed().isEmpty())
        return;
    // Cleared before the query, so a search without hits leaves an empty table and not the
    // previous rows.
    sgValue->clearData();
    sgValue->update();
    const std::vector<QStringList> rows = store.LoadRows(statement, values, MetricUnits());
    if (rows.empty())
        return;
    // One more than the results, for the header: 5 results need 6 rows, and result 0 goes to row
    // 1.
    sgValue->setRowCount(int(rows.size()) + 1);
    bool curveColumns = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        FillRow(int(i) + 1, rows[i]);
        curveColumns = curveColumns || RowNeedsCurveColumns(rows[i]);
    }
    // Columns are only switched on here; a load without curve rows leaves them as they are.
    if (curveColumns)
        ShowCurveColumns(true);
    if (TFrmContainer::FormShowing(this))
        TFrmContainer::ShowForm(this);
    sgValue->update();
    SetWindowState(wsNormal);
}

void TFrmGrid::ApplyUnits()
{
    using namespace ResultColumn;
    struct UnitColumn {
        int shown;
        int metric;
        UnitMode mode;
    };
    // Pairs each shown column with the one holding its metric value and with the conversion it
    // needs for inches.
    static constexpr UnitColumn kUnitColumns[] = {{Lines, LinesMetric, UnitMode::Ruling},
                                                  {DotSize, DotSizeMetric, UnitMode::DotSize},
                                                  {DotDiameter, DotDiameterMetric, UnitMode::Length},
                                                  {LineWidth, LineWidthMetric, UnitMode::Length}};
    for (int row = 1; row < sgValue->rowCount(); ++row) {
        // A stored row is shown from its stored values, as a search shows it:
        // the metric columns hold them rounded for display only.
        const QString id = sgValue->cell(Id, row);
        // One query per listed row, so a long table takes correspondingly long; a blank row has no
        // id and is not looked up.
        const std::vector<QStringList> stored =
            id.isEmpty() ? std::vector<QStringList>{}
                         : store.LoadRows(QStringLiteral("select * from data where Id=?"), {id}, gMetric);
        for (const UnitColumn& column : kUnitColumns) {
            const QString metricText = sgValue->cell(column.metric, row);
            // The stored value is used if exactly one record was found. For a blank row or a
            // record deleted meanwhile, the metric cell is taken as it is or converted to inches.
            sgValue->setCell(column.shown, row,
                             stored.size() == 1 ? stored.front().value(column.shown)
                             : gMetric          ? metricText
                                                : MetricToInch(metricText, std::uint8_t(column.mode)));
        }
    }
    sgValue->update();
}
