#pragma once
// Unit Qavdata, its registry routines: one registry value read or written as
// a variant, and the program's own entry written at start.

#include "platform/registry.h"

#include <QString>
#include <QVariant>

using corvala::HKEY_CURRENT_USER;
using corvala::HKEY_LOCAL_MACHINE;

// The program's name in registry key paths (the program file's name without
// its extension).
inline const QString kRegProgramName = QStringLiteral("CorvalaFlexo");
// HKEY_LOCAL_MACHINE: the user's settings.
inline const QString kRegSettingsKey = QStringLiteral("Software\\tolvane\\CorvalaFlexo");
// HKEY_LOCAL_MACHINE: the program's folder and version, and the texts of the
// registry-backed edits.
inline const QString kRegProgramKey = QStringLiteral("\\Software\\Brennholt\\CorvalaFlexo");

// The value types of RegWriteValue (not the Windows REG_* numbers).
enum RegWriteType : int {
    RegKeepType = 0,  // the type of the value already stored
    RegText = 1,      // REG_SZ
    RegExpandText = 2,// REG_EXPAND_SZ
    RegInteger = 3,   // REG_DWORD
    RegBinaryText = 4 // REG_BINARY holding the text's bytes, no terminator
};

// The stored value into `value`: text for REG_SZ and REG_EXPAND_SZ, qint32
// for REG_DWORD, the bytes as a text for REG_BINARY. A missing key or value,
// or another type, leaves `value` as it was. Never fails.
void RegReadValue(corvala::RegRoot root, const QString& keyPath, const QString& valueName, QVariant& value);

// A value of the program's settings key (HKEY_LOCAL_MACHINE) as text; empty
// when it is missing.
QString RegSettingText(const QString& valueName);

// Writes `value` converted to `type` (RegWriteType), creating the key when
// missing. An empty variant writes "" or 0. Throws corvala::RegistryError:
// with the system's message when the key cannot be opened or created, with
// code 1013 for a type outside 0..4 (or type 0 and no stored value), and for
// a text that is no integer under type 3.
void RegWriteValue(corvala::RegRoot root, const QString& keyPath, const QString& valueName,
                   const QVariant& value, int type);

// Writes `PrgDir` (the program folder with its trailing separator) and
// `Version` (ProgramVersionText kind 4) under HKEY_LOCAL_MACHINE
// "Software\Brennholt\<programName>". Throws as RegWriteValue.
void WriteProgramInfo(const QString& programName);

// The text a value stands for, as the registry-backed edits read it: text,
// an integer's decimal text, or binary bytes as text; empty otherwise.
QString RegValueAsText(const corvala::RegValue& value);
