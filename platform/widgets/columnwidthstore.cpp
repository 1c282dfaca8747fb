#include "platform/widgets/columnwidthstore.h"

namespace corvala {

namespace {

// Stands in for the registry until the registry store is wired in: keeps
// nothing, so every grid starts with its designed widths.
class UnstoredColumnWidths : public ColumnWidthStore {
public:
    std::optional<int> loadWidth(const QString&, const QString&, int) override { return std::nullopt; }
    void saveWidth(const QString&, const QString&, int, int) override {}
};

ColumnWidthStore* installedStore = nullptr;

ColumnWidthStore& defaultStore()
{
    static UnstoredColumnWidths store;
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
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (section.isEmpty())
        return path;
    return path + QLatin1Char('\\') + section;
}

ScopedColumnWidthStore::ScopedColumnWidthStore(ColumnWidthStore& store) : previous(installedStore)
{
    installedStore = &store;
}

ScopedColumnWidthStore::~ScopedColumnWidthStore()
{
    installedStore = previous;
}

}  // namespace corvala
