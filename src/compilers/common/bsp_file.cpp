// Reading and writing the version 29 BSP file.
#include "compilers/common/bsp_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/output_file.h"

// Moves a map between a file image and these global tables. LumpTableOf ties each lump number to
// its array, count, record size and capacity, and loading, writing, clearing and the size report
// all go through it. Loading empties the tables, checks the header and every lump's extent before
// copying, then converts the byte order and checks the texture directory. Writing converts the
// same tables in place, writes them and converts them back, so nothing else may use them
// meanwhile. The used-byte marks let clearing zero only what may have been filled.
BspTables gBsp;

namespace {

// Where lump n lives in memory.
struct LumpTable {
    void* data;
    // A pointer, so that the loader and the clearing can set the count as well as read it.
    std::int32_t* count;
    std::int32_t elementSize;
    // Counted in elements, not bytes. For the lumps with an element size of 1 the two are the
    // same.
    std::int32_t capacity;
};

// Any number without a case of its own gives the models, so callers must pass only real lump
// numbers.
LumpTable LumpTableOf(std::int32_t lump) {
    switch (lump) {
        case kLumpEntities:
            return {gBsp.entData, &gBsp.entDataSize, 1, kMaxMapEntityText};
        case kLumpPlanes:
            return {gBsp.planes, &gBsp.numPlanes, sizeof(BspPlane), kMaxMapPlanes};
        case kLumpTextures:
            return {gBsp.texData, &gBsp.texDataSize, 1, kMaxMapMipTex};
        case kLumpVertexes:
            return {gBsp.vertexes, &gBsp.numVertexes, sizeof(BspVertex), kMaxMapVerts};
        case kLumpVisibility:
            return {gBsp.visData, &gBsp.visDataSize, 1, kMaxMapVisibility};
        case kLumpNodes:
            return {gBsp.nodes, &gBsp.numNodes, sizeof(BspNode), kMaxMapNodes};
        case kLumpTexInfo:
            return {gBsp.texInfo, &gBsp.numTexInfo, sizeof(BspTexInfo), kMaxMapTexInfo};
        case kLumpFaces:
            return {gBsp.faces, &gBsp.numFaces, sizeof(BspFace), kMaxMapFaces};
        case kLumpLighting:
            return {gBsp.lightData, &gBsp.lightDataSize, 1, kMaxMapLighting};
        case kLumpClipNodes:
            return {gBsp.clipNodes, &gBsp.numClipNodes, sizeof(BspClipNode), kMaxMapClipNodes};
        case kLumpLeafs:
            return {gBsp.leafs, &gBsp.numLeafs, sizeof(BspLeaf), kMaxMapLeafs};
        case kLumpMarkSurfaces:
            return {gBsp.markSurfaces, &gBsp.numMarkSurfaces, 2, kMaxMapMarkSurfaces};
        case kLumpEdges:
            return {gBsp.edges, &gBsp.numEdges, sizeof(BspEdge), kMaxMapEdges};
        case kLumpSurfEdges:
            return {gBsp.surfEdges, &gBsp.numSurfEdges, 4, kMaxMapSurfEdges};
        default:
            return {gBsp.models, &gBsp.numModels, sizeof(BspModel), kMaxMapModels};
    }
}

// The order in which the writer appends the lumps.
constexpr std::int32_t kWriteOrder[kNumBspLumps] = {
    kLumpPlanes, kLumpLeafs,     kLumpVertexes,     kLumpNodes,     kLumpTexInfo,
    kLumpFaces,  kLumpClipNodes, kLumpMarkSurfaces, kLumpSurfEdges, kLumpEdges,
    kLumpModels, kLumpLighting,  kLumpVisibility,   kLumpEntities,  kLumpTextures};

// ---- Byte order ------------------------------------------------------------------------------

std::int16_t Order(std::int16_t value) {
    // The field's type picks the overload and so the width that is swapped. Swapping twice
    // restores the value, so the same functions serve for reading and writing.
    return ShortFromLittleEndian(value);
}
std::uint16_t Order(std::uint16_t value) {
    // The casts to signed and back keep the bits: 40000 passes through as -25536 and comes out as
    // 40000 when no swap is needed.
    return static_cast<std::uint16_t>(ShortFromLittleEndian(static_cast<std::int16_t>(value)));
}
std::int32_t Order(std::int32_t value) {
    return LongFromLittleEndian(value);
}
float Order(float value) {
    return FloatFromLittleEndian(value);
}

// Taking the array by reference lets the compiler supply its length, so a bare pointer cannot be
// passed by mistake.
template <typename T, std::size_t N>
void OrderAll(T (&values)[N]) {
    for (T& value : values)
        value = Order(value);
}

std::int32_t ReadTextureWord(std::int32_t index) {
    std::int32_t value;
    // The index counts words, not bytes. Copying avoids reading the byte array through an integer
    // pointer.
    std::memcpy(&value, gBsp.texData + 4 * index, 4);
    return value;
}

void WriteTextureWord(std::int32_t index, std::int32_t value) {
    std::memcpy(gBsp.texData + 4 * index, &value, 4);
}

// The count and offsets of the textures lump: as many words as the lump holds.
void ConvertTextureDirectory(bool toDisk) {
    // A lump of fewer than 4 bytes has no count word to convert.
    if (gBsp.texDataSize < 4) return;
    std::int32_t count = ReadTextureWord(0);
    WriteTextureWord(0, Order(count));
    // The loop needs the count in the machine's order. That is its value before the swap when
    // writing, but after it when reading: on a big-endian machine a count of 3 from disk first
    // reads as 50331648.
    if (!toDisk) count = ReadTextureWord(0);
    std::int32_t words = gBsp.texDataSize / 4;
    // The second bound is needed because loading converts the directory before
    // TextureDirectoryFits has checked the count. A lump of 10 bytes has 2 whole words, so at most
    // one offset is converted.
    for (std::int32_t k = 1; k <= count && k < words; ++k)
        WriteTextureWord(k, Order(ReadTextureWord(k)));
}

// ---- Reading ---------------------------------------------------------------------------------

bool LumpFitsFile(const BspLump& lump, std::int32_t fileLength) {
    if (lump.filelen < 0 || lump.fileofs < 0) return false;
    // Nothing is read for an empty lump, so its offset does not matter as long as it is not
    // negative.
    if (lump.filelen == 0) return true;
    // Comparing with the difference avoids overflow in offset plus length. In a file of 1000
    // bytes, a lump of 200 may start at 800 at the latest; if the lump is longer than the file,
    // the difference is negative and no offset passes.
    return lump.fileofs >= static_cast<std::int32_t>(sizeof(BspHeader)) &&
           lump.fileofs <= fileLength - lump.filelen;
}

// Checks every lump against the file and its table; reports the first fault.
bool CheckLumps(const BspHeader& header, std::int32_t fileLength) {
    for (std::int32_t n = 0; n < kNumBspLumps; ++n) {
        const BspLump& lump = header.lumps[n];
        LumpTable table = LumpTableOf(n);
        if (!LumpFitsFile(lump, fileLength)) {
            CompilerStop("LoadBSPFile: lump %i is outside the file", n);
            return false;
        }
        // Dividing the length keeps the comparison in elements and cannot overflow, as multiplying
        // the capacity might.
        if (lump.filelen / table.elementSize > table.capacity) {
            CompilerStop("LoadBSPFile: lump %i is too large", n);
            return false;
        }
        // A remainder means that the last record is cut short.
        if (lump.filelen % table.elementSize != 0) {
            CompilerStop("LoadBSPFile: odd lump size");
            return false;
        }
    }
    return true;
}

// The copy relies on CheckLumps having accepted the header. The count is returned, not stored: 24
// bytes of 8-byte records give 3.
std::int32_t ReadLumpTable(const BspHeader& header, const std::uint8_t* image, std::int32_t lump) {
    const BspLump& entry = header.lumps[lump];
    LumpTable table = LumpTableOf(lump);
    // An empty lump's offset may point past the image, so it is not used at all.
    if (entry.filelen > 0) std::memcpy(table.data, image + entry.fileofs, entry.filelen);
    return entry.filelen / table.elementSize;
}

// The textures lump must hold its count and offsets, each offset inside the lump or -1.
bool TextureDirectoryFits() {
    if (gBsp.texDataSize == 0) return true;
    if (gBsp.texDataSize < 4) return false;
    std::int32_t count = ReadTextureWord(0);
    // The count takes up one word itself, so it must be less than the number of words: a lump of
    // 16 bytes has 4 words and room for 3 offsets.
    if (count < 0 || count >= gBsp.texDataSize / 4) return false;
    for (std::int32_t k = 1; k <= count; ++k) {
        std::int32_t offset = ReadTextureWord(k);
        if (offset != -1 && (offset < 0 || offset >= gBsp.texDataSize)) return false;
    }
    return true;
}

// ---- Writing ---------------------------------------------------------------------------------

std::int32_t PaddingAfter(std::int32_t length) {
    // The outer mask turns 4 into 0 for lengths that are already a multiple of 4. A length of 5
    // gives 3, and a length of 8 gives 0.
    return (4 - (length & 3)) & 3;
}

// The header of the file the tables make: every lump after the one before it, at a multiple of 4.
BspHeader HeaderForTables() {
    BspHeader header;
    std::memset(&header, 0, sizeof header);
    // The header is written as raw bytes, so each field is put into disk order as it is stored.
    // The running position stays in the machine's order, as it is still added to.
    header.version = Order(kBspVersion);
    std::int32_t position = sizeof(BspHeader);
    for (std::int32_t lump : kWriteOrder) {
        LumpTable table = LumpTableOf(lump);
        const std::int32_t length = *table.count * table.elementSize;
        header.lumps[lump].fileofs = Order(position);
        header.lumps[lump].filelen = Order(length);
        // The stored length leaves out the padding, but the position includes it: a lump of 5
        // bytes at 200 puts the next one at 208.
        position += length + PaddingAfter(length);
    }
    return header;
}

// The header, then every lump's data padded to a multiple of 4, in one pass.
bool WriteAllLumps(OutputFile& file) {
    static const std::uint8_t kPad[4] = {0, 0, 0, 0};
    const BspHeader header = HeaderForTables();
    if (!file.Write(&header, sizeof header)) return false;
    // The order, the lengths and the padding must match HeaderForTables exactly, or the offsets
    // already written would point to the wrong bytes.
    for (std::int32_t lump : kWriteOrder) {
        LumpTable table = LumpTableOf(lump);
        const std::int32_t length = *table.count * table.elementSize;
        if (!file.Write(table.data, length) || !file.Write(kPad, PaddingAfter(length)))
            return false;
    }
    return true;
}

// The bytes of each table that may differ from zero: the most it held since it was last
// cleared, and the record after (a record written before it was counted).  Beyond them every
// table is zero, as the tables start.
std::size_t gUsedBytes[kNumBspLumps] = {};

// The bytes of lump n's array (the entity text and the mark surfaces have one element more).
std::size_t TableBytes(std::int32_t lump) {
    // These two arrays are larger than their capacity says, and the extra element may have been
    // written to, such as the zero that the loader puts after a full entity text.
    switch (lump) {
        case kLumpEntities:
            return sizeof gBsp.entData;
        case kLumpMarkSurfaces:
            return sizeof gBsp.markSurfaces;
        default: {
            const LumpTable table = LumpTableOf(lump);
            return static_cast<std::size_t>(table.capacity) *
                   static_cast<std::size_t>(table.elementSize);
        }
    }
}

}  // namespace

