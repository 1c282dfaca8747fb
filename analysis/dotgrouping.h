#pragma once
// Fuzzy dot grouping: dots are scored on one feature at a time, the modes of
// the score histogram become groups of like dots (candidate screens), small
// groups are dropped, and each group gets its statistics, raster period and
// screen angle. The groups of both dot chains are merged by a plausibility key.

#include "analysis/analysisrecords.h"

#include <vector>

namespace corvala {

TDotGroup* SelectDotsFuzzy(TDotRec*& Dots, std::uint16_t Criteria, int Fuzzy, double Scale);
TDotGroup* FuzzyPass(TDotGroup* Groups, TDotRec*& Dots, int Feature, double Scale, int Fuzzy);
int DotScore(const TDotRec* Dot, int Feature, double Scale, int Fuzzy);
void NearestNeighbours(TDotRec* Dots);
TDotGroup* DropSmallGroups(TDotGroup* Groups);
TDotGroup* InsertDotGroup(TDotGroup* Sorted, TDotGroup* Group);
TDotGroup* SortDotGroups(TDotGroup* Groups, TDotGroup* Sorted, bool Dark);

// The plausibility key InsertDotGroup sorts by (descending).
Extended DotGroupKey(const TDotGroup* Group);

namespace grouping_detail {
// NearestNeighbours with a uniform grid over the box centres instead of the
// scan of all pairs; it keeps the scan's choice, including its tie rules.
void NearestNeighboursOnGrid(TDotRec* Dots);
// The scan of all pairs, in chain order.
void NearestNeighboursByScan(TDotRec* Dots);
}  // namespace grouping_detail

}  // namespace corvala
