/*
 * Asks a yes/no question in a fixed-size modal window and reduces the outcome to mrYes, mrNo or 2.
 * The "Don't ask" box is hidden until ShowDontAsk(true) and starts unticked at each showing, so
 * callers read it after ShowModal returns. A non-interactive run takes its answer from the dialogs
 * service instead of opening the window.
 */
#include "app/frmconfirm.h"

#include "app/formbase.h"
#include "platform/dialogs.h"
#include "platform/widgets/helpwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFrmConfirm* FrmConfirm = nullptr;

TFrmConfirm::~TFrmConfirm()
{
    // The constructor does not set the global, so another instance may exist; only the registered
    // one clears it.
    if (FrmConfirm == this)
        FrmConfirm = nullptr;
}

namespace {
constexpr int kWidth = 300;
}

TFrmConfirm::TFrmConfirm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConfirm"));
    SetTag(this, 5000);
    setWindowTitle(QStringLiteral("Confirm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Image1->setGeometry(12, 14, 32, 32);

    lInfo = new QLabel(QStringLiteral("Are you sure?"), this);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setWordWrap(true);
    lInfo->setGeometry(56, 10, kWidth - 68, 64);

    btnOK = new QPushButton(QStringLiteral("Yes"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    SetTag(btnOK, 3);
    btnOK->setDefault(true);
    // The buttons cover x 50 to 140 and 160 to 250, symmetric about the middle at 150.
    btnOK->setGeometry(kWidth / 2 - 100, 84, 90, 28);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrYes); });

    btnCancel = new QPushButton(QStringLiteral("No"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetTag(btnCancel, 4);
    btnCancel->setGeometry(kWidth / 2 + 10, 84, 90, 28);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrNo); });

    CheckDontAsk = new QCheckBox(QStringLiteral("Don't ask"), this);
    CheckDontAsk->setObjectName(QStringLiteral("CheckDontAsk"));
    SetTag(CheckDontAsk, 24019);
    CheckDontAsk->setGeometry(12, 126, kWidth - 24, 22);

    ShowDontAsk(false);
}

void TFrmConfirm::ShowDontAsk(bool show)
{
    // The box ends at 126 + 22 = 148, inside even the lower height of 149, so it takes setVisible
    // to hide it.
    setFixedSize(kWidth, show ? kHeightWithBox : kHeightWithoutBox);
    CheckDontAsk->setVisible(show);
}

int TFrmConfirm::ShowModal()
{
    if (corvala::nonInteractiveRequested()) {
        // A script gets the question on stderr and the default button's answer.
        CheckDontAsk->setChecked(false);
        return corvala::dialogs().askYesNo(lInfo->text(), windowTitle(), true) ? mrYes : mrNo;
    }
    const int result = exec();
    // Escape or the close button ends exec with neither code and gives 2, so test for mrYes, not
    // for "not mrNo".
    return result == mrYes ? mrYes : (result == mrNo ? mrNo : 2);
}

void TFrmConfirm::showEvent(QShowEvent* event)
{
    CheckDontAsk->setChecked(false);
    QDialog::showEvent(event);
}

void TFrmConfirm::keyPressEvent(QKeyEvent* event)
{
    // This dialog is no TForm, so it handles F1 itself.
    if (event->key() == Qt::Key_F1) {
        corvala::help().showContext(1010);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
