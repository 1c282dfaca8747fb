// The measuring window's picture files and clipboard, the cursor overlay of
// the picture tools, and the buttons of the picture tool bar that are not
// tools themselves.

#include "measure/frmmain.h"

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/writefailure.h"
#include "capture/capturewindow.h"
#include "capture/videocapture.h"
#include "measure/pictureoverlay.h"
#include "measure/picturecanvas.h"
#include "platform/atomicfile.h"
#include "platform/bmpfile.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>

namespace {
// The picture file dialogs' titles and their one filter.
constexpr int kLoadImageTitle = 870;
constexpr int kSaveImageTitle = 871;
constexpr int kBitmapFilter = 872;

void SetStatus(int panel, const QString& text)
{
    if (FrmContainer)
        FrmContainer->SetStatusText(panel, text);
}

// The name a picture is saved under: an extension of up to four characters
// is replaced by ".bmp", any other name gets ".bmp" appended. Only the file
// name counts, so a dot in a folder's name never cuts the path.
QString BitmapSaveName(const QString& chosen)
{
    const qsizetype nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype tailStart = std::max(nameStart, chosen.size() - 5);
    const qsizetype dot = chosen.indexOf(QLatin1Char('.'), tailStart);
    return (dot >= 0 ? chosen.left(dot) : chosen) + QStringLiteral(".bmp");
}
}  // namespace

void TfrmMain::ConnectPictureFileHandlers()
{
    connect(LoadImage1, &TkxButton::clicked, this, [this] { LoadImage1Click(); });
    connect(SaveImage1, &TkxButton::clicked, this, [this] { SaveImageFile(); });
    connect(ManualCalcBtn, &TkxButton::clicked, this, [this] { ManualCalcbtnClick(); });
    connect(DotRatio, &TkxButton::clicked, this, [this] { DotRatioClick(); });
    connect(DrawStdBtn, &TkxButton::clicked, this, [this] { ReleaseToolButtons(DrawStdBtn); });
    connect(AngleBaseBtn, &TkxButton::clicked, this, [this] { ReleaseToolButtons(AngleBaseBtn); });
    connect(barcodelinerightbtn, &TkxButton::clicked, this, [this] { ReleaseToolButtons(barcodelinerightbtn); });
    connect(DrawLinesBtn, &TkxButton::clicked, this, [this] { DrawLinesBtnClick(); });
    connect(barcodelineleftbtn, &TkxButton::clicked, this, [this] { barcodelineleftbtnClick(); });
    connect(DrawDotBtn, &TkxButton::clicked, this, [this] { DrawDotbtnClick(); });
}

void TfrmMain::LoadImage1Click()
{
    if (FollowsCapture([this] { LoadImage1Click(); }))
        return;
    EndLivePicture();
    ImageLoaded = true;
    LoadImageFile();
}

void TfrmMain::EndLivePicture()
{
    if (IsVfW) {
        // A hidden capture window shows no live picture: F2 shows it again,
        // and nothing captures from it meanwhile.
        if (CapWnd)
            CapWnd->hide();
        Live = false;
    } else if (!gCap->isHidden()) {
        gCap->hide();
    }
    // The exposure control would take its next frame over the picture.
    StopExposureTimer();
}

void TfrmMain::LoadImageFile()
{
    const QString path = corvala::dialogs().openFileName(LangText(kLoadImageTitle), lastPictureFolder,
                                                         LangText(kBitmapFilter));
    if (path.isEmpty())
        return;
    lastPictureFolder = QFileInfo(path).absolutePath();
    const corvala::BmpResult read = corvala::ReadBmpFile(path);
    if (read.picture.isNull()) {
        corvala::dialogs().error(ReadFailureText(path, read.error));
        return;
    }
    ShowPictureForAnalysis(read.picture);
    SetStatus(3, path);
}

void TfrmMain::ShowPictureForAnalysis(const QImage& picture)
{
    IBild = picture;
    // The tools convert their points by the zoom level, so a picture shown
    // unzoomed must not keep an older level.
    ZoomLevel = 0;
    DrawPicture();
    ClearResults();
    InitMeas();
}

void TfrmMain::SaveImageFile()
{
    if (FollowsCapture([this] { SaveImageFile(); }))
        return;
    if (LivePictureShown())
        CaptureFrame();
    const QString chosen =
        corvala::dialogs().saveFileName(LangText(kSaveImageTitle), lastSaveName, LangText(kBitmapFilter));
    if (chosen.isEmpty())
        return;
    const QString name = BitmapSaveName(chosen);
    if (const int error = corvala::writeFileAtomically(name, corvala::EncodeBmp(IBild))) {
        // A file that was not written names neither the picture nor the
        // folder the next dialog opens in.
        ReportWriteFailure(name, error);
        return;
    }
    lastSaveName = name;
    lastPictureFolder = QFileInfo(name).absolutePath();
    SetStatus(3, name);
}

void TfrmMain::CopyPictureToClipboard()
{
    if (FollowsCapture([this] { CopyPictureToClipboard(); }))
        return;
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(Bild->Picture());
    SetStatus(2, gsLangText[216]);
}

void TfrmMain::DrawCursorOverlay(int X, int Y, bool Rings)
{
    InvertCursorOverlay(Bild->Picture(), QPoint(X, Y), Tools.DragStart, Rings, OverlayRadius(Ppi, gMetric));
    Bild->update();
}

void TfrmMain::ReleaseToolButtons(TkxButton* Keep)
{
    for (int i = 0; i < kPictureToolCount; ++i) {
        TkxButton* button = ToolButton(PictureTool(i));
        if (button != Keep)
            button->SetDown(false);
    }
}

void TfrmMain::ManualCalcbtnClick()
{
    SemiAutoDotArea();
}

void TfrmMain::DotRatioClick()
{
    if (!MulDotBtn->Down())
        EstimateDotArea();
}

void TfrmMain::DrawLinesBtnClick()
{
    gSemiAutoDone = false;
    ReleaseToolButtons(DrawLinesBtn);
}

void TfrmMain::barcodelineleftbtnClick()
{
    ReleaseToolButtons(barcodelineleftbtn);
    ClearResults();
}

void TfrmMain::DrawDotbtnClick()
{
    ReleaseToolButtons(DrawDotBtn);
    DrawPicture();
    Tools.MulDotCount = 0;
    gSemiAutoDone = false;
}
