#pragma once
// Where the grids keep their column widths between runs: under HKEY_CURRENT_USER
// <key>\<section>, one integer value "Col" + column number per column. The
// grids reach the store only through this interface, so tests can count and
// inspect what a grid saves.

#include <QString>
#include <optional>

namespace corvala {

class ColumnWidthStore {
public:
    virtual ~ColumnWidthStore();
    // The stored width of one column; nothing when none is stored (or it
    // cannot be read: a missing width never stops a window).
    virtual std::optional<int> loadWidth(const QString& key, const QString& section, int column) = 0;
    // Raises with the registry's message when the value cannot be stored.
    virtual void saveWidth(const QString& key, const QString& section, int column, int width) = 0;
};

// The store in force; until one is installed, the registry (HKEY_CURRENT_USER).
ColumnWidthStore& columnWidthStore();
// Installs a store (not owned); nullptr restores the registry.
void setColumnWidthStore(ColumnWidthStore* store);

// The registry value name of a column's width.
QString columnWidthValueName(int column);
// The registry key that holds a grid's widths: the key with the section below it.
QString columnWidthKeyPath(const QString& key, const QString& section);

// Installs a store for the lifetime of the scope and restores the previous.
class ScopedColumnWidthStore {
public:
    explicit ScopedColumnWidthStore(ColumnWidthStore& store);
    ~ScopedColumnWidthStore();
    ScopedColumnWidthStore(const ScopedColumnWidthStore&) = delete;
    ScopedColumnWidthStore& operator=(const ScopedColumnWidthStore&) = delete;

private:
    ColumnWidthStore* previous;
};

}  // namespace corvala
