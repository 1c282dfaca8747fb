#pragma once
// The job-picture report `FrmPrintOrdImg`: the picture of an image window
// whose result belongs to a job, under the job header with its parameter
// panel, with the values below the header. The print command fills it.

#include "app/programwindows.h"
#include "records/jobheader.h"
#include "records/reportframe.h"
#include "records/valueblock.h"

#include <QHash>

#include <functional>
#include <memory>

class TQRRoundRect;

class TFrmPrintOrdImg : public TReportFrame, public ReportForm {
    Q_OBJECT
public:
    explicit TFrmPrintOrdImg(QObject* parent = nullptr);
    ~TFrmPrintOrdImg() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }
    // The language pass has named the parameter slots.
    void ApplyLanguageTexts() override;

    std::unique_ptr<TJobHeader> Header;
    corvala::report::Band* BandDetail;
    TQRRoundRect* QRRoundRect1;
    corvala::report::Shape* QRShape1;
    std::unique_ptr<TValueBlock> Values;
    corvala::report::Label* rlOImgDate;
    corvala::report::Label* rlOComment;
    corvala::report::Band* BandImage;
    corvala::report::ImagePrintable* rImg;

    // The job the header shows.
    int JobId = 0;
    std::function<QHash<QString, QString>()> MeasuringValueNames;

    void SetValueLayout(bool values, bool lineMode);
    // Reads job and customer into the header; once per print, so a failed
    // read is reported once and not again by the page-counting run.
    void FillJob();

protected:
    void ReportBeforePrint() override;
};
