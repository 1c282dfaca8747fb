// The measuring window's side of the image window's analysis command: a
// stored picture becomes the frozen picture the analyses run on.

#include "measure/frmmain.h"

#include "app/containerform.h"

void TfrmMain::TakePictureForAnalysis(const QImage& picture)
{
    if (FollowsCapture([this, picture] { TakePictureForAnalysis(picture); }))
        return;
    EndLivePicture();
    // The picture counts as loaded, so that an analysis with Video for
    // Windows capture analyses it instead of capturing a new frame over it.
    ImageLoaded = true;
    ShowPictureForAnalysis(picture.convertToFormat(QImage::Format_BGR888));
    TFrmContainer::ShowForm(this);
    raise();
    if (QWidget* window = ScreenWindow())
        window->raise();
    setFocus();
}
