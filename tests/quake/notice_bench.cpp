// notice_bench: what the free notice costs where many things go while a large undo step is
// current.  A benchmark, not a test: run it through the bench_notice target (scripts/bench), or
// give the program one of its modes:
//   refused [BOXES COPIES]   a level of BOXES boxes (20,000) duplicated whole (a step of 40,000
//                            records: a move and an insert on each copy), then a Duplicate of
//                            its first COPIES boxes (20,000) refused at the bound: the copies
//                            written in the clipboard's chunks, read back against one read of
//                            the document until the bound stops them, and freed;
//   lights [DOMES]           a second document of 20,000 boxes with 100 lights each (2,000,000
//                            lights) closed while a step setting 8 sides on DOMES domes (3,000)
//                            of a first document is current, and closed again with no step.
// Each prints its processor seconds and the busy cursor's calls meanwhile.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/document.h"
#include "box_level_bench.h"
#include "clipboard_copies.h"
#include "draw/cursor_headless.h"
#include "model/free_notice.h"
#include "model/light.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "separate_boxes_map.h"

namespace {

// How many free notices were told.
long gNotices = 0;
void CountNotice(const void*) {
    ++gNotices;
}

// A step of one record of `code` on every object of the world, run.
K_UndoStep* StepOverWorld(K_Document* document, std::int16_t code,
                          void (*set)(K_UndoRecord* record)) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    if (!step) return nullptr;
    set(step->MakeRecord(code));
    K_ModelObject* world = document->World();
    for (std::int32_t i = 0; i < world->ChildCount(); ++i)
        step->AttachTargetToAll(world->ChildAt(i), nullptr, kUndoKindObjects);
    return step->Run() == 0 ? step : nullptr;
}

// The first `copies` objects duplicated against a bound that leaves room for nine in ten of
// them at most (less where what the world holds meets one read's memory first): false unless
// the bound refused the Duplicate.  *freed: the copies read, then freed.
[[gnu::noinline]] bool RefusedDuplicate(K_Document* document, std::int32_t copies,
                                        std::int32_t* freed) {
    ReadLimits limits = DocumentGrowthLimits();
    limits.objects = MeasureReadTake(document->World()).objects + copies * 9 / 10;
    const ScopedDocumentGrowthLimits bound(limits);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_Array* read = NewArray(0, kPointerSize, 64);
    bool refused = false;
    if (stream && read && WriteObjects(document, stream, copies))
        refused = !ReadObjects(document, stream, read) && read->Count() > 0;
    // What was read goes, as the design view frees the copies of a refused Duplicate.
    *freed = read ? read->Count() : 0;
    for (std::int32_t i = 0; read && i < read->Count(); ++i)
        static_cast<K_ModelObject*>(read->PointerAt(i))->Dispose();
    if (read) read->Destroy();
    if (stream) stream->Destroy();
    return refused;
}

// A Duplicate of every object of the world, placed as the design view places it: one step of
// a move and an insert on each copy.  The step, or null.
K_UndoStep* DuplicateAll(K_Document* document) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_Array* copies = NewArray(0, kPointerSize, 64);
    K_UndoStep* step = nullptr;
    if (stream && copies && WriteObjects(document, stream) && ReadObjects(document, stream, copies))
        step = PlaceCopies(document, copies, true);
    if (copies) copies->Destroy();
    if (stream) stream->Destroy();
    return step;
}

// Ctrl+A, Ctrl+D until the program says no: a level of `boxes` boxes duplicated whole (its
// step's lists over as many copies, a move and an insert each), then a Duplicate of `copies`
// of them refused at the bound.
bool Refused(int boxes, int copies) {
    bool read = false;
    K_Document* document = ImportedLevel(SeparateBoxesMap(boxes), &read);
    if (!document) return false;
    K_UndoStep* step = read ? DuplicateAll(document) : nullptr;
    bool refused = false;
    std::int32_t freed = 0;
    ResetHeadlessCursor();
    gNotices = 0;
    const double seconds =
        step ? ProcessorSeconds([&] { refused = RefusedDuplicate(document, copies, &freed); }) : 0;
    const std::int64_t busy = HeadlessBusyCursorCalls();
    // The step named none of the copies: it stands.
    const bool stands = step && GetUndoStep() == step;
    const std::int32_t records = step ? 2 * step->Count() : 0;
    ResetUndoStack();
    EndImportedLevel(document);
    if (!refused || !stands) return false;
    std::printf(
        "Duplicate of %d boxes refused at the bound after a step of %d records: %7.2f s"
        " processor (%d copies read and freed, %ld notices, busy cursor %lld times)\n",
        copies, records, seconds, freed, gNotices, static_cast<long long>(busy));
    return true;
}

