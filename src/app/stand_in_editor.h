// K_StandInEditor: the controller of a document's editor window where no real editor is made:
// the editors the program's maker leaves alone (every kind when none is installed: the design
// editors, kind 75, the surface (76), tumble (77) and lighting-model (79) editors) and the walk
// windows (78, 81).  It keeps what the document hands every editor (K_DocumentEditor), puts one
// pane of its own into the window it is given and records the notices it receives.
#pragma once

#include <cstdint>

#include "app/document_editor.h"

// The command code to which a stand-in editor's window answers with a change: a new box.
inline constexpr std::int32_t kAddBoxCommand = 0x4E424F58;  // 'NBOX'
// The command with which an editor that took over another editor's window gives it back.
inline constexpr std::int32_t kRestorePanesCommand = 0x56524742;  // 'VRGB'

class K_StandInEditor : public K_DocumentEditor {
public:
    // Takes the view number and kind from the view record in the controller record.
    std::int32_t Init(K_Object* owner) override;
    // Binds the document's Textures bar to this window as the editors do: an editor on every
    // event but 2 and 12, enabling the bar (the lighting-model editor disabling it); a walk
    // window on every event but 2, having the document mark the bar's panes (notice 14).
    void WindowEvent(std::int32_t event) override;
    void Notice(K_Object* sender, std::int32_t type, std::int32_t code,
                std::int32_t value) override;

    // A change as an editor makes one: a box of 16 units about the origin on the document's
    // first layer, added to the world; the document is told (notice type 6).  0, or -3.
    std::int32_t AddBox();
    // The last notice received: type and code.
    std::int32_t LastNoticeType() const { return lastNoticeType_; }
    std::int32_t LastNoticeCode() const { return lastNoticeCode_; }

protected:
    // Its one pane.
    void AttachToWindow(K_Window* window) override;

private:
    std::int32_t lastNoticeType_ = 0;
    std::int32_t lastNoticeCode_ = 0;
};

// Gives the editor's window its one pane, which answers kAddBoxCommand through the editor and
// kRestorePanesCommand through the document (Win32; nothing without windows).
void AttachStandInPane(K_StandInEditor* editor, K_Window* window);
