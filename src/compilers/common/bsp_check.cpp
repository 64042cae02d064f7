// The structural check of BSP files.
#include "compilers/common/bsp_check.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/wad2_file.h"

namespace {

// The problems of one check; the first ones only, so that a broken file gives a short list.
class Problems {
public:
    // The list is borrowed, not owned, so it must outlive this object. It may already hold texts,
    // and these count towards the cap.
    explicit Problems(std::vector<std::string>* list) : list_(list) {}

    // The format is argument 2 for the attribute because the hidden object pointer is argument 1.
    // A text longer than 255 characters is cut by vsnprintf, which matters for texts that quote
    // tokens from the file.
    void Add(const char* format, ...) MW_PRINTF_LIKE(2, 3) {
        if (list_->size() >= kMaxProblems) return;
        char text[256];
        std::va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        list_->push_back(text);
    }

private:
    static constexpr std::size_t kMaxProblems = 50;
    std::vector<std::string>* list_;
};

// The range is half open, so a count of 0 refuses every index. It also refuses -1, so callers for
// which -1 means "no offset" test for that first.
bool InRange(std::int32_t value, std::int32_t count) {
    return value >= 0 && value < count;
}

// Contents are negative, which lets a clip node's child hold either a node index or contents in
// the same field.
bool IsContents(std::int32_t contents) {
    return contents <= -1 && contents >= -6;
}

void CheckCounts(const BspCountLimits& limits, Problems& problems) {
    struct Count {
        const char* name;
        std::int32_t count;
        std::int32_t limit;
    };
    const Count counts[] = {
        {"planes", gBsp.numPlanes, limits.planes},
        {"nodes", gBsp.numNodes, limits.nodes},
        {"clip nodes", gBsp.numClipNodes, limits.clipNodes},
        {"leafs", gBsp.numLeafs, limits.leafs},
        {"faces", gBsp.numFaces, limits.faces},
        {"vertexes", gBsp.numVertexes, limits.vertexes},
        {"mark surfaces", gBsp.numMarkSurfaces, limits.markSurfaces},
        {"models", gBsp.numModels, limits.models},
        {"texinfos", gBsp.numTexInfo, limits.texInfo},
    };
    // A count equal to its limit passes: with the default of 256 models, 256 are accepted and 257
    // are reported.
    for (const Count& c : counts) {
        if (c.count > c.limit) problems.Add("%i %s, more than %i", c.count, c.name, c.limit);
    }
    if (gBsp.numModels < 1) problems.Add("no models");
    // The count is tested first, so leaf 0 is judged only when the file has one.
    if (gBsp.numLeafs < 1 || gBsp.leafs[0].contents != -2) problems.Add("leaf 0 is not solid");
}

void CheckPlanes(Problems& problems) {
    for (std::int32_t k = 0; k < gBsp.numPlanes; ++k) {
        const BspPlane& p = gBsp.planes[k];
        // The squares are summed in double because the square of a large float would overflow a
        // float.
        double length = std::sqrt(static_cast<double>(p.normal[0]) * p.normal[0] +
                                  static_cast<double>(p.normal[1]) * p.normal[1] +
                                  static_cast<double>(p.normal[2]) * p.normal[2]);
        if (p.type < 0 || p.type > 5) problems.Add("plane %i: type %i", k, p.type);
        // The test is written as a negated "less than" so that a NaN length, for which every
        // comparison is false, is reported too. A normal of (0.6, 0.8, 0) has length 1 and passes;
        // (1, 0.2, 0) has about 1.02 and is reported.
        if (!(std::fabs(length - 1) < 0.01)) problems.Add("plane %i: normal not of unit length", k);
    }
}

// A node's child: a later node, or a leaf.
void CheckNodeChild(std::int32_t node, std::int32_t child, Problems& problems) {
    // Demanding a child index above the node's own makes the indices grow on every way down the
    // tree, so a walk must end and no loop can exist.
    if (child >= 0) {
        if (child <= node || child >= gBsp.numNodes)
            problems.Add("node %i: child node %i out of order or range", node, child);
    } else if (-(child + 1) >= gBsp.numLeafs) {
        // A negative child holds leaf n as -(n + 1): -1 is leaf 0 and -3 is leaf 2. Adding one
        // before negating keeps even the lowest integer from overflowing.
        problems.Add("node %i: child leaf %i out of range", node, -(child + 1));
    }
}

void CheckNodes(Problems& problems) {
    for (std::int32_t k = 0; k < gBsp.numNodes; ++k) {
        const BspNode& n = gBsp.nodes[k];
        if (!InRange(n.planenum, gBsp.numPlanes)) problems.Add("node %i: plane out of range", k);
        CheckNodeChild(k, n.children[0], problems);
        CheckNodeChild(k, n.children[1], problems);
        // The sum is one past the node's last face, so it may equal the number of faces.
        if (n.firstface + n.numfaces > gBsp.numFaces)
            problems.Add("node %i: faces out of range", k);
    }
}

void CheckClipNodes(Problems& problems) {
    for (std::int32_t k = 0; k < gBsp.numClipNodes; ++k) {
        const BspClipNode& c = gBsp.clipNodes[k];
        if (!InRange(c.planenum, gBsp.numPlanes))
            problems.Add("clip node %i: plane out of range", k);
        // As in the node tree, a child node must come later, which rules out loops. A negative
        // child is different here: it is the contents value itself and not a leaf number, so -2 is
        // accepted as contents and -7 is reported.
        for (std::int16_t child : c.children) {
            if (child >= 0 ? child <= k || child >= gBsp.numClipNodes : !IsContents(child))
                problems.Add("clip node %i: child %i out of order or range", k, child);
        }
    }
}

void CheckLeafs(Problems& problems) {
    for (std::int32_t k = 0; k < gBsp.numLeafs; ++k) {
        const BspLeaf& l = gBsp.leafs[k];
        if (!IsContents(l.contents)) problems.Add("leaf %i: contents %i", k, l.contents);
        if (l.firstmarksurface + l.nummarksurfaces > gBsp.numMarkSurfaces)
            problems.Add("leaf %i: mark surfaces out of range", k);
        // Leaf 0, the shared solid leaf, is never looked up for visibility.
        if (k > 0 && l.visofs != -1 && !InRange(l.visofs, gBsp.visDataSize))
            problems.Add("leaf %i: visibility offset out of range", k);
    }
    for (std::int32_t k = 0; k < gBsp.numMarkSurfaces; ++k) {
        if (gBsp.markSurfaces[k] >= gBsp.numFaces)
            problems.Add("mark surface %i: face %i out of range", k, gBsp.markSurfaces[k]);
    }
}

// The vertex where surfedge `e` starts (end: where it ends); -1 for a bad edge.
std::int32_t EdgeVertex(std::int32_t e, bool end) {
    if (e == INT32_MIN) return -1;  // no edge, and not to be negated
    std::int32_t index = e < 0 ? -e : e;
    // Edge 0 cannot be used by a face, because the sign gives the direction and 0 has none.
    if (index == 0 || index >= gBsp.numEdges) return -1;
    const BspEdge& edge = gBsp.edges[index];
    // A negative surfedge runs its edge backwards. If edge 7 has the vertexes 3 and 9, surfedge 7
    // starts at 3 and ends at 9, while -7 starts at 9 and ends at 3.
    return e > 0 ? edge.v[end ? 1 : 0] : edge.v[end ? 0 : 1];
}

void CheckFaces(Problems& problems) {
    for (std::int32_t k = 0; k < gBsp.numEdges; ++k) {
        const BspEdge& e = gBsp.edges[k];
        if (e.v[0] >= gBsp.numVertexes || e.v[1] >= gBsp.numVertexes)
            problems.Add("edge %i: vertex out of range", k);
    }
    for (std::int32_t k = 0; k < gBsp.numFaces; ++k) {
        const BspFace& f = gBsp.faces[k];
        if (!InRange(f.planenum, gBsp.numPlanes)) problems.Add("face %i: plane out of range", k);
        if (f.side != 0 && f.side != 1) problems.Add("face %i: side %i", k, f.side);
        if (!InRange(f.texinfo, gBsp.numTexInfo)) problems.Add("face %i: texinfo out of range", k);
        if (f.lightofs != -1 && !InRange(f.lightofs, gBsp.lightDataSize))
            problems.Add("face %i: light offset out of range", k);
        // Subtracting on the right avoids the overflow that firstedge + numedges could give for a
        // huge firstedge. With 100 surfedges and 4 edges, firstedge may be at most 96.
        if (f.numedges < 3 || f.firstedge < 0 || f.firstedge > gBsp.numSurfEdges - f.numedges) {
            problems.Add("face %i: surfedges out of range", k);
            // The loop below would read outside the surfedges of such a face, so it is skipped.
            continue;
        }
        for (std::int32_t i = 0; i < f.numedges; ++i) {
            std::int32_t e = gBsp.surfEdges[f.firstedge + i];
            // The remainder wraps the last edge round to the first: with 4 edges, edge 3 is
            // compared with edge 0.
            std::int32_t next = gBsp.surfEdges[f.firstedge + (i + 1) % f.numedges];
            // The test for a negative vertex is needed because two bad edges in a row both give -1
            // and would look joined. A bad edge after a good one already fails the comparison.
            if (EdgeVertex(e, true) < 0 || EdgeVertex(e, true) != EdgeVertex(next, false)) {
                problems.Add("face %i: edge loop not closed at %i", k, i);
                // One broken joint is enough; the rest of the loop would mostly repeat it.
                break;
            }
        }
    }
}

void CheckTextures(Problems& problems) {
    std::int32_t count = 0;
    if (gBsp.texDataSize >= 4) std::memcpy(&count, gBsp.texData, 4);
    for (std::int32_t k = 0; k < gBsp.numTexInfo; ++k) {
        std::int32_t miptex = gBsp.texInfo[k].miptex;
        // With an empty textures lump there is no directory to compare with, so only negative
        // texture numbers are reported.
        if (miptex < 0 || (gBsp.texDataSize > 0 && miptex >= count))
            problems.Add("texinfo %i: texture %i out of range", k, miptex);
    }
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t offset;
        // The offsets follow the count word, so that of texture 2 is at byte 12. The count must
        // fit the lump, which LoadBSPFromMemory has made sure of for a loaded file.
        std::memcpy(&offset, gBsp.texData + 4 + 4 * k, 4);
        if (offset == -1) continue;
        // The offset is tested first, so IsWholeMipTexture is only given a start inside the lump
        // and a length above zero.
        if (!InRange(offset, gBsp.texDataSize) ||
            !IsWholeMipTexture(gBsp.texData + offset, gBsp.texDataSize - offset))
            problems.Add("texture %i: not a whole mip texture", k);
    }
}

