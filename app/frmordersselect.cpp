#include "app/frmordersselect.h"

#include "app/dberror.h"
#include "app/formbase.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/widgets/helpwindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmOrdersSelect* FrmOrdersSelect = nullptr;

TFrmOrdersSelect::~TFrmOrdersSelect()
{
    if (FrmOrdersSelect == this)
        FrmOrdersSelect = nullptr;
}

TFrmOrdersSelect::TFrmOrdersSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOrdersSelect"));
    SetTag(this, 27000);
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

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    SetTag(btnOK, 1);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetTag(btnCancel, 2);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TFrmOrdersSelect::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(lbOrders, &QListWidget::itemDoubleClicked, this, &TFrmOrdersSelect::btnOKClick);
}

void TFrmOrdersSelect::FillOrders()
{
    lbOrders->clear();
    cbOrderid->clear();
    lbOrders->addItem(gsLangText[552]);
    cbOrderid->addItem(QStringLiteral("0"));

    TDbOperation operation(30, QStringLiteral("Fill order"));
    if (!QavDataDm) {
        operation.fail();
        return;
    }
    QSqlQuery query(QavDataDm->db());
    query.setForwardOnly(true);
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
    const int id = row >= 0 && row < cbOrderid->count() ? cbOrderid->itemText(row).toInt(&valid) : 0;
    if (!valid) {
        done(2);
        return;
    }
    gCurrentJobId = id;
    done(1);
}

int TFrmOrdersSelect::ShowModal()
{
    // A script cannot pick a job: it keeps the current one.
    if (corvala::nonInteractiveRequested())
        return 2;
    return exec() == 1 ? 1 : 2;
}

void TFrmOrdersSelect::showEvent(QShowEvent* event)
{
    FillOrders();
    QDialog::showEvent(event);
}

void TFrmOrdersSelect::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        corvala::help().showContext(1080);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
