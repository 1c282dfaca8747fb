/*
 * Turns the search fields into `gsCustFilter`, which the customers window reads when it reloads
 * its grid. Showing the dialog empties the fields and the condition, the pick buttons offer values
 * already stored in the customer table, and OK builds the condition before closing. The customer
 * number takes part according to a setting that is looked up again at each showing.
 */
#include "records/frmfiltercusto.h"

#include "records/frmcustomer.h"

#include "app/langtext.h"
#include "app/qavdatadm.h"
#include "app/qavregedit.h"
#include "platform/dialogs.h"

#include <QLabel>

TFrmFilterCusto* FrmFilterCusto = nullptr;
SqlWithValues gsCustFilter;
int gCustPickMode = 0;

namespace {
constexpr int kNotANumberText = 149;

// The distinct values of one customer column, in name order.
PickListSource customerColumn(const char* column)
{
    // Both `%1` take the column: for "city" the text reads `select distinct city from customer
    // order by city collate` and then the collation. The name goes straight into the statement, so
    // pass fixed column names here, never typed text.
    return {QStringLiteral("select distinct %1 from customer order by %1 collate %2")
                .arg(QString::fromLatin1(column), kLocaleCollation),
            true};
}
}  // namespace

TFrmFilterCusto::TFrmFilterCusto(QWidget* parent)
    : TFilterDialog(gCustPickMode, {"FrmFilterCusto", 18000, 1130, "Corvala Vovur - Search customer"}, parent)
{
    FrmFilterCusto = this;
    // A search empties the customers window's grid before it reloads.
    SetListGrid([]() -> corvala::GridAdapter* { return ::FrmCustomer ? ::FrmCustomer->sgCustomer : nullptr; });

    eCompany = AddField("eCompany", "lblCompany", QStringLiteral("Customer"), 12008, QStringLiteral("Company"), true);
    btnCustomer = AddPickButton("btnCustomer", pmCompany, customerColumn("company"));
    eContact = AddField("eContact", "lblContact", QStringLiteral("Contact"), 12009, QStringLiteral("Contact"), true);
    btnContact = AddPickButton("btnContact", pmContact, customerColumn("contact"));
    eCity = AddField("eCity", "lblCity", QStringLiteral("City"), 12014, QStringLiteral("City"), true);
    btnCity = AddPickButton("btnCity", pmCity, customerColumn("city"));
    eCountry = AddField("eCountry", "lblCountry", QStringLiteral("Country"), 12012, QStringLiteral("Country"), true);
    btnCountry = AddPickButton("btnCountry", pmCountry, customerColumn("country"));
    eCustId = AddField("eCustId", "lblCustId", QStringLiteral("Customer No"), 12015, QStringLiteral("Nr"), false);
    // Room under the rows for the pick list opened from the last button.
    SkipRows(40);
    // Takes the row top after the skipped 40, so the room for the pick list counts towards the
    // layout.
    FinishLayout(NextRowTop());
    ApplyCustoNoVisibility();
}

TFrmFilterCusto::~TFrmFilterCusto()
{
    // An older dialog going away must not clear the pointer to a newer one.
    if (FrmFilterCusto == this)
        FrmFilterCusto = nullptr;
}

bool TFrmFilterCusto::CustoNoUsed()
{
    SettingsDialog* options = Windows().FrmOptions;
    // Without a settings dialog the number counts as unused.
    return options && options->CustoNoUsed();
}

void TFrmFilterCusto::ApplyCustoNoVisibility()
{
    const bool used = CustoNoUsed();
    eCustId->setVisible(used);
    LabelOf(eCustId)->setVisible(used);
}

void TFrmFilterCusto::FormShow()
{
    ResetPanel();
    // Stays empty unless OK is clicked. After a cancelled search the customers window keeps its
    // rows, since it reloads on `mrOk` alone.
    gsCustFilter = {};
    // The setting may have changed since the dialog was built.
    ApplyCustoNoVisibility();
}

void TFrmFilterCusto::EntryPicked(int mode)
{
    // A picked company names one customer; a number typed before would
    // only contradict it.
    if (mode == pmCompany)
        eCustId->clear();
}

void TFrmFilterCusto::btnOKClick()
{
    // A number that is no integer, such as "12a", is reported and cleared, but the search goes on
    // with the other fields.
    if (CustoNoUsed() && !eCustId->text().isEmpty() && !IsIntegerText(eCustId->text())) {
        corvala::dialogs().information(LangText(kNotANumberText));
        eCustId->clear();
    }
    // Has to come before `PanelCondition`: picking an entry can still change the fields, as
    // `EntryPicked` does with the number.
    PickIfListShown();
    gsCustFilter = PanelCondition();
    CloseForReload();
}
