// K_Object: the root of every class of the program.
//
// Objects are allocated zero-filled, set up by their class's virtual Init and released by their
// class's Destroy (or Dispose, Free), which also frees what the object owns.  The root has one
// virtual operation, ReadWrite, that transfers the object through a stream in the stream's
// direction; the root's version transfers nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class K_Stream;

class K_Object {
public:
    K_Object() = default;
    K_Object(const K_Object&) = delete;
    K_Object& operator=(const K_Object&) = delete;
    virtual ~K_Object() = default;

    // Reads or writes the object through `stream` (as IsWriting says); 0 or the stream's result.
    virtual std::int32_t ReadWrite(K_Stream* stream);

    // Zero-filling allocation.  The plain form throws std::bad_alloc; code that reports -3 or -4
    // allocates with new (std::nothrow) and checks for null.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
};
