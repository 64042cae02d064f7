#include "app/document_frame.h"

#include <new>

#include "app/document.h"
#include "core/file.h"

std::int32_t K_SceneFrame::ReceiveCommand(std::int32_t code, std::int32_t parameter) {
    if (!parent_ && code >= -142 && code <= -140) return 1;
    return K_FrameWindow::ReceiveCommand(code, parameter);
}

void K_DocumentFrame::FreeContents() {
    if (document_) document_->Free();
    document_ = nullptr;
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
