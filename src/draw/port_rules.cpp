/*
 * Stateless lookups that turn pen modes, the selection phase, colours and font numbers into the
 * values the port hands to GDI; the caller has to store the phase that StepSelection returns.
 */
#include "draw/port_rules.h"

#include "draw/font_table.h"

std::int32_t PenRasterOperation(std::int32_t mode, std::int32_t selectionPhase) {
    switch (mode) {
        case kPenModeNotXor:
        case kPenModeErase:
            return kRasterNotXor;
        case kPenModeMergeNot:
            return kRasterMergeNot;
        case kPenModeSelection:
            return selectionPhase == 1 ? kRasterNotXor : kRasterXor;
        default:
            return kRasterCopy;
    }
}

std::int32_t PenStyleOfMode(std::int32_t mode) {
    return mode == kPenModeSelection ? kPenDotted : kPenSolid;
}

// From phase 0, flag 0 gives phase 1 with the erase mode; the next nonzero flag keeps phase 1, so
// the dotted pen then draws with not-xor instead of xor.
SelectionStep StepSelection(std::int32_t flag, std::int32_t phase) {
    if (flag == 0) return SelectionStep{phase ^ 1, kPenModeErase};
    return SelectionStep{phase, kPenModeSelection};
}

std::uint32_t PaletteRelativeColour(const RgbColor& colour) {
    return 0x02000000u |
           PackedRgbColor{}.SetFromChannels(colour.red, colour.green, colour.blue).word;
}

PortFontRequest PortFontRequestOf(std::int32_t number, std::int32_t size, std::int32_t style) {
    const FontFace face = FontFaceOf(number);
    PortFontRequest request;
    request.height = -size;
    // The style bits are tested one by one and combine: size 12 in bold and italic gives height
    // -12, weight 700 and italic true.
    request.weight = (style & kFontBold) ? 700 : 0;
    request.italic = (style & kFontItalic) != 0;
    request.underline = (style & kFontUnderline) != 0;
    request.face = face.face;
    request.charset = face.charset;
    return request;
}
