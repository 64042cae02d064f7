// K_Pane's operations that need no window: the current pane, the base class's answers to the
// virtual operations, its bounds, drawing into another port, its controls and help, and the
// mouse events once the window side has read them from its messages.  Portable; the window,
// its device context and its messages are pane_win32.cpp.
#include "ui/pane.h"
#include "core/alert.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "ui/event_utilities.h"
#include "ui/menu.h"
#include "ui/pane_rules.h"
#include "ui/window.h"
#include "ui/window_host.h"

K_Pane* gCurrentPane = nullptr;
K_Pane* gTrackedPane = nullptr;
K_Pane* gPaneUnderConstruction = nullptr;
std::int32_t gMouseCaptured = 0;
std::int32_t gPopUpTracking = 0;
K_Drawable* gPopUpOffscreen = nullptr;

void SetCurrentPane(K_Pane* pane) {
    gCurrentPane = pane;
}

K_Pane* GetCurrentPane() {
    return gCurrentPane;
}

// ---- frame --------------------------------------------------------------------------------------

void K_Pane::ResetCentre() {
    // Both values derive from frame_, so this has to run again whenever frame_ changes.
    content_ = PaneContentOf(frame_);
    centre_ = PaneCentreOf(frame_);
}

void K_Pane::RefreshDepth() {
    portDepth_ = GetScreenDepthAlways();
}

// The bounds are worked out afresh from the owner's on each call, and are empty without an owner.
// The call is not a pure query: AdjustFrame is virtual, and K_PalettePane lays its group out again
// there.
void K_Pane::GetBounds(IntRect* out) {
    *out = IntRect{};
    if (!owner_) return;
    owner_->GetBounds(out);
    // AdjustFrame gets a copy of the scroll position, so what it writes there is dropped.
    IntPoint scroll{HorizontalScrollPos(), VerticalScrollPos()};
    AdjustFrame(out, &scroll, 3, 0);
}

// Hands out the handle the pane already holds and acquires nothing, which is why ReleaseDC has
// nothing to do.
NativeDc K_Pane::GetDC(IntRect* outBounds) {
    IntRect bounds;
    GetBounds(&bounds);
    if (outBounds) *outBounds = bounds;
    return dc_;
}

void K_Pane::ReleaseDC(NativeDc) {}

// ---- base virtual operations --------------------------------------------------------------------

std::int32_t K_Pane::WantsMouseTracking() {
    return 0;
}

void K_Pane::ComputeScrollLimits() {
    const IntRect size = PaneContentOf(content_);
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    limits_ = ::ComputeScrollLimits(extent_, size.right, size.bottom);
}

void K_Pane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    if (controls_) controls_->DrawAll();
}

void K_Pane::AdjustFrame(IntRect*, IntPoint*, std::int32_t, std::int32_t) {}

void K_Pane::FrameChanged() {}

void K_Pane::MouseDown(std::int32_t, std::int32_t, std::int32_t) {}

void K_Pane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {}

std::int32_t K_Pane::KeyDown(std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_Pane::KeyUp(std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_Pane::HandleCommand(std::int32_t, std::int32_t) {
    return 0;
}

void K_Pane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                       std::int32_t inside) {
    // Controls hear only of movement inside the content, while an override gets movement outside
    // it too.
    if (inside && controls_) controls_->MouseMove(h, v, modifiers);
}

void K_Pane::GetContentBounds(IntRect* out) {
    *out = extent_;
}

void K_Pane::SetVerticalSteps() {}

void K_Pane::SetHorizontalSteps() {}

std::int32_t K_Pane::AcceptsDrop(K_Pane*) {
    return 0;
}

void K_Pane::DragOver(std::int32_t, std::int32_t, std::int32_t) {}

void K_Pane::Drop(std::int32_t, std::int32_t, K_Pane*, std::int32_t) {}

K_Object* K_Pane::GetPrintSettings() {
    return nullptr;
}

void K_Pane::ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) {}

std::int32_t K_Pane::TakeCloseRequest() {
    return 0;
}

// ---- drawing ------------------------------------------------------------------------------------

void K_Pane::EndDrawing() {
    // A redirected pane draws into a port that DrawToPort closes itself, so the shared buffer must
    // be left alone.
    if (redirected_ || !gSharedOffscreen || gSharedOffscreen->NestingCount() == 0) return;
    gSharedOffscreen->EndDrawing();
    gDrawTarget = nullptr;
}

void K_Pane::CopyOffscreenToScreen(const IntRect& rect) {
    // The one buffer serves all panes, so a pane that does not own it would copy another pane's
    // picture to its window.
    if (redirected_ || !gSharedOffscreen || !dc_ || gSharedOffscreen->GetOwnerPane() != this)
        return;
    gSharedOffscreen->CopyBitsTo(this, rect, rect);
}

