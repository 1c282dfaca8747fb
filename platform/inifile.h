#pragma once
// Ini files ("Flex.ini", "Lookup.ini", "Target.ini") with the semantics of the
// Windows private-profile functions: section and key names compared without
// regard to case, names and values trimmed, a value in matching quotes read
// without them, the first of two equal keys wins, defaults when missing.
// Writes replace the value in place and keep every other line, comment and
// the order of the sections, the file's encoding and its line ends; a missing
// file or section is created, and a value that would read back as it reads
// now is not written at all. Every write reads the file again under the
// folder's update lock and replaces it atomically. Reads are served from
// memory while the file is unchanged.

#include <QString>
#include <QStringList>

#include <memory>

namespace corvala {

class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return filePath; }

    // GetPrivateProfileString: the value, or `defaultValue` when the key (or
    // the file) is missing. With a buffer size n > 0 at most n - 1 characters
    // are returned, as the Windows function cuts to its buffer.
    QString readString(const QString& section, const QString& key, const QString& defaultValue,
                       int bufferSize = 0) const;

    // GetPrivateProfileInt: a missing or empty value gives `defaultValue`;
    // otherwise the number its text begins with ("12abc" reads 12, "0x1F"
    // 31), and 0 when it begins with no number ("abc").
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // GetPrivateProfileSection: the section's lines in file order ("key=value"
    // as written, trimmed; comments and blank lines left out). Empty when the
    // section or the file is missing.
    QStringList sectionLines(const QString& section) const;

    bool sectionExists(const QString& section) const;

    // WritePrivateProfileString: false when the file could not be written;
    // the file on disk is then unchanged. Line breaks in the value, which
    // would split the line, become blanks.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    // The errno of the last write when it failed, 0 after one that succeeded.
    int lastWriteError() const;

    struct Cache;

private:
    // The write itself, under the cache's lock: 0 or the errno that refused it.
    int storeString(const QString& section, const QString& key, const QString& value);

    QString filePath;
    std::unique_ptr<Cache> cache;
};

// The process's instance for a file, so repeated reads of one file share its
// cached contents. The file name is matched without regard to case.
IniFile& iniFile(const QString& path);

// The private-profile reading of an integer from its text (see readInteger);
// `defaultValue` for an empty text.
int privateProfileInteger(const QString& text, int defaultValue);

}  // namespace corvala
