#pragma once
// The picture report `FrmPrintImg`: one picture of the measuring window or of
// an image window with its values, operator, plate type, colour, date, device
// and comment, or a measured target patch with the check's caption and the
// device and target serial numbers. The print command fills it.

#include "app/programwindows.h"
#include "records/reportframe.h"
#include "records/valueblock.h"

#include <QHash>

#include <functional>
#include <memory>

class TFrmPrintImg : public TReportFrame, public ReportForm {
    Q_OBJECT
public:
    explicit TFrmPrintImg(QObject* parent = nullptr);
    ~TFrmPrintImg() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }

    corvala::report::Band* BandImage;
    corvala::report::ImagePrintable* rImg;
    corvala::report::Band* BandTarget;
    corvala::report::Label* rlOTarget;
    corvala::report::Label* rlTargetSerial;
    corvala::report::Label* rlOTargetSerial;
    corvala::report::Band* BandDetail;
    corvala::report::ImagePrintable* rImgLine;
    std::unique_ptr<TValueBlock> Values;
    corvala::report::Label* rlODevice;
    corvala::report::Label* rlODate;
    corvala::report::Label* rlOComment;

    // The measuring window's value names and units (`lDotA` ...), read at
    // each run so the report follows language and unit changes.
    std::function<QHash<QString, QString>()> MeasuringValueNames;

    // Without values only picture and comment print; with values the line
    // width alone (line mode) or the seven dot values.
    void SetValueLayout(bool values, bool lineMode);
    // A target patch: the target band and the dot area, ruling, size and
    // diameter.
    void SetTargetLayout();

protected:
    void ReportBeforePrint() override;

private:
    void PlaceTargetLine();
};

// The frame picture drawn behind the value block.
QImage ValueFramePicture(const QSize& size);
