#include "curves/curvedialogparts.h"

#include "app/formbase.h"
#include "app/frmconfirm.h"
#include "platform/dialogs.h"

#include <QLabel>

QLabel* CreateCaption(QWidget* parent, const char* name, const QString& text, int tag)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    SetTag(label, tag);
    return label;
}

bool ConfirmedByOperator(const QString& question)
{
    if (!FrmConfirm)
        return corvala::dialogs().askYesNo(question);
    FrmConfirm->lInfo->setText(question);
    return FrmConfirm->ShowModal() == TFrmConfirm::mrYes;
}
