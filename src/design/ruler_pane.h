// K_RulerPane: the rulers along the top and the left of an editor window's view.  A ruler shows
// the world values of its view in the user's units, with minor, medium and labelled major ticks
// whose spacing follows the zoom; its scale is snapped to the tick table (RulerScale), so the
// window's zoom can only take the scales a ruler holds.  It lists its guides among its ticks,
// snaps pointer positions to both, and moves a pointer indicator with the mouse.  It places
// itself through its window's pane layout (kinds 1036 and 1037).  Win32
// (ruler_pane_win32.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "design/number_format.h"
#include "design/ruler_mark.h"
#include "design/ruler_mark_drag.h"
#include "design/ruler_pane_rules.h"
#include "design/ruler_scale.h"
#include "model/free_notice.h"
#include "ui/pane.h"

class K_Array;
class K_Controller;
struct RulerRecord;
struct ViewRecord;

// The pane kinds under which the horizontal and the vertical ruler ask for their frames.
inline constexpr std::int32_t kHorizontalRulerKind = 1036;
inline constexpr std::int32_t kVerticalRulerKind = 1037;
// How far a ruler with its mark band and ticks reaches into the window, with the line beside.
inline constexpr std::int32_t kRulerThickness = 7 + 12 + 2;

class K_RulerPane : public K_Pane {
public:
    // The pane; ticks only, scale 1.0 (step 100), start value 0, horizontal, metres.
    void Init(std::int32_t creationFlags) override;
    // Frees the origin mark's record and the range mark's (a current ruler step that targets
    // either goes first), then the pane.
    void Destroy() override;
    // Background, frame line, ticks with their labels, the end box with the axis letter.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Along the top (left and bottom at the thickness + 2) or the left (top and right at it),
    // then the window's pane layout under 1036 or 1037.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // The pointer indicator follows the mouse over the ruler.
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    // A press on a mark (or in the end box) starts its drag; the release edits it as one undo
    // step of kind 4 (Part of the marks' drags below).
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // 'ORGN' moves the origin back to 0 as a step (0); 'UNDO' runs the current ruler step
    // backward when it targets a record of this ruler's axis (1); else 0.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    // "Rulers show object size." in the help line.
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // -16383 to 16383 both ways.
    void GetContentBounds(IntRect* rect) override;
    // The scroll limits as the content bounds; the scroll units from the content extent along
    // the ruler and the values in sight; both scroll positions at the start value's.
    void ComputeScrollLimits() override;
    // Scroll unit 12, line step the scroll step, page step twice it.
    void SetHorizontalSteps() override;
    void SetVerticalSteps() override;
    const RulerScrollUnits& ScrollUnits() const { return scrollUnits_; }
    const IntRect& ContentExtent() const { return extent_; }

    // The window that places the ruler (not owned).
    void SetWindow(K_Controller* window) { window_ = window; }
    K_Controller* Window() const { return window_; }
    // The world axis the ruler shows: 1 x, 2 y, 3 z; the mark records take it too.
    void SetAxis(std::int32_t axis);
    std::int32_t Axis() const { return axis_; }
    void SetOrientation(std::int32_t orientation);
    std::int32_t Orientation() const { return scale_.Orientation(); }
    // 4 normal, 8 mark and origin values negated.
    void SetFlipMode(std::int32_t mode) { scale_.SetFlipMode(mode); }
    std::int32_t FlipMode() const { return scale_.FlipMode(); }
    // The view's mapping record the ruler follows (owned by the view); its kind decides whether
    // a horizontal ruler's labels are mirrored.
    void SetViewRecord(ViewRecord* record) { record_ = record; }
    ViewRecord* Record() const { return record_; }
    // Mode 1 sets the feature flags, 2 adds to them, 4 sets the snap flag.
    void SetFlags(std::int32_t value, std::int32_t mode);
    std::int32_t Flags(std::int32_t mode) const;
    // 7 with the mark band plus 12 with ticks.
    std::int32_t Thickness() const;
    // Copies the label format and re-applies the scale with its unit's tick rows.
    void SetNumberFormat(const NumberFormat& format);
    void SetLineColour(const RgbColor& colour) { lineColour_ = colour; }
    const RgbColor& LineColour() const { return lineColour_; }
    void SetBackColour(const RgbColor& colour) { backColour_ = colour; }
    // The colour of the marks of a kind (1 guides: new ones and every one shown, 2 the
    // origin, 3 the range, kept for a range made later).
    void SetMarkColour(const RgbColor& colour, std::int32_t kind);
    RgbColor MarkColour(std::int32_t kind) const;

