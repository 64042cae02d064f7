/*
 * Draws a ruler beside a view and turns presses, drags and commands on it into moves of its marks.
 * The pane holds the records, marks and drawing state; scale_ converts between pixels and values,
 * drag_ holds the drag in progress, and the rules header supplies geometry and decisions. A press
 * chooses a mark and begins the drag, moves pass through TrackMarkDrag, and the release commits to
 * the record and reports it through MarkMoved. The pointer indicator is drawn by inversion, so
 * indicatorState_ and pointerPixel_ have to match what is on the screen. The depth ruler adds its
 * own centring, dimming and timed scrolling, and the corner pane asks its window for a new layout.
 */
#include "design/ruler_pane.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "app/controller.h"
#include "app/document.h"
#include "core/array.h"
#include "design/design_window.h"
#include "design/editor_window.h"
#include "design/ruler_mark_drag.h"
#include "draw/port_win32.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kSolid = 1;
constexpr std::int32_t kGrey = 3;
constexpr std::int32_t kPenCopy = 7;
constexpr std::int32_t kPenNotXor = 1;
constexpr std::int32_t kRulerScrollLimit = 16383;  // the scroll range either way
constexpr std::int32_t kRulerScrollUnit = 12;
// Multiplying by 257 repeats an 8-bit level in both bytes of a 16-bit component: 135 is 0x87 and
// becomes 0x8787.
constexpr RgbColor kEndBoxGrey{135 * 257, 135 * 257, 135 * 257};
constexpr std::int32_t kGuideMarkerSize = 4;
// The end box's marker: its size and its distance from the view-side edge.
constexpr std::int32_t kEndMarkerSize = 3;
constexpr std::int32_t kEndMarkerInset = 2;

// The first character lands in the top byte, so 'O', 'R', 'G', 'N' gives 0x4F52474E. Plain ASCII
// is needed: where char is signed, a higher code would sign-extend over the bytes above it.
constexpr std::int32_t CommandCode(char a, char b, char c, char d) {
    return (static_cast<std::int32_t>(a) << 24) | (static_cast<std::int32_t>(b) << 16) |
           (static_cast<std::int32_t>(c) << 8) | static_cast<std::int32_t>(d);
}
constexpr std::int32_t kOriginCommand = CommandCode('O', 'R', 'G', 'N');
constexpr std::int32_t kUndoCommand = CommandCode('U', 'N', 'D', 'O');

}  // namespace

void K_RulerPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    features_ = kRulerTicks;
    snaps_ = false;
    indicatorState_ = 0;
    pointerPixel_ = 0;
    lineColour_ = kBlackColor;
    backColour_ = kWhiteColor;
    axis_ = 1;
    scale_.SetSnapping(false);
    scale_.SetOrientation(kRulerHorizontal);
    scale_.SetScale(1.0);
    // axis_ has to be set by now, because the new record takes it. The record and its mark are
    // allocated separately and either can fail, which is why later code tests originRecord_ and
    // originMark_ each on its own.
    originRecord_ = NewRulerMarkRecord(kRulerMarkOrigin, axis_);
    if (originRecord_) originMark_ = new (std::nothrow) K_RulerMark(originRecord_);
}

// The drag is let go first, since ClearGuideMarks leaves undeleted whatever mark drag_ still
// holds. The marks go before the records they were built on.
void K_RulerPane::Destroy() {
    ForgetDraggedMark();
    ClearGuideMarks();
    delete originMark_;
    delete rangeMark_;
    originMark_ = rangeMark_ = nullptr;
    for (RulerRecord** owned : {&originRecord_, &rangeRecord_}) {
        if (*owned) (*owned)->Free();  // an undo step that names it goes first
        *owned = nullptr;
    }
    K_Pane::Destroy();
}

// Only the pane's own two records follow the change. The guide marks stay those of the previous
// axis until RefreshGuides picks them anew.
void K_RulerPane::SetAxis(std::int32_t axis) {
    axis_ = axis;
    for (RulerRecord* owned : {originRecord_, rangeRecord_})
        if (owned) owned->SetAxis(static_cast<std::uint8_t>(axis));
}

// Makes the range on first need, in the colour kept in colours_, so a colour chosen before there
// was a range is not lost. Returns null without memory; a record may also exist without a mark, so
// callers test rangeMark_ separately.
RulerRecord* K_RulerPane::EnsureRangeRecord() {
    if (rangeRecord_) return rangeRecord_;
    rangeRecord_ = NewRulerMarkRecord(kRulerMarkRange, axis_);
    if (rangeRecord_) {
        rangeRecord_->SetColour(colours_.range);
        rangeMark_ = new (std::nothrow) K_RulerMark(rangeRecord_);
    }
    return rangeRecord_;
}

