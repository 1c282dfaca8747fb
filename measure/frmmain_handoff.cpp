// The measuring window's result hand-off: F6 to the results table, F7 to the
// curve measurement or the target check, and the switch of curve mode. The
// rules live in resulthandoff.h; this file only shows them the windows.

#include "measure/frmmain.h"

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "measure/resulthandoff.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

namespace {
// Lets ResultHandOff work on the real windows of the program through a thin adapter. Each command
// of the measuring window builds a short-lived MeasuringHandOffWindows around itself and runs one
// ResultHandOff call on it. The adapter holds just a reference to the main window; labels, globals
// and the windows in Windows() are read afresh at each call, so nothing goes stale between
// commands. The two button commands ask FollowsCapture first and stop when it takes the click
// over.
QWidget* formOf(ProgramWindow* window)
{
    return window ? window->form() : nullptr;
}

void bringToFront(ProgramWindow* window)
{
    TFrmContainer::ShowForm(formOf(window));
}

// The windows around the measuring window as the hand-off sees them.
class MeasuringHandOffWindows : public HandOffWindows {
public:
    explicit MeasuringHandOffWindows(TfrmMain& main) : main(main) {}

    // repaint() draws at once instead of waiting for the event loop, so the new button state is
    // visible even while the hand-off is still running inside the same click.
    void EnableHandOffButtons(bool toTable, bool toCurve) override
    {
        main.btnToTable->setEnabled(toTable);
        main.btnToCurve->setEnabled(toCurve);
        main.btnToTable->repaint();
        main.btnToCurve->repaint();
    }
    QString DotAreaText() const override { return main.lODotA->text(); }
    QString LinesText() const override { return main.lOlines->text(); }
    QString DotSizeText() const override { return main.lODotSize->text(); }
    QString DotDiameterText() const override { return main.lODotDiam->text(); }
    bool MetricUnits() const override { return gMetric; }
    QDateTime MeasTime() const override { return gMeasTime; }
    void SetStatus(const QString& text) override
    {
        // Without a container window the status text is dropped silently.
        if (FrmContainer)
            FrmContainer->SetStatusText(2, text);
    }
    void Information(const QString& text) override { corvala::dialogs().information(text); }
    // Pending events run inside this call, so other handlers may have changed labels, globals or
    // windows by the time it returns.
    void DispatchEvents() override { QCoreApplication::processEvents(); }
    QString Text(int number) const override { return gsLangText[number]; }

    ResultsTable* Table() override { return Windows().FrmGrid; }
    bool TableShown() const override { return TFrmContainer::FormShowing(formOf(Windows().FrmGrid)); }
    void TableToFront() override { bringToFront(Windows().FrmGrid); }

    // A dynamic_cast of a null pointer gives null, so a missing target window, or one that is no
    // TargetPatchGrid, counts as not being in target mode.
    bool TargetMode() const override
    {
        const auto* target = dynamic_cast<const TargetPatchGrid*>(Windows().FrmTarget);
        return target && target->TargetMode();
    }
    TargetHandOff* Target() override { return dynamic_cast<TargetHandOff*>(Windows().FrmTarget); }
    bool TargetShown() const override { return TFrmContainer::FormShowing(formOf(Windows().FrmTarget)); }
    void TargetToFront() override { bringToFront(Windows().FrmTarget); }
    void CloseTarget() override { CloseProgramForm(formOf(Windows().FrmTarget)); }
    void LeaveTargetMode() override
    {
        if (TargetHandOff* target = Target())
            target->LeaveTargetMode();
    }

    // The mode lives in the global, not in the adapter; that is why it outlasts the adapter, which
    // is gone after each command, and why TfrmMain::CurveMode can read it directly.
    bool CurveMode() const override { return gCurveMode; }
    void StoreCurveMode(bool on) override { gCurveMode = on; }
    CurveStepHandOff* Curve() override { return dynamic_cast<CurveStepHandOff*>(Windows().frmCurveMeas); }
    bool CurveShown() const override { return TFrmContainer::FormShowing(formOf(Windows().frmCurveMeas)); }
    void CurveToFront() override { bringToFront(Windows().frmCurveMeas); }
    void ShowCurveWindow() override
    {
        ProgramWindow* window = Windows().frmCurveMeas;
        // The placement is restored before the window is shown, so that it does not appear in one
        // place and then jump. A window without placement support is still brought to the front.
        if (auto* placed = dynamic_cast<PlacedWindow*>(window))
            placed->RestorePlacement();
        bringToFront(window);
    }
    void HideCurveWindow() override
    {
        ProgramWindow* window = Windows().frmCurveMeas;
        // The placement is saved while the window is still showing, then the window is hidden.
        if (auto* placed = dynamic_cast<PlacedWindow*>(window))
            placed->SavePlacement();
        TFrmContainer::HideForm(formOf(window));
    }
    bool ChooseCurve() override
    {
        ProgramWindow* chooser = Windows().FrmCurveSelect;
        // Just the modal result 1 counts as a choice; any other result, or no chooser at all,
        // gives false.
        return chooser && chooser->ShowModal() == 1;
    }
    QString ChosenJobText() const override
    {
        // The dialog belongs to the curve folder; its job combo is found by name.
        const QWidget* chooser = formOf(Windows().FrmCurveSelect);
        // If the dialog or a combo of exactly this name is missing, the job text is empty and no
        // error is raised, so the combo must keep its name.
        const auto* jobs = chooser ? chooser->findChild<const QComboBox*>(QStringLiteral("cbOrder")) : nullptr;
        return jobs ? jobs->currentText() : QString();
    }
    // Without a container the button reads as up, and SetCurveButton does nothing.
    bool CurveButtonDown() const override { return FrmContainer && FrmContainer->btnCurve->Down(); }
    void SetCurveButton(bool down) override
    {
        if (!FrmContainer)
            return;
        FrmContainer->btnCurve->SetDown(down);
        FrmContainer->btnCurve->repaint();
    }

private:
    TfrmMain& main;
};
}  // namespace

void TfrmMain::btnToTableClick()
{
    // The values go with the picture they were measured on.
    if (FollowsCapture([this] { btnToTableClick(); }))
        return;
    MeasuringHandOffWindows windows(*this);
    ResultHandOff(windows).ToTable();
}

void TfrmMain::btnToCurveClick()
{
    // True means the click has been taken over and must not go on now. The lambda repeats the
    // whole click, so this test is made again then.
    if (FollowsCapture([this] { btnToCurveClick(); }))
        return;
    MeasuringHandOffWindows windows(*this);
    ResultHandOff(windows).ToCurve();
}

void TfrmMain::SetCurveMode(bool on)
{
    MeasuringHandOffWindows windows(*this);
    ResultHandOff(windows).SetCurveMode(on);
}

bool TfrmMain::CurveMode() const
{
    return gCurveMode;
}

bool TfrmMain::StoreTargetValue()
{
    MeasuringHandOffWindows windows(*this);
    return ResultHandOff(windows).StoreTargetValue();
}

void TfrmMain::ConnectHandOffButtons()
{
    // Both buttons must exist by now: CreateCommandButtons makes them, so it has to run first.
    connect(btnToTable, &TkxButton::clicked, this, [this] { btnToTableClick(); });
    connect(btnToCurve, &TkxButton::clicked, this, [this] { btnToCurveClick(); });
}
