#include "platform/registry.h"

#include "platform/atomicfile.h"
#include "platform/programpaths.h"
#include "platform/registryformat.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <functional>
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

RegistryError::RegistryError(int code, const QString& message, QString file)
    : std::runtime_error(message.toStdString()), errorCode(code), filePath(std::move(file))
{
}

RegistryError RegistryError::fromErrno(int error, const QString& file)
{
    return RegistryError(error, systemErrorText(error), file);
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

namespace {

using namespace regformat;

// The stores and what they hold live until the process ends: a window that
// saves its placement while the process goes down (the display gone, exit()
// called under the event loop) must still find them whole.
std::mutex& filesMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// ---- damaged files

inline constexpr int ERROR_INVALID_PARAMETER = 87;

struct DamageReports {
    std::mutex mutex;
    QStringList pending;
    QSet<QString> told;  // values refused on reading are told once each
    std::function<bool(const QString&)> reporter;
};

DamageReports& damageReports()
{
    static auto* reports = new DamageReports;
    return *reports;
}

// Hands the waiting reports to the reporter, outside every store's lock; the
// ones it cannot take yet wait for the next chance.
void deliverDamageReports()
{
    DamageReports& reports = damageReports();
    std::unique_lock guard(reports.mutex);
    if (!reports.reporter)
        return;
    const std::function<bool(const QString&)> reporter = reports.reporter;
    QStringList waiting;
    std::swap(waiting, reports.pending);
    guard.unlock();
    QStringList kept;
    for (const QString& text : waiting)
        if (!reporter(text))
            kept << text;
    guard.lock();
    reports.pending = kept + reports.pending;
}

// The first free "<file>.bad", "<file>.bad.2", ...; an earlier copy of the
// same bytes is reused, so a damage is kept and told only once.
std::optional<QString> damageCopyName(const QString& path, const QByteArray& contents)
{
    for (int n = 1;; ++n) {
        const QString name = path + (n == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(n));
        const FileRead existing = readWholeFile(name);
        if (existing.error == ENOENT)
            return name;
        if (!existing.error && existing.contents == contents)
            return std::nullopt;
    }
}

// Before a write drops lines that could not be read, the file as it was is
// kept beside it and the user is told where.
void keepDamagedFile(const QString& path, const QByteArray& contents)
{
    const std::optional<QString> copy = damageCopyName(path, contents);
    if (!copy)
        return;
    if (const int error = writeFileAtomically(*copy, contents))
        throw RegistryError::fromErrno(error, *copy);
    DamageReports& reports = damageReports();
    std::lock_guard guard(reports.mutex);
    reports.pending << QStringLiteral("Registry file %1 has lines that cannot be read; they are left out. "
                                      "The file as it was is kept in %2")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(*copy));
}

void noteRefusedValues(const QString& path, const QStringList& refused)
{
    if (refused.isEmpty())
        return;
    DamageReports& reports = damageReports();
    std::lock_guard guard(reports.mutex);
    for (const QString& value : refused) {
        const QString text =
            QStringLiteral("Registry file %1: %2; it is not read").arg(QDir::toNativeSeparators(path), value);
        if (!reports.told.contains(text)) {
            reports.told.insert(text);
            reports.pending << text;
        }
    }
}

bool damageReportsWaiting()
{
    DamageReports& reports = damageReports();
    std::lock_guard guard(reports.mutex);
    return !reports.pending.isEmpty() && reports.reporter;
}

// A read found a value too large to be read: told as soon as it can be.
void deliverRefusalReports()
{
    if (damageReportsWaiting())
        deliverDamageReports();
}

void checkStorableName(const QString& name)
{
    if (!storableName(name))
        throw RegistryError(ERROR_INVALID_PARAMETER, QStringLiteral("The parameter is incorrect."));
}

}  // namespace

void setRegistryDamageReporter(std::function<bool(const QString&)> reporter)
{
    {
        std::lock_guard guard(damageReports().mutex);
        damageReports().reporter = std::move(reporter);
    }
    deliverDamageReports();
}

// ---------------------------------------------------------------- the file

struct RegistryFile::Cache {
    std::mutex mutex;
    FileStamp stamp;
    Model model;
    bool loaded = false;
    // The file holds lines the model left out: the next write keeps it aside.
    bool linesLeftOut = false;

    // Brings the model up to date with the file; a file that cannot be read
    // reads as empty (reads never fail towards the caller).
    void refresh(const QString& path, RegRoot root)
    {
        const FileStamp now = FileStamp::of(path);
        if (loaded && now == stamp)
            return;
        const FileRead read = readWholeFile(path);
        ParsedFile parsed = read.error ? ParsedFile{} : parseRegFile(read.contents, root);
        noteRefusedValues(path, parsed.valuesRefused);
        take(std::move(parsed), now);
    }

