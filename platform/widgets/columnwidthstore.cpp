/*
 * Loads and saves grid column widths through a replaceable store. Callers get the store in force
 * from columnWidthStore(): the installed one if the shared pointer is set, otherwise a single
 * registry-backed object. Its load and save build the key path and value name with the same
 * helpers, so a saved width is found again.
 */
#include "platform/widgets/columnwidthstore.h"

#include "platform/registry.h"

#include <algorithm>
#include <limits>

namespace corvala {

namespace {

// Widths are written as REG_DWORD; a width kept as a decimal text (as an
// older grid wrote it) is read as well.
class RegistryColumnWidths : public ColumnWidthStore {
public:
    std::optional<int> loadWidth(const QString& key, const QString& section, int column) override
    {
        const auto opened = RegKey::openReadOnly(HKEY_CURRENT_USER, columnWidthKeyPath(key, section));
        if (!opened)
            return std::nullopt;
        const auto value = opened->value(columnWidthValueName(column));
        if (!value)
            return std::nullopt;
        // A number above 2147483647 does not fit an int and counts as no stored width.
        if (value->type == REG_DWORD)
            return value->number <= quint32(std::numeric_limits<int>::max()) ? std::optional<int>(int(value->number))
                                                                           : std::nullopt;
        if (value->type == REG_SZ || value->type == REG_EXPAND_SZ) {
            bool ok = false;
            const int width = value->text.trimmed().toInt(&ok);
            // " 80 " gives 80; "abc" or "-5" gives nothing, like a missing value.
            return ok && width >= 0 ? std::optional<int>(width) : std::nullopt;
        }
        return std::nullopt;
    }

    void saveWidth(const QString& key, const QString& section, int column, int width) override
    {
        // Without the clamp, -1 would be stored as 4294967295, which loadWidth rejects.
        RegKey::openForWrite(HKEY_CURRENT_USER, columnWidthKeyPath(key, section))
            .setDword(columnWidthValueName(column), quint32(std::max(0, width)));
    }
};

ColumnWidthStore* installedStore = nullptr;

ColumnWidthStore& defaultStore()
{
    static RegistryColumnWidths store;
    return store;
}

}  // namespace

ColumnWidthStore::~ColumnWidthStore() = default;

ColumnWidthStore& columnWidthStore()
{
    return installedStore ? *installedStore : defaultStore();
}

void setColumnWidthStore(ColumnWidthStore* store)
{
    installedStore = store;
}

QString columnWidthValueName(int column)
{
    return QStringLiteral("Col") + QString::number(column);
}

QString columnWidthKeyPath(const QString& key, const QString& section)
{
    QString path = key;
    // Stripped so that the join adds just one separator: "Grids\\" and "Main" give "Grids\Main".
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (section.isEmpty())
        return path;
    return path + QLatin1Char('\\') + section;
}

// Only the address is kept, so the store must outlive the scope. Nested scopes must end innermost
// first, as each puts back the pointer it found.
ScopedColumnWidthStore::ScopedColumnWidthStore(ColumnWidthStore& store) : previous(installedStore)
{
    installedStore = &store;
}

ScopedColumnWidthStore::~ScopedColumnWidthStore()
{
    installedStore = previous;
}

}  // namespace corvala
