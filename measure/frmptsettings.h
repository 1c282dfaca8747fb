#pragma once
// Unit PTSettings: the modal plate-type dialog `frmPTSettings`. It edits the
// five user plate types (grid rows 0..4 = sections Custom1..Custom5 of
// Flex.ini = rows 8..12 of PlateTypeTable): their names and, per type, the
// analysis colour, the sorting criteria, the fuzzy position and the second
// thresholding. After every store the measuring window rebuilds its
// plate-type combo from the file.
//
// The Save button doubles as the unsaved-changes flag: every change of the
// shown settings enables it, every load and store disables it. While the
// controls are filled (`gPTLoading`) the change handlers do nothing.

#include "app/formbase.h"
#include "app/programwindows.h"

class QCheckBox;
class QPushButton;
class QSlider;
class QToolButton;
class TCheckListBox;
class TRadioGroup;
class TSettingsPages;
class TVeskRegWdwState;
namespace corvala {
class GridAdapter;
class IniFile;
}

// True while the dialog fills its controls.
extern bool gPTLoading;

class TfrmPTSettings : public TForm, public PlateTypeSettingsDialog {
    Q_OBJECT
public:
    static constexpr int mrCancel = 2;

    explicit TfrmPTSettings(QWidget* parent = nullptr);
    ~TfrmPTSettings() override;

    // ---- PlateTypeSettingsDialog.
    QWidget* form() override { return this; }
    // Shows the dialog until it closes; the result is always Cancel (2).
    int ShowModal() override;
    // The shutdown closes the dialog without asking about unsaved changes.
    void PrepareShutdownClose() override;
    void CopyPlateTypeNames(const QStringList& names) override;

    // ---- The dialog's operations.
    void FormShow();
    void LoadCustomType(int row);
    void ResetSettingsControls();
    // False when Flex.ini refused it (told; the edit stays on screen).
    bool SaveCustomType(int row, QString name, bool makeUnique);
    bool IsNameUnique(int row, const QString& name) const;
    void MoveCustomType(int source, int target);
    void ClearCustomType(int row);
    bool HasUnsavedChanges() const;
    // False refuses the move to `newRow`.
    bool sgPlateTypeCellChanging(int oldRow, int newRow);
    bool FormCloseQuery();

    // ---- Handlers.
    void btnOKClick();
    void btnPlusClick();
    void btnMinusClick();
    void btnCancelClick();
    void FuzzyAlgChange();
    // FarbeGrpClick, AlgorithmusClick, TessaryTHbxClick, sgPlateTypeSetEditText.
    void SettingsChanged();

    // The selected grid row (0..4).
    int SelectedRow() const;
    // The names in the grid, rows 0..4.
    QStringList GridNames() const;

    // ---- Components.
    corvala::GridAdapter* sgPlateType = nullptr;
    QToolButton* btnPlus = nullptr;
    QToolButton* btnMinus = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TSettingsPages* PageSettings = nullptr;
    TRadioGroup* FarbeGrp = nullptr;
    TCheckListBox* Algorithmus = nullptr;
    QSlider* FuzzyAlg = nullptr;
    QCheckBox* TessaryTHbx = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

    int ModalResult = 0;

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateComponents();
    void ConnectHandlers();
    void FormCreate();
    // Asks whether the selected row's changes are to be stored; stores them
    // on Yes and drops them otherwise.
    void AskToStoreSelectedRow();
    // Cuts the selected row's name to 30 characters; returns it.
    QString CutSelectedCell();
    corvala::IniFile& FlexIni() const;

    // A store changed the settings of the type the measuring window uses
    // since the dialog was shown: closing applies it again (with the camera).
    bool currentTypeStored = false;
};

// The plate-type dialog of the running program (null before it is created).
extern TfrmPTSettings* frmPTSettings;
