/*
 * Keeps an ini file as a list of lines, each holding its original text beside the name and value
 * parsed from it. Reads refresh the cached lines when the file's stamp has changed and then search
 * them. A write parses the file afresh, edits one line or adds what is missing, and puts the list
 * back together in the format it was found in. Each IniFile guards its cache with its own mutex,
 * and iniFile hands out one shared instance per path.
 */
#include "platform/inifile.h"

#include "platform/atomicfile.h"
#include "platform/programpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace corvala {

namespace {

enum class LineKind { Other, Section, Entry };

// Only the text goes back to the file; the other fields are derived from it by classify. An edit
// must therefore replace the whole line through classify, or reads and the file would disagree.
struct IniLine {
    QString text;  // as in the file
    LineKind kind = LineKind::Other;
    QString name;  // section or key name
    QString value; // entry value, trimmed and unquoted
};

// Strips one pair at most. The size check keeps a lone quote character from counting as both its
// own opening and closing mark.
QString unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

IniLine classify(const QString& text)
{
    IniLine line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return line;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = LineKind::Section;
        // "[ Main ] x" has its bracket at index 7, so the six characters between give "Main" after
        // trimming and the rest is ignored. A header without a closing bracket takes the whole
        // remainder as its name.
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A line that
    // starts with the sign has no key name and stays Other.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;  // not understood: kept, never read
    line.kind = LineKind::Entry;
    line.name = t.left(eq).trimmed();
    line.value = unquoted(t.mid(eq + 1).trimmed());
    return line;
}

// How a file is written, so that a write changes only the line it changes:
// its encoding (UTF-8, with or without its mark, or the ANSI bytes of the
// Windows program, kept as Latin-1 so that every byte comes back as it was)
// and its line ends.
struct IniFormat {
    enum class Encoding { Utf8, Utf8WithMark, Latin1 } encoding = Encoding::Utf8;
    QString lineEnd = QStringLiteral("\n");
    bool finalLineEnd = true;
};

struct ParsedIni {
    std::vector<IniLine> lines;
    IniFormat format;
};

ParsedIni parseIni(const QByteArray& bytes)
{
    ParsedIni parsed;
    if (bytes.isEmpty())
        return parsed;
    // The mark is cut off before parsing, since it would otherwise stand in front of the first
    // line's text. The format remembers it for serializeIni.
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = marked ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        // Files written by the Windows program are in its ANSI code page.
        text = QString::fromLatin1(body);
        parsed.format.encoding = IniFormat::Encoding::Latin1;
    } else if (marked) {
        parsed.format.encoding = IniFormat::Encoding::Utf8WithMark;
    }
    // The first line break decides the line end for the whole file. A break at index 0 has no
    // character before it to look at, hence the test for more than 0.
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    if (firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r'))
        parsed.format.lineEnd = QStringLiteral("\r\n");
    parsed.format.finalLineEnd = text.endsWith(QLatin1Char('\n'));
    QStringList texts = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece that is no line of its own. finalLineEnd
    // has already recorded the break, so it comes back on writing.
    if (texts.size() > 1 && texts.back().isEmpty())
        texts.removeLast();  // the final line break
    for (QString& line : texts) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        parsed.lines.push_back(classify(line));
    }
    return parsed;
}

QByteArray serializeIni(const std::vector<IniLine>& lines, const IniFormat& format)
{
    QString out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i].text;
        // Between lines the break is always written; after the last one only if the file had it
        // there.
        if (i + 1 < lines.size() || format.finalLineEnd)
            out += format.lineEnd;
    }
    switch (format.encoding) {
    case IniFormat::Encoding::Latin1:
        return out.toLatin1();
    case IniFormat::Encoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + out.toUtf8();
    case IniFormat::Encoding::Utf8:
        break;
    }
    return out.toUtf8();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header of the section, or nothing.
std::optional<size_t> findSection(const std::vector<IniLine>& lines, const QString& section)
{
    const QString wanted = section.trimmed();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && sameName(lines[i].name, wanted))
            return i;
    return std::nullopt;
}

