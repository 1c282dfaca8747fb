/*
 * Runs the curve editor window: a list of a job's curves on one side, and the points of one of
 * them in a grid and a chart. Points travel from the store through CurvePointRows into the grid;
 * edits read the grid back, change the rows and show them again, and SaveCurve turns them into
 * stored points. Three globals tie the steps together: the list row whose points are loaded,
 * whether there are unsaved edits, and which view is shown. Anything that replaces the grid on the
 * operator's behalf should first pass CanLeaveCurve, since loading points discards what was there.
 */
#include "curves/frmcurve.h"

#include "app/dberror.h"
#include "app/frmconfirm.h"
#include "app/frmordersselect.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/qavregedit.h"
#include "curves/curvedialogparts.h"
#include "curves/curvelistpictures.h"
#include "curves/curvepointedit.h"
#include "curves/frmcurveinsert.h"
#include "curves/frmcurveselect.h"
#include "platform/dialogs.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

bool gEditorViewDeviation = false;
// True while the grid holds edits not yet stored. CanLeaveCurve also reads it after SaveCurve to
// learn whether the save succeeded.
bool gEditorModified = false;
// The list row whose points the grid holds. It can differ from the list's current row for a while,
// and SaveCurve writes to this one.
int gEditorLoadedRow = 0;

TFrmCurve* FrmCurve = nullptr;

namespace {
// The list shows seven blanks before a name, where its picture is drawn.
const QString kNameIndent(7, QLatin1Char(' '));
constexpr int kListRowsCleared = 100;

QString operatorName()
{
    return Windows().frmMain ? Windows().frmMain->OperatorName() : QString();
}

// The stored texts, not the edits: those are filled only when the insert
// dialog is shown.
QString defaultTolerance(TQavRegEdit* TFrmCurveInsert::*edit)
{
    return FrmCurveInsert ? StoredTolerance(*(FrmCurveInsert->*edit)) : QStringLiteral("1");
}
}  // namespace

bool TFrmCurve::ZeroMeasured()
{
    return Windows().FrmOptions && Windows().FrmOptions->CheckZeroTicked();
}

bool TFrmCurve::HundredMeasured()
{
    return Windows().FrmOptions && Windows().FrmOptions->CheckHundredTicked();
}

TFrmCurve::TFrmCurve(QWidget* parent) : TModalForm(parent)
{
    FrmCurve = this;
    setObjectName(QStringLiteral("FrmCurve"));
    HelpContext = 1160;
    setWindowTitle(QStringLiteral("Curves"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    setMinimumSize(800, 580);
    CreateComponents();
    TurnOffKeyboardSearch(sgCurveD->table());
}

// The shared pointers and the background image are reset only if this window is still the
// registered one, so that destroying an older window does not disturb a newer one.
TFrmCurve::~TFrmCurve()
{
    if (FrmCurve == this) {
        FrmCurve = nullptr;
        // The chart frees its series with the window.
        gEditorAbsSeries = gEditorDevSeries = nullptr;
        gEditorBackImage = QImage();
    }
}

QString TFrmCurve::StatusText(int panel) const
{
    return panel >= 0 && panel < 2 ? statusPanels[panel]->text() : QString();
}

void TFrmCurve::SetStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 2)
        statusPanels[panel]->setText(text);
}

// Grid row 0 is the header, so grid row r becomes list index r - 1.
CurvePointRows TFrmCurve::ShownPoints() const
{
    CurvePointRows rows;
    for (int r = 1; r < sgCurveD->rowCount(); ++r)
        rows.append({sgCurveD->cell(pcNo, r), sgCurveD->cell(pcPos, r), sgCurveD->cell(pcRef, r),
                     sgCurveD->cell(pcTolp, r), sgCurveD->cell(pcToln, r), sgCurveD->cell(pcDev, r)});
    return rows;
}

