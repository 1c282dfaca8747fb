#pragma once
// Unit ImgForm: the image window `FrmImg` and the further image windows of
// the results table (`gImgWindows`, slots 1 to 10). Each shows one stored
// picture with the values stored with it; the operator can turn the shown
// picture by dragging, shrink the window, copy and print the picture and hand
// it to the measuring window for a new analysis.
//
// The window is built in parts: frmimg.cpp (its components and what the
// results table and the target check fill in) and frmimg_commands.cpp (the
// turn, the size toggle, copy, print and the hand-over). The turn itself is
// plain code in imagerotation.h.
//
// The window's slot, the job ids of its picture and the target mark are
// fields of their own: the value labels' text-id property stays free for the
// language pass, which would otherwise caption them with unrelated texts.

#include "app/formbase.h"
#include "app/programwindows.h"
#include "measure/imagerotation.h"

#include <QImage>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class TkxButton;
class TPictureCanvas;
class TVeskRegWdwState;

class TFrmImg : public TForm, public ImageWindow {
    Q_OBJECT
public:
    explicit TFrmImg(QWidget* parent = nullptr);
    ~TFrmImg() override;

    // ---- ImageWindow.
    QWidget* form() override { return this; }
    void SavePlacement() override;
    void RestorePlacement() override;
    void HideImgWindow() override;
    int Slot() const override { return slot; }
    void TakeSlot(int slot, ImageWindow& first) override;
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    void ResetView() override;
    void SetRecord(qint64 recordId, int jobId, int seriesJobId) override;
    void ShowValues(const ImageWindowValues& values) override;
    void ClearPicture() override;
    void ShowPicture(const QImage& picture) override;
    bool PictureLoaded() const override { return pictureLoaded; }
    void ShowExpertValues() override;
    void AnalyseImage1Click() override;
    int JobId() const override { return jobId; }
    bool IsTargetPicture() const override { return targetPicture; }
    // The picture as the window shows it (turned when the operator turned
    // it), which is what a print of the window takes.
    QImage WorkPicture() const override;
    ImageWindowValues Values() const override;

    // The target check marks a patch picture, which prints in its own layout.
    void SetTargetPicture(bool on) override { targetPicture = on; }
    qint64 RecordId() const { return recordId; }
    int SeriesJobId() const { return seriesJobId; }

    // ---- Commands and events (frmimg_commands.cpp). Each makes its window
    // the current image window first, as activating it would.
    void FormActivate() override;
    void PopupMenuPopup();
    void ImageDblClick();
    void ImageMouseDown(Qt::MouseButton button, int X, int Y);
    void ImageMouseMove(int X, int Y);
    void ImageMouseUp();
    void btnToggleClick();
    void btnAnalyseClick();
    void Copytoclipboard1Click();
    void PrintImage1Click();
    // The 1:1 view and back to the whole picture: Ctrl+1 opens the view on
    // the picture's middle, the menu item on the point it was opened over.
    void ActualSize1Click();
    void ToggleActualSize(QPointF storedPoint);
    void SetPictureView(TImgViewScale view);
    TImgViewScale PictureView() const { return pictureView; }
    // Shows `WorkBitmap` turned by θ (radians) in the picture control.
    void DrawRotatedImage(double theta);
    // Hands `WorkBitmap` to the measuring window.
    void AnalyseShownImage();

    // ---- Components.
    QFrame* PanelBottom = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TPictureCanvas* Image = nullptr;
    QLabel* lDotA = nullptr;
    QLabel* lLines = nullptr;
    QLabel* lDotSize = nullptr;
    QLabel* lDotDiam = nullptr;
    QLabel* lEdge = nullptr;
    QLabel* lVoid = nullptr;
    QLabel* lMottle = nullptr;
    QLabel* lWidth = nullptr;
    QLabel* lODotA = nullptr;
    QLabel* lOLines = nullptr;
    QLabel* lODotSize = nullptr;
    QLabel* lODotDiam = nullptr;
    QLabel* lOEdge = nullptr;
    QLabel* lOWidth = nullptr;
    QLabel* lOVoid = nullptr;
    QLabel* lOMottle = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* Copytoclipboard1 = nullptr;
    QAction* AnalyseImage1 = nullptr;
    QAction* PrintImage1 = nullptr;
    QAction* ActualSize1 = nullptr;
    TVeskRegWdwState* wndSize = nullptr;
    TkxButton* btnAnalyse = nullptr;
    TkxButton* btnToggle = nullptr;
    QLabel* lDate = nullptr;
    QLabel* lUser = nullptr;
    QLabel* lComment = nullptr;
    QLabel* lPlateType = nullptr;
    QLabel* lColor = nullptr;
    QLabel* lSeries = nullptr;
    QLabel* lDevice = nullptr;
    QLabel* lTargetSerial = nullptr;
    QLabel* lDeviceSerial = nullptr;
    QLabel* lDotDiamUnit = nullptr;
    QLabel* lDotSizeUnit = nullptr;
    QLabel* lWidthUnit = nullptr;

    // ---- Fields.
    QImage KeptBitmap;
    QImage WorkBitmap;
    int FullWidth = 0;
    int FullHeight = 0;
    // ViewAngle, DragStartAngle, DragBaseAngle and Rotating.
    TImageRotation Rotation;

    // The window's inside at full size and at the small size of the toggle.
    static constexpr QSize kFullSize{640, 560};
    static constexpr QSize kSmallSize{336, 328};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void CreatePicture();
    void CreateValueLabels();
    void CreateButtons();
    void CreatePopupMenu();
    void CreateReportLabels();
    void ConnectHandlers();
    // The labels of the values and their names, by their names.
    QList<QLabel*> NamedLabels() const;
    QLabel* LabelNamed(const QString& name) const;
    void ShowValueSet(bool lineWidth);
    // Names as wide as their texts, units behind them, values right of both.
    void PlaceValueLabels();
    // The size toggle: small when the window is at full width, else full.
    void ToggleSize();
    void SetInsideSize(QSize size);
    void CopyToClipboard();
    // Scrolls the 1:1 view so that a point of the stored picture is in the
    // middle of what the window shows.
    void CentreOn(QPointF stored);
    // Arrows, Page Up/Down, Home and End scroll the picture when it is larger
    // than the window shows; true when the key did.
    bool ScrollByKey(const QKeyEvent& key);
    // The picture's point under a point of the picture control.
    QPointF StoredPoint(QPoint shown) const;

    // The text in front of the angle of a turned picture.
    static constexpr int kAngleText = 89;

    int slot = 0;
    qint64 recordId = 0;
    int jobId = 0;
    int seriesJobId = 0;
    bool targetPicture = false;
    bool pictureLoaded = false;
    bool lineWidthShown = false;
    bool handCursor = false;
    TImgViewScale pictureView = TImgViewScale::Whole;
    // Where the popup menu was opened, in the picture control.
    QPoint menuAt;
    // A drag with the middle button moves the 1:1 view.
    bool panning = false;
    QPoint panFrom;
};

// The image window the operator works in: set when an image window becomes
// active or opens its popup menu; null until then.
extern TFrmImg* gCurImgWindow;
