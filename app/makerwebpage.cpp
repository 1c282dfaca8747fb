/*
 * Reads the web address from the registry, checks it, and only then passes it to the replacement
 * opener, if one is set, or to the desktop's browser.
 */
#include "app/makerwebpage.h"

#include "app/qavdata_registry.h"

#include <QDesktopServices>
#include <QVariant>

namespace {
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> current;
    return current;
}
}  // namespace

QString MakerWebPageAddress()
{
    // If the read leaves this untouched, the address stays empty and OpenMakerWebPage returns
    // false.
    QVariant value = QString();
    RegReadValue(HKEY_LOCAL_MACHINE, kRegProgramKey, QStringLiteral("WebPage"), value);
    return value.toString().trimmed();
}

bool IsOpenableWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool OpenMakerWebPage()
{
    // Strict parsing makes a malformed address invalid instead of repairing it, so the check below
    // refuses it.
    const QUrl url(MakerWebPageAddress(), QUrl::StrictMode);
    if (!IsOpenableWebAddress(url))
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void SetWebPageOpenerForTests(std::function<bool(const QUrl&)> replacement)
{
    opener() = std::move(replacement);
}