// The marks only grow until ClearBSPTables. Call this before lowering a count by hand, or the
// records beyond the new count may be missed when the tables are cleared.
void NoteBSPTablesInUse() {
    for (std::int32_t n = 0; n < kNumBspLumps; ++n) {
        const LumpTable table = LumpTableOf(n);
        const std::int32_t count = *table.count < 0 ? 0 : *table.count;
        // One record more than the count is taken, but never more than the array holds: 10 records
        // of 8 bytes mark 88 bytes. An empty table still marks its first record.
        const std::size_t used =
            std::min(TableBytes(n), (static_cast<std::size_t>(count) + 1) *
                                        static_cast<std::size_t>(table.elementSize));
        gUsedBytes[n] = std::max(gUsedBytes[n], used);
    }
}

void ResetBSPTables() {
    // This must come before the counts are set to 0, since the marks are worked out from them.
    NoteBSPTablesInUse();
    for (std::int32_t n = 0; n < kNumBspLumps; ++n)
        *LumpTableOf(n).count = 0;
    // The old records stay in memory behind counts of 0. The text is read up to its terminator,
    // not by count, so it has to be emptied as well.
    gBsp.entData[0] = 0;
}

void ClearBSPTables() {
    NoteBSPTablesInUse();
    for (std::int32_t n = 0; n < kNumBspLumps; ++n) {
        const LumpTable table = LumpTableOf(n);
        // The entity text needs no line of its own here, because at least its first byte is always
        // marked.
        std::memset(table.data, 0, gUsedBytes[n]);
        *table.count = 0;
        gUsedBytes[n] = 0;
    }
}

