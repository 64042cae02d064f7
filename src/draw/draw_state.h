// Process-wide state of the drawing layer that portable code reads: the screen's facts, the
// module flags that steer polygon fills to the software rasteriser or to the device, and the
// module-wide off-screen buffers.  Portable; the Win32 start of the drawing layer fills the
// screen facts, and a build without a display leaves them 0.
#pragma once

#include <cstdint>

#include "core/array.h"

class K_Offscreen;

// Screen facts, recorded once when the drawing layer starts.
extern std::int32_t gBlitSupported;      // the display copies blocks of pixels (RC_BITBLT)
extern std::int32_t gPaletteDevice;      // the display is palette based (RC_PALETTE)
extern std::int32_t gScreenDepth;        // planes x bits per pixel
extern std::int32_t gScreenNumColors;    // NUMCOLORS
extern std::int32_t gScreenPaletteSize;  // SIZEPALETTE on palette screens, else 0

// Module flags.
extern std::int32_t gRasterSuppressed;  // fills avoid the rasteriser (printing, recording)
extern std::int32_t gFlashGraphics;     // the user's "Flash Graphics" setting
extern std::int32_t gRasterAvailable;   // raster procedures were installed at least once
extern std::int32_t gHitTestActive;     // a hit-test pass runs: every fill goes to the device
// The program-wide count of drawing suspensions: while it is not 0 the walk and design views draw
// nothing (the design views raise it while they transfer the clipboard).
extern std::int32_t gDrawingSuspension;

// Module-wide buffers (owned by the application's start-up and shutdown).
extern K_Offscreen* gScratchOffscreen;  // the 32 x 32 scratch buffer
extern K_Offscreen* gSharedOffscreen;   // the buffer through which panes draw, or null
extern K_Offscreen* gDrawTarget;        // the buffer that last became the rasteriser's target
extern K_Array* gScreenDevices;         // screen-device buffers (kPointerSize elements)

// Raises the drawing suspension for its lifetime.
class DrawingSuspended {
public:
    DrawingSuspended() { ++gDrawingSuspension; }
    ~DrawingSuspended() { --gDrawingSuspension; }
    DrawingSuspended(const DrawingSuspended&) = delete;
    DrawingSuspended& operator=(const DrawingSuspended&) = delete;
};

// The screen depth, or 0 when the display copies no blocks.
std::int32_t GetScreenDepth();
// The same; the argument is not looked at.
std::int32_t GetScreenDepthFor(const void* ignored);
// The screen depth whatever the display can do.
std::int32_t GetScreenDepthAlways();

// Each sets its flag and returns the previous value.
std::int32_t SetRasterizerSuppressed(std::int32_t flag);
std::int32_t SetFlashGraphicsFlag(std::int32_t flag);
std::int32_t GetFlashGraphicsFlag();
std::int32_t IsRasterizerAvailable();
