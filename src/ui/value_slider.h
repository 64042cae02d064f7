// The value slider's scale: 200 positions from 15 to 500 millimetres on a logarithmic scale,
// the position of a value, and the small drawing beside it: a camera seen from above with the
// two edges of its field of view for the length at a position.  The slider pane draws and drags
// over it.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

inline constexpr std::int32_t kSliderPositions = 200;
inline constexpr std::int32_t kSliderMinimum = 15;
inline constexpr std::int32_t kSliderMaximum = 500;
inline constexpr std::int32_t kSliderInitialValue = 36;

// The whole millimetres at each position: exp(ln 15 + i (ln 500 - ln 15) / 199), rounded.
const std::int32_t* SliderPositions();
// The first position whose value is not below `value` (the last for values past 500).
std::int32_t SliderPositionOf(std::int32_t value);

// The drawing: the camera's body (four lines) and the two edges of its view, which leave the
// lens at (0, 0) upwards and spread 18 / length to either side for every pixel ahead (a 36 mm
// film), within a 40 x 40 pixel box.  Points are pixels from the lens, from 16.16 tables.
struct SliderLine {
    IntPoint from;
    IntPoint to;
};
inline constexpr std::int32_t kSliderDrawingLines = 6;
inline constexpr std::int32_t kSliderViewReach = 40;
void SliderDrawing(std::int32_t position, SliderLine lines[kSliderDrawingLines]);
