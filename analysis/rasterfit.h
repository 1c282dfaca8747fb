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

// Whether the group's period and angle are a screen its dots lie on: most
// dots have their nearest neighbour one step of that lattice away, the
// period is the step those neighbours show (not one pulled off by dots
// whose nearest neighbour lies further), and the dots fill the cells of the
// area they spread over rather than a few of them. A group that fails is
// no screen whose ruling could be shown.
bool LatticeExplainsDots(const TDotGroup* Group);
// Removes (and frees) every group whose lattice does not explain its dots;
// the others keep their order.
TDotGroup* DropGroupsOffLattice(TDotGroup* Groups);

}  // namespace corvala