// Replaces the whole grid. There is always at least one row under the header: three points give
// four grid rows, no points give two, and ShownPoints then reads the blank one back as a row of
// its own.
void TFrmCurve::ShowPoints(const CurvePointRows& rows)
{
    sgCurveD->clearData();
    sgCurveD->setRowCount(int(std::max<qsizetype>(rows.size(), 1)) + 1);
    QFont positionFont = sgCurveD->font();
    positionFont.setBold(true);
    positionFont.setPointSize(10);
    for (int i = 0; i < rows.size(); ++i) {
        CurvePointRow row = rows[i];
        ::UpdateDeviationCell(row);
        const QString texts[] = {row.no, row.pos, row.ref, row.tolp, row.toln, row.dev};
        for (int column = pcNo; column <= pcDev; ++column)
            sgCurveD->setCell(column, i + 1, texts[column]);
    }
    for (int r = 1; r < sgCurveD->rowCount(); ++r)
        sgCurveD->setCellFont(pcPos, r, positionFont);
}

void TFrmCurve::OpenForSelectedJob()
{
    if (FrmCurveSelect) {
        bool number = false;
        const int id = FrmCurveSelect->ChosenJobId().toInt(&number);
        // A job id that is not a number falls back to 0, the job whose new curves get the standard
        // picture.
        gCurrentJobId = number ? id : 0;
        lOrder->setText(FrmCurveSelect->cbOrder->currentText());
    }
    ReloadCurveList();
}

// Drops unsaved edits without asking and returns to the normal view, so a caller that wants to
// keep them has to call CanLeaveCurve first.
void TFrmCurve::ReloadCurveList()
{
    gEditorViewDeviation = false;
    btnView->SetDown(false);
    SetEditorView(false);
    SetStatusText(1, operatorName());
    gEditorModified = false;
    sgCurveD->clearData();
    QCoreApplication::processEvents();
    LoadCurveList(gCurrentJobId);
    int row = 1;
    const int chosen = FrmCurveSelect ? FrmCurveSelect->cbCurve->currentIndex() : -1;
    // The dialog's index counts from 0 and the list's rows from 1 after the header. With four
    // curves there are five rows: index 3 selects row 4, while index 4 is out of range and leaves
    // row 1.
    if (chosen > -1 && chosen < sgCurve->rowCount() - 1)
        row = chosen + 1;
    sgCurve->setCurrentRow(row);
    LoadCurvePoints(row);
    gEditorLoadedRow = row;
}

void TFrmCurve::ShowListRow(int row, const CurveListEntry& entry)
{
    sgCurve->setCell(lcId, row, entry.id);
    sgCurve->setCell(lcOrderId, row, entry.orderid);
    // A nameless entry keeps its ids but gets neither picture nor indent, so its name cell reads
    // as blank.
    if (entry.name.isEmpty())
        return;
    sgCurve->setCellPicture(lcName, row, CurveListPictureOfJob(entry.orderid));
    sgCurve->setCell(lcName, row, kNameIndent + entry.name);
}

void TFrmCurve::LoadCurveList(int jobId)
{
    for (int row = 1; row <= kListRowsCleared && row < sgCurve->rowCount(); ++row)
        sgCurve->setCellPicture(lcName, row, QPixmap());
    sgCurve->clearData();
    // One empty row remains under the header. The first curve fills it and only later ones add
    // rows; when the read fails or the job has no curves, it stays as the empty entry.
    sgCurve->setRowCount(2);
    sgCurve->setCurrentRow(1);
    const auto curves = store.LoadCurveList(jobId);
    if (!curves)
        return;
    gEditorLoadedRow = 1;
    for (int i = 0; i < curves->size(); ++i) {
        if (i > 0)
            sgCurve->setRowCount(sgCurve->rowCount() + 1);
        ShowListRow(i + 1, curves->at(i));
    }
    LoadCurvePoints(1);
    QCoreApplication::processEvents();
}

void TFrmCurve::SelectPointRow()
{
    sgCurveD->setCurrentRow(ZeroMeasured() ? 1 : 2);
}

