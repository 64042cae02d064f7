// What the DXF dialogs' controls show, and where they stand: the rows of radios and check boxes
// of the DXF part ("Line Termination:", "Color By:"), of the 3-D export ("Surface Type:") and of
// the 3-D import (its four switches), and the values the controls hold, read from the export
// settings and written back into them.  The dialogs (dxf_options.h) build their controls from
// these rows and move these values between them and their controls.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"
#include "media/option_set.h"

class K_ExportSettings;

// One radio or check box of a row: its rectangle in the dialog and its text.
struct DxfControlRow {
    IntRect rect;
    const char* text;
};

inline constexpr std::int32_t kLineTerminationCount = 3;
inline constexpr DxfControlRow kLineTerminationRows[kLineTerminationCount] = {
    {{144, 61, 340, 76}, "Macintosh"}, {{144, 76, 183, 92}, "PC"}, {{144, 93, 191, 109}, "Unix"}};
// "Object" first, then "Layer".
inline constexpr DxfControlRow kColourByRows[2] = {{{18, 120, 78, 136}, "Object"},
                                                   {{18, 137, 72, 153}, "Layer"}};
// "POLYLINE" first, then "3DFACE".
inline constexpr DxfControlRow kSurfaceTypeRows[2] = {{{18, 60, 100, 76}, "POLYLINE"},
                                                      {{18, 76, 88, 92}, "3DFACE"}};
inline constexpr DxfControlRow kImportSwitchRows[kImportSwitchCount] = {
    {{18, 34, 176, 50}, "Patch Non-planar Holes"},
    {{18, 50, 204, 66}, "Discard Non-convex Objects"},
    {{18, 67, 200, 83}, "Discard Degenerate Objects"},
    {{18, 83, 183, 99}, "Discard Orphan Surfaces"}};

// The checks of the DXF dialogs' controls, in the rows' order.
struct DxfControlValues {
    bool lineTermination[kLineTerminationCount] = {};  // none for a value outside 1 to 3
    bool colourBy[2] = {};                             // "Object" for a `colourBy` other than 0
    bool surfaceType[2] = {};                          // none for a value other than 1 or 2
    bool useExtrusions = false;
    bool importSwitches[kImportSwitchCount] = {};
};

DxfControlValues ReadDxfControls(const K_ExportSettings& settings);
// The DXF part: `lineTermination` from the first checked radio (unchanged when none is),
// `colourBy` 1 for "Object", else 0.
void WriteDxfPart(const DxfControlValues& values, K_ExportSettings* settings);
// The 3-D export's own: `useExtrusions` 1 or 0, `surfaceType` 2 for "POLYLINE", else 1.
void WriteDxf3DExport(const DxfControlValues& values, K_ExportSettings* settings);
// The 3-D import's: `importSwitches` exactly the four boxes' bits.
void WriteDxfImport(const DxfControlValues& values, K_ExportSettings* settings);
