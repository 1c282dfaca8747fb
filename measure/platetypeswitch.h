#pragma once
// Switching the plate type: what SelectPlateType, ApplyPlateType and
// ApplyCustomPlateType do to the analysis settings, Flex.ini, the tone
// correction and the camera. The window's controls and the camera are
// reached through PlateTypeView, so tests drive the rules without widgets.

#include <QString>

namespace corvala {
struct TPlatetype;
}
struct TPlateType;

class PlateTypeView {
public:
    virtual ~PlateTypeView();
    // Selects the combo item of a row (when the combo has that many items).
    virtual void ShowPlateTypeRow(int row) = 0;
    // Moves the fuzzy track bar; its change handler runs when the position changes.
    virtual void SetFuzzyPosition(int position) = 0;
    // The colour combo's selection (code: no change event).
    virtual void ShowColor(int color) = 0;
    // The advanced settings window reloads its controls.
    virtual void LoadActSettings() = 0;
    // The exposure control's start value (`Exposure`, `PrevExposure` <- 0).
    virtual void TakeExposure(int exposure) = 0;
    // Programs a QM150 camera from the row and restarts the exposure loop.
    virtual void ProgramCamera(const corvala::TPlatetype& row) = 0;
};

class PlateTypeSwitch {
public:
    // The two ini files by path: Flex.ini (`INIFILE`) and Lookup.ini.
    PlateTypeSwitch(PlateTypeView& view, QString flexIniPath, QString lookupIniPath);

    void SetIniPaths(const QString& flexIniPath, const QString& lookupIniPath);
    // The capture device's name; only "QM150 Camera" is programmed.
    void SetCameraName(const QString& name) { cameraName = name; }
    // The measuring window has read its settings: from now on a plate type
    // applied is remembered in Flex.ini (`Method`), when it is another one.
    void SettingsRead() { methodWritable = true; }

    void SelectPlateType(int comboIndex, bool programCamera);
    void ApplyPlateType(int row, bool programCamera);
    void ApplyCustomPlateType(int customIndex, bool programCamera);
    // The operator's analysis colour over the one the plate type brought
    // (Flex.ini `Color` at start, the colour shown before a language change);
    // a value outside 0..4 counts as Auto.
    void TakeColor(int color);
    // Analysis settings kept earlier (colour, channel, criteria, fuzzy) over
    // the ones the plate type brought, shown in the controls.
    void TakeSettings(const TPlateType& settings);

private:
    void takeRowSettings(const corvala::TPlatetype& row);
    void readLookup(const QString& section);
    void writeMethod(int row);
    void programCameraWhenAsked(bool programCamera);

    PlateTypeView& view;
    QString flexIniPath;
    QString lookupIniPath;
    QString cameraName;
    bool methodWritable = false;
};

// The device counts as the QM150 camera when its name contains this (case-sensitive).
bool IsQm150Camera(const QString& cameraName);