// Draws the pane into another port by lending it the port's bounds, depth and centre, then putting
// its own back. The early returns come before any geometry is changed, so they have nothing to
// restore but gCurrentPane.
std::int32_t K_Pane::DrawToPort(K_Drawable* port) {
    const bool printer = port->GetRefNum() == kPrinterRefNum;
    // Drawing for the printer needs the frame's printer port; without one nothing is drawn.
    if (printer && (!owner_ || !owner_->GetFramePrinter())) return -1;
    gCurrentPane = this;
    if (const std::int32_t refused = port->MakeShared()) {
        gCurrentPane = nullptr;
        return refused;
    }
    // From here until it is cleared, EndDrawing and CopyOffscreenToScreen do nothing, which keeps
    // this pass off the pane's window.
    redirected_ = port;
    // FrameChanged is virtual and may recompute any of these for the port's size, so they are
    // saved before it is called.
    const IntRect keptFrame = frame_, keptLaidOut = laidOutFrame_, keptContent = content_,
                  keptExtent = extent_;
    const ScrollLimits keptLimits = limits_;
    const IntPoint keptScroll{HorizontalScrollPos(), VerticalScrollPos()};
    const std::int32_t keptDepth = portDepth_;
    const IntPoint keptCentre = centre_;

    IntRect bounds;
    port->GetBounds(&bounds);
    content_ = bounds;
    portDepth_ = port->GetDepth();
    centre_ = RectMiddle(content_);
    // An override can refit its layout to the port's bounds here, so content, depth and centre
    // must be set before and the drawing must come after.
    FrameChanged();
    DrawContents(PortUpdateReason(port->GetRefNum()), keptScroll.h, keptScroll.v);

    // The result is held back until the pane is itself again, so that a repaint during the error
    // alert finds the pane's own geometry.
    const std::int32_t result = port->EndShared();
    frame_ = keptFrame;
    laidOutFrame_ = keptLaidOut;
    content_ = keptContent;
    extent_ = keptExtent;
    limits_ = keptLimits;
    portDepth_ = keptDepth;
    centre_ = keptCentre;
    // This second call lets an override refit to the window, so it has to follow the last restored
    // value.
    FrameChanged();
    redirected_ = nullptr;
    BeginPaneDrawing();
    EndPaneDrawing();
    if (result != 0) ShowErrorNumberAlert(result);
    gCurrentPane = nullptr;
    return result;
}

// ---- controls and help --------------------------------------------------------------------------

std::int32_t K_Pane::AddControl(K_Control* control) {
    // Unlike DrawContents and MouseMove, the four calls here do not test controls_, so the control
    // list must exist before they are used.
    return controls_->Add(control);
}

std::int32_t K_Pane::RemoveControl(K_Control* control) {
    return controls_->Remove(control);
}

std::intptr_t K_Pane::PassCommandToControls(NativeWindow control, std::int32_t code) {
    return controls_->HandleCommand(control, code);
}

K_Control* K_Pane::FindControlByStyle(std::uint32_t mask) {
    return controls_->FindByStyle(mask);
}

// Only the text is used here; the point and rectangle do not affect the info bar.
void K_Pane::ShowHelpText(std::int32_t, std::int32_t, const IntRect*, const char* text) {
    ShellSetInfoBarText(text);
}

// ---- mouse --------------------------------------------------------------------------------------

std::int32_t K_Pane::HandleMouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    ResetPortState();
    BeginPaneDrawing();
    // The point is stored before the controls are asked, so PressPoint is right whoever takes the
    // press.
    press_ = IntPoint{h, v};
    // Controls come first: if one takes the press the answer is 2 and the pane's own MouseDown is
    // not called, otherwise it is 1.
    if (controls_->MouseDown(h, v, modifiers)) {
        EndPaneDrawing();
        return 2;
    }
    MouseDown(h, v, modifiers);
    EndPaneDrawing();
    return 1;
}

void K_Pane::HandleMouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // A move to the release point comes first, so an override has tracked the final position
    // before MouseUp. Without an owner the move is skipped, but MouseUp still runs.
    HandleMouseMove(h, v, modifiers);
    BeginPaneDrawing();
    MouseUp(h, v, modifiers);
    EndPaneDrawing();
}

void K_Pane::HandleMouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!owner_) return;
    // A point outside the content is still delivered, with `inside` 0, so a drag that leaves the
    // pane can go on being tracked.
    const std::int32_t inside = PointInRect(h, v, content_) ? 1 : 0;
    BeginPaneDrawing();
    MouseMove(h, v, modifiers, inside);
    EndPaneDrawing();
    // Help is looked up only while no button is held; during a drag the info bar text is replaced
    // by an empty one.
    if (modifiers & kModifierButton)
        ShellSetInfoBarText("");
    else
        ShowHelpAt(h, v, modifiers);
}
