#include "platform/registry.h"

#include "platform/atomicfile.h"
#include "platform/programpaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace corvala {

// ---------------------------------------------------------------- values

RegValue RegValue::string(const QString& text, RegType type)
{
    RegValue v;
    v.type = type;
    v.text = text;
    return v;
}

RegValue RegValue::dword(quint32 number)
{
    RegValue v;
    v.type = REG_DWORD;
    v.number = number;
    return v;
}

RegValue RegValue::binary(const QByteArray& bytes)
{
    RegValue v;
    v.type = REG_BINARY;
    v.bytes = bytes;
    return v;
}

QByteArray textToRegistryBytes(const QString& text)
{
    return text.toUtf8();
}

QString registryBytesToText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// ---------------------------------------------------------------- errors

RegistryError::RegistryError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), errorCode(code)
{
}

RegistryError RegistryError::fromErrno(int error)
{
    return RegistryError(error, systemErrorText(error));
}

RegistryError RegistryError::cantWrite()
{
    return RegistryError(ERROR_CANTWRITE, QStringLiteral("The configuration registry key could not be written."));
}

// ---------------------------------------------------------------- places

QString registryRootName(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                         : QStringLiteral("HKEY_CURRENT_USER");
}

QString registryFilePath(RegRoot root)
{
    const QString fileName = root == RegRoot::LocalMachine ? QStringLiteral("HKLM.reg") : QStringLiteral("HKCU.reg");
    const QString shared = qEnvironmentVariable("CORVALAFLEXO_REGISTRY");
    if (!shared.isEmpty())
        return QDir(shared).absoluteFilePath(fileName);
    if (root == RegRoot::LocalMachine)
        return QDir(paths::programDir()).filePath(QStringLiteral("registry/") + fileName);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("CorvalaFlexo/") + fileName);
}

// ---------------------------------------------------------------- model

namespace {

QString normalizedKey(const QString& key)
{
    qsizetype begin = 0;
    qsizetype end = key.size();
    while (begin < end && key.at(begin) == QLatin1Char('\\'))
        ++begin;
    while (end > begin && key.at(end - 1) == QLatin1Char('\\'))
        --end;
    return key.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct KeyEntry {
    QString path;
    std::vector<std::pair<QString, RegValue>> values;

    const RegValue* find(const QString& name) const
    {
        for (const auto& [n, v] : values)
            if (sameName(n, name))
                return &v;
        return nullptr;
    }
    void set(const QString& name, const RegValue& value)
    {
        for (auto& [n, v] : values) {
            if (sameName(n, name)) {
                v = value;
                return;
            }
        }
        values.emplace_back(name, value);
    }
    bool erase(const QString& name)
    {
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (sameName(it->first, name)) {
                values.erase(it);
                return true;
            }
        }
        return false;
    }
};

struct Model {
    std::vector<KeyEntry> keys;

    const KeyEntry* find(const QString& path) const
    {
        for (const KeyEntry& k : keys)
            if (sameName(k.path, path))
                return &k;
        return nullptr;
    }
    KeyEntry* find(const QString& path)
    {
        return const_cast<KeyEntry*>(std::as_const(*this).find(path));
    }
    KeyEntry& findOrAdd(const QString& path)
    {
        if (KeyEntry* k = find(path))
            return *k;
        keys.push_back(KeyEntry{path, {}});
        return keys.back();
    }
    bool exists(const QString& path) const
    {
        if (path.isEmpty() || find(path))
            return true;
        const QString prefix = path + QLatin1Char('\\');
        for (const KeyEntry& k : keys)
            if (k.path.startsWith(prefix, Qt::CaseInsensitive))
                return true;
        return false;
    }
};

// ---------------------------------------------------------------- .reg text

const QLatin1StringView kHeader("Windows Registry Editor Version 5.00");

QString decodeFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16.decode(bytes.mid(2));
    }
    return registryBytesToText(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

// Joins the lines that end with "\" (long hex values) with the next one.
QStringList logicalLines(const QString& text)
{
    QStringList result;
    QString pending;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString piece = pending.isEmpty() ? line : line.trimmed();
        const QString trimmed = piece.trimmed();
        if (!trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char('\\'))) {
            pending += trimmed.left(trimmed.size() - 1);
            continue;
        }
        result << pending + piece;
        pending.clear();
    }
    if (!pending.isEmpty())
        result << pending;
    return result;
}

