// The vis compiler's portals and leafs, as read from the portal file that the BSP compiler
// writes beside the .bsp ("PRT1", the leaf count, the portal count, then one line per portal:
// its point count, its two leafs and its points).  Leaf n of the portal file is BSP leaf n + 1.
#pragma once

#include <cstdint>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "compilers/vis/vis_winding.h"

// Prints a statistic or a stage's line of the vis compiler as information, then a line break of
// its own (the vis compiler's log has always kept a blank line after each): never a report, so
// the cap of repeated reports leaves none out.
void VisNote(const char* format, ...) MW_PRINTF_LIKE(1, 2);

constexpr std::int32_t kMaxPortalsOnLeaf = 128;

// A set of leafs: leaf n is bit (n & 7) of byte n >> 3, the bytes in 64-bit words.
using VisRowWord = std::uint64_t;

enum VisPortalStatus : std::int32_t { kNotFlowed = 0, kFlowing = 1, kFlowDone = 2 };

struct VisPortal {
    VisPlane plane;       // its normal points into the neighbour leaf
    std::int32_t leaf;    // the neighbour leaf
    VisWinding* winding;  // shared by the two portals of a file portal
    std::int32_t status;
    VisRowWord* visBits;   // the leafs seen through it, once it is flowed
    VisRowWord* mightSee;  // the leafs it might see
    std::int32_t numMightSee;
    std::int32_t numCanSee;
};

struct VisLeaf {
    std::int32_t numPortals;
    std::int32_t portals[kMaxPortalsOnLeaf];  // indices into gVisPortals, leading out of the leaf
};

// The way from the leaf behind one portal of a leaf to the leaf behind another, bounded by the
// planes that separate the two portals (vis_passages.h).
struct VisPassage {
    std::int32_t fromLeaf;
    std::int32_t toLeaf;
    std::vector<VisPlane> planes;  // the separating planes, or the first portal's own plane
};

struct VisTables {
    std::int32_t numLeafs = 0;
    std::int32_t numFilePortals = 0;
    std::int32_t rowBytes = 0;  // ((leafs + 63) / 64) x 8
    std::int32_t rowWords = 0;
    std::vector<VisPortal> portals;  // two per file portal: forward (2n), backward (2n + 1)
    std::vector<VisLeaf> leafs;
    std::vector<VisWinding> windings;    // the portal file's windings
    std::vector<VisRowWord> portalRows;  // every portal's visBits and mightSee
    std::vector<VisRowWord> leafRows;    // the uncompressed visibility, one row per leaf
    // Per leaf, once BuildPassages made them.
    std::vector<std::vector<VisPassage>> passages;
};

extern VisTables gVis;

// Reads the portal file (the path "-" reads standard input).  The BSP tables must be loaded:
// the file's leafs must be the world model's leafs.  Every problem stops the run (CompilerStop):
// a file that cannot be read ("LoadPortals: couldn't read %s"), a bad header, a leaf count other
// than the world's, a portal that does not parse or names a leaf outside the count, a portal of
// fewer than 3 or more than 64 points, a leaf with more than 128 portals.  False after a stop.
bool LoadPortals(const char* path);
// The same over the text of a portal file.
bool LoadPortalsFromText(const char* text, std::size_t length);

// Releases every table of the vis compiler.
void FreeVisTables();

// The row of `leaf` in the uncompressed visibility.
VisRowWord* LeafRow(std::int32_t leaf);
// Whether bit `n` of a row is set; sets it, giving whether it was set.  Inline: the flood and
// the flow test a bit for nearly every portal they meet.
inline bool RowBit(const VisRowWord* row, std::int32_t n) {
    return reinterpret_cast<const std::uint8_t*>(row)[n >> 3] & (1u << (n & 7));
}
inline bool SetRowBit(VisRowWord* row, std::int32_t n) {
    std::uint8_t& byte = reinterpret_cast<std::uint8_t*>(row)[n >> 3];
    const bool was = byte & (1u << (n & 7));
    byte = static_cast<std::uint8_t>(byte | (1u << (n & 7)));
    return was;
}
