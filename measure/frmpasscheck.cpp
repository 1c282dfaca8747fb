#include "measure/frmpasscheck.h"

#include "app/formbase.h"
#include "platform/dialogs.h"
#include "platform/widgets/qtdialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cstdio>

TfrmPassCheck::TfrmPassCheck(QWidget* parent) : QDialog(OwnerAboveSplash(parent))
{
    if (parentWidget() != parent)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setObjectName(QStringLiteral("frmPassCheck"));
    SetTag(this, 28000);
    setWindowTitle(QStringLiteral("Corvala Vovur - Please insert"));
    setFixedSize(300, 104);
    lCalib = new QLabel(QStringLiteral("Calibration Code"), this);
    lCalib->setObjectName(QStringLiteral("lCalib"));
    SetTag(lCalib, 28002);
    lCalib->setGeometry(16, 20, 140, 22);
    CodeEdit = new QLineEdit(this);
    CodeEdit->setObjectName(QStringLiteral("CodeEdit"));
    CodeEdit->setGeometry(164, 18, 80, 24);
    CodeEdit->setMaxLength(5);
    CodeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), CodeEdit));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    SetTag(btnOK, 1);
    btnOK->setGeometry(110, 62, 80, 28);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

int TfrmPassCheck::ShowModal()
{
    if (corvala::nonInteractiveRequested()) {
        std::fprintf(stderr, "%s: no calibration code given\n", qPrintable(windowTitle()));
        return 2;
    }
    return exec() == QDialog::Accepted ? 1 : 2;
}

// The dialog opens during start-up while the splash window stays on top. As
// the message boxes do, it belongs to the splash then, so that it opens
// centred above it instead of behind it with its OK button hidden.
QWidget* TfrmPassCheck::OwnerAboveSplash(QWidget* owner)
{
    QWidget* onTop = corvala::DialogParent();
    return onTop && (onTop->windowFlags() & Qt::WindowStaysOnTopHint) ? onTop : owner;
}

QString TfrmPassCheck::CodeText() const
{
    return CodeEdit->text();
}
