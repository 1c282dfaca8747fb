#pragma once
// An exception that leaves an event handler is shown as an error box and the
// program goes on, as the original framework did; it never ends the program.

#include <QString>
#include <exception>
#include <utility>

namespace corvala {

// Shows the text of an exception that reached a handler boundary.
void reportUnhandledException(const QString& what);

// Runs a handler body; returns false when it ended by an exception (shown).
template <class Handler>
bool runGuarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& e) {
        reportUnhandledException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportUnhandledException(QStringLiteral("Unknown exception"));
    }
    return false;
}

}  // namespace corvala
