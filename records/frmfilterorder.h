#pragma once
// The job search `FrmFilterOrder`: sets `gsOrderFilter`, with which the jobs
// window lists table `orders`, from the job name, customer, operator, order
// number and a date range.

#include "records/filterdialog.h"

// Which "..." button filled the pick list: 0 none, 1 job names, 2 companies,
// 3 operators.
extern int gFilterPickMode;

class TFrmFilterOrder : public TFilterDialog {
    Q_OBJECT
public:
    enum PickMode { pmNone = 0, pmOrder = 1, pmCustomer = 2, pmOperator = 3 };

    explicit TFrmFilterOrder(QWidget* parent = nullptr);
    ~TFrmFilterOrder() override;

    void btnOKClick() override;

    TQavRegEdit *eOrder = nullptr, *eCustomer = nullptr, *eOperator = nullptr, *eOrdernr = nullptr;
    QPushButton *btnOrder = nullptr, *btnCustomer = nullptr, *btnOperator = nullptr;
    QLabel* lDate = nullptr;
    QLabel *lFrom = nullptr, *lTo = nullptr;
    TDateTimePicker *DTPFrom = nullptr, *DTPTo = nullptr;

protected:
    void FormShow() override;

private:
    // The order-number row follows the settings dialog's `CheckOrderNo`.
    void ApplyOrderNoVisibility();
};

extern TFrmFilterOrder* FrmFilterOrder;
