#include "curves/targetini.h"

#include "app/dberror.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "app/tonevalues.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"

namespace {
// The values of one section as the grid shows them. A value that is no
// tone value (no number, not finite, outside 0..100) is left empty: the
// patch is then judged without it.
class SectionValues {
public:
    SectionValues(const corvala::IniFile& ini, const QString& section, QList<RefusedEntry>& refused)
        : ini(ini), section(section), refused(refused)
    {
    }
    // The text after the first "=", decimal separator of the locale, trimmed.
    QString operator()(const QString& line) const
    {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString text = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (text.isEmpty())
            return text;
        if (!FileToneValue(text)) {
            refused.append({ini.path(), section, eq < 0 ? line : line.left(eq).trimmed()});
            return QString();
        }
        return DotToDecimalSep(text).trimmed();
    }

private:
    const corvala::IniFile& ini;
    QString section;
    QList<RefusedEntry>& refused;
};
}  // namespace

QString TargetIniPath()
{
    return corvala::paths::findFileNoCase(corvala::paths::programDir(), QStringLiteral("Target.ini"));
}

TargetReference LoadTargetIni(const QString& path)
{
    const corvala::IniFile& ini = corvala::iniFile(path.isEmpty() ? TargetIniPath() : path);
    TargetReference reference;
    QStringList targets = ini.sectionLines(QStringLiteral("TARGET"));
    if (targets.size() > kMaxTargetPatches) {
        if (Errlog)
            Errlog->Add(QStringLiteral("Target.ini: %1 patches, only the first %2 are used")
                            .arg(targets.size())
                            .arg(kMaxTargetPatches));
        targets = targets.mid(0, kMaxTargetPatches);
    }
    QList<RefusedEntry> refused;
    const SectionValues targetValue(ini, QStringLiteral("TARGET"), refused);
    for (const QString& line : targets)
        reference.patches.append({targetValue(line), {}, {}});

    const QStringList tolp = ini.sectionLines(QStringLiteral("TOLP"));
    const QStringList toln = ini.sectionLines(QStringLiteral("TOLN"));
    const SectionValues plusValue(ini, QStringLiteral("TOLP"), refused);
    const SectionValues minusValue(ini, QStringLiteral("TOLN"), refused);
    const int n = int(reference.patches.size());
    // The plus tolerances are filled before the minus ones, so a short TOLN
    // leaves every plus tolerance in place.
    for (int r = 0; r < n && reference.complete; ++r) {
        if (r >= tolp.size())
            reference.complete = false;
        else
            reference.patches[r].tolp = plusValue(tolp[r]);
    }
    for (int r = 0; r < n && reference.complete; ++r) {
        if (r >= toln.size())
            reference.complete = false;
        else
            reference.patches[r].toln = minusValue(toln[r]);
    }
    ReportRefusedEntries(refused);
    if (!reference.complete)
        ReportDbError(56, QStringLiteral("Target values"), 1);
    return reference;
}