// The two ends are stored in the record's H and V origins whatever the ruler's orientation. They
// may come in either order, because DrawMarks sorts their pixels before drawing the bar.
void K_RulerPane::SetRange(Fixed from, Fixed to) {
    if (!EnsureRangeRecord()) return;
    rangeRecord_->SetOriginH(from);
    rangeRecord_->SetOriginV(to);
    if (rangeMark_) rangeMark_->UpdatePixels(scale_);
}

void K_RulerPane::CentreOn(Fixed value) {
    // The value distance of half the length (negative on a vertical ruler, whose values grow
    // upward): the start lies that far back from the middle's value.
    ScrollToValue(CentredStart(value, scale_.ValueAtPixel(Length() / 2, kRulerDistance)));
}

// The mark that drag_ holds is spared, as drag_ still points at it, yet it leaves the list like
// the others. Each caller therefore settles with drag_ beforehand, through Forget, KeepListedMark
// or LetGoOfRecord.
void K_RulerPane::ClearGuideMarks() {
    for (K_RulerMark* mark : guideMarks_)
        if (mark != drag_.Mark()) delete mark;
    guideMarks_.clear();
}

// Drops what refers to a guide list or a record, so that no guide mark keeps pointing at it. The
// argument is only compared by address here; it may be the whole list, which clears all the guide
// marks, or the record of one guide.
void K_RulerPane::LetGoOf(const void* thing) {
    drag_.LetGoOfRecord(thing);
    if (thing == guideList_) {
        guideList_ = nullptr;
        ClearGuideMarks();
        return;
    }
    auto& marks = guideMarks_;
    for (auto it = marks.begin(); it != marks.end();) {
        if ((*it)->Record() != thing) {
            ++it;
            continue;
        }
        if (*it != drag_.Mark()) delete *it;
        // erase returns the following element, so the iterator is not advanced on this path.
        it = marks.erase(it);
    }
}

// Rebuilds the guide marks from the list instead of patching them, so pointers to earlier marks
// are stale afterwards, except the one drag_ keeps. The scale gets the positions of the same
// guides, which keeps it in step with what is shown.
void K_RulerPane::RefreshGuides() {
    drag_.KeepListedMark(guideMarks_);
    ClearGuideMarks();
    std::vector<Fixed> positions;
    guideMarks_ = GuideMarksOnAxis(guideList_, axis_, scale_, &positions);
    scale_.SetGuides(positions);
}

K_RulerMark* K_RulerPane::MarkAt(std::int32_t pixel) {
    return FindRulerMark(features_, guideMarks_, originMark_, rangeMark_, scale_, pixel);
}

// Turning the ruler changes which side of the content counts as its length, so the scale is
// refitted at once.
void K_RulerPane::SetOrientation(std::int32_t orientation) {
    scale_.SetOrientation(orientation);
    FitLength();
}

// Mode 2 adds: features 1 with value 6 become 7, that is ticks, mark band and guides. The snap
// flag reaches the scale only in mode 4, while guide display is brought into line after any call.
void K_RulerPane::SetFlags(std::int32_t value, std::int32_t mode) {
    const RulerFlags flags = ApplyRulerFlags(RulerFlags{features_, snaps_}, value, mode);
    features_ = flags.features;
    if (mode == kRulerSnapFlag) {
        snaps_ = flags.snaps;
        scale_.SetSnapping(snaps_);
    }
    scale_.SetShowsGuides((features_ & kRulerGuides) != 0);
}

// Any mode other than kRulerSnapFlag reads the features.
std::int32_t K_RulerPane::Flags(std::int32_t mode) const {
    return mode == kRulerSnapFlag ? std::int32_t{snaps_} : std::int32_t{features_};
}

// Ticks give 12 and the mark band 7, so a ruler with both is 19 thick and one with neither is 0.
std::int32_t K_RulerPane::Thickness() const {
    return RulerThickness(features_);
}

void K_RulerPane::SetNumberFormat(const NumberFormat& format) {
    if (scale_.SetNumberFormat(format)) PlayAlertBeep(1);
}

void K_RulerPane::SetMarkColour(const RgbColor& colour, std::int32_t kind) {
    SetRulerMarkColour(&colours_, guideMarks_, originRecord_, rangeRecord_, colour, kind);
}

RgbColor K_RulerPane::MarkColour(std::int32_t kind) const {
    return RulerMarkColourOf(colours_, originRecord_, rangeRecord_, lineColour_, kind);
}

