// The value slider's scale: 200 positions from 15 to 500 millimetres on a logarithmic scale,
// and the position of a value.  The slider pane draws and drags over it.  Portable.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kSliderPositions = 200;
inline constexpr std::int32_t kSliderMinimum = 15;
inline constexpr std::int32_t kSliderMaximum = 500;
inline constexpr std::int32_t kSliderInitialValue = 36;

// The whole millimetres at each position: exp(ln 15 + i (ln 500 - ln 15) / 199), rounded.
const std::int32_t* SliderPositions();
// The first position whose value is not below `value` (the last for values past 500).
std::int32_t SliderPositionOf(std::int32_t value);
