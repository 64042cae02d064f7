// The flood from the outside of the world, the leak report and the leak file.
#include "compilers/qbsp/outside_fill.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/output_file.h"
#include "compilers/qbsp/hull_outputs.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/portals.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "compilers/qbsp/solid_bsp.h"

namespace {

const char kLeakMarks[] = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";

// Each thread that builds a hull floods its own tree.
thread_local std::int32_t gFillPass = 0;
thread_local std::int32_t gOutLeafs = 0;
thread_local std::int32_t gOccupant = 0;
// The leak file of the drawing hull's fill: its path (empty while none is being made) and text.
// Only the drawing hull's thread makes it (gMakingTrail).
std::string gLeakPath;
std::string gLeakText;
bool gDrawingHullLeaked = false;
thread_local bool gMakingTrail = false;
// The portals of the drawing hull's leak path, the one next to the occupant first; made by the
// drawing hull's thread alone, as the leak file is.  Not thread_local: the Windows runtime frees
// a thread's objects after its allocator has let the thread go.
std::vector<const CompilePortal*> gLeakPortals;
// Whether the leak trail has a point yet, and the point it reached last.
thread_local bool gHasPreviousLeakPoint = false;
thread_local Vec3 gPreviousLeakCentre;

// The centre of a portal as the trail takes it: its first point, then each further point
// averaged in.
void PortalCentre(const CompilePortal* portal, float* centre) {
    const Winding* w = portal->winding;
    VectorCopy(w->points[0], centre);
    for (std::int32_t i = 1; i < w->numpoints; ++i) {
        for (std::int32_t k = 0; k < 3; ++k)
            centre[k] = static_cast<float>((static_cast<double>(centre[k]) + w->points[i][k]) / 2);
    }
}

void AddLeakTrailLine(const float* point) {
    char line[160];
    std::snprintf(line, sizeof line, "%f %f %f\n", static_cast<double>(point[0]),
                  static_cast<double>(point[1]), static_cast<double>(point[2]));
    gLeakText += line;
}

// Adds one point of the leak path: writes points 2 units apart from it towards the point added
// before it (the first only starts the trail).
void AddLeakTrailPoint(const float* centre) {
    if (gHasPreviousLeakPoint) {
        Vec3 direction;
        VectorSubtract(gPreviousLeakCentre, centre, direction);
        double remaining = VectorNormalize(direction);
        Vec3 point;
        VectorCopy(centre, point);
        while (remaining > 2) {
            AddLeakTrailLine(point);
            VectorAddScaled(point, 2, direction, point);
            remaining -= 2;
        }
    }
    gHasPreviousLeakPoint = true;
    VectorCopy(centre, gPreviousLeakCentre);
}

// Adds one portal of the leak path at its centre.
void AddLeakTrailPortal(const CompilePortal* portal) {
    if (!portal->winding || portal->winding->numpoints == 0) return;
    Vec3 centre;
    PortalCentre(portal, centre);
    AddLeakTrailPoint(centre);
}

// Writes the trail of the drawing hull's leak: the centres of the path's portals, from the
// occupant outwards.  A path too short to give a segment between two centres (the occupant
// stands in or next to the leaf the flood came in by) would leave the file empty: its trail
// then runs from the occupant's origin through the path to `outside`, the portal the flood
// came in by, and is at least the origin.
void WriteLeakTrail(const float* origin, const CompilePortal* outside) {
    gLeakText.clear();
    gHasPreviousLeakPoint = false;
    for (const CompilePortal* portal : gLeakPortals)
        AddLeakTrailPortal(portal);
    if (!gLeakText.empty()) return;
    gHasPreviousLeakPoint = false;
    AddLeakTrailPoint(origin);
    for (const CompilePortal* portal : gLeakPortals)
        AddLeakTrailPortal(portal);
    AddLeakTrailPortal(outside);
    if (gLeakText.empty()) AddLeakTrailLine(origin);
}

CompileNode* OtherNode(const CompilePortal* portal, const CompileNode* node) {
    return portal->nodes[0] == node ? portal->nodes[1] : portal->nodes[0];
}

enum class Entry { kBlocked, kEntered, kOccupied };

// Enters a leaf in the current pass: solid, sky and already reached leafs block; an occupied
// leaf ends the flood; any other leaf is stamped (and, when filling, made solid).
Entry EnterLeaf(CompileNode* leaf, bool fill) {
    if (leaf->contents == kContentsSolid || leaf->contents == kContentsSky) return Entry::kBlocked;
    if (leaf->valid == gFillPass) return Entry::kBlocked;
    if (leaf->occupied) {
        gOccupant = leaf->occupied;
        return Entry::kOccupied;
    }
    leaf->valid = gFillPass;
    if (fill) leaf->contents = kContentsSolid;
    ++gOutLeafs;
    return Entry::kEntered;
}

// Floods from `start` through the portals.  True when an occupied leaf was reached; the portals
// of the path are then kept for the leak trail, the one next to the occupant first.
bool FloodFromOutside(CompileNode* start, bool fill) {
    struct Frame {
        CompileNode* leaf;
        const CompilePortal* next;     // the next portal of the leaf to try
        const CompilePortal* through;  // the portal tried last
    };
    Entry entry = EnterLeaf(start, fill);
    if (entry == Entry::kOccupied) return true;
    if (entry == Entry::kBlocked) return false;
    std::vector<Frame> stack{{start, start->portals, nullptr}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!frame.next) {
            stack.pop_back();
            continue;
        }
        const CompilePortal* portal = frame.next;
        frame.through = portal;
        frame.next = NextPortalOfNode(portal, frame.leaf);
        CompileNode* other = OtherNode(portal, frame.leaf);
        entry = EnterLeaf(other, fill);
        if (entry == Entry::kOccupied) {
            if (gMakingTrail) {
                for (auto f = stack.rbegin(); f != stack.rend(); ++f)
                    gLeakPortals.push_back(f->through);
            }
            return true;
        }
        if (entry == Entry::kEntered) stack.push_back({other, other->portals, nullptr});
    }
    return false;
}

