// The galleries' switch over the model readers' progress reports.  The gallery's icon building
// sets it while it reads library items and clears it afterwards; while it is set, the model and
// feature readers neither report the stream position to the progress window nor step it.
#pragma once

#include <cstdint>

extern std::int32_t gSuppressReadProgress;
