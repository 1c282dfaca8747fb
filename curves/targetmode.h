#pragma once
// Target mode: the frame measures the reference target's patches instead of
// ordinary results. Entering saves the measuring window's plate type and job
// caption and leaving brings them back, each step in the frame's fixed
// order; the frame, the measuring window and the target window are reached
// through the hooks the program wiring plugs in.

#include "app/measuringglobals.h"

#include <QString>

#include <functional>

struct TargetModeHooks {
    // The frame: the advanced settings command (disabled during the mode)
    // and its window, the target button.
    std::function<void(bool enabled)> setSettingsCommandEnabled;
    std::function<void()> closeSettingsWindow;
    std::function<void(bool down)> setTargetButtonDown;
    // The measuring window: the plate-type list index, applying a plate type
    // with the camera programmed (`SelectPlateType` (index, True)), the
    // controls a target measurement does without, and the job caption.
    std::function<int()> plateTypeIndex;
    std::function<void(int index)> setPlateTypeIndex;
    std::function<void(int index)> selectPlateType;
    // Applying a plate type brings the row's own colour, fuzzy position and
    // criteria; this keeps the operator's settings over the row and gives
    // what puts them back after the plate type is applied again.
    std::function<std::function<void()>()> keepAnalysisSettings;
    std::function<void(bool targetMode)> switchTargetControls;
    std::function<QString()> jobCaption;
    std::function<void(const QString&)> setJobCaption;
    // The curve measurement window closes when it is shown.
    std::function<void()> closeCurveWindow;
    // The target window: the chooser (true when a check was started or
    // opened), showing it, closing it, and its chart's absolute view.
    std::function<bool()> chooseCheck;
    std::function<void()> showTargetWindow;
    std::function<void()> closeTargetWindow;
    std::function<void()> resetTargetView;
    // Text 85, which the job caption shows during the mode.
    std::function<QString()> targetCaption;
};

// The list index of the plate type a target measurement uses.
inline constexpr int kTargetPlateTypeIndex = 3;

class TargetMode {
public:
    TargetMode() = default;
    explicit TargetMode(TargetModeHooks hooks) : hooks(std::move(hooks)) {}
    void SetHooks(TargetModeHooks value) { hooks = std::move(value); }

    // The frame's target command: leaves the mode when it is on; otherwise
    // enters it when the chooser starts or opens a check.
    void SwitchTargetMode();
    void SetTargetMode(bool on);
    // The program ends: the mode is left, and a command still entering it
    // (its chooser or the target window's messages open) gives up with the
    // operator's plate type back; nothing enters the mode afterwards.
    void EndForProgramEnd();

    // The job caption that comes back when the mode ends (a language change
    // while it is on gives the caption of the new language).
    void KeepJobCaption(const QString& caption) { gsSavedJobCaption = caption; }

    bool On() const { return gTargetMode; }
    bool Entering() const { return entering; }
    int SavedPlateType() const { return ::gSavedPlateType; }
    int TargetCmdPlateType() const { return ::gTargetCmdPlateType; }

private:
    void enter(std::function<void()> bringBackSettings);
    std::function<void()> keptSettings() const;

    template <typename F, typename... A>
    static void call(const F& hook, A&&... args)
    {
        if (hook)
            hook(std::forward<A>(args)...);
    }

    TargetModeHooks hooks;
    bool gTargetMode = false;
    bool entering = false;
    bool programEnded = false;
    QString gsSavedJobCaption;
    // The operator's analysis settings: as the target command began, and as
    // the mode was entered; each is applied after its plate type.
    std::function<void()> commandSettings;
    std::function<void()> savedSettings;
};

// The program's one target mode.
TargetMode& ProgramTargetMode();
