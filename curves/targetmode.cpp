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
    if (programEnded || entering)
        return;
    // Program-wide: the result search steps past separators by it.
    ::gTargetCmdPlateType = hooks.plateTypeIndex ? hooks.plateTypeIndex() : 0;
    commandSettings = keptSettings();
    // The chooser and the target window's messages run event loops in which
    // the program may be ended (a logout, SIGTERM).
    entering = true;
    const bool chosen = hooks.chooseCheck && hooks.chooseCheck();
    if (chosen && !programEnded)
        call(hooks.showTargetWindow);
    const bool endedMeanwhile = programEnded;
    entering = false;
    if (endedMeanwhile)
        return;
    if (!chosen) {
        call(hooks.setTargetButtonDown, false);
        return;
    }
    // Starting, opening and showing a check select a patch row, which puts
    // plate type 0 into the list; the type saved for the return is the
    // operator's, the one shown when the command began, and so are the
    // colour and the other settings over it.
    call(hooks.setPlateTypeIndex, ::gTargetCmdPlateType);
    enter(std::move(commandSettings));
}

std::function<void()> TargetMode::keptSettings() const
{
    return hooks.keepAnalysisSettings ? hooks.keepAnalysisSettings() : std::function<void()>();
}

void TargetMode::EndForProgramEnd()
{
    if (gTargetMode) {
        SetTargetMode(false);
    } else if (entering) {
        // The target window's patch rows already put plate type 0 into the
        // list and Flex.ini.
        call(hooks.setTargetButtonDown, false);
        call(hooks.setPlateTypeIndex, ::gTargetCmdPlateType);
        call(hooks.selectPlateType, ::gTargetCmdPlateType);
        call(commandSettings);
    }
    programEnded = true;
}

void TargetMode::SetTargetMode(bool on)
{
    if (on && programEnded)
        return;
    if (on) {
        enter(keptSettings());
        return;
    }
    // Leaving a mode that is off would put back settings of an earlier one.
    if (!gTargetMode)
        return;
    call(hooks.setSettingsCommandEnabled, true);
    gTargetMode = false;
    call(hooks.setTargetButtonDown, false);
    call(hooks.setPlateTypeIndex, ::gSavedPlateType);
    call(hooks.selectPlateType, ::gSavedPlateType);
    call(savedSettings);
    call(hooks.switchTargetControls, false);
    if (!gsSavedJobCaption.isEmpty())
        call(hooks.setJobCaption, gsSavedJobCaption);
}

void TargetMode::enter(std::function<void()> bringBackSettings)
{
    // Entering twice would save the target's own plate type as the operator's.
    if (gTargetMode)
        return;
    savedSettings = std::move(bringBackSettings);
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
}
