#pragma once
// The customer search `FrmFilterCusto`: sets `gsCustFilter`, with which the
// customers window lists table `customer` of the customer database, from the
// company, contact, city, country and customer number.

#include "records/filterdialog.h"

// The customer search's condition with its values to bind; empty lists every
// customer.
extern SqlWithValues gsCustFilter;
// Which "..." button filled the pick list: 0 none, 1 companies, 2 contacts,
// 3 cities, 4 countries.
extern int gCustPickMode;

class TFrmFilterCusto : public TFilterDialog {
    Q_OBJECT
public:
    enum PickMode { pmNone = 0, pmCompany = 1, pmContact = 2, pmCity = 3, pmCountry = 4 };

    explicit TFrmFilterCusto(QWidget* parent = nullptr);
    ~TFrmFilterCusto() override;

    void btnOKClick() override;

    TQavRegEdit *eCompany = nullptr, *eContact = nullptr, *eCity = nullptr, *eCountry = nullptr,
                *eCustId = nullptr;
    QPushButton *btnCustomer = nullptr, *btnContact = nullptr, *btnCity = nullptr, *btnCountry = nullptr;

    // The settings dialog's `CheckCustoNo`: the customer number is used.
    static bool CustoNoUsed();

protected:
    void FormShow() override;
    void EntryPicked(int mode) override;

private:
    void ApplyCustoNoVisibility();
};

extern TFrmFilterCusto* FrmFilterCusto;
