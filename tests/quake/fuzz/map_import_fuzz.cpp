// Fuzz entry over the .MAP import: any bytes are read as a .MAP file into a new document, with
// a texture transfer open as the import command opens it.  The report's counts must agree with
// its notes (every skipped line and refused brush is one of each, counted by its kind), and every
// object made must be a valid mesh or group of the world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../textures/fuzz/fuzz_input_scope.h"
#include "app/document.h"
#include "model/model_object.h"
#include "quake/map_import.h"

namespace {

// Large enough for brushes of every face count; small enough that the cubic corner search of a
// file of them stays quick.
constexpr std::size_t kLargestInput = 1u << 16;

void CheckObjects(const K_ModelObject* object) {
    for (std::int32_t i = 0; i < object->ChildCount(); ++i) {
        const K_ModelObject* child = object->ChildAt(i);
        if (!child->IsValid() || !(child->IsMesh() || child->IsGroup())) std::abort();
        CheckObjects(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) return 0;
    FuzzInputScope scope;
    auto* document = new K_Document;
    if (document->Init() != 0) std::abort();
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    QuakeMapReader reader(document);
    reader.Read(reinterpret_cast<const char*>(data), size);
    gTextureManager->EndDocument(nullptr);
    const QuakeImportReport& report = reader.Report();
    const std::size_t counted =
        report.counts[kReportInvalidGeometries] + report.counts[kReportUnknownLines];
    std::size_t noted = 0;
    for (const QuakeImportNoteKind& kind : reader.NoteKinds())
        noted += static_cast<std::size_t>(kind.count);
    if (counted != noted) std::abort();
    CheckObjects(document->World());
    document->Destroy();
    return 0;
}
