// duplicate_bench: how long Duplicate takes on every object of an imported level of separate
// boxes, as the design view makes it: the objects written in the clipboard's chunks, read back
// into new objects against one read of the document with what its world holds (DocumentGrowth),
// and placed by one step of the undo stack; then that step's undo and redo.  A benchmark, not a
// test: run it through the bench_duplicate target (scripts/bench), or give the program a number
// of boxes to run only that level.
#include <cstdio>
#include <ctime>
#include <string>

#include "app/document.h"
#include "box_level_bench.h"
#include "clipboard_copies.h"
#include "core/array.h"
#include "core/stream.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "separate_boxes_map.h"

namespace {

// Each part is a function of its own, so that a profile shows what it costs.

// One step placing the copies in the world, as Paste and Duplicate place what they read.
[[gnu::noinline]] K_UndoStep* PlaceObjects(K_Document* document, K_Array* copies) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    auto* insert = static_cast<K_ObjectUndoRecord*>(step->MakeRecord(ActInsert));
    insert->SetContainer(static_cast<K_ObjectNode*>(document->World()));
    insert->SetMode(0);
    for (std::int32_t i = 0; i < copies->Count(); ++i)
        step->AttachTargetToAll(copies->PointerAt(i), nullptr, kUndoKindObjects);
    return step->RunCharged() == 0 ? step : nullptr;
}

// UNDO, or REDO after it.
[[gnu::noinline]] bool RunBack(K_UndoStep* step) {
    return step->Invert() == 0 && step->Run() == 0;
}

bool Measure(int boxes) {
    bool read = false;
    K_Document* document = ImportedLevel(SeparateBoxesMap(boxes), &read);
    if (!document) return false;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_Array* copies = NewArray(0, kPointerSize, 64);
    bool ok = read && stream && copies;
    const std::int32_t before = ok ? document->World()->ChildCount() : 0;
    double write = 0, readBack = 0, place = 0, undo = 0, redo = 0;
    K_UndoStep* step = nullptr;
    if (ok) write = ProcessorSeconds([&] { ok = WriteObjects(document, stream); });
    if (ok) readBack = ProcessorSeconds([&] { ok = ReadObjects(document, stream, copies); });
    if (ok) place = ProcessorSeconds([&] { ok = (step = PlaceObjects(document, copies)); });
    if (ok) undo = ProcessorSeconds([&] { ok = RunBack(step); });
    if (ok) redo = ProcessorSeconds([&] { ok = RunBack(step); });
    ok = ok && document->World()->ChildCount() == 2 * before;
    ResetUndoStack();
    if (copies) copies->Destroy();
    if (stream) stream->Destroy();
    EndImportedLevel(document);
    if (!ok) return false;
    std::printf(
        "%6d boxes: write %7.1f ms, read back %7.1f ms, place %7.1f ms (Duplicate %7.1f ms);"
        " undo %7.1f ms, redo %7.1f ms processor\n",
        boxes, write * 1000, readBack * 1000, place * 1000, (write + readBack + place) * 1000,
        undo * 1000, redo * 1000);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    StartUndoStack();
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    const int status = RunBoxLevels(argc, argv, {3000, 12000}, Measure);
    ShutdownUndoStack();
    return status;
}
