#pragma once
// The registry's keys and values in memory and their ".reg" text: the model
// a registry file is read into and written from. Lookups are indexed by the
// case-folded name, so reading a file takes time in proportion to its size.

#include "platform/registry.h"

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace corvala::regformat {

// "a\b\" and "\a\b" name the key "a\b".
QString normalizedKey(const QString& key);
// Key and value names the text format can hold: no line breaks.
bool storableName(const QString& name);

struct KeyEntry {
    QString path;
    std::vector<std::pair<QString, RegValue>> values;  // in the order they were added

    const RegValue* find(const QString& name) const;
    void set(const QString& name, const RegValue& value);
    bool erase(const QString& name);

    // The key's lines in the file, made again only after the key changed, so
    // that writing a file costs in proportion to what changed in it.
    const QByteArray& text(RegRoot root) const;

private:
    void rebuildIndex();
    QHash<QString, size_t> index;  // folded name -> position in values, for keys with many
    mutable QByteArray lines;
};

// A value larger than this is no setting of the program's: it is not read
// (and a write of the file leaves it out, keeping the file as it was beside).
inline constexpr qsizetype kLargestValueBytes = 1024 * 1024;

// How many keys have been turned into text (for the tests of the cost of a write).
quint64 keysSerialized();

struct Model {
    std::vector<KeyEntry> keys;  // in the order they were added

    const KeyEntry* find(const QString& path) const;
    KeyEntry* find(const QString& path);
    KeyEntry& findOrAdd(const QString& path);
    // The key or one below it exists; the root always does.
    bool exists(const QString& path) const;

private:
    QHash<QString, size_t> index;  // folded path -> position in keys
    QSet<QString> ancestors;       // folded paths of every key's parents
};

struct ParsedFile {
    Model model;
    // Lines that were not understood, or that belong to another root, or
    // that hold a value that is too large: a write from this model would drop
    // them.
    int linesLeftOut = 0;
    // One text for each value that was too large to be read.
    QStringList valuesRefused;
};

ParsedFile parseRegFile(const QByteArray& bytes, RegRoot root);
QByteArray serialize(const Model& model, RegRoot root);

}  // namespace corvala::regformat
