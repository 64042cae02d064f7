// Allocation of the BSP compiler's records.
#include "compilers/qbsp/compile_records.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "compilers/common/compiler_report.h"

#if defined(__SANITIZE_ADDRESS__)
#define MW_RECORDS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MW_RECORDS_POISONED 1
#endif
#endif
#ifdef MW_RECORDS_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Each thread that builds a hull has its own pools and counts: a hull's records never leave
// its thread.
thread_local AllocationCounts gFaces;
thread_local AllocationCounts gSurfaces;
thread_local AllocationCounts gWindings;
thread_local AllocationCounts gPortals;

void CountAllocated(AllocationCounts& counts) {
    if (++counts.live > counts.peak) counts.peak = counts.live;
}

}  // namespace

// A compile makes and frees records by the hundred thousand: they come from large blocks and go
// back onto a free list, and the blocks go back to the system once no record of the kind is
// live (at the end of every compile).  A record on the free list is poisoned for the address
// sanitizer, so a use after free is still caught, and the blocks of records leaked by the end of
// the process are left to the leak checker.
template <typename Record>
class RecordPool {
public:
    ~RecordPool() {
#ifdef MW_RECORDS_POISONED
        // Records still live at exit were leaked: their blocks are left to the leak checker,
        // which would have reported each record without the pool.
        if (live_ != 0) {
            for (auto& block : blocks_)
                block.release();
            free_ = unused_ = end_ = nullptr;
        }
#endif
        Release();
    }

    // A zero-filled record.
    Record* Take() {
        return new (TakeSlot()) Record();
    }
    // A record left as the last one in its place left it: the caller fills it.
    Record* TakeUnfilled() {
        return new (TakeSlot()) Record;
    }

    void Give(Record* record) {
        auto* slot = reinterpret_cast<Slot*>(record);
        slot->next = free_;
        free_ = slot;
        --live_;
        Poison(slot);
    }

    // Returns the blocks to the system when no record is live.
    void Release() {
        if (live_ != 0) return;
        for (auto& block : blocks_) {
            for (std::size_t k = 0; k < kBlockRecords; ++k)
                Unpoison(&block[k]);
        }
        blocks_.clear();
        free_ = unused_ = end_ = nullptr;
    }

private:
    union Slot {
        Slot* next;
        alignas(Record) unsigned char storage[sizeof(Record)];
    };
    static constexpr std::size_t kBlockRecords = 256;

    // A record given back, else the next never-used one of the newest block (so that a block's
    // memory is touched only as it is used), else one of a new block.
    void* TakeSlot() {
        Slot* slot = free_;
        if (slot) {
            Unpoison(slot);
            free_ = slot->next;
        } else {
            if (unused_ == end_) Grow();
            slot = unused_++;
            Unpoison(slot);
        }
        ++live_;
        return slot->storage;
    }

    static void Poison([[maybe_unused]] Slot* slot) {
#ifdef MW_RECORDS_POISONED
        ASAN_POISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
    }
    static void Unpoison([[maybe_unused]] Slot* slot) {
#ifdef MW_RECORDS_POISONED
        ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
    }

    void Grow() {
        // Left unfilled: every record is filled as it is taken.
        blocks_.push_back(std::unique_ptr<Slot[]>(new Slot[kBlockRecords]));
        unused_ = blocks_.back().get();
        end_ = unused_ + kBlockRecords;
        for (Slot* slot = unused_; slot != end_; ++slot)
            Poison(slot);
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    Slot* free_ = nullptr;
    Slot* unused_ = nullptr;  // the newest block's records never taken, up to end_
    Slot* end_ = nullptr;
    std::size_t live_ = 0;
};

struct RecordPools {
    RecordPool<CompileFace> faces;
    RecordPool<CompileSurface> surfaces;
    RecordPool<Winding> windings;
    RecordPool<CompilePortal> portals;
    RecordPool<CompileNode> nodes;
};

namespace {

// The pools of the threads without pools of their own.  A thread's own are reached through a
// pointer: an object with a destructor must not be thread_local, since the Windows builds free
// such an object's thread storage before its destructor runs at the thread's end.
RecordPools gProcessPools;
thread_local RecordPools* tOwnPools = nullptr;

RecordPools& Pools() {
    return tOwnPools ? *tOwnPools : gProcessPools;
}

}  // namespace

ThreadRecordPools::ThreadRecordPools() : pools_(std::make_unique<RecordPools>()) {
    tOwnPools = pools_.get();
}

ThreadRecordPools::~ThreadRecordPools() {
    if (tOwnPools == pools_.get()) tOwnPools = nullptr;
}

void ReleaseRecordPools() {
    Pools().faces.Release();
    Pools().surfaces.Release();
    Pools().windings.Release();
    Pools().portals.Release();
    Pools().nodes.Release();
}

CompileFace* AllocFace() {
    CompileFace* face = Pools().faces.Take();
    face->planenum = -1;
    CountAllocated(gFaces);
    return face;
}

void FreeFace(CompileFace* face) {
    if (!face) return;
    --gFaces.live;
    Pools().faces.Give(face);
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
    return Pools().surfaces.Take();
}

void FreeSurface(CompileSurface* surface) {
    if (!surface) return;
    --gSurfaces.live;
    Pools().surfaces.Give(surface);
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
    return Pools().portals.Take();
}

void FreePortal(CompilePortal* portal) {
    if (!portal) return;
    ReleaseWinding(portal->winding);
    --gPortals.live;
    Pools().portals.Give(portal);
}

CompileNode* AllocNode() {
    return Pools().nodes.Take();
}

void FreeNode(CompileNode* node) {
    if (!node) return;
    delete[] node->markfaces;
    Pools().nodes.Give(node);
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
    // Zero-filled as far as its room goes: no point beyond it is ever read, and a winding rarely
    // uses a tenth of the largest room.
    const std::int32_t room = points < 0 ? 0 : points;
    Winding* winding = Pools().windings.TakeUnfilled();
    std::memset(
        static_cast<void*>(winding), 0,
        offsetof(Winding, points) + sizeof winding->points[0] * static_cast<std::size_t>(room));
    winding->maxpoints = room;
    CountAllocated(gWindings);
    return winding;
}

void ReleaseWinding(Winding* winding) {
    if (!winding) return;
    --gWindings.live;
    Pools().windings.Give(winding);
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
