// RulerRecord: a ruler's origin record and each of its guides, as the rulers of the design
// windows keep them.  So far the part the undo records and the settings use: the two origins,
// the flag word, the colour and the unit mode, the release and the transfer.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/int_types.h"

class K_Stream;

struct RulerRecord {
    Fixed originH = 0;
    Fixed originV = 0;
    std::uint16_t flags = 0;
    RgbColor colour;
    std::int16_t unitMode = 0;

    // A zero-filled record on the heap; null without memory.
    static RulerRecord* New();
    void Free();
    // Origin (0, 0), the default colour (black), unit mode 1, no flags.
    void Init();
    // 10 bytes: the horizontal origin (4), the flag word (2), the colour as 0x00RRGGBB (4).
    // 0 or the stream's result.
    std::int32_t Transfer(K_Stream* stream);

    Fixed OriginH() const { return originH; }
    Fixed OriginV() const { return originV; }
    void SetOriginH(Fixed value) { originH = value; }
    void SetOriginV(Fixed value) { originV = value; }
};
