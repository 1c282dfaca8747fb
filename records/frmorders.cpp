/*
 * Lists jobs in a grid and edits one of them in a panel beside it. `LoadDetail` carries a row into
 * the panel after `CanLeaveJob` has settled the changes of the previous job; `RowOfPanel` gathers
 * the panel again for `SaveJob`, which inserts or updates through `JobStore` and refreshes the
 * grid. `gLoadedOrderId` ties the panel to its row, and `gOrderModified` tells whether there is
 * anything to save. Controls also signal when code fills them, so such fills must run under
 * `filling` or `gBusy`. A timer loads the current row whenever it differs from the loaded job.
 */
#include "records/frmorders.h"

#include "app/globals.h"

#include "app/frmconfirm.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/makerwebpage.h"
#include "app/measuringglobals.h"
#include "app/qavdatadm.h"
#include "app/writefailure.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmedit.h"
#include "records/frmprintselect.h"
#include "records/valuelists.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTimer>

#include <optional>

TFrmOrders* FrmOrders = nullptr;
QString gLoadedOrderId;
bool gOrderModified = false;
bool gOrderEditMode = false;
SqlWithValues gsOrderFilter;

namespace {
// This text in status panel 1 doubles as the state "a new job is being typed": `TimerUpdateTimer`
// and `LoadDetail` compare against it. Writing anything else to that panel ends the state.
constexpr int kNewJobMarker = 30;
constexpr int kCommentLength = 160;
constexpr int kNoJobText = 552;
// Marks the customer box's entry of a stored name no customer carries.
constexpr int kStoredOnlyRole = Qt::UserRole + 1;
const QColor kEditModeColour(170, 170, 204);
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Not owned; the printer's destructor clears it, so `btnPrintClick` cannot reach a destroyed
// printer.
JobListPrinter* gJobListPrinter = nullptr;

QString operatorShown()
{
    MeasuringWindow* measuring = Windows().frmMain;
    return measuring ? measuring->OperatorName() : QString();
}

// The folder from the settings wins; the program's default serves only when none is set.
QString imageFolder()
{
    return gsImgDir.isEmpty() ? corvala::paths::imageDir() : gsImgDir;
}

// Edit mode colours every list box; a pick-only box (the operator) draws its
// face with the button colour, a typed one with the base colour. Without the
// mode the boxes take the look they inherit again.
void colourBox(QComboBox* box, std::optional<QColor> colour)
{
    // A default-constructed palette sets no colour role, and that is what lets the box inherit its
    // colours again when it is applied below.
    QPalette palette;
    if (colour) {
        palette = box->palette();
        palette.setColor(QPalette::Base, *colour);
        palette.setColor(QPalette::Button, *colour);
    }
    box->setPalette(palette);
    if (box->lineEdit())
        box->lineEdit()->setPalette(palette);
}

// A value longer than its box shows its start, as a value read from the
// left is recognised (the edit would otherwise scroll to its end).
void ShowFromStart(QComboBox* box, const QString& text)
{
    box->setEditText(text);
    if (QLineEdit* edit = box->lineEdit())
        edit->setCursorPosition(0);
}
}  // namespace

JobListPrinter::~JobListPrinter()
{
    if (gJobListPrinter == this)
        gJobListPrinter = nullptr;
}

void SetJobListPrinter(JobListPrinter* printer)
{
    gJobListPrinter = printer;
}

// The list drops down unless the callback reports the request as handled. When `OpenListEditor`
// finds no editor form it returns false, and the normal list appears.
void TListBox::showPopup()
{
    if (OnDropDown && OnDropDown())
        return;
    QComboBox::showPopup();
}

// The order matters: `ConnectChanges` and `SetListEditMode` use the controls that
// `CreateComponents` makes. Without the database module the lists stay unfilled.
TFrmOrders::TFrmOrders(QWidget* parent) : TRecordsForm(parent, QSize(800, 580))
{
    FrmOrders = this;
    setObjectName(QStringLiteral("FrmOrders"));
    Tag = 26000;
    HelpContext = 1080;
    setWindowTitle(QStringLiteral("Corvala Vovur - Orders"));
    setWindowFlags(Qt::Window);
    resize(860, 600);
    CreateComponents();
    ConnectChanges();
    SetJobsWindowListBoxes(this);
    SetListEditMode(false);
    if (QavDataDm)
        FillCombos(false);
}