    // Snaps the requested pixels per world unit to the tick table; beyond its ends the spacing
    // stays and the alert sounds.  A scale that is not a positive number changes nothing.
    void SetScale(double scale);
    double Scale() const { return scale_.Scale(); }
    // Takes a scale state as it stands (the window's zoom, snapped once for both rulers).
    void CopyScaleFrom(const RulerScale& other) { scale_.CopyScaleFrom(other); }
    RulerScaleState GetScaleState() const { return scale_.GetScaleState(); }
    void SetScaleState(const RulerScaleState& state) { scale_.SetScaleState(state); }
    Fixed MinorStep() const { return scale_.MinorStep(); }
    // The start value aligned so that major ticks sit on whole pixels; the aligned value.
    Fixed ScrollToValue(Fixed value);
    Fixed StartValue() const { return scale_.StartValue(); }
    // Rebuilds the ticks for the pane's current length.
    void FitLength();
    // Width of a horizontal ruler, height of a vertical one.
    std::int32_t Length() const;
    // The value at a ruler pixel (snapped to ticks and guides with the snap flag, the pixel
    // written back); mode 1 shows the indicator there, 2 hides it.
    Fixed TrackPointer(std::int32_t* pixel, std::int32_t mode);
    std::int32_t PointerPixel() const { return pointerPixel_; }
    std::int32_t IndicatorState() const { return indicatorState_; }
    // The guides shown by their first positions (the window's guide records of this axis).
    void SetGuidePositions(const std::vector<Fixed>& positions) { scale_.SetGuides(positions); }
    // The list of guide records (RulerRecord pointers, not owned) that new guides join and
    // that the ruler shows the guides of its axis from.
    void SetGuideList(K_Array* list) { guideList_ = list; }
    K_Array* GuideList() const { return guideList_; }
    // Drops the guide marks and makes one for each record of the guide list on this axis.
    void RefreshGuides();
    std::int32_t GuideCount() const { return static_cast<std::int32_t>(guideMarks_.size()); }
    // The colour a new guide's record takes.
    void SetGuideColour(const RgbColor& colour) { colours_.guide = colour; }
    // The record under a pixel along the ruler: guides first, then the origin, then the range
    // (each only while its marks are on); null for none.
    K_RulerMark* MarkAt(std::int32_t pixel);
    bool Dragging() const { return drag_.Dragging(); }
    // Moves the start so that `value` lies in the middle of the ruler.
    void CentreOn(Fixed value);
    // The range mark's two positions (the record made on demand).
    void SetRange(Fixed from, Fixed to);

    // The origin mark's record (kind 2, owned; always present after Init) and the range mark's
    // (kind 3, owned), made on first use.  Null without memory.
    RulerRecord* OriginRecord() const { return originRecord_; }
    RulerRecord* EnsureRangeRecord();
    RulerRecord* RangeRecord() const { return rangeRecord_; }

