#pragma once
// Screen raster fit: every dot centre of a group is moved onto the ideal
// lattice of the group's period and angle, and dots more than half a period
// off it can be dropped.

#include "analysis/analysisrecords.h"

namespace corvala {

void FitRaster(TDotGroup* Groups, bool SkipLattice, bool Prune);
void FitLattice(TDotGroup* Group, double U, double V);
double SnapToStep(double X, double Step, double Target);
TDotRec* PruneOffLattice(TDotRec* Dots, double Step);

}  // namespace corvala
