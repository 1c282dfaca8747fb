/*
 * Keeps a customer grid and an edit panel in step. A row reaches the panel by click, double click
 * or the timer, all through `LoadCustomerIntoPanel`, which first asks `CanLeaveCustomer` about
 * unsaved changes. Typing sets `gCustomerModified`; `gLoadedCustomerId` decides whether a save
 * inserts (empty) or updates (a number). The flags `gBusy`, `filling`, `leaving` and
 * `newMarkerShown` stop these paths from disturbing one another. After a save or delete the jobs
 * window's customer box is refilled.
 */
#include "records/frmcustomer.h"

#include "app/frmconfirm.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/qavdatadm.h"
#include "app/qavregedit.h"
#include "app/writefailure.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmprintselect.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTimer>

TFrmCustomer* FrmCustomer = nullptr;
QString gLoadedCustomerId;
bool gCustomerModified = false;


namespace {
// Number of the language text that stands in status panel 1 while a new customer is typed.
constexpr int kNewCustomerMarker = 30;

// Not owned here: the printer clears this pointer itself when it is destroyed.
CustomerListPrinter* gCustomerListPrinter = nullptr;

JobsWindow* jobsWindow()
{
    // Null both when there is no orders window and when it is not a `JobsWindow`, so callers test
    // the result.
    return dynamic_cast<JobsWindow*>(Windows().FrmOrders);
}
}  // namespace

CustomerListPrinter::~CustomerListPrinter()
{
    // A printer that has been replaced must not unregister its successor, hence the comparison.
    if (gCustomerListPrinter == this)
        gCustomerListPrinter = nullptr;
}

void SetCustomerListPrinter(CustomerListPrinter* printer)
{
    gCustomerListPrinter = printer;
}

void RefillJobsWindowCustomers()
{
    if (JobsWindow* jobs = jobsWindow())
        jobs->FillCombos(true);
}

TFrmCustomer::TFrmCustomer(QWidget* parent) : TRecordsForm(parent, QSize(700, 480))
{
    FrmCustomer = this;
    setObjectName(QStringLiteral("FrmCustomer"));
    Tag = 12000;
    HelpContext = 1120;
    setWindowTitle(QStringLiteral("Corvala Vovur - Customer"));
    resize(820, 600);
    // Must come before `ConnectEvents`, which uses the edits and the grid created here.
    CreateComponents();
    ConnectEvents();
    if (QavDataDm)
        SetupColumns();
}

TFrmCustomer::~TFrmCustomer()
{
    if (FrmCustomer == this)
        FrmCustomer = nullptr;
}

void TFrmCustomer::ConnectEvents()
{
    // Column 0 is the id and has no edit; `edits[0]` stays null, so the loop starts at 1.
    for (int column = 1; column < kCustomerShownColumns; ++column)
        connect(edits[column], &QLineEdit::textChanged, this, [this] {
            // Texts the window sets itself also fire `textChanged`; `filling` keeps them from
            // counting as typed changes.
            if (!filling)
                gCustomerModified = true;
        });
    FollowGridRows(sgCustomer, 0, this, [this] { ShowRowPosition(); });
    connect(sgCustomer->table(), &QTableWidget::cellClicked, this, [this](int viewRow, int) {
        // The table counts its rows without the fixed ones. With one fixed row, a click on view
        // row 0 means grid row 1. The adapter's own double-click signal below already delivers
        // grid rows.
        if (!gBusy)
            LoadCustomerIntoPanel(viewRow + sgCustomer->fixedRows());
    });
    connect(sgCustomer, &corvala::GridAdapter::cellDoubleClicked, this,
            [this](int, int row) { LoadCustomerIntoPanel(row); });
}

bool TFrmCustomer::CustoNoUsed()
{
    SettingsDialog* options = Windows().FrmOptions;
    return options && options->CustoNoUsed();
}

void TFrmCustomer::SetStatusText(int panel, const QString& text)
{
    TRecordsForm::SetStatusText(panel, text);
    // Any text written to panel 1 ends the new-customer marker, even an empty one, and lets the
    // timer load rows again.
    if (panel == 1)
        newMarkerShown = false;
}

void TFrmCustomer::ShowRowPosition()
{
    SetStatusText(0, GridRowPositionText(*sgCustomer, 0));
}