TFrmOrders::~TFrmOrders()
{
    if (FrmOrders == this)
        FrmOrders = nullptr;
}

// Ties the controls to `MarkModified` and the grid to `LoadDetail`. Handlers on signals that fire
// for code as well as for the user rely on `MarkModified` to ignore the window's own fills.
void TFrmOrders::ConnectChanges()
{
    auto modified = [this] { MarkModified(); };
    connect(eOrderNo, &QLineEdit::textChanged, this, modified);
    connect(eOrder, &QLineEdit::textChanged, this, modified);
    connect(eDate, &QDateEdit::dateChanged, this, modified);
    connect(mComment, &QPlainTextEdit::textChanged, this, [this] {
        // The column keeps 160 characters; the memo takes no more.
        if (const QString text = mComment->toPlainText(); text.size() > kCommentLength) {
            // Setting the text fires this handler once more, but then with 160 characters, so it
            // does not cut again: of 165 pasted characters the first 160 stay. The cursor has to
            // be moved because `setPlainText` puts it at the start.
            mComment->setPlainText(text.left(kCommentLength));
            mComment->moveCursor(QTextCursor::End);
        }
        MarkModified();
    });
    // `activated` comes only from a choice by the user, while `currentTextChanged` also follows
    // fills by code. So loading a job updates the customer card without counting as a change.
    connect(cbCustomer, &QComboBox::activated, this, modified);
    connect(cbCustomer, &QComboBox::currentTextChanged, this, &TFrmOrders::UpdateCustomerCard);
    for (int column = kOperatorColumn; column <= kLastListColumn; ++column) {
        TListBox* box = listBoxes[column];
        connect(box, &QComboBox::currentTextChanged, this, [this, box](const QString& text) {
            if (gBusy || filling)
                box->shownValue = text;
        });
        // Qt sends `activated` even when the same entry is picked again, hence the comparison with
        // the value last filled or picked.
        connect(box, &QComboBox::activated, this, [this, box] {
            if (box->currentText() == box->shownValue)
                return;
            box->shownValue = box->currentText();
            MarkModified();
        });
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::textEdited, this, modified);
        // The mode is read at each drop-down, not at connect time, so switching it needs no
        // reconnecting. `ListBoxOf` turns the list number back into the column.
        box->OnDropDown = [this, column] { return gOrderEditMode && OpenListEditor(kListOfColumn + column); };
    }
    FollowGridRows(sgOrder, 0, this, [this] { ShowRowPosition(); });
    // The table counts its rows from 0 without the header, the adapter counts from 1 with the
    // header as row 0; a click on table row 0 therefore loads grid row 1.
    connect(sgOrder->table(), &QTableWidget::cellClicked, this, [this](int viewRow, int) {
        if (!gBusy && sgOrder->cell(0, viewRow + 1) != gLoadedOrderId)
            LoadDetail(viewRow + 1);
    });
    // This signal comes from the adapter and already carries the grid row, so nothing is added.
    connect(sgOrder, &corvala::GridAdapter::cellDoubleClicked, this, [this](int, int row) {
        LoadDetail(row);
        btnCurveClick();
    });
}

// Changes made while a job is loading or the window fills its controls are not the user's and
// leave the flag alone.
void TFrmOrders::MarkModified()
{
    if (!gBusy && !filling)
        gOrderModified = true;
}

// Without a settings dialog the order number counts as unused, and `ApplyOrderNoVisibility` hides
// its field and column.
bool TFrmOrders::OrderNoUsed()
{
    SettingsDialog* options = Windows().FrmOptions;
    return options && options->OrderNoUsed();
}

// --- Showing, loading and clearing ---------------------------------------

