#include "curves/targetmode.h"

TargetMode& ProgramTargetMode()
{
    static TargetMode mode;
    return mode;
}

void TargetMode::SwitchTargetMode()
{
    if (gTargetMode) {
        SetTargetMode(false);
        call(hooks.closeTargetWindow);
        return;
    }
    // Program-wide: the result search steps past separators by it.
    ::gTargetCmdPlateType = hooks.plateTypeIndex ? hooks.plateTypeIndex() : 0;
    if (!hooks.chooseCheck || !hooks.chooseCheck()) {
        call(hooks.setTargetButtonDown, false);
        return;
    }
    call(hooks.showTargetWindow);
    // Starting, opening and showing a check select a patch row, which puts
    // plate type 0 into the list; the type saved for the return is the
    // operator's, the one shown when the command began.
    call(hooks.setPlateTypeIndex, ::gTargetCmdPlateType);
    SetTargetMode(true);
}

void TargetMode::SetTargetMode(bool on)
{
    if (on) {
        call(hooks.setSettingsCommandEnabled, false);
        call(hooks.closeSettingsWindow);
        ::gSavedPlateType = hooks.plateTypeIndex ? hooks.plateTypeIndex() : 0;
        call(hooks.setTargetButtonDown, true);
        gTargetMode = true;
        call(hooks.closeCurveWindow);
        call(hooks.switchTargetControls, true);
        call(hooks.setPlateTypeIndex, kTargetPlateTypeIndex);
        gsSavedJobCaption = hooks.jobCaption ? hooks.jobCaption() : QString();
        call(hooks.setJobCaption, hooks.targetCaption ? hooks.targetCaption() : QString());
        call(hooks.selectPlateType, 0);
        call(hooks.resetTargetView);
        return;
    }
    call(hooks.setSettingsCommandEnabled, true);
    gTargetMode = false;
    call(hooks.setTargetButtonDown, false);
    call(hooks.setPlateTypeIndex, ::gSavedPlateType);
    call(hooks.selectPlateType, ::gSavedPlateType);
    call(hooks.switchTargetControls, false);
    if (!gsSavedJobCaption.isEmpty())
        call(hooks.setJobCaption, gsSavedJobCaption);
}
