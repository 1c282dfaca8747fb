#pragma once
// The curve-select dialog `FrmCurveSelect`: the job, the reference curve and
// the series (new or existing) before curve measuring. Its lists are where the
// curve windows read the current job's curves (`cbCurve` with `gslCurveId`
// and `gslJobId`, index for index).

#include "app/modalform.h"
#include "app/programwindows.h"
#include "curves/curvestore.h"

class QComboBox;
class QLabel;
class QPushButton;
class TVeskRegWdwState;

class TFrmCurveSelect : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmCurveSelect(QWidget* parent = nullptr);
    ~TFrmCurveSelect() override;

    QWidget* form() override { return this; }
    // OK (1) or Cancel (2). Cancel leaves `gCurrentJobId` as it was when the
    // dialog showed, whatever Edit chose meanwhile.
    int ShowModal() override;

    void FillJobs(const QString& jobName);
    void SelectEntries(bool curvesOnly, const QString& jobName);
    void FillCurves();
    void FillSeries(bool fromChoice);

    void btnOKClick();
    void btnEditClick();
    // The id beside the chosen job ("0" when none is chosen or it is empty).
    QString ChosenJobId() const;

    QLabel* lOrder = nullptr;
    QComboBox* cbOrder = nullptr;
    QComboBox* cbOrderid = nullptr;
    QLabel* lCurve = nullptr;
    QComboBox* cbCurve = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbId = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnEdit = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    // A script takes the job and curve the dialog offers, as OK does.
    int ScriptedResult() override;
    void showEvent(QShowEvent* event) override;

private:
    void cbOrderChange();
    QString JobNameToSelect(const QString& given) const;

    CurveStore store;
};

extern TFrmCurveSelect* FrmCurveSelect;
