/*
 * Edits the custom plate types: a grid of names on the left, the selected type's settings on the
 * right. The enabled state of btnOK doubles as the mark for unsaved changes, and gPTLoading keeps
 * the change handlers from setting it while code fills the controls. Leaving a row, adding a type
 * or closing first offers to store what is unsaved. Stores go through SaveCustomType, which writes
 * the ini file, has the measuring window reload its types and shows the row again as stored. Types
 * are moved through the same controls, so the order of load and save matters throughout.
 */
#include "measure/frmptsettings.h"

#include "analysis/analysisrecords.h"
#include "app/frmconfirm.h"
#include "app/langtext.h"
#include "app/qavdata_registry.h"
#include "app/veskwdwstate.h"
#include "app/formbase.h"
#include "app/writefailure.h"
#include "measure/customplatetypes.h"
#include "measure/frmmain.h"
#include "measure/settingspages.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/widgets/gridadapter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>

#include <utility>

// While true, SettingsChanged and FuzzyAlgChange do nothing, so values set by code don't count as
// the operator's edits.
bool gPTLoading = false;
TfrmPTSettings* frmPTSettings = nullptr;

namespace {
constexpr int kMargin = 8;
constexpr int kGridWidth = 190;
constexpr int kGridRowHeight = 22;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kWidth = kMargin + kGridWidth + kMargin + TSettingsPages::kWidth + kMargin;
constexpr int kButtonTop = kMargin + TSettingsPages::kHeight + kMargin;
constexpr int kHeight = kButtonTop + kButtonHeight + kMargin;

const QString kPageSettingsValue = QStringLiteral("PageSettings");

// Sets a flag for a scope and puts its earlier value back.
class FlagScope {
public:
    // The earlier value is restored, not simply false, so scopes can nest: when btnPlusClick has
    // already raised gPTLoading, ResetSettingsControls leaves it raised.
    FlagScope(bool& flag, bool value) : flag(flag), previous(std::exchange(flag, value)) {}
    ~FlagScope() { flag = previous; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
    bool previous;
};

template <class Button>
Button* button(QWidget* parent, const char* name, const QString& caption, int tag, QRect geometry)
{
    auto* b = Named(new Button(parent), name, tag);
    b->setText(caption);
    b->setGeometry(geometry);
    return b;
}
}  // namespace

TfrmPTSettings::TfrmPTSettings(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmPTSettings"));
    setWindowTitle(QStringLiteral("Corvala Vovur - Plate Type Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    Tag = 38000;
    HelpContext = 1240;
    SetPosition(TPosition::poDefaultSizeOnly);
    setFixedSize(kWidth, kHeight);
    CreateComponents();
    ConnectHandlers();
    FormCreate();
    frmPTSettings = this;
}

TfrmPTSettings::~TfrmPTSettings()
{
    // A dialog created later may have put itself in the global; its pointer must survive the end
    // of this one.
    if (frmPTSettings == this)
        frmPTSettings = nullptr;
}

void TfrmPTSettings::CreateComponents()
{
    sgPlateType = new corvala::GridAdapter(1, this);
    sgPlateType->setObjectName(QStringLiteral("sgPlateType"));
    sgPlateType->setFixedRows(0);
    sgPlateType->setRowCount(kCustomTypeCount);
    sgPlateType->setDefaultRowHeight(kGridRowHeight);
    sgPlateType->setEditable(true);
    // Tab moves on to the window's next control, not from row to row.
    sgPlateType->table()->setTabKeyNavigation(false);
    sgPlateType->setGeometry(kMargin, kMargin + 22, kGridWidth, kCustomTypeCount * kGridRowHeight + 4);
    sgPlateType->setColumnWidth(0, kGridWidth - 4);

    const int signTop = sgPlateType->geometry().bottom() + 6;
    btnPlus = button<QToolButton>(this, "btnPlus", QStringLiteral("+"), 38009, QRect(kMargin, signTop, 28, kButtonHeight));
    btnPlus->setToolTip(QStringLiteral("Add a plate type"));
    btnMinus = button<QToolButton>(this, "btnMinus", QString(QChar(0x2212)), 38010,
                                   QRect(kMargin + 32, signTop, 28, kButtonHeight));
    btnMinus->setToolTip(QStringLiteral("Remove the selected plate type"));

    PageSettings = new TSettingsPages(this);
    PageSettings->move(kMargin + kGridWidth + kMargin, kMargin);
    // These controls belong to PageSettings; the form keeps pointers to them so that
    // ConnectHandlers can reach them directly.
    FarbeGrp = PageSettings->FarbeGrp;
    Algorithmus = PageSettings->Algorithmus;
    FuzzyAlg = PageSettings->FuzzyAlg;
    TessaryTHbx = PageSettings->TessaryTHbx;

    const int right = kWidth - kMargin;
    btnCancel = button<QPushButton>(this, "btnCancel", QStringLiteral("Close"), 38012,
                       QRect(right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight));
    btnOK = button<QPushButton>(this, "btnOK", QStringLiteral("Save"), 38011,
                   QRect(right - 2 * kButtonWidth - 6, kButtonTop, kButtonWidth, kButtonHeight));
    btnOK->setEnabled(false);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
    VeskRegWdwState1->Options = woIgnoreSize;
}

void TfrmPTSettings::ConnectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPlus, &QToolButton::clicked, this, [this] { btnPlusClick(); });
    connect(btnMinus, &QToolButton::clicked, this, [this] { btnMinusClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(FarbeGrp, &TRadioGroup::changed, this, [this] { SettingsChanged(); });
    connect(Algorithmus, &TCheckListBox::clickCheck, this, [this] { SettingsChanged(); });
    connect(TessaryTHbx, &QCheckBox::toggled, this, [this] { SettingsChanged(); });
    connect(FuzzyAlg, &QSlider::valueChanged, this, [this] { FuzzyAlgChange(); });
    connect(sgPlateType, &corvala::GridAdapter::cellEdited, this, [this] { SettingsChanged(); });
    sgPlateType->setRowChangeGuard([this](int from, int to) { return sgPlateTypeCellChanging(from, to); });
}

void TfrmPTSettings::FormCreate()
{
    QVariant stored;
    RegReadValue(corvala::HKEY_LOCAL_MACHINE, kRegSettingsKey, kPageSettingsValue, stored);
    bool valid = false;
    // Text that is no number, a negative index or one at or past the page count all select page 0,
    // so a missing or outdated value does no harm.
    const int page = stored.toString().trimmed().toInt(&valid);
    PageSettings->setCurrentIndex(valid && page >= 0 && page < PageSettings->count() ? page : 0);
}

// ---- What the program calls -----------------------------------------------------

int TfrmPTSettings::ShowModal()
{
    // A script cannot edit plate types: the dialog stays closed.
    if (corvala::nonInteractiveRequested())
        return mrCancel;
    ModalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // closeEvent emits closed after its questions are settled, so the loop ends only when storing
    // is done. The result is mrCancel even after a save, since each save has already taken effect
    // by itself.
    connect(this, &TfrmPTSettings::closed, &loop, &QEventLoop::quit);
    ShowForm();
    loop.exec();
    return mrCancel;
}

void TfrmPTSettings::PrepareShutdownClose()
{
    // HasUnsavedChanges goes by this button, so pending edits no longer count as unsaved.
    btnOK->setEnabled(false);
}

void TfrmPTSettings::CopyPlateTypeNames(const QStringList& names)
{
    const int count = std::min(int(names.size()), kCustomTypeCount);
    // A separator stands for a removed type in the combo; here that row is empty.
    for (int r = 0; r < count; ++r)
        sgPlateType->setCell(0, r, names[r] == kPlateTypeSeparator ? QString() : names[r]);
    // Only the one row after the last name is emptied: three names fill rows 0 to 2 and clear row
    // 3 if there is one. Rows further down keep their text.
    if (count < kCustomTypeCount)
        sgPlateType->setCell(0, count, QString());
}

// ---- Loading and storing ----------------------------------------------------------

corvala::IniFile& TfrmPTSettings::FlexIni() const
{
    return corvala::iniFile(frmMain ? frmMain->IniFile() : QDir::current().filePath(QStringLiteral("Flex.ini")));
}

void TfrmPTSettings::FormShow()
{
    currentTypeStored = false;
    LoadCustomType(SelectedRow());
}

void TfrmPTSettings::LoadCustomType(int row)
{
    // The flag ends as false instead of being put back, so a caller that raised it finds it
    // lowered afterwards. Save is disabled because the controls now show what is stored.
    gPTLoading = true;
    PageSettings->ShowValues(ReadCustomType(FlexIni(), row));
    btnOK->setEnabled(false);
    gPTLoading = false;
}

// The controls change with the handlers quiet: the track bar moving back to
// the middle would otherwise put a plate-type row's criteria in place of
// "every criterion".
void TfrmPTSettings::ResetSettingsControls()
{
    const FlagScope loading(gPTLoading, true);
    PageSettings->ShowValues(DefaultCustomTypeSettings());
}

// Stores what the controls show as the type in this row. An empty name marks a removed type, which
// is written with default settings. Returns false if the ini file can't be written; grid and
// controls then keep the edit.
bool TfrmPTSettings::SaveCustomType(int row, QString name, bool makeUnique)
{
    name = name.trimmed();
    if (name.isEmpty())
        ResetSettingsControls();
    else if (makeUnique)
        name = MakeNameUnique(GridNames(), row, name);
    // Read before the combo is rebuilt below, which may move its selection; the same index is set
    // again afterwards.
    const int comboIndex = frmMain ? frmMain->cbPlateType->currentIndex() : -1;
    // Only the type in use is applied again: any other store leaves the
    // operator's colour, fuzzy position and [Flex] Method as they are.
    const bool storesCurrentType = frmMain && frmMain->CurrentCustomType() == row;
    corvala::IniFile& flex = FlexIni();
    // For the type in use, Method is written first, as the row's index in the plate type table; if
    // that fails, the type itself isn't written. For other types Method is left out.
    const bool stored =
        (!storesCurrentType || flex.writeInteger(QStringLiteral("Flex"), QStringLiteral("Method"), row + kFirstCustomRow))
        && WriteCustomType(flex, row, name, PageSettings->Values());
    if (!stored) {
        // The operator's edit stays on screen, Save stays offered.
        ReportWriteFailure(flex.path(), flex.lastWriteError());
        return false;
    }
    if (frmMain) {
        // The measuring window re-applies its current type as it rebuilds the
        // combo; it must find the stored settings in the table rows.
        frmMain->LoadCustomPlateNames();
        if (storesCurrentType)
            frmMain->RefreshCustomPlateNames();
        else
            frmMain->ShowCustomPlateNames();
        frmMain->cbPlateType->setCurrentIndex(comboIndex);
    }
    // Once set, this stays set until the dialog closes, even if other types are stored later;
    // FormCloseQuery then has the measuring window apply its type.
    currentTypeStored = currentTypeStored || storesCurrentType;
    btnOK->setEnabled(false);
    LoadCustomType(row);
    return true;
}

bool TfrmPTSettings::IsNameUnique(int row, const QString& name) const
{
    // Without the leading :: the name would find this member, which hides the free function of the
    // same name.
    return ::IsNameUnique(GridNames(), row, name);
}

void TfrmPTSettings::MoveCustomType(int source, int target)
{
    // The settings travel through the controls: loading the source fills them, and SaveCustomType
    // writes them to the target. The name is not made unique, because the source row still bears
    // it and the moved type would be renamed.
    LoadCustomType(source);
    CutSelectedCell();
    SaveCustomType(target, sgPlateType->cell(0, source), false);
}

void TfrmPTSettings::ClearCustomType(int row)
{
    // The grid cell is emptied only after the write succeeded, so a failed removal keeps its name
    // on screen.
    if (!SaveCustomType(row, QString(), true))
        return;
    sgPlateType->setCell(0, row, QString());
    sgPlateType->update();
}

bool TfrmPTSettings::HasUnsavedChanges() const
{
    // The row is checked too, since AskToStoreSelectedRow needs a selected one to store into.
    return btnOK->isEnabled() && SelectedRow() >= 0;
}

void TfrmPTSettings::AskToStoreSelectedRow()
{
    const QString question = gsLangText[101];
    bool store = false;
    // The program's own confirmation form is used when it exists, otherwise the general message
    // box.
    if (FrmConfirm) {
        FrmConfirm->lInfo->setText(question);
        store = FrmConfirm->ShowModal() == TFrmConfirm::mrYes;
    } else {
        store = corvala::dialogs().askYesNo(question);
    }
    if (!store) {
        // Declining only clears the mark. The controls keep the rejected values until the next
        // LoadCustomType, which the row change runs straight after.
        btnOK->setEnabled(false);
        return;
    }
    const int row = SelectedRow();
    SaveCustomType(row, CutSelectedCell(), true);
}

QString TfrmPTSettings::CutSelectedCell()
{
    // An open editor must be committed first, or the cell would still give the text from before
    // the edit. The shortened name is put back so that the grid shows what gets stored.
    sgPlateType->commitEdit();
    const int row = SelectedRow();
    const QString name = sgPlateType->cell(0, row).left(kCustomNameLength);
    sgPlateType->setCell(0, row, name);
    return name;
}

int TfrmPTSettings::SelectedRow() const
{
    return sgPlateType->currentRow();
}

QStringList TfrmPTSettings::GridNames() const
{
    // Empty rows are included, so that a name's position in the list is its grid row.
    QStringList names;
    for (int r = 0; r < kCustomTypeCount; ++r)
        names << sgPlateType->cell(0, r);
    return names;
}

// ---- Handlers ---------------------------------------------------------------------

void TfrmPTSettings::btnOKClick()
{
    const int row = SelectedRow();
    if (row < 0 || row >= kCustomTypeCount)
        return;
    // The page shown is a convenience: a refusal is told and the type still stored.
    StoreSetting([this] {
        RegWriteValue(corvala::HKEY_LOCAL_MACHINE, kRegSettingsKey, kPageSettingsValue,
                      QString::number(PageSettings->currentIndex()), RegBinaryText);
    });
    if (!SaveCustomType(row, CutSelectedCell(), true) || !frmMain)
        return;
    frmMain->LoadCustomPlateNames();
    // The combo's custom entries start at kFirstCustomItem, so the difference is the grid row of
    // the type in use. Only when that is the saved one are its settings applied at once.
    if (frmMain->cbPlateType->currentIndex() - kFirstCustomItem == row)
        frmMain->ApplyCustomPlateType(row, true);
}

void TfrmPTSettings::btnPlusClick()
{
    // Must come first: the steps below replace the control values and would lose the edit.
    if (HasUnsavedChanges())
        AskToStoreSelectedRow();
    const int row = FirstEmptyRow(GridNames());
    if (row < 0)
        return;
    gPTLoading = true;
    ResetSettingsControls();
    // The name is filled in before the row is selected, because sgPlateTypeCellChanging turns away
    // an empty row below the first. The number counts from one: row 2 gets a 3.
    sgPlateType->setCell(0, row, gsLangText[296] + QLatin1Char(' ') + QString::number(row + 1));
    sgPlateType->setCurrentRow(row);
    SaveCustomType(row, CutSelectedCell(), true);
}

void TfrmPTSettings::btnMinusClick()
{
    const int current = SelectedRow();
    const int last = LastEmptyRow(GridNames());
    if (last == 0)
        return;
    // Closes the gap by moving each following type up one row. With current 1 and last 3, row 2
    // goes to 1 and row 3 to 2, then row 3 is cleared. Going upwards in r matters: each row is
    // read before it is overwritten.
    if (current >= 0) {
        for (int r = current; r < last; ++r)
            MoveCustomType(r + 1, r);
        ClearCustomType(last);
    }
    if (current > 0) {
        // The controls still show the row just cleared, so the newly selected row has to be
        // loaded.
        sgPlateType->setCurrentRow(current - 1);
        LoadCustomType(current - 1);
    } else if (current == 0) {
        // Row 0 now holds the type that moved up (or an empty one): show what it stores.
        LoadCustomType(0);
    } else {
        ResetSettingsControls();
    }
}

void TfrmPTSettings::btnCancelClick()
{
    ModalResult = mrCancel;
    // Closing runs through closeEvent, so unsaved changes are asked about, not silently dropped.
    close();
}

void TfrmPTSettings::FuzzyAlgChange()
{
    if (gPTLoading)
        return;
    const int row = SelectedRow();
    if (row >= 0 && row < kCustomTypeCount) {
        // Moving the slider also changes the ticked criteria. They are worked out from its
        // position, the current ticks and the mask in this type's table row; without a valid row
        // the ticks stay and only Save is enabled.
        const std::uint16_t rowMask = corvala::PlateTypeTable[size_t(kFirstCustomRow + row)].Algorithmus;
        PageSettings->ShowCriteria(CriteriaForFuzzy(FuzzyAlg->value(), PageSettings->Values().Criteria, rowMask));
    }
    btnOK->setEnabled(true);
}

void TfrmPTSettings::SettingsChanged()
{
    if (!gPTLoading)
        btnOK->setEnabled(true);
}

bool TfrmPTSettings::sgPlateTypeCellChanging(int oldRow, int newRow)
{
    Q_UNUSED(oldRow);
    // Empty rows can't be selected, as new types come in through btnPlus. Row 0 is exempt, so
    // there is a row to stand on even with no type at all.
    if (sgPlateType->cell(0, newRow).isEmpty() && newRow > 0)
        return false;
    // The old row is stored before the new one loads, since both use the same controls and
    // SaveCustomType ends by showing the old row again.
    if (btnOK->isEnabled())
        AskToStoreSelectedRow();
    LoadCustomType(newRow);
    return true;
}

bool TfrmPTSettings::FormCloseQuery()
{
    // A name still being typed has to be committed before the check, so that it can count as a
    // change.
    sgPlateType->commitEdit();
    if (HasUnsavedChanges())
        AskToStoreSelectedRow();
    // The measuring window takes up its type again only if that type was stored while the dialog
    // was open. The result is true in every case, and closeEvent doesn't look at it: closing can't
    // be refused.
    if (frmMain && currentTypeStored)
        frmMain->cbPlateTypeChange();
    currentTypeStored = false;
    return true;
}

// ---- Events -----------------------------------------------------------------------

void TfrmPTSettings::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    FormShow();
}

void TfrmPTSettings::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
    emit closed();
}

void TfrmPTSettings::keyPressEvent(QKeyEvent* event)
{
    // A plain Escape takes the same way as the Close button, including the question about unsaved
    // changes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCancelClick();
        event->accept();
        return;
    }
    TForm::keyPressEvent(event);
}
