/*
 * Asks for a curve name and lets OK through when the name is not blank and not yet taken. Prepare
 * sets the texts before the dialog is shown; a refused OK leaves it open, and an accepted name
 * stays in eCurve. Whether a name is taken is decided by TFrmCurve, so the dialog holds no list of
 * names itself.
 */
#include "curves/frmsingleinput.h"

#include "app/langtext.h"
#include "app/qavregedit.h"
#include "app/veskwdwstate.h"
#include "curves/curvedialogparts.h"
#include "curves/frmcurve.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSingleInput* FrmSingleInput = nullptr;

namespace {
// Kept in the hidden lWindow as the kind of name asked for; btnOKClick does nothing while lWindow
// holds another text.
const QString kCurveKind = QStringLiteral("curve");
}

TFrmSingleInput::TFrmSingleInput(QWidget* parent) : TModalForm(parent)
{
    FrmSingleInput = this;
    setObjectName(QStringLiteral("FrmSingleInput"));
    HelpContext = 1160;
    setWindowTitle(QStringLiteral("Please insert ..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    Label1 = CreateCaption(this, "Label1", QStringLiteral("A Curve with this name already exists!"), 42001);
    Label2 = CreateCaption(this, "Label2", QStringLiteral("Please insert a new name"), 0);
    lWindow = CreateCaption(this, "lWindow", kCurveKind, 0);
    lWindow->hide();
    eCurve = new TQavRegEdit(this);
    eCurve->setObjectName(QStringLiteral("eCurve"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(eCurve);
    layout->addStretch(1);
    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TFrmSingleInput::btnOKClick);
    setFixedSize(340, 150);

    // The placement is kept, the size is the dialog's own.
    auto* placement = new TVeskRegWdwState(this);
    placement->setObjectName(QStringLiteral("VeskRegWdwState1"));
    placement->AutoSaveRestore = true;
    placement->Options = woIgnoreSize;
}

TFrmSingleInput::~TFrmSingleInput()
{
    if (FrmSingleInput == this)
        FrmSingleInput = nullptr;
}

void TFrmSingleInput::Prepare(const QString& caption, const QString& line1, const QString& line2)
{
    setWindowTitle(caption);
    Label1->setText(line1);
    Label2->setText(line2);
    lWindow->setText(kCurveKind);
}

// The same dialog can be shown again, so the name typed last time is dropped first.
void TFrmSingleInput::showEvent(QShowEvent* event)
{
    eCurve->clear();
    TModalForm::showEvent(event);
    if (eCurve->isVisible())
        eCurve->setFocus();
}

void TFrmSingleInput::btnOKClick()
{
    // A name of blanks is no name.
    if (lWindow->text() != kCurveKind || eCurve->text().trimmed().isEmpty())
        return;
    // A refused name stays in the field, so the operator can change it and press OK again.
    if (TFrmCurve::CurveNameExists(eCurve->text())) {
        corvala::dialogs().information(gsLangText[250]);
        return;
    }
    Done(mrOk);
}