    void take(ParsedFile&& parsed, const FileStamp& now)
    {
        model = std::move(parsed.model);
        linesLeftOut = parsed.linesLeftOut > 0;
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
        throw RegistryError::fromErrno(errno ? errno : EACCES, path);
    FileUpdateLock lock(path);
    const FileStamp stamp = FileStamp::of(path);
    // The file as this store last read or wrote it needs no reading again:
    // a write then costs what the change costs, not what the file holds.
    if (!cache.loaded || !(stamp == cache.stamp) || cache.linesLeftOut) {
        const FileRead read = readWholeFile(path);
        if (read.error && read.error != ENOENT)
            throw RegistryError::fromErrno(read.error, path);  // never overwrite what cannot be read
        ParsedFile parsed = read.error ? ParsedFile{} : parseRegFile(read.contents, root);
        noteRefusedValues(path, parsed.valuesRefused);
        if (parsed.linesLeftOut > 0) {
            // Kept aside before anything is dropped, whether or not this change is stored.
            Model model = parsed.model;
            const auto [changed, result] = change(model);
            if (!changed) {
                cache.take(std::move(parsed), stamp);
                return result;
            }
            keepDamagedFile(path, read.contents);
            if (const int error = writeFileAtomically(path, serialize(model, root)))
                throw RegistryError::fromErrno(error, path);
            parsed.model = std::move(model);
            parsed.linesLeftOut = 0;
            cache.take(std::move(parsed), FileStamp::of(path));
            return result;
        }
        cache.take(std::move(parsed), stamp);
    }

    // Changed in place, not on a copy of the whole model: a write the disk
    // refuses leaves the file as it was, and the store reads it again.
    const auto [changed, result] = change(cache.model);
    if (changed) {
        if (const int error = writeFileAtomically(path, serialize(cache.model, root))) {
            cache.loaded = false;
            throw RegistryError::fromErrno(error, path);
        }
        cache.stamp = FileStamp::of(path);
    }
    return result;
}

}  // namespace

bool RegistryFile::keyExists(const QString& key) const
{
    bool exists = false;
    {
        std::lock_guard guard(cache->mutex);
        cache->refresh(filePath, rootKey);
        exists = cache->model.exists(normalizedKey(key));
    }
    deliverRefusalReports();
    return exists;
}

std::optional<RegValue> RegistryFile::value(const QString& key, const QString& name) const
{
    std::optional<RegValue> found;
    {
        std::lock_guard guard(cache->mutex);
        cache->refresh(filePath, rootKey);
        if (const KeyEntry* entry = cache->model.find(normalizedKey(key)))
            if (const RegValue* v = entry->find(name))
                found = *v;
    }
    deliverRefusalReports();
    return found;
}

QStringList RegistryFile::valueNames(const QString& key) const
{
    QStringList names;
    {
        std::lock_guard guard(cache->mutex);
        cache->refresh(filePath, rootKey);
        if (const KeyEntry* entry = cache->model.find(normalizedKey(key)))
            for (const auto& [name, value] : entry->values)
                names << name;
    }
    deliverRefusalReports();
    return names;
}

void RegistryFile::createKey(const QString& key)
{
    const QString path = normalizedKey(key);
    checkStorableName(path);
    applyChange(*cache, filePath, rootKey, [&](Model& model) {
        const bool added = !model.find(path);
        if (added)
            model.findOrAdd(path);
        return std::pair{added, 0};
    });
    deliverDamageReports();
}

void RegistryFile::setValue(const QString& key, const QString& name, const RegValue& value)
{
    const QString path = normalizedKey(key);
    checkStorableName(path);
    checkStorableName(name);
    // A value stored as it stands already is not written again: the file
    // keeps its bytes, and a disk that refuses writes is not asked.
    applyChange(*cache, filePath, rootKey, [&](Model& model) {
        if (const KeyEntry* entry = model.find(path))
            if (const RegValue* stored = entry->find(name); stored && *stored == value)
                return std::pair{false, 0};
        model.findOrAdd(path).set(name, value);
        return std::pair{true, 0};
    });
    deliverDamageReports();
}

bool RegistryFile::deleteValue(const QString& key, const QString& name)
{
    const QString path = normalizedKey(key);
    const bool removed = applyChange(*cache, filePath, rootKey, [&](Model& model) {
        KeyEntry* entry = model.find(path);
        const bool removed = entry && entry->erase(name);
        return std::pair{removed, removed};
    });
    deliverDamageReports();
    return removed;
}

void RegistryFile::checkWritable() const
{
    if (const int error = probeWritable(filePath))
        throw RegistryError::fromErrno(error, filePath);
}

void RegistryFile::removeStaleTemporaries() const
{
    removeStaleTemporaryFiles(filePath);
}

RegistryFile& registryFile(RegRoot root)
{
    static auto* files = new std::map<QString, std::unique_ptr<RegistryFile>>;
    const QString path = registryFilePath(root);
    std::lock_guard guard(filesMutex());
    auto& slot = (*files)[path];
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
        throw RegistryError::fromErrno(EACCES, file->path());
    file->setValue(keyPath, name, v);
}

bool RegKey::deleteValue(const QString& name) const
{
    if (!writable)
        throw RegistryError::fromErrno(EACCES, file->path());
    return file->deleteValue(keyPath, name);
}

}  // namespace corvala