void K_RulerPane::SetScale(double scale) {
    if (scale_.SetScale(scale)) PlayAlertBeep(1);
}

Fixed K_RulerPane::ScrollToValue(Fixed value) {
    return scale_.ScrollToValue(value);
}

std::int32_t K_RulerPane::Length() const {
    const IntRect& area = ContentRect();
    return Orientation() == kRulerVertical ? area.bottom - area.top : area.right - area.left;
}

// Called at each drawing, so the scale catches up with a resized pane there; the comparison spares
// it a new length when nothing changed.
void K_RulerPane::FitLength() {
    if (Length() != scale_.Length()) scale_.SetLength(Length());
}

// A ruler without a view record labels its values as for the top view.
std::int32_t K_RulerPane::ViewKind() const {
    return record_ ? std::int32_t{record_->Kind()} : std::int32_t{kViewTop};
}

// The frame is first fitted to the thickness, 21 pixels across for a ruler 19 thick, and then
// handed to the window, which has the last word on it.
void K_RulerPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    FitRulerFrame(rect, Orientation() == kRulerVertical, Thickness());
    if (window_)
        window_->AdjustPaneFrame(
            rect, small,
            Orientation() == kRulerVertical ? kVerticalRulerKind : kHorizontalRulerKind);
}

// ---- drawing ---------------------------------------------------------------------------------

void K_RulerPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    FitLength();
    // The view redraws its rulers after each of its own drawings: a pointer indicator shown
    // before is drawn again over the new ticks, so it stays where the pointer is.
    const bool indicatorWasShown = indicatorState_ == kIndicatorShown;
    // The repaint below wipes out the inverted line, so the state must say hidden until the line
    // is drawn again at the end.
    indicatorState_ = kIndicatorHidden;
    const IntRect area = ContentRect();
    if (PortDepth() > 3) {
        SetForeColor(backColour_);
        PaintRect(area);
    } else {
        EraseRect(area);
    }
    SetForeColor(PortDepth() > 2 ? lineColour_ : kBlackColor);
    const std::int32_t thickness = Thickness();
    const std::int32_t bandInset = RulerBandInset(features_);
    if (features_ & kRulerTicks) DrawTicks(thickness, bandInset);
    if (features_ & kRulerMarkBand) DrawMarks(thickness);
    // Comes after the ticks and marks, so the box covers those that run beneath it.
    DrawEndBox();
    // The part beyond the world's last pixel.
    IntRect past{};
    if (RulerPastLimit(area, Orientation() == kRulerVertical, scale_.PixelLimit(), Length(),
                       &past)) {
        SetPenPattern(kGrey);
        PaintRect(past);
        SetPenPattern(kSolid);
    }
    SetForeColor(kBlackColor);
    // The indicator goes on last, over finished pixels. TrackPointer later removes it by inverting
    // the same line again, which works only if nothing beneath has been painted in between.
    if (indicatorWasShown && (features_ & kRulerTicks)) {
        SetPenMode(kPenNotXor);
        SetPenPattern(kGrey);
        DrawIndicator(pointerPixel_);
        SetPenPattern(kSolid);
        SetPenMode(kPenCopy);
        indicatorState_ = kIndicatorShown;
    }
}

void K_RulerPane::DrawTicks(std::int32_t thickness, std::int32_t bandInset) {
    const IntRect area = ContentRect();
    const bool vertical = Orientation() == kRulerVertical;
    // The ruler stops at its own end or at the world's last pixel, whichever comes first: 400
    // pixels long with the limit at 250, it has no ticks from 250 on.
    const std::int32_t end = std::min(Length(), scale_.PixelLimit());
    DrawLine(RulerFrameLine(area, vertical, thickness, bandInset, end));
    SelectPortFont(vertical ? 126 : 2, vertical ? 6 : 9, 0);
    SetTextMode(kTextModeTransparent);
    for (const RulerTickStroke& tick : RulerTickStrokes(*scale_.Ticks(), end)) {
        DrawLine(RulerTickLine(area, vertical, thickness - bandInset, tick));
        // Medium and minor ticks carry -1 and get no label. The index counts the majors from the
        // start of the tick list, unseen ones included, so it matches the scale's own numbering.
        if (tick.majorIndex >= 0)
            DrawLabel(scale_.TickValue(tick.majorIndex, 0), tick.pixel, thickness, bandInset);
    }
    SelectPortFont(0, 12, 0);
}

