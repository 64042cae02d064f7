// Passages between the portals of a leaf, and the portal and winding reports.
#include "compilers/vis/vis_passages.h"

#include <cmath>
#include <utility>

#include "compilers/common/compiler_report.h"
#include "compilers/vis/vis_flow.h"

namespace {

constexpr float kDistanceEpsilon = 0.01f;
constexpr float kNormalEpsilon = 0.001f;

}  // namespace

// The sign of the normal counts: portals in one geometric plane that face opposite ways, with
// normals (1, 0, 0) and (-1, 0, 0), differ by 2 in a component and are not equal here.
bool PlanesNearlyEqual(const VisPortal& a, const VisPortal& b) {
    if (std::fabs(a.plane.dist - b.plane.dist) > kDistanceEpsilon) return false;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(a.plane.normal[k] - b.plane.normal[k]) > kNormalEpsilon) return false;
    }
    return true;
}

// Tries each edge index of the source with each point of the other winding, so two four-sided
// windings make 16 tries. Equal planes found by different pairs are all kept, and the list may
// come back empty.
std::vector<VisPlane> FindPassagePlanes(const VisWinding* source, const VisWinding* pass) {
    std::vector<VisPlane> planes;
    for (std::int32_t i = 0; i < source->numPoints; ++i) {
        for (std::int32_t j = 0; j < pass->numPoints; ++j) {
            VisPlane plane;
            if (SeparatingPlaneVis(source, i, pass, j, &plane)) planes.push_back(plane);
        }
    }
    return planes;
}

void BuildPassages() {
    VisNote("building passages...\n");
    // Replaces the lists of an earlier call, so calling again does not add passages twice.
    gVis.passages.assign(static_cast<std::size_t>(gVis.numLeafs), {});
    std::int32_t passages = 0;
    std::int32_t tested = 0;
    for (std::int32_t leaf = 0; leaf < gVis.numLeafs; ++leaf) {
        const VisLeaf& l = gVis.leafs[static_cast<std::size_t>(leaf)];
        for (std::int32_t i = 0; i < l.numPortals; ++i) {
            for (std::int32_t j = 0; j < l.numPortals; ++j) {
                // Both orders of a pair are visited, since a passage has a direction: a leaf with
                // 3 portals tests 6 pairs.
                if (i == j) continue;
                ++tested;
                const VisPortal& p = gVis.portals[static_cast<std::size_t>(l.portals[i])];
                const VisPortal& q = gVis.portals[static_cast<std::size_t>(l.portals[j])];
                // Skipped after the pair was counted, which is why the tested number can exceed
                // the number of passages.
                if (PlanesNearlyEqual(p, q)) continue;
                VisPassage passage{p.leaf, q.leaf, FindPassagePlanes(p.winding, q.winding)};
                // Keeps every stored passage bounded by at least one plane; this one's normal
                // points into the leaf the passage starts from.
                if (passage.planes.empty()) passage.planes.push_back(p.plane);
                gVis.passages[static_cast<std::size_t>(leaf)].push_back(std::move(passage));
                ++passages;
            }
        }
    }
    VisNote("numpassages: %i (%i)\n", passages, tested);
    VisNote("total passages: %i\n", passages);
}

void PrintWindingVis(const VisWinding* winding) {
    for (std::int32_t i = 0; i < winding->numPoints; ++i) {
        const float* p = winding->points[i];
        VisNote("(%5.1f, %5.1f, %5.1f)\n", static_cast<double>(p[0]), static_cast<double>(p[1]),
                static_cast<double>(p[2]));
    }
}

// The leaf number indexes the table unchecked, so it must be below gVis.numLeafs, with the portals
// loaded.
void PrintLeafPortals(std::int32_t leaf) {
    const VisLeaf& l = gVis.leafs[static_cast<std::size_t>(leaf)];
    for (std::int32_t i = 0; i < l.numPortals; ++i) {
        const VisPortal& p = gVis.portals[static_cast<std::size_t>(l.portals[i])];
        // The index printed first is that of gVis.portals, two per file portal: 6 and 7 are both
        // sides of file portal 3.
        VisNote("portal %4i to leaf %4i : %7.1f : (%4.1f, %4.1f, %4.1f)\n", l.portals[i], p.leaf,
                static_cast<double>(p.plane.dist), static_cast<double>(p.plane.normal[0]),
                static_cast<double>(p.plane.normal[1]), static_cast<double>(p.plane.normal[2]));
    }
}
