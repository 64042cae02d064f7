// A checker of the VRML files the writers make, version 1.0 ("#VRML V1.0 ascii") and 2.0
// ("#VRML V2.0 utf8"): it reads the classic syntax ('#' comments, strings with escapes,
// numbers, commas as blanks) into nodes and fields against a table of the node and field types
// the writers use, and checks what a browser relies on:
//   - the header line, balanced braces and brackets, known nodes and fields, values of the
//     field's type (no nan or inf), DEF before USE;
//   - coordIndex entries below the point count of the coordinates in force;
//   - texture index lists with -1 where coordIndex has it and entries below the texture point
//     count, and no texture index list without texture coordinates;
//   - every texture file name a file beside the output (case ignored);
//   - version 2.0: ROUTEs from a DEF'd TouchSensor's events to a DEF'd AudioClip's, and one
//     colour per face where colorPerVertex is FALSE.
#pragma once

#include <string>
#include <vector>

struct VrmlCheck {
    std::vector<std::string> errors;  // empty when the file is sound
    int nodes = 0;                    // nodes read (USE counts)
    int faceSets = 0;
    int textureFiles = 0;  // file names checked
};

// `folder` is where texture files must lie ("" skips that check).
VrmlCheck CheckVrmlText(const std::string& text, const std::string& folder);
VrmlCheck CheckVrmlFile(const std::string& path);

// The warning and error lines Debian's tovrmlx3d (package view3dscene) prints for the file,
// which its exit status does not tell; `available` false where the tool is missing (and always
// in the Windows builds, whose tests run under Wine).
std::vector<std::string> BrowserWarnings(const std::string& path, bool* available);
// Whether ImageMagick's identify reads the picture file; `available` as above.
bool ImageMagickReads(const std::string& path, bool* available);
// Why a check by the outside reader `tool` (tovrmlx3d, identify) could not run, for the reason
// of a skipped test.
std::string ReaderMissingReason(const char* tool);
// Marks the running test skipped, once, with that reason: a shared check whose outside reader
// is missing says so rather than pass in silence.  The test's other checks still count: a
// failure fails it all the same.
void SkipForMissingReader(const char* tool);