void CheckModels(Problems& problems) {
    for (std::int32_t k = 0; k < gBsp.numModels; ++k) {
        const BspModel& m = gBsp.models[k];
        if (!InRange(m.headnode[0], gBsp.numNodes))
            problems.Add("model %i: head node out of range", k);
        // Head node 0 is an index into the nodes, but those of hulls 1 and 2 are indices into the
        // clip nodes, so they are held against another count.
        for (std::int32_t hull = 1; hull <= 2; ++hull) {
            if (!InRange(m.headnode[hull], gBsp.numClipNodes))
                problems.Add("model %i: head clip node of hull %i out of range", k, hull);
        }
        // Once both values are known not to be negative, the subtraction cannot overflow, while
        // their sum could.
        if (m.firstface < 0 || m.numfaces < 0 || m.firstface > gBsp.numFaces - m.numfaces)
            problems.Add("model %i: faces out of range", k);
        // The count must stay below the number of leafs because leaf 0 is not among those counted:
        // 10 leafs allow at most 9.
        if (m.visleafs < 0 || m.visleafs >= gBsp.numLeafs)
            problems.Add("model %i: %i leafs out of range", k, m.visleafs);
    }
}

// The entity text: blocks of quoted keys and values, every "model" of the form "*n" naming a
// model that exists.
void CheckEntities(Problems& problems) {
    // The size includes the terminating zero. Parsing reads up to that zero, so nothing is parsed
    // without it.
    if (gBsp.entDataSize < 1 || gBsp.entData[gBsp.entDataSize - 1] != 0) {
        problems.Add("entity text not terminated");
        return;
    }
    const char* text = gBsp.entData;
    std::int32_t entities = 0;
    // ParseToken leaves the token in gParseToken and returns the place to go on from, or null when
    // the text has ended. Ending is right only here, between two entities.
    while ((text = ParseToken(text)) != nullptr) {
        if (std::strcmp(gParseToken, "{") != 0) {
            problems.Add("entity %i: { expected, found \"%s\"", entities, gParseToken);
            return;
        }
        for (;;) {
            text = ParseToken(text);
            if (!text) {
                problems.Add("entity %i: text ends inside it", entities);
                return;
            }
            if (std::strcmp(gParseToken, "}") == 0) break;
            // The key is copied because reading the value overwrites gParseToken.
            std::string key = gParseToken;
            text = ParseToken(text);
            if (!text || std::strcmp(gParseToken, "}") == 0) {
                problems.Add("entity %i: key \"%s\" without a value", entities, key.c_str());
                // After a missing value, keys and values can no longer be told apart, so the check
                // ends here.
                return;
            }
            if (key == "model" && gParseToken[0] == '*') {
                char* end = nullptr;
                long model = std::strtol(gParseToken + 1, &end, 10);
                // "*3" gives 3 with nothing left over, while "*3x" stops at the x and is reported.
                // A bare "*" gives 0 and is refused by the lower bound, as "*0" is.
                if (*end || model < 1 || model >= gBsp.numModels)
                    problems.Add("entity %i: model \"%s\" does not exist", entities, gParseToken);
            }
        }
        ++entities;
    }
    if (entities == 0) problems.Add("no entities");
}

