// The panes' scroll bars and scrolling: the bar controls over the window's own bars, the pane's
// scroll by an amount or to a place, its bars' ranges, steps and positions.  The arithmetic is
// pane_scroll.h.
#include <windows.h>

#include "ui/event_utilities.h"
#include "ui/pane.h"
#include "ui/pane_scroll.h"
#include "ui/window.h"

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

}  // namespace

// ---- K_PaneScrollBar ---------------------------------------------------------------------------

void K_PaneScrollBar::Init() {
    // Unit and steps start at 1, so the bar moves by single positions until the pane sets its own
    // steps.
    K_Control::Init();
    kind_ = 0;
    unit_ = pageStep_ = lineStep_ = 1;
}

void K_PaneScrollBar::InitVertical() {
    // Init resets `kind_`, so it has to run before the kind is set.
    Init();
    kind_ = SB_VERT;
}

void K_PaneScrollBar::InitHorizontal() {
    Init();
    kind_ = SB_HORZ;
}

void K_PaneScrollBar::SetRange(std::int32_t minimum, std::int32_t maximum) {
    // Without an owner that has a window the range is dropped, not kept for later.
    // K_Pane::CreateInWindow therefore creates the window and sets the owner before it calls this.
    if (owner_ && owner_->GetHwnd())
        SetScrollRange(Hwnd(owner_->GetHwnd()), kind_, minimum, maximum, TRUE);
}

void K_PaneScrollBar::GetRange(std::int32_t* minimum, std::int32_t* maximum) const {
    *minimum = *maximum = 0;
    // The caller gets the 0 to 0 range set above when there is no window to ask.
    if (!owner_ || !owner_->GetHwnd()) return;
    int low = 0, high = 0;
    GetScrollRange(Hwnd(owner_->GetHwnd()), kind_, &low, &high);
    *minimum = low;
    *maximum = high;
}

void K_PaneScrollBar::SetPosition(std::int32_t position, bool redraw) {
    // The window's own bar is the only place the position is kept; this object has no copy. Set
    // without a window, it is lost, and Position gives 0.
    if (owner_ && owner_->GetHwnd()) SetScrollPos(Hwnd(owner_->GetHwnd()), kind_, position, redraw);
}

std::int32_t K_PaneScrollBar::Position() const {
    if (!owner_ || !owner_->GetHwnd()) return 0;
    return GetScrollPos(Hwnd(owner_->GetHwnd()), kind_);
}