// The formatted text must end in a zero, since its length is taken from that. A vertical ruler
// places the characters one at a time, counted upward, instead of drawing a turned string.
void K_RulerPane::DrawLabel(Fixed value, std::int32_t pixel, std::int32_t thickness,
                            std::int32_t bandInset) {
    char text[kFormattedValueSize];
    scale_.DrawnLabelText(value, ViewKind(), text);
    const IntRect area = ContentRect();
    const std::int32_t length = static_cast<std::int32_t>(std::char_traits<char>::length(text));
    if (Orientation() == kRulerVertical) {
        for (std::int32_t i = 0; i < length; ++i)
            DrawCharAt(text[i], VerticalLabelCharAt(area, pixel, thickness, bandInset, i));
        return;
    }
    DrawTextAt(text, 0, length, HorizontalLabelAt(area, pixel, thickness, bandInset));
}

void K_RulerPane::DrawEndBox() {
    const IntRect area = ContentRect();
    const std::int32_t end = std::min(Length(), scale_.PixelLimit());
    // A ruler shorter than the box gets none, as the box would begin before pixel 0.
    if (end < kRulerEndBoxLength) return;
    const bool vertical = Orientation() == kRulerVertical;
    const IntRect box = RulerEndBox(area, end, vertical, Thickness() + 1);
    if (PortDepth() >= 3) {
        SetForeColor(kEndBoxGrey);
        PaintRect(box);
    } else {
        EraseRect(box);
    }
    SetForeColor(kBlackColor);
    FrameRect(box);
    // An axis outside 1 to 3 yields 0, and the box stays without a letter.
    if (const char letter = RulerAxisLetter(axis_)) {
        SelectPortFont(2, 9, 0);
        SetTextMode(kTextModeTransparent);
        DrawCharAt(letter, RulerAxisLetterAt(box, vertical));
        SelectPortFont(0, 12, 0);
    }
    // Where marks are shown, the box offers a new one: a small marker by its view-side edge,
    // grey while no guide can be dragged out.
    if (features_ & (kRulerGuides | kRulerOriginMark | kRulerRangeMark)) {
        if (!(features_ & kRulerGuides)) SetPenPattern(kGrey);
        // The marker sits in the middle of the box: with the end at 300 it is centred on 300 - 8 =
        // 292.
        DrawDiamond(end - (kRulerEndBoxLength + 1) / 2, Thickness() - kEndMarkerInset,
                    kEndMarkerSize);
        SetPenPattern(kSolid);
    }
}

// ---- the pointer -----------------------------------------------------------------------------

void K_RulerPane::DrawLine(const RulerLine& line) {
    MovePenTo(line.from.h, line.from.v);
    DrawLineTo(line.to.h, line.to.v);
}

// The caller chooses the pen. In kPenNotXor the same call that draws the line at a pixel also
// takes it away again.
void K_RulerPane::DrawIndicator(std::int32_t pixel) {
    DrawLine(RulerIndicatorLine(ContentRect(), Orientation() == kRulerVertical,
                                Thickness() - RulerBandInset(features_), pixel));
}

// Moves the indicator and returns the value at the pointer. The pixel goes in and out, because
// snapping may shift it, and the shifted pixel is the one drawn and remembered.
Fixed K_RulerPane::TrackPointer(std::int32_t* pixel, std::int32_t mode) {
    const Fixed value = scale_.SnapValueAtPixel(pixel);
    // With the same pixel and state there is nothing to draw; inverting once more would erase a
    // line that should stay.
    if (*pixel == pointerPixel_ && mode == indicatorState_) return value;
    // Without ticks or a window no line can be on the screen, so only the pixel is remembered and
    // indicatorState_ stays as it is.
    if (!(features_ & kRulerTicks) || !GetHwnd()) {
        pointerPixel_ = *pixel;
        return value;
    }
    BeginPaneDrawing();
    SetPenMode(kPenNotXor);
    SetPenPattern(kGrey);
    const IndicatorStep step = IndicatorStepFor(indicatorState_, mode);
    // The old line has to be inverted at its old pixel before pointerPixel_ changes. Going from 40
    // to 42 inverts the line at 40, then draws one at 42; hiding does only the first.
    if (step.eraseOld) DrawIndicator(pointerPixel_);
    pointerPixel_ = *pixel;
    if (step.drawNew) DrawIndicator(pointerPixel_);
    indicatorState_ = step.state;
    SetPenPattern(kSolid);
    SetPenMode(kPenCopy);
    EndPaneDrawing();
    return value;
}

