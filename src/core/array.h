// K_Array: the dynamic array of fixed-size elements under every list of the program, and
// K_CycleList, a list of owned object pointers with a current index that wraps at both ends.
//
// Elements are raw bytes in one contiguous zero-filled block; the array never runs constructors
// or destructors.  Lists of object pointers use pointer-sized elements (kPointerSize); whoever
// owns the pointed-to objects frees them before destroying the list.  The block grows in whole
// growth steps, by at least one step and by half its size once that is more (so that a long run
// of appends stays linear), and never while the array is locked.
#pragma once

#include <cstdint>

#include "core/object.h"

// Result codes of the array family.
enum ArrayResult : std::int32_t {
    kArrayOk = 0,
    kArrayLocked = -1,    // the block would have to be replaced while locked
    kArrayBadIndex = -2,  // index (or count) out of range
    kArrayNotFound = -3,  // not found, or no storage
    kArrayNoMemory = -4,  // the block could not grow
};

// Element size of a list of object pointers: 4 on the 32-bit program, 8 natively.
inline constexpr std::int32_t kPointerSize = static_cast<std::int32_t>(sizeof(void*));

class K_Array : public K_Object {
public:
    ~K_Array() override;

    // Passes the counted elements' bytes through the stream in its direction.  Reading fills the
    // elements already counted: the caller sets the count first with SetCount.
    std::int32_t ReadWrite(K_Stream* stream) override;

    // Sets up an array of `count` zero elements of `elementSize` bytes that grows by at least
    // `growthStep` elements at a time (0 is taken as 1).  0, -2 for a negative count or a size
    // below 1, -4 no memory.
    virtual std::int32_t Init(std::int32_t count, std::int32_t elementSize,
                              std::int32_t growthStep);
    // Frees the storage, then the array object itself (which must come from new).
    virtual void Destroy();
    // Copies one element after the last; returns its index, or -1 / -4 when growth fails.
    virtual std::int32_t Append(const void* element);
    // Inserts one element before `index` (index == count appends); 0, -1, -2, -4.
    virtual std::int32_t Insert(std::int32_t index, const void* element);
    // Removes element `index`; 0 or -2.  Works while locked; the block keeps its size.
    virtual std::int32_t Delete(std::int32_t index);
    // Overwrites element `index`; 0 or -2.
    virtual std::int32_t Set(std::int32_t index, const void* element);
    // Reverses the order; returns count / 2, the number of exchanges.
    virtual std::int32_t Reverse();
    // The sorts' ordering: positive when `a` sorts after `b`.  The base returns 0.
    virtual std::int32_t Compare(const void* a, const void* b);

    std::int32_t SetCount(std::int32_t count);
    // Grows the block to hold at least `count` elements, the count unchanged; 0, or -4 (-1
    // while locked).
    std::int32_t Reserve(std::int32_t count);
    std::int32_t Count() const { return count_; }
    std::int32_t Get(std::int32_t index, void* destination) const;
    void* ElementAt(std::int32_t index) const;
    void* Data() const { return storage_; }
    void* Lock();
    void Unlock();
    std::int32_t FindBytes(const void* element) const;
    std::int32_t Swap(std::int32_t i, std::int32_t j);
    std::int32_t CopyTo(K_Array* target) const;
    // Inserts copies of all of `other`'s elements before `index`, in their order; 0, or -4 when
    // the scratch element cannot be allocated.
    std::int32_t InsertAll(const K_Array* other, std::int32_t index);
    std::int32_t DeleteRange(std::int32_t first, std::int32_t last);
    void* Pop(void* destination);
    std::int32_t Add(const void* element) { return Append(element); }
    void Sort();
    void SortRange(std::int32_t lo, std::int32_t hi);
    void SortByExchange();

    std::int32_t ElementSize() const { return elementSize_; }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t GrowthStep() const { return growthStep_; }
    std::int32_t UsedBytes() const { return usedBytes_; }
    std::int32_t LockCount() const { return lockCount_; }

    // Conveniences for lists of pointers (elements of kPointerSize bytes).
    std::int32_t AppendPointer(const void* pointer) { return Append(&pointer); }
    void* PointerAt(std::int32_t index) const;
    std::int32_t FindPointer(const void* pointer) const { return FindBytes(&pointer); }

protected:
    // Replaces the block by a zero-filled one of `newCapacity` elements holding the used bytes.
    std::int32_t Regrow(std::int32_t newCapacity);
    // Grows the block to hold at least `count` elements: 0, or -4.
    std::int32_t GrowFor(std::int64_t count);
    bool IsInsideStorage(const void* element) const;
    // Insert through a copy of the element, for an element that lies in this array's block.
    std::int32_t InsertCopy(std::int32_t index, const void* element);

    std::uint8_t* storage_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t elementSize_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t usedBytes_ = 0;
    std::int32_t growthStep_ = 0;
    std::int32_t lockCount_ = 0;
};

// How many elements the arrays have been asked for so far (ElementAt, under every look-up and
// walk of an array: Get, PointerAt, FindBytes), so that a test can count a command's steps.
// Counted only in the tests' executables (mw_step_counts), never in the program.
std::int64_t ArrayElementVisits();

// Creates and initialises an array on the heap; null when it cannot be allocated or set up.
K_Array* NewArray(std::int32_t count, std::int32_t elementSize, std::int32_t growthStep);

class K_CycleList : public K_Array {
public:
    using K_Array::Init;
    // Current index 0, no elements, pointer-sized elements, growth step 4.
    std::int32_t Init();
    std::int32_t Add(K_Object* object) { return AppendPointer(object); }
    // Deletes the entry that holds `object`; -2 when it is not in the list.
    std::int32_t Remove(K_Object* object);
    K_Object* At(std::int32_t index) const;
    // Null when empty; otherwise steps the current index (wrapping) and returns that object.
    K_Object* Next();
    K_Object* Previous();
    std::int32_t CurrentIndex() const { return current_; }
    void SetCurrentIndex(std::int32_t index) { current_ = index; }
    // Frees every object of the list, then the list itself.
    void DestroyAll();

protected:
    virtual void FreeEntry(K_Object* object);

    std::int32_t current_ = 0;
};
