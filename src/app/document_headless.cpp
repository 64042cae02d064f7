// Without windows a document makes none; its editors live without them.  Credits pictures are
// memory buffers.
#include "app/document.h"
#include "app/stand_in_editor.h"
#include "draw/offscreen.h"

// Answers the document code's window calls without keeping any state: the makers return null, the
// queries give fixed values and the other window calls do nothing. Placing or showing a window
// therefore changes no later answer.
K_Window* MakeDocumentWindow(K_Document*, std::int32_t, const IntRect&) {
    return nullptr;
}

K_Window* MakeDocumentBarWindow(K_Document*, std::int32_t) {
    return nullptr;
}

void PlaceDocumentWindow(K_Document*, K_Window*, const IntRect*) {}

IntRect DocumentWindowRect(K_Window*) {
    return {};
}

std::int32_t DocumentWindowVisible(K_Window*) {
    return 0;
}

std::int32_t DocumentWindowDepth(K_Window*) {
    return 0;
}

void ShowDocumentWindow(K_Window*, std::int32_t) {}

void CloseDocumentWindow(K_Window*) {}

void DestroyDocumentWindow(K_Window*) {}

// The rectangle stays unwritten, so the -1 has to be looked at before anything is read from it.
std::int32_t GetDocumentFramePlacement(K_Document*, IntRect*) {
    return -1;
}

void SetDocumentFramePlacement(K_Document*, const IntRect&) {}

void PlaceDocumentBar(K_Document*, K_Window*) {}

std::int32_t DocumentCaptionHeight() {
    return 18;
}

void AttachStandInPane(K_StandInEditor*, K_Window*) {}

std::int32_t TakeDocumentWindowPanes(K_Window*, K_Array*) {
    return 0;
}

void PutDocumentWindowPanes(K_Window*, const K_Array*) {}

// Unlike its neighbours this one changes its argument: the list is emptied through SetCount, and
// the array object itself is not freed.
void FreeDocumentPanes(K_Array* panes) {
    panes->SetCount(0);
}

void FreeDocumentWindowPanes(K_Window*) {}

void ActivateDocumentWindow(K_Window*) {}

K_Offscreen* MakeDocumentGlyph(char) {
    return nullptr;
}

void SwitchDocumentGallerySide(std::int32_t) {}