void K_RulerPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                            std::int32_t inside) {
    if (!IsPaneEnabled()) return;
    auto* window = dynamic_cast<K_EditorWindow*>(window_);
    std::int32_t pixel = Along(h, v);
    switch (RulerMoveActionFor(drag_.Dragging() && drag_.Mark(), inside != 0,
                               (modifiers & kModifierButton) != 0, window != nullptr,
                               indicatorState_)) {
        case kMoveTracksDrag:
            // The coordinate across the ruler goes along too, since scrolling the view toward the
            // pointer needs both.
            TrackMarkDrag(pixel, inside ? kDragMove : kDragOut,
                          Orientation() == kRulerVertical ? h : v);
            return;
        // This action is chosen only when the pane's window is an editor window, so the pointer
        // needs no test here.
        case kMoveWindowResets:
            window->ShowRulerPointerInfo();
            return;
        case kMoveHidesIndicator:
            // Passing the last pixel back makes this a plain hide that does not follow the
            // departing pointer.
            pixel = pointerPixel_;
            TrackPointer(&pixel, kIndicatorHidden);
            return;
        case kMoveShowsIndicator:
            ShowValueInfo(TrackPointer(&pixel, kIndicatorShown));
            return;
    }
}

void K_RulerPane::ShowValueInfo(Fixed value) {
    auto* window = dynamic_cast<K_EditorWindow*>(window_);
    if (!window) return;
    window->ShowInfoForViewPoints(RulerValueInfo(value, Orientation() == kRulerVertical));
}

// The drag still counts as running while the release is handled, so the mode has to tell the two
// apart: at release the palette returns to the pointer's fields.
void K_RulerPane::ShowDragInfo(std::int32_t mode) {
    auto* window = dynamic_cast<K_EditorWindow*>(window_);
    if (!window) return;
    window->SetInfoLayout(
        RulerInfoLayout(drag_.Dragging() && drag_.Mark() && mode != kInfoAtRelease,
                        Orientation() == kRulerVertical, window->Kind() == kDesignEditorKind));
}

void K_RulerPane::GetContentBounds(IntRect* rect) {
    *rect = IntRect{-kRulerScrollLimit, -kRulerScrollLimit, kRulerScrollLimit, kRulerScrollLimit};
}

// Both directions get the same limits and position, so the code need not know which scroll bar the
// ruler uses. The units are computed before the position, which is expressed in them, and
// SetHorizontalSteps and SetVerticalSteps read their step.
void K_RulerPane::ComputeScrollLimits() {
    limits_.horizontalMinimum = limits_.verticalMinimum = -kRulerScrollLimit;
    limits_.horizontalMaximum = limits_.verticalMaximum = kRulerScrollLimit;
    const bool vertical = Orientation() == kRulerVertical;
    scrollUnits_ = ComputeRulerScrollUnits(scale_, vertical ? extent_.top : extent_.left,
                                           vertical ? extent_.bottom : extent_.right);
    const std::int32_t position = scrollUnits_.PositionOf(scale_.StartValue());
    SetHorizontalScrollPos(position);
    SetVerticalScrollPos(position);
}

void K_RulerPane::SetHorizontalSteps() {
    SetHorizontalScrollUnit(kRulerScrollUnit);
    SetHorizontalLineStep(scrollUnits_.step);
    SetHorizontalPageStep(2 * scrollUnits_.step);
}

void K_RulerPane::SetVerticalSteps() {
    SetVerticalScrollUnit(kRulerScrollUnit);
    SetVerticalLineStep(scrollUnits_.step);
    SetVerticalPageStep(2 * scrollUnits_.step);
}

void K_RulerPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    const IntRect around{h - 8, v - 8, h + 8, v + 8};
    ShowHelpText(h, v, &around, "Rulers show object size.");
}

// ---- the marks -------------------------------------------------------------------------------

void K_RulerPane::PaintSpans(const std::vector<RulerBandSpan>& spans) {
    // Spans are given along and across the ruler, and RulerBandRect turns them into rectangles, so
    // each shape is described once for both orientations.
    const IntRect area = ContentRect();
    const bool vertical = Orientation() == kRulerVertical;
    for (const RulerBandSpan& span : spans)
        PaintRect(RulerBandRect(area, vertical, span));
}

void K_RulerPane::DrawDiamond(std::int32_t pixel, std::int32_t edge, std::int32_t size) {
    PaintSpans(DiamondSpans(pixel, edge, size));
}

// Paints in the current colour. A range has two ends and goes to DrawRangeBar instead; any kind
// other than guide and origin draws nothing here.
void K_RulerPane::DrawMarkAt(std::int32_t kind, std::int32_t pixel, std::int32_t edge) {
    if (kind == kRulerMarkGuide) DrawDiamond(pixel, edge, kGuideMarkerSize);
    if (kind == kRulerMarkOrigin) PaintSpans(OriginMarkSpans(pixel, edge));
}

