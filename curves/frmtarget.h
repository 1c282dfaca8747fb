#pragma once
// The target window `FrmTarget`: one target check (the patches of the
// reference target with reference, measured dot area and difference, each
// judged against its tolerances), the newest stored check, and the commands
// that start, open and delete checks. The measuring window hands each
// measured patch over (TargetHandOff); the data lives in TargetStore.

#include "app/formbase.h"
#include "app/programwindows.h"
#include "curves/targetrows.h"
#include "curves/targetstore.h"

#include <functional>

class QGroupBox;
class QLabel;
class TkxButton;
class TFrmSelectTarget;

namespace corvala {
class ChartWidget;
class GridAdapter;
}  // namespace corvala

// What the window reaches of the other windows; program wiring plugs them in.
struct TargetPeers {
    // The measuring window's operator `lUser`, the splash window's version,
    // `gsDeviceName`, and the settings dialog's `eDeviceSerial` and
    // `eTargetSerial`.
    std::function<QString()> operatorName, programVersion, deviceName, deviceSerial, targetSerial;
    // The measuring window's `CheckSaveImg`, and the results table's picture
    // ids and the analysed picture saved under one.
    std::function<bool()> saveImageChecked;
    std::function<QString()> newImageId;
    std::function<bool(const QString& imgId)> saveResultImage;
    // The file of a picture id; empty for anything that is no picture id.
    std::function<QString(const QString& imgId)> pictureFile;
    // The frame's target mode and leaving it.
    std::function<bool()> targetMode;
    std::function<void()> leaveTargetMode;
};

class TFrmTarget : public TForm, public ProgramWindow, public TargetPatchGrid, public TargetHandOff {
    Q_OBJECT
public:
    explicit TFrmTarget(TargetPeers peers = {}, QWidget* parent = nullptr);

    QWidget* form() override { return this; }
    void SetPeers(TargetPeers value) { peers = std::move(value); }

    // ---- What the automatic analysis and the measuring window's F7 use.
    bool TargetMode() const override;
    bool NewCheckActive() const override { return newCheckActive; }
    int SelectedPatchRow() const override;
    int LastPatchRow() const override;
    void SelectPatchRow(int row) override;
    QString PatchCell(int column, int row) const override;
    void SetPatchCell(int column, int row, const QString& text) override;
    void UpdateTargetRow(int row) override;
    void DrawTargetChart() override {}
    void RepaintPatches() override;
    void SaveTargetValue(const QString& patch) override;
    void LeaveTargetMode() override;

    // ---- Checks.
    void ResetGrid();
    void NewCheck();
    void OpenChosenCheck(const QString& caption);
    void LoadCheck(const QString& caption = {});
    void ShowLastCheck();
    void DeleteCheck();
    void SaveTargetValue(int patch);
    int GetCheckId() const;
    // The chooser's answer: entry 0 starts a new check, any other opens the
    // check it names. False when it was cancelled or nothing was chosen.
    bool RunChooser();
    void SetChooser(TFrmSelectTarget* chooser) { selectTarget = chooser; }

    // ---- Commands.
    void btnOpenClick();
    void btnDelSeriesClick();

    TargetRows ShownRows() const;

    QWidget* PanelMenu = nullptr;
    QGroupBox* gbPlateType = nullptr;
    QGroupBox* LMDGroupBox1 = nullptr;
    QGroupBox* gbTarget = nullptr;
    QGroupBox* gbDevice = nullptr;
    QLabel* lDate = nullptr;
    QLabel* lLast = nullptr;
    QLabel* ImgActOk = nullptr;
    QLabel* ImgActErr = nullptr;
    QLabel* ImgStatusOK = nullptr;
    QLabel* ImgStatusErr = nullptr;
    QLabel* lOperator = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* lDevice = nullptr;
    QLabel* lTargetDB = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lTargetSerial = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lTargetDate = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lDeviceSerial = nullptr;
    TkxButton* btnOpen = nullptr;
    TkxButton* btnDelSeries = nullptr;
    TkxButton* btnImg = nullptr;
    QWidget* PanelMeasTable = nullptr;
    QWidget* PanelMenuMeasTable = nullptr;
    corvala::GridAdapter* sgCurveD = nullptr;
    corvala::ChartWidget* Chart = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateMenuPanel();
    QWidget* CreateTablePanel();
    void ShowRows(const TargetRows& rows);
    TargetRow RowAt(int row) const;
    void ShowCheckMark(bool passed);
    void DeleteStoredPicture(const QString& imgId);
    QString Peer(const std::function<QString()>& peer) const { return peer ? peer() : QString(); }

    TargetPeers peers;
    TargetStore store;
    TFrmSelectTarget* selectTarget = nullptr;
    bool newCheckActive = false;
};
