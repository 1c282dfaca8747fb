#pragma once
// Unit ActSettings: the advanced settings window `FrmActSettings`, an MDI
// child that shows and edits the analysis settings of the current plate type
// (`gActPlateType`) while the operator measures. Nothing is stored in files:
// a change lasts until the next plate-type change.
//
// The window and the measuring window mirror each other's colour and fuzzy
// controls. Only the user's changes here are copied back: while the window
// fills its controls, or while it is not the active form, its change events
// store nothing, so no stale control value travels back into the plate type.

#include "app/formbase.h"
#include "app/programwindows.h"

class QCheckBox;
class QSlider;
class TCheckListBox;
class TRadioGroup;
class TSettingsPages;
class TVeskRegWdwState;

class TFrmActSettings : public TForm, public AdvancedSettings {
    Q_OBJECT
public:
    explicit TFrmActSettings(QWidget* parent = nullptr);
    ~TFrmActSettings() override;

    // ---- AdvancedSettings.
    QWidget* form() override { return this; }
    void SavePlacement() override;
    void RestorePlacement() override;
    // Fills the controls from gActPlateType.
    void LoadActSettings() override;

    // Copies the controls into gActPlateType and onto the measuring window's
    // colour box and track bar; only while this window is the active form.
    void StoreActSettings();
    // This window is the active MDI child of the active frame (or, shown on
    // its own, the active window).
    bool IsActiveForm() const;

    // ---- Components.
    TSettingsPages* PageSettings = nullptr;
    TRadioGroup* FarbeGrp = nullptr;
    TCheckListBox* Algorithmus = nullptr;
    QSlider* FuzzyAlg = nullptr;
    QCheckBox* TessaryTHbx = nullptr;
    TVeskRegWdwState* wndSize = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();

    bool loading = false;
};

// The advanced settings window of the running program (null before it is created).
extern TFrmActSettings* FrmActSettings;