// A quoted text starting at `pos` (on the opening quote); moves `pos` past
// the closing quote. Nothing when it is not closed.
std::optional<QString> quoted(const QString& line, qsizetype& pos)
{
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            out += line.at(++i);
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> hexBytes(const QString& text)
{
    QByteArray out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    for (const QString& part : t.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        bool ok = false;
        const uint b = p.toUInt(&ok, 16);
        if (!ok || p.size() > 2 || b > 0xFF)
            return std::nullopt;
        out.append(char(b));
    }
    return out;
}

QString utf16Text(const QByteArray& bytes)
{
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

std::optional<RegValue> parseData(const QString& data)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        const auto text = quoted(data, pos);
        if (!text || !data.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegValue::string(*text);
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        const uint n = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        return RegValue::dword(n);
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        const QString kind = data.mid(3, colon - 3);
        RegType type = REG_BINARY;
        if (!kind.isEmpty()) {
            if (!kind.startsWith(QLatin1Char('(')) || !kind.endsWith(QLatin1Char(')')))
                return std::nullopt;
            bool ok = false;
            type = kind.mid(1, kind.size() - 2).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
        }
        const auto bytes = hexBytes(data.mid(colon + 1));
        if (!bytes)
            return std::nullopt;
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            return RegValue::string(utf16Text(*bytes), type);
        if (type == REG_DWORD) {
            if (bytes->size() != 4)
                return std::nullopt;
            const auto* b = reinterpret_cast<const uchar*>(bytes->constData());
            return RegValue::dword(b[0] | (b[1] << 8) | (b[2] << 16) | (quint32(b[3]) << 24));
        }
        RegValue v = RegValue::binary(*bytes);
        v.type = type;
        return v;
    }
    return std::nullopt;
}

struct ParsedValue {
    QString name;
    RegValue value;
};

std::optional<ParsedValue> parseValueLine(const QString& line)
{
    ParsedValue result;
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else if (line.startsWith(QLatin1Char('"'))) {
        const auto name = quoted(line, pos);
        if (!name)
            return std::nullopt;
        result.name = *name;
    } else {
        return std::nullopt;
    }
    const QString rest = line.mid(pos).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return std::nullopt;
    const auto value = parseData(rest.mid(1).trimmed());
    if (!value)
        return std::nullopt;
    result.value = *value;
    return result;
}

bool rootMatches(const QString& name, RegRoot root)
{
    if (root == RegRoot::LocalMachine)
        return sameName(name, QStringLiteral("HKEY_LOCAL_MACHINE")) || sameName(name, QStringLiteral("HKLM"));
    return sameName(name, QStringLiteral("HKEY_CURRENT_USER")) || sameName(name, QStringLiteral("HKCU"));
}

// Lines that cannot be understood are skipped, and so are the values of a
// key of another root; everything else is kept.
Model parseRegFile(const QByteArray& bytes, RegRoot root)
{
    Model model;
    KeyEntry* current = nullptr;
    for (const QString& raw : logicalLines(decodeFile(bytes))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line == kHeader
            || line == QLatin1String("REGEDIT4"))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            current = nullptr;
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 0)
                continue;
            const QString inner = line.mid(1, close - 1);
            const qsizetype slash = inner.indexOf(QLatin1Char('\\'));
            const QString rootName = slash < 0 ? inner : inner.left(slash);
            if (!rootMatches(rootName, root))
                continue;
            current = &model.findOrAdd(normalizedKey(slash < 0 ? QString() : inner.mid(slash + 1)));
            continue;
        }
        if (!current)
            continue;
        if (const auto parsed = parseValueLine(line))
            current->set(parsed->name, parsed->value);
    }
    return model;
}

