/*
 * Builds a small modal dialog with one comment field and publishes it through the global
 * FrmComment. OK only ends the dialog with mrOk; the text stays in eComment for the caller to
 * read.
 */
#include "records/frmcomment.h"

#include "app/qavregedit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmComment* FrmComment = nullptr;

TFrmComment::TFrmComment(QWidget* parent) : TModalForm(parent)
{
    // The instance built last takes over the global.
    FrmComment = this;
    setObjectName(QStringLiteral("FrmComment"));
    setWindowTitle(QStringLiteral("Please insert ..."));
    Tag = 3000;
    HelpContext = 1040;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(400, 110);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Comment"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, 3001);
    eComment = new TQavRegEdit(this);
    eComment->setObjectName(QStringLiteral("eComment"));
    Label1->setBuddy(eComment);
    layout->addWidget(Label1);
    layout->addWidget(eComment);
    layout->addStretch(1);
    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { Done(mrOk); });
}

TFrmComment::~TFrmComment()
{
    // Cleared only by the instance it points to, so destroying an older dialog leaves a newer one
    // reachable.
    if (FrmComment == this)
        FrmComment = nullptr;
}