// Gives every leaf that holds an entity's origin that entity's number.  False when no entity
// stands in open space.
bool PlaceOccupants(CompileNode* head) {
    const float zero[3] = {0, 0, 0};
    bool placed = false;
    for (std::int32_t e = 1; e < gNumMapEntities; ++e) {
        const float* origin = gMapEntities[e].origin;
        if (VectorsNearlyEqual(origin, zero)) continue;
        CompileNode* leaf = PointInLeaf(head, origin);
        if (leaf->contents == kContentsSolid) continue;
        leaf->occupied = e;
        placed = true;
    }
    return placed;
}

// Empties the faces that solid leafs see, so that gathering the node faces drops them.
void EmptySolidLeafFaces(CompileNode* head) {
    WalkTree(head, [](CompileNode* node) {
        if (!IsLeaf(node) || node->contents != kContentsSolid || !node->markfaces) return;
        for (CompileFace** f = node->markfaces; *f; ++f)
            (*f)->numpoints = 0;
        delete[] node->markfaces;
        node->markfaces = nullptr;
    });
}

// Says why the drawing hull's outside is not filled: no entity stands in open space, so no
// portal file is written.  Names the player start when it stands in a brush, else the first
// entity that does.
void ReportNoOpenEntity() {
    std::int32_t named = 0;
    const float zero[3] = {0, 0, 0};
    for (std::int32_t e = 1; e < gNumMapEntities; ++e) {
        if (VectorsNearlyEqual(gMapEntities[e].origin, zero)) continue;
        const bool start =
            std::strcmp(GetKeyValue(&gMapEntities[e], "classname"), "info_player_start") == 0;
        if (named == 0 || start) named = e;
        if (start) break;
    }
    const char* outcome = "so the outside was not filled and no portal file was written";
    if (named == 0) {
        CompilerWarning("%s (no entity but the world has an origin), %s\n", kNoOpenEntityWarning,
                        outcome);
        return;
    }
    const float* origin = gMapEntities[named].origin;
    CompilerWarning("%s (the %s at (%.0f %.0f %.0f) is inside a brush), %s\n", kNoOpenEntityWarning,
                    GetKeyValue(&gMapEntities[named], "classname"), static_cast<double>(origin[0]),
                    static_cast<double>(origin[1]), static_cast<double>(origin[2]), outcome);
}

