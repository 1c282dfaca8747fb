// The measuring window's plate-type, colour and fuzzy controls, and the texts
// the language load gives it by number.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/measuringglobals.h"
#include "capture/qm150registers.h"
#include "measure/platetype.h"
#include "platform/inifile.h"
#include "platform/startuplog.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>

namespace {
// The job caption while target mode is on.
constexpr int kTargetCaptionText = 85;
}  // namespace

// Takes a position in the combo, while ApplyPlateType takes a row of the plate-type table. The two
// need not match: ShowPlateTypeRow translates a row through ComboIndexOfPlateTypeRow.
void TfrmMain::SelectPlateType(int comboIndex, bool programCamera)
{
    plateTypes.SelectPlateType(comboIndex, programCamera);
}

void TfrmMain::ApplyPlateType(int row, bool programCamera)
{
    plateTypes.ApplyPlateType(row, programCamera);
}

void TfrmMain::ReapplyPlateType(int method)
{
    // Read before the row is applied, since that can bring another colour into gActPlateType;
    // TakeColor then puts the operator's choice back. The camera is not programmed here, as
    // programCamera is false.
    const int operatorColor = gActPlateType.Color;
    ApplyPlateType(method, false);
    plateTypes.TakeColor(operatorColor);
    if (TargetInMode())
        lOrder->setText(gsLangText[kTargetCaptionText]);
}

void TfrmMain::ApplyCustomPlateType(int customIndex, bool programCamera)
{
    plateTypes.ApplyCustomPlateType(customIndex, programCamera);
}

QStringList TfrmMain::PlateTypeItems() const
{
    QStringList items;
    for (int i = 0; i < cbPlateType->count(); ++i)
        items << cbPlateType->itemText(i);
    return items;
}