// One past the section's last line (the next header or the end).
size_t sectionEnd(const std::vector<IniLine>& lines, size_t header)
{
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

// The result points into the given vector and is valid only until that vector changes, so callers
// copy the value or finish with the pointer first.
const IniLine* findEntry(const std::vector<IniLine>& lines, const QString& section, const QString& key)
{
    const auto header = findSection(lines, section);
    if (!header)
        return nullptr;
    const QString wanted = key.trimmed();
    const size_t end = sectionEnd(lines, *header);
    for (size_t i = *header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Entry && sameName(lines[i].name, wanted))
            return &lines[i];
    return nullptr;
}

// Covers three cases: a missing section is appended with its key, an existing key has its line
// replaced, and a new key is inserted into the existing section. Only the first section of that
// name is considered, the same one findEntry reads.
void setEntry(std::vector<IniLine>& lines, const QString& section, const QString& key, const QString& value)
{
    const QString keyName = key.trimmed();
    const auto header = findSection(lines, section);
    if (!header) {
        // Sets a new section off with one blank line, unless the file is empty or already ends in
        // one.
        if (!lines.empty() && !lines.back().text.trimmed().isEmpty())
            lines.push_back(classify(QString()));
        lines.push_back(classify(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')));
        lines.push_back(classify(keyName + QLatin1Char('=') + value));
        return;
    }
    const size_t end = sectionEnd(lines, *header);
    // Starting right below the header serves a section without content. With the header at 0,
    // "a=1" at 1, a blank at 2 and the next header at 3, the loop moves this to 2, so the new key
    // lands before the blank.
    size_t insertAt = *header + 1;
    for (size_t i = *header + 1; i < end; ++i) {
        if (lines[i].kind == LineKind::Entry && sameName(lines[i].name, keyName)) {
            // The key keeps the spelling it has in the file, not the caller's.
            lines[i] = classify(lines[i].name + QLatin1Char('=') + value);
            return;
        }
        if (!lines[i].text.trimmed().isEmpty())
            insertAt = i + 1;  // new keys go after the section's last line, before its blank lines
    }
    lines.insert(lines.begin() + qsizetype(insertAt), classify(keyName + QLatin1Char('=') + value));
}

// Guards only the map of instances in iniFile; file contents are under each instance's cache
// mutex.
std::mutex gFilesMutex;

}  // namespace

// Reads an optional sign, an optional base prefix and then digits up to the first character that
// is no digit of that base. "0x1F" selects base 16, skips two characters and gives 1 * 16 + 15 =
// 31. A text without leading digits leaves the result at 0.
int privateProfileInteger(const QString& text, int defaultValue)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // A prefix needs a character after the zero, so a plain "0" stays decimal.
    if (i + 1 < t.size() && t.at(i) == QLatin1Char('0')) {
        const QChar p = t.at(i + 1).toLower();
        base = p == QLatin1Char('x') ? 16 : p == QLatin1Char('o') ? 8 : p == QLatin1Char('b') ? 2 : 10;
        if (base != 10)
            i += 2;
    }
    quint32 result = 0;  // wraps like the Windows function's unsigned result
    for (; i < t.size(); ++i) {
        // 99 is above every base and so ends the loop for any other character. Letters count as 10
        // to 15 and are refused by the base check in decimal, octal and binary.
        const int digit = t.at(i).isDigit() ? t.at(i).digitValue()
                          : (t.at(i).toLower() >= QLatin1Char('a') && t.at(i).toLower() <= QLatin1Char('f'))
                              ? t.at(i).toLower().unicode() - 'a' + 10
                              : 99;
        if (digit >= base)
            break;
        result = result * quint32(base) + quint32(digit);
    }
    // Negating in unsigned arithmetic is defined for every value: 5 becomes 4294967291, which
    // converts to -5.
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

// The mutex guards all the other fields. As IniFile holds this through a pointer, its const read
// methods can still refresh it.
struct IniFile::Cache {
    std::mutex mutex;
    FileStamp stamp;
    std::vector<IniLine> lines;
    bool loaded = false;
    int writeError = 0;

    // The caller must hold the mutex.
    void refresh(const QString& path)
    {
        // The stamp is taken before the read. If the file changes in between, the stored stamp is
        // the older one and the next call loads again; taken afterwards, it could mark old
        // contents as current.
        const FileStamp now = FileStamp::of(path);
        if (loaded && now == stamp)
            return;
        const FileRead read = readWholeFile(path);
        // A file that cannot be read counts as empty, so reads fall back to their defaults until
        // the stamp changes.
        lines = read.error ? std::vector<IniLine>{} : parseIni(read.contents).lines;
        stamp = now;
        loaded = true;
    }
};

IniFile::IniFile(QString path) : filePath(std::move(path)), cache(std::make_unique<Cache>()) {}

IniFile::~IniFile() = default;

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue,
                            int bufferSize) const
{
    QString result;
    {
        std::lock_guard guard(cache->mutex);
        cache->refresh(filePath);
        const IniLine* entry = findEntry(cache->lines, section, key);
        // Copied while the lock is held, because another thread's refresh may replace the lines
        // the entry points into.
        result = entry ? entry->value : defaultValue;
    }
    // The cut applies to the default as well. A size of 10 leaves at most 9 characters, and a size
    // of 1 leaves none.
    if (bufferSize > 0 && result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    return result;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    // With an empty default, a missing key and an empty value look the same here, and both end in
    // defaultValue.
    return privateProfileInteger(readString(section, key, QString()), defaultValue);
}

QStringList IniFile::sectionLines(const QString& section) const
{
    std::lock_guard guard(cache->mutex);
    cache->refresh(filePath);
    QStringList result;
    const auto header = findSection(cache->lines, section);
    if (!header)
        return result;
    const size_t end = sectionEnd(cache->lines, *header);
    for (size_t i = *header + 1; i < end; ++i) {
        // Taken from the line's text, not its parsed value, so quotes stay and lines without an
        // equals sign are listed too.
        const QString t = cache->lines[i].text.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')))
            result << t;
    }
    return result;
}

bool IniFile::sectionExists(const QString& section) const
{
    std::lock_guard guard(cache->mutex);
    cache->refresh(filePath);
    return findSection(cache->lines, section).has_value();
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Held for the whole write, as storeString works on the cache without locking. The mutex is
    // not recursive, so storeString must not call the public read methods.
    std::lock_guard guard(cache->mutex);
    cache->writeError = storeString(section, key, value);
    return cache->writeError == 0;
}

int IniFile::lastWriteError() const
{
    std::lock_guard guard(cache->mutex);
    return cache->writeError;
}

int IniFile::storeString(const QString& section, const QString& key, const QString& value)
{
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    // A missing file is created later on, but its folder must already exist.
    if (!QFileInfo(QFileInfo(filePath).absolutePath()).isDir())
        return ENOENT;
    FileUpdateLock lock(filePath);
    const FileStamp stamp = FileStamp::of(filePath);
    const FileRead read = readWholeFile(filePath);
    if (read.error && read.error != ENOENT)
        return read.error;  // never overwrite what cannot be read
    // A file that does not exist yet starts with no lines and the default format: UTF-8 without a
    // mark, "\n" line ends and a final one.
    ParsedIni parsed = read.error ? ParsedIni{} : parseIni(read.contents);
    std::vector<IniLine>& lines = parsed.lines;
    // The cache takes over what is on disk before any edit, so it still matches the file if the
    // write fails.
    cache->lines = lines;
    cache->stamp = stamp;
    cache->loaded = true;

    // A value that reads back as it reads now leaves the file alone.
    const IniLine* present = findEntry(lines, section, key);
    // The new value passes through classify so that both sides are trimmed and unquoted alike:
    // writing "x" in quotes over a plain x changes nothing. This counts as success.
    if (present && present->value == classify(key.trimmed() + QLatin1Char('=') + oneLine).value)
        return 0;
    setEntry(lines, section, key, oneLine);
    if (const int error = writeFileAtomically(filePath, serializeIni(lines, parsed.format)))
        return error;
    // Only after the replacement has succeeded may the cache show the new value; the fresh stamp
    // then spares the next read a reload.
    cache->lines = std::move(lines);
    cache->stamp = FileStamp::of(filePath);
    return 0;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

IniFile& iniFile(const QString& path)
{
    static std::map<QString, std::unique_ptr<IniFile>> files;
    // Ini files are supplied by the user or the installation: their names
    // are matched without regard to case.
    const QFileInfo given(path);
    // The path found on disk is the map key, so differently cased spellings that lead to the same
    // file share one instance and one cache.
    const QString absolute = QFileInfo(paths::findFileNoCase(given.absolutePath(), given.fileName())).absoluteFilePath();
    std::lock_guard guard(gFilesMutex);
    auto& slot = files[absolute];
    // The map owns each instance through a pointer and no entry is removed here, so returned
    // references stay valid as the map grows.
    if (!slot)
        slot = std::make_unique<IniFile>(absolute);
    return *slot;
}

}  // namespace corvala
