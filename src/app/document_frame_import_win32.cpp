// The document frame's import commands: the DXF 3-D import (its options and its file, but no
// reader), the model-file import with its count of objects left out, and the stub entries.
#include <cstdio>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window_menus.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "core/result.h"

std::int32_t (*gDocumentOptionSetMaker)(K_SceneHost* host, std::int32_t code,
                                        std::int32_t subKind) = nullptr;

namespace {

constexpr std::int32_t kDxfOptionCode = 1;
constexpr std::int32_t kDxfImportSubKind = 0;
constexpr char kDxfFilter[] = "AutoCAD DXF (*.DXF)|*.DXF|";
constexpr char kDxfTitle[] = "Import DXF 3D File";
constexpr char kModelFileTitle[] = "Import Model File";
constexpr char kModelFileFilter[] = "All Files (*.*)|*.*|";

}  // namespace

std::int32_t K_DocumentFrame::ImportDxfCommand(std::int32_t mode, std::int32_t importKind) {
    if (mode != 0) return 0;
    K_Document* document = Document();
    if (!document) {
        OpenDocumentFile(nullptr, kOpenNewDocument);
        return 0;
    }
    if (importKind != kDxf3DImportKind) return 0;
    if (!gDocumentOptionSetMaker ||
        gDocumentOptionSetMaker(SceneHost(), kDxfOptionCode, kDxfImportSubKind) == 0)
        return 0;
    K_File* file = NewFile(kFileOpen, FourCC("DXF\0"), FourCC("ACAD"), kDxfFilter, kDxfTitle);
    if (!file) return 0;
    if (file->Choose() == kChooseOk) {
        ReadDxfFile(file);
        // Only a document that is nobody's file yet and holds nothing of the user's takes the
        // drawing's name, and it stays nobody's file: its next Save asks where it goes instead
        // of writing over a document of that name.
        if (IsUntitled() && !document->IsModified()) {
            file->SetTypeCode(FourCC("MZW\0"));
            char name[kFileNameLength];
            file->NameWithExtension(name);
            SetTitle(name);
            SetFrameUntitled(1);
        }
    }
    file->Destroy();
    return 0;
}

std::int32_t K_DocumentFrame::ReadDxfFile(K_File*) {
    return 0;
}

std::int32_t K_DocumentFrame::ImportModelFile() {
    K_Document* document = Document();
    if (!document) return 0;
    K_File* file = NewFile(kFileOpen, 0, kMazewrightCreator, kModelFileFilter, kModelFileTitle);
    if (!file) return kResultNoObject;
    std::int32_t result = 0;
    if (file->Choose() == kChooseOk) {
        std::int32_t ignored = 0;
        result = document->PlaceImportedObjects(document->ImportViewAxes(), file, &ignored);
        if (ignored > 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%i %s Ignored", static_cast<int>(ignored),
                          ignored == 1 ? "Object" : "Objects");
            ShowAlert(text);
        }
    }
    file->Destroy();
    return result;
}

std::int32_t K_DocumentFrame::ExportStub() {
    return 0;
}

std::int32_t K_DocumentFrame::ImportStub() {
    return -1;
}
