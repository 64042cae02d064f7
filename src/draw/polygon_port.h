// What polygon painting (polygon_paint.cpp) asks of the port: the device drawing of a polygon.
// Win32 (polygon_paint_win32.cpp) draws through GDI; without a display (polygon_paint_headless
// .cpp) nothing is drawn.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

// Fills (flag 8) and frames (flag 4) the closed polygon (device points, the first repeated at
// the end) in the current port with the colours, patterns and pen mode (0: leave each); a
// frame in a grey pattern (2 to 4) is drawn mid grey, and the foreground then becomes the fill
// colour (black without one).  1.
std::int32_t DrawPolygonOnPort(const K_Array* polygon, const RgbColor* fillColour,
                               const RgbColor* frameColour, std::int32_t flags,
                               std::int32_t penMode, std::int32_t fillPattern,
                               std::int32_t framePattern);
// Sets the port's polygon fill mode to winding; the previous mode (0 without a port), which
// RestorePolygonFillMode puts back.
std::int32_t UseWindingPolygonFill();
void RestorePolygonFillMode(std::int32_t mode);
