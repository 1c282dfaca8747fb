/*
 * Prints a picture with its comment and, below it, an optional target line and an optional framed
 * panel of values. SetValueLayout and SetTargetLayout choose the layout by enabling bands, and
 * this state lasts until the next call. ReportBeforePrint then places the fields by the texts they
 * hold at that time, so captions have to be set before the report runs.
 */
#include "records/frmprintimg.h"

#include "records/reportcaptions.h"

#include <QPainter>

#include <algorithm>

using namespace corvala::report;

namespace {

constexpr double kPictureWidth = 640;
constexpr double kPictureHeight = 480;
constexpr double kFrameWidth = 690;
constexpr double kFrameHeight = 200;
// Measured from the frame's left edge. The right-hand values start at 16 + 340 = 356, so they
// stand 16 clear of the line.
constexpr double kDividerLeft = 340;
// Between the frame's edge and the values inside it.
constexpr double kFrameInnerMargin = 16;
// The target report's caption of the same words.
constexpr int kTargetSerialTag = 1045;
constexpr double kTargetSerialWidth = 140;
constexpr double kTargetLineTop = 6;
constexpr double kTargetLineHeight = 18;

}  // namespace

QImage ValueFramePicture(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(96, 96, 96), 2));
    // The pen is 2 wide and reaches 1 beyond the rectangle; the inset of 2 keeps the outline
    // inside the picture.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(2, 2, -2, -2), 16, 16);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawLine(QPointF(kDividerLeft, 14), QPointF(kDividerLeft, size.height() - 14));
    return picture;
}

TFrmPrintImg::TFrmPrintImg(QObject* parent) : TReportFrame(kReportTitle, parent)
{
    setObjectName(QStringLiteral("FrmPrintImg"));
    const double width = Report->bandWidth();
    const double pictureLeft = (width - kPictureWidth) / 2;

    // The height of 480 + 56 = 536 holds the picture from 4 to 484 and the comment from 490 to
    // 534.
    BandImage = Report->addBand(BandType::Detail, QStringLiteral("BandImage"), kPictureHeight + 56);
    rImg = BandImage->add<ImagePrintable>(QStringLiteral("rImg"), pictureLeft, 4, kPictureWidth, kPictureHeight);
    rImg->Fit = ImageFit::KeepAspect;
    BandImage->adopt(rMemoComment);
    rMemoComment->setGeometry(pictureLeft, kPictureHeight + 10, kPictureWidth, 44);
    rMemoComment->WordWrap = true;

    BandTarget = Report->addBand(BandType::Child, QStringLiteral("BandTarget"), 30);
    rlOTarget = BandTarget->add<Label>(QStringLiteral("rlOTarget"), pictureLeft, 6, 380, 18);
    rlOTarget->Font.setBold(true);
    rlTargetSerial = BandTarget->add<Label>(QStringLiteral("rlTargetSerial"), pictureLeft + 390, 6, 110, 18);
    MakeTranslated(rlTargetSerial, kTargetSerialTag, QStringLiteral("Target Serial"));
    // Ends at the right edge of the picture. PlaceTargetLine takes that edge from this label's
    // geometry.
    rlOTargetSerial = BandTarget->add<Label>(QStringLiteral("rlOTargetSerial"), pictureLeft + kPictureWidth - kTargetSerialWidth,
                                             6, kTargetSerialWidth, 18);
    rlOTargetSerial->Alignment = Qt::AlignRight;
    BandImage->ChildBand = BandTarget;

    BandDetail = Report->addBand(BandType::Summary, QStringLiteral("BandDetail"), kFrameHeight + 10);
    const double frameLeft = (width - kFrameWidth) / 2;
    rImgLine = BandDetail->add<ImagePrintable>(QStringLiteral("rImgLine"), frameLeft, 0, kFrameWidth, kFrameHeight);
    rImgLine->Fit = ImageFit::Stretch;
    rImgLine->Picture = ValueFramePicture(QSize(int(kFrameWidth), int(kFrameHeight)));
    Values = std::make_unique<TValueBlock>(BandDetail, QPointF(frameLeft + 16, 20));
    // Rows are 22 apart and start at 20, the same height as the value block's origin: row 3 lies
    // at 86, row 5 at 130.
    const auto rightValue = [&](const char* name, int row) {
        return BandDetail->add<Label>(QString::fromLatin1(name), frameLeft + 16 + 340, 20 + row * 22, 320, 18);
    };
    rlODevice = rightValue("rlODevice", 3);
    rlODevice->Font.setBold(true);
    rlODate = rightValue("rlODate", 4);
    rlOComment = rightValue("rlOComment", 5);
    rlOComment->Font.setItalic(true);
    for (Label* value : {rlOTarget, rlOTargetSerial, rlODevice, rlODate, rlOComment})
        value->FitWidth = true;
    // A new form prints the picture and comment alone until a layout is chosen.
    SetValueLayout(false, false);
}