// The counts set the loops and are not converted themselves, so they must be in place first.
// Entity text, light and visibility data are single bytes without an order. The direction matters
// only for the texture directory, since a second swap undoes the first everywhere else.
void ConvertBSPByteOrder(bool toDisk) {
    for (std::int32_t k = 0; k < gBsp.numModels; ++k) {
        BspModel& m = gBsp.models[k];
        OrderAll(m.mins);
        OrderAll(m.maxs);
        OrderAll(m.origin);
        OrderAll(m.headnode);
        m.visleafs = Order(m.visleafs);
        m.firstface = Order(m.firstface);
        m.numfaces = Order(m.numfaces);
    }
    for (std::int32_t k = 0; k < gBsp.numVertexes; ++k)
        OrderAll(gBsp.vertexes[k].point);
    for (std::int32_t k = 0; k < gBsp.numPlanes; ++k) {
        BspPlane& p = gBsp.planes[k];
        OrderAll(p.normal);
        p.dist = Order(p.dist);
        p.type = Order(p.type);
    }
    for (std::int32_t k = 0; k < gBsp.numTexInfo; ++k) {
        BspTexInfo& t = gBsp.texInfo[k];
        OrderAll(t.vecs[0]);
        OrderAll(t.vecs[1]);
        t.miptex = Order(t.miptex);
        t.flags = Order(t.flags);
    }
    for (std::int32_t k = 0; k < gBsp.numFaces; ++k) {
        BspFace& f = gBsp.faces[k];
        f.planenum = Order(f.planenum);
        f.side = Order(f.side);
        f.firstedge = Order(f.firstedge);
        f.numedges = Order(f.numedges);
        f.texinfo = Order(f.texinfo);
        f.lightofs = Order(f.lightofs);
    }
    for (std::int32_t k = 0; k < gBsp.numNodes; ++k) {
        BspNode& n = gBsp.nodes[k];
        n.planenum = Order(n.planenum);
        OrderAll(n.children);
        OrderAll(n.mins);
        OrderAll(n.maxs);
        n.firstface = Order(n.firstface);
        n.numfaces = Order(n.numfaces);
    }
    for (std::int32_t k = 0; k < gBsp.numLeafs; ++k) {
        BspLeaf& l = gBsp.leafs[k];
        l.contents = Order(l.contents);
        l.visofs = Order(l.visofs);
        OrderAll(l.mins);
        OrderAll(l.maxs);
        l.firstmarksurface = Order(l.firstmarksurface);
        l.nummarksurfaces = Order(l.nummarksurfaces);
    }
    for (std::int32_t k = 0; k < gBsp.numClipNodes; ++k) {
        BspClipNode& c = gBsp.clipNodes[k];
        c.planenum = Order(c.planenum);
        OrderAll(c.children);
    }
    ConvertTextureDirectory(toDisk);
    for (std::int32_t k = 0; k < gBsp.numMarkSurfaces; ++k)
        gBsp.markSurfaces[k] = Order(gBsp.markSurfaces[k]);
    for (std::int32_t k = 0; k < gBsp.numSurfEdges; ++k)
        gBsp.surfEdges[k] = Order(gBsp.surfEdges[k]);
    for (std::int32_t k = 0; k < gBsp.numEdges; ++k)
        OrderAll(gBsp.edges[k].v);
}

