// The curve editor's commands on whole curves: copying, renaming, importing
// from another job and printing. The tables are changed through CurveStore;
// the names come from the new-name dialog.

#include "curves/frmcurve.h"

#include "app/globals.h"
#include "app/langtext.h"
#include "app/qavregedit.h"
#include "curves/curvelistpictures.h"
#include "curves/frmimportref.h"
#include "curves/frmsingleinput.h"
#include "platform/widgets/gridadapter.h"

#include <QLabel>

namespace {
const QString kNameIndent(7, QLatin1Char(' '));

int wholeNumber(const QString& text)
{
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    return number ? value : 0;
}
}  // namespace

std::optional<QString> TFrmCurve::AskNewName(const QString& caption, const QString& line1, const QString& line2)
{
    if (!FrmSingleInput)
        return std::nullopt;
    FrmSingleInput->Prepare(caption, line1, line2);
    if (FrmSingleInput->ShowModal() != TModalForm::mrOk)
        return std::nullopt;
    const QString name = FrmSingleInput->eCurve->text().trimmed();
    // A name of blanks is no name: nothing is copied, renamed or imported.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void TFrmCurve::SelectListRowOfId(int curveId)
{
    int row = sgCurve->currentRow();
    for (int r = 1; r < sgCurve->rowCount(); ++r)
        if (sgCurve->cell(lcId, r) == QString::number(curveId))
            row = r;
    sgCurve->setCurrentRow(row);
    LoadCurvePoints(row);
    gEditorLoadedRow = row;
}

void TFrmCurve::btnCopyClick()
{
    if (!CanLeaveCurve())
        return;
    const int row = sgCurve->currentRow();
    if (row < 1 || !RowHasCurveId(row))
        return;
    const auto name = AskNewName(gsLangText[531], gsLangText[251], QString());
    if (name)
        CopyCurve(sgCurve->cell(lcId, row), *name);
}

void TFrmCurve::CopyCurve(const QString& curveId, const QString& newName)
{
    const auto newId = store.CopyCurve(wholeNumber(curveId), newName, gCurrentJobId);
    if (!newId)
        return;
    LoadCurveList(gCurrentJobId);
    SelectListRowOfId(*newId);
    RefillCurveSelect(lOrder->text());
}

void TFrmCurve::Rename1Click()
{
    // A curve stored without a name (by an older version) is renamed like
    // any other; it is the only way to give it one.
    if (!HasSelectedCurveRow() || !RowHasCurveId(sgCurve->currentRow()))
        return;
    // A rename reloads the points; changes not yet stored are offered for
    // saving first rather than dropped without a word.
    if (!CanLeaveCurve())
        return;
    const auto name = AskNewName(gsLangText[530], gsLangText[251], QString());
    if (name)
        RenameCurve(sgCurve->cell(lcId, sgCurve->currentRow()), *name);
}

void TFrmCurve::RenameCurve(const QString& curveId, const QString& newName)
{
    const int row = sgCurve->currentRow();
    if (store.RenameCurve(wholeNumber(curveId), gCurrentJobId, newName)) {
        // A curve that had no name had no picture either.
        sgCurve->setCellPicture(lcName, row, CurveListPictureOfJob(sgCurve->cell(lcOrderId, row)));
        sgCurve->setCell(lcName, row, kNameIndent + newName);
    }
    LoadCurvePoints(row);
    RefillCurveSelect(lOrder->text());
    sgCurve->update();
}

void TFrmCurve::btnImportClick()
{
    if (!CanLeaveCurve() || !FrmImportRef)
        return;
    if (FrmImportRef->ShowModal() == TModalForm::mrOk)
        ImportCurves(FrmImportRef->Choice());
}

void TFrmCurve::ImportCurves(const ImportRefChoice& choice)
{
    if (choice.names.isEmpty() || choice.jobText == lOrder->text())
        return;
    const QString sourceJob = choice.jobId.isEmpty() ? QStringLiteral("0") : choice.jobId;
    for (const QString& name : choice.names)
        ImportCurve(sourceJob, name, QString::number(gCurrentJobId));
    RefillCurveSelect(lOrder->text());
}

bool TFrmCurve::ImportCurve(const QString& sourceJobId, const QString& name, const QString& targetJobId)
{
    if (sourceJobId.isEmpty() || name.isEmpty() || targetJobId.isEmpty())
        return false;
    const int sourceCurveId = store.GetCurveId(sourceJobId, name);
    QString newName;
    // The tables know the names this run has given already, so one job
    // never gets two curves of a name.
    if (store.CurveNameTaken(wholeNumber(targetJobId), name)) {
        const auto given = AskNewName(name, gsLangText[250], gsLangText[251]);
        if (FrmSingleInput)
            FrmSingleInput->setWindowTitle(gsLangText[529]);
        if (!given)
            return false;
        newName = *given;
    }
    if (!store.ImportCurve(wholeNumber(sourceJobId), sourceCurveId, newName, wholeNumber(targetJobId)))
        return false;
    LoadCurveList(gCurrentJobId);
    LoadCurvePoints(sgCurve->currentRow());
    return true;
}

void TFrmCurve::btnPrintClick()
{
    if (PrintHook)
        PrintHook(CurveEditorPrint{false, 2, Chart, sgCurveD, lOrder->text()});
}