QString quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Hex data wrapped as the registry editor wraps it, lines of about 80 columns.
QString hexData(const QString& prefix, const QByteArray& bytes)
{
    QString out = prefix;
    qsizetype column = prefix.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString item = QString::asprintf("%02x", uchar(bytes.at(i)));
        if (i + 1 < bytes.size())
            item += QLatin1Char(',');
        if (column + item.size() > 77 && i + 1 < bytes.size()) {
            out += QLatin1String("\\\n  ");
            column = 2;
        }
        out += item;
        column += item.size();
    }
    return out;
}

QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append('\0').append('\0');
    return bytes;
}

bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

QString valueLine(const QString& name, const RegValue& value)
{
    const QString lead = (name.isEmpty() ? QStringLiteral("@") : quote(name)) + QLatin1Char('=');
    switch (value.type) {
    case REG_SZ:
        // Line breaks cannot stand in a quoted value: such texts go as hex(1).
        if (hasControlCharacters(value.text))
            return hexData(lead + QLatin1String("hex(1):"), utf16Bytes(value.text));
        return lead + quote(value.text);
    case REG_EXPAND_SZ:
        return hexData(lead + QLatin1String("hex(2):"), utf16Bytes(value.text));
    case REG_DWORD:
        return lead + QString::asprintf("dword:%08x", value.number);
    case REG_BINARY:
        return hexData(lead + QLatin1String("hex:"), value.bytes);
    default:
        return hexData(lead + QString::asprintf("hex(%x):", value.type), value.bytes);
    }
}

