// The rules behind a ruler pane, as data and pure functions: its feature flags and thickness,
// the ticks it draws with their lengths and labels, the places of its labels, end box, axis
// letter and pointer indicator, the spans that make up its mark shapes, which mark a press
// takes, the offset a mark drag commits and the guide edit it makes, the info palette's fields
// while a mark moves, and the depth ruler's scroll step.  The pane (K_RulerPane) keeps the
// state and draws; nothing here touches a window.
#pragma once

#include <cstdint>
#include <vector>

#include "design/info_palette_values.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_Array;
class K_RulerMark;
class K_TickList;
class RulerScale;
struct RulerRecord;

// Orientations.
inline constexpr std::int32_t kRulerHorizontal = 1;
inline constexpr std::int32_t kRulerVertical = 2;
// Feature flags.
enum RulerFeature : std::uint8_t {
    kRulerTicks = 1,
    kRulerMarkBand = 2,
    kRulerGuides = 4,
    kRulerOriginMark = 8,
    kRulerRangeMark = 0x10,
    kRulerLiveLine = 0x20,
};
// Pointer indicator modes and states (a new ruler's state is 0, neither: its first drawing
// hides the indicator).
inline constexpr std::int32_t kIndicatorShown = 1;
inline constexpr std::int32_t kIndicatorHidden = 2;
// Modes of SetFlags and Flags.
inline constexpr std::int32_t kRulerSetFeatures = 1;
inline constexpr std::int32_t kRulerAddFeatures = 2;
inline constexpr std::int32_t kRulerSnapFlag = 4;

// The length of the end box along the ruler.
inline constexpr std::int32_t kRulerEndBoxLength = 15;
// How deep the mark band reaches across the ruler from its view-side edge.
inline constexpr std::int32_t kRulerMarkBandDepth = 7;

// The negation of a value, the most negative one becoming the most positive.
Fixed NegatedFixed(Fixed value);
// A wide value clamped to the range of a Fixed either side of 0.
Fixed ClampedFixed(std::int64_t value);

// The feature flags and the snap flag after SetFlags(value, mode): mode 1 sets the features, 2
// adds to them, 4 sets the snap flag; any other mode changes nothing.
struct RulerFlags {
    std::uint8_t features = kRulerTicks;
    bool snaps = false;
};
RulerFlags ApplyRulerFlags(RulerFlags flags, std::int32_t value, std::int32_t mode);

// 7 with the mark band plus 12 with ticks.
std::int32_t RulerThickness(std::uint8_t features);
// How far the mark band moves the ticks outward: 8 with it, else 0.
std::int32_t RulerBandInset(std::uint8_t features);
// The frame of a ruler along the top (left and bottom at the thickness + 2) or the left (top
// and right at it).
void FitRulerFrame(IntRect* rect, bool vertical, std::int32_t thickness);

// Tick lengths by kind (major 12, medium 5, minor 2), one more pixel being drawn.
std::int32_t RulerTickLength(std::int16_t kind);
// One tick to draw: its pixel along the ruler, its length, and for a major tick its index
// among the majors (the label's), else -1.
struct RulerTickStroke {
    std::int32_t pixel = 0;
    std::int32_t length = 0;
    std::int32_t majorIndex = -1;
};
// The ticks of a list drawn before pixel `end`: guides are not ticks; the majors are counted
// from the list's first, seen or not.
std::vector<RulerTickStroke> RulerTickStrokes(const K_TickList& ticks, std::int32_t end);

// A straight line in the pane's coordinates.
struct RulerLine {
    IntPoint from;
    IntPoint to;
};
// The frame line along the view's side, thickness - band inset + 1 from the outer edge, up to
// pixel `end`.
RulerLine RulerFrameLine(const IntRect& area, bool vertical, std::int32_t thickness,
                         std::int32_t bandInset, std::int32_t end);
// A tick's line from `base` (thickness - band inset) outward, one pixel longer than its length.
RulerLine RulerTickLine(const IntRect& area, bool vertical, std::int32_t base,
                        const RulerTickStroke& tick);
// The pointer indicator's line at a pixel, 11 pixels outward from `base`.
RulerLine RulerIndicatorLine(const IntRect& area, bool vertical, std::int32_t base,
                             std::int32_t pixel);