// --- Showing, loading and clearing ---------------------------------------

void TFrmCustomer::showEvent(QShowEvent* event)
{
    FormShow();
    TRecordsForm::showEvent(event);
}

void TFrmCustomer::FormShow()
{
    TimerUpdate->start();
    // Each showing starts from the full list; a condition from an earlier search is dropped before
    // `LoadCustomers` reads it.
    gsCustFilter = {};
    SetupColumns();
    SetStatusText(1, QString());
    eCustonr->setEnabled(CustoNoUsed());
    sgCustomer->setSelectionVisible(true);
    LoadCustomers();
    // Needs the rows just loaded, since it looks for the company in the grid.
    SelectCustomerOfJobsWindow();
    eCompany->setFocus();
}

void TFrmCustomer::SetupColumns()
{
    UpgradeCustomerTableReported();
    const bool used = CustoNoUsed();
    lCustonr->setVisible(used);
    eCustonr->setVisible(used);
    if (used)
        sgCustomer->unhideColumn(kCustNrColumn);
    else
        sgCustomer->hideColumn(kCustNrColumn);
    // The id column is hidden but still filled: loading, saving and deleting read the id from cell
    // 0 of the row.
    sgCustomer->hideColumn(0);
    sgCustomer->loadColumnWidths();
}

void TFrmCustomer::SelectCustomerOfJobsWindow()
{
    int row = 1;
    JobsWindow* jobs = jobsWindow();
    if (jobs && jobs->form() && jobs->form()->isVisible()) {
        const QString company = jobs->CustomerShown();
        // The loop does not stop at a match, so the last one wins: if rows 2 and 5 carry the same
        // company, row 5 is selected. With no match, or no company in the jobs window, row 1
        // stays.
        for (int candidate = 1; candidate < sgCustomer->rowCount() && !company.isEmpty(); ++candidate)
            if (sgCustomer->cell(kCompanyColumn, candidate) == company)
                row = candidate;
    }
    sgCustomer->setCurrentRow(row);
    if (!sgCustomer->cell(0, row).isEmpty())
        LoadCustomerIntoPanel(row);
}

void TFrmCustomer::LoadCustomers()
{
    // While the rows are replaced, clicks and timer ticks load nothing; the old value comes back
    // on every return.
    QScopedValueRollback busy(gBusy, true);
    const std::optional<QList<CustomerRow>> customers = CustomerStore().LoadCustomers(gsCustFilter);
    // A search that finds nothing leaves the list shown before.
    if (!customers || customers->isEmpty())
        return;
    // One row more for the header: 12 customers need 13 rows, and the customer at index 0 goes
    // into row 1.
    sgCustomer->setRowCount(int(customers->size()) + 1);
    for (int index = 0; index < customers->size(); ++index)
        ShowCustomerInRow(index + 1, customers->at(index));
    sgCustomer->setCurrentRow(1);
    ShowRowPosition();
}

void TFrmCustomer::ShowCustomerInRow(int row, const CustomerRow& customer)
{
    for (int column = 0; column < kCustomerShownColumns; ++column)
        sgCustomer->setCell(column, row, customer.value(column));
}

void TFrmCustomer::LoadCustomerIntoPanel(int row)
{
    if (gBusy || !CanLeaveCustomer())
        return;
    // Read after `CanLeaveCustomer`, because a save made there can put a new customer into an
    // empty row 1, which then has an id.
    const QString id = sgCustomer->cell(0, row);
    if (id.isEmpty()) {
        ClearPanel();
        return;
    }
    FillPanelFromRow(row);
    SetStatusText(1, QString());
}

void TFrmCustomer::FillPanelFromRow(int row)
{
    {
        // Ends with the inner block, before the modified flag is cleared below.
        QScopedValueRollback guard(filling, true);
        // Without customer numbers the hidden edit carries the id, which an
        // update writes into `Nr`: customers are then numbered by their ids.
        eCustonr->setText(sgCustomer->cell(CustoNoUsed() ? kCustNrColumn : 0, row));
        for (int column = kCompanyColumn; column < kCustomerShownColumns; ++column)
            edits[column]->setText(sgCustomer->cell(column, row));
    }
    // From here on a save updates this customer instead of inserting one.
    gLoadedCustomerId = sgCustomer->cell(0, row);
    gCustomerModified = false;
    sgCustomer->setSelectionVisible(true);
}

