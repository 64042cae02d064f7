// K_RulerPane: the rulers along the top and the left of an editor window's view.  So far the
// least a window needs: the ruler's place (it asks its window for its frame under kinds 1036 and
// 1037), its axis and orientation, the view record it follows, and its scale and values.  The
// scale is the zoom the window asks for; a value read at a pixel or scrolled to is answered as it
// is, with no ticks to snap to.  Win32 (ruler_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/pane.h"

class K_Controller;
struct ViewRecord;

// The pane kinds under which the horizontal and the vertical ruler ask for their frames.
inline constexpr std::int32_t kHorizontalRulerKind = 1036;
inline constexpr std::int32_t kVerticalRulerKind = 1037;
// How far a ruler reaches into the window: its mark band and ticks, and the line beside them.
inline constexpr std::int32_t kRulerThickness = 7 + 12 + 2;
// Orientations.
inline constexpr std::int32_t kRulerHorizontal = 1;
inline constexpr std::int32_t kRulerVertical = 2;

class K_RulerPane : public K_Pane {
public:
    // The pane; scale 1.0, start value 0, minor step 1.0, horizontal.
    void Init(std::int32_t creationFlags) override;
    // A white band with a black line along the view's side.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Along the top (left and bottom at kRulerThickness) or the left (top and right at it),
    // then the window's pane layout under 1036 or 1037.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;

    // The window that places the ruler (not owned).
    void SetWindow(K_Controller* window) { window_ = window; }
    K_Controller* Window() const { return window_; }
    // The world axis the ruler shows: 1 x, 2 y, 3 z.
    void SetAxis(std::int32_t axis) { axis_ = axis; }
    std::int32_t Axis() const { return axis_; }
    void SetOrientation(std::int32_t orientation) { orientation_ = orientation; }
    std::int32_t Orientation() const { return orientation_; }
    // The view's mapping record the ruler follows (owned by the view).
    void SetViewRecord(ViewRecord* record) { record_ = record; }
    ViewRecord* Record() const { return record_; }

    // Pixels per world unit.  A scale that is not above 0 leaves the ruler's as it is.
    void SetScale(double scale);
    double Scale() const { return scale_; }
    // World units between two ticks.
    void SetMinorStep(double step) { minorStep_ = step; }
    double MinorStep() const { return minorStep_; }
    // The value at the ruler's first pixel becomes `value`; the value, as it is.
    double ScrollToValue(double value);
    double StartValue() const { return start_; }
    // The value under a pixel of the ruler (counted from its first pixel, downwards on a
    // vertical ruler, where values grow upwards), as it is.
    double TrackPointer(std::int32_t pixel) const;

private:
    K_Controller* window_ = nullptr;
    ViewRecord* record_ = nullptr;
    double scale_ = 1.0;
    double start_ = 0.0;
    double minorStep_ = 1.0;
    std::int32_t axis_ = 1;
    std::int32_t orientation_ = kRulerHorizontal;
};
