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

// Points of a new record that its maker writes before anything reads them.
void MarkUnwritten([[maybe_unused]] float (*points)[3], [[maybe_unused]] std::int32_t count) {
#ifdef MW_RECORDS_POISONED
    std::memset(static_cast<void*>(points), 0xFF,
                sizeof points[0] * static_cast<std::size_t>(count));
#endif
}

}  // namespace

// A compile makes and frees records by the hundred thousand: they come from large blocks of
// slots of one size and go back onto a free list, and the blocks go back to the system once no
// slot is live (at the end of every compile).  A slot on the free list is poisoned for the
// address sanitizer, so a use after free is still caught, and the blocks of records leaked by the
// end of the process are left to the leak checker.
template <std::size_t SlotBytes>
class SlotPool {
public:
    ~SlotPool() {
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

    // A slot given back, else the next never-used one of the newest block (so that a block's
    // memory is touched only as it is used), else one of a new block.  Its bytes are as the last
    // record in it left them.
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

    void GiveSlot(void* storage) {
        auto* slot = static_cast<Slot*>(storage);
        if (!free_) freeTail_ = slot;
        slot->next = free_;
        free_ = slot;
        --live_;
        Poison(slot);
    }

    // Takes over the blocks, free slots and live count of `other`, which is left empty.  The
    // never-used rest of its newest block stays unused.  The live counts add up even when each
    // pool freed slots of the other.
    void Adopt(SlotPool& other) {
        if (other.free_) {
            Unpoison(other.freeTail_);
            other.freeTail_->next = free_;
            Poison(other.freeTail_);
            if (!free_) freeTail_ = other.freeTail_;
            free_ = other.free_;
        }
        for (auto& block : other.blocks_)
            blocks_.push_back(std::move(block));
        live_ += other.live_;
        other.blocks_.clear();
        other.free_ = other.freeTail_ = other.unused_ = other.end_ = nullptr;
        other.live_ = 0;
    }

    // Returns the blocks to the system when no slot is live.
    void Release() {
        if (live_ != 0) return;
        for (auto& block : blocks_) {
            for (std::size_t k = 0; k < kBlockSlots; ++k)
                Unpoison(&block[k]);
        }
        blocks_.clear();
        free_ = unused_ = end_ = nullptr;
    }

private:
    union Slot {
        Slot* next;
        alignas(void*) unsigned char storage[SlotBytes];
    };
    // About 64 KB a block whatever the slot's size, at least 64 slots.
    static constexpr std::size_t kBlockSlots = sizeof(Slot) * 64 > 65536 ? 64
                                                                         : 65536 / sizeof(Slot);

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
        blocks_.push_back(std::unique_ptr<Slot[]>(new Slot[kBlockSlots]));
        unused_ = blocks_.back().get();
        end_ = unused_ + kBlockSlots;
        for (Slot* slot = unused_; slot != end_; ++slot)
            Poison(slot);
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    Slot* free_ = nullptr;
    Slot* freeTail_ = nullptr;  // the last slot of the free list while it has one
    Slot* unused_ = nullptr;    // the newest block's slots never taken, up to end_
    Slot* end_ = nullptr;
    std::size_t live_ = 0;
};

// A pool of one kind of record.
template <typename Record>
class RecordPool : public SlotPool<sizeof(Record)> {
    static_assert(alignof(Record) <= alignof(void*));

public:
    // A zero-filled record.
    Record* Take() { return new (this->TakeSlot()) Record(); }
    // A record left as the last one in its place left it: the caller fills it.
    Record* TakeUnfilled() { return new (this->TakeSlot()) Record; }
    void Give(Record* record) { this->GiveSlot(record); }
};

// The bytes of a winding with room for `points` points.
constexpr std::size_t WindingBytes(std::int32_t points) {
    return offsetof(Winding, points) + sizeof(float[3]) * static_cast<std::size_t>(points);
}

// Windings by the room they were asked for: most are cut from a four-point square and have
// room for eight points, a few need sixty-four, so each size class has its own pool and a
// winding takes only the memory of its class.  A winding's record ends after its class's room:
// nothing reads or writes a point beyond its maxpoints.
class WindingPools {
public:
    static constexpr std::int32_t kClassRoom[4] = {8, 16, 32, kMaxWindingPoints};

