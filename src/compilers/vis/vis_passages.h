// Passages: for each leaf, the way from the leaf behind one of its portals to the leaf behind
// another, bounded by the planes that separate the two portals' windings.  The vis run does not
// use them (its flow clips portal by portal instead); they stand beside it with the reports that
// print a leaf's portals and a winding's points.
#pragma once

#include <cstdint>
#include <vector>

#include "compilers/vis/vis_portals.h"

// For every leaf and every ordered pair of its portals whose planes differ, a passage from the
// first portal's neighbour to the second's, into gVis.passages.  Prints "building passages...",
// then "numpassages: %i (%i)" (passages, pairs of portals tested) and "total passages: %i".
void BuildPassages();
// The planes through an edge of `source` and a point of `pass` that have `source` behind them
// and `pass` in front, as the flow's separating planes are found.
std::vector<VisPlane> FindPassagePlanes(const VisWinding* source, const VisWinding* pass);
// Whether two portals lie in one plane: distances within 0.01 and each normal component within
// 0.001.
bool PlanesNearlyEqual(const VisPortal& a, const VisPortal& b);
// Prints each point of the winding as "(%5.1f, %5.1f, %5.1f)".
void PrintWindingVis(const VisWinding* winding);
// Prints each portal of the leaf as "portal %4i to leaf %4i : %7.1f : (%4.1f, %4.1f, %4.1f)":
// its index, its neighbour leaf, its plane's distance and normal.
void PrintLeafPortals(std::int32_t leaf);
