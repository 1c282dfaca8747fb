/*
 * Builds a small dialog with a drop-down list and the OK and Cancel buttons, and opens the help on
 * F1. The list is left empty here and the buttons just close the dialog as accepted or rejected,
 * so the caller has to fill the list beforehand and read the choice afterwards.
 */
#include "capture/frmdriver.h"

#include "app/formbase.h"
#include "platform/widgets/helpwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <tuple>
#include <QVBoxLayout>

TfrmDriver* frmDriver = nullptr;

namespace {

constexpr int helpContextOfChooser = 1010;

}  // namespace

TfrmDriver::TfrmDriver(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDriver"));
    setWindowTitle(QStringLiteral("Driver"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The parent's font, as the dialog is designed with.
    if (parent)
        setFont(parent->font());

    cbDriver = new QComboBox(this);
    cbDriver->setObjectName(QStringLiteral("cbDriver"));
    cbDriver->setEditable(false);
    cbDriver->setMinimumWidth(260);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    std::tie(btnOK, btnCancel) = CreateOkCancelButtons(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbDriver);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
    // Holds the dialog at the layout's size hint: the user cannot resize it, but it still follows
    // its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmDriver::FormHelp() { corvala::help().showContext(helpContextOfChooser); }

void TfrmDriver::keyPressEvent(QKeyEvent* event)
{
    // F1 is accepted so that it does not travel on to the parent; other keys must reach QDialog,
    // which handles Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        FormHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
