// K_StandInEditor: the controller of a document's editor window until the real editors exist:
// the design editors (kind 75), the surface (76), tumble (77) and lighting-model (79) editors and
// the walk windows (78, 81).  It keeps what the document hands it (the edited object and
// surface, the view number and kind, the zoom), asks the document for its window, puts one pane
// of its own into it and records the notices it receives.
#pragma once

#include <cstdint>

#include "app/controller.h"

class K_ModelObject;

// The command code to which a stand-in editor's window answers with a change: a new box.
inline constexpr std::int32_t kAddBoxCommand = 0x4E424F58;  // 'NBOX'
// The command with which an editor that took over another editor's window gives it back.
inline constexpr std::int32_t kRestorePanesCommand = 0x56524742;  // 'VRGB'

class K_StandInEditor : public K_Controller {
public:
    // Takes the view number and kind from the view record in the controller record.
    std::int32_t Init(K_Object* owner) override;
    // The window the document gives for the controller's kind, asked for once.
    K_Window* MakeWindow(std::int32_t kind) override;
    std::int32_t ShowsObject(K_Object* object) override;
    // Binds the document's Textures bar to this window as the editors do: an editor on every
    // event but 2 and 12, enabling the bar (the lighting-model editor disabling it); a walk
    // window on every event but 2, having the document mark the bar's panes (notice 14).
    void WindowEvent(std::int32_t event) override;
    void Notice(K_Object* sender, std::int32_t type, std::int32_t code,
                std::int32_t value) override;

    void SetEditedObject(K_ModelObject* object) { object_ = object; }
    K_ModelObject* EditedObject() const { return object_; }
    void SetSurface(K_Object* surface) { surface_ = surface; }
    K_Object* Surface() const { return surface_; }
    // The set-zoom operation (the second argument is whether to redraw).
    void SetZoom(double zoom, std::int32_t) { zoom_ = zoom; }
    double ZoomFactor() const { return zoom_; }
    // The view number and view kind handed over at Init (-1 and 0 without a view record).
    std::int32_t ViewNumber() const { return viewNumber_; }
    std::int32_t ViewKind() const { return viewKind_; }
    // Forgets the window (it was destroyed or taken over), or takes another one (its panes
    // moved there, as full screen does).
    void ForgetWindow() { window_ = nullptr; }
    void MoveToWindow(K_Window* window) { window_ = window; }
    K_Window* Window() const { return window_; }
    // A change as an editor makes one: a box of 16 units about the origin on the document's
    // first layer, added to the world; the document is told (notice type 6).  0, or -3.
    std::int32_t AddBox();
    // The last notice received: type and code.
    std::int32_t LastNoticeType() const { return lastNoticeType_; }
    std::int32_t LastNoticeCode() const { return lastNoticeCode_; }

private:
    K_ModelObject* object_ = nullptr;
    K_Object* surface_ = nullptr;
    K_Window* window_ = nullptr;
    double zoom_ = 1.0;
    std::int32_t viewNumber_ = -1;
    std::int32_t viewKind_ = 0;
    std::int32_t lastNoticeType_ = 0;
    std::int32_t lastNoticeCode_ = 0;
};

// Gives the editor's window its one pane, which answers kAddBoxCommand through the editor and
// kRestorePanesCommand through the document (Win32; nothing without windows).
void AttachStandInPane(K_StandInEditor* editor, K_Window* window);