// The print hook is a plain function that takes only the text, so the list it fills has to be
// reached through a global. It is set only while CheckBspFile loads.
std::vector<std::string>* gLoadMessages = nullptr;

void KeepLoadMessage(const char* text) {
    if (gLoadMessages && std::strcmp(text, "\n") != 0) gLoadMessages->push_back(text);
}

}  // namespace

// The order of the calls is the order of the texts, and LoadCheckedBspFile reports just the first.
// Each check tests its own indices before it follows them, so one can run after another has found
// problems.
std::vector<std::string> CheckBspIndices(const BspCountLimits& limits) {
    std::vector<std::string> list;
    Problems problems(&list);
    CheckCounts(limits, problems);
    CheckPlanes(problems);
    CheckNodes(problems);
    CheckClipNodes(problems);
    CheckLeafs(problems);
    CheckFaces(problems);
    CheckTextures(problems);
    CheckModels(problems);
    return list;
}

std::vector<std::string> CheckBspTables(const BspCountLimits& limits) {
    std::vector<std::string> list = CheckBspIndices(limits);
    // The entity problems are added to the same list, so they share its cap: 50 index problems
    // leave no room for them.
    Problems problems(&list);
    CheckEntities(problems);
    return list;
}

// CheckLumps refuses a lump that exceeds the same capacities, so with these limits the upper
// bounds cannot fail for a file that was just loaded.
BspCountLimits BspTableCapacities() {
    BspCountLimits limits;
    limits.planes = kMaxMapPlanes;
    limits.nodes = kMaxMapNodes;
    limits.clipNodes = kMaxMapClipNodes;
    limits.leafs = kMaxMapLeafs;
    limits.faces = kMaxMapFaces;
    limits.vertexes = kMaxMapVerts;
    limits.markSurfaces = kMaxMapMarkSurfaces;
    limits.models = kMaxMapModels;
    limits.texInfo = kMaxMapTexInfo;
    return limits;
}

