// Allocation of the BSP compiler's records.
#include "compilers/qbsp/compile_records.h"

#include "compilers/common/compiler_report.h"

namespace {

AllocationCounts gFaces;
AllocationCounts gSurfaces;
AllocationCounts gWindings;
AllocationCounts gPortals;

void CountAllocated(AllocationCounts& counts) {
    if (++counts.live > counts.peak) counts.peak = counts.live;
}

}  // namespace

CompileFace* AllocFace() {
    CompileFace* face = new CompileFace();
    face->planenum = -1;
    CountAllocated(gFaces);
    return face;
}

void FreeFace(CompileFace* face) {
    if (!face) return;
    --gFaces.live;
    delete face;
}

void FreeFaceList(CompileFace* faces) {
    while (faces) {
        CompileFace* next = faces->next;
        FreeFace(faces);
        faces = next;
    }
}

std::int32_t CountFaces(const CompileFace* faces) {
    std::int32_t count = 0;
    for (; faces; faces = faces->next)
        ++count;
    return count;
}

CompileSurface* AllocSurface() {
    CountAllocated(gSurfaces);
    return new CompileSurface();
}

void FreeSurface(CompileSurface* surface) {
    if (!surface) return;
    --gSurfaces.live;
    delete surface;
}

void FreeSurfaceList(CompileSurface* surfaces) {
    while (surfaces) {
        CompileSurface* next = surfaces->next;
        FreeFaceList(surfaces->faces);
        FreeSurface(surfaces);
        surfaces = next;
    }
}

CompilePortal* AllocPortal() {
    CountAllocated(gPortals);
    return new CompilePortal();
}

void FreePortal(CompilePortal* portal) {
    if (!portal) return;
    ReleaseWinding(portal->winding);
    --gPortals.live;
    delete portal;
}

CompileNode* AllocNode() {
    return new CompileNode();
}

void FreeNode(CompileNode* node) {
    if (!node) return;
    delete[] node->markfaces;
    delete node;
}

CompileBrush* AllocBrush() {
    return new CompileBrush();
}

void FreeBrush(CompileBrush* brush) {
    if (!brush) return;
    FreeFaceList(brush->faces);
    delete brush;
}

BrushSet* AllocBrushSet() {
    return new BrushSet();
}

void FreeBrushSet(BrushSet* set) {
    if (!set) return;
    while (set->brushes) {
        CompileBrush* next = set->brushes->next;
        FreeBrush(set->brushes);
        set->brushes = next;
    }
    delete set;
}

AllocationCounts FaceCounts() {
    return gFaces;
}
AllocationCounts SurfaceCounts() {
    return gSurfaces;
}
AllocationCounts WindingCounts() {
    return gWindings;
}
AllocationCounts PortalCounts() {
    return gPortals;
}

void PrintAllocationCounts() {
    CompilerPrint("faces   : %6i (%6i)\n", gFaces.live, gFaces.peak);
    CompilerPrint("surfaces: %6i (%6i)\n", gSurfaces.live, gSurfaces.peak);
    CompilerPrint("windings: %6i (%6i)\n", gWindings.live, gWindings.peak);
    CompilerPrint("portals : %6i (%6i)\n", gPortals.live, gPortals.peak);
}

Winding* NewWinding(std::int32_t points) {
    if (points > kMaxWindingPoints) {
        CompilerErrorF("NewWinding: %i points", points);
        points = kMaxWindingPoints;
    }
    Winding* winding = new Winding();
    winding->maxpoints = points < 0 ? 0 : points;
    CountAllocated(gWindings);
    return winding;
}

void ReleaseWinding(Winding* winding) {
    if (!winding) return;
    --gWindings.live;
    delete winding;
}

void ClearBounds(float* mins, float* maxs) {
    for (int k = 0; k < 3; ++k) {
        mins[k] = 99999;
        maxs[k] = -99999;
    }
}

void AddPointToBounds(const float* point, float* mins, float* maxs) {
    for (int k = 0; k < 3; ++k) {
        if (point[k] < mins[k]) mins[k] = point[k];
        if (point[k] > maxs[k]) maxs[k] = point[k];
    }
}
