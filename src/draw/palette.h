// Colour tables of the screen devices and the fill words the rasteriser writes: the inverse
// colour cache and device colour table of palette screens, the component tables of
// direct-colour screens, dither quads and their packing per depth, and the shading-table remap.
// Portable; measuring the tables on a real screen is the Win32 half (palette_win32.h).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/color_cube.h"
#include "draw/shading_level.h"

class K_Offscreen;

// One colour the device can show: the channels as 0-255 and the pixel value that shows it.
struct DeviceColorEntry {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t pixel = 0;
};
static_assert(sizeof(DeviceColorEntry) == 8);

inline constexpr std::int32_t kInverseCacheSize = 17 * 17 * 17;
inline constexpr std::uint32_t kQuadNotComputed = 0xFF00FF00u;

// The inverse cache entry of a colour: its high bytes quantised to 17 levels each.
std::int32_t InverseCacheIndex(const RgbColor& colour);

// Four pixel values of `table` (count entries) whose mean approximates the colour, q0 in bits
// 24-31 down to q3 in bits 0-7.  An empty table gives 0.
std::uint32_t ChooseDitherQuad(const DeviceColorEntry* table, std::int32_t count,
                               const RgbColor& colour);

// The 32-bit fill word of a quad at `depth` bits: two 16-bit two-pixel patterns.
std::uint32_t PackDitherWord(std::uint32_t quad, std::int32_t depth);
// One pixel value (q0) repeated over 32 bits; other depths answer the quad itself.
std::uint32_t PackSolidWord(std::uint32_t quad, std::int32_t depth);

// The component tables of the current draw target (256 words each), or null.
extern const std::uint32_t* gTargetRedTable;
extern const std::uint32_t* gTargetGreenTable;
extern const std::uint32_t* gTargetBlueTable;
// Locks the buffer's component tables (when it has them) and publishes them.
void PublishTargetComponentTables(K_Offscreen* buffer);
void ClearTargetComponentTables();

// The depth a buffer's conversions use.
std::int32_t ConversionDepth(K_Offscreen* buffer);
// A dither quad (palette screens, through the buffer's inverse cache) or a direct-colour word
// (from the published component tables; 0 without them).
std::uint32_t ColorToDitherPair(K_Offscreen* buffer, const RgbColor& colour);
std::uint32_t ColorToDitherWord(K_Offscreen* buffer, const RgbColor& colour);
std::uint32_t ColorToSolidWord(K_Offscreen* buffer, const RgbColor& colour);
// The cube index nearest to the colour, found while the drawable draws (low 16 bits).
std::int32_t NearestCubeIndexDrawing(K_Offscreen* drawable, const RgbColor& colour);
// Fills every entry of an inverse cache with kQuadNotComputed.
void ClearInverseCache(K_Array* cache);

// Whether measured component tables describe a usable direct-colour format: the bits common to
// every entry agree between the three tables, the rest of the three share no bit, and at 24 bits
// no entry reaches the top byte.  `secondWordClear`: the pixel word after the measured one
// stayed 0.
bool DirectColorTablesConsistent(const std::uint32_t* red, const std::uint32_t* green,
                                 const std::uint32_t* blue, std::int32_t depth,
                                 bool secondWordClear);

// Screen devices (gScreenDevices).
K_Offscreen* FirstScreenDevice();
K_Offscreen* NextScreenDevice(K_Offscreen* device);
K_Offscreen* FindScreenDeviceAt(std::int32_t x, std::int32_t y);
// The device with the largest bounds (the first of equal ones); `rect` is first made non-empty
// in place (a zero height adds 1 to its bottom, else a zero width 1 to its right).
K_Offscreen* FindLargestScreenDevice(IntRect* rect);

// Rewrites the 8-bit byte maps of the `destination` levels (kShadingLevelCount of them, whose
// maps their owner allocated) as the device's pixel values of the cube indices in `source`,
// through the first screen device's colour table; nothing unless that device is an 8-bit
// palette device.  A source byte beyond the device table maps to the table's last entry.
void RemapShadingTables(const ShadingLevel* source, ShadingLevel* destination);
