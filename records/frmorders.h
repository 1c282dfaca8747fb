#pragma once
// The jobs window `FrmOrders`: the grid `sgOrder` lists the jobs of table
// `orders`, the detail panel edits the one whose id is `gLoadedOrderId`. It
// creates, saves, copies and deletes jobs over the job store, and in its
// value-list edit mode a list box opens the value-list editor for its list.

#include "app/programwindows.h"
#include "app/qavdata.h"
#include "records/jobstore.h"
#include "records/jobswindowlists.h"
#include "records/recordsform.h"

#include <QComboBox>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTabWidget;
namespace corvala {
class GridAdapter;
}

// The id of the job in the detail panel; empty while a new job is typed.
extern QString gLoadedOrderId;
extern bool gOrderModified;
// The value-list edit mode of the jobs window.
extern bool gOrderEditMode;
// The job search's condition with its values to bind; empty lists every job.
extern SqlWithValues gsOrderFilter;

// The job-list report; none until the report forms provide it.
class JobListPrinter {
public:
    virtual ~JobListPrinter();
    // Runs the report over the rows the jobs grid shows.
    virtual void PrintJobList(const corvala::GridAdapter& grid) = 0;
};
void SetJobListPrinter(JobListPrinter* printer);

// A value-list box: in the jobs window's edit mode, dropping it down opens
// the value-list editor instead.
class TListBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<bool()> OnDropDown;  // true: handled, no drop-down
    void showPopup() override;
    // The value the job had as the window last filled or the user picked
    // it: an activation that leaves it (the list editor opened from the
    // drop-down, the same entry picked again) changes nothing.
    QString shownValue;
};

class TFrmOrders : public TRecordsForm, public JobsWindow, public JobsWindowLists {
    Q_OBJECT
public:
    explicit TFrmOrders(QWidget* parent = nullptr);
    ~TFrmOrders() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }
    // The grid's headers: "Id", then texts 280 to 285.

    // JobsWindow
    void FillCombos(bool customersOnly) override;
    QString JobNameShown() const override;
    QString CustomerShown() const override;

    // JobsWindowLists
    void RefillListBox(int listNr, const QStringList& entries) override;
    QString ListDisplayName(int listNr) const override;

    // True when the current job may be left: the changes are saved or
    // discarded. Refused while the confirmation dialog is open.
    bool CanLeaveJob();
    // Saves the detail panel; `ask`: an existing job asks first. True when a
    // statement was run.
    bool SaveJob(bool ask);
    void SetListEditMode(bool on);

    void FormShow();
    void LoadOrders();
    void LoadDetail(int row);
    void ClearDetail();
    void TimerUpdateTimer();
    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    // The measuring window measures without a job, as at start.
    void MeasureWithoutJob();
    void btnCopyClick();
    void btnSearchClick();
    void btnPrintClick();
    void btnCustomerClick();
    void btnCurveClick();
    void btnEditClick();
    void btnCloseClick();
    void Image2Click();
    void UpdateCustomerCard();

    // The settings dialog's `CheckOrderNo`: the order number is used.
    static bool OrderNoUsed();

    // Components, named as the form names them.
    QMenuBar* MainMenu = nullptr;
    QAction *Customer1 = nullptr, *Print1 = nullptr, *Close1 = nullptr;
    QAction *Search1 = nullptr, *New1 = nullptr, *Save1 = nullptr, *Delete1 = nullptr, *Copy1 = nullptr,
            *Edit1 = nullptr, *Help1 = nullptr;
    TkxButton *btnCustomer = nullptr, *btnCopy = nullptr, *btnEdit = nullptr, *btnCurve = nullptr;
    QLabel* Image2 = nullptr;
    QLabel *lOrderNo = nullptr, *lOrder = nullptr, *lDate = nullptr, *lCustomer = nullptr, *lUser = nullptr,
           *lComment = nullptr;
    QLineEdit* eOrderNo = nullptr;
    QLineEdit* eOrder = nullptr;
    QDateEdit* eDate = nullptr;
    QComboBox* cbCustomer = nullptr;
    TListBox* cbUser = nullptr;
    QPlainTextEdit* mComment = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tsParameters = nullptr;
    QWidget* tsPlateparameter = nullptr;
    // The operator box and the parameter boxes by column (5 to 24), and
    // their labels; the parameter boxes are cbP1..cbP4 and cb1..cb15.
    std::array<TListBox*, kOrderColumnCount> listBoxes{};
    std::array<QLabel*, kOrderColumnCount> listLabels{};
    corvala::GridAdapter* sgOrder = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
    void CreateToolPanel();
    void CreateDetailPanel();
    void CreateParameterPages();
    void CreateGrid();
    void ConnectChanges();
    void ApplyOrderNoVisibility();

    JobRow RowOfPanel() const;
    void ShowJobInRow(int row, const JobRow& job);
    void ShowNewJob(qint64 id);
    // Clears the panel and lists the jobs of the filter, the first loaded.
    void ReloadList();
    // Leaves the job and shows the dialog; true when it ended with OK.
    bool LeaveJobForDialog(ProgramWindow* dialog);
    // The box of a value list; null for a number that is none of them.
    TListBox* ListBoxOf(int listNr) const;
    // "row/rows" in status panel 0.
    void ShowRowPosition();
    bool SelectListEntry(QComboBox* box, const QString& text);
    // The customer box shows the company, also one no customer row carries.
    void ShowCustomer(const QString& company);
    bool OpenListEditor(int listNr);
    void MarkModified();

    // Set while the window itself fills its controls: that is no change.
    bool filling = false;
};

extern TFrmOrders* FrmOrders;