void TFrmCustomer::ClearPanel()
{
    {
        QScopedValueRollback guard(filling, true);
        ClearFields(PanelEdit, false);
    }
    // An empty panel stands for no customer: a save must never write it over
    // the one loaded before.
    gLoadedCustomerId.clear();
    gCustomerModified = false;
}

void TFrmCustomer::TimerUpdateTimer()
{
    // While a new customer is typed the loaded id is empty and differs from the current row's, so
    // without the marker test the next tick would load that row over the typing.
    if (gBusy || leaving || newMarkerShown || ConfirmationOpen())
        return;
    const int row = sgCustomer->currentRow();
    // Catches row changes that come without a click, such as by keyboard. Equal ids mean the panel
    // already shows the row, so typing in it is left alone.
    if (row >= 1 && sgCustomer->cell(0, row) != gLoadedCustomerId)
        LoadCustomerIntoPanel(row);
}

// --- Leaving, saving ------------------------------------------------------

bool TFrmCustomer::CanLeaveCustomer()
{
    if (ConfirmationOpen()) {
        FrmConfirm->raise();
        FrmConfirm->activateWindow();
        return true;
    }
    // `SaveCustomer` refuses an empty company, so there is nothing to ask about.
    if (!gCustomerModified || eCompany->text().isEmpty())
        return true;
    // The question runs while timer ticks can still arrive; they must not load another row under
    // it.
    QScopedValueRollback guard(leaving, true);
    if (!Confirm(LangText(101))) {
        // Discarding drops just the flag. The typed text stays in the panel until the caller loads
        // or clears it.
        gCustomerModified = false;
        return true;
    }
    // Passes false because the question has just been answered.
    if (!SaveCustomer(false))
        return false;
    RefillJobsWindowCustomers();
    return true;
}

CustomerRow TFrmCustomer::RowOfPanel() const
{
    CustomerRow customer = EmptyCustomerRow();
    customer[0] = gLoadedCustomerId;
    for (int column = 1; column < kCustomerShownColumns; ++column)
        customer[column] = edits[column]->text();
    return customer;
}

// True means the save must stop, which covers a failed look-up as well as a value already taken.
bool TFrmCustomer::RefuseDuplicate(int column, const QString& text, int message)
{
    const std::optional<bool> taken = CustomerStore().ValueTaken(column, text, gLoadedCustomerId);
    // A look-up that failed has shown its error; nothing is written then.
    if (!taken)
        return true;
    if (!*taken)
        return false;
    Inform(message);
    gCustomerModified = false;
    eCompany->setFocus();
    return true;
}

bool TFrmCustomer::SaveCustomer(bool ask)
{
    // Called from `CanLeaveCustomer`, the flag is already true and goes back to true, so the outer
    // guard still holds.
    QScopedValueRollback guard(leaving, true);
    // An earlier "Record saved" must not stand for a save that fails.
    SetStatusText(1, QString());
    if (eCompany->text().isEmpty()) {
        Inform(100);
        return false;
    }
    if (RefuseDuplicate(kCompanyColumn, eCompany->text(), 106))
        return false;
    // The number is checked just while its edit is in use; when hidden it carries the id. Empty
    // numbers may repeat.
    if (!eCustonr->isHidden() && !eCustonr->text().isEmpty()
        && RefuseDuplicate(kCustNrColumn, eCustonr->text(), 107))
        return false;
    CustomerStore store;
    bool existing = false;
    // An empty id does not parse, which marks a new customer; "17" parses and leads to the update
    // of customer 17.
    const qint64 id = gLoadedCustomerId.toLongLong(&existing);
    if (!existing) {
        const std::optional<SqlWithValues> values = BuildSQL(PanelEdit, kCustomerInsertColumns);
        if (!values)
            return false;
        const std::optional<qint64> newId = store.InsertCustomer(*values);
        if (!newId)
            return false;
        ShowNewCustomer(*newId);
        return true;
    }
    if (ask && !Confirm(LangText(101)))
        return false;
    if (!store.UpdateCustomer(id, RowOfPanel()))
        return false;
    // Read back so that the grid shows what was stored. If the reading fails the row keeps its old
    // values, but the save still counts.
    const std::optional<CustomerRow> saved = store.LoadCustomer(id);
    for (int row = 1; row < sgCustomer->rowCount() && saved; ++row)
        if (sgCustomer->cell(0, row) == gLoadedCustomerId)
            ShowCustomerInRow(row, *saved);
    SetStatusText(1, LangText(103));
    gCustomerModified = false;
    return true;
}

