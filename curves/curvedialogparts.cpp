#include "curves/curvedialogparts.h"

#include "app/formbase.h"

#include <QLabel>

QLabel* CreateCaption(QWidget* parent, const char* name, const QString& text, int tag)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    SetTag(label, tag);
    return label;
}
