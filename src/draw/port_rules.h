// The drawing port's rules that need no device: the program's pen modes and the raster operation
// each draws with, the dotted selection pen's phases, the device colour of a colour, and the font
// a number, size and style ask for.  The port (port_win32.h) sets its device context from them.
// Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

// Pen styles and the program's pen modes.
inline constexpr std::int32_t kPenSolid = 0;
inline constexpr std::int32_t kPenDotted = 2;
inline constexpr std::int32_t kPenModeNotXor = 1;
inline constexpr std::int32_t kPenModeMergeNot = 3;
inline constexpr std::int32_t kPenModeCopy = 7;
inline constexpr std::int32_t kPenModeSelection = 8;
inline constexpr std::int32_t kPenModeErase = 9;
inline constexpr std::int32_t kTextModeTransparent = 5;

// The system's raster operations the pen modes draw with (R2_ values).
inline constexpr std::int32_t kRasterXor = 7;
inline constexpr std::int32_t kRasterNotXor = 10;
inline constexpr std::int32_t kRasterCopy = 13;
inline constexpr std::int32_t kRasterMergeNot = 14;

// The raster operation of a pen mode: the selection's dotted pen alternates between xor and
// not-xor with the selection phase, so that drawing the outline again in the other phase erases
// it; every mode the port does not know copies.
std::int32_t PenRasterOperation(std::int32_t mode, std::int32_t selectionPhase);
// The pen style a mode draws with: dotted for the selection, else solid.
std::int32_t PenStyleOfMode(std::int32_t mode);

// One step of the marching selection outline: flag 0 turns the phase over and erases the outline
// drawn in the old phase; any other flag draws it in the current one.
struct SelectionStep {
    std::int32_t phase = 0;
    std::int32_t penMode = kPenModeSelection;
};
SelectionStep StepSelection(std::int32_t flag, std::int32_t phase);

// The palette-relative device colour (PALETTERGB) of a colour's high bytes.
std::uint32_t PaletteRelativeColour(const RgbColor& colour);

// What a port font asks the system for: the character height (negative: the em size), weight
// (700 bold, else 0 for the default), italic and underline, and the face and its character set.
struct PortFontRequest {
    std::int32_t height = 0;
    std::int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    const char* face = nullptr;
    std::int32_t charset = 0;
};
PortFontRequest PortFontRequestOf(std::int32_t number, std::int32_t size, std::int32_t style);