void TFrmOrders::showEvent(QShowEvent* event)
{
    FormShow();
    TRecordsForm::showEvent(event);
}

void TFrmOrders::FormShow()
{
    TimerUpdate->start();
    // Must run before `ReloadList`, which gives `eOrderNo` the focus only when it is not hidden.
    ApplyOrderNoVisibility();
    sgOrder->loadColumnWidths();
    UpdateCustomerCard();
    ReloadList();
}

void TFrmOrders::ApplyOrderNoVisibility()
{
    const bool used = OrderNoUsed();
    lOrderNo->setVisible(used);
    eOrderNo->setVisible(used);
    if (used)
        sgOrder->unhideColumn(1);
    else
        sgOrder->hideColumn(1);
    // Without the order number the fields below it take its row at once.
    PanelEdit->layout()->activate();
}

// Row 0 is the header, so three jobs need four rows and the first job goes to row 1. When the read
// fails or finds no job, the grid keeps the rows it had.
void TFrmOrders::LoadOrders()
{
    const std::optional<QList<JobRow>> jobs = JobStore().LoadJobs(gsOrderFilter);
    if (!jobs || jobs->isEmpty())
        return;
    sgOrder->clearData();
    sgOrder->setRowCount(int(jobs->size()) + 1);
    for (int i = 0; i < jobs->size(); ++i)
        ShowJobInRow(i + 1, jobs->at(i));
    sgOrder->setCurrentRow(1);
    ShowRowPosition();
}

void TFrmOrders::ShowRowPosition()
{
    SetStatusText(0, GridRowPositionText(*sgOrder, 0));
}

void TFrmOrders::ShowJobInRow(int row, const JobRow& job)
{
    // The position in this array is the grid cell, the entry is the job column shown there.
    // `LoadDetail` reads the name from cell 2 and the date from cell 3, so a new order here must
    // be followed there.
    const int columns[] = {0, kOrderNoColumn, kNameColumn, kDateColumn, kCustomerColumn, kOperatorColumn,
                           kCommentColumn};
    for (int cell = 0; cell < 7; ++cell)
        sgOrder->setCell(cell, row, job.value(columns[cell]));
}

// Emptying `gLoadedOrderId` makes the panel a new job: a save after this inserts instead of
// updating. `gOrderModified` is left as it is, and the callers deal with it.
void TFrmOrders::ClearDetail()
{
    QScopedValueRollback guard(filling, true);
    gLoadedOrderId.clear();
    ClearFields(PanelEdit, true);
    ShowCustomer(QString());
    ClearFields(tsParameters, true);
    ClearFields(tsPlateparameter, true);
    eDate->setDate(QDate::currentDate());
    mComment->clear();
}

// Without an exact match `findText` gives -1, and setting that index leaves the box with no entry
// selected.
bool TFrmOrders::SelectListEntry(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(index);
    return index >= 0;
}

void TFrmOrders::LoadDetail(int row)
{
    if (!CanLeaveJob())
        return;
    // Set only after `CanLeaveJob`, and undone on every return. While it is set, the timer and
    // grid clicks start no second load and the fills below mark no change.
    QScopedValueRollback busy(gBusy, true);
    ClearDetail();
    bool isId = false;
    const qint64 id = sgOrder->cell(0, row).toLongLong(&isId);
    // A row without a numeric id, such as the blank row of an empty list, leaves the panel
    // cleared.
    if (!isId)
        return;
    const std::optional<JobRow> job = JobStore().LoadJobDetail(id);
    if (job) {
        gLoadedOrderId = QString::number(id);
        // Order number, name and date are taken from the grid row, the remaining fields from the
        // job just read.
        eOrderNo->setText(sgOrder->cell(kOrderNoColumn, row));
        eOrder->setText(sgOrder->cell(2, row));
        // A date that does not fit dd.MM.yyyy is skipped, so the current date set by `ClearDetail`
        // remains.
        if (const QDate date = QDate::fromString(sgOrder->cell(3, row), kDateFormat); date.isValid())
            eDate->setDate(date);
        ShowCustomer(job->value(kCustomerColumn));
        for (int column = kOperatorColumn; column <= kLastListColumn; ++column) {
            TListBox* box = listBoxes[column];
            // An editable box can show any stored text; a pick-only box can show just an entry of
            // its list.
            if (box->isEditable())
                ShowFromStart(box, job->value(column));
            else
                SelectListEntry(box, job->value(column));
        }
        mComment->setPlainText(job->value(kCommentColumn));
        // A job clicked while a new one was begun ends the new one: the
        // marker would otherwise keep the timer from following the grid.
        if (StatusText(1) == LangText(kNewJobMarker)) {
            SetStatusText(1, QString());
            sgOrder->setSelectionVisible(true);
        }
    }
    gOrderModified = false;
}

