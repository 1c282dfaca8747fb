/*
 * Writes and reads an edit's text in one registry value named by objectName(), so renaming the
 * control loses its stored text.
 */
#include "app/qavregedit.h"

#include "app/qavdata_registry.h"

void TQavRegEdit::SaveTextToRegistry()
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegProgramKey, objectName(), text(), RegBinaryText);
}

QString TQavRegEdit::LoadTextFromRegistry() const
{
    const auto key = corvala::RegKey::openReadOnly(HKEY_LOCAL_MACHINE, kRegProgramKey);
    // A missing key gives the same empty string as a missing value below.
    if (!key)
        return {};
    const auto stored = key->value(objectName());
    return stored ? RegValueAsText(*stored) : QString();
}
