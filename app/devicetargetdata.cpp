/*
 * Converts between the stored registry texts and DeviceTargetData, and judges typed calibration
 * codes. Reading turns the date text into a moment through ExpiryOfStoredDate, and writing goes
 * through StoredExpiryText, so both directions must keep the same day format.
 */
#include "app/devicetargetdata.h"

#include "app/langtext.h"
#include "app/qavdata_registry.h"
#include "app/valuetexts.h"

#include <QVariant>

#include <algorithm>
#include <stdexcept>

namespace {
const QString kDeviceSerial = QStringLiteral("Deviceserial");
const QString kTargetSerial = QStringLiteral("Targetserial");
const QString kTargetDate = QStringLiteral("Targetdate");
}  // namespace

QDateTime ExpiryOfStoredDate(const QString& text, const QDateTime& now)
{
    try {
        // A day that was read has the time 00:00, so any other time marks DMYToDate's fallback and
        // is replaced by the caller's `now`.
        const QDateTime date = DMYToDate(text);
        // DMYToDate answers a text it cannot read with its own "now".
        return date.time() == QTime(0, 0) && date.isValid() ? date : now;
    } catch (const std::invalid_argument&) {
        return now;
    }
}

QString StoredExpiryText(const QDate& date)
{
    return DMYText(date);
}

DeviceTargetData ReadDeviceTargetData()
{
    return {RegSettingText(kDeviceSerial), RegSettingText(kTargetSerial), ExpiryOfStoredDate(RegSettingText(kTargetDate))};
}

void WriteDeviceTargetData(const QString& deviceSerial, const QString& targetSerial, const QDate& expiry)
{
    // Three separate writes: when one throws, those before it stay stored.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, kTargetSerial, targetSerial, RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, kTargetDate, StoredExpiryText(expiry), RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, kDeviceSerial, deviceSerial, RegText);
}

bool CalibrationCodeRefused(const QString& text)
{
    const QString code = text.trimmed();
    // std::all_of is true for an empty range, hence the isEmpty test. " 000 " is refused, "0100"
    // passes.
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

QString CalibrationCodeRefusedText()
{
    return LangTextOr(696, "The calibration code must not be 0.");
}
