// The gallery walk window's name line, preview and blank pane on Windows.
#include "gallery/gallery_item_pane.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "app/app_main.h"
#include "core/cursor.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "gallery/gallery_walk_window.h"
#include "textures/texture_manager.h"
#include "ui/button_group.h"
#include "ui/window.h"
#include "walk/camera.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
// Below this many bits per pixel DrawBevel uses the pressed look.
constexpr std::int32_t kFlatBelowDepth = 4;
constexpr IntPoint kNameOrigin{12, 4};
constexpr IntPoint kHeaderTitleOrigin{12, 1};
constexpr std::int32_t kArrowCursor = 0;
constexpr std::int32_t kDividerMargin = 20;
constexpr std::int32_t kDividerPenSize = 3;
constexpr std::int32_t kDividerStripPattern = 1;
constexpr std::int32_t kDividerLinePattern = 3;
// Screens of fewer bits than this paint the strip as the flat look does.
constexpr std::int32_t kPaintAlikeBelowDepth = 3;

}  // namespace

// ---- K_GalleryHeaderPane --------------------------------------------------------------------

void K_GalleryHeaderPane::Init(std::int32_t creationFlags) {
    // Init clears the window, so SetOwnerWindow has to be called after it; until then AdjustFrame
    // leaves the rectangle as it was given.
    ownerWindow_ = nullptr;
    K_Pane::Init(creationFlags);
    dragging_ = 0;
    button_ = ButtonRecord::New();
    // Without memory for the button the pane still works: DrawBevel then draws nothing, and the
    // title and strip appear without it.
    if (button_) button_->Init(kGalleryHeaderButtonKind);
}

void K_GalleryHeaderPane::Destroy() {
    if (button_) button_->Free();
    button_ = nullptr;
    K_Pane::Destroy();
}

void K_GalleryHeaderPane::DrawBevel(const IntRect& rect) {
    if (!button_) return;
    button_->SetState(0);
    // The rectangle is set at each draw, so the bevel follows the pane when the window's layout
    // changes its size.
    button_->SetRect(rect);
    if (GetScreenDepth() < kFlatBelowDepth)
        button_->DrawPressed();
    else
        button_->Draw();
}

void K_GalleryHeaderPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    BeginDrawing();
    const std::int32_t width = content_.right - content_.left;
    const std::int32_t height = content_.bottom - content_.top;
    // The bevel stops where the strip starts: in a pane 200 wide it covers 0 to 195 and the strip
    // 195 to 200.
    DrawBevel(IntRect{0, 0, width - kGalleryDividerStrip, height});
    SetForeColor(kBlack);
    SelectPortFont(0, 12, 0);
    SetTextMode(kTextModeTransparent);
    const std::string title = kGalleryHeaderTitle;
    DrawTextAt(title.c_str(), 0, static_cast<std::int32_t>(title.size()), kHeaderTitleOrigin);
    SetPenPattern(kDividerStripPattern);
    const IntRect strip{width - kGalleryDividerStrip, 0, width, height};
    if (GetScreenDepth() < kPaintAlikeBelowDepth)
        PaintRectAlike(strip);
    else
        PaintRect(strip);
    PenNormal();
    // The drawing reaches the screen in one copy, which has to come before EndDrawing.
    CopyOffscreenToScreen(content_);
    EndDrawing();
}

void K_GalleryHeaderPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    if (ownerWindow_) *rect = ownerWindow_->PaneRect(kGalleryHeaderPart);
}

bool K_GalleryHeaderPane::OnDividerStrip(std::int32_t h) const {
    // Only the left edge of the strip is tested. In a pane 200 wide, 195 and everything to the
    // right of it count as the strip.
    return h >= content_.right - content_.left - kGalleryDividerStrip;
}

std::int32_t K_GalleryHeaderPane::ClampToWindow(std::int32_t h) const {
    IntRect window = frame_;
    if (OwnerWindow()) OwnerWindow()->GetContentRect(&window);
    // The pane's frame lies in the window's content, whose left edge is 0.
    const std::int32_t width = window.right - window.left;
    // The limits are window positions turned into the pane's coordinates by taking off
    // frame_.left. With the pane at 100 in a window 600 wide, h is kept between -80 and 480, which
    // is 20 to 580 in the window. In a window narrower than 40 the two limits cross and the left
    // one wins.
    const std::int32_t least = kDividerMargin - frame_.left;
    const std::int32_t most = width - kDividerMargin - frame_.left;
    return std::max(least, std::min(h, most));
}

void K_GalleryHeaderPane::ToggleDividerLine() {
    BeginPaneDrawing();
    std::int32_t mode = kPenModeCopy;
    GetPenMode(&mode);
    SetForeColor(kBlack);
    SetPenSize(kDividerPenSize, kDividerPenSize);
    SetPenPattern(kDividerLinePattern);
    // In not-XOR mode a second identical line restores the pixels under the first. Calls must
    // therefore come in pairs with dividerX_ unchanged between them, or a stray line stays on the
    // screen.
    SetPenMode(kPenModeNotXor);
    MovePenTo(dividerX_, 0);
    DrawLineTo(dividerX_, content_.bottom - content_.top);
    SetPenSize(1, 1);
    PenNormal();
    // The caller's pen mode, saved above, goes back last so that PenNormal cannot override it.
    SetPenModeFrom(&mode);
    EndPaneDrawing();
}