    const RulerScale& Ticks() const { return scale_; }
    RulerScale& Ticks() { return scale_; }

protected:
    // A drag left the ruler at (h, v): the window's view scrolls one step toward it, the
    // rulers following; the drag's reference pixel is taken again.
    virtual void ScrollTowardPointer(std::int32_t h, std::int32_t v);
    // The drag's reference pixel after the ruler's start moved.
    void RecomputeDragReference();

private:
    // The phases of a mark drag: press, move, release, outside the ruler.
    enum DragPhase : std::int32_t { kDragPress = 1, kDragMove = 2, kDragRelease = 3, kDragOut = 4 };
    void TrackMarkDrag(std::int32_t pixel, std::int32_t phase, std::int32_t across = 0);
    // The info palette shows a value along this ruler (as a view-plane point) through the
    // window; nothing without one.
    void ShowValueInfo(Fixed value);
    // The info palette's fields for a mark drag (mode 2, at the press) or the pointer (mode 1,
    // at the release), through the window.
    enum DragInfoMode : std::int32_t { kInfoAtRelease = 1, kInfoWhileDragging = 2 };
    void ShowDragInfo(std::int32_t mode);
    // Tells the window (or, alone, the ruler itself) that a mark's record changed.
    void MarkMoved(std::int32_t kind, RulerRecord* record);
    // The live line across the view, by the window.
    void ShowLiveLine(std::int32_t pixel, std::int32_t mode);
    bool LiveLine() const;
    bool InEndBox(std::int32_t pixel) const;
    std::int32_t Along(std::int32_t h, std::int32_t v) const;
    void ClearGuideMarks();
    void ForgetDraggedMark();
    void DrawMarks(std::int32_t thickness);
    void DrawMarkAt(std::int32_t kind, std::int32_t pixel, std::int32_t edge);
    // Paints rectangles of the ruler given along and across it.
    void PaintSpans(const std::vector<RulerBandSpan>& spans);
    // A diamond of `size` at a pixel, its point on the edge.
    void DrawDiamond(std::int32_t pixel, std::int32_t edge, std::int32_t size);
    // The range bar from `low` to `high` with its arrowheads.
    void DrawRangeBar(std::int32_t low, std::int32_t high, std::int32_t edge);
    void DrawTicks(std::int32_t thickness, std::int32_t bandInset);
    void DrawLabel(Fixed value, std::int32_t pixel, std::int32_t thickness, std::int32_t bandInset);
    void DrawEndBox();
    void DrawIndicator(std::int32_t pixel);
    void DrawLine(const RulerLine& line);
    std::int32_t ViewKind() const;

    RulerScale scale_;
    K_Controller* window_ = nullptr;
    ViewRecord* record_ = nullptr;
    RulerRecord* originRecord_ = nullptr;
    RulerRecord* rangeRecord_ = nullptr;
    K_RulerMark* originMark_ = nullptr;
    K_RulerMark* rangeMark_ = nullptr;
    std::vector<K_RulerMark*> guideMarks_;
    K_Array* guideList_ = nullptr;
    // The drag of a mark, from its press to its release.
    RulerMarkDrag drag_;
    RulerMarkColours colours_;
    RgbColor lineColour_{};
    RgbColor backColour_{0xFFFF, 0xFFFF, 0xFFFF};
    RulerScrollUnits scrollUnits_;
    std::int32_t axis_ = 1;
    std::int32_t pointerPixel_ = 0;
    std::int32_t indicatorState_ = 0;
    std::uint8_t features_ = kRulerTicks;
    bool snaps_ = false;
    // The guide list and the guides' records are freed by the settings and by undo steps, which
    // another window's edit may end: the ruler lets go of them first.
    void LetGoOf(const void* thing);
    K_FreeRelay<K_RulerPane, &K_RulerPane::LetGoOf> keeper_{this};
};

// K_DepthRulerPane: the design window's ruler of the axis pointing out of its view, in a window
// of its own.  On its first drawing value 0 lies at the middle of its length; it is drawn dimmed
// (and takes no mouse) while its window's last event was 2 (the window went to the back).  A
// drag leaving it scrolls the ruler itself, a quarter of its visible span a step, 12 ticks of
// 16 ms apart.
class K_DepthRulerPane : public K_RulerPane {
public:
    // The clock the steps are paced by: milliseconds, as TickCount.  Tests script it.
    using TickSource = std::uint32_t (*)();
    static void SetTickSource(TickSource source);

    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The design box's extent along the depth axis in whole units (its window's), the vertical
    // coordinates negated; the ruler's own bounds without a design window.
    void GetContentBounds(IntRect* rect) override;

protected:
    // Steps the ruler itself, widening its content extent to the new start.
    void ScrollTowardPointer(std::int32_t h, std::int32_t v) override;

private:
    // The content extent along the ruler takes in the start value; scroll limits and bars anew.
    void WidenExtentToStart();

    bool centred_ = false;
};

// K_RulerCornerPane: the small pane where a design window's rulers meet: a frame line along its
// top and one 15 pixels from its right edge, with ":" beside it.  A press lays its window's
// panes out again; over it the pointer is the arrow.
class K_RulerCornerPane : public K_Pane {
public:
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
};
