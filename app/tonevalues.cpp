#include "app/tonevalues.h"

#include "app/langtext.h"
#include "platform/dialogs.h"

#include <QFileInfo>

#include <cmath>

namespace {
constexpr int kRefusedEntriesText = 850;
}  // namespace

bool IsToneValue(double percent)
{
    return std::isfinite(percent) && percent >= 0 && percent <= 100;
}

std::optional<double> FileToneValue(const QString& text, double perCent)
{
    bool ok = false;
    // The files are written with a point; one edited by hand may hold a comma.
    const double value = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !IsToneValue(value / perCent))
        return std::nullopt;
    return value;
}

void ReportRefusedEntries(const QList<RefusedEntry>& entries)
{
    // A table is read again whenever its plate type is applied (the start
    // and a language load apply it more than once): the same damage is told
    // once, until another read finds other damage.
    static QList<RefusedEntry> lastReported;
    if (entries.isEmpty() || entries == lastReported)
        return;
    lastReported = entries;
    QStringList lines{LangTextOr(kRefusedEntriesText, "These values are no number or out of range and are not used:")};
    for (const RefusedEntry& entry : entries)
        lines << QStringLiteral("%1 [%2] %3").arg(QFileInfo(entry.file).fileName(), entry.section, entry.key);
    corvala::dialogs().warning(lines.join(QLatin1Char('\n')));
}