// The part of a ruler `length` long past the world's last pixel `limit`, painted grey; false
// when the world reaches the ruler's end.
bool RulerPastLimit(const IntRect& area, bool vertical, std::int32_t limit, std::int32_t length,
                    IntRect* rect);

// Where a label's text goes in the pane: a horizontal ruler's whole text by its top-left
// corner; a vertical ruler's character `index` (counted upward).
IntPoint HorizontalLabelAt(const IntRect& area, std::int32_t pixel, std::int32_t thickness,
                           std::int32_t bandInset);
IntPoint VerticalLabelCharAt(const IntRect& area, std::int32_t pixel, std::int32_t thickness,
                             std::int32_t bandInset, std::int32_t index);

// What a mouse move over a ruler does: a mark drag follows it; leaving without a button held,
// an editor window showing the indicator resets both rulers and the info palette, else the
// indicator is hidden; otherwise the indicator follows the pointer.
enum RulerMoveAction : std::int32_t {
    kMoveTracksDrag = 0,
    kMoveWindowResets = 1,
    kMoveHidesIndicator = 2,
    kMoveShowsIndicator = 3,
};
RulerMoveAction RulerMoveActionFor(bool dragging, bool inside, bool buttonHeld, bool editorWindow,
                                   std::int32_t indicatorState);

// How the pointer indicator in a state goes to a mode (kIndicatorShown or kIndicatorHidden): a
// shown indicator is drawn again to erase it; a hidden one is drawn at the new pixel when it is
// to show.  An indicator the ruler has never drawn stays as it is.
struct IndicatorStep {
    bool eraseOld = false;
    bool drawNew = false;
    std::int32_t state = 0;
};
IndicatorStep IndicatorStepFor(std::int32_t state, std::int32_t mode);

// The end of the drawn ruler and whether a pixel lies in the end box before it.
bool InRulerEndBox(std::int32_t pixel, std::int32_t end);
// The end box before pixel `end`, `reach` deep across the ruler.
IntRect RulerEndBox(const IntRect& area, std::int32_t end, bool vertical, std::int32_t reach);
// Where the axis letter's top-left corner goes in the end box.
IntPoint RulerAxisLetterAt(const IntRect& box, bool vertical);
// The axis letter of axis 1-3 ("XYZ"), 0 for any other.
char RulerAxisLetter(std::int32_t axis);

// A rectangle of the ruler from `from` to `to` along it and `acrossFrom` to `acrossTo` across
// it, in the pane's coordinates.
struct RulerBandSpan {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t acrossFrom = 0;
    std::int32_t acrossTo = 0;
};
IntRect RulerBandRect(const IntRect& area, bool vertical, const RulerBandSpan& span);
// The one-pixel lines of a diamond of `size` at a pixel, its point on the edge: widths 1, 3
// ... 2 size - 1 ... 3, 1, each one pixel further from the edge.
std::vector<RulerBandSpan> DiamondSpans(std::int32_t pixel, std::int32_t edge, std::int32_t size);
// The origin mark's lines: widths 1, 3, 5, 7, each twice, outward from the edge.
std::vector<RulerBandSpan> OriginMarkSpans(std::int32_t pixel, std::int32_t edge);
// The range bar's body from `low` to `high`, and its arrowheads pointing outward at each end,
// centred across the bar.
RulerBandSpan RangeBarSpan(std::int32_t low, std::int32_t high, std::int32_t edge);
std::vector<RulerBandSpan> RangeArrowSpans(std::int32_t low, std::int32_t high, std::int32_t edge);

// A new mark record of a kind on an axis (null without memory); the caller owns it.
RulerRecord* NewRulerMarkRecord(std::int32_t kind, std::int32_t axis);
// The marks of the guide records of `list` on `axis` (null entries and other axes skipped), their
// pixels taken on the scale, with their first positions; the caller owns the marks.
std::vector<K_RulerMark*> GuideMarksOnAxis(const K_Array* list, std::int32_t axis,
                                           const RulerScale& scale, std::vector<Fixed>* positions);

// The colours a ruler keeps for marks made later: new guides' and a later range's.
struct RulerMarkColours {
    RgbColor guide{0xB5C3, 0, 0xFFFF};
    RgbColor range{0xC000, 0xC000, 0xC000};
};
// Sets the colour of the marks of a kind (1 guides: new ones and every one shown, 2 the origin,
// 3 the range, kept for one made later); other kinds change nothing.
void SetRulerMarkColour(RulerMarkColours* kept, const std::vector<K_RulerMark*>& guides,
                        RulerRecord* origin, RulerRecord* range, const RgbColor& colour,
                        std::int32_t kind);
