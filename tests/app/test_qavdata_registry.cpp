/*
 * Checks how values reach the registry and come back, and what happens when they cannot. Most
 * tests write through RegWriteValue or an edit, look at the stored type and bytes through RegKey,
 * then read again through the program's own reader. The two directions differ on failure: writing
 * raises RegistryError, while reading leaves the caller's value or yields an empty text. The
 * registry is kept in files, which lets the tests inject write faults and damaged content.
 */
#include "app/qavdata.h"
#include "app/qavdata_registry.h"
#include "app/qavregedit.h"
#include "platform/atomicfile.h"
#include "platform/programpaths.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <cerrno>

using corvala::RegistryError;
using corvala::RegKey;
using corvala::RegValue;

namespace {
// RegReadValue changes the variant only when it finds something it can read, so getting the start
// value back means that nothing was read.
QVariant readBack(const QString& name, QVariant start = {})
{
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, start);
    return start;
}

// A missing key or value gives a default RegValue, so the comparison in the test fails with a
// message instead of reading through an empty result.
RegValue stored(const QString& key, const QString& name)
{
    const auto k = RegKey::openReadOnly(HKEY_LOCAL_MACHINE, key);
    return k && k->value(name) ? *k->value(name) : RegValue{};
}
}  // namespace

TEST(RegWriteValue, EachTypeCodeStoresItsRegistryType)
{
    struct Case {
        const char* name;
        QVariant value;
        int type;
        RegValue expected;
        QVariant readAs;
    };
    // Codes choose the stored form, not the type of the variant: the text "42" becomes a number
    // and the number 1 becomes a byte. A negative number is kept as its unsigned 32-bit pattern,
    // so -7 is stored as 4294967289 and turns back into -7 on reading.
    const Case cases[] = {
        {"Text", QStringLiteral("abc"), RegText, RegValue::string("abc"), QStringLiteral("abc")},
        {"Expand", QStringLiteral("%HOME%"), RegExpandText, RegValue::string("%HOME%", corvala::REG_EXPAND_SZ),
         QStringLiteral("%HOME%")},
        {"Number", QStringLiteral("42"), RegInteger, RegValue::dword(42), qint32(42)},
        {"Negative", qint32(-7), RegInteger, RegValue::dword(quint32(-7)), qint32(-7)},
        // The integer 1 as type 4 is the one byte "1" and reads back as text.
        {"View0", qint32(1), RegBinaryText, RegValue::binary("1"), QStringLiteral("1")},
        {"EmptyText", QVariant(), RegText, RegValue::string(""), QStringLiteral("")},
        {"EmptyNumber", QVariant(), RegInteger, RegValue::dword(0), qint32(0)},
    };
    for (const Case& c : cases) {
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, c.name, c.value, c.type);
        EXPECT_EQ(stored(kRegSettingsKey, c.name), c.expected) << c.name;
        const QVariant read = readBack(c.name);
        EXPECT_EQ(read, c.readAs) << c.name;
        // QVariants holding equal numbers of different integer types compare equal, so the type
        // needs its own check.
        EXPECT_EQ(read.typeId(), c.readAs.typeId()) << c.name;
    }
}

TEST(RegWriteValue, TypeZeroKeepsTheStoredTypeAndBadTypesRaise1013)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", QStringLiteral("2"), RegBinaryText);
    // Names match regardless of case, so this finds LANGUAGE. Its binary type is kept and the
    // integer 5 is stored as the byte "5".
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "language", qint32(5), RegKeepType);
    EXPECT_EQ(stored(kRegSettingsKey, "LANGUAGE"), RegValue::binary("5"));

    for (int type : {5, -1}) {
        try {
            RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "X", QStringLiteral("1"), type);
            // Without this line a write that raises nothing would skip the catch block and pass.
            ADD_FAILURE() << "no error for type " << type;
        } catch (const RegistryError& e) {
            EXPECT_EQ(e.code(), corvala::ERROR_CANTWRITE);
            EXPECT_EQ(e.message(), "The configuration registry key could not be written.");
        }
    }
    // Type 0 without a stored value has no type to keep.
    EXPECT_THROW(RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Nothing", qint32(1), RegKeepType),
                 RegistryError);
    EXPECT_THROW(RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "N", QStringLiteral("abc"), RegInteger),
                 RegistryError);
    // Refused writes must leave no value behind. The key can be dereferenced here because the
    // LANGUAGE write above created it.
    EXPECT_FALSE(RegKey::openReadOnly(HKEY_LOCAL_MACHINE, kRegSettingsKey)->value("X"));
    EXPECT_FALSE(RegKey::openReadOnly(HKEY_LOCAL_MACHINE, kRegSettingsKey)->value("N"));
}