void TFrmCurve::LoadCurvePoints(int row)
{
    if (row < 1)
        return;
    // While this is set, AllowListMove lets moves pass and the timer does nothing, so the load is
    // not started again from inside itself. Every return below has to clear it.
    gBusy = true;
    bool number = false;
    int orderId = sgCurve->cell(lcOrderId, row).toInt(&number);
    // A curve just added by CreateCurve has an empty order cell; its points belong to the current
    // job.
    if (!number)
        orderId = gCurrentJobId;
    const int curveId = sgCurve->cell(lcId, row).toInt(&number);
    if (!number) {
        // The empty entry of a job without curves: two open rows and the fixed points.
        CurvePointRows rows = RowsFromStored({});
        ApplyFixedPoints(rows, ZeroMeasured(), HundredMeasured());
        ShowPoints(rows);
        DrawCurveEditorChart(row);
        gBusy = false;
        return;
    }
    sgCurveD->clearData();
    if (curveId < 1) {
        gBusy = false;
        return;
    }
    const auto points = store.LoadPoints(curveId, orderId);
    if (!points) {
        gBusy = false;
        return;
    }
    CurvePointRows rows = RowsFromStored(*points);
    // Cleared only once the read has succeeded; after a failed read the flag keeps its value.
    gEditorModified = false;
    ApplyFixedPoints(rows, ZeroMeasured(), HundredMeasured());
    ShowPoints(rows);
    SelectPointRow();
    DrawCurveEditorChart(row);
    if (gEditorViewDeviation)
        FitEditorDeviationAxis();
    gBusy = false;
}

// Only whether the cell holds a number counts, not its value; an empty cell gives false.
bool TFrmCurve::RowHasCurveId(int row) const
{
    bool number = false;
    sgCurve->cell(lcId, row).toInt(&number);
    return number;
}

bool TFrmCurve::HasSelectedCurveRow() const
{
    return sgCurve->currentRow() >= 1;
}

// Strips the leading blanks that make room for the picture, and any others before the name.
// Trailing blanks stay, so callers trim before testing for an empty name.
QString TFrmCurve::SelectedCurveName() const
{
    const QString name = sgCurve->cell(lcName, sgCurve->currentRow());
    qsizetype blanks = 0;
    while (blanks < name.size() && name[blanks] == QLatin1Char(' '))
        ++blanks;
    return name.mid(blanks);
}

// True means the caller may replace or close the curve. Declining to save clears the modified flag
// and lets the caller go on; positions out of order or a failed save hold it back.
bool TFrmCurve::CanLeaveCurve()
{
    QCoreApplication::processEvents();
    if (HasSelectedCurveRow() && SelectedCurveName().trimmed().isEmpty())
        return true;
    if (!gEditorModified)
        return true;
    raise();
    if (!ConfirmedByOperator(gsLangText[101])) {
        gEditorModified = false;
        return true;
    }
    if (CheckAscending())
        return false;
    SaveCurve();
    // A save that failed keeps its changes on screen rather than dropping them.
    return !gEditorModified;
}

// True means the positions are not in order. With two or more rows it also repaints the position
// cells, offending ones red and the others white, so marks from an earlier check disappear.
bool TFrmCurve::CheckAscending()
{
    const CurvePointRows rows = ShownPoints();
    const QList<int> offending = NotAscendingRows(rows);
    if (rows.size() >= 2)
        for (int r = 0; r + 1 < rows.size(); ++r)
            sgCurveD->setCellColor(pcPos, r + 1, offending.contains(r) ? QColor(Qt::red) : QColor(Qt::white));
    return !offending.isEmpty();
}

void TFrmCurve::SaveCurve()
{
    // The loaded row, not the current one: the selection may already have moved on while the grid
    // still holds the points of the former curve.
    const int row = gEditorLoadedRow;
    if (row < 1 || !RowHasCurveId(row))
        return;
    // An earlier "Record saved" must not stand for a save that fails.
    SetStatusText(0, QString());
    CurvePointRows rows = ShownPoints();
    CompactPoints(rows, defaultTolerance(&TFrmCurveInsert::eTolp), defaultTolerance(&TFrmCurveInsert::eToln));
    // The compacted rows are shown before conversion, so the grid matches what is about to be
    // stored, and after a bad number the operator corrects these rows.
    ShowPoints(rows);
    QString badText;
    const auto points = PointsToStore(rows, &badText);
    if (!points) {
        ShowConversionError(badText);
        return;
    }
    const int curveId = sgCurve->cell(lcId, row).toInt();
    const QString name = sgCurve->cell(lcName, row).trimmed();
    if (!store.SaveCurve(curveId, name, gCurrentJobId, *points)) {
        // Set even if it was clear before, because CanLeaveCurve takes a set flag as a failed
        // save.
        gEditorModified = true;
        return;
    }
    SetStatusText(0, gsLangText[103]);
    gEditorModified = false;
}

