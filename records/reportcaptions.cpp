#include "records/reportcaptions.h"

#include "app/formbase.h"
#include "platform/widgets/reportprintables.h"

#include <QVariant>

void SetTranslatedCaption(corvala::report::Label* label, int tag, const QString& builtIn)
{
    label->Caption = builtIn;
    label->setProperty("caption", builtIn);
    SetTag(label, tag);
}

void TakeTranslatedCaption(corvala::report::Label* label)
{
    label->Caption = label->property("caption").toString();
}
