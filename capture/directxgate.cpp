/*
 * Decides whether the DirectX version is recent enough by splitting dotted version texts into four
 * numbers and comparing them from left to right. The text comes from the provider installed at the
 * moment of the call, or from the standard one when none is set, so a change of provider shows at
 * the next call. The installed provider is one plain pointer shared by the whole program, and its
 * owner must keep it alive while it is set.
 */
#include "capture/directxgate.h"

#include "app/qavdata_registry.h"

#include <QVariant>

namespace {

DirectXVersionProvider* installedProvider = nullptr;

DirectXVersionProvider& Provider()
{
    static InstalledDirectXVersion standard;
    return installedProvider ? *installedProvider : standard;
}

// A field that is no whole decimal number (DirectX setup never writes one)
// counts as 0, as does one beyond the integer range.
int VersionField(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

DirectXVersionProvider::~DirectXVersionProvider() = default;

QString ReadDirectXVersionFromRegistry()
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\DirectX"), QStringLiteral("Version"), value);
    return value.isValid() ? value.toString() : QString();
}

QString InstalledDirectXVersion::Version()
{
    const QString recorded = ReadDirectXVersionFromRegistry();
    return recorded.isEmpty() ? BuiltInDirectXVersion : recorded;
}

void SetDirectXVersionProvider(DirectXVersionProvider* provider) { installedProvider = provider; }

// Keeps the provider found on entry so that scopes can nest; they must end in reverse order, or an
// older pointer is put back too late.
ScopedDirectXVersion::ScopedDirectXVersion(DirectXVersionProvider& provider) : previous(installedProvider)
{
    installedProvider = &provider;
}

ScopedDirectXVersion::~ScopedDirectXVersion() { installedProvider = previous; }

QString GetDirectXVersion() { return Provider().Version(); }

// "4.09.00.0904" gives 4, 9, 0, 904, and "4.8.1" gives 4, 8, 1, 0.
std::array<int, 4> SplitVersion(const QString& Text)
{
    std::array<int, 4> fields{0, 0, 0, 0};
    QString rest = Text;
    std::size_t i = 0;
    while (!rest.isEmpty() && i < fields.size()) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            fields[i] = VersionField(rest);
            rest.clear();
        } else {
            fields[i++] = VersionField(rest.left(dot));
            rest = rest.mid(dot + 1);
        }
    }
    return fields;
}

// Fields are compared as numbers: 09 beats 8 in the second field, where a text comparison would
// rank it lower.
int CompareVersions(const QString& A, const QString& B)
{
    const auto a = SplitVersion(A);
    const auto b = SplitVersion(B);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

bool DirectX81Installed() { return CompareVersions(GetDirectXVersion(), QStringLiteral("4.8.1")) >= 0; }
