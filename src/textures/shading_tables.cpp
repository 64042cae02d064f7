// The texture manager's shading tables: for each of 32 light levels (0 full light, 31 black)
// and each colour-table entry, the darkened colour as a ready pixel value of the main screen's
// format.  The master table holds the values against the application colour table; the current
// table, which the drawing code reads, is remapped to the realised palette on 8-bit screens.
// Every map has 256 entries (a texel or colour byte indexes it); entries past the colour table
// stay zero, as do the maps of every depth but the screen's.
#include <cstring>
#include <new>
#include <utility>

#include "core/cursor.h"
#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "raster/raster.h"
#include "textures/texture_manager.h"

namespace {

// The maps of one level, owned.
struct LevelMaps {
    std::uint8_t bytes[4][4][kShadingMapEntries];
    std::uint32_t planarA[kShadingMapEntries];
    std::uint32_t planarB[kShadingMapEntries];
    std::uint32_t pixels32[kShadingMapEntries];
    std::uint16_t pixels16[kShadingMapEntries];
    std::uint32_t pixels24[kShadingMapEntries];
};

void PointLevelAt(ShadingLevel* level, const LevelMaps& maps) {
    for (int depth = 0; depth < 4; ++depth)
        for (int phase = 0; phase < 4; ++phase)
            level->byteMaps[depth][phase] = maps.bytes[depth][phase];
    level->planarOddRowMap = maps.planarA;
    level->planarEvenRowMap = maps.planarB;
    level->map32 = maps.pixels32;
    level->map16 = maps.pixels16;
    level->map24 = maps.pixels24;
}

// Spreads a pixel value over a whole byte at 1, 2 and 4 bits a pixel.
std::uint8_t SpreadByte(std::uint32_t b, std::int32_t depth) {
    if (depth == 1) b |= b << 1;
    if (depth <= 2) b |= b << 2;
    if (depth <= 4) b |= b << 4;
    return static_cast<std::uint8_t>(b);
}

// A plane word of two dither bytes: for each of the four bits, 0xAA in its byte when the first
// byte has it and 0x55 when the second has it.
std::uint32_t PlanarWord(std::uint8_t first, std::uint8_t second) {
    std::uint32_t word = 0;
    for (int bit = 0; bit < 4; ++bit) {
        const int shift = 24 - 8 * bit;
        if (first & (1 << bit)) word |= 0xAAu << shift;
        if (second & (1 << bit)) word |= 0x55u << shift;
    }
    return word;
}

std::int32_t DepthClass(std::int32_t depth) {
    switch (depth) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return -1;
    }
}

// The four dither indices of a darkened colour on the device.
void DitherIndices(K_Offscreen* device, std::int32_t depth, const RgbColor& colour,
                   std::uint8_t b[4]) {
    const bool palette = depth == 8 && device->deviceTable_ && device->deviceTable_->Count() >= 236;
    if (palette) {
        DitherCubeIndices(colour, b);
    } else {
        const std::uint32_t pair = ColorToDitherPair(device, colour);
        for (int k = 0; k < 4; ++k)
            b[k] = static_cast<std::uint8_t>(pair >> (24 - 8 * k));
    }
    if (b[2] == b[0] || b[3] == b[1])
        std::swap(b[2], b[3]);
    else if (b[1] == b[0] || b[2] == b[3])
        std::swap(b[1], b[3]);
}

}  // namespace

struct ShadingStore {
    LevelMaps master[kShadingLevelCount];
    LevelMaps current[kShadingLevelCount];
    ShadingLevel masterLevels[kShadingLevelCount];
    ShadingLevel currentLevels[kShadingLevelCount];
};

std::int32_t TextureManager::BuildShadingTables() {
    if (shading_) return 0;
    if (BuildColorCube() != 0) return kResultNoMemory;
    shading_ = new (std::nothrow) ShadingStore;
    if (!shading_) return kResultNoMemory;
    std::memset(static_cast<void*>(shading_), 0, sizeof(ShadingStore));
    for (std::int32_t s = 0; s < kShadingLevelCount; ++s) {
        PointLevelAt(&shading_->masterLevels[s], shading_->master[s]);
        PointLevelAt(&shading_->currentLevels[s], shading_->current[s]);
    }
    K_Offscreen* device = FirstScreenDevice();
    const std::int32_t depth = device ? ConversionDepth(device) : 0;
    const std::int32_t depthClass = DepthClass(depth);
    if (device) PublishTargetComponentTables(device);
    for (std::int32_t s = 0; device && s < kShadingLevelCount; ++s) {
        SetCursorById(kBusyCursorId);
        LevelMaps& master = shading_->master[s];
        LevelMaps& current = shading_->current[s];
        for (std::int32_t k = 0; k < kCubeColorCount; ++k) {
            RgbColor c;
            GetAppColorEntry(&c, k);
            for (std::uint16_t* channel : {&c.red, &c.green, &c.blue})
                *channel = static_cast<std::uint16_t>(*channel * (31 - s) / 31);
            if (depthClass >= 0) {
                std::uint8_t b[4];
                DitherIndices(device, depth, c, b);
                for (int phase = 0; phase < 4; ++phase)
                    master.bytes[depthClass][phase][k] = current.bytes[depthClass][phase][k] =
                        SpreadByte(b[phase], depth);
                if (depth == 4) {
                    current.planarA[k] = PlanarWord(b[0], b[1]);
                    current.planarB[k] = PlanarWord(b[2], b[3]);
                }
            }
            const std::uint32_t word = depth >= 16 ? ColorToSolidWord(device, c) : 0;
            if (depth == 32) master.pixels32[k] = current.pixels32[k] = word;
            if (depth == 24) master.pixels24[k] = current.pixels24[k] = word;
            if (depth == 16)
                master.pixels16[k] = current.pixels16[k] = static_cast<std::uint16_t>(word);
        }
    }
    if (device) ClearTargetComponentTables();
    gShadingLevels = shading_->currentLevels;
    RemapShadingTables(shading_->masterLevels, shading_->currentLevels);
    return 0;
}

void TextureManager::FreeShadingTables() {
    if (shading_ && gShadingLevels == shading_->currentLevels) gShadingLevels = nullptr;
    delete shading_;
    shading_ = nullptr;
}

const ShadingLevel* TextureManager::ShadingRow(std::int32_t row) const {
    if (!shading_) return nullptr;
    if (row < 0) row = 0;
    if (row > kShadingLevelCount - 1) row = kShadingLevelCount - 1;
    return &shading_->currentLevels[row];
}

const ShadingLevel* TextureManager::MasterShadingRow(std::int32_t row) const {
    if (!shading_) return nullptr;
    if (row < 0) row = 0;
    if (row > kShadingLevelCount - 1) row = kShadingLevelCount - 1;
    return &shading_->masterLevels[row];
}