// Expects low not above high. It leaves the colour black, so DrawMarks sets the colour anew for
// each mark.
void K_RulerPane::DrawRangeBar(std::int32_t low, std::int32_t high, std::int32_t edge) {
    // The bar in the mark's colour (grey on shallow ports), then a black arrowhead pointing
    // outward at each end, centred across the bar.
    if (PortDepth() < 4) SetPenPattern(kGrey);
    PaintSpans({RangeBarSpan(low, high, edge)});
    SetPenPattern(kSolid);
    SetForeColor(kBlackColor);
    PaintSpans(RangeArrowSpans(low, high, edge));
}

// Later marks lie over earlier ones: the range at the bottom, then the origin and the guides, and
// a new guide still being dragged on top.
void K_RulerPane::DrawMarks(std::int32_t thickness) {
    for (K_RulerMark* mark : RulerMarksToDraw(features_, rangeMark_, originMark_, guideMarks_,
                                              drag_.OwnedWhileDragging())) {
        // The dragged mark is placed by the drag alone, because its record keeps the old value
        // until the release commits it.
        const MarkPixels at =
            MarkPixelsToDraw(mark, scale_, drag_.Dragging() && mark == drag_.Mark(),
                             drag_.Reference(), drag_.Pixel());
        SetForeColor(PortDepth() < 3 ? kBlackColor : mark->Record()->Colour());
        if (mark->Kind() == kRulerMarkRange)
            DrawRangeBar(std::min(at.first, at.second), std::max(at.first, at.second), thickness);
        else
            DrawMarkAt(mark->Kind(), at.first, thickness);
    }
    // The marks leave their own colours behind, so the line colour is put back for what is drawn
    // next.
    SetForeColor(PortDepth() > 2 ? lineColour_ : kBlackColor);
}

// ---- dragging the marks ----------------------------------------------------------------------

std::int32_t K_RulerPane::Along(std::int32_t h, std::int32_t v) const {
    return Orientation() == kRulerVertical ? v : h;
}

// Uses the same end as DrawEndBox, so the area that takes a press is the box the user sees.
bool K_RulerPane::InEndBox(std::int32_t pixel) const {
    return InRulerEndBox(pixel, std::min(Length(), scale_.PixelLimit()));
}

bool K_RulerPane::LiveLine() const {
    return drag_.ShowsLiveLine(features_);
}

void K_RulerPane::ShowLiveLine(std::int32_t pixel, std::int32_t mode) {
    if (auto* window = dynamic_cast<K_EditorWindow*>(window_))
        window->ShowRulerDrag(pixel, Orientation(), mode);
}

void K_RulerPane::ForgetDraggedMark() {
    drag_.Forget(guideList_);
}

void K_RulerPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // A second press during a drag is ignored; otherwise it would replace the mark halfway through
    // its move.
    if (!IsPaneEnabled() || drag_.Dragging()) return;
    ForgetDraggedMark();
    const std::int32_t pixel = Along(h, v);
    const std::int32_t across = Orientation() == kRulerVertical ? h : v;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    // The mark band is the innermost 7 pixels: on a ruler 19 thick a press counts as in it from 12
    // across.
    const RulerPressTarget target =
        RulerPressTargetFor(features_, InEndBox(pixel), across >= Thickness() - kRulerMarkBandDepth,
                            ctrl, originMark_ != nullptr, rangeMark_ != nullptr);
    K_RulerMark* found = target == kPressMarkAt ? MarkAt(pixel) : nullptr;
    if (!drag_.Press(target, originMark_, rangeMark_, found, axis_)) return;
    // A double click on the range applies it instead of moving it. The drag is let go first, so
    // none is pending while the design window works.
    if ((modifiers & kModifierDoubleClick) && drag_.Mark() == rangeMark_) {
        // The range applies to the selection (the design window's); no drag.
        drag_.LetGo();
        if (window_ && window_->Kind() == kDesignEditorKind)
            if (auto* design = dynamic_cast<K_DesignWindow*>(window_))
                design->ApplyDepthRange(axis_);
        return;
    }
    // Begin comes before the press phase, which already reads the drag's reference value and
    // pixel.
    drag_.Begin(pixel, ctrl, scale_, FlipMode());
    TrackMarkDrag(pixel, kDragPress);
}