// Follows the grid's current row however it was changed, for example by the keyboard. It pauses
// during a load and while a new job is typed, as it would otherwise replace the new entry with the
// row's job.
void TFrmOrders::TimerUpdateTimer()
{
    if (gBusy || StatusText(1) == LangText(kNewJobMarker))
        return;
    const int row = sgOrder->currentRow();
    if (row >= 1 && sgOrder->cell(0, row) != gLoadedOrderId)
        LoadDetail(row);
}

// --- Leaving, saving ------------------------------------------------------

bool TFrmOrders::CanLeaveJob()
{
    if (ConfirmationOpen()) {
        FrmConfirm->raise();
        FrmConfirm->activateWindow();
        return false;
    }
    SetListEditMode(false);
    // A changed job without a name raises no question, since `SaveJob` refuses an empty name
    // anyway.
    if (gOrderModified && !eOrder->text().isEmpty()) {
        // After a yes the save itself decides whether the job may be left, and it does not ask a
        // second time. After a no the flag is cleared, so a further `CanLeaveJob` in the same
        // action stays silent.
        if (Confirm(LangText(101)))
            return SaveJob(false);
        gOrderModified = false;
    }
    return true;
}

JobRow TFrmOrders::RowOfPanel() const
{
    JobRow job = EmptyJobRow();
    job[0] = gLoadedOrderId;
    job[kOrderNoColumn] = eOrderNo->text();
    job[kNameColumn] = eOrder->text();
    job[kDateColumn] = eDate->date().toString(kDateFormat);
    job[kCustomerColumn] = cbCustomer->currentText();
    for (int column = kOperatorColumn; column <= kLastListColumn; ++column)
        job[column] = listBoxes[column]->currentText();
    job[kCommentColumn] = mComment->toPlainText();
    return job;
}

// Checks run from cheap to final: a name is present, name and order number are not taken, then a
// new job is inserted at once. An existing job must also have no series and, with `ask`, be
// confirmed before it is updated.
bool TFrmOrders::SaveJob(bool ask)
{
    // An earlier "Record saved" must not stand for a save that fails.
    SetStatusText(1, QString());
    const QString name = eOrder->text();
    if (name.isEmpty()) {
        Inform(210);
        return false;
    }
    JobStore store;
    // `isHidden` tells whether the field itself was hidden by `ApplyOrderNoVisibility`;
    // `isVisible` would also be false while the whole window is not showing.
    const bool orderNoShown = !eOrderNo->isHidden();
    const QString orderNo = eOrderNo->text();
    // An empty or hidden order number is not checked, so any number of jobs may go without one.
    if (store.ValueTaken(kNameColumn, name, gLoadedOrderId)
        || (orderNoShown && !orderNo.isEmpty() && store.ValueTaken(kOrderNoColumn, orderNo, gLoadedOrderId))) {
        Inform(211);
        gOrderModified = false;
        return false;
    }
    bool existing = false;
    // The empty id of a new job does not convert, which leaves `existing` false and leads to the
    // insert.
    const qint64 id = gLoadedOrderId.toLongLong(&existing);
    if (!existing) {
        const std::optional<qint64> newId = store.InsertJob(RowOfPanel());
        if (!newId)
            return false;
        ShowNewJob(*newId);
        return true;
    }
    // One series is enough to refuse the update, whatever `ask` says.
    if (store.SeriesCount(id) > 0) {
        Inform(215);
        return false;
    }
    if (ask && !Confirm(LangText(101)))
        return false;
    const JobRow job = RowOfPanel();
    if (!store.UpdateJob(id, job, orderNoShown))
        return false;
    // The row is found by id, because the grid's current row may already be another one when the
    // save comes from leaving the job.
    for (int row = 1; row < sgOrder->rowCount(); ++row)
        if (sgOrder->cell(0, row) == gLoadedOrderId)
            ShowJobInRow(row, job);
    SetStatusText(1, LangText(103));
    gOrderModified = false;
    return true;
}

