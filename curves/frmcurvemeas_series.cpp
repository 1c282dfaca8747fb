// The series of the curve measurement: opening one, storing a measured step,
// and deleting a curve's steps or a whole series.

#include "curves/frmcurvemeas.h"

#include "app/containerform.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "curves/curvedialogparts.h"
#include "curves/curvelistpictures.h"
#include "curves/curvestore.h"
#include "curves/frmcurveselect.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>

namespace {
constexpr int kCurveIdRole = Qt::UserRole;
// The list's delegate reads this same role to choose an entry's picture, so the number must not
// change here alone.
constexpr int kJobIdRole = Qt::UserRole + 1;
// Columns of the results grid the series' rows are found by.
constexpr int kResultNr = 5;
constexpr int kResultMeasId = 29;
constexpr int kResultSeries = 3;
// Why curve mode ended after a deletion elsewhere.
constexpr int kJobGoneText = 891;
constexpr int kSeriesGoneText = 892;
constexpr int kCurveGoneText = 893;
}  // namespace

// An index outside the list, -1 for no choice included, gives an empty id. So does the blank entry
// of an empty list, which carries no data.
QString TfrmCurveMeas::EntryCurveId(int index) const
{
    return index >= 0 && index < cbCurve->count() ? cbCurve->itemData(index, kCurveIdRole).toString() : QString();
}

QString TfrmCurveMeas::EntryJobId(int index) const
{
    return index >= 0 && index < cbCurve->count() ? cbCurve->itemData(index, kJobIdRole).toString() : QString();
}

// Returns 0 when no curve is loaded or its job id is not a number, so 0 cannot be told apart from
// a stored job id of 0.
int TfrmCurveMeas::LoadedCurveJobId() const
{
    bool ok = false;
    const int id = EntryJobId(gMeasLoadedCurve).toInt(&ok);
    return ok ? id : 0;
}

// The label is the only place this window keeps the open series, so its id is parsed from the
// caption. The text before the first dash counts: "17 - " followed by the date and time gives 17.
// No dash, or no number before it, gives 0.
int TfrmCurveMeas::GetSeriesId() const
{
    const QString caption = lDate->text();
    const int dash = caption.indexOf(QLatin1Char('-'));
    if (caption.isEmpty() || dash < 0)
        return 0;
    bool ok = false;
    const int id = caption.left(dash).trimmed().toInt(&ok);
    return ok ? id : 0;
}

// Fills the box and the two shared lists in step, entry for entry. If loading fails all three stay
// empty; if there are no curves each gets one blank entry, so their lengths still agree.
void TfrmCurveMeas::FillCurveList(int jobId)
{
    // The entries keep their own ids: the shared lists are refilled by the
    // curve-select dialog whenever it shows, also in the middle of a series.
    const QSignalBlocker quiet(cbCurve);
    cbCurve->clear();
    gslCurveId.clear();
    gslJobId.clear();
    CurveStore curves;
    const auto entries = curves.LoadSelectableCurves(QString::number(jobId));
    if (entries) {
        for (const CurveListEntry& entry : *entries) {
            cbCurve->addItem(QIcon(CurveListPictureOfJob(entry.orderid)), entry.name);
            cbCurve->setItemData(cbCurve->count() - 1, entry.id, kCurveIdRole);
            cbCurve->setItemData(cbCurve->count() - 1, entry.orderid, kJobIdRole);
            gslCurveId << entry.id;
            gslJobId << entry.orderid;
        }
        if (entries->isEmpty()) {
            cbCurve->addItem(QString());
            gslCurveId << QString();
            gslJobId << QString();
        }
    }
    // The signal blocker is still in force here, so the events handled now cannot set off the
    // box's own change signals.
    QCoreApplication::processEvents();
}

void TfrmCurveMeas::OpenSeries(const QString& jobText)
{
    lOrder->setText(jobText);
    OpenSeries();
}

void TfrmCurveMeas::OpenSeries()
{
    TFrmCurveSelect* chooser = FrmCurveSelect;
    if (!chooser || chooser->cbCurve->currentText().isEmpty())
        return;
    const int chosenIndex = chooser->cbCurve->currentIndex();
    // The id must be read before FillCurveList, which clears and refills gslCurveId; afterwards
    // the dialog's index could point to another curve.
    const QString chosenId = chosenIndex >= 0 && chosenIndex < gslCurveId.size() ? gslCurveId[chosenIndex] : QString();
    FillCurveList(gCurrentJobId);
    // Entry 0 of the dialog's series box stands for a new series; the later ones are captions of
    // stored series and are taken over as they are.
    if (chooser->cbId->currentIndex() >= 1) {
        lDate->setText(chooser->cbId->currentText());
    } else {
        const QString id = store.NewSeriesId();
        if (!id.isEmpty()) {
            // One time stamp serves both the caption and the stored row, so the two cannot differ.
            // The caption must begin with the id and a dash, as GetSeriesId reads it back.
            const QDateTime now = QDateTime::currentDateTime();
            lDate->setText(id + QStringLiteral(" - ") + SeriesStore::StoredDate(now.date())
                           + QLatin1Char(' ') + SeriesStore::StoredTime(now.time()));
            store.InsertSeries(id, SeriesStore::StoredDate(now.date()), SeriesStore::StoredTime(now.time()),
                               gCurrentJobId);
        }
    }
    // The chosen curve by its id; the dialog's index only when the id is not in the list.
    int index = chosenIndex;
    for (int i = 0; i < cbCurve->count(); ++i)
        if (!chosenId.isEmpty() && EntryCurveId(i) == chosenId)
            index = i;
    {
        // The signal is held back because LoadCurve is called directly below, which also covers an
        // index that did not change.
        const QSignalBlocker quiet(cbCurve);
        cbCurve->setCurrentIndex(index);
    }
    LoadCurve(cbCurve->currentIndex());
}

