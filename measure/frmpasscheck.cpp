#include "measure/frmpasscheck.h"

#include "app/formbase.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cstdio>

TfrmPassCheck::TfrmPassCheck(QWidget* parent) : QDialog(parent)
{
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

QString TfrmPassCheck::CodeText() const
{
    return CodeEdit->text();
}
