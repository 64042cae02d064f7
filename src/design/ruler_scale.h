// RulerScale: the arithmetic of a ruler, apart from its window.  It snaps a requested scale to
// the tick table (so a major step is always a whole number of pixels between 50 and 130), aligns
// the start value so that major ticks sit on whole pixels, builds the tick list of the visible
// length with the guides among the ticks, converts between values and pixels, and snaps a pixel
// to the nearest tick or guide.  Values are world 16.16 units along the ruler's axis; pixels
// grow rightward and downward, so a vertical ruler negates pixel distances (values grow
// upward).  Conversions saturate at plus or minus 32767.0.  Portable; K_RulerPane draws it.
#pragma once

#include <cstdint>
#include <vector>

#include "design/number_format.h"
#include "design/tick_list.h"
#include "math/fixed.h"

// Conversion modes.
inline constexpr std::int32_t kRulerAbsolute = 1;  // counted from the start value
inline constexpr std::int32_t kRulerDistance = 2;
// Flip modes: values as they are, or negated (mark and origin values placed negated).
inline constexpr std::int32_t kRulerFlipNormal = 4;
inline constexpr std::int32_t kRulerFlipNegated = 8;
// The bounds of a major tick's spacing in pixels.
inline constexpr std::int32_t kLeastMajorSpacing = 50;
inline constexpr std::int32_t kMostMajorSpacing = 130;

// The words that fix a ruler's scale, as one ruler hands them to another (the window's vertical
// ruler takes the horizontal one's): the scale and its pixel step and shift, the major spacing,
// the minor and major steps, the ticks per major and the medium interval.
struct RulerScaleState {
    double scale = 1.0;
    Fixed scaleFixed = kFixedOne;
    Fixed pixelStep = kFixedOne;
    std::int32_t pixelShift = 0;
    std::int32_t majorSpacing = 100;
    Fixed minorStep = 10 * kFixedOne;
    Fixed majorStep = 100 * kFixedOne;
    std::int32_t ticksPerMajor = 10;
    std::int32_t mediumInterval = 10;
};

class RulerScale {
public:
    RulerScale();
    ~RulerScale();
    RulerScale(const RulerScale&) = delete;
    RulerScale& operator=(const RulerScale&) = delete;

    // 1 horizontal, 2 vertical.
    void SetOrientation(std::int32_t orientation);
    std::int32_t Orientation() const { return orientation_; }
    bool IsVertical() const { return orientation_ == 2; }
    void SetFlipMode(std::int32_t mode);
    std::int32_t FlipMode() const { return flipMode_; }
    // The ruler's visible length in pixels; the ticks are rebuilt for it.
    void SetLength(std::int32_t pixels);
    std::int32_t Length() const { return length_; }
    // Copies the label format, then re-applies the scale with the rows of its unit.  True when
    // the re-applied scale lay beyond the table (the caller beeps).
    bool SetNumberFormat(const NumberFormat& format);
    const NumberFormat& Format() const { return format_; }
    // The guides' first positions, by guide index; the ticks are rebuilt.
    void SetGuides(const std::vector<Fixed>& positions);
    const std::vector<Fixed>& Guides() const { return guides_; }
    // Whether guides are listed among the ticks.
    void SetShowsGuides(bool shows);
    void SetSnapping(bool snaps) { snaps_ = snaps; }
    bool Snapping() const { return snaps_; }

    // Snaps `requested` pixels per world unit to the tick table and rebuilds the ticks.  True
    // when the request lay beyond the table's ends: the spacing then stays as it was and the
    // caller sounds the alert.  A request that is not a positive number changes nothing.
    bool SetScale(double requested);
    // Takes the other ruler's scale state as it stands (unit, step, spacing, scale) and
    // re-aligns the start value.
    void CopyScaleFrom(const RulerScale& other);
    // The scale words as they stand, and taking them (the start is aligned again and the
    // ticks rebuilt).  A state whose steps or spacing are not positive changes nothing.
    RulerScaleState GetScaleState() const;
    void SetScaleState(const RulerScaleState& state);
    // Exactly major spacing / major step.
    double Scale() const { return scale_; }
    Fixed ScaleFixed() const { return scaleFixed_; }
    // Aligns `value` so that major ticks land on whole pixels and makes it the start value
    // (rebuilding the ticks when anything changed); the aligned value.
    Fixed ScrollToValue(Fixed value);
    Fixed StartValue() const { return start_; }

