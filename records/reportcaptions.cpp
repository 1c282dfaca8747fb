#include "records/reportcaptions.h"

#include "app/formbase.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>

namespace {

constexpr const char* kCaptionProperty = "caption";

class CaptionFollower : public QObject {
public:
    explicit CaptionFollower(corvala::report::Label* label) : QObject(label), label(label) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label && event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kCaptionProperty)
            label->Caption = label->property(kCaptionProperty).toString();
        return false;
    }

private:
    corvala::report::Label* label;
};

}  // namespace

void MakeTranslated(corvala::report::Label* label, int tag, const QString& builtInCaption)
{
    SetTag(label, tag);
    label->Caption = builtInCaption;
    label->setProperty(kCaptionProperty, builtInCaption);
    label->installEventFilter(new CaptionFollower(label));
}

void TakeTranslatedCaption(corvala::report::Label* label)
{
    label->Caption = label->property(kCaptionProperty).toString();
}
