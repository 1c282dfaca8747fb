/*
 * Converts optional numbers to bindable values and back, so a missing number stays a typed null
 * and is never confused with 0.
 */
#include "curves/storedvalues.h"

QVariant NumberOrNull(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> OptionalNumber(const QVariant& value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}