std::int32_t LoadBSPFromMemory(const void* data, std::int32_t length, const char* name) {
    // Emptying the tables first means that a file refused by the checks below does not leave the
    // previous map behind.
    ResetBSPTables();
    const std::uint8_t* image = static_cast<const std::uint8_t*>(data);
    // Tested before the header is copied, since the copy reads that many bytes.
    if (length < static_cast<std::int32_t>(sizeof(BspHeader))) {
        CompilerStop("LoadBSPFile: %s is too short", name);
        return -1;
    }
    BspHeader header;
    // The header is copied so that the conversion does not change the caller's data, which need
    // not be aligned either.
    std::memcpy(&header, image, sizeof header);
    header.version = Order(header.version);
    for (BspLump& lump : header.lumps) {
        lump.fileofs = Order(lump.fileofs);
        lump.filelen = Order(lump.filelen);
    }
    if (header.version != kBspVersion) {
        CompilerStop("%s is version %i, not %i", name, header.version, kBspVersion);
        return -1;
    }
    // All lumps are checked before the first is copied, so nothing of a refused file reaches the
    // tables.
    if (!CheckLumps(header, length)) return -1;
    for (std::int32_t n = 0; n < kNumBspLumps; ++n)
        *LumpTableOf(n).count = ReadLumpTable(header, image, n);
    // The array has one element beyond its capacity, so the terminator fits after a text of the
    // greatest length. It is not counted in the size.
    gBsp.entData[gBsp.entDataSize] = 0;
    ConvertBSPByteOrder(false);
    // This has to follow the conversion, because it reads the count and offsets in the machine's
    // order.
    if (!TextureDirectoryFits()) {
        // The tables are already filled here, unlike in the earlier failures, so they are emptied
        // again.
        ResetBSPTables();
        CompilerStop("LoadBSPFile: bad textures lump");
        return -1;
    }
    return 0;
}

