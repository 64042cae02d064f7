// The rules of the option sets that the export command runs before a snapshot, movie, drawing,
// DXF or published file is written (and the DXF import before reading): which set a format code
// makes (its title, dialog size, control groups and heading), where its dialog and its two
// buttons go, and how the controls' values go to and from the export settings.  Portable: the
// snapshot and movie dialogs read their controls into a K_OptionControls record and show the
// record loaded from the settings, so that every value rule is one function here; the drawing,
// DXF and publish sets (media/option_set_base.h) build their own controls and take the rules of
// their radio rows from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/int_types.h"
#include "media/option_popups.h"

class K_ExportSettings;

// Control groups of a snapshot or movie option set, one bit each.
enum OptionFlag : std::uint32_t {
    kOptionSize = 0x0001,              // size pop-up, width and height fields
    kOptionColourRadios = 0x0002,      // "Color", "Grayscale"
    kOptionBlackWhite = 0x0004,        // and "B && W"
    kOptionDepth = 0x0008,             // depth pop-up with every depth
    kOptionReducedDepth = 0x0010,      // depth pop-up with fewer depths
    kOptionCompressionOnOff = 0x0020,  // "On", "Off"
    kOptionIncludePreview = 0x0040,
    kOptionBitmapFormat = 0x0080,     // "Bitmap", "Object"
    kOptionFrames = 0x0100,           // first and last viewpoint, "Smooth Path"
    kOptionRate = 0x0200,             // frame rate and running time
    kOptionTiffCompression = 0x0400,  // "LZW", "PackBits", "None"
    kOptionGrayscaleBox = 0x0800,     // "Grayscale" beside a depth pop-up
    kOptionCompressor = 0x1000,       // compressor pop-up, and a size pop-up that re-checks it
};

// Which family builds a row's dialog: the snapshot and movie dialog of the flag word, or a set
// class of its own.
enum OptionSetKind : std::int32_t {
    kFlagOptionSet = 0,
    kMacDrawExportSet,
    kClarisCadExportSet,
    kDxf2DExportSet,
    kDxf3DExportSet,
    kDxf3DImportSet,
    kVrml1PublishSet,
    kVrml2PublishSet,
    kKmdlPublishSet,
};

// One row of the factory: the option set of a format code.
struct OptionSetRow {
    std::int32_t code;
    const char* className;
    const char* title;
    std::int32_t width, height;  // the dialog's size
    std::uint32_t flags;
    const char* heading;      // the heading's first text, or null for none
    const char* headingItem;  // its second text
    bool movie;
    OptionSetKind kind = kFlagOptionSet;
};

// The row of a format code and sub-kind, or null when the code makes no set (9, 10, 15 to 19,
// anything outside 1 to 25).  Only code 1 reads the sub-kind: 1 is the DXF 3-D export, any
// other the DXF 3-D import.
const OptionSetRow* FindOptionSetRow(std::int32_t code, std::int32_t subKind);

// The dialog's rectangle centred on the usable screen (each halving a shift right by one).
IntRect PlaceOptionDialog(const IntRect& usableScreen, std::int32_t width, std::int32_t height);
// "OK" and "Cancel", 61 x 28, 20 apart, centred, their bottom 13 above the dialog's.
void OptionButtonRects(std::int32_t width, std::int32_t height, IntRect* ok, IntRect* cancel);
// The heading label's text, "%s: %s"; "" for a row without heading.
std::string OptionHeadingText(const OptionSetRow& row);

// Parses `text` as "%i" does (sign, leading 0 octal, 0x hexadecimal); `value` is kept when the
// text does not begin with a number.
void ParseOptionNumber(const char* text, std::int32_t* value);

// The running time text of `viewpoints` frames at `rate` frames a second, rounded to tenths
// (which can reach 10): "/sec   (0:05.0 minutes)".  A rate below 1 counts as 1.
std::string RunningTimeText(std::int32_t viewpoints, std::int32_t rate);

// The colour row of a dialog without depth pop-up.
enum ColourRadio : std::int32_t { kColourRadio = 0, kGrayscaleRadio = 1, kBlackWhiteRadio = 2 };
// The TIFF compression row.
enum TiffRadio : std::int32_t { kLzwRadio = 0, kPackBitsRadio = 1, kNoneRadio = 2 };

// The values of a snapshot or movie dialog's controls, as they show.
struct K_OptionControls {
    std::int32_t sizeItem = 0;  // of the size pop-up, from 1
    std::string widthText, heightText;
    std::int32_t depthItem = 0;  // of the depth pop-up, from 1
    bool grayscaleBox = false;
    ColourRadio colourRadio = kColourRadio;
    bool compressionOn = false;
    TiffRadio tiffCompression = kNoneRadio;
    bool includePreview = false;
    bool bitmap = false;
    std::string firstText, lastText;
    bool smoothPath = false;
    std::string rateText;
    std::string runningTime = "/sec";
    std::int32_t compressorItem = 1;  // of the compressor pop-up, from 1
    // After loading: the entry of the stored compressor when it cannot take the frames (the
    // dialog announces it; "No compression" is chosen), else -1.
    std::int32_t refusedCompressor = -1;
};

// Everything the value rules need besides the settings: the screen's depth (0 when the display
// cannot block-transfer), the document window's extent for the "Screen" and "Window" sizes, and
// the number of saved viewpoints.
struct OptionContext {
    std::int32_t screenDepth = 8;
    IntRect window;
    std::int32_t viewpointCount = 0;
    std::vector<CompressorChoice> compressors;  // as last checked for the frame size
};

// Sets the controls of the groups in `flags` from the settings.
void LoadOptionControls(std::uint32_t flags, const K_ExportSettings& settings,
                        const OptionContext& context, K_OptionControls* controls);
// Stores the controls of the groups in `flags` into the settings, clamping as it goes.
void StoreOptionControls(std::uint32_t flags, const K_OptionControls& controls,
                         const OptionContext& context, K_ExportSettings* settings);

// ---- the DXF dialogs' rows ----

// The radio of a stored line termination ("Macintosh" 0, "PC" 1, "Unix" 2), or -1 (none checked)
// for a value outside 1 to 3.
std::int32_t LineTerminationRadio(std::int32_t stored);
// The value to store: 1, 2 or 3 for the first checked radio of the row, `current` when none is.
std::int32_t StoredLineTermination(const bool checked[3], std::int32_t current);
// The radio of a stored surface type ("POLYLINE" 0 for 2, "3DFACE" 1 for 1), or -1 (none).
std::int32_t SurfaceTypeRadio(std::int32_t stored);
// 2 when "POLYLINE" is checked, else 1 (also when neither is).
std::int32_t StoredSurfaceType(bool polylineChecked);

// The import switches: "Patch Non-planar Holes", "Discard Non-convex Objects", "Discard
// Degenerate Objects", "Discard Orphan Surfaces", bits 0 to 3.
inline constexpr std::int32_t kImportSwitchCount = 4;
bool ImportSwitchOn(std::int32_t switches, std::int32_t index);
// Exactly the four bits of the boxes; higher bits become 0.
std::int32_t StoredImportSwitches(const bool checked[kImportSwitchCount]);
