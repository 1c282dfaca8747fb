/*
 * Builds `gsOrderFilter` from order, customer, operator, order number and a date range. The
 * constructor lays out the fields, with the dates placed by hand below them. Showing the dialog
 * resets the input and the condition; OK joins the fields' condition with the dates and then
 * closes for a reload of the orders list.
 */
#include "records/frmfilterorder.h"

#include "app/qavdatadm.h"
#include "app/qavregedit.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmorders.h"

#include <QLabel>

TFrmFilterOrder* FrmFilterOrder = nullptr;
int gFilterPickMode = 0;

namespace {
// Distance from the From row to the To row.
constexpr int kDateRowHeight = 28;
const QString kQavdateColumn = QStringLiteral("qavdate");

// The date row is placed by coordinates rather than through `AddField`, so its labels get name,
// text number and position here. The parent widget owns the label.
QLabel* dateLabel(QWidget* parent, const char* name, const QString& caption, int tag, QRect geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    SetTag(label, tag);
    label->setGeometry(geometry);
    return label;
}
}  // namespace

TFrmFilterOrder::TFrmFilterOrder(QWidget* parent)
    : TFilterDialog(gFilterPickMode, {"FrmFilterOrder", 19000, 1090, "Corvala Vovur - Search orders"}, parent)
{
    FrmFilterOrder = this;

    eOrder = AddField("eOrder", "lblOrder", QStringLiteral("Order"), 7002, QStringLiteral("Name"), true);
    btnOrder = AddPickButton("btnOrder", pmOrder,
                             {QStringLiteral("select distinct name from orders order by name collate ") + kLocaleCollation});
    eCustomer = AddField("eCustomer", "lblCustomer", QStringLiteral("Customer"), 12008, QStringLiteral("Customer"), true);
    // Companies come from the customer table, not from the orders, so a customer without orders
    // can be picked too.
    btnCustomer = AddPickButton(
        "btnCustomer", pmCustomer,
        {QStringLiteral("select distinct company from customer order by company collate ") + kLocaleCollation, true});
    eOperator = AddField("eOperator", "lblOperator", QStringLiteral("Operator"), 19007, QStringLiteral("Operator"), true);
    // Operators are the entries of value list 2005 in `parameters`, whether or not an order names
    // them.
    btnOperator = AddPickButton("btnOperator", pmOperator,
                                {QStringLiteral("select distinct text from parameters where combonr=2005 "
                                                "order by text collate ")
                                 + kLocaleCollation});
    eOrdernr = AddField("eOrdernr", "lblOrdernr", QStringLiteral("Order no."), 19001, QStringLiteral("Orderno"), false);

    // The date range: a caption, then From and To, each with its tick box.
    const int top = NextRowTop() + 6;
    // Caption, From label and picker share one line at `top`; To follows one row height lower, in
    // line with From.
    lDate = dateLabel(PanelMain, "lblDate", QStringLiteral("Date"), 19002, QRect(12, top, 92, 22));
    lFrom = dateLabel(PanelMain, "lblFrom", QStringLiteral("From"), 19003, QRect(108, top, 40, 22));
    DTPFrom = new TDateTimePicker(PanelMain);
    DTPFrom->setObjectName(QStringLiteral("DTPFrom"));
    DTPFrom->setGeometry(150, top, 130, 22);
    lTo = dateLabel(PanelMain, "lblTo", QStringLiteral("To"), 19004, QRect(108, top + kDateRowHeight, 40, 22));
    DTPTo = new TDateTimePicker(PanelMain);
    DTPTo->setObjectName(QStringLiteral("DTPTo"));
    DTPTo->setGeometry(150, top + kDateRowHeight, 130, 22);
    // Two date rows and a margin of 8: with `top` at 156 the To row lies at 184 and the layout
    // ends at 220.
    FinishLayout(top + 2 * kDateRowHeight + 8);

    // The window is looked up when the function is called, not now, so the dialog can be built
    // before the orders window exists or outlive it.
    SetListGrid([]() -> corvala::GridAdapter* { return ::FrmOrders ? ::FrmOrders->sgOrder : nullptr; });
    ApplyOrderNoVisibility();
}

TFrmFilterOrder::~TFrmFilterOrder()
{
    // Clears the pointer just when it still names this dialog.
    if (FrmFilterOrder == this)
        FrmFilterOrder = nullptr;
}

void TFrmFilterOrder::ApplyOrderNoVisibility()
{
    const bool used = TFrmOrders::OrderNoUsed();
    eOrdernr->setVisible(used);
    // The label goes with its field, or a caption would stand alone in the row.
    LabelOf(eOrdernr)->setVisible(used);
}

void TFrmFilterOrder::FormShow()
{
    ResetPanel();
    for (TDateTimePicker* picker : {DTPFrom, DTPTo}) {
        // Today is a starting point for choosing, not a limit by itself.
        picker->SetDate(QDate::currentDate());
        // Unticked after the date is set, so the picker starts unticked whatever setting the date
        // does to the box.
        picker->SetChecked(false);
    }
    gsOrderFilter = {};
    // Asked again at each showing, because the order number setting can change while the dialog
    // exists.
    ApplyOrderNoVisibility();
}

void TFrmFilterOrder::btnOKClick()
{
    // Comes first because a picked entry can change the fields that `PanelCondition` reads next.
    PickIfListShown();
    // Each end of the range is passed from its own picker, so From and To can be ticked
    // independently. The filter must be complete before `CloseForReload`, as the reload works from
    // it.
    gsOrderFilter = WithDateRange(PanelCondition(), kQavdateColumn, DTPFrom->CheckedDate(), DTPTo->CheckedDate());
    CloseForReload();
}