std::int32_t LoadBSPFile(const char* path) {
    std::vector<char> buffer;
    std::int32_t length = ReadWholeFile(path, &buffer);
    if (length < 0) {
        // LoadBSPFromMemory is not reached in this case, so its emptying of the tables is done
        // here.
        ResetBSPTables();
        MarkCompilerStopped();
        return -1;
    }
    return LoadBSPFromMemory(buffer.data(), length, path);
}

std::int32_t WriteBSPFile(const char* path) {
    // The tables themselves are converted instead of a copy. Their counts stay in the machine's
    // order, and WriteAllLumps needs them that way.
    ConvertBSPByteOrder(true);
    bool written = false;
    {
        OutputFile file(path);
        // Commit is reached only when every write has succeeded.
        written = WriteAllLumps(file) && file.Commit();
    }
    // The tables are converted back after a failed write too, so the caller can go on using them.
    ConvertBSPByteOrder(false);
    return written ? 0 : -1;
}

void ReportBSPTableSizes(const char* texturesNote) {
    struct Line {
        const char* format;
        std::int32_t lump;
    };
    static const Line kLines[] = {
        {"%5i planes       %6i\n", kLumpPlanes},    {"%5i vertexes     %6i\n", kLumpVertexes},
        {"%5i nodes        %6i\n", kLumpNodes},     {"%5i texinfo      %6i\n", kLumpTexInfo},
        {"%5i faces        %6i\n", kLumpFaces},     {"%5i clipnodes    %6i\n", kLumpClipNodes},
        {"%5i leafs        %6i\n", kLumpLeafs},     {"%5i marksurfaces %6i\n", kLumpMarkSurfaces},
        {"%5i surfedges    %6i\n", kLumpSurfEdges}, {"%5i edges        %6i\n", kLumpEdges},
    };
    // Every format takes the number of records and then their size in bytes, without the padding
    // that the file adds.
    for (const Line& line : kLines) {
        LumpTable table = LumpTableOf(line.lump);
        CompilerPrint(line.format, *table.count, *table.count * table.elementSize);
    }
    // The number of textures is the lump's first word, not a count in the tables, so it can be
    // read only when the lump holds that word.
    if (gBsp.texDataSize >= 4) {
        CompilerPrint("%5i textures     %6i%s\n", ReadTextureWord(0), gBsp.texDataSize,
                      texturesNote);
    } else {
        CompilerPrint("    0 textures          0\n");
    }
    CompilerPrint("      lightdata    %6i\n", gBsp.lightDataSize);
    CompilerPrint("      visdata      %6i\n", gBsp.visDataSize);
    CompilerPrint("      entdata      %6i\n", gBsp.entDataSize);
}