// The colour of the marks of a kind; the line colour for a kind without one.
RgbColor RulerMarkColourOf(const RulerMarkColours& kept, const RulerRecord* origin,
                           const RulerRecord* range, const RgbColor& line, std::int32_t kind);

// The mark under a pixel along the ruler, its pixels taken anew on the scale: guides first,
// then the origin, then the range (each only while its marks are on); null for none.  The hit
// part stays with the mark found.
K_RulerMark* FindRulerMark(std::uint8_t features, const std::vector<K_RulerMark*>& guides,
                           K_RulerMark* origin, K_RulerMark* range, const RulerScale& scale,
                           std::int32_t pixel);

// The marks a ruler draws, in order: the range, the origin and the guides, each while its marks
// are on and only with a record, then `dragged` (the mark of a drag that owns it) when no guide
// of the list is it: a new guide on its way out of the end box.
std::vector<K_RulerMark*> RulerMarksToDraw(std::uint8_t features, K_RulerMark* range,
                                           K_RulerMark* origin,
                                           const std::vector<K_RulerMark*>& guides,
                                           K_RulerMark* dragged);
// The pixels a mark is drawn at, taken anew on the scale, or where the drag from `reference` to
// `dragPixel` shows it when it is the dragged one.
struct MarkPixels {
    std::int32_t first = 0;
    std::int32_t second = 0;
};
MarkPixels MarkPixelsToDraw(K_RulerMark* mark, const RulerScale& scale, bool dragged,
                            Fixed reference, std::int32_t dragPixel);

// What a press on the ruler takes.
enum RulerPressTarget : std::int32_t {
    kPressNothing = 0,
    kPressOrigin = 1,      // Ctrl in the end box, with the origin mark on
    kPressNewGuide = 2,    // in the end box, with guides on
    kPressWholeRange = 3,  // Ctrl in the mark band, with the range mark on
    kPressMarkAt = 4,      // in the mark band: the mark under the pixel, if any
};
RulerPressTarget RulerPressTargetFor(std::uint8_t features, bool inEndBox, bool inMarkBand,
                                     bool ctrl, bool hasOrigin, bool hasRange);
// The middle of two values, rounded toward the smaller.
Fixed MiddleValue(Fixed a, Fixed b);
// The offset a drag from `reference` to `value` commits, negated on a flipped ruler.
Fixed MarkDragOffset(Fixed value, Fixed reference, bool flipped);

// What a committed guide drag does to the guide list besides moving the guide.
enum GuideListEdit : std::int32_t {
    kGuideListKeep = 0,
    kGuideListAdd = 1,     // a new guide, not yet listed
    kGuideListRemove = 2,  // a listed guide dropped in the end box
};
GuideListEdit GuideListEditFor(bool guide, bool listed, bool inEndBox);

// The info palette's fields: while a mark moves, the coordinate along this ruler and its
// offset from the anchor; otherwise the pointer's place (with the design box's depth span in
// design windows).
std::vector<std::int16_t> RulerInfoLayout(bool markMoving, bool vertical, bool designWindow);
// A value along a ruler as a view-plane point (its anchor the same).
InfoRecord RulerValueInfo(Fixed value, bool vertical);

// The start value that puts `value` in the middle, `half` being the value distance of half the
// ruler's length.
Fixed CentredStart(Fixed value, Fixed half);
// The depth ruler's start after one scroll step of `quarter` toward the pointer, `along` the
// pointer's pixel along the ruler: values grow upward on a vertical ruler, rightward on a
// horizontal one.
Fixed DepthRulerStepStart(Fixed start, std::int64_t quarter, bool vertical, std::int32_t along);
// The content extent along the ruler widened to take in the start value in whole units (a half
// rounding up), negated on a vertical ruler like the extent's vertical coordinates.
void WidenRulerExtent(IntRect* extent, Fixed start, bool vertical);
// The depth ruler's content bounds from the design box's extent along its axis: the vertical
// coordinates negated.
IntRect DepthRulerBounds(const IntRect& depth);