void TFrmCurve::btnSaveClick()
{
    if (SelectedCurveName().trimmed().isEmpty())
        return;
    if (CheckAscending()) {
        corvala::dialogs().information(gsLangText[136]);
        return;
    }
    SaveCurve();
}

// Keeps the select dialog's lists in step after a curve was created or deleted here.
void TFrmCurve::RefillCurveSelect(const QString& jobName)
{
    if (FrmCurveSelect)
        FrmCurveSelect->FillJobs(jobName);
}

void TFrmCurve::NewCurve()
{
    // Asked before an id is drawn, as the new curve's points will replace those in the grid.
    if (!CanLeaveCurve())
        return;
    if (!FrmCurveInsert)
        return;
    const int id = store.NewCurveId();
    if (id == 0)
        return;
    FrmCurveInsert->lCurveId->setText(QString::number(id));
    FrmCurveInsert->eCurve->clear();
    if (FrmCurveInsert->ShowModal() != TModalForm::mrOk)
        return;
    const QString name = FrmCurveInsert->eCurve->text().trimmed();
    if (name.isEmpty()) {
        gBusy = false;
        return;
    }
    CreateCurve(id, name, FrmCurveInsert->ChosenValues(), FrmCurveInsert->eTolp->text(),
                FrmCurveInsert->eToln->text());
}

// Adds the list row, fills the grid with starting points and saves at once. If that save fails,
// the row stays in the list and the modified flag stays set.
void TFrmCurve::CreateCurve(int id, const QString& name, int step, const QString& tolp, const QString& toln)
{
    gEditorModified = true;
    // Row 1 is reused only as the empty entry of a job without curves; a
    // curve stored without a name keeps its row.
    if (!sgCurve->cell(lcName, 1).trimmed().isEmpty() || RowHasCurveId(1))
        sgCurve->addRow();
    const int row = sgCurve->rowCount() - 1;
    sgCurve->setCell(lcId, row, QString::number(id));
    sgCurve->setCell(lcOrderId, row, QString());
    sgCurve->setCellPicture(lcName, row,
                            CurveListPicture(gCurrentJobId != 0 ? kJobCurvePicture : kStandardCurvePicture));
    sgCurve->setCell(lcName, row, kNameIndent + name);
    ShowPoints(NewCurvePoints(step, tolp, toln));
    gEditorModified = true;
    sgCurve->setCurrentRow(row);
    // Must come before SaveCurve, which takes id and name from this row; otherwise the new points
    // would be stored under the curve loaded before.
    gEditorLoadedRow = row;
    SaveCurve();
    DrawCurveEditorChart(row);
    RefillCurveSelect(lOrder->text());
    gBusy = false;
}

void TFrmCurve::ShowConversionError(const QString& text)
{
    corvala::dialogs().error(QStringLiteral("'%1' is not a valid number").arg(text));
}

void TFrmCurve::btnAddValueClick()
{
    if (!HasSelectedCurveRow())
        return;
    // With no named curve to add a point to, the button starts a new curve instead.
    if (SelectedCurveName().trimmed().isEmpty()) {
        NewCurve();
        return;
    }
    CurvePointRows rows = ShownPoints();
    const PointEditResult added = AddCurvePoint(rows, sgCurveD->currentRow(), defaultTolerance(&TFrmCurveInsert::eTolp),
                                                defaultTolerance(&TFrmCurveInsert::eToln));
    if (added.outcome == PointEditResult::BadNumber)
        ShowConversionError(added.badText);
    if (added.outcome != PointEditResult::Done)
        return;
    ShowPoints(rows);
    sgCurveD->setCurrentRow(added.row);
    gEditorModified = true;
    DrawCurveEditorChart(sgCurve->currentRow());
}

void TFrmCurve::btnDelValueClick()
{
    const int row = sgCurveD->currentRow();
    CurvePointRows rows = ShownPoints();
    if (!RemoveCurvePoint(rows, row, ZeroMeasured(), HundredMeasured()))
        return;
    ShowPoints(rows);
    // Keeps the selection inside the shortened grid: if row 5 was the last and four points remain,
    // row 4 is selected.
    sgCurveD->setCurrentRow(std::min(row, sgCurveD->rowCount() - 1));
    UpdatePointSeries(true);
    gEditorModified = true;
    MarkSelectedPoint();
}

