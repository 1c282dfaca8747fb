/*
 * Passes the texts of the result labels on to the results table, the current target patch or the
 * current wedge step, and switches curve mode. ToCurve picks target or curve by the current mode,
 * and asks for a curve when neither mode is on. In both grids the value goes into the selected row
 * and is saved under the text in that row's column 0; the selection then moves one row down for
 * the next measurement. An empty dot area text stands for no result, and ToCurve then stores
 * nothing.
 */
#include "measure/resulthandoff.h"

#include "app/programwindows.h"
#include "app/valuetexts.h"


namespace {
constexpr int kStoredText = 270;
constexpr int kNoNewCheckText = 271;

// Target grid columns.
constexpr int kPatchDotArea = 2;
constexpr int kPatchLines = 6;
constexpr int kPatchDotSize = 7;
constexpr int kPatchDotDiameter = 8;
constexpr int kPatchDate = 9;
constexpr int kPatchTime = 10;
// Curve grid column of the measured dot area.
constexpr int kStepDotArea = 5;

// Ruling, dot size and diameter in the conversion's modes.
constexpr std::uint8_t kLinesMode = 1;
constexpr std::uint8_t kDotSizeMode = 2;
constexpr std::uint8_t kDiameterMode = 3;
}  // namespace

HandOffWindows::~HandOffWindows() = default;

void ResultHandOff::ToTable()
{
    // Disabled first, so a second press cannot store the same result again.
    w.EnableHandOffButtons(false, false);
    if (ResultsTable* table = w.Table(); table && table->AddResultRow(QString(), QString(), 0) && w.TableShown())
        w.TableToFront();
    // Events are dispatched while both buttons are still disabled, so a press made in the meantime
    // finds them off.
    w.DispatchEvents();
    w.EnableHandOffButtons(true, true);
}

void ResultHandOff::ToCurve()
{
    w.EnableHandOffButtons(false, false);
    if (w.TargetMode()) {
        if (HasDotArea()) {
            w.SetStatus(QString());
            if (StoreTargetValue() && w.TargetShown())
                w.TargetToFront();
        }
    } else {
        if (w.CurveMode()) {
            StoreStepOfCurve();
        } else if (w.ChooseCurve()) {
            SetCurveMode(true);
            StoreStepOfCurve();
        } else {
            // Cancelling the dialog runs the whole switch-off, which also brings the tool button
            // up and hides the curve window.
            SetCurveMode(false);
        }
        if (w.CurveShown())
            w.CurveToFront();
        w.DispatchEvents();
    }
    // After a target hand-off F6 stays off.
    w.EnableHandOffButtons(!w.TargetMode(), true);
}

void ResultHandOff::StoreStepOfCurve()
{
    if (!HasDotArea())
        return;
    w.SetStatus(QString());
    // The value must be set first: StoreCurveStep moves the selection on, and the value would then
    // land on the next step.
    SetCurveStepValue();
    StoreCurveStep();
}

bool ResultHandOff::StoreTargetValue()
{
    TargetHandOff* target = w.Target();
    if (!target || !target->NewCheckActive()) {
        w.Information(w.Text(kNoNewCheckText));
        return false;
    }
    const int r = target->SelectedPatchRow();
    if (HasDotArea() && r >= 1)
        target->SetPatchCell(kPatchDotArea, r, w.DotAreaText());
    target->UpdateTargetRow(r);
    if (HasDotArea())
        target->DrawTargetChart();
    target->RepaintPatches();

    // The grid takes metric values whatever the display shows, so inch texts are converted before
    // they are stored.
    const bool metric = w.MetricUnits();
    const auto stored = [metric](const QString& shown, std::uint8_t mode) {
        return metric ? shown : InchToMetric(shown, mode, true);
    };
    target->SetPatchCell(kPatchLines, r, stored(w.LinesText(), kLinesMode));
    target->SetPatchCell(kPatchDotSize, r, stored(w.DotSizeText(), kDotSizeMode));
    target->SetPatchCell(kPatchDotDiameter, r, stored(w.DotDiameterText(), kDiameterMode));
    const QDateTime measured = w.MeasTime();
    target->SetPatchCell(kPatchDate, r, DMYText(measured.date()));
    target->SetPatchCell(kPatchTime, r, LongTimeText(measured.time()));
    if (const QString patch = target->PatchCell(0, r); !patch.isEmpty())
        target->SaveTargetValue(patch);

    w.DispatchEvents();
    // From row 3 the selection goes to row 4; on the last row it stays, so a further hand-off
    // overwrites that patch.
    if (r != target->LastPatchRow())
        target->SelectPatchRow(r + 1);
    w.SetStatus(w.Text(kStoredText));
    return true;
}

void ResultHandOff::SetCurveStepValue()
{
    CurveStepHandOff* curve = w.Curve();
    if (!curve)
        return;
    const int r = curve->SelectedStepRow();
    if (HasDotArea() && r >= 1)
        curve->SetStepCell(kStepDotArea, r, w.DotAreaText());
    curve->UpdateCurveRow(r);
    if (HasDotArea())
        curve->DrawCurveChart();
    curve->RepaintSteps();
}

void ResultHandOff::StoreCurveStep()
{
    if (CurveStepHandOff* curve = w.Curve()) {
        // Read before events are dispatched, so the move to the next row counts from the step just
        // stored.
        const int r = curve->SelectedStepRow();
        if (const QString step = curve->StepCell(0, r); !step.isEmpty())
            curve->StoreStepValue(step);
        w.DispatchEvents();
        // The last step stays selected.
        if (r != curve->LastStepRow())
            curve->SelectStepRow(r + 1);
    }
    w.SetStatus(w.Text(kStoredText));
}

void ResultHandOff::SetCurveMode(bool on)
{
    // The mode is stored before any window is touched, so whatever runs during the switch already
    // reads the new one.
    w.StoreCurveMode(on);
    if (!on) {
        w.SetCurveButton(false);
        if (CurveStepHandOff* curve = w.Curve())
            curve->StopUpdateTimer();
        w.HideCurveWindow();
        return;
    }
    // Curve mode and target mode exclude each other.
    if (w.TargetMode()) {
        if (w.TargetShown())
            w.CloseTarget();
        w.LeaveTargetMode();
    }
    if (!w.CurveButtonDown())
        w.SetCurveButton(true);
    CurveStepHandOff* curve = w.Curve();
    if (curve)
        curve->OpenSeries(w.ChosenJobText());
    if (!w.CurveShown()) {
        if (curve)
            curve->ApplyChartView();
        w.ShowCurveWindow();
    } else {
        w.CurveToFront();
    }
    w.SetCurveButton(true);
}