// Shared end of saving a new job and copying one: adds the row, then loads it like any other job.
void TFrmOrders::ShowNewJob(qint64 id)
{
    // An empty list still has a blank row 1, which is filled first; a row is added only when row 1
    // holds a job.
    int row = 1;
    if (!sgOrder->cell(0, 1).isEmpty())
        row = sgOrder->addRow();
    if (const std::optional<JobRow> job = JobStore().LoadJob(id))
        ShowJobInRow(row, *job);
    // Replacing the new-job marker and clearing the flag come before `LoadDetail`. Otherwise
    // `LoadDetail` would see the marker and blank this message, and its `CanLeaveJob` could ask
    // about a job already stored.
    SetStatusText(1, LangText(102));
    gOrderModified = false;
    ClearDetail();
    sgOrder->setSelectionVisible(true);
    sgOrder->setCurrentRow(row);
    LoadDetail(row);
}

// --- Commands -------------------------------------------------------------

void TFrmOrders::btnNewClick()
{
    if (!CanLeaveJob())
        return;
    ClearDetail();
    // From here the timer leaves the panel alone, although the grid's current row no longer
    // matches the emptied `gLoadedOrderId`.
    SetStatusText(1, LangText(kNewJobMarker));
    sgOrder->setSelectionVisible(false);
    eOrder->setReadOnly(false);
    eOrder->setFocus();
    {
        // The preset date and operator are no change by the user; a new job left untouched must
        // not ask to be saved.
        QScopedValueRollback guard(filling, true);
        eDate->setDate(QDate::currentDate());
        SelectListEntry(cbUser, operatorShown());
    }
    // The name field has the focus already; the order number takes it over only where it is used.
    if (!eOrderNo->isHidden())
        eOrderNo->setFocus();
}

void TFrmOrders::btnSaveClick()
{
    SaveJob(true);
}

void TFrmOrders::btnDeleteClick()
{
    if (!CanLeaveJob())
        return;
    const int row = sgOrder->currentRow();
    // The grid's current row is deleted, not the job of `gLoadedOrderId`; a row without an id ends
    // with a message.
    const QString idText = row >= 1 ? sgOrder->cell(0, row) : QString();
    if (idText.isEmpty()) {
        Inform(214);
        return;
    }
    JobStore store;
    const qint64 id = idText.toLongLong();
    // This is a notice only: a job with series can still be deleted once the question below is
    // confirmed.
    if (store.SeriesCount(id) > 0)
        Inform(213);
    if (!Confirm(sgOrder->cell(kNameColumn, row) + QLatin1Char('\n') + LangText(212)))
        return;
    // An id text that is no number converts to 0 and stops here. The row leaves the grid only
    // after the store reports success.
    if (id == 0 || !store.DeleteJob(id, imageFolder()))
        return;
    sgOrder->removeRow(row);
    SetStatusText(1, LangText(104));
    ClearDetail();
    if (id == gCurrentJobId)
        MeasureWithoutJob();
}

void TFrmOrders::MeasureWithoutJob()
{
    // Results measured next would otherwise be filed under a job no window
    // shows or deletes any more.
    gCurrentJobId = 0;
    if (MeasuringWindow* measuring = Windows().frmMain)
        measuring->ShowNoJob(LangText(kNoJobText));
}

