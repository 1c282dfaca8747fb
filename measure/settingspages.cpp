/*
 * Builds the two settings pages and carries their values to and from a TPlateType. Values reads
 * the controls, and the Show methods write them, skipping a colour or fuzzy position outside its
 * range. The radio group and the check list are thin wrappers that turn Qt's toggle and item
 * signals into one event with an item index. Item positions double as data: the colour number and
 * the index into Criteria are the rows of the lists below.
 */
#include "measure/settingspages.h"

#include "app/langtext.h"
#include "app/formbase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 8;
// 260 less two margins of 8 and another 4 leaves 240 pixels, the width that the controls on both
// pages are laid out in.
constexpr int kInnerWidth = TSettingsPages::kWidth - 2 * kMargin - 4;
constexpr int kCriteriaRowHeight = 18;

// The position of an item is the colour number that Values returns and ShowColor takes, so
// reordering the list changes the meaning of stored values.
const QStringList kColorItems = {QStringLiteral("Yellow (Blue)"), QStringLiteral("Magenta (Green)"),
                                 QStringLiteral("Cyan (Red)"), QStringLiteral("Black (White)"),
                                 QStringLiteral("Auto")};
// The order is that of TPlateType's Criteria. Values and ShowCriteria loop over exactly eight
// entries, so a change in the number of items has to be followed there.
const QStringList kCriteriaItems = {QStringLiteral("Circumference"), QStringLiteral("Contour"),
                                    QStringLiteral("Gray level"),    QStringLiteral("H/W ratio"),
                                    QStringLiteral("Equidistance"),  QStringLiteral("Angle"),
                                    QStringLiteral("Grid"),          QStringLiteral("Brightness")};
}  // namespace

// ---- TRadioGroup ------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(QStringLiteral("Item%1").arg(i));
        // The button's id is its item index, which lets checkedId and button(index) work directly
        // with item numbers.
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // Choosing another item toggles two buttons, the old one off and the new one on. Only the one
    // switched on is reported, so a choice gives a single `changed`.
    connect(buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        TakeTabOnChecked();
        if (checked)
            emit changed(id);
    });
    // No signal has come yet, so the first item has to be given the Tab here.
    TakeTabOnChecked();
}

// Tab enters the group on its checked item, so that Space there changes
// nothing; the arrow keys move among the items. With none checked, the
// first item takes the Tab.
void TRadioGroup::TakeTabOnChecked()
{
    const QList<QAbstractButton*> items = buttons->buttons();
    QAbstractButton* entry = buttons->checkedButton();
    if (!entry && !items.isEmpty())
        entry = items.first();
    // StrongFocus takes both Tab and click, ClickFocus the mouse only, so exactly one item is a
    // Tab stop.
    for (QAbstractButton* item : items)
        item->setFocusPolicy(item == entry ? Qt::StrongFocus : Qt::ClickFocus);
}

