#include "curves/targetini.h"

#include "app/dberror.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"

namespace {
// The text after the first "=", decimal separator of the locale, trimmed.
QString lineValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return DotToDecimalSep(eq < 0 ? QString() : line.mid(eq + 1)).trimmed();
}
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
    for (const QString& line : targets)
        reference.patches.append({lineValue(line), {}, {}});

    const QStringList tolp = ini.sectionLines(QStringLiteral("TOLP"));
    const QStringList toln = ini.sectionLines(QStringLiteral("TOLN"));
    const int n = int(reference.patches.size());
    // The plus tolerances are filled before the minus ones, so a short TOLN
    // leaves every plus tolerance in place.
    for (int r = 0; r < n && reference.complete; ++r) {
        if (r >= tolp.size())
            reference.complete = false;
        else
            reference.patches[r].tolp = lineValue(tolp[r]);
    }
    for (int r = 0; r < n && reference.complete; ++r) {
        if (r >= toln.size())
            reference.complete = false;
        else
            reference.patches[r].toln = lineValue(toln[r]);
    }
    if (!reference.complete)
        ReportDbError(56, QStringLiteral("Target values"), 1);
    return reference;
}
