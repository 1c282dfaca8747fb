/*
 * Lets the user pick the current job and puts its id in gCurrentJobId when OK or a double click
 * confirms. Each showing refills two parallel lists, the visible names and, at the same row, the
 * ids as text in a hidden combo box, so a row must be added to both or to neither.
 */
#include "app/frmordersselect.h"

#include "app/dberror.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "app/veskwdwstate.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmOrdersSelect* FrmOrdersSelect = nullptr;

TFrmOrdersSelect::~TFrmOrdersSelect()
{
    // Cleared only when it points to this dialog, so destroying another instance leaves it intact.
    if (FrmOrdersSelect == this)
        FrmOrdersSelect = nullptr;
}

TFrmOrdersSelect::TFrmOrdersSelect(QWidget* parent) : TModalForm(parent)
{
    setObjectName(QStringLiteral("FrmOrdersSelect"));
    Tag = 27000;
    HelpContext = 1080;
    setWindowTitle(QStringLiteral("Please select ..."));
    // A dialog frame without system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(300, 360);

    auto* layout = new QVBoxLayout(this);
    lbOrders = new QListWidget(this);
    lbOrders->setObjectName(QStringLiteral("lbOrders"));
    layout->addWidget(lbOrders);
    cbOrderid = new QComboBox(this);
    cbOrderid->setObjectName(QStringLiteral("cbOrderid"));
    cbOrderid->setVisible(false);

    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TFrmOrdersSelect::btnOKClick);
    connect(lbOrders, &QListWidget::itemDoubleClicked, this, &TFrmOrdersSelect::btnOKClick);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
    VeskRegWdwState1->Options = woIgnoreSize;
}

void TFrmOrdersSelect::FillOrders()
{
    lbOrders->clear();
    cbOrderid->clear();
    // Row 0 with id 0 is added before the database is touched, so it is there even if the query
    // fails.
    lbOrders->addItem(gsLangText[552]);
    cbOrderid->addItem(QStringLiteral("0"));

    TDbOperation operation(30, QStringLiteral("Fill order"));
    if (!QavDataDm) {
        operation.fail();
        return;
    }
    QSqlQuery query(QavDataDm->db());
    query.setForwardOnly(true);
    // The id as second key keeps jobs of the same name in a fixed order.
    if (!operation.exec(1, query, QStringLiteral("select Id,name from orders order by name,ID")))
        return;
    while (query.next()) {
        lbOrders->addItem(UnescapeQuotes(query.value(1).toString()));
        cbOrderid->addItem(query.value(0).toString());
    }
    if (lbOrders->currentRow() < 0)
        lbOrders->setCurrentRow(0);
}

void TFrmOrdersSelect::btnOKClick()
{
    const int row = lbOrders->currentRow();
    bool valid = false;
    // No current row gives -1 and leaves `valid` false, which ends as Cancel with gCurrentJobId
    // unchanged. Row 0 converts to a valid 0, so it counts as a choice.
    const int id = row >= 0 && row < cbOrderid->count() ? cbOrderid->itemText(row).toInt(&valid) : 0;
    if (!valid) {
        Done(mrCancel);
        return;
    }
    gCurrentJobId = id;
    Done(mrOk);
}

void TFrmOrdersSelect::showEvent(QShowEvent* event)
{
    FillOrders();
    TModalForm::showEvent(event);
}
