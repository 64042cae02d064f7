/*
 * Describes each option dialog by a table row and converts between the export settings and plain
 * control values. LoadOptionControls and StoreOptionControls are the two directions: each flag of
 * a row selects one group of values, and a group whose flag is clear is left untouched. Text that
 * does not parse keeps the stored number, and frame ranges and rates are clamped on the way in.
 * The remaining functions place the dialog and its buttons, compose the heading and running time,
 * and translate radio buttons and switches into stored codes. No window is touched here.
 */
#include "media/option_set.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings.h"

namespace {

// FindOptionSetRow takes the first row that matches, so a code may appear twice only if that
// function tells the two apart, as it does for code 1. Rows with flag word 0 end with a set kind;
// the others leave that member at its default and are built from their flags. A heading and its
// item are given together or both null, because OptionHeadingText tests just the first.
constexpr OptionSetRow kRows[] = {
    {1, "K_Dxf3DExportOptions", "Export Options", 263, 211, 0, "Export Options", "DXF 3D...", false,
     kDxf3DExportSet},
    {1, "K_Dxf3DImportOptions", "Import Options", 240, 163, 0, "Import Options", "DXF 3D...", false,
     kDxf3DImportSet},
    {2, "K_Dxf2DExportOptions", "Export Options", 263, 211, 0, "Export Options", "DXF 2D...", false,
     kDxf2DExportSet},
    {3, "K_PictSnapshotOptions", "PICT Snapshot Options", 287, 184, 0x0089, nullptr, nullptr,
     false},
    {4, "K_PicsMovieOptions", "Snapshot Options", 287, 184, 0x0109, "Make Movie", "PICS...", true},
    {5, "K_QuickTimeMovieOptions", "Quicktime Options", 287, 211, 0x0109, nullptr, nullptr, true},
    {6, "K_ClarisCadExportOptions", "Export Options", 217, 146, 0, "Export Options", "Claris CAD",
     false, kClarisCadExportSet},
    {7, "K_MacDrawExportOptions", "Export Options", 217, 146, 0, "Export Options", "MacDraw II",
     false, kMacDrawExportSet},
    {8, "K_EpsSnapshotOptions", "Snapshot Options", 287, 184, 0x0843, "Snapshot Options", "EPS...",
     false},
    {11, "K_Vrml1PublishOptions", "Publish VRML 1.0", 270, 250, 0, nullptr, nullptr, false,
     kVrml1PublishSet},
    {12, "K_Vrml2PublishOptions", "Publish VRML 2.0", 270, 250, 0, nullptr, nullptr, false,
     kVrml2PublishSet},
    {13, "K_KmdlPublishOptions", "Publish KMDL", 270, 250, 0, nullptr, nullptr, false,
     kKmdlPublishSet},
    {14, "K_JpegSnapshotOptions", "JPEG Snapshot Options", 287, 184, 0x0001, nullptr, nullptr,
     false},
    {20, "K_BmpSnapshotOptions", "BMP Snapshot Options", 287, 184, 0x0831, nullptr, nullptr, false},
    {21, "K_TiffSnapshotOptions", "Snapshot Options", 287, 184, 0x0405, "Snapshot Options",
     "TIFF...", false},
    {22, "K_AnimatorMovieOptions", "Animator Pro Options", 287, 211, 0x0303, nullptr, nullptr,
     true},
    {23, "K_IllustratorSnapshotOptions", "Snapshot Options", 287, 184, 0x0843, "Snapshot Options",
     "Illustrator...", false},
    {24, "K_AviMovieOptions", "Video for Windows Options", 287, 211, 0x1301, nullptr, nullptr,
     true},
    {25, "K_PngSnapshotOptions", "PNG Snapshot Options", 287, 184, 0x0001, nullptr, nullptr, false},
};

// The same four flags that make the dialog build its "Colors:" line.
constexpr std::uint32_t kAnyColour =
    kOptionColourRadios | kOptionBlackWhite | kOptionDepth | kOptionReducedDepth;

std::int32_t Signed16(std::uint16_t value) {
    // The settings hold these numbers as unsigned 16-bit values, so the sign has to be restored on
    // reading: 65535 becomes -1.
    return static_cast<std::int16_t>(value);
}

std::uint16_t Stored16(std::int32_t value) {
    // Keeps the low 16 bits without a range check, so limits must be applied before the call.
    return static_cast<std::uint16_t>(value);
}

std::string NumberText(std::int32_t value) {
    return std::to_string(value);
}

bool ReducedDepth(std::uint32_t flags) {
    // Meaningful when one of the two depth flags is set. The dialog uses the same test for its
    // popup, and both must agree on what an item number means.
    return (flags & kOptionDepth) == 0;
}

void LoadSize(const K_ExportSettings& settings, const OptionContext& context,
              K_OptionControls* controls) {
    const std::int32_t preset = Signed16(settings.pictureSizePreset);
    controls->sizeItem = SizeItemOfPreset(preset, controls->sizeItem);
    IntPoint size;
    if (preset != 0) {
        // Empty texts will do for an item with a preset, as "Custom" alone reads them.
        SizeOfItem(controls->sizeItem, "", "", context.window, &size);
    } else {
        // Right and bottom serve as width and height because StoreSize writes the rectangle from
        // (0, 0).
        size.Set(settings.pictureRect.right, settings.pictureRect.bottom);
    }
    controls->widthText = NumberText(size.h);
    controls->heightText = NumberText(size.v);
}

void LoadColour(std::uint32_t flags, const K_ExportSettings& settings, const OptionContext& context,
                K_OptionControls* controls) {
    if (flags & (kOptionDepth | kOptionReducedDepth)) {
        const bool reduced = ReducedDepth(flags);
        std::int32_t item =
            DepthItemOf(reduced, Signed16(settings.colourDepth), controls->depthItem);
        // On a display of depth 0 the popup has one item, so a higher stored depth shows as "B &
        // W".
        if (item > DepthItemCount(reduced, context.screenDepth)) item = 1;
        controls->depthItem = item;
        // The box is the inverse of the stored flag: checked means colourFlag 0.
        if (flags & kOptionGrayscaleBox) controls->grayscaleBox = settings.colourFlag == 0;
    } else if (flags & kOptionColourRadios) {
        // Without a depth list the radios show either the colour flag alone or, in a row with
        // black and white, the depth as well: a depth of 1 or less selects "B & W" whatever the
        // flag says.
        controls->colourRadio = settings.colourFlag != 0 ? kColourRadio : kGrayscaleRadio;
    } else if (Signed16(settings.colourDepth) > 1) {
        controls->colourRadio = settings.colourFlag != 0 ? kColourRadio : kGrayscaleRadio;
    } else {
        controls->colourRadio = kBlackWhiteRadio;
    }
}

void StoreSize(const K_OptionControls& controls, const OptionContext& context,
               K_ExportSettings* settings) {
    IntPoint itemSize;
    // The size the chosen item stands for, to be compared with what the fields really say.
    std::int32_t preset = SizeOfItem(controls.sizeItem, controls.widthText.c_str(),
                                     controls.heightText.c_str(), context.window, &itemSize);
    // The stored size is the fallback for a field whose text does not parse.
    std::int32_t width = settings->pictureRect.right;
    std::int32_t height = settings->pictureRect.bottom;
    ParseOptionNumber(controls.widthText.c_str(), &width);
    ParseOptionNumber(controls.heightText.c_str(), &height);
    // Typing over a preset turns it into a custom size. If the item gives 640 by 480 and the width
    // field holds 700, the preset becomes 0 and the rectangle (0, 0, 700, 480).
    if (width != itemSize.h || height != itemSize.v) preset = 0;
    settings->pictureSizePreset = Stored16(preset);
    // With a preset the rectangle is left as it was, so the last custom size survives.
    if (preset == 0) settings->pictureRect = IntRect{0, 0, width, height};
}

void StoreColour(std::uint32_t flags, const K_OptionControls& controls,
                 K_ExportSettings* settings) {
    if (flags & (kOptionDepth | kOptionReducedDepth)) {
        settings->colourDepth = Stored16(DepthOfItem(ReducedDepth(flags), controls.depthItem));
        if (flags & kOptionGrayscaleBox) settings->colourFlag = controls.grayscaleBox ? 0 : 1;
        return;
    }
    if (flags & kOptionColourRadios) {
        settings->colourFlag = controls.colourRadio == kColourRadio ? 1 : 0;
        return;
    }
    // Black and white is stored as depth 1, which is how LoadColour recognises it again.
    if (controls.colourRadio == kBlackWhiteRadio) {
        settings->colourDepth = 1;
        settings->colourFlag = 0;
        return;
    }
    // Leaving black and white needs a depth above 1, or the next load would show "B & W" again. A
    // depth that is already higher stays.
    if (Signed16(settings->colourDepth) <= 1) settings->colourDepth = 8;
    settings->colourFlag = controls.colourRadio == kColourRadio ? 1 : 0;
}

// The viewpoint range within the saved viewpoints, in this order of rules.
void ClampViewpoints(std::int32_t count, std::int32_t* first, std::int32_t* last) {
    // Upper limits come first so that a count of 0, which yields -1, is lifted to 0 by the lower
    // limits. The last rule removes backward ranges: with 10 viewpoints, 12 to 3 becomes 9 to 3
    // and then 9 to 9.
    if (*last >= count) *last = count - 1;
    if (*first >= count) *first = count - 1;
    if (*last < 0) *last = 0;
    if (*first < 0) *first = 0;
    if (*last < *first) *last = *first;
}

}  // namespace

