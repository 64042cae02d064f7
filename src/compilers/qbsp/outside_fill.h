// Outside filling: a flood from the outside node through the portals of the world's tree finds
// whether any entity can be reached from outside the map.  When one can, the map leaks: the
// leak is reported and, in the drawing hull, the trail from the entity towards the outside is
// written to the leak file.  Otherwise every leaf reached from outside becomes solid and the
// faces that only those leafs could see are emptied.
//
// The flood keeps its own stack, so a long chain of leafs never deepens the call stack.
#pragma once

#include <cstdint>

#include "compilers/qbsp/compile_records.h"

// Empties the run's flood state (each run starts so).
void ResetOutsideFill();

// Fills the outside of the portalized tree.  True when it was filled; false when no entity
// stands in open space (reported on standard output) or when the map leaks (the leak report,
// ending with a line of '!' through CompilerError).  In hull 0 the leak file `leakFilePath` is
// written as an output file (compilers/common/output_file.h): empty when there is no leak, with
// the run's other outputs; a leak's trail is put in its place at once, on the calling thread,
// before the report names it ("leak file written to <path>").
bool FillOutside(CompileNode* head, std::int32_t hull, const char* leakFilePath);

// The leaf of the tree that holds `point`.
CompileNode* PointInLeaf(CompileNode* head, const float* point);

// The entity found in the leaf where the last flood ended (0 when none was reached).
std::int32_t ReachedOccupant();
// Whether the run's drawing hull leaked: its leak file then holds the trail.
bool DrawingHullLeaked();
