// K_PrinterPort: the drawable through which a frame prints.  Every frame makes one; until
// printing is built it draws nothing, and its set-up and default-printer check do nothing.
// Portable.
#pragma once

#include <cstdint>

#include "draw/drawable.h"

class K_PrinterPort : public K_Drawable {
public:
    std::int32_t Init() { return 0; }
    void Free() { delete this; }
    void PrintSetup() {}
    void CheckDefaultPrinter() {}
};
