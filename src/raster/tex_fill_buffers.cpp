/*
 * Owns the textured fill's work arrays and a square-root table. InitTexFillBuffers must run first:
 * it makes every array empty and locked, so callers grow a group to the size they need before
 * writing through its addresses. The rings hand out their arrays in rotation through the Next
 * functions, while the band and piece buffers are reached through cached data pointers that are
 * refreshed whenever they are resized. FixedSqrt depends on the same start-up, because it reads
 * the table filled there.
 */
#include "raster/tex_fill_buffers.h"
#include "core/result.h"

#include <initializer_list>

K_Array* gTexVertexBuffer = nullptr;
K_Array* gBandPointRing[kTexRingSize] = {};
K_Array* gBandTexRing[kTexRingSize] = {};
K_Array* gPiecePointRing[kTexRingSize] = {};
K_Array* gPieceTexRing[kTexRingSize] = {};
K_Array* gBandPoints = nullptr;
K_Array* gBandTexCoords = nullptr;
K_Array* gPiecePoints = nullptr;
K_Array* gPieceTexCoords = nullptr;
DepthPoint* gBandPointsData = nullptr;
IntPoint* gBandTexCoordsData = nullptr;
IntPoint* gPiecePointsData = nullptr;
IntPoint* gPieceTexCoordsData = nullptr;
Fixed gSqrtTable[192];

namespace {

K_Array* gSpareBuffers[2] = {};
// One cursor per ring, in the order band texture, band point, piece texture, piece point. At -1
// the first step lands on array 0.
std::int32_t gRingCursors[4] = {-1, -1, -1, -1};
// The sizes every array of a group has reached; a group grows only as a whole.
std::int32_t gRingCapacity = 0;
std::int32_t gBandCapacity = 0;
std::int32_t gSpareCapacity = 0;

// Every buffer with its element size.
struct Slot {
    K_Array** array;
    std::int32_t elementSize;
};

// The single list behind both creation and release, so a buffer added here gets both. Element
// sizes must suit the types the addresses are cast to: the piece point ring is handed out as
// DepthPoint and takes 12 bytes, but gPiecePoints is read as IntPoint and takes 8.
template <class F>
void ForEachBuffer(F&& f) {
    f(Slot{&gTexVertexBuffer, 12});
    for (std::int32_t k = 0; k < kTexRingSize; ++k) {
        f(Slot{&gBandPointRing[k], 12});
        f(Slot{&gBandTexRing[k], 8});
        f(Slot{&gPiecePointRing[k], 12});
        f(Slot{&gPieceTexRing[k], 8});
    }
    f(Slot{&gBandPoints, 12});
    f(Slot{&gBandTexCoords, 8});
    f(Slot{&gPiecePoints, 8});
    f(Slot{&gPieceTexCoords, 8});
    f(Slot{&gSpareBuffers[0], 12});
    f(Slot{&gSpareBuffers[1], 8});
}

// Relocks on failure too, so every array stays locked between calls and the Unlock on release has
// its match.
bool Resize(K_Array* array, std::int32_t count) {
    array->Unlock();
    const bool ok = array->SetCount(count) == kArrayOk;
    array->Lock();
    return ok;
}

void RefreshAddresses() {
    gBandPointsData = static_cast<DepthPoint*>(gBandPoints->Data());
    gBandTexCoordsData = static_cast<IntPoint*>(gBandTexCoords->Data());
    gPiecePointsData = static_cast<IntPoint*>(gPiecePoints->Data());
    gPieceTexCoordsData = static_cast<IntPoint*>(gPieceTexCoords->Data());
}

// Advances before reading, so an array comes round again after kTexRingSize calls on its ring. The
// address is fetched afresh each time, which is why growing the rings needs no RefreshAddresses.
// The ring's arrays must exist.
void* NextOf(K_Array* const ring[kTexRingSize], std::int32_t cursor) {
    gRingCursors[cursor] = (gRingCursors[cursor] + 1) % kTexRingSize;
    return ring[gRingCursors[cursor]]->Data();
}

}  // namespace

std::int32_t InitTexFillBuffers() {
    FreeTexFillBuffers();
    // Entry i - 64 is the root of the fixed-point value i * 256, covering 0x4000 to 0xFF00 in
    // steps of 0x100.
    for (std::int32_t i = 64; i < 256; ++i)
        gSqrtTable[i - 64] = DoubleToFixed(SafeSqrt(FixedToDouble(i << 8)));
    bool made = true;
    ForEachBuffer([&made](const Slot& slot) {
        *slot.array = NewArray(0, slot.elementSize, 8);
        if (*slot.array)
            (*slot.array)->Lock();
        else
            made = false;
    });
    // Either every buffer exists or none does, which lets the Grow functions test one pointer on
    // behalf of a whole group.
    if (!made) {
        FreeTexFillBuffers();
        return kResultNoMemory;
    }
    for (std::int32_t& cursor : gRingCursors)
        cursor = -1;
    RefreshAddresses();
    return 0;
}

