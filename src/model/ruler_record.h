// RulerRecord: the data of one mark a ruler shows: its origin, a range between two positions, or
// a guide.  Positions are world units along the ruler's axis, so a record survives zooming and
// scrolling.  The first position, the axis (`flags`) and the high bytes of the colour travel in
// a 10-byte transfer; the second position and the kind (`unitMode`) are not stored, so a record
// read back is a guide with second position 0.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/int_types.h"

class K_Stream;

// Mark kinds.
inline constexpr std::int32_t kRulerMarkGuide = 1;
inline constexpr std::int32_t kRulerMarkOrigin = 2;
inline constexpr std::int32_t kRulerMarkRange = 3;

struct RulerRecord {
    Fixed originH = 0;
    Fixed originV = 0;
    std::uint16_t flags = 0;
    RgbColor colour;
    std::int16_t unitMode = 0;  // the kind

    // A zero-filled record on the heap; null without memory.
    static RulerRecord* New();
    void Free();
    // Positions (0, 0), black, a guide, axis 0 (no ruler shows it).
    void Init();
    // 10 bytes: the horizontal origin (4), the flag word (2), the colour as 0x00RRGGBB (4).
    // 0 or the stream's result.
    std::int32_t Transfer(K_Stream* stream);

    Fixed OriginH() const { return originH; }
    Fixed OriginV() const { return originV; }
    void SetOriginH(Fixed value) { originH = value; }
    void SetOriginV(Fixed value) { originV = value; }
    const RgbColor& Colour() const { return colour; }
    void SetColour(const RgbColor& value) { colour = value; }
    std::int32_t Kind() const { return unitMode; }
    void SetKind(std::int32_t kind) { unitMode = static_cast<std::int16_t>(kind); }
    // The world axis of the ruler that shows the mark: 0 none, 1 x, 2 y, 3 z.  Set as a byte
    // sign-extended into the 16-bit field; answered as the field's low byte.
    std::uint8_t Axis() const { return static_cast<std::uint8_t>(flags & 0xFF); }
    void SetAxis(std::uint8_t axis) {
        flags =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(axis)));
    }
};