    static std::size_t ClassOf(std::int32_t room) {
        std::size_t size = 0;
        while (kClassRoom[size] < room)
            ++size;
        return size;
    }
    // The caller sets numpoints and maxpoints.
    Winding* Take(std::int32_t room) {
        void* storage = nullptr;
        switch (ClassOf(room)) {
            case 0:
                storage = room8_.TakeSlot();
                break;
            case 1:
                storage = room16_.TakeSlot();
                break;
            case 2:
                storage = room32_.TakeSlot();
                break;
            default:
                storage = room64_.TakeSlot();
                break;
        }
        return static_cast<Winding*>(storage);
    }
    void Give(Winding* winding) {
        switch (ClassOf(winding->maxpoints)) {
            case 0:
                room8_.GiveSlot(winding);
                break;
            case 1:
                room16_.GiveSlot(winding);
                break;
            case 2:
                room32_.GiveSlot(winding);
                break;
            default:
                room64_.GiveSlot(winding);
                break;
        }
    }
    void Adopt(WindingPools& other) {
        room8_.Adopt(other.room8_);
        room16_.Adopt(other.room16_);
        room32_.Adopt(other.room32_);
        room64_.Adopt(other.room64_);
    }
    void Release() {
        room8_.Release();
        room16_.Release();
        room32_.Release();
        room64_.Release();
    }

private:
    static_assert(kClassRoom[3] == kMaxWindingPoints &&
                  WindingBytes(kMaxWindingPoints) == sizeof(Winding));
    SlotPool<WindingBytes(kClassRoom[0])> room8_;
    SlotPool<WindingBytes(kClassRoom[1])> room16_;
    SlotPool<WindingBytes(kClassRoom[2])> room32_;
    SlotPool<WindingBytes(kClassRoom[3])> room64_;
};

struct RecordPools {
    RecordPool<CompileFace> faces;
    RecordPool<CompileSurface> surfaces;
    WindingPools windings;
    RecordPool<CompilePortal> portals;
    RecordPool<CompileNode> nodes;

    void Adopt(RecordPools& other) {
        faces.Adopt(other.faces);
        surfaces.Adopt(other.surfaces);
        windings.Adopt(other.windings);
        portals.Adopt(other.portals);
        nodes.Adopt(other.nodes);
    }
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

namespace {

AllocationCounts* CountedRecords(std::size_t kind) {
    AllocationCounts* counts[4] = {&gFaces, &gSurfaces, &gWindings, &gPortals};
    return counts[kind];
}

}  // namespace

HandedRecordPools::HandedRecordPools() : pools_(std::make_unique<RecordPools>()) {}

HandedRecordPools::~HandedRecordPools() = default;

void HandedRecordPools::Enter() {
    previous_ = tOwnPools;
    tOwnPools = pools_.get();
    for (std::size_t kind = 0; kind < 4; ++kind)
        liveAtEnter_[kind] = CountedRecords(kind)->live;
}

void HandedRecordPools::Leave() {
    tOwnPools = previous_;
    for (std::size_t kind = 0; kind < 4; ++kind) {
        AllocationCounts* counts = CountedRecords(kind);
        liveMade_[kind] += counts->live - liveAtEnter_[kind];
        counts->live = liveAtEnter_[kind];
    }
}

void HandedRecordPools::Adopt() {
    Pools().Adopt(*pools_);
    for (std::size_t kind = 0; kind < 4; ++kind) {
        AllocationCounts* counts = CountedRecords(kind);
        counts->live += liveMade_[kind];
        if (counts->live > counts->peak) counts->peak = counts->live;
        liveMade_[kind] = 0;
    }
}

void ReleaseRecordPools() {
    Pools().faces.Release();
    Pools().surfaces.Release();
    Pools().windings.Release();
    Pools().portals.Release();
    Pools().nodes.Release();
}

namespace {

// A face whose fields before its points are for the caller to fill; its points and edges are
// written before they are read (in the sanitizer builds they start as NaNs and -1).
CompileFace* TakeFace() {
    CompileFace* face = Pools().faces.TakeUnfilled();
    MarkUnwritten(face->points, kMaxFacePoints);
#ifdef MW_RECORDS_POISONED
    std::memset(static_cast<void*>(face->edges), 0xFF, sizeof face->edges);
#endif
    CountAllocated(gFaces);
    return face;
}

}  // namespace

CompileFace* AllocFace() {
    CompileFace* face = TakeFace();
    std::memset(static_cast<void*>(face), 0, offsetof(CompileFace, points));
    face->planenum = -1;
    return face;
}

CompileFace* CopyOfFace(const CompileFace* face) {
    CompileFace* copy = TakeFace();
    std::memcpy(static_cast<void*>(copy), face, offsetof(CompileFace, points));
    const std::size_t used = face->numpoints > 0 ? static_cast<std::size_t>(face->numpoints) : 0;
    std::memcpy(copy->points, face->points, sizeof face->points[0] * used);
    std::memcpy(copy->edges, face->edges, sizeof face->edges[0] * used);
    return copy;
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
    const std::int32_t room = points < 0 ? 0 : points;
    Winding* winding = Pools().windings.Take(room);
    winding->numpoints = 0;
    winding->maxpoints = room;
    // Its points are written before they are read; the sanitizer builds fill them with NaNs so
    // that a point read before it was written shows in the output.
    MarkUnwritten(winding->points, room);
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
