/*
 * Joins the portable view mapping to the pane and its scroll bars. The scroll, zoom and pan calls
 * first refresh the mapping's copies of the pane's size, centre and bar thickness, then leave the
 * arithmetic to it; where the bars depend on the result, it is carried back to them. The mapping's
 * hooks run the other way and land on the pane's own methods, so an automatic scroll redraws the
 * pane from inside the mapping's call. A drawing pass gets its kind and origin from the mapping
 * and paints background, contents and the grey past the world in that order.
 */
#include "design/view_pane.h"

#include <windows.h>

#include "draw/port_win32.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::int32_t kSolidPattern = 1;
constexpr std::int32_t kGreyPattern = 3;

std::int32_t SpanOf(std::int32_t low, std::int32_t high) {
    return high - low;
}

}  // namespace

// ---- the mapping's hooks --------------------------------------------------------------------

void K_ViewPane::PaneMapping::GetContentBounds(IntRect* rect, std::int32_t) {
    pane->GetContentBounds(rect);
}

void K_ViewPane::PaneMapping::ViewChanged() {
    pane->ViewChanged();
}

void K_ViewPane::PaneMapping::AutoScrolled(std::int32_t h, std::int32_t v) {
    pane->BeginPaneDrawing();
    // Drawing comes before the scroll limits because it ends by giving the mapping its world
    // origin, from which the limits and bar positions then follow.
    pane->DrawContents(kUpdateAutoScrolled, h, v);
    pane->ComputeScrollLimits();
    pane->UpdateScrollBars(false);
    pane->EndPaneDrawing();
}

// ---- set-up and the pane's facts ------------------------------------------------------------

void K_ViewPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    // Only the base part returns to its defaults (zoom 1, white background); the object stays a
    // PaneMapping, so its hooks still reach the pane through the pointer set next.
    static_cast<ViewPaneMapping&>(mapping_) = ViewPaneMapping{};
    mapping_.pane = this;
}

// The mapping holds copies, which go stale when the pane is resized or moved, so this runs before
// its arithmetic.
void K_ViewPane::SyncMapping() {
    mapping_.paneWidth = SpanOf(content_.left, content_.right);
    mapping_.paneHeight = SpanOf(content_.top, content_.bottom);
    mapping_.hasWindow = window_ != nullptr;
    // The pane's centre is where a point moved into view goes.
    mapping_.defaultPoint = centre_;
    mapping_.scrollBarThickness = GetScrollBarThickness();
}

void K_ViewPane::ApplyMappingToBars() {
    extent_ = mapping_.content;
    const IntRect& range = mapping_.scrollLimits;
    limits_ = ScrollLimits{range.left, range.top, range.right, range.bottom};
    // The range first, so that the system keeps the position.
    if (horizontalBar_ && window_) horizontalBar_->SetRange(range.left, range.right);
    if (verticalBar_ && window_) verticalBar_->SetRange(range.top, range.bottom);
    SetHorizontalScrollPos(mapping_.bars[0].position);
    SetVerticalScrollPos(mapping_.bars[1].position);
    ApplyHorizontalSteps();
    ApplyVerticalSteps();
}

void K_ViewPane::ApplyHorizontalSteps() {
    SetHorizontalScrollUnit(mapping_.bars[0].unit);
    SetHorizontalLineStep(mapping_.bars[0].lineStep);
    SetHorizontalPageStep(mapping_.bars[0].pageStep);
}

void K_ViewPane::ApplyVerticalSteps() {
    SetVerticalScrollUnit(mapping_.bars[1].unit);
    SetVerticalLineStep(mapping_.bars[1].lineStep);
    SetVerticalPageStep(mapping_.bars[1].pageStep);
}

// ---- scroll bars ----------------------------------------------------------------------------

void K_ViewPane::ComputeScrollLimits() {
    SyncMapping();
    mapping_.ComputeScrollLimits();
    ApplyMappingToBars();
}

void K_ViewPane::SetHorizontalSteps() {
    SyncMapping();
    mapping_.SetHorizontalSteps();
    ApplyHorizontalSteps();
}

