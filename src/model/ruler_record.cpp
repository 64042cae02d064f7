#include "model/ruler_record.h"

#include <new>

#include "core/memory.h"

RulerRecord* RulerRecord::New() {
    void* block = AllocateZeroed(sizeof(RulerRecord));
    return block ? new (block) RulerRecord : nullptr;
}

void RulerRecord::Free() {
    FreeBlock(this);
}
