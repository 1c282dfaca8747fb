#pragma once
// The settings dialog `FrmOptions`: created once at start and kept; its
// controls are the settings other windows read while the program runs. OK
// stores them (registry, Flex.ini, "Company.txt" and "Imglogo.bmp" in the
// program folder, the curve colours in table `parameters`) and hands them to
// the windows that show them; Cancel reloads what is stored.

#include "app/modalform.h"
#include "app/optionsstore.h"
#include "app/programwindows.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TVeskRegWdwState;

// Entries 1..11 (index 0..10): the colours of compared curves 1..10 and the
// comparison chart's background.
extern QList<QColor> gCurveColors;
// A report logo is set.
extern bool gHasLogo;

class TFrmOptions : public TModalForm, public SettingsDialog {
    Q_OBJECT
public:
    explicit TFrmOptions(QWidget* parent = nullptr);
    ~TFrmOptions() override;

    // ---- ProgramWindow
    QWidget* form() override { return this; }
    int ShowModal() override;

    // ---- SettingsDialog
    int ShowModalOnPage(int page) override;
    bool CustoNoUsed() const override;
    void SetShareCustDB(bool ticked, std::optional<bool> enabled) override;
    QString DeviceSerial() const override;
    QString TargetSerial() const override;
    bool OrderNoUsed() const override;
    bool CheckZeroTicked() const override;
    bool CheckHundredTicked() const override;
    QList<QColor> CurveColors() const override;
    bool CheckIndicationTicked() const override;
    void SetMetric(bool force) override;

    // The report frame's company header: the lines of `MemoPrint` and the logo.
    QStringList CompanyLines() const;
    QImage LogoPicture() const { return logo; }

    // Loading the settings (at creation and Cancel).
    void LoadSettings();
    void FormShow();
    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();
    void cbColorChange();
    void btnColorClick();
    void btnBackgroundClick();
    void btnHideClick();
    void btnUnHideClick();
    void btnUploadClick();
    void btnClearImgClick();

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDefault = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tsData = nullptr;
    QWidget* tsPrint = nullptr;
    QWidget* tsChart = nullptr;
    QWidget* tsTable = nullptr;
    QWidget* tsDevice = nullptr;
    // tsData
    QCheckBox* CheckCustoNo = nullptr;
    QCheckBox* CheckOrderNo = nullptr;
    QCheckBox* CheckShare = nullptr;
    QComboBox* cbMetric = nullptr;
    QCheckBox* CheckZero = nullptr;
    QCheckBox* CheckHundred = nullptr;
    // tsPrint
    QLabel* ImgLogo = nullptr;
    QLabel* ImgLogoDefault = nullptr;
    QPlainTextEdit* MemoPrint = nullptr;
    QPushButton* btnUpload = nullptr;
    QPushButton* btnClearImg = nullptr;
    // tsChart
    QCheckBox* CheckIndication = nullptr;
    QComboBox* cbColor = nullptr;
    QPushButton* btnColor = nullptr;
    QPushButton* btnBackground = nullptr;
    // tsTable
    QListWidget* lbHidden = nullptr;
    QListWidget* lbVisible = nullptr;
    QPushButton* btnHide = nullptr;
    QPushButton* btnUnHide = nullptr;
    QListWidget* lbColumns = nullptr;
    // tsDevice
    QLineEdit* eTargetSerial = nullptr;
    QDateEdit* eTargetDate = nullptr;
    QLineEdit* CodeEdit = nullptr;
    QLineEdit* eDeviceSerial = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateComponents();
    QWidget* CreateDataPage();
    QWidget* CreatePrintPage();
    QWidget* CreateChartPage();
    QWidget* CreateTablePage();
    QWidget* CreateDevicePage();
    void ConnectHandlers();

    void LoadCompanyText(const QString& companyValue);
    void LoadLogo(const QString& imgLogoValue);
    void EnsureCurveColors();
    void LoadCurveColorsOrDefaults();
    void LoadShareState();
    void FillColumnLists();
    void MoveColumn(QListWidget* source, bool toHidden);
    void ShowLogo(const QImage& picture);
    void PaintColorButton(QPushButton* button, const QColor& colour);
    std::optional<QColor> ChooseColor(const QColor& initial);
    QString IniPath() const;

    // The steps of OK; false when a registry write failed.
    bool StoreSettings();
    void ApplyCurveColorsToComparison();

    QImage logo;
    bool curveColorsLoaded = false;
    // The results table's columns as the dialog opened: "More results" shows
    // and hides three of them without storing, so Cancel gives these back
    // rather than the stored ones.
    std::array<bool, 16> columnVisAtShow{};
};

extern TFrmOptions* FrmOptions;