void TFrmOrders::btnCopyClick()
{
    if (!CanLeaveJob())
        return;
    // The loaded job goes first; the grid's current row stands in when the panel holds none.
    QString idText = gLoadedOrderId;
    if (idText.isEmpty() && sgOrder->currentRow() >= 1)
        idText = sgOrder->cell(0, sgOrder->currentRow());
    bool isId = false;
    const qint64 sourceId = idText.toLongLong(&isId);
    if (!isId)
        return;
    JobStore store;
    // The source is read from the store, so the copy takes the saved values. Changes in the panel
    // were saved or dropped by `CanLeaveJob` before.
    const std::optional<JobRow> source = store.LoadJobDetail(sourceId);
    if (!source)
        return;
    const std::optional<QStringList> names = store.NamesBeginningWith(source->value(kNameColumn));
    if (!names)
        return;
    const QString copyName = NewCopyName(source->value(kNameColumn), LangText(216), *names);
    // The copy gets its own name, the current date and the operator now shown instead of those of
    // the source.
    const std::optional<qint64> id =
        store.CopyJob(*source, copyName, QDate::currentDate().toString(kDateFormat), operatorShown());
    if (!id)
        return;
    ShowNewJob(*id);
    Inform(217);
}

// The job is settled before the dialog opens, so the changes are already saved or dropped even
// when the dialog is then cancelled or missing.
bool TFrmOrders::LeaveJobForDialog(ProgramWindow* dialog)
{
    return CanLeaveJob() && dialog && dialog->ShowModal() == mrOk;
}

// Asks nothing about unsaved changes; a caller has to settle them first, as `btnSearchClick` does.
// Since `ClearDetail` empties the name, the `CanLeaveJob` inside `LoadDetail` has no question to
// raise.
void TFrmOrders::ReloadList()
{
    ClearDetail();
    SetStatusText(1, QString());
    sgOrder->setSelectionVisible(true);
    LoadOrders();
    if (!eOrderNo->isHidden())
        eOrderNo->setFocus();
    if (!sgOrder->cell(0, 1).isEmpty())
        LoadDetail(1);
}

void TFrmOrders::btnSearchClick()
{
    if (LeaveJobForDialog(Windows().FrmFilterOrder))
        ReloadList();
}

void TFrmOrders::btnPrintClick()
{
    // A script cannot answer the print-options dialog; it would wait for ever.
    if (!::FrmPrintSelect || corvala::nonInteractiveRequested())
        return;
    ::FrmPrintSelect->SetPrintMode(3);
    // Printing needs both the accepted options and a registered printer; without a printer the
    // accepted dialog has no further effect.
    if (::FrmPrintSelect->exec() == QDialog::Accepted && gJobListPrinter)
        gJobListPrinter->PrintJobList(*sgOrder);
}

void TFrmOrders::btnCustomerClick()
{
    if (ProgramWindow* customers = Windows().FrmCustomer)
        customers->ShowModal();
}

void TFrmOrders::btnCurveClick()
{
    if (!LeaveJobForDialog(Windows().FrmCurveSelect))
        return;
    // This window ends with OK before the measuring window is switched to curve mode.
    Done(mrOk);
    if (MeasuringWindow* measuring = Windows().frmMain)
        measuring->SetCurveMode(true);
}

void TFrmOrders::btnEditClick()
{
    SetListEditMode(!gOrderEditMode);
}

void TFrmOrders::btnCloseClick()
{
    Done(mrCancel);
}

void TFrmOrders::Image2Click()
{
    OpenMakerWebPage();
}

void TFrmOrders::closeEvent(QCloseEvent* event)
{
    if (!CanLeaveJob()) {
        event->ignore();
        return;
    }
    // Reached only when the job may be left; a refused close keeps the timer running. `FormShow`
    // starts it again at the next showing.
    TimerUpdate->stop();
    StoreSetting([this] { sgOrder->saveColumnWidths(); });
    TModalForm::closeEvent(event);
}

// --- Value lists and customers --------------------------------------------

