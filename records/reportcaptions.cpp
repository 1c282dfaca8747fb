#include "records/reportcaptions.h"

#include "app/formbase.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>

#include <algorithm>

namespace {

constexpr const char* kCaptionProperty = "caption";
// A value's place as designed, kept across runs in other languages.
constexpr const char* kDesignLeftProperty = "designLeft";
constexpr const char* kDesignRightProperty = "designRight";
// Room between a caption's last letter and its value.
constexpr double kCaptionGap = 8;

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

void PlaceValuesAfterCaptions(
    const std::vector<std::pair<corvala::report::Label*, corvala::report::Label*>>& lines)
{
    double captionsEnd = 0;
    for (const auto& [caption, value] : lines)
        if (caption->Enabled && !caption->Caption.isEmpty())
            captionsEnd = std::max(captionsEnd, caption->Left + caption->PrintedWidth());
    for (const auto& [caption, value] : lines) {
        if (!value->property(kDesignLeftProperty).isValid()) {
            value->setProperty(kDesignLeftProperty, value->Left);
            value->setProperty(kDesignRightProperty, value->Left + value->Width);
        }
        const double designRight = value->property(kDesignRightProperty).toDouble();
        value->Left = std::max(value->property(kDesignLeftProperty).toDouble(), captionsEnd + kCaptionGap);
        value->Width = std::max(0.0, designRight - value->Left);
        value->FitWidth = true;
    }
}

QString FittedCaption(const corvala::report::Label& label, const QString& text, const QString& keptEnd)
{
    return corvala::report::ElidedDesignText(label.Font, text, label.Width, keptEnd);
}
