/*
 * Reads and writes single registry values as variants and records the program's folder and
 * version. A write settles the registry type first, from the caller's number or from the value
 * already stored, then converts the variant and stores it through a key opened for writing; a read
 * maps the stored type back to a variant. A read that finds nothing leaves the caller's variant
 * alone, while a failed conversion throws RegistryError. No state is kept between calls.
 */
#include "app/qavdata_registry.h"

#include "app/qavdata.h"
#include "platform/programpaths.h"

using corvala::RegistryError;
using corvala::RegKey;
using corvala::RegValue;

namespace {

QString variantText(const QVariant& value)
{
    return value.isValid() ? value.toString() : QString();
}

// The signed number is kept as its 32 bits: -1 is stored as 0xFFFFFFFF, and the cast back to
// qint32 in RegReadValue gives -1 again.
quint32 variantInteger(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    bool ok = false;
    // Text is trimmed before parsing, so " 42 " gives 42. A valid but empty text is not the same
    // as an invalid variant: it leaves ok false and throws.
    const qint32 number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toInt(&ok)
                                                               : value.toInt(&ok);
    if (!ok)
        throw RegistryError(0, QStringLiteral("Could not convert variant of type (%1) into type (Integer)")
                                   .arg(QString::fromLatin1(value.typeName())));
    return static_cast<quint32>(number);
}

RegValue convertForType(const QVariant& value, corvala::RegType type)
{
    switch (type) {
    case corvala::REG_SZ:
    case corvala::REG_EXPAND_SZ:
        return RegValue::string(variantText(value), type);
    case corvala::REG_DWORD:
        return RegValue::dword(variantInteger(value));
    case corvala::REG_BINARY:
        return RegValue::binary(corvala::textToRegistryBytes(variantText(value)));
    default:
        throw RegistryError::cantWrite();
    }
}

corvala::RegType storedTypeFor(const RegKey& key, const QString& valueName, int type)
{
    switch (type) {
    case RegKeepType:
        return key.valueType(valueName);
    case RegText:
        return corvala::REG_SZ;
    case RegExpandText:
        return corvala::REG_EXPAND_SZ;
    case RegInteger:
        return corvala::REG_DWORD;
    case RegBinaryText:
        return corvala::REG_BINARY;
    default:
        throw RegistryError::cantWrite();
    }
}

}  // namespace

// A missing value leaves the variant invalid, and its toString is empty. A REG_DWORD comes back as
// signed decimal text.
QString RegSettingText(const QString& valueName)
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, valueName, value);
    return value.toString();
}

void RegReadValue(corvala::RegRoot root, const QString& keyPath, const QString& valueName, QVariant& value)
{
    const auto key = RegKey::openReadOnly(root, keyPath);
    if (!key)
        return;
    const auto stored = key->value(valueName);
    if (!stored)
        return;
    switch (stored->type) {
    case corvala::REG_SZ:
    case corvala::REG_EXPAND_SZ:
        value = stored->text;
        break;
    case corvala::REG_DWORD:
        value = static_cast<qint32>(stored->number);
        break;
    case corvala::REG_BINARY:
        value = corvala::registryBytesToText(stored->bytes);
        break;
    default:
        break;
    }
}

void RegWriteValue(corvala::RegRoot root, const QString& keyPath, const QString& valueName,
                   const QVariant& value, int type)
{
    const RegKey key = RegKey::openForWrite(root, keyPath);
    // Type and conversion are settled before setValue runs, so a value that cannot be converted
    // throws with the stored one unchanged.
    key.setValue(valueName, convertForType(value, storedTypeFor(key, valueName, type)));
}

void WriteProgramInfo(const QString& programName)
{
    const QString keyPath = QStringLiteral("Software\\Brennholt\\") + programName;
    QString folder = corvala::paths::programDir();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Each write opens the key by itself, so a failure in the second leaves PrgDir already stored.
    RegWriteValue(HKEY_LOCAL_MACHINE, keyPath, QStringLiteral("PrgDir"), folder, RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, keyPath, QStringLiteral("Version"), ProgramVersionText(4), RegText);
}

QString RegValueAsText(const RegValue& value)
{
    switch (value.type) {
    case corvala::REG_SZ:
    case corvala::REG_EXPAND_SZ:
        return value.text;
    case corvala::REG_DWORD:
        // Signed like RegReadValue, so both show 0xFFFFFFFF as -1.
        return QString::number(static_cast<qint32>(value.number));
    case corvala::REG_BINARY:
        return corvala::registryBytesToText(value.bytes);
    default:
        return {};
    }
}
