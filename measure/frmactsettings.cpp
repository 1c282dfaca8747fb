/*
 * Edits the current plate type's analysis settings in a small MDI child window. A control's change
 * signal runs StoreActSettings, which copies four fields into gActPlateType and passes the colour
 * and the fuzzy value on to the measuring window. That window's track bar handler can call back
 * into LoadActSettings, which refills the controls with `loading` set, so that their signals store
 * nothing. The constructor publishes the window in FrmActSettings and the destructor withdraws it.
 */
#include "measure/frmactsettings.h"

#include "app/containerform.h"
#include "app/veskwdwstate.h"
#include "measure/frmmain.h"
#include "measure/formparts.h"
#include "measure/platetype.h"
#include "measure/settingspages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

TFrmActSettings* FrmActSettings = nullptr;

namespace {
constexpr int kBorder = 6;
}  // namespace

TFrmActSettings::TFrmActSettings(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FrmActSettings"));
    setWindowTitle(QStringLiteral("Advanced Settings"));
    Tag = 1000;
    HelpContext = 1070;
    ActiveView = 7;
    SetPosition(TPosition::poDefault);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    PageSettings = new TSettingsPages(this);
    layout->addWidget(PageSettings);
    FarbeGrp = PageSettings->FarbeGrp;
    Algorithmus = PageSettings->Algorithmus;
    FuzzyAlg = PageSettings->FuzzyAlg;
    TessaryTHbx = PageSettings->TessaryTHbx;
    setFixedSize(TSettingsPages::kWidth + 2 * kBorder, TSettingsPages::kHeight + 2 * kBorder);

    wndSize = new TVeskRegWdwState(this);
    wndSize->setObjectName(QStringLiteral("wndSize"));
    wndSize->Options = woIgnoreSize;

    connect(FarbeGrp, &TRadioGroup::changed, this, [this] { StoreActSettings(); });
    connect(Algorithmus, &TCheckListBox::clickCheck, this, [this] { StoreActSettings(); });
    connect(FuzzyAlg, &QSlider::valueChanged, this, [this] { StoreActSettings(); });
    connect(TessaryTHbx, &QCheckBox::toggled, this, [this] { StoreActSettings(); });
    FrmActSettings = this;
}

TFrmActSettings::~TFrmActSettings()
{
    // A window created later may already have taken the pointer, so it is cleared only when it
    // names this one.
    if (FrmActSettings == this)
        FrmActSettings = nullptr;
}

void TFrmActSettings::SavePlacement()
{
    wndSize->Store();
}

void TFrmActSettings::RestorePlacement()
{
    wndSize->Restore();
}

void TFrmActSettings::LoadActSettings()
{
    // The old flag is put back rather than false, so a load nested in another does not let the
    // outer one's signals store.
    const bool wasLoading = std::exchange(loading, true);
    PageSettings->ShowValues(gActPlateType);
    loading = wasLoading;
    if (isVisible())
        repaint();
}

void TFrmActSettings::StoreActSettings()
{
    if (loading || !IsActiveForm())
        return;
    const TPlateType shown = PageSettings->Values();
    gActPlateType.Color = shown.Color;
    gActPlateType.Fuzzy = shown.Fuzzy;
    gActPlateType.Thresholding2 = shown.Thresholding2;
    gActPlateType.Criteria = shown.Criteria;
    // Without a measuring window the plate type alone is updated.
    if (frmMain) {
        frmMain->ShowColor(gActPlateType.Color);
        // Moving the measuring window's track bar runs its handler, which
        // takes the criteria of the new position and reloads this window.
        frmMain->SetFuzzyPosition(gActPlateType.Fuzzy);
    }
}

bool TFrmActSettings::IsActiveForm() const
{
    if (const TMdiChildFrame* frame = MdiFrame()) {
        const QMdiArea* area = frame->mdiArea();
        return area && area->activeSubWindow() == frame && frame->isActiveWindow();
    }
    return isActiveWindow();
}

bool TFrmActSettings::event(QEvent* event)
{
    // A fixed single border with the system menu only: no minimise or maximise box.
    if (event->type() == QEvent::ParentChange)
        KeepSystemMenuOnly(this);
    return TForm::event(event);
}

void TFrmActSettings::showEvent(QShowEvent* event)
{
    // Runs ahead of the base handler and for the first show only: the frame shrinks to the form's
    // fixed size and is then locked at it.
    if (TMdiChildFrame* frame = MdiFrame(); frame && !HasBeenShown()) {
        frame->adjustSize();
        frame->setFixedSize(frame->size());
    }
    TForm::showEvent(event);
}

void TFrmActSettings::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFrmActSettings::FormClose()
{
    // Closing by the title bar's box passes here too, so the container's check mark follows the
    // window.
    if (FrmContainer)
        FrmContainer->SetActualSettingsChecked(false);
}