const OptionSetRow* FindOptionSetRow(std::int32_t code, std::int32_t subKind) {
    for (const OptionSetRow& row : kRows) {
        if (row.code != code) continue;
        // Code 1 has two rows: the export for sub-kind 1, the import for any other.
        if (code == 1 && (row.kind == kDxf3DExportSet) != (subKind == 1)) continue;
        return &row;
    }
    return nullptr;
}

IntRect PlaceOptionDialog(const IntRect& usableScreen, std::int32_t width, std::int32_t height) {
    // The halves are rounded down separately: a dialog 287 wide on a screen 1024 wide starts at
    // 512 - 143 = 369.
    const std::int32_t left = ((usableScreen.right - usableScreen.left) >> 1) - (width >> 1);
    const std::int32_t top = ((usableScreen.bottom - usableScreen.top) >> 1) - (height >> 1);
    return IntRect{left, top, left + width, top + height};
}

void OptionButtonRects(std::int32_t width, std::int32_t height, IntRect* ok, IntRect* cancel) {
    const std::int32_t bottom = height - 13;
    const std::int32_t top = bottom - 28;
    // 142 is two buttons of 61 and the gap of 20. At width 287 the buttons run from 72 to 133 and
    // from 153 to 214.
    const std::int32_t left = (width - 142) >> 1;
    *ok = IntRect{left, top, left + 61, bottom};
    *cancel = IntRect{ok->right + 20, top, ok->right + 20 + 61, bottom};
}

