// The measuring window as the results table sees it: the shown result's texts
// and the state it was measured in, read at the moment a result is stored.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"
#include "app/qavdata.h"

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

// The fixed or typed ruling is read in the units shown: it follows a unit
// change like every other value, or the next analysis would take lines per
// cm for lines per inch.
void TfrmMain::ConvertRulingTexts()
{
    if (rulingMetric == gMetric)
        return;
    rulingMetric = gMetric;
    const QString shown = lOlines->text();
    const bool same = shown == gsLines;
    gsLines = fixedRulingUnits.Convert(gsLines, gMetric);
    lOlines->setText(same ? gsLines : shownRulingUnits.Convert(shown, gMetric));
}

void TfrmMain::ApplyUnits()
{
    const QString length = gMetric ? gsMicron : LangTextOr(290, "mil");
    lDistance->setText(length);
    lLines->setText(gMetric ? LangTextOr(6, "Lines/cm") : LangTextOr(7, "Lines/inch"));
    lDotSizeUnit->setText(QStringLiteral("(") + length + gsSquared + QStringLiteral(")"));
    lDotDiamUnit->setText(QStringLiteral("(") + length + QStringLiteral(")"));
    lWidthUnit->setText(QStringLiteral("(") + length + QStringLiteral(")"));
    FitCaptionedControls();  // the captions and units changed their widths
    // The distance and line width are kept in metric units.
    if (!lODistance->text().isEmpty())
        lODistance->setText(DotToDecimalSep(gMetric ? QString::number(gLastDistance, 'f', 1)
                                                    : QString::number(gLastDistance / 25.4, 'f', 2)));
    if (!lOWidth->text().isEmpty())
        lOWidth->setText(DotToDecimalSep(gMetric ? QString::number(gLastLineWidth, 'f', 1)
                                                 : QString::number(gLastLineWidth / 25.4, 'f', 3)));
    ConvertRulingTexts();
    switch (shownMeasurement) {
    case ShownMeasurement::Screen:
        DisplayResults();
        break;
    case ShownMeasurement::ManualDots:
        ShowManualValues(shownPeriod, shownDotPixels);
        break;
    case ShownMeasurement::None:
        // A dot area alone (grayscale, dot ratio) has no unit.
        break;
    }
}
