// retexture_bench: how long giving one texture to every object of an imported level takes, and
// taking it back and giving it again, as Select All and a texture cell's double-click, then Undo
// and Redo, do it.  The level's boxes carry two textures, as an imported level's faces do ("wall"
// on their sides, "floor" above and below, each with offsets of its own), so that every face has
// a texture of its own that the change drops and its undo gives back: redo must take as long as
// the change itself, not the square of the faces.  A benchmark, not a test: run it through the
// bench_retexture target (scripts/bench), or give the program a number of boxes to run only that
// level.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/document.h"
#include "box_level_bench.h"
#include "fixtures/compiler_fixtures.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "textures/texture_list.h"

namespace {

// `count` separate boxes of 16 units, 48 apart, in layers of 40 x 40, each with "floor" at 176 16
// above and below and "wall" at 8 0 around; and one "metal" box, the texture given to all.
std::string TwoTextureBoxesMap(int count) {
    const auto retextured = [](std::string brush) {
        // BoxBrush writes the +z and -z faces first.
        const std::string plain = "wall 0 0 0 1 1";
        for (int face = 0; face < 6; ++face) {
            const std::size_t at = brush.find(plain);
            brush.replace(at, plain.size(), face < 2 ? "floor 176 16 0 1 1" : "wall 8 0 0 1 1");
        }
        return brush;
    };
    std::string brushes = BoxBrush(-64, -64, -64, -48, -48, -48, "metal");
    for (int k = 0; k < count; ++k) {
        const int x = (k % 40) * 48, y = (k / 40 % 40) * 48, z = (k / 1600) * 48;
        brushes += retextured(BoxBrush(x, y, z, x + 16, y + 16, z + 16));
    }
    return Worldspawn(brushes) + PointEntity("info_player_start", -64, -64, 24);
}

bool Measure(int boxes) {
    bool read = false;
    K_Document* document = ImportedLevel(TwoTextureBoxesMap(boxes), &read);
    if (!document) return false;
    TextureRecord* metal = document->TextureList(0)->FindByName("metal");
    K_ModelObject* world = document->World();
    bool ok = read && metal;
    double apply = 0, undo = 0, redo = 0;
    std::int64_t faces = 0;
    if (ok) {
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        auto* record = static_cast<K_TextureUndoRecord*>(step->MakeRecord(ActTexture));
        record->SetIndex(-1);
        record->SetTexture(metal, 1);
        for (std::int32_t i = 0; i < world->ChildCount(); ++i) {
            step->AttachTargetToAll(world->ChildAt(i), nullptr, kUndoKindObjects);
            faces += world->ChildAt(i)->PolygonCount();
        }
        apply = ProcessorSeconds([&] { ok = step->Run() == 0; });
        if (ok) undo = ProcessorSeconds([&] { ok = step->Invert() == 0 && step->Run() == 0; });
        if (ok) redo = ProcessorSeconds([&] { ok = step->Invert() == 0 && step->Run() == 0; });
        ok = ok && world->ChildAt(1)->GetTexture(0) == metal;
        ResetUndoStack();
    }
    EndImportedLevel(document);
    if (!ok) return false;
    std::printf("%6d boxes %7" PRId64
                " faces: apply %7.1f ms, undo %7.1f ms, redo %7.1f ms processor"
                " (redo %.2f x apply)\n",
                boxes, faces, apply * 1000, undo * 1000, redo * 1000, redo / apply);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    StartUndoStack();
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    const int status = RunBoxLevels(argc, argv, {1000, 3000, 8334, 16667, 33334}, Measure);
    ShutdownUndoStack();
    return status;
}
