#include "app/document_frame.h"

#include <new>

#include "core/file.h"

std::int32_t K_SceneFrame::ReceiveCommand(std::int32_t code, std::int32_t parameter) {
    if (!parent_ && code >= -142 && code <= -140) return 1;
    return K_FrameWindow::ReceiveCommand(code, parameter);
}

std::int32_t K_DocumentFrame::InitContents(std::int32_t, K_File* file) {
    opened_ = 1;
    file_ = file;
    auto* fileMenu = new (std::nothrow) K_FileMenu;
    if (!fileMenu) return 0;
    if (fileMenu->Init("File", this) != 0 || BuildFileMenu(fileMenu, this) < 0) {
        fileMenu->Dispose();
        return 0;
    }
    TopMenus()->AppendMenu(fileMenu);
    char title[kFrameTextSize];
    if (file_) {
        char name[kFileNameLength] = {};
        file_->NameWithExtension(name);
        SetTitle(name);
    }
    SetAppTitle(kAppTitle);
    GetTitle(title);
    SetTitle(title);
    return 1;
}

short (*gDocumentExportHandler)(K_DocumentFrame& frame, short mode, short kind) = nullptr;

short K_DocumentFrame::ExportCommand(short mode, short kind) {
    return gDocumentExportHandler ? gDocumentExportHandler(*this, mode, kind) : 0;
}

void K_DocumentFrame::FreeContents() {
    if (file_) file_->Destroy();
    file_ = nullptr;
}

void K_FileMenu::HandleChoice(std::int32_t item, std::int32_t) {
    // Quitting may free the frame and this menu: nothing of either is touched afterwards.
    if (item == 1) static_cast<K_FrameWindow*>(Owner())->QuitAll();
}

std::int32_t BuildFileMenu(K_Menu* menu, K_FrameWindow*) {
    const std::int32_t index = menu->AppendItem("Exit");
    if (index < 0) return index;
    menu->SetItemShortcut(1, kExitShortcut);
    menu->SetItemMnemonic(1, 1);
    menu->SetOrder(0);
    return 0;
}

void OpenDocumentFile(K_File* file, std::int32_t mode) {
    auto* frame = new (std::nothrow) K_DocumentFrame;
    if (!frame) {
        if (file) file->Destroy();
        return;
    }
    // A failed set-up destroys the frame and its contents (its file, once taken).
    if (frame->Init(mode, file, 2) == 0) delete frame;
}