void FreeTexFillBuffers() {
    ForEachBuffer([](const Slot& slot) {
        if (*slot.array) {
            (*slot.array)->Unlock();
            (*slot.array)->Destroy();
        }
        *slot.array = nullptr;
    });
    gBandPointsData = nullptr;
    gBandTexCoordsData = nullptr;
    gPiecePointsData = nullptr;
    gPieceTexCoordsData = nullptr;
    // Arrays made later start empty, so capacities left over from before would make the Grow
    // functions skip a resize that is needed.
    gRingCapacity = gBandCapacity = gSpareCapacity = 0;
}

DepthPoint* GrowTexVertexBuffer(std::int32_t n) {
    if (!gTexVertexBuffer) return nullptr;
    if (gTexVertexBuffer->Count() < n && !Resize(gTexVertexBuffer, n)) return nullptr;
    return static_cast<DepthPoint*>(gTexVertexBuffer->Data());
}

// Gives every ring array 4 * m elements. With m = 5 each gets 20, and a later m = 3 needs 12 and
// returns at once. The capacity is recorded only when all have grown, so after a partial failure
// the next call resizes the whole group again.
bool GrowTexRings(std::int32_t m) {
    if (!gBandTexRing[0]) return false;
    if (gRingCapacity >= 4 * m) return true;
    bool ok = true;
    for (K_Array* const* ring : {gBandPointRing, gBandTexRing, gPiecePointRing, gPieceTexRing})
        for (std::int32_t k = 0; k < kTexRingSize; ++k)
            ok = Resize(ring[k], 4 * m) && ok;
    if (ok) gRingCapacity = 4 * m;
    return ok;
}

bool GrowTexBandBuffers(std::int32_t m) {
    if (!gBandTexCoords) return false;
    if (gBandCapacity >= 2 * m) return true;
    bool ok = true;
    for (K_Array* array : {gBandTexCoords, gBandPoints, gPieceTexCoords, gPiecePoints})
        ok = Resize(array, 2 * m) && ok;
    // Needed even when a resize failed, because the arrays that did grow may have moved.
    RefreshAddresses();
    if (ok) gBandCapacity = 2 * m;
    return ok;
}

bool GrowTexSpareBuffers(std::int32_t m) {
    if (!gSpareBuffers[0]) return false;
    if (gSpareCapacity >= 2 * m) return true;
    const bool ok = Resize(gSpareBuffers[0], 2 * m) && Resize(gSpareBuffers[1], 2 * m);
    if (ok) gSpareCapacity = 2 * m;
    return ok;
}

std::int32_t TexRingCapacity() {
    return gRingCapacity;
}

std::int32_t TexBandCapacity() {
    return gBandCapacity;
}

IntPoint* NextBandTexArray() {
    return static_cast<IntPoint*>(NextOf(gBandTexRing, 0));
}
DepthPoint* NextBandPointArray() {
    return static_cast<DepthPoint*>(NextOf(gBandPointRing, 1));
}
IntPoint* NextPieceTexArray() {
    return static_cast<IntPoint*>(NextOf(gPieceTexRing, 2));
}
DepthPoint* NextPiecePointArray() {
    return static_cast<DepthPoint*>(NextOf(gPiecePointRing, 3));
}

// Scales the argument by powers of four into the table's range, then scales the root back by the
// same power of two. For a = 0x40000 two right shifts give 0x4000 and n = 2, so entry 0 is
// returned shifted left by 2. Zero and negative arguments give 0. The low 8 bits of the scaled
// value are dropped, so the result is approximate.
Fixed FixedSqrt(Fixed a) {
    if (a < 1) return 0;
    std::int32_t n = 0;
    auto u = static_cast<std::uint32_t>(a);
    while (u > 0xFFFF) {
        u >>= 2;
        ++n;
    }
    while (u < 0x4000) {
        u <<= 2;
        --n;
    }
    // Here u lies in 0x4000 to 0xFFFF, so the index runs from 0 to 191 and stays inside the table.
    const Fixed r = gSqrtTable[(u >> 8) - 64];
    return n >= 0 ? static_cast<Fixed>(static_cast<std::uint32_t>(r) << n) : r >> -n;
}
