// duplicate_bench: how long Duplicate takes on every object of an imported level of separate
// boxes, as the design view makes it: the objects written in the clipboard's chunks, read back
// into new objects against one read of the document with what its world holds (DocumentGrowth),
// and placed by one step of the undo stack; then that step's undo and redo.  Then Duplicate of
// drawn boxes all at one place, each copy filed inside the one before it.  A benchmark, not a
// test: run it through the bench_duplicate target (scripts/bench), or give the program a number
// of boxes to run only that level (`same N`: only N boxes at one place).
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    if (ok) place = ProcessorSeconds([&] { ok = (step = PlaceCopies(document, copies, false)); });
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

// A fresh document holding `boxes` drawn boxes of side 1 all at one place, joined to the world
// as a read of their document joins them (none filed inside another); null when it cannot be
// made.
K_Document* BoxesAtOnePlace(int boxes) {
    auto* document = new K_Document;
    if (document->Init() != 0) return nullptr;
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    K_ModelObject* world = document->World();
    K_ModelHolder* holder = world->Owner();
    K_Array* square = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2 corner :
         {FixedPoint2{-8 * kFixedOne, -8 * kFixedOne}, FixedPoint2{-8 * kFixedOne, 8 * kFixedOne},
          FixedPoint2{8 * kFixedOne, 8 * kFixedOne}, FixedPoint2{8 * kFixedOne, -8 * kFixedOne}})
        square->Append(&corner);
    for (int i = 0; i < boxes; ++i) {
        K_ModelObject* box = holder->NewModelObject();
        box->Init(holder);
        box->InitPrism(3, 1, square, kFixedOne, 0);
        world->AddChild(box);
    }
    square->Destroy();
    return document;
}

bool MeasureAtOnePlace(int boxes) {
    K_Document* document = BoxesAtOnePlace(boxes);
    if (!document) return false;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_Array* copies = NewArray(0, kPointerSize, 64);
    bool ok = stream && copies;
    double write = 0, readBack = 0, place = 0, undo = 0;
    K_UndoStep* step = nullptr;
    if (ok) write = ProcessorSeconds([&] { ok = WriteObjects(document, stream); });
    if (ok) readBack = ProcessorSeconds([&] { ok = ReadObjects(document, stream, copies); });
    if (ok) place = ProcessorSeconds([&] { ok = (step = PlaceCopies(document, copies, true)); });
    // Each copy lies inside the one before it.
    for (std::int32_t i = 1; ok && i < copies->Count(); ++i)
        ok =
            static_cast<K_ModelObject*>(copies->PointerAt(i))->Parent() == copies->PointerAt(i - 1);
    if (ok) undo = ProcessorSeconds([&] { ok = RunBack(step); });
    ResetUndoStack();
    if (copies) copies->Destroy();
    if (stream) stream->Destroy();
    EndImportedLevel(document);
    if (!ok) return false;
    std::printf(
        "%6d boxes at one place: write %7.1f ms, read back %7.1f ms, place %7.1f ms (Duplicate"
        " %7.1f ms); undo %7.1f ms processor\n",
        boxes, write * 1000, readBack * 1000, place * 1000, (write + readBack + place) * 1000,
        undo * 1000);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    StartUndoStack();
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    const bool samePlace = argc > 1 && std::strcmp(argv[1], "same") == 0;
    int status = 0;
    if (!samePlace) status = RunBoxLevels(argc, argv, {3000, 12000}, Measure);
    if (samePlace && argc > 2) {
        status = RunBoxLevels(1, argv, {std::atoi(argv[2])}, MeasureAtOnePlace);
    } else if (samePlace || argc < 2) {
        status = RunBoxLevels(1, argv, {3000, 30000}, MeasureAtOnePlace) | status;
    }
    ShutdownUndoStack();
    return status;
}
