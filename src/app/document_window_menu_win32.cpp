// The document's Window menu on the frame's windows.
#include <windows.h>

#include <algorithm>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/document_window_menu.h"
#include "draw/port_win32.h"
#include "ui/window.h"

namespace {

// Enables the menu's items from the present state of the windows and carries out the one chosen.
// Both paths look up the front frame afresh, so no window pointer is kept between calls. The
// design and walk windows are toggled directly, the two bars go through the scene's ShowOrHideBar,
// and tiling is a message to the MDI client.
constexpr std::int32_t kToolBar = 70;    // 'F'
constexpr std::int32_t kLayerBar = 105;  // 'i'
constexpr std::int32_t kShowBar = 3;
constexpr std::int32_t kHideBar = 4;

void ToggleWindow(K_Window* window) {
    if (!window) return;
    if (window->IsVisible())
        window->Hide();
    else
        window->Show();
}

// The active MDI child serves only to reach its frame; with no child active nothing is sent.
void TileChildren(WPARAM how) {
    K_Window* active = GetActiveMdiWindow(nullptr);
    K_WindowHost* frame = active ? active->Frame() : nullptr;
    if (frame && frame->ClientHwnd())
        SendMessageA(static_cast<HWND>(frame->ClientHwnd()), WM_MDITILE, how, 0);
}

}  // namespace

void BringPaletteOnScreen(K_Window* palette, std::int32_t lowestTop) {
    IntRect content, outer, inner;
    palette->GetContentRect(&content);
    palette->GetWindowRect(&outer);
    // The frame is taken off a copy, so the two tops give the caption height: outer top 100 and
    // inner top 120 make 20.
    inner = outer;
    palette->RemoveFrameFromRect(&inner);
    IntRect screen, moved;
    GetScreenRect(&screen);
    // The default lowestTop, INT32_MIN, leaves the screen's own top in force.
    screen.top = std::max(screen.top, lowestTop);
    if (BringRectOnScreen(content, inner.top - outer.top, content.right - content.left,
                          content.bottom - content.top, screen, &moved))
        palette->MoveTo(moved);
}

void K_DocumentWindowMenu::UpdateItems() {
    WindowMenuFacts facts;
    if (scene_) {
        const K_Controller* current = scene_->HostOf();
        // A hosting controller's kind goes before the document's own.
        facts.kind = current ? current->Kind() : scene_->Kind();
        facts.bars = scene_->VisibleBarsMask();
    }
    // Without a front frame the window facts keep their false defaults.
    if (K_FrameWindow* front = FrontFrameWindow()) {
        K_Window* design = front->DesignWindow();
        K_Window* walk = front->WalkWindow();
        facts.designExists = design != nullptr;
        facts.designVisible = design && design->IsVisible();
        facts.walkExists = walk != nullptr;
        facts.walkVisible = walk && walk->IsVisible();
        facts.hasPalette = front->PaletteWindow() != nullptr;
    }
    ApplyMenuItemStates(this, WindowMenuStates(facts));
}

void K_DocumentWindowMenu::HandleChoice(std::int32_t item, std::int32_t) {
    K_FrameWindow* front = FrontFrameWindow();
    switch (item) {
        case kWindowItemDesign:
            if (front) ToggleWindow(front->DesignWindow());
            break;
        case kWindowItemWalk:
            if (front) ToggleWindow(front->WalkWindow());
            break;
        case kWindowItemTools: {
            K_Window* palette = front ? front->PaletteWindow() : nullptr;
            if (!scene_) break;
            if (palette && palette->IsVisible()) {
                scene_->ShowOrHideBar(kToolBar, kHideBar);
            } else {
                // Moved while still hidden, so the palette does not appear at the old place first.
                if (palette) BringPaletteOnScreen(palette);
                scene_->ShowOrHideBar(kToolBar, kShowBar);
            }
            break;
        }
        case kWindowItemLayers:
            // The document's mask tells whether the list is shown, so no window is needed here.
            if (scene_)
                scene_->ShowOrHideBar(
                    kLayerBar, (scene_->VisibleBarsMask() & kLayerListShown) ? kHideBar : kShowBar);
            break;
        case kWindowItemTileHorizontal:
            TileChildren(MDITILE_HORIZONTAL);
            break;
        case kWindowItemTileVertical:
            TileChildren(MDITILE_VERTICAL);
            break;
        default:
            break;
    }
}
