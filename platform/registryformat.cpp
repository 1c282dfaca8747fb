/*
 * Turns .reg text into a model of keys and values, and the model back into text. Reading decodes
 * the bytes, joins continued lines and files each value under the key header above it; lines that
 * cannot be used are counted, not raised as errors. Names are found without regard to case. Each
 * key keeps the text it last produced and drops it when its values change, so writing formats the
 * changed keys alone. The model has no lock of its own: the stores in registry.cpp guard it with
 * their cache mutex.
 */
#include "platform/registryformat.h"

#include <QStringDecoder>

#include <atomic>
#include <optional>

namespace corvala::regformat {

namespace {
QString folded(const QString& name)
{
    return name.toCaseFolded();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

// Strips "\" from both ends and leaves the inner ones: "\Software\App\" becomes "Software\App". A
// path of separators alone becomes the empty path, which stands for the root.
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

// The file is split into lines before quotes are looked at, so a line break inside a name would
// cut its entry in two. Escaping does not help, as quote() handles only "\" and the quotation
// mark.
bool storableName(const QString& name)
{
    return !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

// ---------------------------------------------------------------- model

// Most keys hold a handful of values: they are searched in place, and only
// a key with many values gets an index.
constexpr size_t kValuesSearchedInPlace = 8;

// An empty index means the values are searched one by one; otherwise the index gives the position
// in `values`. The pointer leads into `values`, so a later set or erase can leave it dangling.
const RegValue* KeyEntry::find(const QString& name) const
{
    if (index.isEmpty()) {
        for (const auto& [n, v] : values)
            if (sameName(n, name))
                return &v;
        return nullptr;
    }
    const auto it = index.constFind(folded(name));
    return it == index.cend() ? nullptr : &values[*it].second;
}

void KeyEntry::set(const QString& name, const RegValue& value)
{
    // The cached text no longer matches once a value changes; without this, text() would hand the
    // old lines to the next write.
    lines.clear();
    // A name already present keeps its place and its first spelling, and only the value is
    // replaced. When a file names a value twice under one key, the later line therefore wins.
    if (const RegValue* existing = find(name)) {
        *const_cast<RegValue*>(existing) = value;
        return;
    }
    values.emplace_back(name, value);
    // The ninth value builds the index for all nine; from then on each new value adds its own
    // position.
    if (!index.isEmpty())
        index.insert(folded(name), values.size() - 1);
    else if (values.size() > kValuesSearchedInPlace)
        rebuildIndex();
}

bool KeyEntry::erase(const QString& name)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (sameName(it->first, name)) {
            lines.clear();
            values.erase(it);
            // Erasing moves every later value down by one, so the stored positions are stale. The
            // index is built again only while more than eight values remain; going from nine to
            // eight returns to searching in place.
            index.clear();
            if (values.size() > kValuesSearchedInPlace)
                rebuildIndex();
            return true;
        }
    }
    return false;
}

void KeyEntry::rebuildIndex()
{
    index.clear();
    for (size_t i = 0; i < values.size(); ++i)
        index.insert(folded(values[i].first), i);
}

const KeyEntry* Model::find(const QString& path) const
{
    const auto it = index.constFind(folded(path));
    return it == index.cend() ? nullptr : &keys[*it];
}

KeyEntry* Model::find(const QString& path)
{
    return const_cast<KeyEntry*>(std::as_const(*this).find(path));
}

KeyEntry& Model::findOrAdd(const QString& path)
{
    if (KeyEntry* k = find(path))
        return *k;
    const QString key = folded(path);
    // The position is taken before the key is appended, so it is the index the new entry is about
    // to get.
    index.insert(key, keys.size());
    // Records each parent path: for "a\b\c" these are "a" and "a\b". They count as existing
    // although they have no entry of their own.
    for (qsizetype slash = key.indexOf(QLatin1Char('\\')); slash >= 0;
         slash = key.indexOf(QLatin1Char('\\'), slash + 1))
        ancestors.insert(key.left(slash));
    KeyEntry& added = keys.emplace_back();
    added.path = path;
    return added;
}

// True for the root, for a key with an entry and for a parent of one. find() returns null for a
// mere parent, so "exists" does not promise an entry to read values from.
bool Model::exists(const QString& path) const
{
    return path.isEmpty() || find(path) || ancestors.contains(folded(path));
}

// ---------------------------------------------------------------- .reg text

namespace {

const QLatin1StringView kHeader("Windows Registry Editor Version 5.00");

// Accepts UTF-16 with its byte-order mark, and UTF-8 with or without one. KeyEntry::text()
// produces UTF-8, so a UTF-16 file changes its encoding at the first write.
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
        // Only continuation lines lose their indent here, so "hex:01,\" followed by "  02" joins
        // to "hex:01,02".
        QString piece = pending.isEmpty() ? line : line.trimmed();
        const QString trimmed = piece.trimmed();
        // A key header is never joined to the next line, whatever it ends with.
        if (!trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char('\\'))) {
            pending += trimmed.left(trimmed.size() - 1);
            continue;
        }
        result << pending + piece;
        pending.clear();
    }
    // A file that ends in the middle of a continued value still yields what was gathered, and the
    // value parser decides on it.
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

// Empty text is a valid value of no bytes. Otherwise each part between commas must be one or two
// hex digits, so "1,ff" gives two bytes, while "100" or a comma at the end refuses the whole
// value.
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

// The stored UTF-16 code units as they stand: a leading ff,fe or fe,ff is a
// character of the text, not a byte-order mark. Only the one terminator the
// writer adds is taken off, so a text that itself ends in NUL keeps it.
QString utf16Text(const QByteArray& bytes)
{
    // Two bytes make one code unit, low byte first: 41,00 is "A". An odd last byte is ignored.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(char16_t(b[2 * i] | (b[2 * i + 1] << 8)));
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// Reads what stands after "=": a quoted text, "dword:" or "hex". Anything else gives nothing, and
// the caller counts the line as left out.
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
        // The type number stands in brackets and is hexadecimal: "hex(2):" has its colon at 6, so
        // kind is "(2)" and the type 2. Plain "hex:" leaves kind empty and means REG_BINARY.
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
        // A number in hex form is little-endian and needs exactly four bytes: 0a,00,00,00 is 10.
        // The top byte is widened to quint32 first, because shifting it as an int could overflow.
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
    // "@" is the key's default value, kept under the empty name; valueLine() writes that name as
    // "@" again.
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

// The short root names are accepted on reading only; text() writes the name given by
// registryRootName().
bool rootMatches(const QString& name, RegRoot root)
{
    if (root == RegRoot::LocalMachine)
        return sameName(name, QStringLiteral("HKEY_LOCAL_MACHINE")) || sameName(name, QStringLiteral("HKLM"));
    return sameName(name, QStringLiteral("HKEY_CURRENT_USER")) || sameName(name, QStringLiteral("HKCU"));
}

}  // namespace

namespace {

// The size held against the limit: a text of 600,000 code units counts as 1,200,000 bytes. A
// REG_DWORD counts as 0, since its `bytes` is empty.
qsizetype storedSize(const RegValue& value)
{
    // As Windows keeps them: texts in UTF-16.
    return value.type == REG_SZ || value.type == REG_EXPAND_SZ ? value.text.size() * 2 : value.bytes.size();
}

// A line this long holds a value over the limit whatever its form (hex
// takes about three characters a byte), and is not parsed at all.
constexpr qsizetype kLongestValueLine = 4 * kLargestValueBytes;

QString refusedValueText(const QString& key, const QString& line, qsizetype bytes)
{
    qsizetype pos = 0;
    // Only the first 1024 characters are searched for the name, as the line may be megabytes long.
    // A name not closed by then is shown as "?", and the default value as an empty name.
    const std::optional<QString> name = line.startsWith(QLatin1Char('"')) ? quoted(line.left(1024), pos) : QString();
    return QStringLiteral("the value \"%1\" of key %2 holds %3 MB, more than the %4 MB a value may hold")
        .arg(name.value_or(QStringLiteral("?")), key)
        .arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
        .arg(kLargestValueBytes / (1024 * 1024));
}

}  // namespace

// Lines that cannot be understood are skipped, and so are the values of a
// key of another root and values too large to be settings; everything else
// is kept. The skipped ones are counted.
ParsedFile parseRegFile(const QByteArray& bytes, RegRoot root)
{
    ParsedFile parsed;
    Model& model = parsed.model;
    KeyEntry* current = nullptr;
    for (const QString& raw : logicalLines(decodeFile(bytes))) {
        // Checked before trimming and parsing, so an oversized line costs neither. Outside a key
        // such a line falls through and is simply counted as left out.
        if (current && raw.size() > kLongestValueLine) {
            ++parsed.linesLeftOut;
            parsed.valuesRefused << refusedValueText(current->path, raw.trimmed(), raw.size());
            continue;
        }
        const QString line = raw.trimmed();
        // These lines are not counted as left out, and the model does not hold them.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line == kHeader
            || line == QLatin1String("REGEDIT4"))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Cleared before the header is checked, so values below a refused header are counted
            // as left out instead of landing in the key before it.
            current = nullptr;
            // The last bracket is taken because a key name may contain "]": in "[HKCU\a]b]" the
            // key is "a]b".
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            const QString inner = line.mid(1, close - 1);
            const qsizetype slash = inner.indexOf(QLatin1Char('\\'));
            if (close < 0 || !rootMatches(slash < 0 ? inner : inner.left(slash), root)) {
                ++parsed.linesLeftOut;
                continue;
            }
            // Keys this store made always end the line with the bracket.
            current = &model.findOrAdd(normalizedKey(slash < 0 ? QString() : inner.mid(slash + 1)));
            continue;
        }
        const auto value = current ? parseValueLine(line) : std::nullopt;
        if (value && storedSize(value->value) > kLargestValueBytes) {
            ++parsed.linesLeftOut;
            parsed.valuesRefused << refusedValueText(current->path, line, storedSize(value->value));
        } else if (value) {
            current->set(value->name, value->value);
        } else {
            ++parsed.linesLeftOut;
        }
    }
    return parsed;
}