void TfrmCurveMeas::StoreStepValue(const QString& step)
{
    bool ok = false;
    const int n = step.trimmed().toInt(&ok);
    if (ok)
        StoreStepValue(n);
}

// Stores one grid row for the loaded curve, which is gMeasLoadedCurve and not necessarily the
// box's current entry. The reference steps are copied before the step number is checked, so they
// are stored even when the step lies outside the grid. The results table and the id cells follow
// only after the update has succeeded.
void TfrmCurveMeas::StoreStepValue(int step)
{
    if (gMeasLoadedCurve < 0 || gMeasLoadedCurve >= cbCurve->count() || cbCurve->itemText(gMeasLoadedCurve).isEmpty())
        return;
    const QString series = QString::number(GetSeriesId());
    const QString curveId = EntryCurveId(gMeasLoadedCurve);
    store.CopyReference(curveId, series, gCurrentJobId, ShownSteps());
    if (step < 1 || step >= sgCurveD->rowCount())
        return;
    if (!store.UpdateStep(curveId, series, StepRow(step)))
        return;
    if (ResultsTable* table = Windows().FrmGrid)
        table->AddResultRow(curveId, series, step);
    sgCurveD->setCell(StepColumn::MeasId, step, series);
    sgCurveD->setCell(StepColumn::CurveId, step, curveId);
}

// Copies the stored results of one curve and series into the hidden grid, in order of Nr. The grid
// is emptied first, so without a row source it stays blank. It starts with the header and one row
// and grows as needed: three results use row 1 and add rows 2 and 3.
void TfrmCurveMeas::LoadStepGrid(const QString& curveId, const QString& measId)
{
    sgMeasure->clearData();
    sgMeasure->setRowCount(2);
    if (!peers.resultRows)
        return;
    const std::vector<QStringList> rows = peers.resultRows(
        QStringLiteral("select * from data where CurveId=? and MeasId=? order by Nr"), {curveId.toInt(), measId.toInt()});
    const QString seriesCaption = measId + QStringLiteral(" - ") + store.SeriesDateText(measId);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 1;
        if (row >= sgMeasure->rowCount())
            sgMeasure->addRow();
        for (int c = 0; c < rows[i].size(); ++c)
            sgMeasure->setCell(c, row, rows[i][c]);
        if (!sgMeasure->cell(kResultMeasId, row).isEmpty())
            sgMeasure->setCell(kResultSeries, row, seriesCaption);
    }
}

void TfrmCurveMeas::ShowStepImage(int row)
{
    if (row < 1 || row >= sgCurveD->rowCount())
        return;
    // The hidden grid's row is looked up by series, curve and step number, since the visible row
    // number need not match. Row 0 is its header, so only a result above 0 counts as found.
    const int found = FindStepRow(sgCurveD->cell(StepColumn::MeasId, row), sgCurveD->cell(StepColumn::CurveId, row),
                                  sgCurveD->cell(StepColumn::No, row));
    if (found > 0 && peers.showResultImage)
        peers.showResultImage(sgMeasure, found);
}

void TfrmCurveMeas::DeleteImageFiles(const QStringList& imageIds)
{
    if (!peers.pictureFile)
        return;
    for (const QString& id : imageIds)
        if (const QString file = peers.pictureFile(id); !file.isEmpty() && QFile::exists(file))
            QFile::remove(file);
}

// Deletes the steps of the box's current curve in the open series. Without ids from the store no
// picture is touched, and the curve is loaded again either way. The deletingHere flag makes
// RecordsDeleted ignore the store's own notice, and stays set through DeleteSeriesIfEmpty because
// that can delete the series too.
void TfrmCurveMeas::DeleteCurveValues()
{
    const int index = cbCurve->currentIndex();
    if (index < 0)
        return;
    const QString curveId = EntryCurveId(index);
    const QString series = QString::number(GetSeriesId());
    // The series goes with its last measured curve: that is asked as its
    // own deletion is.
    if (store.OnlyCurveOfSeries(curveId, series)
        && !ConfirmedByOperator(gsLangText[150] + QLatin1Char('\n') + lDate->text()))
        return;
    // Rows first, in one go; the pictures only once nothing can bring the
    // rows back. The results table drops the rows when the store tells.
    deletingHere = true;
    if (const auto imageIds = store.DeleteCurveValues(curveId, series))
        DeleteImageFiles(*imageIds);
    LoadCurve(index);
    DeleteSeriesIfEmpty();
    deletingHere = false;
}