void K_ViewPane::SetVerticalSteps() {
    SyncMapping();
    mapping_.SetVerticalSteps();
    ApplyVerticalSteps();
}

std::int32_t K_ViewPane::ScrollBy(std::int32_t h, std::int32_t v) {
    SyncMapping();
    // The bars are not set from here: the mapping's AutoScrolled hook redraws the pane and
    // recomputes them.
    return mapping_.ScrollBy(h, v);
}

// ---- position and zoom ----------------------------------------------------------------------

void K_ViewPane::PanBy(std::int32_t reason, FixedPoint2 from, FixedPoint2 to) {
    SyncMapping();
    mapping_.PanBy(reason, from, to);
    // Without a window the new state stays in the mapping alone; extent_, limits_ and the bar
    // settings keep their former values.
    if (window_) ApplyMappingToBars();
}

void K_ViewPane::SetZoom(double zoom) {
    SyncMapping();
    mapping_.SetZoom(zoom);
    if (window_) ApplyMappingToBars();
}

void K_ViewPane::SetScale(Fixed scale, std::int32_t verticalShift, Fixed inverseMantissa,
                          std::int32_t inverseShift) {
    SyncMapping();
    mapping_.SetScale(scale, verticalShift, inverseMantissa, inverseShift);
    if (window_) ApplyMappingToBars();
}

double K_ViewPane::ZoomToFitRect(const IntRect& rect) {
    SyncMapping();
    return mapping_.ZoomToFitRect(rect);
}

FixedPoint2 K_ViewPane::ClampToVisible(Fixed h, Fixed v, std::int32_t useDefault) {
    SyncMapping();
    return mapping_.ClampToVisible(h, v, useDefault);
}

void K_ViewPane::ViewChanged() {}

void K_ViewPane::Relayout() {
    ViewChanged();
    K_Pane::Relayout();
}

void K_ViewPane::GetContentBounds(IntRect* rect) {
    // Works in place, so the caller passes v up and gets v down: top 200 and bottom -100 become
    // -200 and 100. A second call on the same rectangle would turn it back.
    rect->top = -rect->top;
    rect->bottom = -rect->bottom;
    mapping_.content = *rect;
}

std::int32_t K_ViewPane::AcceptsDrop(K_Pane*) {
    return 1;
}

void K_ViewPane::Drop(std::int32_t, std::int32_t, K_Pane*, std::int32_t) {}

// ---- drawing --------------------------------------------------------------------------------

void K_ViewPane::PaintBackground() {
    if (PortDepth() > 2) {
        SetForeColor(mapping_.background);
        PaintRect(content_);
        // Black is put back so that the contents drawn next do not take the background's colour.
        SetForeColor(kBlackColor);
    } else {
        EraseRect(content_);
    }
}

void K_ViewPane::PaintBeyondTheWorld() {
    for (const PastTheWorld& edge : mapping_.PastTheWorldEdges()) {
        SetPenPattern(kGreyPattern);
        PaintRect(edge.grey);
        // The edge line needs the solid pattern, which also stays set for the next side and for
        // later drawing.
        SetPenPattern(kSolidPattern);
        MovePenTo(edge.lineFrom.h, edge.lineFrom.v);
        DrawLineTo(edge.lineTo.h, edge.lineTo.v);
    }
}

void K_ViewPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    SyncMapping();
    const ViewPassStart start = mapping_.BeginPass(reason, h, v, SpanOf(frame_.left, frame_.right),
                                                   SpanOf(frame_.top, frame_.bottom));
    if (start.pass == ViewPass::kWholePane) {
        SetPenPattern(kSolidPattern);
        SetPenMode(kPenModeCopy);
    }
    if (start.pass != ViewPass::kFitToPage) PaintBackground();
    if (start.pass == ViewPass::kWholePane) {
        K_Pane::DrawContents(start.reason, h, v);
        PaintBeyondTheWorld();
    }
    // Code run by the contents' drawing may still find the former origin here; start.origin counts
    // from this point on.
    mapping_.worldOrigin = start.origin;
}
