/*
 * Holds the drawing layer's shared flags and buffer pointers, which start at 0 or null, with small
 * accessors over some of them.
 */
#include "draw/draw_state.h"

std::int32_t gBlitSupported = 0;
std::int32_t gPaletteDevice = 0;
std::int32_t gScreenDepth = 0;
std::int32_t gScreenNumColors = 0;
std::int32_t gScreenPaletteSize = 0;

std::int32_t gRasterSuppressed = 0;
std::int32_t gFlashGraphics = 0;
std::int32_t gRasterAvailable = 0;
std::int32_t gHitTestActive = 0;
std::int32_t gDrawingSuspension = 0;

K_Offscreen* gScratchOffscreen = nullptr;
K_Offscreen* gSharedOffscreen = nullptr;
K_Offscreen* gDrawTarget = nullptr;
K_Array* gScreenDevices = nullptr;

// A 32-bit display that cannot copy blocks gives 0 here but 32 from GetScreenDepthAlways.
std::int32_t GetScreenDepth() {
    return gBlitSupported ? gScreenDepth : 0;
}

std::int32_t GetScreenDepthFor(const void*) {
    return GetScreenDepth();
}

std::int32_t GetScreenDepthAlways() {
    return gScreenDepth;
}

// Returning the old value lets a caller put it back afterwards, so nested changes unwind
// correctly.
std::int32_t SetRasterizerSuppressed(std::int32_t flag) {
    const std::int32_t previous = gRasterSuppressed;
    gRasterSuppressed = flag;
    return previous;
}

std::int32_t SetFlashGraphicsFlag(std::int32_t flag) {
    const std::int32_t previous = gFlashGraphics;
    gFlashGraphics = flag;
    return previous;
}

std::int32_t GetFlashGraphicsFlag() {
    return gFlashGraphics;
}

std::int32_t IsRasterizerAvailable() {
    return gRasterAvailable;
}
