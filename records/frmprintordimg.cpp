/*
 * Lays out one job picture: the job header, a framed block of values in the detail band, and the
 * picture in the summary band. The constructor builds the labels at design places, and before each
 * print the value names are read again and the fields placed anew. That step does not read the
 * job, so JobId must be set and FillJob called before the run.
 */
#include "records/frmprintordimg.h"

#include "app/pcheck.h"
#include "records/frmprintselect.h"
#include "records/qrrrect.h"

using namespace corvala::report;

namespace {

constexpr double kPictureWidth = 640;
constexpr double kPictureHeight = 480;
constexpr double kValueFrameLeft = 8;
constexpr double kValueFrameWidth = 688;
constexpr double kValueFrameHeight = 186;
constexpr double kValueInnerMargin = 12;

}  // namespace

TFrmPrintOrdImg::TFrmPrintOrdImg(QObject* parent) : TReportFrame(kReportTitle, parent)
{
    setObjectName(QStringLiteral("FrmPrintOrdImg"));
    const double width = Report->bandWidth();
    Header = std::make_unique<TJobHeader>(Report, BandTitle);
    // Asked at print time, so the box's state at that moment counts. Without a dialog the details
    // print.
    Header->BandOrderDetails->BeforePrint = [](Band&, bool& print) {
        print = !FrmPrintSelect || FrmPrintSelect->CheckDetails->isChecked();
    };

    // The frame starts at 4, so the extra 12 leaves 8 below it.
    BandDetail = Report->addBand(BandType::Detail, QStringLiteral("BandDetail"), kValueFrameHeight + 12);
    QRRoundRect1 = new TQRRoundRect(BandDetail);
    QRRoundRect1->setObjectName(QStringLiteral("QRRoundRect1"));
    QRRoundRect1->setGeometry(kValueFrameLeft, 4, kValueFrameWidth, kValueFrameHeight);
    QRShape1 = BandDetail->add<Shape>(QStringLiteral("QRShape1"), 352, 16, 2, kValueFrameHeight - 24);
    QRShape1->ShapeKind = ShapeType::VerticalLine;
    Values = std::make_unique<TValueBlock>(BandDetail, QPointF(20, 16));
    // Header and value block share one user label, so Values must exist before this line.
    Header->rlOUser = Values->rlOUser;
    const auto rightValue = [&](const char* name, int row) {
        // Rows are 22 apart: row 3 starts at 82, and the memo in row 5 runs from 126 to 182,
        // inside the frame's end at 190.
        return BandDetail->add<Label>(QString::fromLatin1(name), 20 + 340, 16 + row * 22, 320, 18);
    };
    rlOImgDate = rightValue("rlOImgDate", 3);
    rlOComment = rightValue("rlOComment", 4);
    rlOComment->Font.setItalic(true);
    rlOImgDate->FitWidth = true;
    rlOComment->FitWidth = true;
    BandDetail->adopt(rMemoComment);
    rMemoComment->setGeometry(20 + 340, 16 + 5 * 22, 320, 56);
    rMemoComment->WordWrap = true;

    BandImage = Report->addBand(BandType::Summary, QStringLiteral("BandImage"), kPictureHeight + 2);
    rImg = BandImage->add<ImagePrintable>(QStringLiteral("rImg"), (width - kPictureWidth) / 2, 2, kPictureWidth,
                                          kPictureHeight);
    rImg->Fit = ImageFit::KeepAspect;
}

TFrmPrintOrdImg::~TFrmPrintOrdImg() = default;

void TFrmPrintOrdImg::ApplyLanguageTexts()
{
    Header->StoreParamCaptions();
}

void TFrmPrintOrdImg::SetValueLayout(bool values, bool lineMode)
{
    // Switches the whole band, so the date, the comment and the memo in it go with the values.
    BandDetail->Enabled = values;
    if (values)
        Values->ShowValueRows(lineMode);
}

void TFrmPrintOrdImg::FillJob()
{
    Header->FillJobHeader(JobId);
}

void TFrmPrintOrdImg::ReportBeforePrint()
{
    // Calling an unset std::function would throw, so a missing source gives an empty table
    // instead.
    Values->TakeValueNames(MeasuringValueNames ? MeasuringValueNames() : QHash<QString, QString>{});
    // The right limit is 8 + 688 - 12 = 684, and the row numbers repeat those used in the
    // constructor.
    Values->PlaceFields(kValueFrameLeft + kValueFrameWidth - kValueInnerMargin,
                        {{3, nullptr, rlOImgDate, true}, {4, nullptr, rlOComment}, {5, nullptr, rMemoComment}});
    Header->PlaceFields();
}
