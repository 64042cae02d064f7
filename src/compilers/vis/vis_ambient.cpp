// Ambient sound levels.
#include "compilers/vis/vis_ambient.h"

#include <algorithm>
#include <cstring>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_text.h"
#include "compilers/vis/vis_portals.h"

namespace {

// Turns finished visibility rows into four ambient sound bytes per BSP leaf. For each leaf,
// ComputeAmbientLevels walks the marked faces of the leafs its row can see, sorts them by texture
// name prefix, and keeps the smallest box distance per kind. AmbientLevel then maps each distance
// to a byte. The uncompressed rows and the BSP arrays must be filled beforehand.
constexpr double kFarthest = 1020;
constexpr double kFullVolumeDistance = 100;
constexpr double kFalloffPerUnit = 0.002;
constexpr int kMipNameLength = 16;

struct KindPrefix {
    const char* prefix;
    std::int32_t kind;
};
// Slime sounds like water; nothing makes the slime level.
constexpr KindPrefix kPrefixes[] = {
    {"*water", kAmbientWater}, {"sky", kAmbientSky},        {"*slime", kAmbientWater},
    {"*lava", kAmbientLava},   {"*04water", kAmbientWater},
};

// The name of mip texture `miptex` of the textures lump, or false when the lump has no whole
// name for it.
bool MipTextureName(std::int32_t miptex, char (&name)[kMipNameLength + 1]) {
    std::int32_t count = 0;
    if (gBsp.texDataSize < 4) return false;
    std::memcpy(&count, gBsp.texData, 4);
    // The sum is done in 64 bits so that a huge index cannot wrap past the size test.
    if (miptex < 0 || miptex >= count ||
        4 + 4 * static_cast<std::int64_t>(miptex) + 4 > static_cast<std::int64_t>(gBsp.texDataSize))
        return false;
    std::int32_t offset = 0;
    std::memcpy(&offset, gBsp.texData + 4 + 4 * miptex, 4);
    // A negative offset marks no texture; in a lump shorter than a name the right side is
    // negative, so every offset fails.
    if (offset < 0 || offset > gBsp.texDataSize - kMipNameLength) return false;
    std::memcpy(name, gBsp.texData + offset, kMipNameLength);
    name[kMipNameLength] = 0;
    return true;
}

// The distance between the face's box and the leaf's on the axis where they lie furthest apart
// (0 when they overlap).
double BoxDistance(const float* mins, const float* maxs, const BspLeaf& leaf) {
    double distance = 0;
    for (int a = 0; a < 3; ++a) {
        double d = 0;
        if (mins[a] > leaf.maxs[a]) {
            d = mins[a] - leaf.maxs[a];
        } else if (maxs[a] < leaf.mins[a]) {
            d = leaf.mins[a] - maxs[a];
        }
        distance = std::max(distance, d);
    }
    return distance;
}

std::uint8_t AmbientLevel(double distance) {
    // Volume drops in a step at 100: just below it the level is 255, at 100 it is 0.8 * 255 = 204,
    // and from 500 on it is 0.
    double volume = distance < kFullVolumeDistance ? 1 : 1 - distance * kFalloffPerUnit;
    // Tested before the cast, since converting a negative double to an unsigned byte is undefined.
    if (!(volume > 0)) return 0;
    return static_cast<std::uint8_t>(volume * 255);
}

}  // namespace

std::int32_t FaceAmbientKind(std::int32_t face) {
    char name[kMipNameLength + 1];
    if (!MipTextureName(gBsp.texInfo[gBsp.faces[face].texinfo].miptex, name)) return -1;
    for (const KindPrefix& entry : kPrefixes) {
        if (CompareNoCaseN(name, entry.prefix, static_cast<int>(std::strlen(entry.prefix))) == 0)
            return entry.kind;
    }
    return -1;
}

void FaceBoundsVis(std::int32_t face, float* mins, float* maxs) {
    const BspFace& f = gBsp.faces[face];
    for (int a = 0; a < 3; ++a) {
        mins[a] = 999999;
        maxs[a] = -99999;
    }
    for (std::int32_t k = 0; k < f.numedges; ++k) {
        // A negative entry means the edge is walked backwards, so its start is v[1]; taking only
        // starts visits each corner once.
        std::int32_t e = gBsp.surfEdges[f.firstedge + k];
        const BspEdge& edge = gBsp.edges[e < 0 ? -e : e];
        const float* point = gBsp.vertexes[e < 0 ? edge.v[1] : edge.v[0]].point;
        for (int a = 0; a < 3; ++a) {
            mins[a] = std::min(mins[a], point[a]);
            maxs[a] = std::max(maxs[a], point[a]);
        }
    }
}

void ComputeAmbientLevels() {
    for (std::int32_t i = 0; i < gVis.numLeafs; ++i) {
        // A kind with no visible face keeps 1020, which AmbientLevel turns into 0.
        double distances[4] = {kFarthest, kFarthest, kFarthest, kFarthest};
        // Row bit i stands for BSP leaf i + 1, here and for the seen leafs.
        BspLeaf& leaf = gBsp.leafs[i + 1];
        const VisRowWord* row = LeafRow(i);
        for (std::int32_t j = 0; j < gVis.numLeafs; ++j) {
            if (!RowBit(row, j)) continue;
            const BspLeaf& seen = gBsp.leafs[j + 1];
            for (std::int32_t k = 0; k < seen.nummarksurfaces; ++k) {
                const std::int32_t face = gBsp.markSurfaces[seen.firstmarksurface + k];
                const std::int32_t kind = FaceAmbientKind(face);
                // -1 would index before distances.
                if (kind < 0) continue;
                float mins[3], maxs[3];
                FaceBoundsVis(face, mins, maxs);
                distances[kind] = std::min(distances[kind], BoxDistance(mins, maxs, leaf));
            }
        }
        for (int kind = 0; kind < 4; ++kind)
            leaf.ambient_level[kind] = AmbientLevel(distances[kind]);
    }
}
