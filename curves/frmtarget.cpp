/*
 * Runs the target check window: a grid of patches, marks for passed or failed, and commands to
 * open and delete checks. RunChooser leads either to NewCheck, which stores a header and the
 * reference rows, or to OpenChosenCheck, which loads stored ones. UpdateTargetRow judges a row,
 * and SaveTargetValue stores it with an optional picture. The caption in lDate begins with the
 * check's id and tells which check is shown, so it must be right before a row is stored or a check
 * deleted. newCheckActive decides whether a judgment is also stored.
 */
#include "curves/frmtarget.h"

#include "app/devicetargetdata.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/veskwdwstate.h"
#include "app/langtext.h"
#include "curves/curvedialogparts.h"
#include "curves/frmselecttarget.h"
#include "curves/seriesstore.h"
#include "curves/targetini.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTime>
#include <QTimer>

namespace {
// The line of the serials the check shown carries.
constexpr int kCheckSerialsText = 894;
constexpr int kNoCheckSerialsText = 895;
const QColor kWithin(Qt::black);
const QColor kOutside(Qt::red);
}  // namespace

// Inside this body `peers` names the parameter, which is already moved from; code added here has
// to use this->peers.
TFrmTarget::TFrmTarget(TargetPeers peers, QWidget* parent) : TForm(parent), peers(std::move(peers))
{
    setObjectName(QStringLiteral("FrmTarget"));
    Tag = 44000;
    HelpContext = 1210;
    setWindowTitle(QStringLiteral("Corvala Vovur - Target"));
    ActiveView = 6;
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    CreateComponents();
    // Wide enough for every caption of the menu panel and the patch picture.
    resize(900, 540);
    connect(btnOpen, &TkxButton::clicked, this, &TFrmTarget::btnOpenClick);
    connect(btnDelSeries, &TkxButton::clicked, this, &TFrmTarget::btnDelSeriesClick);
    ConnectDisplay();
    ResetGrid();
}

// ---- The grid.

TargetRow TFrmTarget::RowAt(int row) const
{
    TargetRow shown;
    // The grid's columns are the TargetColumn values in order, so the enum and the column layout
    // have to change together.
    for (int c = 0; c < int(TargetColumn::Count); ++c)
        TargetCell(shown, TargetColumn(c)) = sgCurveD->cell(c, row);
    return shown;
}

TargetRows TFrmTarget::ShownRows() const
{
    TargetRows rows;
    for (int r = 1; r < sgCurveD->rowCount(); ++r)
        rows.append(RowAt(r));
    return rows;
}

// Row 0 is the heading, so entry r goes to grid row r + 1. 24 entries give 25 grid rows; an empty
// list still gives 2, the heading and one blank row.
void TFrmTarget::ShowRows(const TargetRows& rows)
{
    sgCurveD->setRowCount(std::max(2, int(rows.size()) + 1));
    for (int r = 1; r < sgCurveD->rowCount(); ++r) {
        // UpdateTargetRow sets a colour when there is a difference to show, so a red left from an
        // earlier check has to be reset here.
        sgCurveD->clearRow(r);
        sgCurveD->setCellFontColor(int(TargetColumn::Diff), r, kWithin);
    }
    QFont bold = sgCurveD->font();
    bold.setBold(true);
    bold.setPointSize(10);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < int(TargetColumn::Count); ++c)
            sgCurveD->setCell(c, r + 1, TargetCell(rows[r], TargetColumn(c)));
        for (TargetColumn c : {TargetColumn::Ref, TargetColumn::TolP})
            sgCurveD->setCellFont(int(c), r + 1, bold);
    }
}

// Fills the grid with the references from the target ini, not with a stored check; NewCheck stores
// these rows as the check's first ones.
void TFrmTarget::ResetGrid()
{
    ShowRows(RowsFromReference(LoadTargetIni()));
    DrawTargetChart();
}

bool TFrmTarget::TargetMode() const
{
    return peers.targetMode && peers.targetMode();
}

