// The program's allocator over the build's heap: the memory routines' calls and every form of the
// global operator new and delete, each block counted against the read meters running on the
// thread (core/read_meter.h).  Every form of new and delete is defined here: a form left to the
// C++ library would take its block from another heap and could meet a delete from this one.
#include <cstddef>
#include <cstdint>
#include <new>

#include "core/allocator.h"
#include "core/memory.h"
#include "core/read_meter.h"
#if defined(_WIN32)
#include "core/heap_mimalloc.h"
#else
#include "core/heap_system.h"
#endif

namespace {

std::int64_t SizeOf(void* block) {
    return static_cast<std::int64_t>(HeapBlockSize(block));
}

std::int64_t Signed(std::size_t bytes) {
    return bytes > static_cast<std::size_t>(INT64_MAX) ? INT64_MAX
                                                       : static_cast<std::int64_t>(bytes);
}

[[gnu::always_inline]] inline void CountTaken(void* block) {
    if (ReadMeter::Metering() && block) ReadMeter::CountTaken(SizeOf(block));
}

// The meters looked at once a block took the tally past the nearest bound; the block handed
// back, so that its caller reaches here by a tail call and keeps no frame for it.
[[gnu::noinline]] void* CountedPastLimit(void* block) {
    ReadMeter::CountPastLimit();
    return block;
}

[[gnu::always_inline]] inline void CountFreed(void* block) {
    if (ReadMeter::Metering() && block) ReadMeter::CountFreed(SizeOf(block));
}

// The C++ rule for a failed allocation: ask the new-handler until it gives up, then throw.
[[gnu::noinline]] void* AllocateAfterFailure(std::size_t bytes, std::size_t alignment) {
    for (;;) {
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
        if (void* block = HeapTake(bytes, alignment)) return block;
    }
}

// A meter never refuses these blocks: it counts them.
[[gnu::always_inline]] inline void* AllocateOrThrow(std::size_t bytes, std::size_t alignment) {
    if (bytes == 0) bytes = 1;
    void* block = HeapTake(bytes, alignment);
    if (!block) [[unlikely]]
        block = AllocateAfterFailure(bytes, alignment);
    if (ReadMeter::Metering() && !ReadMeter::CountTakenWithinLimit(SizeOf(block)))
        return CountedPastLimit(block);
    return block;
}

// Its callers expect a null block: a meter refuses one that would pass its bound.
void* AllocateOrNull(std::size_t bytes, std::size_t alignment) noexcept {
    if (ReadMeter::Metering() && !ReadMeter::AdmitBlock(Signed(bytes))) return nullptr;
    try {
        return AllocateOrThrow(bytes, alignment);
    } catch (...) {
        return nullptr;
    }
}

std::size_t Alignment(std::align_val_t alignment) {
    return static_cast<std::size_t>(alignment);
}

[[gnu::always_inline]] inline void Release(void* block) noexcept {
    CountFreed(block);
    HeapFree(block);
}

}  // namespace

const char* AllocatorName() {
    return kHeapName;
}

namespace {

// A block that a running meter must look at before it is taken: out of line, so that the common
// case keeps nothing across the heap's call.
[[gnu::noinline]] void* ZeroedPastHeadroom(std::size_t bytes) {
    if (!ReadMeter::AdmitBlock(Signed(bytes))) return nullptr;
    void* block = HeapZeroed(bytes);
    if (block) ReadMeter::CountTaken(SizeOf(block));
    return block;
}

// A block while a meter runs on the thread: out of line, so that the unmetered call costs no
// frame.
[[gnu::noinline]] void* ZeroedMetered(std::size_t bytes) {
    if (!ReadMeter::FitsHeadroom(Signed(bytes))) return ZeroedPastHeadroom(bytes);
    void* block = HeapZeroed(bytes);
    // The tally is read again rather than kept across the heap's call, which would cost a frame.
    asm volatile("" ::: "memory");
    if (block && !ReadMeter::CountTakenWithinLimit(SizeOf(block))) return CountedPastLimit(block);
    return block;
}

}  // namespace

void* AllocatorZeroed(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (!ReadMeter::Metering()) return HeapZeroed(bytes);
    return ZeroedMetered(bytes);
}

void* AllocatorResize(void* block, std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (!ReadMeter::Metering() || !block) {
        void* moved = HeapResize(block, bytes);
        if (!block) CountTaken(moved);
        return moved;
    }
    const std::int64_t held = SizeOf(block);
    if (Signed(bytes) > held && !ReadMeter::AdmitBlock(Signed(bytes) - held)) return nullptr;
    void* moved = HeapResize(block, bytes);
    if (moved) ReadMeter::CountBlock(SizeOf(moved) - held);
    return moved;
}

void AllocatorFree(void* block) {
    Release(block);
}

void* operator new(std::size_t bytes) {
    return AllocateOrThrow(bytes, 0);
}
void* operator new[](std::size_t bytes) {
    return AllocateOrThrow(bytes, 0);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, 0);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, 0);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return AllocateOrThrow(bytes, Alignment(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return AllocateOrThrow(bytes, Alignment(alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, Alignment(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, Alignment(alignment));
}

void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