TFrmPrintImg::~TFrmPrintImg() = default;

// Turns the target line off in either case, which undoes an earlier SetTargetLayout. `lineMode`
// has no effect when `values` is false.
void TFrmPrintImg::SetValueLayout(bool values, bool lineMode)
{
    BandTarget->Enabled = false;
    BandDetail->Enabled = values;
    if (values)
        Values->ShowValueRows(lineMode);
}

void TFrmPrintImg::SetTargetLayout()
{
    BandTarget->Enabled = true;
    BandDetail->Enabled = true;
    // Drops the comment of an earlier print. A caller that wants one here has to set it after this
    // call.
    rlOComment->Caption.clear();
    Values->ShowTargetRows();
}

void TFrmPrintImg::ReportBeforePrint()
{
    if (BandTarget->Enabled)
        PlaceTargetLine();
    // Without a name source an empty table is passed.
    Values->TakeValueNames(MeasuringValueNames ? MeasuringValueNames() : QHash<QString, QString>{});
    // Right edge of the centred frame: at a band width of 700 it is (700 + 690) / 2 = 695, and the
    // values end 16 before it at 679. The row numbers 3 to 5 are those the labels were created
    // with.
    const double frameRight = (Report->bandWidth() + kFrameWidth) / 2;
    Values->PlaceFields(frameRight - kFrameInnerMargin,
                        {{3, nullptr, rlODevice}, {4, nullptr, rlODate, true}, {5, nullptr, rlOComment}});
}

void TFrmPrintImg::PlaceTargetLine()
{
    // The serial, whole, and its caption keep to the right edge of the
    // picture, the caption as wide as its language needs; the check's caption
    // (with its date) prints whole before them, or above them where the line
    // cannot hold both.
    constexpr double kGap = 8;
    // Left and width of the serial change together below, so their sum stays the same and a
    // repeated print finds the same edge.
    const double right = rlOTargetSerial->Left + rlOTargetSerial->Width;
    const double serialWidth = WholeTextWidth(rlOTargetSerial->Font, rlOTargetSerial->Caption);
    rlOTargetSerial->Left = right - serialWidth;
    rlOTargetSerial->Width = serialWidth;
    const double captionWidth = rlTargetSerial->PrintedWidth();
    rlTargetSerial->Left = right - serialWidth - kGap - captionWidth;
    const double checkWidth = WholeTextWidth(rlOTarget->Font, rlOTarget->Caption);
    // With the right edge at 670, a serial 100 wide and a caption 90 wide, the caption starts at
    // 670 - 100 - 8 - 90 = 472. A check text starting at 30 then fits on the line up to a width of
    // 434.
    const bool oneLine = rlOTarget->Left + checkWidth + kGap <= rlTargetSerial->Left;
    const double serialTop = oneLine ? kTargetLineTop : kTargetLineTop + kTargetLineHeight;
    rlTargetSerial->Top = serialTop;
    rlOTargetSerial->Top = serialTop;
    rlOTarget->Width = oneLine ? rlTargetSerial->Left - kGap - rlOTarget->Left : right - rlOTarget->Left;
    // Set on every run, so the band also shrinks back: 6 + 18 + 6 = 30 for one line, 24 + 18 + 6 =
    // 48 for two.
    BandTarget->Height = serialTop + kTargetLineHeight + 6;
}
