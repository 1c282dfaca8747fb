#pragma once
// How the curve tables' optional numbers travel between the statements and
// the rules: an empty value is NULL, and a NULL or text that is no number
// reads back as empty.

#include <QVariant>

#include <optional>

QVariant NumberOrNull(const std::optional<double>& value);
std::optional<double> OptionalNumber(const QVariant& value);