std::vector<std::string> CheckBspFile(const char* path, const BspCountLimits& limits) {
    std::vector<std::string> messages;
    CompilerPrintHook hook = gCompilerPrintHook;
    gLoadMessages = &messages;
    // For the time of the load, reports go to the list instead of the caller's hook, which is put
    // back before anything is returned.
    gCompilerPrintHook = KeepLoadMessage;
    ClearCompilerStop();
    std::int32_t result = LoadBSPFile(path);
    // A failed load marks the run as stopped. Here it is only a finding about the file, so the
    // mark is cleared and the caller can go on.
    ClearCompilerStop();
    gCompilerPrintHook = hook;
    gLoadMessages = nullptr;
    if (result != 0) {
        // An empty list means a sound file, so a failed load must give at least one text.
        if (messages.empty()) messages.push_back("the file could not be loaded");
        return messages;
    }
    return CheckBspTables(limits);
}

bool LoadCheckedBspFile(const char* path) {
    // No text is added for a file that does not load; CompilerStop is called below only for one
    // that loads with bad indices.
    if (LoadBSPFile(path) != 0) return false;
    // The tables' capacities are used instead of the game's limits, so a map too big for the game
    // can still be worked on.
    std::vector<std::string> problems = CheckBspIndices(BspTableCapacities());
    if (problems.empty()) return true;
    CompilerStop("LoadBSPFile: %s is damaged: %s", path, problems.front().c_str());
    return false;
}
