// K_DocumentBlankPane: the blank filler pane of a document's windows.  It erases its area white,
// keeps the frame its window gives it and holds an owner: the document that made it, or the
// window it serves for now (the Textures bar's information pane derives from it).  Win32
// (document_blank_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/pane.h"

class K_Controller;

class K_DocumentBlankPane : public K_Pane {
public:
    // Not owned.
    void SetOwner(K_Controller* owner) { owner_ = owner; }
    K_Controller* OwnerController() const { return owner_; }
    // The content rectangle white.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The frame as the window gave it.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;

protected:
    K_Controller* owner_ = nullptr;
};