    // Pixels of a value (absolute: counted from the start value), rounded half up.
    std::int32_t ValueToPixel(Fixed value, std::int32_t mode) const;
    // The value at a pixel (absolute: plus the start value).
    Fixed ValueAtPixel(std::int32_t pixel, std::int32_t mode) const;
    // The value at *pixel: a tick or guide exactly there, or with snapping the nearer of the
    // entries around it (a tie goes to the later one; past the last entry, the last), whose
    // pixel is written back; else the plain value there.
    Fixed SnapValueAtPixel(std::int32_t* pixel) const;
    // The value n major and m minor steps on from the major tick before the first pixel.
    Fixed TickValue(std::int32_t majors, std::int32_t minors) const;
    // The label text of a tick value, negated on a horizontal ruler of the view kinds whose
    // horizontal axis runs against the world axis (2, 4, 6, 7).
    void LabelText(Fixed value, std::int32_t viewKind, char* out) const;
    // The label as the ruler draws it: a length the format counts in tenths of a foot is
    // written as the info bar writes lengths, in feet and inches (" 10'0\"" for what the format
    // counts as 100 tenths), so that no count of tenths reads as feet; other labels as
    // LabelText writes them.  `out` holds kFormattedValueSize bytes.
    void DrawnLabelText(Fixed value, std::int32_t viewKind, char* out) const;

    const K_TickList* Ticks() const { return ticks_; }
    Fixed MajorStep() const { return majorStep_; }
    Fixed MinorStep() const { return minorStep_; }
    std::int32_t TicksPerMajor() const { return ticksPerMajor_; }
    std::int32_t MediumInterval() const { return mediumInterval_; }
    std::int32_t MajorSpacing() const { return majorSpacing_; }
    std::int32_t Phase() const { return phase_; }
    std::int32_t PixelLimit() const { return pixelLimit_; }
    Fixed FirstMajorValue() const { return firstMajor_; }

private:
    // Whether a horizontal ruler's labels are negated in the view kind (2, 4, 6, 7).
    bool RunsAgainst(std::int32_t viewKind) const;

    void AlignAndRebuild(Fixed value, bool force);
    void BuildTicks();
    Fixed EntryValue(const TickEntry& entry, std::int32_t passed) const;
    Fixed Placed(Fixed value) const;

    NumberFormat format_;
    K_TickList* ticks_ = nullptr;
    std::vector<Fixed> guides_;
    double scale_ = 1.0;
    Fixed scaleFixed_ = kFixedOne;
    Fixed pixelStep_ = kFixedOne;
    std::int32_t pixelShift_ = 0;
    Fixed majorStep_ = 100 * kFixedOne;
    Fixed minorStep_ = 10 * kFixedOne;
    std::int32_t ticksPerMajor_ = 10;
    std::int32_t mediumInterval_ = 10;
    std::int32_t majorSpacing_ = 100;
    Fixed start_ = 0;
    Fixed origin_ = 0;
    Fixed firstMajor_ = 0;
    std::int32_t phase_ = 0;
    std::int32_t pixelOffset_ = 0;
    std::int32_t pixelLimit_ = 16383;
    std::int32_t length_ = 0;
    std::int32_t orientation_ = 1;
    std::int32_t flipMode_ = kRulerFlipNormal;
    bool showsGuides_ = true;
    bool snaps_ = false;
};

// A ruler's scroll units: its scroll range of -16383 to 16383 units spans as many world units
// either way as the extent E, which reaches over the content extent along the ruler and the
// values in sight (at least 2).
struct RulerScrollUnits {
    std::int32_t extent = 16383;  // E, whole world units
    Fixed factor = kFixedOne;     // world value per scroll unit, E / 16383
    Fixed inverse = kFixedOne;    // scroll units per world value, 16383 / E
    std::int32_t step = 0;        // a quarter of the visible span, in scroll units
    bool vertical = false;

    // The scroll position of a value: its whole part rounded half up, negated on a vertical
    // ruler (whose values grow upward).
    std::int32_t PositionOf(Fixed value) const;
    // The value distance of a scroll distance (negated on a vertical ruler).
    Fixed ValueOf(std::int32_t units) const;
};
// The scroll units of a ruler whose content extent runs from `nearEdge` to `farEdge` whole
// units along it (pixel order: left to right, or top to bottom with values negated).
RulerScrollUnits ComputeRulerScrollUnits(const RulerScale& scale, std::int32_t nearEdge,
                                         std::int32_t farEdge);

// The character the rulers' faces draw as the unit mark of feet counted in tenths: a code no
// name is typed with, so that a 'q' in a layer's name keeps its letter in the same face.
inline constexpr char kRulerUnitMark = 0x7F;
// A label as the rulers draw it: its final suffix 'q' (feet counted in tenths) becomes the mark.
void MarkRulerUnit(char* label);
