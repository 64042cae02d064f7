// The least of the document frame's file commands: a new document in a new frame.
#include <new>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window_menus.h"
#include "core/file.h"

std::int32_t K_DocumentFrame::InitContents(std::int32_t, K_File* file) {
    opened_ = 1;
    if (!MakeFrameMenus(true)) return 0;
    file_ = file;
    if (file_) {
        char name[kFileNameLength] = {};
        file_->NameWithExtension(name);
        SetTitle(name);
    }
    SetAppTitle(kAppTitle);
    auto* document = new (std::nothrow) K_Document;
    if (!document) return 0;
    if (document->Init(this) != 0) {
        document->Free();
        return 0;
    }
    scene_ = document;
    GiveMenusScene(document);
    char title[kFrameTextSize];
    GetTitle(title);
    SetTitle(title);
    // A new document opens the windows its settings record.
    if (!file_) document->WindowEvent(1);
    return 1;
}

std::int32_t K_DocumentFrame::Open(std::int32_t mode) {
    return K_SceneFrame::Open(mode);
}

std::int32_t K_DocumentFrame::Save(std::int32_t) {
    return 0;
}

void OpenDocumentFile(K_File* file, std::int32_t mode) {
    auto* frame = new (std::nothrow) K_DocumentFrame;
    if (!frame) {
        if (file) file->Destroy();
        return;
    }
    // A failed set-up destroys the frame and its contents (its file, once taken).
    if (frame->Init(mode, file, 2) == 0) {
        delete frame;
        return;
    }
    frame->ShowGalleries(0, 0);
}
