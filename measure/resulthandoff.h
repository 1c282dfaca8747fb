#pragma once
// The result hand-off of the measuring window, without widgets: a shown
// result becomes a row of the results table (F6), the measured value of the
// current wedge step in curve mode, or of the current target patch in target
// mode (F7); and the switch of curve mode. The windows it works on are seen
// through HandOffWindows, which the measuring window provides.

#include <QDateTime>
#include <QString>

class CurveStepHandOff;
class ResultsTable;
class TargetHandOff;

// What the hand-off reads and does around the measuring window.
class HandOffWindows {
public:
    virtual ~HandOffWindows();
    // Enables (or disables) the buttons `btnToTable` and `btnToCurve` and
    // repaints them at once.
    virtual void EnableHandOffButtons(bool toTable, bool toCurve) = 0;
    // The result labels as shown: `lODotA`, `lOlines`, `lODotSize`, `lODotDiam`.
    virtual QString DotAreaText() const = 0;
    virtual QString LinesText() const = 0;
    virtual QString DotSizeText() const = 0;
    virtual QString DotDiameterText() const = 0;
    virtual bool MetricUnits() const = 0;
    virtual QDateTime MeasTime() const = 0;
    // Panel 2 of the frame's status bar.
    virtual void SetStatus(const QString& text) = 0;
    virtual void Information(const QString& text) = 0;
    virtual void DispatchEvents() = 0;
    virtual QString Text(int number) const = 0;

    // The results table; null when there is none.
    virtual ResultsTable* Table() = 0;
    virtual bool TableShown() const = 0;
    virtual void TableToFront() = 0;

    // Target mode and the target window (null while it provides no hand-off).
    virtual bool TargetMode() const = 0;
    virtual TargetHandOff* Target() = 0;
    virtual bool TargetShown() const = 0;
    virtual void TargetToFront() = 0;
    virtual void CloseTarget() = 0;
    // The frame leaves target mode (`SetTargetMode` (False)).
    virtual void LeaveTargetMode() = 0;

    // `gCurveMode`, written only by the hand-off's SetCurveMode.
    virtual bool CurveMode() const = 0;
    virtual void StoreCurveMode(bool on) = 0;
    // The curve measurement window (null while it provides no hand-off).
    virtual CurveStepHandOff* Curve() = 0;
    virtual bool CurveShown() const = 0;
    virtual void CurveToFront() = 0;
    // Restores its saved placement and shows it.
    virtual void ShowCurveWindow() = 0;
    // Saves its placement and hides it.
    virtual void HideCurveWindow() = 0;
    // The curve-select dialog, modally: true on OK.
    virtual bool ChooseCurve() = 0;
    // The text of the curve-select dialog's job combo `cbOrder`.
    virtual QString ChosenJobText() const = 0;
    // The frame's tool button `btnCurve`.
    virtual bool CurveButtonDown() const = 0;
    virtual void SetCurveButton(bool down) = 0;
};

class ResultHandOff {
public:
    explicit ResultHandOff(HandOffWindows& windows) : w(windows) {}

    // F6: the shown result as a new row of the results table.
    void ToTable();
    // F7: the shown result to the target patch or the wedge step.
    void ToCurve();
    // The only switch of curve mode.
    void SetCurveMode(bool on);
    // The shown result into the selected target patch; false without an
    // open new check.
    bool StoreTargetValue();
    void SetCurveStepValue();
    void StoreCurveStep();

private:
    bool HasDotArea() const { return !w.DotAreaText().isEmpty(); }
    void StoreStepOfCurve();

    HandOffWindows& w;
};