std::string OptionHeadingText(const OptionSetRow& row) {
    if (!row.heading) return "";
    return std::string(row.heading) + ": " + row.headingItem;
}

void ParseOptionNumber(const char* text, std::int32_t* value) {
    int parsed = 0;
    // The value changes only on success, so callers preset it with the number to keep. "%i" also
    // accepts prefixes: "0x10" reads as 16 and "010" as 8.
    if (text && std::sscanf(text, "%i", &parsed) == 1) *value = parsed;
}

std::string RunningTimeText(std::int32_t viewpoints, std::int32_t rate) {
    // A rate below 1 would make the divisions fail or turn negative.
    const std::int32_t r = rate < 1 ? 1 : rate;
    const std::int32_t n = viewpoints;
    const std::int32_t minutes = n / (r * 60);
    const std::int32_t rest = n - minutes * r * 60;
    const std::int32_t seconds = rest / r;
    // Half the rate is added so that the tenths are rounded. For 2000 viewpoints at 15 a second: 2
    // minutes, 200 left, 13 seconds, 5 left, and (7 + 50) / 15 = 3, shown as 2:13.3.
    const std::int32_t tenths = ((r >> 1) + (rest - seconds * r) * 10) / r;
    char text[96];
    std::snprintf(text, sizeof text, "%s   (%d:%02d.%d %s)", "/sec", minutes, seconds, tenths,
                  "minutes");
    return text;
}

void LoadOptionControls(std::uint32_t flags, const K_ExportSettings& settings,
                        const OptionContext& context, K_OptionControls* controls) {
    if (flags & kOptionSize) LoadSize(settings, context, controls);
    if (flags & kAnyColour) LoadColour(flags, settings, context, controls);
    // The same setting holds the TIFF choice below, so a stored 2 for PackBits shows as "On" in a
    // dialog with the on/off pair.
    if (flags & kOptionCompressionOnOff) controls->compressionOn = settings.compression != 0;
    if (flags & kOptionTiffCompression) {
        controls->tiffCompression = settings.compression == 1   ? kLzwRadio
                                    : settings.compression == 2 ? kPackBitsRadio
                                                                : kNoneRadio;
    }
    if (flags & kOptionIncludePreview) controls->includePreview = settings.includePreview != 0;
    if (flags & kOptionBitmapFormat) controls->bitmap = settings.pictureFormat != 0;
    if (flags & kOptionCompressor) {
        // refusedCompressor receives the list index of a stored compressor that cannot take the
        // frames; the item is then 1.
        controls->compressorItem = CompressorItemOf(context.compressors, settings.videoCompressor,
                                                    &controls->refusedCompressor);
    }
    const std::int32_t first = Signed16(settings.firstFrame);
    const std::int32_t last = Signed16(settings.lastFrame);
    if (flags & kOptionFrames) {
        // Frames are stored from 0 and shown from 1.
        controls->firstText = NumberText(first + 1);
        controls->lastText = NumberText(last + 1);
        controls->smoothPath = settings.smoothPath != 0;
    }
    if (flags & kOptionRate) {
        controls->rateText = NumberText(Signed16(settings.frameRate));
        // Both ends count, so frames 0 to 9 are 10 viewpoints.
        controls->runningTime = RunningTimeText(last - first + 1, Signed16(settings.frameRate));
    }
}

