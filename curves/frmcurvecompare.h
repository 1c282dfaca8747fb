#pragma once
// The curve comparison `FrmCurveCompare`: up to ten measured curves (one
// curve of one series each) in one chart, each in the colour of its slot,
// with the list `sgCurve` of the compared curves. The comparison (slots and
// list, CompareSlots) lives for the whole run; closing only hides the window.
// Curves come from the tree dialog `FrmTree`.

#include "app/formbase.h"
#include "app/programwindows.h"
#include "app/recordsgone.h"
#include "curves/compareslots.h"

#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QXYSeries;
class TVeskRegWdwState;
namespace corvala {
class ChartLineSeries;
class ChartWidget;
class GridAdapter;
}  // namespace corvala

class TFrmCurveCompare;
extern TFrmCurveCompare* FrmCurveCompare;

class TFrmCurveCompare : public TForm, public CurveComparisonWindow, public FollowsDeletions {
    Q_OBJECT
public:
    explicit TFrmCurveCompare(QWidget* parent = nullptr);
    ~TFrmCurveCompare() override;

    QWidget* form() override { return this; }
    void SavePlacement() override;
    void RestorePlacement() override;

    void ApplyCurveColors() override;
    // A compared curve whose steps went with a job, a series or a curve
    // leaves the comparison.
    void RecordsDeleted(const DeletedRecords& gone) override;
    void DrawCompareCurve(int row) override;
    int FreeColorIndex() const { return slots_.FreeColorIndex(); }
    int CompareCount() const { return slots_.Count(); }
    // Adds a curve picked in the tree (slot chosen here) and draws it; its
    // list row, 0 when refused.
    int InsertCompareCurve(const CompareEntry& entry);
    // `btnMinus` on a list row.
    void RemoveCompareCurve(int row);
    corvala::ChartLineSeries* CompareSeries(int slot) const;

    corvala::ChartWidget* ChartCompare;
    corvala::ChartLineSeries* Series1;
    corvala::ChartLineSeries* Series2;
    corvala::ChartLineSeries* SeriesNull;
    QMenu* PopupChart;
    QAction* MenuItem1;
    corvala::GridAdapter* sgCurve;
    QPushButton* btnSelect;
    QPushButton* btnMinus;
    QGroupBox* gbInfo;
    QLabel *lJob, *lSeries, *lCurve, *lOJob, *lOSeries, *lOCurve;
    TVeskRegWdwState* VeskRegWdwState1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateSidePanel();
    void FillListRow(int row);
    void ShowRowInfo(int row);
    void ShowEntryInfo(const CompareEntry& entry);
    void ToggleMarks(QXYSeries* series);
    void CopyChart();
    void btnSelectClick();

    CompareSlots slots_;
    std::array<corvala::ChartLineSeries*, kCompareSlots> series_{};
};
