#include "app/qavdata.h"

QString ProgramVersionText(std::uint8_t kind, const corvala::FileVersion& v)
{
    if (!v.present)
        return {};
    switch (kind) {
    case 3:
        return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.release);
    case 4:
        return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
    default:
        return QStringLiteral("%1.%2").arg(v.major).arg(v.minor);
    }
}

QString ProgramVersionText(std::uint8_t kind)
{
    return ProgramVersionText(kind, corvala::programFileVersion());
}