void StoreOptionControls(std::uint32_t flags, const K_OptionControls& controls,
                         const OptionContext& context, K_ExportSettings* settings) {
    if (flags & kOptionSize) StoreSize(controls, context, settings);
    if (flags & kAnyColour) StoreColour(flags, controls, settings);
    if (flags & kOptionCompressionOnOff) settings->compression = controls.compressionOn ? 1 : 0;
    if (flags & kOptionTiffCompression) {
        settings->compression = controls.tiffCompression == kLzwRadio        ? 1
                                : controls.tiffCompression == kPackBitsRadio ? 2
                                                                             : 0;
    }
    if (flags & kOptionIncludePreview) settings->includePreview = controls.includePreview ? 1 : 0;
    if (flags & kOptionBitmapFormat) settings->pictureFormat = controls.bitmap ? 1 : 0;
    if (flags & kOptionCompressor) {
        // The list must carry the same usable flags as when the item was read, or the number would
        // name another compressor. "No compression" stores handler 0 and quality -1, kept as
        // 65535.
        settings->videoCompressor =
            CompressorHandlerOfItem(context.compressors, controls.compressorItem);
        settings->videoQuality =
            Stored16(CompressorQualityOfItem(context.compressors, controls.compressorItem));
    }
    if (flags & kOptionFrames) {
        // Raised to the shown numbering first, so that text that does not parse returns to the
        // stored frame after the subtraction below.
        std::int32_t first = Signed16(settings->firstFrame) + 1;
        std::int32_t last = Signed16(settings->lastFrame) + 1;
        ParseOptionNumber(controls.firstText.c_str(), &first);
        ParseOptionNumber(controls.lastText.c_str(), &last);
        first -= 1;
        last -= 1;
        // Expects numbers counted from 0, so it has to follow the subtraction.
        ClampViewpoints(context.viewpointCount, &first, &last);
        settings->firstFrame = Stored16(first);
        settings->lastFrame = Stored16(last);
        settings->smoothPath = controls.smoothPath ? 1 : 0;
    }
    if (flags & kOptionRate) {
        std::int32_t rate = Signed16(settings->frameRate);
        ParseOptionNumber(controls.rateText.c_str(), &rate);
        // The lower limit keeps a typed 0 or negative rate out of the settings.
        settings->frameRate = Stored16(rate < 1 ? 1 : rate);
    }
}

std::int32_t LineTerminationRadio(std::int32_t stored) {
    // Stored codes 1 to 3 are buttons 0 to 2; -1 matches no button.
    return stored >= 1 && stored <= 3 ? stored - 1 : -1;
}

std::int32_t StoredLineTermination(const bool checked[3], std::int32_t current) {
    // The first checked button wins. With none checked the old code is kept, so an unknown code
    // survives a load and store.
    for (std::int32_t i = 0; i < 3; ++i)
        if (checked[i]) return i + 1;
    return current;
}

std::int32_t SurfaceTypeRadio(std::int32_t stored) {
    // The codes run against the button order: the first button is stored as 2, the second as 1.
    return stored == 2 ? 0 : stored == 1 ? 1 : -1;
}

std::int32_t StoredSurfaceType(bool polylineChecked) {
    // Anything but the polyline button stores 1, even when the loaded code matched neither button.
    return polylineChecked ? 2 : 1;
}

bool ImportSwitchOn(std::int32_t switches, std::int32_t index) {
    // Each switch is the bit of its index: with 5 stored, switches 0 and 2 are on and switch 1 is
    // off.
    return ((switches >> index) & 1) != 0;
}

std::int32_t StoredImportSwitches(const bool checked[kImportSwitchCount]) {
    // Starts from nothing, so bits at or above kImportSwitchCount in an earlier value are not
    // carried over.
    std::int32_t switches = 0;
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        if (checked[i]) switches |= 1 << i;
    return switches;
}
