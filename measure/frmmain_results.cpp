// The measuring window as the results table sees it: the shown result's texts
// and the state it was measured in, read at the moment a result is stored.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"

#include <QComboBox>
#include <QLabel>

namespace {
void trimCaption(QLabel* label)
{
    label->setText(label->text().trimmed());
}
}  // namespace

void TfrmMain::TrimResultTexts()
{
    for (QLabel* label : {lODotA, lOlines, lODotSize, lODotDiam, lOEdge, lOWidth, lOVoid})
        trimCaption(label);
    // A stored ruling is where the ruling stepping starts from.
    gsLines = lOlines->text();
}

QString TfrmMain::DotAreaText() const { return lODotA->text(); }
QString TfrmMain::LinesText() const { return lOlines->text(); }
QString TfrmMain::DotSizeText() const { return lODotSize->text(); }
QString TfrmMain::DotDiameterText() const { return lODotDiam->text(); }
QString TfrmMain::EdgeText() const { return lOEdge->text(); }
QString TfrmMain::VoidText() const { return lOVoid->text(); }
QString TfrmMain::MottleText() const { return lOMottle->text(); }
QString TfrmMain::LineWidthText() const { return lOWidth->text(); }
QString TfrmMain::JobText() const { return lOrder->text(); }
QString TfrmMain::PlateTypeText() const { return cbPlateType->currentText(); }
bool TfrmMain::SaveImageChecked() const { return CheckSaveImg->isChecked(); }
QImage TfrmMain::WorkingPicture() const { return IBild; }
QString TfrmMain::SettingsId() const { return GetSettingsId(); }
QDateTime TfrmMain::MeasTime() const { return gMeasTime; }
int TfrmMain::MeasPlateType() const { return gMeasPlateType; }
int TfrmMain::PlateTypeIndex() const { return corvala::gPlateTypeIdx; }
int TfrmMain::CalibrationPpi() const { return Ppi; }
bool TfrmMain::MetricUnits() const { return gMetric; }
QString TfrmMain::DeviceName() const { return gsDeviceName; }
QString TfrmMain::DeviceSerial() const { return gsDeviceSerial; }
QString TfrmMain::ImageFolder() const { return gsImgDir; }