void K_PaneScrollBar::EnableBar(bool on) {
    if (owner_ && owner_->GetHwnd())
        EnableScrollBar(Hwnd(owner_->GetHwnd()), kind_, on ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void K_PaneScrollBar::HandleScroll(std::int32_t code, std::int32_t thumb) {
    if (!owner_) return;
    std::int32_t minimum = 0, maximum = 0, target = 0;
    // Range and position are read afresh from the window, so the target starts from what the bar
    // shows now.
    GetRange(&minimum, &maximum);
    if (!ScrollCodeTarget(code, Position(), lineStep_, pageStep_, thumb, minimum, maximum, &target))
        return;
    // The bar moves before the owner's Update, because Update reads the scroll positions back from
    // the bars and draws with them.
    SetPosition(target, true);
    // The view follows when the thumb is released, not while it is dragged.
    if (code != kScrollThumbTrack) owner_->Update(kUpdateScrolled);
}

// ---- scrolling ---------------------------------------------------------------------------------

ScrollAxis K_Pane::AxisOf(const K_PaneScrollBar* bar, bool vertical) const {
    // The default axis is marked absent, which PlanScrollBy takes as fixed at 0.
    if (!bar || !owner_ || !window_) return ScrollAxis{};
    return ScrollAxisOf(bar->Position(), limits_, vertical);
}

std::int32_t K_Pane::ScrollBy(std::int32_t dh, std::int32_t dv) {
    // The limits come first, then the bars are brought inside them, so that the plan starts from
    // current ranges. No redraw is asked for here, as Update follows if the scroll goes ahead.
    ComputeScrollLimits();
    UpdateScrollBars(false);
    const ScrollPlan plan =
        PlanScrollBy(AxisOf(horizontalBar_, false), AxisOf(verticalBar_, true), dh, dv);
    // A refused scroll returns before either bar takes a planned position or the contents are
    // drawn. Amounts of 0 for both are not refused: the bars stay and the pane is redrawn.
    if (plan.result != 0) return plan.result;
    if (horizontalBar_) horizontalBar_->SetPosition(plan.horizontal, true);
    if (verticalBar_) verticalBar_->SetPosition(plan.vertical, true);
    Update(kUpdateScrolled);
    return 0;
}

// Unlike ScrollBy, this clamps to `limits_` as they stand, never refuses, and redraws even when
// nothing moved. A `reason` of 0 stands for kUpdateScrolled.
void K_Pane::ScrollTo(std::int32_t h, std::int32_t v, std::int32_t reason) {
    BeginPaneDrawing();
    if (horizontalBar_ && window_)
        horizontalBar_->SetPosition(
            ClampScrollPosition(h, limits_.horizontalMinimum, limits_.horizontalMaximum), true);
    if (verticalBar_ && window_)
        verticalBar_->SetPosition(
            ClampScrollPosition(v, limits_.verticalMinimum, limits_.verticalMaximum), true);
    // The drawing ends before Update, which would otherwise find the pane already drawing and
    // leave that drawing open.
    EndPaneDrawing();
    Update(reason ? reason : kUpdateScrolled);
}

void K_Pane::ApplyBar(K_PaneScrollBar* bar, std::int32_t minimum, std::int32_t maximum) {
    bar->EnableBar(true);
    bar->SetRange(minimum, maximum);
    // The range may have shrunk: a position of 300 in a new range of 0 to 200 becomes 200. The
    // caller checks that `bar` is not null.
    bar->SetPosition(ClampScrollPosition(bar->Position(), minimum, maximum), true);
}

// ScrollBy and Reframe pass false for `redraw`, since they see to the redrawing themselves.
void K_Pane::UpdateScrollBars(bool redraw) {
    if (verticalBar_ && window_) {
        ApplyBar(verticalBar_, limits_.verticalMinimum, limits_.verticalMaximum);
        SetVerticalSteps();
    }
    if (horizontalBar_ && window_) {
        ApplyBar(horizontalBar_, limits_.horizontalMinimum, limits_.horizontalMaximum);
        SetHorizontalSteps();
    }
    RefreshDepth();
    FrameChanged();
    if (redraw) Update(enabled_ ? kUpdateBarsEnabled : kUpdateBarsDisabled);
}

void K_Pane::SaveScrollPositions() {
    // There is one saved place, so a second save replaces the first.
    savedScroll_ = IntPoint{HorizontalScrollPos(), VerticalScrollPos()};
}

void K_Pane::RestoreScrollPositions() {
    // Positions go back without a clamp to `limits_` and without a redraw; the caller sees to both
    // if the extent or frame has changed.
    SetHorizontalScrollPos(savedScroll_.h);
    SetVerticalScrollPos(savedScroll_.v);
}

void K_Pane::SetVerticalScrollPos(std::int32_t position) {
    // Only the bar moves; the contents follow at the next Update.
    if (verticalBar_ && owner_) verticalBar_->SetPosition(position, true);
}

void K_Pane::SetHorizontalScrollPos(std::int32_t position) {
    if (horizontalBar_ && owner_) horizontalBar_->SetPosition(position, true);
}

void K_Pane::SetVerticalPageStep(std::int32_t step) {
    // A step set before the pane has its owner is dropped. HandleScroll reads the stored step at
    // each page request.
    if (verticalBar_ && owner_) verticalBar_->pageStep_ = step;
}

void K_Pane::SetHorizontalPageStep(std::int32_t step) {
    if (horizontalBar_ && owner_) horizontalBar_->pageStep_ = step;
}

void K_Pane::SetVerticalLineStep(std::int32_t step) {
    if (verticalBar_ && owner_) verticalBar_->lineStep_ = step;
}

void K_Pane::SetHorizontalLineStep(std::int32_t step) {
    if (horizontalBar_ && owner_) horizontalBar_->lineStep_ = step;
}

void K_Pane::SetVerticalScrollUnit(std::int32_t unit) {
    // HandleScroll moves by the line and page steps, not by this unit.
    if (verticalBar_ && owner_) verticalBar_->unit_ = unit;
}

void K_Pane::SetHorizontalScrollUnit(std::int32_t unit) {
    if (horizontalBar_ && owner_) horizontalBar_->unit_ = unit;
}

std::int32_t K_Pane::VerticalScrollPos() const {
    // A pane without this bar reports 0, so Update draws its contents unscrolled on that axis.
    return verticalBar_ && owner_ ? verticalBar_->Position() : 0;
}

std::int32_t K_Pane::HorizontalScrollPos() const {
    return horizontalBar_ && owner_ ? horizontalBar_->Position() : 0;
}

void K_Pane::TrackScrollDrag(std::int32_t, std::int32_t) {
    // The hand-scrolling loop runs while the button is still down, which StillDown never says.
    while (StillDown()) {
    }
    // Gives back the pane's device context; does nothing when another pane is the current one.
    EndPaneDrawing();
}