int TFrmTarget::SelectedPatchRow() const
{
    return sgCurveD->currentRow();
}

int TFrmTarget::LastPatchRow() const
{
    return sgCurveD->rowCount() - 1;
}

void TFrmTarget::SelectPatchRow(int row)
{
    sgCurveD->setCurrentRow(row);
}

QString TFrmTarget::PatchCell(int column, int row) const
{
    return sgCurveD->cell(column, row);
}

void TFrmTarget::SetPatchCell(int column, int row, const QString& text)
{
    sgCurveD->setCell(column, row, text);
}

void TFrmTarget::RepaintPatches()
{
    sgCurveD->update();
}

void TFrmTarget::LeaveTargetMode()
{
    if (peers.leaveTargetMode)
        peers.leaveTargetMode();
}

void TFrmTarget::EndTargetMode()
{
    if (peers.endTargetMode)
        peers.endTargetMode();
    else if (TargetMode())
        LeaveTargetMode();
}

void TFrmTarget::KeepJobCaption(const QString& caption)
{
    if (peers.keepJobCaption)
        peers.keepJobCaption(caption);
}

// The free function of the same name judges a copy of the row, and its difference alone is written
// back to the grid.
void TFrmTarget::UpdateTargetRow(int row)
{
    TargetRow shown = RowAt(row);
    const ToleranceJudgment judgment = ::UpdateTargetRow(shown);
    sgCurveD->setCell(int(TargetColumn::Diff), row, shown.diff);
    if (!shown.diff.isEmpty())
        sgCurveD->setCellFontColor(int(TargetColumn::Diff), row,
                                   judgment == ToleranceJudgment::Within ? kWithin : kOutside);
    if (!newCheckActive)
        return;
    // Judges the grid as a whole, not this row; while the check is incomplete neither the marks
    // nor the status change.
    const CheckOutcome outcome = JudgeCheck(ShownRows());
    if (outcome == CheckOutcome::Incomplete)
        return;
    // The stored status follows the check as it now stands, so a patch
    // measured again out of tolerance never leaves a check marked passed.
    const bool passed = outcome == CheckOutcome::Passed;
    ShowCheckMark(passed);
    store.SetCheckStatus(QString::number(GetCheckId()), passed);
}

void TFrmTarget::ShowCheckMark(bool passed)
{
    ImgActOk->setVisible(passed);
    ImgActErr->setVisible(!passed);
}

// ---- Checks.

int TFrmTarget::GetCheckId() const
{
    return ::GetCheckId(lDate->text());
}

void TFrmTarget::NewCheck()
{
    newCheckActive = true;
    const QString id = store.NewCheckId();
    if (id.isEmpty())
        return;
    // Read once, so that the caption and the stored date and time cannot fall on different
    // minutes.
    const QDateTime now = QDateTime::currentDateTime();
    lDate->setText(id + QStringLiteral(" - ") + SeriesStore::StoredDate(now.date())
                   + QLatin1Char(' ') + SeriesStore::StoredTime(now.time()));
    ResetGrid();
    lOperator->setText(Peer(peers.operatorName));
    lVersion->setText(Peer(peers.programVersion));
    lDevice->setText(Peer(peers.deviceName));
    TargetCheckHeader check{.id = id,
                            .date = SeriesStore::StoredDate(now.date()),
                            .time = SeriesStore::StoredTime(now.time()),
                            .operatorName = lOperator->text(),
                            .deviceSerial = Peer(peers.deviceSerial),
                            .targetSerial = Peer(peers.targetSerial),
                            .version = lVersion->text(),
                            .status = QString(),
                            .device = lDevice->text()};
    // The report prints the serial stored with the check shown, never the
    // one of the check shown before.
    lTargetDB->setText(check.targetSerial);
    checkDeviceSerial = check.deviceSerial;
    ShowCheckSerials();
    // Rows are created once their header is stored, so a failed insert leaves no rows without a
    // check.
    if (store.InsertCheck(check))
        store.CreateCheckRows(id, ShownRows());
    ImgActOk->hide();
    ImgActErr->hide();
}

