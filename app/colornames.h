#pragma once
// Colour names as the stored settings spell them: the framework's names
// ("clAqua", "clWhite" ...) for the colours that have one, otherwise the
// colour value as "$00BBGGRR" (blue in the high byte, as the framework keeps
// colours). Reading accepts either form, a name in any case and a decimal value.

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

// The stored value 0x00BBGGRR of a colour, and back.
std::uint32_t ColorToBgr(const QColor& colour);
QColor BgrToColor(std::uint32_t value);

QString ColorToName(const QColor& colour);
// Nothing when the text names no colour.
std::optional<QColor> NameToColor(const QString& name);
