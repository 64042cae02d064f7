// Allocation of the BSP compiler's records.
#include "compilers/qbsp/compile_records.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "compilers/common/compiler_report.h"

#include "core/sanitizer.h"
#ifdef MW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Points of a new record that its maker writes before anything reads them.
void MarkUnwritten([[maybe_unused]] float (*points)[3], [[maybe_unused]] std::int32_t count) {
#ifdef MW_ADDRESS_SANITIZER
    std::memset(static_cast<void*>(points), 0xFF,
                sizeof points[0] * static_cast<std::size_t>(count));
#endif
}

// Blocks that no pool uses, kept for the next compile and for the pools of other threads.  The
// Windows builds' allocator hands freed memory back to the system, and the next compile faults
// it in again page by page (a third more page faults under Wine).  The C library of the native
// build keeps what the process's pools free for the next allocation of any kind on the same
// thread, so their blocks are not kept there; but a thread that builds beside others starts
// with empty pools and its C library arena hands its freed memory back to the system, so the
// blocks of a thread's own pools are kept in every build (half the page faults of a threaded
// compile).  The store is never destroyed, so that a pool may give its blocks back whenever it
// ends, even at exit.
struct KeptBlocks {
    std::mutex lock;
    std::size_t bytes = 0;
};
constexpr std::size_t kMostKeptBytes = std::size_t{96} << 20;
#ifdef _WIN32
constexpr std::size_t kMostKeptOfProcessPools = kMostKeptBytes;
#else
constexpr std::size_t kMostKeptOfProcessPools = 0;
#endif

KeptBlocks& Kept() {
    static KeptBlocks* kept = new KeptBlocks();
    return *kept;
}

}  // namespace

// A compile makes and frees records by the hundred thousand: they come from large blocks of
// slots of one size and go back onto a free list, and the blocks go back to the kept blocks once
// no slot is live (at the end of every compile).  A slot on the free list or in a kept block is
// poisoned for the address sanitizer, so a use after free is still caught, and the blocks of
// records leaked by the end of the process are left to the leak checker.
template <std::size_t SlotBytes>
class SlotPool {
public:
    ~SlotPool() {
#ifdef MW_ADDRESS_SANITIZER
        // Records still live at exit were leaked: their blocks are left to the leak checker,
        // which would have reported each record without the pool.
        if (live_ != 0) {
            for (auto& block : blocks_)
                block.release();
            blocks_.clear();
            free_ = unused_ = end_ = nullptr;
            live_ = 0;
        }
#endif
        Release(kMostKeptBytes);
    }

    // A slot given back, else the next never-used one of the newest block (so that a block's
    // memory is touched only as it is used), else one of another block.  Its bytes are as the
    // last record in it left them.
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

    // Gives the blocks to the kept blocks while they hold fewer than `mostKept` bytes (the rest to
    // the system) when no slot is live.  Every slot is poisoned then: given back or never taken.
    void Release(std::size_t mostKept) {
        if (live_ != 0) return;
        if (!blocks_.empty()) {
            KeptBlocks& kept = Kept();
            std::lock_guard<std::mutex> hold(kept.lock);
            for (auto& block : blocks_) {
                if (kept.bytes + kBlockBytes > mostKept) {
                    for (std::size_t k = 0; k < kBlockSlots; ++k)
                        Unpoison(&block[k]);
                    block.reset();
                    continue;
                }
                kept.bytes += kBlockBytes;
                Store().push_back(std::move(block));
            }
        }
        blocks_.clear();
        free_ = freeTail_ = unused_ = end_ = nullptr;
    }

private:
    union Slot {
        Slot* next;
        alignas(void*) unsigned char storage[SlotBytes];
    };
    // About 64 KB a block whatever the slot's size, at least 64 slots.
    static constexpr std::size_t kBlockSlots = sizeof(Slot) * 64 > 65536 ? 64
                                                                         : 65536 / sizeof(Slot);
    static constexpr std::size_t kBlockBytes = kBlockSlots * sizeof(Slot);

    // The kept blocks of this size of slot (guarded by Kept().lock; never destroyed).
    static std::vector<std::unique_ptr<Slot[]>>& Store() {
        static auto* store = new std::vector<std::unique_ptr<Slot[]>>();
        return *store;
    }

    static void Poison([[maybe_unused]] Slot* slot) {
#ifdef MW_ADDRESS_SANITIZER
        ASAN_POISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
    }
    static void Unpoison([[maybe_unused]] Slot* slot) {
#ifdef MW_ADDRESS_SANITIZER
        ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
#endif
    }