QString CheckSerialsText(const QString& targetSerial, const QString& deviceSerial)
{
    if (targetSerial.trimmed().isEmpty() && deviceSerial.trimmed().isEmpty())
        return LangTextOr(kNoCheckSerialsText,
                          "This check was stored without serials; those shown are the current ones.");
    const auto shown = [](const QString& serial) {
        return serial.trimmed().isEmpty() ? QStringLiteral("\u2013") : serial.trimmed();
    };
    // The two-argument arg() fills both places in one pass, so a serial that contains %2 is not
    // replaced itself. Target 4711 with a blank device serial reads, in the English text, "target
    // serial 4711 and device serial –".
    return LangTextOr(kCheckSerialsText, "This check carries target serial %1 and device serial %2.")
        .arg(shown(targetSerial), shown(deviceSerial));
}

// The window and its report show the serials stored with the check shown,
// whatever the settings say now; a check stored without them shows the
// current ones, and the line below the panel says which the check carries.
void TFrmTarget::ShowCheckSerials(const DeviceTargetData& current)
{
    const QString target = lTargetDB->text();
    lTargetSerial->setText(target.isEmpty() ? current.targetSerial : target);
    lDeviceSerial->setText(checkDeviceSerial.isEmpty() ? current.deviceSerial : checkDeviceSerial);
    lCheckSerials->setText(lDate->text().isEmpty() ? QString() : CheckSerialsText(target, checkDeviceSerial));
}

// lDate comes first because LoadCheck takes the id from it; newCheckActive comes last because
// LoadCheck puts back the value it found.
void TFrmTarget::OpenChosenCheck(const QString& caption)
{
    lDate->setText(caption);
    LoadCheck();
    newCheckActive = false;
}

void TFrmTarget::LoadCheck(const QString& caption)
{
    // Cleared first: if the check cannot be read, the serials of the one shown before must not
    // stay.
    lTargetDB->clear();
    checkDeviceSerial.clear();
    // The former value is put back at the end, so a caller that is busy already stays so.
    const bool wasBusy = gBusy;
    gBusy = true;
    const QString id = QString::number(::GetCheckId(caption.isEmpty() ? lDate->text() : caption));
    if (const auto check = store.ReadCheck(id)) {
        ShowCheckMark(check->status == QLatin1String("O"));
        lOperator->setText(check->operatorName);
        lVersion->setText(check->version);
        lDevice->setText(check->device);
        lTargetDB->setText(check->targetSerial);
        checkDeviceSerial = check->deviceSerial;
    }
    ShowCheckSerials();
    QCoreApplication::processEvents();
    TargetRows rows;
    // A failed query counts as no rows, and the grid is then blanked without changing its size.
    if (store.CheckExists(id).value_or(false))
        rows = store.LoadPatches(id).value_or(TargetRows());
    // Loading only shows the check: it never stores a status, whatever the
    // row's evaluation gives.
    const bool wasNew = newCheckActive;
    newCheckActive = false;
    if (rows.isEmpty()) {
        for (int r = 1; r < sgCurveD->rowCount(); ++r)
            sgCurveD->clearRow(r);
    } else {
        ShowRows(rows);
    }
    for (int r = 1; r < sgCurveD->rowCount(); ++r)
        UpdateTargetRow(r);
    newCheckActive = wasNew;
    DrawTargetChart();
    gBusy = wasBusy;
}

// ImgStatusOK and ImgStatusErr belong to the last stored check, ImgActOk and ImgActErr to the one
// shown. Clearing first leaves nothing when no check is found.
void TFrmTarget::ShowLastCheck()
{
    ImgStatusOK->hide();
    ImgStatusErr->hide();
    lLast->clear();
    const auto last = store.LastCheck();
    if (!last || last->caption.isEmpty())
        return;
    lLast->setText(last->caption);
    ImgStatusOK->setVisible(last->passed);
    ImgStatusErr->setVisible(!last->passed);
}