void TFrmCurve::btnDeleteClick()
{
    const int row = sgCurve->currentRow();
    if (row < 1 || sgCurve->cell(lcId, row).isEmpty())
        return;
    // A curve with measured values is refused before the operator is asked to confirm.
    if (HasMeasuredValues(sgCurve->cell(lcId, row))) {
        corvala::dialogs().information(gsLangText[132]);
        return;
    }
    if (ConfirmedByOperator(gsLangText[135]))
        DeleteCurve();
}

void TFrmCurve::DeleteCurve()
{
    bool number = false;
    const int curveId = sgCurve->cell(lcId, sgCurve->currentRow()).toInt(&number);
    if (!number) {
        TDbOperation(19, QStringLiteral("Delete curve")).failAt(1);
        return;
    }
    // The result is not needed here: the list is read again either way and shows what the table
    // now holds.
    store.DeleteCurve(curveId, gCurrentJobId);
    QCoreApplication::processEvents();
    ReloadCurveList();
    RefillCurveSelect(lOrder->text());
}

int TFrmCurve::GetCurveId(const QString& jobId, const QString& name) const
{
    return store.GetCurveId(jobId, name);
}

bool TFrmCurve::HasMeasuredValues(const QString& curveId) const
{
    return store.HasMeasuredValues(curveId);
}

// No curve is exempted, so a curve's own unchanged name counts as taken too.
bool TFrmCurve::CurveNameExists(const QString& name)
{
    return CurveStore().CurveNameTaken(gCurrentJobId, name);
}

void TFrmCurve::btnOpenClick()
{
    if (!CanLeaveCurve())
        return;
    if (FrmOrdersSelect && FrmOrdersSelect->ShowModal() == TModalForm::mrOk)
        lOrder->setText(FrmOrdersSelect->lbOrders->currentItem() ? FrmOrdersSelect->lbOrders->currentItem()->text()
                                                                 : QString());
    ReloadCurveList();
}

// Decides whether the list may move to another row; false keeps the operator on the present curve.
// The new points are loaded here, before the move completes, and the loaded row is set along with
// them so that the timer does not load them again.
bool TFrmCurve::AllowListMove(int fromRow, int toRow)
{
    if (gBusy)
        return true;
    if (!CanLeaveCurve())
        return false;
    SetStatusText(0, QString());
    // Leaving an entry without an id loads nothing here; the timer picks up the new row.
    if (RowHasCurveId(fromRow) && toRow != gEditorLoadedRow) {
        LoadCurvePoints(toRow);
        gEditorLoadedRow = toRow;
    }
    return true;
}

// Catches up when the current row and the loaded row differ, as after a move for which
// AllowListMove loaded nothing.
void TFrmCurve::TimerUpdateTimer()
{
    const int row = sgCurve->currentRow();
    if (row > 0 && row != gEditorLoadedRow && !gBusy) {
        SetStatusText(0, QString());
        LoadCurvePoints(row);
        gEditorLoadedRow = row;
    }
}

void TFrmCurve::CopyChart()
{
    Chart->copyToClipboard();
    SetStatusText(0, gsLangText[87]);
}

void TFrmCurve::CopyPoints()
{
    sgCurveD->copyToClipboard();
    SetStatusText(0, gsLangText[88]);
}

void TFrmCurve::showEvent(QShowEvent* event)
{
    btnView->SetDown(gEditorViewDeviation);
    SetEditorView(gEditorViewDeviation);
    // Reads the points from the store again, so the grid starts from the stored state each time
    // the window is shown.
    LoadCurvePoints(sgCurve->currentRow());
    TimerUpdate->start();
    SetStatusText(0, QString());
    TModalForm::showEvent(event);
}

void TFrmCurve::closeEvent(QCloseEvent* event)
{
    // Stopped before the question, because CanLeaveCurve runs pending events and a tick could load
    // another row in the middle of it. A refused close starts it again.
    TimerUpdate->stop();
    // A hidden editor has no curve open to leave; the shutdown closes it
    // that way, perhaps without a display, where no pending message may run.
    if (isVisible() && !CanLeaveCurve()) {
        TimerUpdate->start();
        event->ignore();
        return;
    }
    TModalForm::closeEvent(event);
}