    // A kept block, else a new one: left unfilled, every record is filled as it is taken.
    void Grow() {
        std::unique_ptr<Slot[]> block;
        {
            KeptBlocks& kept = Kept();
            std::lock_guard<std::mutex> hold(kept.lock);
            if (!Store().empty()) {
                block = std::move(Store().back());
                Store().pop_back();
                kept.bytes -= kBlockBytes;
            }
        }
        if (!block) {
            block.reset(new Slot[kBlockSlots]);
            for (std::size_t k = 0; k < kBlockSlots; ++k)
                Poison(&block[k]);
        }
        blocks_.push_back(std::move(block));
        unused_ = blocks_.back().get();
        end_ = unused_ + kBlockSlots;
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
// room for eight points, a few need sixty-four, and only the faces of round brushes need more,
// so each size class has its own pool and a winding takes only the memory of its class.  A
// winding's record ends after its class's room: nothing reads or writes a point beyond its
// maxpoints.
class WindingPools {
public:
    static constexpr std::int32_t kClassRoom[5] = {8, 16, 32, 64, kMaxWindingPoints};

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
            case 3:
                storage = room64_.TakeSlot();
                break;
            default:
                storage = roomMost_.TakeSlot();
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
            case 3:
                room64_.GiveSlot(winding);
                break;
            default:
                roomMost_.GiveSlot(winding);
                break;
        }
    }
    void Adopt(WindingPools& other) {
        room8_.Adopt(other.room8_);
        room16_.Adopt(other.room16_);
        room32_.Adopt(other.room32_);
        room64_.Adopt(other.room64_);
        roomMost_.Adopt(other.roomMost_);
    }
    void Release(std::size_t mostKept) {
        room8_.Release(mostKept);
        room16_.Release(mostKept);
        room32_.Release(mostKept);
        room64_.Release(mostKept);
        roomMost_.Release(mostKept);
    }

private:
    static_assert(kClassRoom[4] == kMaxWindingPoints &&
                  WindingBytes(kMaxWindingPoints) == sizeof(Winding));
    SlotPool<WindingBytes(kClassRoom[0])> room8_;
    SlotPool<WindingBytes(kClassRoom[1])> room16_;
    SlotPool<WindingBytes(kClassRoom[2])> room32_;
    SlotPool<WindingBytes(kClassRoom[3])> room64_;
    SlotPool<WindingBytes(kClassRoom[4])> roomMost_;
};

// Each thread that builds a hull has its own pools and counts: a hull's records never leave
// its thread.
struct RecordPools {
    RecordPool<CompileFace> faces;
    RecordPool<CompileSurface> surfaces;
    WindingPools windings;
    RecordPool<CompilePortal> portals;
    RecordPool<CompileNode> nodes;
    AllocationCounts faceCounts = {};
    AllocationCounts surfaceCounts = {};
    AllocationCounts windingCounts = {};
    AllocationCounts portalCounts = {};

    // Takes over everything of `other`, which is left empty; the live counts add up even when
    // each freed records of the other.
    void Adopt(RecordPools& other) {
        faces.Adopt(other.faces);
        surfaces.Adopt(other.surfaces);
        windings.Adopt(other.windings);
        portals.Adopt(other.portals);
        nodes.Adopt(other.nodes);
        AdoptCounts(faceCounts, other.faceCounts);
        AdoptCounts(surfaceCounts, other.surfaceCounts);
        AdoptCounts(windingCounts, other.windingCounts);
        AdoptCounts(portalCounts, other.portalCounts);
    }

private:
    static void AdoptCounts(AllocationCounts& counts, AllocationCounts& other) {
        counts.live += other.live;
        if (counts.live > counts.peak) counts.peak = counts.live;
        if (other.peak > counts.peak) counts.peak = other.peak;
        other = {};
    }
};

namespace {

// The pools of the threads without pools of their own.  A thread's own are reached through a
// pointer: an object with a destructor must not be thread_local, since the Windows builds free
// such an object's thread storage before its destructor runs at the thread's end.
RecordPools gProcessPools;
thread_local RecordPools* tOwnPools = nullptr;
// The number of threads with pools of their own.  While there are none, every thread's pools
// are the process's and the thread's pointer is not read: in the Windows builds each read of a
// thread_local variable is a call that takes a lock, and a compile takes millions of records.
std::atomic<std::int32_t> gThreadsWithOwnPools{0};

RecordPools& Pools() {
    if (gThreadsWithOwnPools.load(std::memory_order_relaxed) == 0) return gProcessPools;
    return tOwnPools ? *tOwnPools : gProcessPools;
}

// Sets the calling thread's own pools (null: the process's).  Every change of a thread's pools
// goes through here: a thread counts itself before it takes pools of its own and after it gave
// them up, so that it always sees its own count.
void UseOwnPools(RecordPools* pools) {
    if (pools && !tOwnPools) gThreadsWithOwnPools.fetch_add(1, std::memory_order_relaxed);
    const bool givenUp = !pools && tOwnPools;
    tOwnPools = pools;
    if (givenUp) gThreadsWithOwnPools.fetch_sub(1, std::memory_order_relaxed);
}

void CountAllocated(AllocationCounts& counts) {
    if (++counts.live > counts.peak) counts.peak = counts.live;
}

}  // namespace

