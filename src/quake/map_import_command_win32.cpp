// The document frame's "Quake Import": the chosen .MAP file read into the frame's document.
#include "app/document_frame.h"
#include "quake/map_import.h"

namespace {

std::int32_t QuakeImportHandler(K_DocumentFrame& frame, K_File* file) {
    K_Document* document = frame.Document();
    return document && file ? QuakeMapImportCommand(document, file) : 0;
}

}  // namespace

void InstallQuakeImportHandler() {
    gDocumentImportHandler = QuakeImportHandler;
}
