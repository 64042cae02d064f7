// What the palette readers make of a pressed button's code.
#include "design/tool_codes.h"

// Codes 102 to 104 share kind 4 and 105, 107 and 111 share kind 2; within each kind the mode tells
// the buttons apart.
ProfileChoice ProfileForCode(std::int32_t code) {
    switch (code) {
        case 102:
            return {4, 3};
        case 103:
            return {4, 1};
        case 104:
            return {4, 2};
        case 105:
            return {2, 3};
        case 107:
            return {2, 1};
        case 111:
            return {2, 2};
        default:
            return {1, 3};
    }
}

std::int32_t SidesForCode(std::int32_t code) {
    switch (code) {
        case kToolTriangle:
            return 3;
        case kToolSquare:
            return 4;
        case kToolHexagon:
            return 6;
        case kToolOctagon:
            return 8;
        default:
            // The regular polygon button also ends here, as its number of sides is not fixed by
            // its code.
            return 0;
    }
}

std::int32_t OpacityForCode(std::int32_t code) {
    switch (code) {
        case kToolTransparent:
            return 0;
        case kToolTranslucent:
            return 0x8000;
        case kToolOpaque:
            return 0xFFFF;
        default:
            // Zero is a real opacity, so "not an opacity button" needs a negative value.
            return -1;
    }
}

std::int32_t ShadingForCode(std::int32_t code) {
    switch (code) {
        case kToolFlat:
            return 0;
        case kToolSmooth:
            return 1;
        default:
            // Zero already means flat, hence -1 again.
            return -1;
    }
}
