#pragma once
// The customer-list report `FrmPrintCust`: the customers the customers
// window's grid lists, two side by side in each detail band. The contact
// lines print their caption only beside a value.

#include "app/programwindows.h"
#include "records/frmcustomer.h"
#include "records/reportframe.h"

#include <array>

class TFrmPrintCust : public TReportFrame, public ReportForm, public CustomerListPrinter {
    Q_OBJECT
public:
    explicit TFrmPrintCust(QObject* parent = nullptr);
    ~TFrmPrintCust() override;
    QObject* object() override { return this; }
    void SetPrintLogo(const QImage& logo) override { DrawPrintLogo(logo); }
    // The contact captions follow every language load, so a list printed
    // after a change of language is not in the old one.
    void ApplyLanguageTexts() override;

    void PrintCustomerList(const corvala::GridAdapter& grid) override;

    // One customer's block; the right block's labels carry the suffix "2".
    struct Block {
        corvala::report::Label *rloCompany, *rloContact, *rloAddress, *rlOCity, *rlOCountry, *rlOState;
        corvala::report::Label *rlPhone, *rloPhone, *rlMobile, *rlOMobile, *rlFax, *rlOFax, *rlEmail, *rlOEmail;
        corvala::report::Label* rlOComment;
    };
    corvala::report::Band* BandDetail;
    corvala::report::Band* BandSummary;
    Block Left{}, Right{};

    // The detail band printed last (customers 2k - 1 and 2k).
    int gCustReportPair = 0;
    // Phone, mobile, fax and e-mail captions.
    std::array<QString, 4> RememberedCaptions;
    // The grid the run reads (not owned).
    const corvala::GridAdapter* Grid = nullptr;

protected:
    void ReportBeforePrint() override;

private:
    Block MakeBlock(double left, double width, const QString& suffix);
    bool NeedData();
    void FillBlock(Block& block, int row);
    void ClearBlock(Block& block);
    void RememberCaptions();
    bool captionsRemembered = false;
};