QByteArray serialize(const Model& model, RegRoot root)
{
    QString out = QString(kHeader) + QLatin1String("\n\n");
    const QString rootName = registryRootName(root);
    for (const KeyEntry& key : model.keys) {
        out += QLatin1Char('[') + rootName;
        if (!key.path.isEmpty())
            out += QLatin1Char('\\') + key.path;
        out += QLatin1String("]\n");
        for (const auto& [name, value] : key.values)
            out += valueLine(name, value) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

std::mutex gFilesMutex;

}  // namespace

// ---------------------------------------------------------------- the file

struct RegistryFile::Cache {
    std::mutex mutex;
    FileStamp stamp;
    Model model;
    bool loaded = false;

    // Brings the model up to date with the file; a file that cannot be read
    // reads as empty (reads never fail towards the caller).
    void refresh(const QString& path, RegRoot root)
    {
        const FileStamp now = FileStamp::of(path);
        if (loaded && now == stamp)
            return;
        const FileRead read = readWholeFile(path);
        model = read.error ? Model{} : parseRegFile(read.contents, root);
        stamp = now;
        loaded = true;
    }
};

RegistryFile::RegistryFile(RegRoot root, QString path)
    : rootKey(root), filePath(std::move(path)), cache(std::make_unique<Cache>())
{
}

RegistryFile::~RegistryFile() = default;

namespace {

// The read-modify-write of one change: the file is read again under the
// folder's update lock, so a value another writer stored meanwhile is kept.
template <class Change>
auto applyChange(RegistryFile::Cache& cache, const QString& path, RegRoot root, Change&& change)
{
    std::lock_guard guard(cache.mutex);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw RegistryError::fromErrno(errno ? errno : EACCES);
    FileUpdateLock lock(path);
    const FileStamp stamp = FileStamp::of(path);
    const FileRead read = readWholeFile(path);
    if (read.error && read.error != ENOENT)
        throw RegistryError::fromErrno(read.error);  // never overwrite what cannot be read
    Model model = read.error ? Model{} : parseRegFile(read.contents, root);
    cache.model = model;
    cache.stamp = stamp;
    cache.loaded = true;

    const auto [changed, result] = change(model);
    if (changed) {
        if (const int error = writeFileAtomically(path, serialize(model, root)))
            throw RegistryError::fromErrno(error);
        cache.model = std::move(model);
        cache.stamp = FileStamp::of(path);
    }
    return result;
}

}  // namespace

bool RegistryFile::keyExists(const QString& key) const
{
    std::lock_guard guard(cache->mutex);
    cache->refresh(filePath, rootKey);
    return cache->model.exists(normalizedKey(key));
}

std::optional<RegValue> RegistryFile::value(const QString& key, const QString& name) const
{
    std::lock_guard guard(cache->mutex);
    cache->refresh(filePath, rootKey);
    const KeyEntry* entry = cache->model.find(normalizedKey(key));
    if (!entry)
        return std::nullopt;
    const RegValue* v = entry->find(name);
    return v ? std::optional<RegValue>(*v) : std::nullopt;
}

QStringList RegistryFile::valueNames(const QString& key) const
{
    std::lock_guard guard(cache->mutex);
    cache->refresh(filePath, rootKey);
    QStringList names;
    if (const KeyEntry* entry = cache->model.find(normalizedKey(key)))
        for (const auto& [name, value] : entry->values)
            names << name;
    return names;
}

void RegistryFile::createKey(const QString& key)
{
    const QString path = normalizedKey(key);
    applyChange(*cache, filePath, rootKey, [&](Model& model) {
        const bool added = !model.find(path);
        if (added)
            model.findOrAdd(path);
        return std::pair{added, 0};
    });
}

void RegistryFile::setValue(const QString& key, const QString& name, const RegValue& value)
{
    const QString path = normalizedKey(key);
    applyChange(*cache, filePath, rootKey, [&](Model& model) {
        model.findOrAdd(path).set(name, value);
        return std::pair{true, 0};
    });
}

bool RegistryFile::deleteValue(const QString& key, const QString& name)
{
    const QString path = normalizedKey(key);
    return applyChange(*cache, filePath, rootKey, [&](Model& model) {
        KeyEntry* entry = model.find(path);
        const bool removed = entry && entry->erase(name);
        return std::pair{removed, removed};
    });
}

void RegistryFile::checkWritable() const
{
    if (const int error = probeWritable(filePath))
        throw RegistryError::fromErrno(error);
}

RegistryFile& registryFile(RegRoot root)
{
    static std::map<QString, std::unique_ptr<RegistryFile>> files;
    const QString path = registryFilePath(root);
    std::lock_guard guard(gFilesMutex);
    auto& slot = files[path];
    if (!slot)
        slot = std::make_unique<RegistryFile>(root, path);
    return *slot;
}

// ---------------------------------------------------------------- keys

RegKey::RegKey(RegistryFile& f, QString path, bool canWrite) : file(&f), keyPath(std::move(path)), writable(canWrite) {}

std::optional<RegKey> RegKey::openReadOnly(RegRoot root, const QString& path)
{
    RegistryFile& f = registryFile(root);
    const QString key = normalizedKey(path);
    if (!f.keyExists(key))
        return std::nullopt;
    return RegKey(f, key, false);
}

RegKey RegKey::openForWrite(RegRoot root, const QString& path)
{
    RegistryFile& f = registryFile(root);
    const QString key = normalizedKey(path);
    if (f.keyExists(key))
        f.checkWritable();
    else
        f.createKey(key);
    return RegKey(f, key, true);
}

std::optional<RegValue> RegKey::value(const QString& name) const
{
    return file->value(keyPath, name);
}

RegType RegKey::valueType(const QString& name) const
{
    const auto v = value(name);
    return v ? v->type : REG_NONE;
}

QStringList RegKey::valueNames() const
{
    return file->valueNames(keyPath);
}

void RegKey::setValue(const QString& name, const RegValue& v) const
{
    if (!writable)
        throw RegistryError::fromErrno(EACCES);
    file->setValue(keyPath, name, v);
}

bool RegKey::deleteValue(const QString& name) const
{
    if (!writable)
        throw RegistryError::fromErrno(EACCES);
    return file->deleteValue(keyPath, name);
}

}  // namespace corvala
