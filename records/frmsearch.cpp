/*
 * Lets the user choose search conditions and turns them into a statement with its values, which
 * the caller fetches through SearchCondition after the dialog closes with mrOk. ResetSearch
 * empties the fields and reloads the jobs, while the plate types are refilled at each show. The
 * search button gathers the fields in CollectInput, checks the number conditions, builds the
 * search and sets up the results window before closing. The two field lists mirror the shared
 * gsSearchFields by position, so both must keep the same order.
 */
#include "records/frmsearch.h"

#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/widgets/datefield.h"
#include "records/frmgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmSearch* FrmSearch = nullptr;

namespace {

constexpr int kNoJobText = 552;
constexpr int kNotANumberText = 297;

QLabel* TaggedLabel(const char* name, const char* caption, int tag, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    SetTag(label, tag);
    return label;
}

// NoInsert keeps typed text out of the list. That matters because CollectInput reads entry numbers
// as positions in the filled list.
QComboBox* EditableCombo(const char* name, QWidget* parent)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(24);
    // A very long job name scrolls in the box instead of widening the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

void ClearChoice(QComboBox* box)
{
    // An editable box can hold typed text with no entry chosen, so the text is emptied as well as
    // the index.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

}  // namespace

// Without a database function the shared data module is asked, and only when a query runs, so the
// dialog can be built before that module is ready.
TFrmSearch::TFrmSearch(PlateTypeList plateTypes, Database database, QWidget* parent)
    : TModalForm(parent), plateTypes(std::move(plateTypes)),
      database(database ? std::move(database) : Database([] { return QavDataDm->db(); }))
{
    FrmSearch = this;
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowTitle(QStringLiteral("Corvala Vovur - Search"));
    Tag = 40000;
    HelpContext = 1040;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    layout->addWidget(PageControl);
    CreateGeneralPage();
    CreateAdvancedPage();

    QHBoxLayout* buttons = AddOkCancelRow(layout, btnSearch, btnCancel);
    (void)buttons;
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setText(QStringLiteral("Search"));
    SetTag(btnSearch, 40006);
    connect(btnSearch, &QPushButton::clicked, this, &TFrmSearch::btnSearchClick);
    // Needs cbSearch1 and cbSearch2, which CreateAdvancedPage has made by now.
    FillFieldLists();
}

TFrmSearch::~TFrmSearch()
{
    // A newer dialog may have taken over the global pointer; destroying an older one must not
    // clear it.
    if (FrmSearch == this)
        FrmSearch = nullptr;
}

QGridLayout* TFrmSearch::AddPage(QWidget*& page, const char* name, const char* caption, int tag)
{
    page = Named(new QWidget(PageControl), name);
    PageControl->addTab(page, QString::fromLatin1(caption));
    SetTag(page, tag);
    return new QGridLayout(page);
}

void TFrmSearch::CreateGeneralPage()
{
    QGridLayout* grid = AddPage(tsGeneral, "tsGeneral", "General", 40005);
    grid->addWidget(TaggedLabel("Label1", "Date", 19002, tsGeneral), 0, 0);
    grid->addWidget(TaggedLabel("Label2", "From", 19003, tsGeneral), 1, 0);
    grid->addWidget(TaggedLabel("Label3", "To", 19004, tsGeneral), 2, 0);
    for (auto [check, edit, row, name, checkName] :
         {std::tuple{&DTPFromCheck, &DTPFrom, 1, "DTPFrom", "DTPFromCheck"},
          std::tuple{&DTPToCheck, &DTPTo, 2, "DTPTo", "DTPToCheck"}}) {
        *check = Named(new QCheckBox(tsGeneral), checkName);
        *edit = Named(new TDateField(tsGeneral), name);
        (*edit)->setCalendarPopup(true);
        (*edit)->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Plain pointers for this pass of the loop: the lambda keeps its own copy of box and runs
        // long after the loop has ended.
        QDateEdit* dateEdit = *edit;
        QCheckBox* box = *check;
        // A date takes part only while its box is ticked; picking one ticks it.
        connect(dateEdit, &QDateEdit::dateChanged, box, [box] { box->setChecked(true); });
        auto* pair = new QHBoxLayout;
        pair->addWidget(box);
        pair->addWidget(dateEdit, 1);
        grid->addLayout(pair, row, 1);
    }
    grid->addWidget(TaggedLabel("Label4", "Plate Type", 24003, tsGeneral), 3, 0);
    cbPlateType = EditableCombo("cbPlateType", tsGeneral);
    grid->addWidget(cbPlateType, 3, 1);
    grid->addWidget(TaggedLabel("Label5", "Job", 7002, tsGeneral), 4, 0);
    cbJob = EditableCombo("cbJob", tsGeneral);
    grid->addWidget(cbJob, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    // The activated signal comes only from a user's pick, so the setCurrentIndex in
    // cbPlateTypeChange does not call that handler again.
    connect(cbPlateType, &QComboBox::activated, this, &TFrmSearch::cbPlateTypeChange);
}

void TFrmSearch::CreateAdvancedPage()
{
    QGridLayout* grid = AddPage(tsAdvanced, "tsAdvanced", "Advanced", 40010);
    grid->addWidget(TaggedLabel("Label6", "Field", 40007, tsAdvanced), 0, 0);
    grid->addWidget(TaggedLabel("Label7", "Text", 40008, tsAdvanced), 0, 1);
    // Created row by row: Tab goes from each field to its text.
    cbSearch1 = Named(new QComboBox(tsAdvanced), "cbSearch1");
    eSearch1 = Named(new QLineEdit(tsAdvanced), "eSearch1");
    cbSearch2 = Named(new QComboBox(tsAdvanced), "cbSearch2");
    eSearch2 = Named(new QLineEdit(tsAdvanced), "eSearch2");
    grid->addWidget(cbSearch1, 1, 0);
    grid->addWidget(eSearch1, 1, 1);
    grid->addWidget(cbSearch2, 2, 0);
    grid->addWidget(eSearch2, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
}

void TFrmSearch::SetFieldCaptions(const QStringList& captions)
{
    // Surplus captions are ignored, and fields beyond a shorter list keep the caption they had.
    // The refill below also drops the fields chosen so far.
    for (size_t i = 0; i < gsSearchFields.size() && i < size_t(captions.size()); ++i)
        gsSearchFields[i].caption = captions[qsizetype(i)];
    FillFieldLists();
}

void TFrmSearch::FillFieldLists()
{
    for (QComboBox* box : {cbSearch1, cbSearch2}) {
        box->clear();
        for (const SearchField& field : gsSearchFields)
            box->addItem(field.caption);
        // Qt selects the first entry when an empty box is filled; -1 returns it to no field
        // chosen.
        box->setCurrentIndex(-1);
        // The field names differ in length from language to language: the
        // box is as wide as the longest, with a little room for the style's
        // rounding.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumWidth(box->sizeHint().width() + 4);
    }
}

void TFrmSearch::FillJobs()
{
    QSqlQuery query(database());
    query.exec(QStringLiteral("select distinct name from orders ORDER by name"));
    // The text for results without a job has to be entry 0, because CollectInput takes a pick of
    // that entry as the no-job condition.
    FillItemsFromQuery(LangText(kNoJobText), cbJob, query);
}

void TFrmSearch::FillPlateTypes()
{
    if (!plateTypes.items)
        return;
    // The refill keeps what the user had entered. An index past the new end becomes -1: index 5
    // with 4 entries left selects nothing. The text is restored last because setCurrentIndex
    // overwrites it. If another entry now stands at the kept index, ChoiceText sees that the texts
    // differ and treats the text as typed.
    const QString text = cbPlateType->currentText();
    const int index = cbPlateType->currentIndex();
    cbPlateType->clear();
    cbPlateType->addItems(plateTypes.items());
    cbPlateType->setCurrentIndex(index < cbPlateType->count() ? index : -1);
    cbPlateType->setEditText(text);
}

void TFrmSearch::ResetSearch()
{
    // The dates go first: changing one ticks its box through dateChanged, and the two lines after
    // the loop untick them again.
    for (QDateEdit* edit : {DTPFrom, DTPTo})
        edit->setDate(QDate::currentDate());
    DTPFromCheck->setChecked(false);
    DTPToCheck->setChecked(false);
    for (QComboBox* box : {cbPlateType, cbJob, cbSearch1, cbSearch2})
        ClearChoice(box);
    eSearch1->clear();
    eSearch2->clear();
    PageControl->setCurrentIndex(0);
    FillJobs();
    // Cleared a second time because filling the list can select an entry.
    ClearChoice(cbJob);
}

void TFrmSearch::showEvent(QShowEvent* event)
{
    FillPlateTypes();
    TModalForm::showEvent(event);
}

void TFrmSearch::cbPlateTypeChange(int index)
{
    if (!plateTypes.pastSeparator)
        return;
    QStringList items;
    for (int i = 0; i < cbPlateType->count(); ++i)
        items << cbPlateType->itemText(i);
    // The callback gets the picked entry, the current plate type as the starting point and the
    // entry texts. A result equal to the pick leaves the box alone.
    const int target = plateTypes.pastSeparator(index, gTargetCmdPlateType, items);
    if (target != index)
        cbPlateType->setCurrentIndex(target);
}

QString TFrmSearch::ChoiceText(QComboBox* box, int* chosenEntry)
{
    // The index can stay on an entry while the user types something else over it, so an entry
    // counts as chosen only if the text still equals it.
    const int index = box->currentIndex();
    const bool chosen = index > -1 && box->currentText() == box->itemText(index);
    if (chosenEntry)
        *chosenEntry = chosen ? index : -1;
    // Done after the comparison above, which would otherwise see the rewritten text instead of the
    // entry's own.
    if (chosen)
        box->setEditText(ExactChoiceText(box->currentText()));
    return box->currentText();
}

ResultSearchInput TFrmSearch::CollectInput()
{
    ResultSearchInput input;
    // A date whose box is unticked is left out of the input, whatever the field shows.
    if (DTPFromCheck->isChecked())
        input.from = DTPFrom->date();
    if (DTPToCheck->isChecked())
        input.to = DTPTo->date();
    int jobEntry = -1;
    input.job = ChoiceText(cbJob, &jobEntry);
    // Only a pick of entry 0 sets this; a typed job name leaves jobEntry at -1.
    input.noJob = jobEntry == 0;
    int plateEntry = -1;
    input.plateType = ChoiceText(cbPlateType, &plateEntry);
    if (plateEntry >= 0 && plateTypes.plateTypeId)
        input.plateTypeId = plateTypes.plateTypeId(plateEntry);
    // Text beside an empty field box has no column to apply to, so it is removed from the dialog
    // too.
    for (auto [box, edit] : {std::pair{cbSearch1, eSearch1}, std::pair{cbSearch2, eSearch2}})
        if (box->currentIndex() < 0)
            edit->clear();
    input.advanced[0] = {cbSearch1->currentIndex(), eSearch1->text()};
    input.advanced[1] = {cbSearch2->currentIndex(), eSearch2->text()};
    return input;
}

void TFrmSearch::btnSearchClick()
{
    const ResultSearchInput input = CollectInput();
    // The test asks whether there is a bad condition at all; its value 0 is a valid answer and
    // means the first text field. Returning here leaves the dialog open and the condition of the
    // last search unchanged.
    if (const std::optional<int> bad = BadSeriesNumber(input)) {
        (*bad == 0 ? eSearch1 : eSearch2)->setFocus();
        corvala::dialogs().warning(LangText(kNotANumberText));
        return;
    }
    const ResultSearch search = BuildResultSearch(input, gSystemLanguage);
    // The condition keeps statement and values apart for the caller.
    condition = {search.statement, search.values};
    SearchSQL = ReadableSearchSQL(search);
    // A missing or different results window makes the cast null; the search is then still stored
    // and the dialog still closes.
    if (auto* grid = dynamic_cast<TFrmGrid*>(Windows().FrmGrid)) {
        grid->ShowCurveColumns(search.showCurveColumns);
        grid->ShowTableWindow();
    }
    Done(mrOk);
}
