// The copies of a document's objects that the benchmarks make as Copy and Duplicate make them:
// the objects written in the clipboard's chunks, and read back into new objects against one
// read of the document with what its world holds (DocumentGrowth).  Each part is a function of
// its own, so that a profile shows what it costs.
#pragma once

#include <cstdint>

#include "app/document.h"
#include "core/array.h"
#include "core/read_budget.h"
#include "core/stream.h"
#include "math/fixed.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "walk/model_holder.h"

inline std::uint32_t ChunkTagOf(const K_ModelObject* object) {
    if (object->IsGroup()) return kTagGroup;
    if (object->IsMesh()) return kTagMesh;
    return kTagPrism;
}

// The world's first `count` objects (all by default) in chunks, as the clipboard holds them.
[[gnu::noinline]] inline bool WriteObjects(K_Document* document, K_Stream* stream,
                                           std::int32_t count = INT32_MAX) {
    const TextureTransferScope numbering(stream, document->TextureList(0));
    K_ModelObject* world = document->World();
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < world->ChildCount() && i < count && result == 0; ++i) {
        K_ModelObject* object = world->ChildAt(i);
        result = WriteChunk(stream, ChunkTagOf(object), [&] {
            return object->IsGroup() ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
        });
    }
    return result == 0 && stream->Failure() == 0;
}

// The objects read back into `copies`, against one read of the document with its world; false
// when the read failed or stopped at the bound (the copies read so far are in `copies`).
[[gnu::noinline]] inline bool ReadObjects(K_Document* document, K_Stream* stream, K_Array* copies) {
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    const TextureTransferScope numbering(stream, document->TextureList(0));
    K_ModelObject* world = document->World();
    DocumentGrowth growth(world);
    const ReadBudgetScope budgetScope(stream, growth.Budget());
    K_ModelHolder* holder = world->Owner();
    const std::int32_t result = ReadEachChunk(stream, [&](std::uint32_t tag) -> std::int32_t {
        if (tag != kTagPrism && tag != kTagGroup && tag != kTagMesh) return 0;
        K_ModelObject* object = holder->NewModelObject();
        if (!object) return -1;
        object->Init(holder);
        copies->AppendPointer(object);
        return tag == kTagGroup ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
    });
    return result == 0 && growth.Holds();
}

// One step placing the copies in the world as Paste places what it reads, or, `moved`, as
// Duplicate places them: moved one ruler step (8) right and up first.  The step, or null when it
// did not run.
[[gnu::noinline]] inline K_UndoStep* PlaceCopies(K_Document* document, K_Array* copies,
                                                 bool moved) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    if (moved)
        static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove))
            ->SetPoints(0, 0, 0, 8 * kFixedOne, 8 * kFixedOne, 0);
    auto* insert = static_cast<K_ObjectUndoRecord*>(step->MakeRecord(ActInsert));
    insert->SetContainer(static_cast<K_ObjectNode*>(document->World()));
    insert->SetMode(0);
    for (std::int32_t i = 0; i < copies->Count(); ++i)
        step->AttachTargetToAll(copies->PointerAt(i), nullptr, kUndoKindObjects);
    return step->RunCharged() == 0 ? step : nullptr;
}