// Carries a drag through its phases. The snapped pixel p gives the value and the place of the
// mark, while the raw pixel decides whether the pointer has left the ruler or lies in the end box,
// so snapping cannot pull it across those borders.
void K_RulerPane::TrackMarkDrag(std::int32_t pixel, std::int32_t phase, std::int32_t across) {
    std::int32_t p = pixel;
    const Fixed value = scale_.SnapValueAtPixel(&p);
    switch (phase) {
        case kDragPress:
            ShowDragInfo(kInfoWhileDragging);
            ShowValueInfo(drag_.Reference());
            if (LiveLine()) {
                ShowLiveLine(drag_.Pixel(), kLiveLineShow);
                ShowLiveLine(drag_.Pixel(), kLiveLineAnimate);
            }
            return;
        case kDragOut:
            // Only leaving past an end scrolls. On a ruler 400 long, pixel 405 scrolls, while
            // pixel 200 with the pointer off to one side goes on as an ordinary move.
            if (pixel < 0 || pixel >= Length()) {
                if (LiveLine()) ShowLiveLine(drag_.Pixel(), kLiveLineLeave);
                // The pixel along the ruler and the one across it are put back into h and v order.
                if (Orientation() == kRulerVertical)
                    ScrollTowardPointer(across, pixel);
                else
                    ScrollTowardPointer(pixel, across);
                return;
            }
            [[fallthrough]];
        case kDragMove:
            for (const LiveLineStep& step : drag_.MoveTo(p, LiveLine()))
                ShowLiveLine(step.pixel, step.mode);
            if (GetHwnd()) Update(kUpdateFull);
            return;
        default:
            break;
    }
    // The release.
    ShowDragInfo(kInfoAtRelease);
    ShowValueInfo(value);
    if (LiveLine()) ShowLiveLine(drag_.Pixel(), kLiveLineEnd);
    // A press and release without movement is a plain click: the hit part is cleared and nothing
    // is committed.
    if (!drag_.Moved()) {
        drag_.Mark()->SetHitPart(0);
        if (GetHwnd()) Update(kUpdateFull);
        return;
    }
    // Commits the distance from the reference: from 100 to 130 is an offset of 30, or -30 on a
    // flipped ruler. A listed guide released in the end box is removed, and a new one dropped
    // elsewhere is added.
    RulerRecord* record = drag_.Commit(value, InEndBox(pixel), axis_, FlipMode(),
                                       RulerGuides{&guideMarks_, guideList_, colours_.guide});
    if (!record) return;
    // Reported before the drag settles, since the report can rebuild the guide marks.
    MarkMoved(record->Kind(), record);
    drag_.Settle(scale_);
}

// An editor window takes over the whole follow-up. Without one the pane renews its own guide marks
// and redraws itself.
void K_RulerPane::MarkMoved(std::int32_t kind, RulerRecord* record) {
    if (auto* window = dynamic_cast<K_EditorWindow*>(window_)) {
        window->RulerMarkMoved(kind, record);
        return;
    }
    if (kind == kRulerMarkGuide) RefreshGuides();
    if (GetHwnd()) Update(kUpdateFull);
}

void K_RulerPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t) {
    if (drag_.Dragging() && drag_.Mark()) TrackMarkDrag(Along(h, v), kDragRelease);
    // The mark is asked for again, because handling the release may have left the drag without
    // one.
    if (drag_.Mark()) drag_.Mark()->SetHitPart(0);
    ForgetDraggedMark();
    if (GetHwnd()) Update(kUpdateFull);
}

// Returns 1 only when an undo step was run; resetting the origin returns 0 even when it changed
// something.
std::int32_t K_RulerPane::HandleCommand(std::int32_t code, std::int32_t) {
    if (code == kOriginCommand) {
        if (originRecord_ && ResetRulerOrigin(originRecord_, axis_))
            MarkMoved(kRulerMarkOrigin, originRecord_);
        return 0;
    }
    if (code != kUndoCommand) return 0;
    K_UndoStep* step = GetUndoStepOfKind(kUndoKindRulers);
    RulerRecord* record = step ? RulerStepTarget(step) : nullptr;
    // The step may belong to a ruler of another axis, which is then left to act on it.
    if (!record || record->Axis() != axis_) return 0;
    std::int32_t pixel = pointerPixel_;
    TrackPointer(&pixel, kIndicatorHidden);
    // The step is inverted before it runs, so that what runs is the reverse of the step as it
    // stood.
    step->Invert();
    step->Run();
    MarkMoved(record->Kind(), record);
    return 1;
}

void K_RulerPane::ScrollTowardPointer(std::int32_t h, std::int32_t v) {
    auto* window = dynamic_cast<K_EditorWindow*>(window_);
    if (!window || !GetHwnd()) return;
    window->ScrollView(this, h, v);
    // The scroll changes which value lies under each pixel, so the drag's reference has to be
    // taken anew before the next move.
    RecomputeDragReference();
}

void K_RulerPane::RecomputeDragReference() {
    if (drag_.Rebase(scale_) && GetHwnd()) Update(kUpdateFull);
}

