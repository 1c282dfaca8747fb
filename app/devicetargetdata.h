#pragma once
// The device's and the reference target's data kept in the registry
// (HKEY_LOCAL_MACHINE, the settings key): the device serial number, the
// target serial number and the target's expiry date as "dd.mm.yyyy". The
// device and target data dialog writes them; the target window shows them.

#include <QDate>
#include <QDateTime>
#include <QString>

struct DeviceTargetData {
    QString deviceSerial;
    QString targetSerial;
    // Midnight at the start of the stored day; the moment of reading when
    // the stored text is missing, malformed or no real day.
    QDateTime expiry;
};

// The expiry of a stored text "dd.mm.yyyy". Anything else, an impossible day
// (31.02.2027) included, reads as `now`: the target then counts as expired
// instead of the reading failing.
QDateTime ExpiryOfStoredDate(const QString& text, const QDateTime& now = QDateTime::currentDateTime());

// A day as stored: "dd.mm.yyyy".
QString StoredExpiryText(const QDate& date);

// Missing values read as empty texts.
DeviceTargetData ReadDeviceTargetData();

// Writes the three values as texts. Throws corvala::RegistryError with the
// system's message when the registry cannot be written.
void WriteDeviceTargetData(const QString& deviceSerial, const QString& targetSerial, const QDate& expiry);

// A calibration code of only zeros ("0", "00000": the input masks let them
// through) would make every length infinite and is refused; an empty code
// takes the default instead and is no refusal.
bool CalibrationCodeRefused(const QString& text);
// "The calibration code must not be 0." in the loaded language.
QString CalibrationCodeRefusedText();

// The target has expired: `now` lies after its expiry.
inline bool TargetExpired(const QDateTime& expiry, const QDateTime& now = QDateTime::currentDateTime())
{
    return now > expiry;
}