void ReportLeak() {
    const float* origin = gMapEntities[gOccupant].origin;
    CompilerPrint("%s\n", kLeakMarks);
    CompilerPrint("reached occupant at: (%4.0f,%4.0f,%4.0f)\n", static_cast<double>(origin[0]),
                  static_cast<double>(origin[1]), static_cast<double>(origin[2]));
    CompilerPrint("no filling performed\n");
}

// Writes the leak file being made, when there is one: empty after a fill that found no leak, in
// place with the run's other outputs.
void CloseLeakFile() {
    if (!gLeakPath.empty()) WriteHullOutput(gLeakPath, gLeakText);
    gLeakPath.clear();
    gLeakText.clear();
}

// Puts the drawing hull's trail in its place at once, whatever becomes of the rest of the run (a
// kill included), on the thread that found the leak, and only then names it: the file the report
// names is there, whole.  A trail that cannot be written is reported as such instead.
void PlaceLeakTrail() {
    const std::string path = gLeakPath;
    const bool placed = WriteOutputTextAtOnce(path.c_str(), gLeakText);
    gLeakPath.clear();
    gLeakText.clear();
    if (placed) CompilerPrint("%s%s\n", kLeakFileReport, path.c_str());
}

}  // namespace

void ResetOutsideFill() {
    gDrawingHullLeaked = false;
    gLeakPath.clear();
    gLeakText.clear();
    gFillPass = 0;
    gOutLeafs = 0;
    gOccupant = 0;
    gLeakPortals.clear();
    gHasPreviousLeakPoint = false;
}

CompileNode* PointInLeaf(CompileNode* head, const float* point) {
    CompileNode* node = head;
    while (!IsLeaf(node)) {
        const BrushPlane& plane = gBrushPlanes[node->planenum];
        node = node->children[DotProduct(plane.normal, point) - plane.dist > 0 ? 0 : 1];
    }
    return node;
}

std::int32_t ReachedOccupant() {
    return gOccupant;
}

bool DrawingHullLeaked() {
    return gDrawingHullLeaked;
}

bool FillOutside(CompileNode* head, std::int32_t hull, const char* leakFilePath) {
    CompilerPrint("----- FillOutside ----\n");
    if (!PlaceOccupants(head)) {
        ConsolePrint("Hullnum %i: No entities in empty space -- no filling performed\n", hull);
        if (hull == 0) ReportNoOpenEntity();
        return false;
    }
    const CompilePortal* first = gOutsideNode.portals;
    if (!first) return false;
    CompileNode* start = OtherNode(first, &gOutsideNode);

    ++gFillPass;
    gOutLeafs = 0;
    gOccupant = 0;
    gMakingTrail = hull == 0;
    if (hull == 0) {
        gLeakPortals.clear();
        gLeakPath = leakFilePath;
        gLeakText.clear();
    }
    if (FloodFromOutside(start, false)) {
        ReportLeak();
        if (hull == 0) {
            gDrawingHullLeaked = true;
            WriteLeakTrail(gMapEntities[gOccupant].origin, first);
            PlaceLeakTrail();
        } else {
            // The leak file holds the drawing hull's trail alone: a mapper who looked there for
            // this hull's leak would find nothing, or another hull's trail.  Nor may the line
            // deny the trail the drawing hull's leak then writes and names.
            CompilerPrint("%s%i: %s\n", kClippingHullLeakReport, hull, kClippingHullTrailNote);
        }
        CompilerPrint("%s\n", kLeakMarks);
        CompilerError(kLeakMarks);
        return false;
    }
    if (hull == 0) CloseLeakFile();

    ++gFillPass;
    gOutLeafs = 0;
    FloodFromOutside(start, true);
    EmptySolidLeafFaces(head);
    CompilerPrint("%4i outleafs\n", gOutLeafs);
    return true;
}