void TFrmOrders::SetListEditMode(bool on)
{
    for (int column = kOperatorColumn; column <= kLastListColumn; ++column)
        colourBox(listBoxes[column], on ? std::optional(kEditModeColour) : std::nullopt);
    Edit1->setChecked(on);
    btnEdit->SetDown(on);
    SetStatusText(2, on ? LangText(200) : QString());
    // The list boxes read this flag at their next drop-down. `CanLeaveJob` also switches the mode
    // off, so it does not outlast the job it was used on.
    gOrderEditMode = on;
}

bool TFrmOrders::OpenListEditor(int listNr)
{
    if (!::FrmEdit)
        return false;
    EditValueList(listNr);
    repaint();
    // True tells `TListBox::showPopup` that the drop-down is dealt with.
    return true;
}

void TFrmOrders::RefillListBox(int listNr, const QStringList& entries)
{
    TListBox* box = ListBoxOf(listNr);
    if (!box)
        return;
    QScopedValueRollback guard(filling, true);
    // The job shown keeps its value: a refilled list must not blank it, or
    // the next save would store the blank.
    const QString shown = box->currentText();
    box->clear();
    box->addItems(entries);
    if (box->isEditable())
        ShowFromStart(box, shown);
    else
        SelectListEntry(box, shown);
}

QString TFrmOrders::ListDisplayName(int listNr) const
{
    if (!ListBoxOf(listNr))
        return {};
    // The ampersand marks the keyboard shortcut in a label: "&Plate" is returned as "Plate". The
    // check above also keeps the index within the array.
    return listLabels[listNr - kListOfColumn]->text().remove(QLatin1Char('&'));
}

// Only the columns from the operator to the last list have a box. With columns 5 to 24,
// `kListOfColumn` + 5 gives the operator box and `kListOfColumn` + 4 gives null.
TListBox* TFrmOrders::ListBoxOf(int listNr) const
{
    const int column = listNr - kListOfColumn;
    return column >= kOperatorColumn && column <= kLastListColumn ? listBoxes[column] : nullptr;
}

void TFrmOrders::FillCombos(bool customersOnly)
{
    {
        QScopedValueRollback guard(filling, true);
        // Remembered because `clear` empties the box; `ShowCustomer` puts the name back even when
        // the new list no longer has it.
        const QString shown = cbCustomer->currentText();
        cbCustomer->clear();
        cbCustomer->addItems(CustomerLookup().Companies());
        ShowCustomer(shown);
    }
    if (customersOnly)
        return;
    ValueListStore lists;
    for (int column = kOperatorColumn; column <= kLastListColumn; ++column)
        RefillListBox(kListOfColumn + column, lists.LoadList(kListOfColumn + column, ListReader::JobsWindow));
}

// Entries added for an earlier job are removed first, so at most one stays. The loop runs
// backwards because a removal shifts the entries behind it.
void TFrmOrders::ShowCustomer(const QString& company)
{
    QScopedValueRollback guard(filling, true);
    // A job keeps the name it was stored with when no customer carries it
    // any more (renamed or deleted): an empty box would be saved as no
    // customer with the next change of any other field.
    for (int i = cbCustomer->count() - 1; i >= 0; --i)
        if (cbCustomer->itemData(i, kStoredOnlyRole).toBool())
            cbCustomer->removeItem(i);
    // The selection is tried for an empty name too, which deselects the previous customer.
    if (SelectListEntry(cbCustomer, company) || company.isEmpty())
        return;
    cbCustomer->addItem(company);
    // The mark lets the next call recognise and remove this entry, so it does not pass for a real
    // customer.
    cbCustomer->setItemData(cbCustomer->count() - 1, true, kStoredOnlyRole);
    cbCustomer->setCurrentIndex(cbCustomer->count() - 1);
}

void TFrmOrders::UpdateCustomerCard()
{
    const QString company = cbCustomer->currentText();
    cbCustomer->setToolTip(company.isEmpty() ? QString() : CustomerLookup().Card(company));
}

QString TFrmOrders::JobNameShown() const
{
    return eOrder->text();
}

QString TFrmOrders::CustomerShown() const
{
    return cbCustomer->currentText();
}