void TFrmTarget::DeleteStoredPicture(const QString& imgId)
{
    if (imgId.isEmpty() || !peers.pictureFile)
        return;
    if (const QString file = peers.pictureFile(imgId); !file.isEmpty() && QFile::exists(file))
        QFile::remove(file);
}

void TFrmTarget::DeleteCheck()
{
    const auto imageIds = store.DeleteCheck(QString::number(GetCheckId()));
    if (!imageIds)
        return;
    corvala::dialogs().information(gsLangText[151]);
    // Pictures go after the check is out of the store, so a failed deletion keeps the files its
    // rows still name.
    for (const QString& id : *imageIds)
        DeleteStoredPicture(id);
    const QString next = store.FirstCheckCaption();
    if (next.isEmpty()) {
        lDate->clear();
        newCheckActive = false;
        close();
    } else {
        OpenChosenCheck(next);
    }
    ShowLastCheck();
}

// Text that is no number becomes 0, which the overload below refuses.
void TFrmTarget::SaveTargetValue(const QString& patch)
{
    SaveTargetValue(patch.trimmed().toInt());
}

// The patch number is the grid row: with 25 grid rows 1 to 24 are accepted, and 0 is the heading.
void TFrmTarget::SaveTargetValue(int patch)
{
    if (patch < 1 || patch >= sgCurveD->rowCount())
        return;
    const QString checkId = QString::number(GetCheckId());
    QString imgId;
    // The picture is saved before the row, so a picture that could not be saved leaves the row
    // with an empty id, not a dangling one.
    if (peers.saveImageChecked && peers.saveImageChecked() && peers.newImageId && peers.saveResultImage) {
        imgId = peers.newImageId();
        if (!imgId.isEmpty() && !peers.saveResultImage(imgId))
            imgId.clear();
    }
    const auto previous = store.StorePatch(checkId, RowAt(patch), imgId);
    if (!previous) {
        // The row keeps its earlier picture; the new one would be an orphan.
        DeleteStoredPicture(imgId);
        return;
    }
    // StorePatch gives the picture id the row had before. With 7 stored earlier and 9 now, picture
    // 7 is deleted; an empty new id deletes it as well, since the row no longer names it.
    if (*previous != imgId)
        DeleteStoredPicture(*previous);
    sgCurveD->setCell(int(TargetColumn::CheckId), patch, checkId);
    sgCurveD->setCell(int(TargetColumn::ImgId), patch, imgId);
}

bool TFrmTarget::RunChooser()
{
    if (!selectTarget || selectTarget->ShowModal() != TModalForm::mrOk)
        return false;
    const int index = selectTarget->ChosenIndex();
    const QString text = selectTarget->ChosenText();
    if (index < 0 || text.isEmpty())
        return false;
    // Runs before NewCheck inserts its header, so the line shows a check stored earlier.
    ShowLastCheck();
    if (index == 0) {
        NewCheck();
        DrawTargetChart();
        SelectPatchRow(1);
    } else {
        OpenChosenCheck(text);
    }
    update();
    return true;
}

// ---- Commands.

void TFrmTarget::btnOpenClick()
{
    RunChooser();
}

void TFrmTarget::btnDelSeriesClick()
{
    if (ConfirmedByOperator(gsLangText[150] + QLatin1Char('\n') + lDate->text()))
        DeleteCheck();
}

void TFrmTarget::closeEvent(QCloseEvent* event)
{
    // The window stays for the next check; closing it ends target mode.
    event->ignore();
    // Stopped before the frame is erased and the window hidden, so no tick reaches a hidden
    // window.
    TimerUpdate->stop();
    ErasePatchFrame(SelectedPatchRow());
    // A child lying as an icon is shown too: its placement is stored.
    if (ScreenWindow()->isVisible())
        wndSize->Store();
    if (TargetMode())
        LeaveTargetMode();
    if (peers.showPpiLabel)
        peers.showPpiLabel(false);
    HideForm();
}
