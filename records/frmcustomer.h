#pragma once
// The customers window `FrmCustomer`: the grid `sgCustomer` lists the
// customers of table `customer` on the customer connection, the edit panel
// edits the one whose id is `gLoadedCustomerId`. It creates, saves and
// deletes customers over the customer store and refills the jobs window's
// customer box afterwards.

#include "app/programwindows.h"
#include "app/qavdata.h"
#include "records/customerstore.h"
#include "records/recordsform.h"

#include <array>

class QAction;
class QLabel;
class TQavRegEdit;
namespace corvala {
class GridAdapter;
}

// The id of the customer in the edit panel; empty while none is loaded or a
// new customer is typed.
extern QString gLoadedCustomerId;
// Set by every change of an edit of the panel; cleared after loading, saving
// or discarding.
extern bool gCustomerModified;
// The customer search's condition with its values to bind; empty lists every
// customer.
extern SqlWithValues gsCustFilter;

// The customer-list report; none until the report forms provide it.
class CustomerListPrinter {
public:
    virtual ~CustomerListPrinter();
    // Runs the report over the rows the customers grid shows.
    virtual void PrintCustomerList(const corvala::GridAdapter& grid) = 0;
};
void SetCustomerListPrinter(CustomerListPrinter* printer);

class TFrmCustomer : public TRecordsForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmCustomer(QWidget* parent = nullptr);
    ~TFrmCustomer() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }
    // The grid headers in the current language.

    // True when the current customer may be left: its changes are saved or
    // discarded. While the confirmation dialog is open it is brought to the
    // front and the action goes on.
    bool CanLeaveCustomer();
    // Saves the edit panel; `ask`: an existing customer asks first. True
    // when a statement was run.
    bool SaveCustomer(bool ask);

    void FormShow();
    void SetupColumns();
    void LoadCustomers();
    void LoadCustomerIntoPanel(int row);
    void ClearPanel();
    void TimerUpdateTimer();
    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnSearchClick();
    void btnPrintClick();
    void btnCloseClick();

    // Writing panel 1 replaces the new-customer marker.
    void SetStatusText(int panel, const QString& text);
    // The settings dialog's `CheckCustoNo`: the customer number is used.
    static bool CustoNoUsed();

    // Components, named as the form names them.
    QLabel* ImgLogo = nullptr;
    TQavRegEdit *eCustonr = nullptr, *eCompany = nullptr, *eContact = nullptr, *eAddress = nullptr,
                *eZip = nullptr, *eCity = nullptr, *eCountry = nullptr, *eState = nullptr, *ePhone = nullptr,
                *eMobile = nullptr, *eFax = nullptr, *eEmail = nullptr, *eComment = nullptr;
    QLabel* lCustonr = nullptr;
    // The edits by the column they stand for (1 to 13).
    std::array<TQavRegEdit*, kCustomerShownColumns> edits{};
    corvala::GridAdapter* sgCustomer = nullptr;
    QAction *Delete1 = nullptr, *Copy1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateToolPanel();
    void CreateEditPanel();
    void CreateGrid();
    void ConnectEvents();

    CustomerRow RowOfPanel() const;
    void ShowCustomerInRow(int row, const CustomerRow& customer);
    void ShowNewCustomer(qint64 id);
    // Puts a grid row into the edit panel and remembers it as loaded.
    void FillPanelFromRow(int row);
    bool RefuseDuplicate(int column, const QString& text, int message);
    void SelectCustomerOfJobsWindow();
    void ShowRowPosition();

    // Set while the window itself fills its edits: that is no change.
    bool filling = false;
    // Set while a customer is being left or saved: the timer loads nothing
    // then, so a question still open is never overtaken by a load.
    bool leaving = false;
    // Status panel 1 shows the new-customer marker.
    bool newMarkerShown = false;
};

extern TFrmCustomer* FrmCustomer;

// Refills the jobs window's customer box, when there is a jobs window.
void RefillJobsWindowCustomers();