void TFrmCustomer::ShowNewCustomer(qint64 id)
{
    // An empty list still has a blank row 1, which the first customer takes; otherwise a row is
    // added.
    int row = 1;
    if (!sgCustomer->cell(0, 1).isEmpty())
        row = sgCustomer->addRow();
    if (const std::optional<CustomerRow> customer = CustomerStore().LoadCustomer(id))
        ShowCustomerInRow(row, *customer);
    sgCustomer->setCurrentRow(row);
    sgCustomer->table()->scrollToBottom();
    // Also takes over the new id, so a second click on Save updates this customer rather than
    // inserting it again.
    FillPanelFromRow(row);
    SetStatusText(1, LangText(102));
    ShowRowPosition();
}

// --- Commands -------------------------------------------------------------

void TFrmCustomer::btnNewClick()
{
    if (!CanLeaveCustomer())
        return;
    ClearPanel();
    SetStatusText(1, LangText(kNewCustomerMarker));
    // Set after the text, because `SetStatusText` has just cleared it.
    newMarkerShown = true;
    sgCustomer->setSelectionVisible(false);
    eCompany->setFocus();
}

void TFrmCustomer::btnSaveClick()
{
    if (SaveCustomer(true))
        RefillJobsWindowCustomers();
}

void TFrmCustomer::btnDeleteClick()
{
    if (sgCustomer->currentRow() < 1 || !CanLeaveCustomer())
        return;
    // Leaving may have saved a new customer and made its row the current one.
    const int row = sgCustomer->currentRow();
    bool isId = false;
    // A blank row has no id that parses, and nothing is deleted.
    const qint64 id = sgCustomer->cell(0, row).toLongLong(&isId);
    if (!isId)
        return;
    if (!Confirm(sgCustomer->cell(kCompanyColumn, row) + QLatin1Char('\n') + LangText(108)))
        return;
    if (!CustomerStore().DeleteCustomer(id))
        return;
    // Counted before the removal: header plus one customer makes 2.
    const bool onlyRow = sgCustomer->rowCount() <= 2;
    sgCustomer->removeRow(row);
    SetStatusText(1, LangText(104));
    // With no id loaded, the next timer tick sees a difference and loads the row that has become
    // current.
    gLoadedCustomerId.clear();
    if (onlyRow)
        ClearPanel();
    ShowRowPosition();
    RefillJobsWindowCustomers();
}

void TFrmCustomer::btnSearchClick()
{
    if (!CanLeaveCustomer())
        return;
    ProgramWindow* search = Windows().FrmFilterCusto;
    if (!search || search->ShowModal() != mrOk)
        return;
    // Also empties the loaded id, so the timer loads row 1 once `LoadCustomers` has made it
    // current.
    ClearPanel();
    LoadCustomers();
    // Ends a new-customer marker too, which would otherwise hold the timer back.
    SetStatusText(1, QString());
}

void TFrmCustomer::btnPrintClick()
{
    if (!::FrmPrintSelect || corvala::nonInteractiveRequested())
        return;
    ::FrmPrintSelect->SetPrintMode(4);
    if (::FrmPrintSelect->exec() == QDialog::Accepted && gCustomerListPrinter)
        gCustomerListPrinter->PrintCustomerList(*sgCustomer);
}

void TFrmCustomer::btnCloseClick()
{
    Done(mrCancel);
}

void TFrmCustomer::closeEvent(QCloseEvent* event)
{
    // A failed save keeps the window open with the typed text, and the timer runs on.
    if (!CanLeaveCustomer()) {
        event->ignore();
        return;
    }
    TimerUpdate->stop();
    StoreSetting([this] { sgCustomer->saveColumnWidths(); });
    TModalForm::closeEvent(event);
}