ThreadRecordPools::ThreadRecordPools() : pools_(std::make_unique<RecordPools>()) {
    UseOwnPools(pools_.get());
}

ThreadRecordPools::~ThreadRecordPools() {
    if (tOwnPools == pools_.get()) UseOwnPools(nullptr);
}

HandedRecordPools::HandedRecordPools() : pools_(std::make_unique<RecordPools>()) {}

HandedRecordPools::~HandedRecordPools() = default;

void HandedRecordPools::Enter() {
    previous_ = tOwnPools;
    UseOwnPools(pools_.get());
}

void HandedRecordPools::Leave() {
    UseOwnPools(previous_);
}

void HandedRecordPools::Adopt() {
    Pools().Adopt(*pools_);
}

void ReleaseRecordPools() {
    RecordPools& pools = Pools();
    const std::size_t mostKept =
        &pools == &gProcessPools ? kMostKeptOfProcessPools : kMostKeptBytes;
    pools.faces.Release(mostKept);
    pools.surfaces.Release(mostKept);
    pools.windings.Release(mostKept);
    pools.portals.Release(mostKept);
    pools.nodes.Release(mostKept);
}

namespace {

// A face whose fields before its points are for the caller to fill; its points and edges are
// written before they are read (in the sanitizer builds they start as NaNs and -1).
CompileFace* TakeFace() {
    RecordPools& pools = Pools();
    CompileFace* face = pools.faces.TakeUnfilled();
    MarkUnwritten(face->points, kMaxFacePoints);
#ifdef MW_ADDRESS_SANITIZER
    std::memset(static_cast<void*>(face->edges), 0xFF, sizeof face->edges);
#endif
    CountAllocated(pools.faceCounts);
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
    RecordPools& pools = Pools();
    --pools.faceCounts.live;
    pools.faces.Give(face);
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
    RecordPools& pools = Pools();
    CountAllocated(pools.surfaceCounts);
    return pools.surfaces.Take();
}

void FreeSurface(CompileSurface* surface) {
    if (!surface) return;
    RecordPools& pools = Pools();
    --pools.surfaceCounts.live;
    pools.surfaces.Give(surface);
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
    RecordPools& pools = Pools();
    CountAllocated(pools.portalCounts);
    return pools.portals.Take();
}

void FreePortal(CompilePortal* portal) {
    if (!portal) return;
    ReleaseWinding(portal->winding);
    RecordPools& pools = Pools();
    --pools.portalCounts.live;
    pools.portals.Give(portal);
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
    return Pools().faceCounts;
}
AllocationCounts SurfaceCounts() {
    return Pools().surfaceCounts;
}
AllocationCounts WindingCounts() {
    return Pools().windingCounts;
}
AllocationCounts PortalCounts() {
    return Pools().portalCounts;
}

void PrintAllocationCounts() {
    const RecordPools& pools = Pools();
    CompilerPrint("faces   : %6i (%6i)\n", pools.faceCounts.live, pools.faceCounts.peak);
    CompilerPrint("surfaces: %6i (%6i)\n", pools.surfaceCounts.live, pools.surfaceCounts.peak);
    CompilerPrint("windings: %6i (%6i)\n", pools.windingCounts.live, pools.windingCounts.peak);
    CompilerPrint("portals : %6i (%6i)\n", pools.portalCounts.live, pools.portalCounts.peak);
}

Winding* NewWinding(std::int32_t points) {
    if (points > kMaxWindingPoints) {
        CompilerErrorF("NewWinding: %i points", points);
        points = kMaxWindingPoints;
    }
    const std::int32_t room = points < 0 ? 0 : points;
    RecordPools& pools = Pools();
    Winding* winding = pools.windings.Take(room);
    winding->numpoints = 0;
    winding->maxpoints = room;
    // Its points are written before they are read; the sanitizer builds fill them with NaNs so
    // that a point read before it was written shows in the output.
    MarkUnwritten(winding->points, room);
    CountAllocated(pools.windingCounts);
    return winding;
}

void ReleaseWinding(Winding* winding) {
    if (!winding) return;
    RecordPools& pools = Pools();
    --pools.windingCounts.live;
    pools.windings.Give(winding);
}
