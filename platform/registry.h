#pragma once
// The registry: values under the roots HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
// one text file per root in the ".reg" export format. Key paths and value
// names are compared without regard to case and keep the case they were
// created with; a leading "\" is ignored.
//
// HKLM lives in "<program folder>/registry/HKLM.reg", HKCU in
// "~/.config/CorvalaFlexo/HKCU.reg"; $CORVALAFLEXO_REGISTRY puts both in one
// folder. The places are looked up on every open, so tests can move them.
//
// Reads never throw and are served from memory while the file is unchanged.
// Every write takes the folder's update lock, reads the file again when
// another writer changed it, changes it and replaces it atomically; only the
// keys that changed are turned into text again. A write that cannot be stored
// throws RegistryError with the system's message and leaves the file as it
// was. A value over 1 MB is no setting: it is not read, and told once.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace corvala {

enum class RegRoot { LocalMachine, CurrentUser };
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;

// The stored value types, numbered as Windows numbers them. Values of other
// types (found in a hand-edited file) are kept as their raw bytes.
using RegType = quint32;
inline constexpr RegType REG_NONE = 0;
inline constexpr RegType REG_SZ = 1;
inline constexpr RegType REG_EXPAND_SZ = 2;
inline constexpr RegType REG_BINARY = 3;
inline constexpr RegType REG_DWORD = 4;

struct RegValue {
    RegType type = REG_NONE;
    QString text;        // REG_SZ, REG_EXPAND_SZ
    quint32 number = 0;  // REG_DWORD
    QByteArray bytes;    // REG_BINARY and any other type

    static RegValue string(const QString& text, RegType type = REG_SZ);
    static RegValue dword(quint32 number);
    static RegValue binary(const QByteArray& bytes);
    bool operator==(const RegValue&) const = default;
};

// Texts kept in binary values: the text's UTF-8 bytes without a terminator
// (one byte per character for plain ASCII). Bytes that are not UTF-8 (older
// files) read as Latin-1, so no byte is lost.
QByteArray textToRegistryBytes(const QString& text);
QString registryBytesToText(const QByteArray& bytes);

// Windows error code for a value that cannot be written as asked.
inline constexpr int ERROR_CANTWRITE = 1013;

class RegistryError : public std::runtime_error {
public:
    RegistryError(int code, const QString& message, QString file = {});
    int code() const { return errorCode; }
    QString message() const { return QString::fromUtf8(what()); }
    // The registry file the write was meant for; empty when none was reached.
    const QString& file() const { return filePath; }

    // The system's message for an errno, for a write to `file`.
    static RegistryError fromErrno(int error, const QString& file = {});
    // "The configuration registry key could not be written."
    static RegistryError cantWrite();

private:
    int errorCode;
    QString filePath;
};

QString registryRootName(RegRoot root);
// The file that holds a root now.
QString registryFilePath(RegRoot root);

// One root's keys and values, persisted in one .reg file. Instances on the
// same file see each other's writes (through the file).
class RegistryFile {
public:
    RegistryFile(RegRoot root, QString filePath);
    ~RegistryFile();
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;

    RegRoot root() const { return rootKey; }
    const QString& path() const { return filePath; }

    // Reads: never throw; a file that cannot be read reads as empty.
    bool keyExists(const QString& key) const;
    std::optional<RegValue> value(const QString& key, const QString& name) const;
    QStringList valueNames(const QString& key) const;

    // Writes: throw RegistryError; nothing stored is lost on failure. Key and
    // value names with line breaks are refused (the file could not hold them).
    void createKey(const QString& key);
    void setValue(const QString& key, const QString& name, const RegValue& value);
    // False when there was no such value.
    bool deleteValue(const QString& key, const QString& name);
    // Throws when the file could not be written now.
    void checkWritable() const;
    // Removes the temporary files a write that never finished (the program
    // killed meanwhile) left beside the file.
    void removeStaleTemporaries() const;

    struct Cache;

private:
    RegRoot rootKey;
    QString filePath;
    std::unique_ptr<Cache> cache;
};

// A write that would drop lines of a file it cannot read first keeps the file
// as it was beside it ("<file>.bad") and reports that once; a value too large
// to be read is reported once when it is first read. The reporter
// returns false while it cannot take reports yet (the error log is not open):
// they wait and are handed over later. Reports made before one is installed
// are handed to it on installation.
void setRegistryDamageReporter(std::function<bool(const QString& text)> reporter);

// The process's store of a root at its current place.
RegistryFile& registryFile(RegRoot root);

// An open key, as the Windows API hands one out.
class RegKey {
public:
    // Nothing when the key does not exist.
    static std::optional<RegKey> openReadOnly(RegRoot root, const QString& path);
    // Creates the key when missing; throws RegistryError when it cannot be
    // created or written.
    static RegKey openForWrite(RegRoot root, const QString& path);

    const QString& path() const { return keyPath; }
    std::optional<RegValue> value(const QString& name) const;
    // REG_NONE when the value does not exist.
    RegType valueType(const QString& name) const;
    QStringList valueNames() const;

    // Writes need a key opened for writing; they throw RegistryError.
    void setValue(const QString& name, const RegValue& value) const;
    void setString(const QString& name, const QString& text) const { setValue(name, RegValue::string(text)); }
    void setDword(const QString& name, quint32 number) const { setValue(name, RegValue::dword(number)); }
    void setBinary(const QString& name, const QByteArray& bytes) const { setValue(name, RegValue::binary(bytes)); }
    bool deleteValue(const QString& name) const;

private:
    RegKey(RegistryFile& file, QString path, bool writable);
    RegistryFile* file;
    QString keyPath;
    bool writable;
};

}  // namespace corvala
