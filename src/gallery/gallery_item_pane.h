// The small panes of the gallery walk window: the header bar base (K_GalleryHeaderPane) with
// its bevelled button, the line under the grid that names the selected item
// (K_GalleryNamePane), the preview of the selected item (K_GalleryItemPane, a walk view that
// never navigates with the mouse) and a pane of no size (K_GalleryBlankPane).  Each takes its
// rectangle from the window's layout by its part code.  Win32 (gallery_item_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/pane.h"
#include "walk/window/walk_view_pane.h"

class K_GalleryWalkWindow;
struct ButtonRecord;

// The header bar: a bevel titled "Objects" with a black divider strip along its right edge,
// which a press starts dragging (the window keeps the x where it is released).  The name line
// and the gallery chooser replace its drawing and its mouse handling.
class K_GalleryHeaderPane : public K_Pane {
public:
    // ---- its window and the divider drag ----
    virtual void SetOwnerWindow(K_GalleryWalkWindow* window) { ownerWindow_ = window; }
    K_GalleryWalkWindow* OwnerGalleryWindow() const { return ownerWindow_; }
    std::int32_t Dragging() const { return dragging_; }
    // Where the drag's line stands, in the pane.
    std::int32_t DividerX() const { return dividerX_; }

    // ---- the pane's operations it replaces ----
    // No owner, the pane, not dragging, a bevelled button of kind 32.
    void Init(std::int32_t creationFlags) override;
    // The button record goes first.
    void Destroy() override;
    // The bevel less the 5-pixel divider strip, "Objects" at (12, 1), the strip in black.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The rectangle of code 62 from the window's layout (the window's own).
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // A press on the divider strip starts the drag: a not-XOR line follows the pointer, kept
    // 20 pixels inside the window, and the release gives its x to the window.  Without a drag
    // the divider cursor shows over the strip and the arrow elsewhere.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;

protected:
    // The bevel over (left, top, right, bottom): pressed below 4 bits, raised otherwise.
    void DrawBevel(const IntRect& rect);

    K_GalleryWalkWindow* ownerWindow_ = nullptr;
    ButtonRecord* button_ = nullptr;
    std::int32_t dividerX_ = 0;
    std::int32_t dividerY_ = 0;
    std::int32_t dragging_ = 0;

private:
    bool OnDividerStrip(std::int32_t h) const;
    // The pointer's x kept 20 pixels inside the window.
    std::int32_t ClampToWindow(std::int32_t h) const;
    // Draws (or, drawn again, erases) the drag's line at the divider x.
    void ToggleDividerLine();
};

class K_GalleryNamePane : public K_GalleryHeaderPane {
public:
    // The bevel, the selected item's name in bold at (12, 4) (nothing without a selection) and
    // a black line along the top.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // The line takes no presses.
    void MouseDown(std::int32_t, std::int32_t, std::int32_t) override {}
    void MouseUp(std::int32_t, std::int32_t, std::int32_t) override {}
    void MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
};

class K_GalleryItemPane : public K_WalkViewPane {
public:
    // The walk view's Init; the owner and camera come with SetOwner.
    void Init(std::int32_t creationFlags) override;
    void SetOwner(K_Controller* window, K_Camera* camera) override;
    // The camera's frame (interruptible once the program runs), framed, copied to the screen.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void MouseDown(std::int32_t, std::int32_t, std::int32_t) override {}
    void MouseUp(std::int32_t, std::int32_t, std::int32_t) override {}
    void MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    std::int32_t HandleCommand(std::int32_t, std::int32_t) override { return 0; }
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

private:
    K_GalleryWalkWindow* galleryWindow_ = nullptr;
};

class K_GalleryBlankPane : public K_Pane {
public:
    void SetOwnerWindow(K_GalleryWalkWindow* window) { ownerWindow_ = window; }
    // Always (0, 0, 0, 0).
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void DrawContents(std::int32_t, std::int32_t, std::int32_t) override {}
    void MouseDown(std::int32_t, std::int32_t, std::int32_t) override {}
    void MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}

private:
    K_GalleryWalkWindow* ownerWindow_ = nullptr;
};

// The help lines of the panes.
inline constexpr const char* kGalleryNameHelp =
    "This is the name of the currently selected gallery item below.";
inline constexpr const char* kGalleryItemHelp = "This is the currently selected gallery item.";
// The header bar's title, the width of its divider strip, and the cursor over the strip.
inline constexpr const char* kGalleryHeaderTitle = "Objects";
inline constexpr std::int32_t kGalleryDividerStrip = 5;
inline constexpr std::int32_t kGalleryDividerCursor = 10004;
// The kind of the header's bevelled button (no glyph).
inline constexpr std::uint8_t kGalleryHeaderButtonKind = 32;