TEST(RegWriteValue, AKeyThatCannotBeOpenedRaisesTheSystemMessage)
{
    // The fault lasts to the end of the test, so the read below runs under it too and must leave
    // its variant unchanged.
    corvala::ScopedWriteFault fault(EACCES, "HKLM.reg");
    try {
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "User", QStringLiteral("Ann"), RegBinaryText);
        ADD_FAILURE() << "no error raised";
    } catch (const RegistryError& e) {
        EXPECT_EQ(e.message(), "Permission denied");
    }
    QVariant user = QStringLiteral("unchanged");
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "User", user);
    EXPECT_EQ(user, QStringLiteral("unchanged"));
}

TEST(RegReadValue, LeavesTheVariantAloneWhenThereIsNothingToRead)
{
    // Has to come before openForWrite, which creates the key and would turn this into the case of
    // a missing value.
    EXPECT_EQ(readBack("Missing", QStringLiteral("default")), QStringLiteral("default"));  // no key
    RegKey::openForWrite(HKEY_LOCAL_MACHINE, kRegSettingsKey).setValue("Other", [] {
        RegValue v = RegValue::binary("x");
        v.type = 7;
        return v;
    }());
    EXPECT_EQ(readBack("Missing", qint32(3)), qint32(3));  // no value
    EXPECT_EQ(readBack("Other", qint32(3)), qint32(3));    // another type
    // Replaces the whole file, so the value stored above is lost as well. The reader treats this
    // like a missing value and raises nothing.
    corvala::test::writeFile(corvala::registryFilePath(HKEY_LOCAL_MACHINE), "\xff\xfe garbage \x01");
    EXPECT_EQ(readBack("Other", qint32(3)), qint32(3));  // unreadable file
}

TEST(WriteProgramInfo, StoresTheProgramFolderAndVersion)
{
    WriteProgramInfo(kRegProgramName);
    const QString key = "Software\\Brennholt\\CorvalaFlexo";
    EXPECT_EQ(stored(key, "PrgDir"), RegValue::string(corvala::paths::programDir() + "/"));
    EXPECT_EQ(stored(key, "Version"), RegValue::string(ProgramVersionText(4)));
    // Two empty texts would satisfy the version comparison above, so this makes sure there is a
    // version.
    EXPECT_FALSE(ProgramVersionText(4).isEmpty());
}

TEST(TQavRegEdit, SavesItsTextAsBytesUnderItsNameAndLoadsAnyTextualType)
{
    TQavRegEdit eTolp;
    eTolp.setObjectName("eTolp");
    EXPECT_EQ(eTolp.LoadTextFromRegistry(), "");  // nothing stored yet

    eTolp.setText("2.5");
    eTolp.SaveTextToRegistry();
    // The object name serves as the value name, and the text is stored as bytes even when it looks
    // like a number.
    EXPECT_EQ(stored("Software\\Brennholt\\CorvalaFlexo", "ETOLP"), RegValue::binary("2.5"));
    eTolp.setText("9");
    EXPECT_EQ(eTolp.LoadTextFromRegistry(), "2.5");
    EXPECT_EQ(eTolp.text(), "9");  // loading does not set the text

    const RegKey key = RegKey::openForWrite(HKEY_LOCAL_MACHINE, kRegProgramKey);
    // A number is turned into text on loading, so values written with another type still show in
    // the edit. A type it does not know, as with 11 below, gives an empty text.
    key.setDword("eTolp", 3);
    EXPECT_EQ(eTolp.LoadTextFromRegistry(), "3");
    key.setString("eTolp", "text");
    EXPECT_EQ(eTolp.LoadTextFromRegistry(), "text");
    RegValue other = RegValue::binary("zz");
    other.type = 11;
    key.setValue("eTolp", other);
    EXPECT_EQ(eTolp.LoadTextFromRegistry(), "");
}

TEST(TQavRegEdit, ASaveThatFailsRaisesAndKeepsTheText)
{
    TQavRegEdit eToln;
    eToln.setObjectName("eToln");
    eToln.setText("1.5");
    corvala::ScopedWriteFault fault(EACCES);
    EXPECT_THROW(eToln.SaveTextToRegistry(), RegistryError);
    EXPECT_EQ(eToln.text(), "1.5");
    // Nothing was stored before the fault, so an empty result shows that the failed save left no
    // partial value.
    EXPECT_EQ(eToln.LoadTextFromRegistry(), "");
}
