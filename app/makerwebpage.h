#pragma once
// The maker's web page that the logos of the frame and the About box open.
// Its address is a setting of the installation: the value `WebPage` under
// HKEY_LOCAL_MACHINE "Software\Brennholt\CorvalaFlexo" (the key the
// installation's program entry lives in). Without it the logos open nothing:
// the program does not guess an address.

#include <QString>
#include <QUrl>

#include <functional>

// The address configured for this installation; empty when none is.
QString MakerWebPageAddress();

// Only http and https addresses with a host are opened; anything else
// (file:, a program path, a script scheme) is refused.
bool IsOpenableWebAddress(const QUrl& url);

// Opens the configured page in the default browser; false when the address is
// refused or the browser could not be started. Never goes through a shell.
bool OpenMakerWebPage();

// Tests replace the browser call; an empty function restores the real one.
void SetWebPageOpenerForTests(std::function<bool(const QUrl&)> opener);
