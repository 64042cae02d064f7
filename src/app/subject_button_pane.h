// K_SubjectButtonPane: the "Subject" toggle of the lighting-model window, shown pressed while
// the window works on the subject rather than one of its lights.  It draws itself as a palette
// button, tells its window of a click (kind 10, code -1) and is switched by the window.  Win32.
#pragma once

#include <cstdint>

#include "ui/pane.h"

class K_Controller;
struct ButtonRecord;

class K_SubjectButtonPane : public K_Pane {
public:
    // The pane, a button record of kind 32 (up) and the "Subject" label at (5, 2, 54, 18).
    void Init(std::int32_t creationFlags) override;
    // Frees the button record, then the pane.
    void Destroy() override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The owner places the pane (kind 32); without an owner the frame stays.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;

    // Stores the flag and redraws, only when it changes.
    void SetSelected(std::int32_t flag);
    std::int32_t IsSelected() const { return selected_; }
    void SetOwnerController(K_Controller* owner) { ownerController_ = owner; }
    const ButtonRecord* Button() const { return button_; }

private:
    K_Controller* ownerController_ = nullptr;
    ButtonRecord* button_ = nullptr;
    std::int32_t selected_ = 0;
};

// Gives the "Subject" pane its owner, the lighting-model window that receives its layout requests
// and its click; any other pane is left alone.
void SetEditorOfPane(K_Pane* pane, K_Controller* editor);