// A document of `boxes` boxes with `lights` lights each, its texture transfer over.
K_Document* LitDocument(int boxes, int lights) {
    bool read = false;
    K_Document* document = ImportedLevel(SeparateBoxesMap(boxes), &read);
    if (!document) return nullptr;
    gTextureManager->EndDocument(nullptr);
    K_ModelObject* world = document->World();
    for (std::int32_t i = 0; read && i < world->ChildCount(); ++i) {
        K_LightList* list = NewLightList();
        if (!list) return document;
        for (int k = 0; k < lights; ++k) {
            auto* light = new K_Light;
            light->Init();
            list->Add(light);
        }
        world->ChildAt(i)->SetLights(list);
    }
    return document;
}

// The processor seconds that closing a document of 2,000,000 lights takes, made before the
// step that `current` makes (a new document begins an empty step); -1 when none is made.
template <typename Current>
double CloseLit(const Current& current) {
    K_Document* lit = LitDocument(20000, 100);
    if (!lit) return -1;
    if (!current()) {
        lit->Destroy();
        return -1;
    }
    return ProcessorSeconds([&] { lit->Destroy(); });
}

bool Lights(int domes) {
    K_Document* document = nullptr;
    K_UndoStep* step = nullptr;
    // The first document's domes, and one step setting 8 sides on them all.
    const auto domesStep = [&] {
        bool read = false;
        document = ImportedLevel(SeparateBoxesMap(domes), &read);
        if (!document) return false;
        gTextureManager->EndDocument(nullptr);
        K_ModelObject* world = document->World();
        for (std::int32_t i = 0; read && i < world->ChildCount(); ++i)
            world->ChildAt(i)->SetPrismForm(2, 4);
        step = read ? StepOverWorld(document, ActSides,
                                    [](K_UndoRecord* record) {
                                        static_cast<K_CountUndoRecord*>(record)->SetCount(8);
                                    })
                    : nullptr;
        return step != nullptr;
    };
    ResetHeadlessCursor();
    gNotices = 0;
    const double withStep = CloseLit(domesStep);
    const long notices = gNotices;
    const bool stands = step && GetUndoStep() == step;
    ResetUndoStack();
    if (document) document->Destroy();
    const double withNone = CloseLit([] { return BeginUndoStep(kUndoKindNone) != nullptr; });
    const std::int64_t busy = HeadlessBusyCursorCalls();
    if (withStep < 0 || withNone < 0 || !stands) return false;
    std::printf(
        "2,000,000 lights closed with a step over %d domes current: %6.2f s processor; with no"
        " step: %6.2f s (%.2f times; %ld notices while made, run and closed; busy cursor %lld"
        " times)\n",
        domes, withStep, withNone, withNone > 0 ? withStep / withNone : 0.0, notices,
        static_cast<long long>(busy));
    return true;
}

int Run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const auto number = [&](int at, int otherwise) {
        return argc > at ? std::atoi(argv[at]) : otherwise;
    };
    bool ok = true;
    if (mode.empty() || mode == "refused") ok = Refused(number(2, 20000), number(3, 20000)) && ok;
    if (mode.empty() || mode == "lights") ok = Lights(number(2, 3000)) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    K_FreeWatch<void (*)(const void*)> counting(CountNotice);
    StartUndoStack();
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    OpenProgress();
    const int status = Run(argc, argv);
    CloseProgress();
    gTextureManager->Dispose();
    gTextureManager = nullptr;
    ShutdownUndoStack();
    return status;
}
