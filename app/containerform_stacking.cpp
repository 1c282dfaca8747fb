// The children's stacking order between runs: kept at the end of a run, from
// the back to the front, beside their placements, and put back once the start
// has shown them, so that no child the user could see lies hidden behind
// another at the next start.

#include "app/containerform.h"

#include "app/qavdata_registry.h"
#include "platform/startuplog.h"

#include <QStringList>
#include <QVariant>

namespace {
// Where the children's stacking order is kept between runs, beside their
// placements.
const QString& stackingKey()
{
    static const QString key = QStringLiteral("\\Software\\Brennholt\\%1\\Window").arg(kRegProgramName);
    return key;
}
const QString kStackingValue = QStringLiteral("Stacking");
}  // namespace

void TFrmContainer::StoreStacking()
{
    QStringList names;
    for (MdiChildRules::Id id : childRules.VisibleStack())
        names << childRules.Child(id).name;
    try {
        RegWriteValue(HKEY_CURRENT_USER, stackingKey(), kStackingValue, names.join(QLatin1Char(',')), RegText);
    } catch (const corvala::RegistryError& e) {
        // Only the order the next start shows the windows in is lost.
        corvala::startupLog().add(QStringLiteral("Stacking not written: %1").arg(e.message()));
    }
}

void TFrmContainer::RestoreStacking()
{
    QVariant stored;
    RegReadValue(HKEY_CURRENT_USER, stackingKey(), kStackingValue, stored);
    const QStringList names = stored.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.isEmpty() || childRules.Ended())
        return;
    TellRulesOfFlags();
    // From the back to the front: each comes to the front as it is, so the
    // one the user left in front is in front and active again.
    for (const QString& name : names)
        for (MdiChildRules::Id id = 0; id < childRules.Count(); ++id)
            if (childRules.Child(id).name == name && childRules.Child(id).visible)
                childRules.Activate(id);
    Arrange();
}
