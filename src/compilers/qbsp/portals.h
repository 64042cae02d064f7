// Portals: the convex boundaries between neighbouring leafs of a tree, with the whole tree
// wrapped in a solid outside node, and the portal file that the vis compiler reads.
//
// Each portal lies on a plane of the plane table and sits in the portal lists of its two nodes:
// nodes[0] is the node on the plane's front side.  A fault in these lists stops the run.
#pragma once

#include <cstdint>

#include "compilers/qbsp/compile_records.h"

// The solid node around the tree; its portals face the six sides of the tree's box.
extern thread_local CompileNode gOutsideNode;

// Empties the outside node (each run starts so).
void ResetOutsideNode();

// Prints "----- portalize ----", makes the six portals between the outside node and the head
// node, then cuts the tree's portals down to its leafs.
void BuildPortals(CompileNode* head);
// The planes of those six portals for a head with the bounds (mins, maxs), in the order
// BuildPortals looks them up in the plane table: low x, high x, low y, high y, low z, high z.
void OuterPortalPlanes(const float* mins, const float* maxs, BrushPlane sides[6]);

// Links `portal` with `front` as nodes[0] and `back` as nodes[1]; a portal that is linked
// already reports "AddPortalToNode: allready included" and stays as it is.
void AddPortalToNode(CompilePortal* portal, CompileNode* front, CompileNode* back);
// Unlinks `portal` from `node`.  False, with the run stopped, when the node's list does not hold
// it ("RemovePortalFromNode: portal not in leaf") or holds a portal that does not name the node
// ("RemovePortalFromNode: portal not bounding leaf").
bool RemovePortalFromNode(CompilePortal* portal, CompileNode* node);

// The portal after `portal` in `node`'s list: null at the end, and when the portal does not name
// the node.
const CompilePortal* NextPortalOfNode(const CompilePortal* portal, const CompileNode* node);

// Frees every portal of the tree and of the outside node, with their windings.
void FreePortals(CompileNode* head);

// The portal file: the tree's non-solid leafs numbered front first, and one line per portal
// between two leafs of equal contents.  Prints "writing %s"; written with the line ends of a
// text file as an output file (compilers/common/output_file.h), which reports a failure.
void SavePortalFile(CompileNode* head, const char* path);