// Replaces the items and keeps the selection by index; a combo that had no
// selection keeps none (Qt would select the first item of a filled list).
void TfrmMain::SetComboItems(QComboBox* box, const QStringList& items)
{
    // Taken before the list is touched, because filling an empty combo or removing the current
    // item makes Qt move the selection. Texts are overwritten in place and the surplus goes from
    // the end, so remaining items keep their positions.
    const int selected = box->currentIndex();
    for (int i = 0; i < items.size(); ++i) {
        if (i < box->count())
            box->setItemText(i, items[i]);
        else
            box->addItem(items[i]);
    }
    while (box->count() > items.size())
        box->removeItem(box->count() - 1);
    // With item 11 selected and the list cut to 10 items, 11 is out of range and nothing stays
    // selected; -1 passes the test and stays -1.
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

void TfrmMain::ShowPlateTypeRow(int row)
{
    const int index = ComboIndexOfPlateTypeRow(row);
    if (cbPlateType->count() > index)
        cbPlateType->setCurrentIndex(index);
    cbPlateType->repaint();
}

void TfrmMain::SetCustomPlateItem(int number, const QString& name)
{
    // The free function of the same name edits a list of the texts, and SetComboItems writes it
    // back with the selection kept. Without the :: this method would hide that function.
    QStringList items = PlateTypeItems();
    ::SetCustomPlateItem(items, number, name);
    SetComboItems(cbPlateType, items);
}

// Ends in cbPlateTypeChange, so the current type is selected again with programCamera true and not
// merely renamed.
void TfrmMain::RefreshCustomPlateNames()
{
    ShowCustomPlateNames();
    cbPlateTypeChange();
}

int TfrmMain::CurrentCustomType() const
{
    const int custom = cbPlateType->currentIndex() - kFirstCustomItem;
    return custom >= 0 && custom < kCustomTypeCount ? custom : -1;
}

void TfrmMain::ShowCustomPlateNames()
{
    const QStringList items =
        WithCustomPlateItems(PlateTypeItems(), CustomPlateItemNames(corvala::iniFile(INIFILE)));
    SetComboItems(cbPlateType, items);
    if (items.size() >= kFirstCustomItem) {
        if (PlateTypeSettingsDialog* dialog = Windows().frmPTSettings)
            dialog->CopyPlateTypeNames(items.mid(kFirstCustomItem));
    }
}

void TfrmMain::cbPlateTypeChange()
{
    // Locked until the type has been selected, so that the operator cannot pick another one while
    // this one is being applied.
    cbPlateType->setEnabled(false);
    StopExposureTimer();
    const int index = StepPastSeparator(cbPlateType->currentIndex(), gPlateTypeComboIdx, PlateTypeItems());
    if (index != cbPlateType->currentIndex())
        cbPlateType->setCurrentIndex(index);
    gSavedPlateType = cbPlateType->currentIndex();
    SelectPlateType(cbPlateType->currentIndex(), true);
    cbPlateType->setEnabled(true);
    DropResultsOfOtherSettings();
}

void TfrmMain::cbColorChange()
{
    gActPlateType.Color = cbColor->currentIndex();
    LoadActSettings();
    // The caption and shownAutoChannel belong to an analysis made with the former colour. They are
    // dropped together, as RefreshAutoChannel needs both.
    lIll->clear();
    shownAutoChannel = -1;
    DropResultsOfOtherSettings();
}

void TfrmMain::FuzzyAlgChange()
{
    gActPlateType.Fuzzy = FuzzyAlg->value();
    // A row outside the table gives mask 0 instead of indexing the table with it. The criteria are
    // worked out from the fuzzy value just stored, so that assignment has to come first.
    const int row = corvala::gPlateTypeIdx;
    const std::uint16_t rowMask =
        row >= 0 && row < corvala::kPlateTypeCount ? corvala::PlateTypeTable[size_t(row)].Algorithmus : 0;
    gActPlateType.Criteria = CriteriaForFuzzy(gActPlateType.Fuzzy, gActPlateType.Criteria, rowMask);
    LoadActSettings();
}

void TfrmMain::ShowAutoChannel(int channel)
{
    if (cbColor->currentIndex() != kAutoColor || channel < 0 || channel > 3)
        return;
    // Channels 0 to 3 have the texts 260 to 263: channel 2 shows text 262.
    lIll->setText(gsLangText[260 + channel]);
    shownAutoChannel = channel;
}

void TfrmMain::RefreshAutoChannel()
{
    // The channel the last analysis found, in the language now loaded: the
    // plate type's own channel may differ once a load re-applied it.
    if (!lIll->text().isEmpty() && shownAutoChannel >= 0)
        ShowAutoChannel(shownAutoChannel);
}

QString TfrmMain::GetSettingsId() const
{
    return ::GetSettingsId(gActPlateType);
}

// ---- PlateTypeView --------------------------------------------------------------

void TfrmMain::SetFuzzyPosition(int position)
{
    FuzzyAlg->setValue(position);
}

void TfrmMain::ShowColor(int color)
{
    cbColor->setCurrentIndex(color);
    // The caption names the channel Auto chose; a set colour chooses none.
    if (color != kAutoColor) {
        lIll->clear();
        shownAutoChannel = -1;
    }
    cbColor->repaint();
}

void TfrmMain::LoadActSettings()
{
    if (AdvancedSettings* settings = Windows().FrmActSettings)
        settings->LoadActSettings();
}

void TfrmMain::TakeExposure(int exposure)
{
    Exposure = exposure;
    PrevExposure = 0;
}

void TfrmMain::ProgramCamera(const corvala::TPlatetype& row)
{
    // Stopped so that no tick falls into the camera setup or the wait after it. The timer is
    // started at the end even if it was not running before the call, and the idle count begins
    // again from 0.
    Brightnesstimer->stop();
    ExposureReady = true;
    TakeExposure(row.Exposure);
    CamSetManual(DeviceIndex, row.Exposure, row.Register0, row.Register1, row.Register2);
    PumpWait(500);
    Brightnesstimer->start();
    ExposureIdleTicks = 0;
}

// ---- Language ---------------------------------------------------------------------