void K_GalleryHeaderPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t) {
    if (!OnDividerStrip(h)) return;
    dragging_ = 1;
    // Set before the line is drawn, since ToggleDividerLine reads dividerX_. From here until
    // MouseUp exactly one line stands on the screen.
    dividerX_ = ClampToWindow(h);
    dividerY_ = v;
    SetCursorById(kGalleryDividerCursor);
    ToggleDividerLine();
}

void K_GalleryHeaderPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t, std::int32_t) {
    if (!dragging_) {
        SetCursorById(OnDividerStrip(h) ? kGalleryDividerCursor : kArrowCursor);
        return;
    }
    SetCursorById(kGalleryDividerCursor);
    const std::int32_t x = ClampToWindow(h);
    // Past either limit the clamped x stays the same, so the line is not erased and redrawn while
    // the pointer moves there.
    if (x == dividerX_) return;
    // This erases the line at the old x, so it must run before dividerX_ changes; the second call
    // draws it at the new one.
    ToggleDividerLine();
    dividerX_ = x;
    dividerY_ = v;
    ToggleDividerLine();
}

void K_GalleryHeaderPane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {
    if (!dragging_) return;
    // Erases the last line while dividerX_ still holds its place. The release's own coordinates
    // are not used: the window gets the x kept by the last press or move, already clamped and in
    // the pane's coordinates. The drag is ended before the window is told, so whatever it does in
    // answer finds the pane no longer dragging.
    ToggleDividerLine();
    dragging_ = 0;
    if (ownerWindow_) ownerWindow_->SetDividerPosition(dividerX_);
}

// ---- K_GalleryNamePane ----------------------------------------------------------------------

void K_GalleryNamePane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    BeginDrawing();
    const std::int32_t width = content_.right - content_.left;
    const std::int32_t height = content_.bottom - content_.top;
    // The bevel starts one row down, leaving row 0 for the black line drawn at the end.
    DrawBevel(IntRect{0, 1, width, height});
    SetForeColor(kBlack);
    SelectPortFont(1, 9, 1);
    K_GalleryPane* grid = ownerWindow_ ? ownerWindow_->GalleryPane() : nullptr;
    // No window, no grid, no selected cell or a cell of another class all give an empty name, so
    // the bevel and line are still drawn and the old name is painted over.
    auto* cell = grid ? dynamic_cast<K_GalleryItem*>(grid->GetSelectedCell()) : nullptr;
    const std::string name = cell ? cell->Name() : "";
    SetTextMode(kTextModeTransparent);
    DrawTextAt(name.c_str(), 0, static_cast<std::int32_t>(name.size()), kNameOrigin);
    SelectPortFont(0, 12, 0);
    MovePenTo(0, 0);
    DrawLineTo(width, 0);
    CopyOffscreenToScreen(content_);
    EndDrawing();
}

void K_GalleryNamePane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    if (ownerWindow_) *rect = ownerWindow_->PaneRect(kGalleryNamePart);
}

void K_GalleryNamePane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    ShowHelpText(h, v, &content_, kGalleryNameHelp);
}

// ---- K_GalleryItemPane ----------------------------------------------------------------------

void K_GalleryItemPane::Init(std::int32_t creationFlags) {
    K_WalkViewPane::Init(creationFlags);
    galleryWindow_ = nullptr;
}

void K_GalleryItemPane::SetOwner(K_Controller* window, K_Camera* camera) {
    K_WalkViewPane::SetOwner(window, camera);
    // A controller of another class leaves this null, and AdjustFrame then keeps the rectangle it
    // was given.
    galleryWindow_ = dynamic_cast<K_GalleryWalkWindow*>(window);
}

void K_GalleryItemPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    if (galleryWindow_) *rect = galleryWindow_->PaneRect(kGalleryItemPart);
}

void K_GalleryItemPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t) {
    BeginDrawing();
    // The images stay locked from before the frame is rendered until it has been copied, and the
    // unlock below has the same condition, so the two stay paired.
    if (gTextureManager) gTextureManager->LockAllImages();
    // gDeviceCentre is a global, so this view's centre has to be put there before the camera
    // renders.
    gDeviceCentre = centre_;
    const IntRect view = Layout().viewport;
    if (camera_) {
        // Offscreen and printer updates pass 0 and are rendered without interruption. Other
        // updates may be interrupted, but only once gAppStartFlag is set.
        if (reason == kUpdateOffscreen || reason == kUpdatePrinter)
            camera_->RenderFrame(0, 0);
        else
            camera_->RenderFrame(gAppStartFlag ? 1 : 0, 0);
    }
    // The frame goes on after the rendering so that the picture cannot cover it, and it is drawn
    // even without a camera.
    SetForeColor(kBlack);
    FrameRect(view);
    CopyOffscreenToScreen(view);
    if (gTextureManager) gTextureManager->UnlockAllImages();
    EndDrawing();
}

void K_GalleryItemPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    ShowHelpText(h, v, &content_, kGalleryItemHelp);
}

// ---- K_GalleryBlankPane ---------------------------------------------------------------------

void K_GalleryBlankPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    *rect = IntRect{0, 0, 0, 0};
}
