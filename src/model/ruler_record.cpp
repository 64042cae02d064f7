/*
 * Sets up, streams and releases one ruler mark.
 */
#include "model/ruler_record.h"

#include <new>

#include "core/memory.h"
#include "core/stream.h"
#include "core/toolbox_records.h"
#include "model/free_notice.h"

RulerRecord* RulerRecord::New() {
    void* block = AllocateZeroed(sizeof(RulerRecord));
    // Placement new runs the member initialisers over the zeroed block, so the kind starts at 0
    // until Init makes it a guide.
    return block ? new (block) RulerRecord : nullptr;
}

void RulerRecord::Free() {
    TellFreeing(this);
    FreeBlock(this);
}

void RulerRecord::Init() {
    originH = 0;
    originV = 0;
    flags = 0;
    colour = RgbColor{};
    unitMode = 1;
}

std::int32_t RulerRecord::Transfer(K_Stream* stream) {
    // Each later field moves only while the result is 0, so the first failure ends the transfer.
    std::int32_t result = stream->ReadWriteValue(&originH, kValueBig32);
    if (result == 0) result = stream->ReadWriteValue(&flags, kValueBig16);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &colour, kRecordPackedRgb);
    return result;
}