namespace {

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
        // An item that would pass column 77 starts a new line, but the last byte never does. With
        // a prefix of 8 characters, the first line takes 23 bytes (8 + 23 * 3 = 77) and each full
        // line after it 25 (2 + 25 * 3 = 77).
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
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // The terminator is added even when the text itself ends in NUL; utf16Text() takes exactly one
    // off again.
    bytes.append('\0').append('\0');
    return bytes;
}

// Texts a quoted value cannot carry through the UTF-8 file: control
// characters (line breaks) and halves of surrogate pairs.
bool needsHex(const QString& text)
{
    // Both halves of a well-formed pair count as surrogates too, so a text with an emoji goes as
    // hex, and so does one with a tab.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.isSurrogate())
            return true;
    return false;
}

// Each form written here is one parseData() reads back to the same type and content; a change to
// one side needs the matching change on the other.
QString valueLine(const QString& name, const RegValue& value)
{
    const QString lead = (name.isEmpty() ? QStringLiteral("@") : quote(name)) + QLatin1Char('=');
    switch (value.type) {
    case REG_SZ:
        // Line breaks cannot stand in a quoted value: such texts go as hex(1).
        if (needsHex(value.text))
            return hexData(lead + QLatin1String("hex(1):"), utf16Bytes(value.text));
        return lead + quote(value.text);
    // Always in hex, because a quoted value is read back as REG_SZ and the type would be lost.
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

}  // namespace

namespace {
// Atomic because the stores of the two roots have separate locks and may turn keys into text at
// the same time.
std::atomic<quint64> serializedKeys{0};
}  // namespace

quint64 keysSerialized()
{
    return serializedKeys.load();
}

// The text starts with the key's header, so it is never empty and empty `lines` can stand for "not
// built". The cache does not record the root: one model must be written with the same root each
// time.
const QByteArray& KeyEntry::text(RegRoot root) const
{
    if (!lines.isEmpty())
        return lines;
    ++serializedKeys;
    QString out = QLatin1Char('[') + registryRootName(root);
    if (!path.isEmpty())
        out += QLatin1Char('\\') + path;
    out += QLatin1String("]\n");
    for (const auto& [name, value] : values)
        out += valueLine(name, value) + QLatin1Char('\n');
    out += QLatin1Char('\n');
    lines = out.toUtf8();
    return lines;
}

QByteArray serialize(const Model& model, RegRoot root)
{
    QByteArray out = QByteArray(kHeader.data(), kHeader.size()) + "\n\n";
    // The first pass builds the missing texts and adds up their sizes; the second appends the
    // cached ones into a buffer reserved once.
    qsizetype size = out.size();
    for (const KeyEntry& key : model.keys)
        size += key.text(root).size();
    out.reserve(size);
    for (const KeyEntry& key : model.keys)
        out += key.text(root);
    return out;
}

}  // namespace corvala::regformat