int TRadioGroup::ItemIndex() const
{
    // QButtonGroup gives -1 when no button is checked, which is also this class's value for no
    // choice.
    return buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    // Checking the button makes the exclusive group clear the former one, and `changed` follows
    // from the constructor's connection.
    if (QAbstractButton* button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked unless it lets go for a moment.
    QAbstractButton* checked = buttons->checkedButton();
    // An index outside the items with nothing checked changes nothing, so no event is sent.
    if (!checked)
        return;
    buttons->setExclusive(false);
    checked->setChecked(false);
    buttons->setExclusive(true);
    // The constructor's connection reports only buttons switched on, so clearing the choice has to
    // be announced here.
    emit changed(-1);
}

int TRadioGroup::Count() const
{
    return int(buttons->buttons().size());
}

void TRadioGroup::SetItemText(int index, const QString& text)
{
    if (QAbstractButton* button = buttons->button(index))
        button->setText(text);
}

QString TRadioGroup::ItemText(int index) const
{
    const QAbstractButton* button = buttons->button(index);
    return button ? button->text() : QString();
}

// ---- TCheckListBox ----------------------------------------------------------------

TCheckListBox::TCheckListBox(const QStringList& items, QWidget* parent) : QListWidget(parent)
{
    // The marks are set before the signal is connected, so filling the list sends no clickCheck.
    // An item shows a check box only once it has a check state, hence the explicit Unchecked.
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Only the user's changes reach here: code sets the marks with signals blocked.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { emit clickCheck(row(item)); });
}

bool TCheckListBox::Checked(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    QListWidgetItem* entry = item(index);
    if (!entry)
        return;
    // Blocks this widget's itemChanged and so clickCheck; the block ends on return, and the user's
    // next tick is reported again.
    const QSignalBlocker quiet(this);
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    viewport()->update();
}

// ---- TSettingsPages ---------------------------------------------------------------

TSettingsPages::TSettingsPages(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageSettings"));
    setFixedSize(kWidth, kHeight);
    CreateIlluminationPage();
    CreateAlgorithmPage();
}

void TSettingsPages::CreateIlluminationPage()
{
    Illumination = Named(new QWidget, "Illumination", 1001);
    addTab(Illumination, QStringLiteral("Illumination"));
    FarbeGrp = Named(new TRadioGroup(QStringLiteral("Analysis Color / Illumination"), kColorItems, Illumination),
                     "FarbeGrp", 1003);
    FarbeGrp->setGeometry(kMargin, kMargin, kInnerWidth, 156);
    TessaryTHbx = Named(new QCheckBox(QStringLiteral("Tessary II Thresholding"), Illumination), "TessaryTHbx", 1012);
    TessaryTHbx->setGeometry(kMargin + 4, kMargin + 156 + 8, kInnerWidth - 4, 22);
}

void TSettingsPages::CreateAlgorithmPage()
{
    Algorithm = Named(new QWidget, "Algorithm", 1002);
    addTab(Algorithm, QStringLiteral("Algorithm"));
    lAlgorithmus = Named(new QLabel(QStringLiteral("Sorting criterias"), Algorithm), "lAlgorithmus", 1009);
    lAlgorithmus->setGeometry(kMargin, 4, kInnerWidth, 18);
    Algorithmus = Named(new TCheckListBox(kCriteriaItems, Algorithm), "Algorithmus");
    // Eight rows of 18 and 6 for the frame make 150 pixels, so all criteria are in view and the
    // scroll bar can stay off.
    Algorithmus->setGeometry(kMargin, 22, kInnerWidth, int(kCriteriaItems.size()) * kCriteriaRowHeight + 6);
    Algorithmus->setUniformItemSizes(true);
    for (int i = 0; i < Algorithmus->count(); ++i)
        Algorithmus->item(i)->setSizeHint(QSize(kInnerWidth - 6, kCriteriaRowHeight));
    Algorithmus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // QRect's bottom is top + height - 1, here 22 + 150 - 1 = 171, which puts the track bar at
    // 179.
    const int trackTop = Algorithmus->geometry().bottom() + 8;
    FuzzyAlg = Named(new QSlider(Qt::Horizontal, Algorithm), "FuzzyAlg");
    FuzzyAlg->setGeometry(kMargin, trackTop, kInnerWidth, 24);
    // ShowFuzzy takes its bounds from this range, so a new range needs no change there.
    FuzzyAlg->setRange(0, 6);
    FuzzyAlg->setPageStep(1);
    FuzzyAlg->setTickPosition(QSlider::TicksBelow);
    FuzzyAlg->setTickInterval(1);
    FuzzyAlg->setValue(3);
    const int labelWidth = kInnerWidth / 2;
    lFuzzy = Named(new QLabel(QStringLiteral("fuzzy"), Algorithm), "lFuzzy", 1010);
    lFuzzy->setGeometry(kMargin, trackTop + 26, labelWidth, 18);
    lRestrictive = Named(new QLabel(QStringLiteral("restrictive"), Algorithm), "lRestrictive", 1011);
    // Starts at 8 + 240 - 120 = 128 and is aligned right, so the text ends below the right end of
    // the track bar.
    lRestrictive->setGeometry(kMargin + kInnerWidth - labelWidth, trackTop + 26, labelWidth, 18);
    lRestrictive->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TPlateType TSettingsPages::Values() const
{
    TPlateType values;
    values.Color = FarbeGrp->ItemIndex();
    values.Fuzzy = FuzzyAlg->value();
    values.Thresholding2 = TessaryTHbx->isChecked();
    for (int i = 0; i < 8; ++i)
        values.Criteria[size_t(i)] = Algorithmus->Checked(i);
    return values;
}

void TSettingsPages::ShowColor(int color)
{
    // Without this check a number outside the items would reach SetItemIndex and clear the choice.
    if (color >= 0 && color <= kAutoColor)
        FarbeGrp->SetItemIndex(color);
}

void TSettingsPages::ShowFuzzy(int position)
{
    // setValue alone would clamp: a position of 9 would move the bar to 6 instead of leaving it.
    if (position >= FuzzyAlg->minimum() && position <= FuzzyAlg->maximum())
        FuzzyAlg->setValue(position);
}

void TSettingsPages::ShowCriteria(const std::array<bool, 8>& criteria)
{
    for (int i = 0; i < 8; ++i)
        Algorithmus->SetChecked(i, criteria[size_t(i)]);
}

void TSettingsPages::ShowThresholding2(bool on)
{
    TessaryTHbx->setChecked(on);
}

void TSettingsPages::ShowValues(const TPlateType& values)
{
    // The first three can send change events while the criteria still show their former ticks, so
    // a handler that calls Values in between gets a mixture.
    ShowColor(values.Color);
    ShowFuzzy(values.Fuzzy);
    ShowThresholding2(values.Thresholding2);
    ShowCriteria(values.Criteria);
}
