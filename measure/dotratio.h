#pragma once
// The dot-area estimate that needs no tone analysis: the share of a square
// ruling cell that a round dot of the drawn diameter covers.

#include "measure/picturetools.h"

#include <QString>

#include <optional>

// The covered share (0..1) of a cell of side `side` under a centred round
// dot of radius `radius`; none for a cell side of 0.
std::optional<double> DotCellRatio(double radius, double side);

// The estimate's text for the drawn dot and ruling side (display points,
// the ratio does not depend on the zoom): the per cent with one decimal, or
// none when a mark is missing or the side has no length.
std::optional<QString> EstimatedDotAreaText(const TDotMark& dot, const std::array<QPoint, 5>& rulingPoly);
