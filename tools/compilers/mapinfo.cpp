// mapinfo: parses a .MAP file as the BSP compiler does, then loads the brushes and runs CSG of
// every entity in each hull, printing every stage's report and a summary line per hull.  Exit
// status 1 when a stage stopped.
#include <cstdio>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"

namespace {

// Loads and carves every entity of the map in `hull`; prints the faces and planes that remain.
void CarveHull(std::int32_t hull) {
    std::int32_t faces = 0;
    std::int32_t planes = 0;
    for (std::int32_t entity = 0; entity < gNumMapEntities && !CompilerStopped(); ++entity) {
        if (!gMapEntities[entity].brushes) continue;
        BrushSet* set = Brush_LoadEntity(entity, hull);
        CompileSurface* surfaces = CSGFaces(set);
        for (const CompileSurface* s = surfaces; s; s = s->next) {
            ++planes;
            for (const CompileFace* f = s->faces; f; f = f->next)
                ++faces;
        }
        FreeSurfaceList(surfaces);
        FreeBrushSet(set);
    }
    CompilerPrint("hull %i: %i faces on %i planes\n", hull, faces, planes);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: mapinfo mapfile\n");
        return 1;
    }
    ClearCompilerStop();
    ResetBrushPlanes();
    LoadMapFile(arguments[1]);
    for (std::int32_t hull = 1; hull <= 3 && !CompilerStopped(); ++hull)
        CarveHull(hull % 3);
    ResetMapTables();
    return CompilerStopped() ? 1 : 0;
}