// ---- the depth ruler and the corner ----------------------------------------------------------

namespace {

// Twelve ticks of 16 ms make 192 ms between steps.
constexpr std::uint32_t kDepthStepTicks = 12;  // of 16 ms between two scroll steps
K_DepthRulerPane::TickSource gDepthRulerClock = nullptr;

// Shifting right by 4 divides milliseconds by 16, so 1000 ms reads as 62. A substitute clock must
// therefore count in milliseconds too, and it must advance, or the wait in ScrollTowardPointer
// would not end.
std::uint32_t DepthRulerTicks() {
    return (gDepthRulerClock ? gDepthRulerClock() : GetTickCount()) >> 4;
}

}  // namespace

void K_DepthRulerPane::SetTickSource(TickSource source) {
    gDepthRulerClock = source;
}

void K_DepthRulerPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // Centring waits for the first drawing that has a length, as an empty ruler has no middle. It
    // happens once, so later scrolling is not undone by a redraw.
    if (!centred_ && Length() > 0) {
        centred_ = true;
        CentreOn(0);
    }
    // Dimmed while its design window is not the one in front.
    enabled_ = Window() && Window()->LastWindowEvent() == 2 ? 0 : 1;
    K_RulerPane::DrawContents(reason, h, v);
    if (enabled_) return;
    // Every other pixel whitened: pen or not-screen, once solid black (which inverts the
    // ruler), then through the grey pattern (which inverts it back under the pattern's black
    // and paints white under its white).
    SetPenMode(kPenModeMergeNot);
    SetForeColor(kBlackColor);
    SetBackColor(kWhiteColor);
    PaintRect(ContentRect());
    SetPenPattern(kGrey);
    PaintRect(ContentRect());
    SetPenPattern(kSolid);
    SetPenMode(kPenCopy);
}

void K_DepthRulerPane::GetContentBounds(IntRect* rect) {
    auto* design = dynamic_cast<K_DesignWindow*>(Window());
    // Outside a design window there is no depth extent to follow, and the fixed range of an
    // ordinary ruler applies.
    if (!design) {
        K_RulerPane::GetContentBounds(rect);
        return;
    }
    IntRect depth;
    design->DepthExtent(&depth);
    *rect = DepthRulerBounds(depth);
}

void K_DepthRulerPane::WidenExtentToStart() {
    WidenRulerExtent(&extent_, StartValue(), Orientation() == kRulerVertical);
    ComputeScrollLimits();
    UpdateScrollBars(false);
}

void K_DepthRulerPane::ScrollTowardPointer(std::int32_t h, std::int32_t v) {
    const std::uint32_t began = DepthRulerTicks();
    // A quarter of the visible span, toward the pointer.
    const bool vertical = Orientation() == kRulerVertical;
    // The maximum with 4 keeps the distance at one pixel or more on a tiny ruler; 400 pixels give
    // 100. The absolute value drops the sign a vertical ruler gives, as DepthRulerStepStart
    // chooses the direction.
    const std::int64_t quarter =
        std::llabs(Ticks().ValueAtPixel(std::max(Length(), 4) / 4, kRulerDistance));
    Ticks().ScrollToValue(DepthRulerStepStart(StartValue(), quarter, vertical, vertical ? v : h));
    WidenExtentToStart();
    RecomputeDragReference();
    // Time spent scrolling counts toward the interval, so only the rest is waited out. If the tick
    // count wraps, the unsigned difference becomes huge and the wait simply ends early.
    while (DepthRulerTicks() - began < kDepthStepTicks)
        Sleep(1);
}

// A click stores nothing in this pane; the owner window, if there is one, lays out its panes
// again.
void K_RulerCornerPane::MouseDown(std::int32_t, std::int32_t, std::int32_t) {
    if (K_Window* window = OwnerWindow()) window->RelayoutPanes(0);
}

void K_RulerCornerPane::MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void K_RulerCornerPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    const IntRect area = ContentRect();
    EraseRect(area);
    SetForeColor(kBlackColor);
    MovePenTo(area.left, area.top);
    DrawLineTo(area.right, area.top);
    // The upright line stands 15 pixels in from the right edge, and the colon begins at 12, inside
    // the strip it cuts off.
    MovePenTo(area.right - 15, area.top);
    DrawLineTo(area.right - 15, area.bottom);
    SelectPortFont(125, 16, 0);
    SetTextMode(kTextModeTransparent);
    DrawCharAt(':', IntPoint{area.right - 12, (area.top + area.bottom) / 2 - 3 - 16});
    SelectPortFont(0, 12, 0);
}
