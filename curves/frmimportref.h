#pragma once
// The import dialog `FrmImportRef`: chooses curves of another job (or the
// standard curves) to copy into the job open in the curve editor, with a
// preview of the focused curve. The open job is known by the editor's job
// caption and is never offered as a source.

#include "app/modalform.h"
#include "app/programwindows.h"
#include "curves/curvestore.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TVeskRegWdwState;
namespace corvala {
class ChartLineSeries;
class ChartWidget;
}  // namespace corvala

// The name of the focused curve, kept between fills of the list.
extern QString gImportLastCurve;

// What OK leaves for the editor: the chosen job's text and id ("0" when
// none is chosen) and the selected curve names in list order.
struct ImportRefChoice {
    QString jobText;
    QString jobId;
    QStringList names;
};

class TFrmImportRef : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmImportRef(QWidget* parent = nullptr);
    ~TFrmImportRef() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    void FillJobs();
    void FillCurves();
    void RestoreSelection();
    void DrawPreview();
    ImportRefChoice Choice() const;

    QLabel* Label1 = nullptr;
    QComboBox* cbOrder = nullptr;
    QComboBox* cbId = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lbCurve = nullptr;
    QCheckBox* CheckCurve = nullptr;
    corvala::ChartWidget* Chart = nullptr;
    corvala::ChartLineSeries* Series1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateChart();
    void cbOrderChange();
    void CheckCurveClick(bool ticked);
    void lbCurveClick();
    void SelectFirstWhenNoneSelected();
    QString ChosenJobId() const;

    CurveStore store;
};

extern TFrmImportRef* FrmImportRef;