void TfrmCurveMeas::DeleteSeriesIfEmpty()
{
    const QString series = QString::number(GetSeriesId());
    if (store.DeleteSeriesIfEmpty(series) != SeriesStore::EmptySeries::Deleted)
        return;
    OpenFirstSeriesOrLeave();
}

void TfrmCurveMeas::DeleteSeries()
{
    if (!ConfirmedByOperator(gsLangText[150] + QLatin1Char('\n') + lDate->text()))
        return;
    const QString series = QString::number(GetSeriesId());
    deletingHere = true;
    const auto imageIds = store.DeleteSeries(series);
    // The flag is dropped before the message opens, so deletions made elsewhere while it is
    // showing are noticed again.
    deletingHere = false;
    if (imageIds) {
        corvala::dialogs().information(gsLangText[151]);
        DeleteImageFiles(*imageIds);
    }
    OpenFirstSeriesOrLeave();
}

void TfrmCurveMeas::OpenFirstSeriesOrLeave()
{
    const QString caption = store.FirstSeriesCaption(gCurrentJobId);
    if (!caption.isEmpty()) {
        // The caption has to be in the label before the curve is loaded, as GetSeriesId takes the
        // series from there.
        lDate->setText(caption);
        LoadCurve(cbCurve->currentIndex());
        return;
    }
    EndCurveMode();
}

void TfrmCurveMeas::EndCurveMode()
{
    if (Windows().frmMain)
        Windows().frmMain->SetCurveMode(false);
    // The frame's curve command offers the curve-select dialog again.
    if (FrmContainer)
        FrmContainer->btnCurveClick();
}

// Returns the message to end with, or an empty text when measuring can go on. A job's notice is
// judged by the store: the open series counts as gone when it no longer has a date. Series 0 means
// none is open and never ends the mode here.
QString TfrmCurveMeas::ReasonToEnd(const DeletedRecords& gone) const
{
    const qint64 series = GetSeriesId();
    const QString loadedCurve = EntryCurveId(gMeasLoadedCurve);
    switch (gone.what) {
    case DeletedRecords::What::Job:
        // The job's series went with it.
        if (series != 0 && store.SeriesDateText(QString::number(series)).isEmpty())
            return LangTextOr(kJobGoneText, "The job of this series was deleted; curve mode ends.");
        return {};
    case DeletedRecords::What::Series:
        if (gone.seriesId == series)
            return LangTextOr(kSeriesGoneText, "This series was deleted; curve mode ends.");
        return {};
    case DeletedRecords::What::CurveValues:
        // The series goes on; the curve's steps start again from its points.
        return {};
    case DeletedRecords::What::Curve:
        if (loadedCurve == QString::number(gone.curveId))
            return LangTextOr(kCurveGoneText, "This curve was deleted; curve mode ends.");
        return {};
    }
    return {};
}

// Handles deletions made outside this window, and only in curve mode. Removed steps of the loaded
// curve and open series just reload it. Otherwise ReasonToEnd decides, and a deleted curve that
// was not the loaded one only refills the list.
void TfrmCurveMeas::RecordsDeleted(const DeletedRecords& gone)
{
    if (deletingHere || !gCurveMode)
        return;
    if (gone.what == DeletedRecords::What::CurveValues && gone.seriesId == GetSeriesId()
        && QString::number(gone.curveId) == EntryCurveId(gMeasLoadedCurve)) {
        LoadCurve(gMeasLoadedCurve);
        return;
    }
    const QString reason = ReasonToEnd(gone);
    if (reason.isEmpty()) {
        if (gone.what == DeletedRecords::What::Curve)
            RefillCurveList();
        return;
    }
    // Ended at once, so that no step is stored into what is gone; the
    // message follows.
    if (Windows().frmMain)
        Windows().frmMain->SetCurveMode(false);
    else
        HideForm();
    corvala::dialogs().information(reason + QLatin1Char('\n') + lDate->text());
}

void TfrmCurveMeas::RefillCurveList()
{
    // The id is taken before the refill because positions shift: if the third curve is loaded at
    // index 2 and the second is deleted, it moves to index 1. Without the update below,
    // gMeasLoadedCurve would point past it.
    const QString loaded = EntryCurveId(gMeasLoadedCurve);
    FillCurveList(gCurrentJobId);
    for (int i = 0; i < cbCurve->count(); ++i) {
        if (EntryCurveId(i) != loaded)
            continue;
        const QSignalBlocker quiet(cbCurve);
        cbCurve->setCurrentIndex(i);
        gMeasLoadedCurve = i;
    }
}
