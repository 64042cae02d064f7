// The settings sections: their defaults and their chunk data.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "app/settings.h"
#include "app/settings_platform.h"
#include "app/settings_values.h"
#include "core/array.h"
#include "core/file.h"
#include "core/memory.h"
#include "core/stream.h"
#include "core/toolbox_records.h"
#include "draw/draw_state.h"
#include "model/free_notice.h"
#include "model/light.h"
#include "model/ruler_record.h"
#include "ui/color_palette_pane.h"

namespace {

constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

Fixed FixedOf(double value) {
    return DoubleToFixed(value);
}

}  // namespace

// ---- values ---------------------------------------------------------------------------------

std::int32_t TransferU8(K_Stream* stream, std::uint8_t* value) {
    return stream->ReadWriteValue(value, kValueByte);
}

std::int32_t TransferU16(K_Stream* stream, std::uint16_t* value) {
    return stream->ReadWriteValue(value, kValueBig16);
}

std::int32_t TransferU32(K_Stream* stream, std::uint32_t* value) {
    return stream->ReadWriteValue(value, kValueBig32);
}

std::int32_t TransferF64(K_Stream* stream, double* value) {
    return stream->ReadWriteValue(value, kValueBig64);
}

// Each component passes through a copy, so one that fails to read keeps its old value. Those read
// before it stay changed.
std::int32_t TransferVector(K_Stream* stream, FixedVector3* vector) {
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < 3 && result == 0; ++i) {
        Fixed value = (*vector)[i];
        result = stream->ReadWriteValue(&value, kValueBig32);
        if (result == 0) (*vector)[i] = value;
    }
    return result;
}

// The stream has 8 bits for a channel and RgbColor has 16, so a channel such as 0x544F does not
// survive a save and a load exactly.
std::int32_t TransferColour(K_Stream* stream, RgbColor* colour) {
    return ReadWriteToolboxRecord(stream, colour, kRecordPackedRgb);
}

// Only values from -32768 to 32767 come back unchanged: 40000 goes out as 0x9C40 and returns as
// -25536. The transfer stops at the first failure, leaving later values as they were.
std::int32_t TransferShortValues(K_Stream* stream, std::int32_t* values, std::int32_t count) {
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        // The low half goes out; it comes back sign-extended, so -4 stays -4.
        std::uint16_t word = static_cast<std::uint16_t>(values[i] & 0xFFFF);
        result = stream->ReadWriteValue(&word, kValueBig16);
        if (result == 0 && !stream->IsWriting()) values[i] = static_cast<std::int16_t>(word);
    }
    return result;
}

// The array starts with the present sides, so after a failed read the sides that were not reached
// keep their values.
std::int32_t TransferShortRect(K_Stream* stream, IntRect* rect) {
    std::int32_t values[4] = {rect->left, rect->top, rect->right, rect->bottom};
    const std::int32_t result = TransferShortValues(stream, values, 4);
    if (!stream->IsWriting()) rect->Set(values[0], values[1], values[2], values[3]);
    return result;
}

std::int32_t TransferShortPoint(K_Stream* stream, std::int32_t* h, std::int32_t* v) {
    std::int32_t values[2] = {*h, *v};
    const std::int32_t result = TransferShortValues(stream, values, 2);
    *h = values[0];
    *v = values[1];
    return result;
}

// Writing cuts the name to 255 characters, the most its length byte can tell, and a null name goes
// out as an empty one. Reading frees the old block only after the new text has arrived, so a
// failed read keeps the old name.
std::int32_t TransferName(K_Stream* stream, char** place) {
    char text[257] = {};
    // The buffer is zeroed and longer than the 255 characters copied, so the text is terminated
    // even when strncpy adds no zero.
    if (stream->IsWriting() && *place) std::strncpy(text, *place, 255);
    const std::int32_t result = ReadWriteToolboxRecord(stream, text, kRecordCText);
    if (result == 0 && !stream->IsWriting()) {
        FreeBlock(*place);
        *place = nullptr;
        K_SettingsSection::CopyName(place, text);
    }
    return result;
}

// ---- the base -------------------------------------------------------------------------------

std::int32_t K_SettingsSection::Transfer(K_Stream*) {
    return 0;
}

// The sections' own versions call this first, so modified_ is -1 after a reset of any of them.
void K_SettingsSection::SetDefaults() {
    modified_ = -1;
}

// The section must have been made with new, and the pointer is dead afterwards. Sections that own
// blocks or objects release those first and then delete themselves in the same way.
void K_SettingsSection::Free() {
    delete this;
}

// The old pointer is overwritten, not freed, so callers release it first. The zeroed block
// supplies the terminator; without memory the place becomes null, which TransferName accepts when
// writing.
void K_SettingsSection::CopyName(char** place, const char* text) {
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(AllocateZeroed(length + 1));
    if (copy) std::memcpy(copy, text, length);
    *place = copy;
}

// Clearing the pointer lets the place be filled by CopyName or freed again without touching the
// old block.
void K_SettingsSection::FreeName(char** place) {
    FreeBlock(*place);
    *place = nullptr;
}

// ---- editor ---------------------------------------------------------------------------------

void K_EditorSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    background = kWhite;
    grid = {0x544F, 0xC69C, 0xFFFF};
    ruler = {0, 0, 0};
    origin = {0x6E14, 0x5484, 0xFFFF};
    guide = {0xB5C3, 0, 0xFFFF};
    depth = {0xC000, 0xC000, 0xC000};
    aidFlags = kAidShowRuler | kAidShowGrid | kAidShowDepth | kAidSnapToGrid | kAidObjectClass;
    trackingMode = 2;
}

// The array gives the order in the file, which is not the order used in SetDefaults: depth comes
// before origin and guide. Moving an entry would make saved colours land in the wrong fields.
std::int32_t K_EditorSettings::Transfer(K_Stream* stream) {
    std::int32_t result = TransferU32(stream, &aidFlags);
    if (result == 0) result = TransferU32(stream, &trackingMode);
    RgbColor* colours[] = {&background, &grid, &ruler, &depth, &origin, &guide};
    for (RgbColor* colour : colours) {
        if (result == 0) result = TransferColour(stream, colour);
    }
    return result;
}

// ---- navigation -----------------------------------------------------------------------------

void K_NavigationSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    aidFlags = 3;
    // 133 to 100 is a ratio of 1.33, about 4 to 3.
    aspectH = 133;
    aspectV = 100;
    useAspect = 0;
    filmFormat = 6;
    lens = 15;
    filmWidth = 35;
}

std::int32_t K_NavigationSettings::Transfer(K_Stream* stream) {
    // Set before the read, so that a chunk that stops short of these two words leaves 15 and 35
    // and not the values held earlier.
    if (!stream->IsWriting()) {
        lens = 15;
        filmWidth = 35;
    }
    std::int32_t result = TransferU32(stream, &aidFlags);
    if (result == 0) result = TransferU16(stream, &useAspect);
    if (result == 0) result = TransferU16(stream, &filmFormat);
    if (result == 0) result = TransferShortPoint(stream, &aspectH, &aspectV);
    if (result == 0) result = TransferU16(stream, &lens);
    if (result == 0) result = TransferU16(stream, &filmWidth);
    // Formats 0 to 10 are kept and 11 or more becomes 0. This runs even after a failed transfer,
    // so the field is in range whenever the method returns.
    if (filmFormat > 10) filmFormat = 0;
    return result;
}

// ---- rendering ------------------------------------------------------------------------------

void K_RenderSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    shadingMode = 1;
    drawingMode = 4;
    openings = 7;
    blackAndWhitePrint = 0;
    printFillOff = 0;
    dithering = 1;
    blendedTranslucency = 0;
}

// The first five fields must transfer; the last two may be absent without an error. A field added
// later has to go after them, or files already saved would be read out of step.
std::int32_t K_RenderSettings::Transfer(K_Stream* stream) {
    std::int32_t result = TransferU32(stream, &shadingMode);
    if (result == 0) result = TransferU32(stream, &drawingMode);
    if (result == 0) result = TransferU32(stream, &openings);
    if (result == 0) result = TransferU8(stream, &blackAndWhitePrint);
    if (result == 0) result = TransferU8(stream, &printFillOff);
    if (result == 0) {
        // Older files end before these two: they keep their values.
        TransferU8(stream, &dithering);
        TransferU8(stream, &blendedTranslucency);
    }
    return result;
}

// ---- new-object defaults --------------------------------------------------------------------

void K_DefaultSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    // The list, the cycle and the colour pane are made only once. A second reset keeps the ruler
    // records as they are, because others may point at them.
    if (!rulers) rulers = NewArray(0, kPointerSize, 4);
    if (!cycle) {
        cycle = new (std::nothrow) K_CycleList;
        if (cycle) cycle->Init();
    }
    // Takes the unit code from the global, so that must hold the wanted unit before the defaults
    // are set.
    SetUnitDefaults(gDefaultUnitCode);
    newObjectColour = kWhite;
    if (!customColours) customColours = NewColorPalettePane(0);
    if (customColours) customColours->SelectColor(kWhite);
    // CopyName does not free what it replaces, so the old names go first. This also leaves any
    // name not filled below as null.
    for (char*& name : names)
        FreeName(&name);
    CopyName(&names[0], "Unnamed");
    CopyName(&names[1], "");
    CopyName(&names[2], "Unnamed");
    sides = 16;
    levels = 5;
}

// h becomes the third component of home and d all three components of depthTo. Code 1, for
// example, gives home (0, 0, 39) and depthTo (120, 120, 120); codes other than 1, 5 and 6 keep 5
// and 10. The other two vectors become zero.
void K_DefaultSettings::SetUnitDefaults(std::int32_t unitCode) {
    double h = 5.0;
    double d = 10.0;
    switch (unitCode) {
        case 1:
            h = 39.0;
            d = 120.0;
            break;
        case 5:
            h = 1000.0;
            d = 250.0;
            break;
        case 6:
            h = 100.0;
            d = 250.0;
            break;
        default:
            break;
    }
    home = {0, 0, FixedOf(h)};
    depthTo = {FixedOf(d), FixedOf(d), FixedOf(d)};
    spare = {};
    depthFrom = {};
}

void K_DefaultSettings::Free() {
    if (rulers) {
        // The notice goes out while the list and its records still exist; after the loop below the
        // records are gone.
        TellFreeing(rulers);
        for (std::int32_t i = 0; i < rulers->Count(); ++i) {
            static_cast<RulerRecord*>(rulers->PointerAt(i))->Free();
        }
        rulers->Destroy();
    }
    if (cycle) cycle->DestroyAll();
    if (customColours) customColours->Destroy();
    for (char*& name : names)
        FreeName(&name);
    delete this;
}

// The order in the stream is the two words, four vectors, the colour, the names, the ruler count
// with its records, and last the custom colours. The first failure ends the transfer, and fields
// read before it keep their new values.
std::int32_t K_DefaultSettings::Transfer(K_Stream* stream) {
    std::int32_t result = TransferU16(stream, &sides);
    if (result == 0) result = TransferU16(stream, &levels);
    FixedVector3* vectors[] = {&home, &spare, &depthFrom, &depthTo};
    for (FixedVector3* vector : vectors) {
        if (result == 0) result = TransferVector(stream, vector);
    }
    if (result == 0) result = TransferColour(stream, &newObjectColour);
    for (char*& name : names) {
        if (result == 0) result = TransferName(stream, &name);
    }
    // Without a ruler list the transfer ends here, and neither the count nor the custom colours
    // are passed.
    if (result != 0 || !rulers) return result;

    // When reading, this is only a starting value that the stream's count replaces. The count has
    // 16 bits, so 65535 records are the most a file can tell of.
    std::uint16_t count = static_cast<std::uint16_t>(rulers->Count());
    result = TransferU16(stream, &count);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; i < count && result == 0; ++i) {
            result = static_cast<RulerRecord*>(rulers->PointerAt(i))->Transfer(stream);
        }
    } else {
        // The records already listed are read again in place: the rulers of open windows and
        // their undo steps keep pointing at them.
        const std::int32_t kept = std::min<std::int32_t>(count, rulers->Count());
        // With 5 records listed and a count of 3, kept is 3 and the records at 3 and 4 are freed.
        // With a count of 7 this loop does nothing, all 5 are reused and two new ones are appended
        // below.
        for (std::int32_t i = count; i < rulers->Count(); ++i)
            static_cast<RulerRecord*>(rulers->PointerAt(i))->Free();
        // The list is cut only after the loop above, which still needs the old count and the
        // pointers past the new end.
        rulers->SetCount(kept);
        for (std::int32_t i = 0; i < kept && result == 0; ++i) {
            auto* ruler = static_cast<RulerRecord*>(rulers->PointerAt(i));
            // A reused record is initialised again just like a new one, so both start the read
            // from the same state.
            ruler->Init();
            result = ruler->Transfer(stream);
        }
        for (std::int32_t i = kept; i < count && result == 0; ++i) {
            RulerRecord* ruler = RulerRecord::New();
            if (!ruler) return kArrayNoMemory;
            ruler->Init();
            result = ruler->Transfer(stream);
            // The list owns a record only once it is appended. If the read or the append fails,
            // nothing else holds the record and it is freed here; records appended earlier stay
            // listed.
            if (result == 0 && rulers->AppendPointer(ruler) < 0) result = kArrayNoMemory;
            if (result != 0) ruler->Free();
        }
    }
    if (result == 0 && customColours) result = customColours->TransferColors(stream);
    return result;
}

// ---- units ----------------------------------------------------------------------------------

void K_UnitSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    unitCode = static_cast<std::uint16_t>(gDefaultUnitCode);
    metersPerUnit = gDefaultUnitMeters;
    modelUnitSize = 1.0;
    // Derived from modelUnitSize and not stored in the file, so it has to be worked out again
    // wherever that size changes, as Transfer does after a read. A size of 1.0 gives 65536.
    worldSize = modelUnitSize * 65536.0;
    customUnitSize = 1.0;
    FreeName(&customName);
    FreeName(&customSymbol);
    CopyName(&customName, "Custom Name");
    CopyName(&customSymbol, "cu");
    promotable = 1;
}

void K_UnitSettings::Free() {
    FreeName(&customName);
    FreeName(&customSymbol);
    delete this;
}

namespace {
// Both tests are needed: infinity is greater than zero, and only isfinite turns it down.
bool UsableSize(double value) {
    return std::isfinite(value) && value > 0;
}
}  // namespace

// Writing sends the fields straight from the section. Reading collects the words and sizes in
// locals first, so that the three sizes are replaced together or not at all; the two names are
// read last, directly into the section.
std::int32_t K_UnitSettings::Transfer(K_Stream* stream) {
    if (stream->IsWriting()) {
        std::int32_t result = TransferU16(stream, &unitCode);
        if (result == 0) result = TransferU16(stream, &promotable);
        if (result == 0) result = TransferF64(stream, &metersPerUnit);
        if (result == 0) result = TransferF64(stream, &modelUnitSize);
        if (result == 0) result = TransferF64(stream, &customUnitSize);
        if (result == 0) result = TransferName(stream, &customName);
        if (result == 0) result = TransferName(stream, &customSymbol);
        return result;
    }
    std::uint16_t code = unitCode;
    std::uint16_t promote = promotable;
    double numbers[3] = {metersPerUnit, modelUnitSize, customUnitSize};
    std::int32_t result = TransferU16(stream, &code);
    if (result == 0) result = TransferU16(stream, &promote);
    for (double& number : numbers) {
        if (result == 0) result = TransferF64(stream, &number);
    }
    // One unusable size rejects the whole chunk: with sizes 1.0, 0.0 and 1.0 the method returns 0,
    // the section keeps all its values and the names are not read.
    if (result == 0 &&
        !(UsableSize(numbers[0]) && UsableSize(numbers[1]) && UsableSize(numbers[2]))) {
        // A size of zero, below zero or not a number would reach the world's rescaling.
        return 0;
    }
    // Codes 0 to 12 are kept and 13 or more becomes 0. This stands before the result check, so a
    // read that breaks off among the sizes still brings in the code and promotable it had read,
    // while the old sizes stay.
    unitCode = code >= 13 ? 0 : code;
    promotable = promote;
    if (result != 0) return result;
    metersPerUnit = numbers[0];
    modelUnitSize = numbers[1];
    customUnitSize = numbers[2];
    worldSize = modelUnitSize * 65536.0;
    result = TransferName(stream, &customName);
    if (result == 0) result = TransferName(stream, &customSymbol);
    return result;
}

// ---- lighting model -------------------------------------------------------------------------

void K_LightingSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    // The list is replaced, not emptied, so pointers to the old list or its lights must not be
    // kept across a reset.
    if (lights) lights->Dispose();
    lights = NewLightList();
    struct LightDefault {
        std::int16_t x, y, z;
        std::uint16_t grey;
    };
    // The last three directions are about 256 long: for (-34, -57, 247) the squares add up to
    // 65414, whose root is about 255.8. The first entry has a zero direction and only a grey
    // level.
    constexpr LightDefault kLights[] = {{0, 0, 0, 0x6000},
                                        {-34, -57, 247, 0x8000},
                                        {209, 105, 104, 0x7000},
                                        {-5, -226, -119, 0x8000}};
    for (const LightDefault& entry : kLights) {
        auto* light = new (std::nothrow) K_Light;
        // Running out of memory leaves a shorter list and is not reported.
        if (!light) break;
        light->Init();
        light->SetDirection(entry.x, entry.y, entry.z);
        light->SetGrey(entry.grey);
        // The list takes the light over when Add succeeds. Without a list, or when Add fails, the
        // light is still ours to free.
        if (!lights || lights->Add(light) < 0) light->Free();
    }
    first = {};
    second = {};
    background = {0x4000, 0x5000, 0x5000};
}

void K_LightingSettings::Free() {
    if (lights) lights->Dispose();
    delete this;
}

// The vectors and the background come first, and the old lights are dropped only after those were
// read. From then on a failed read leaves the section with whatever the new list received.
std::int32_t K_LightingSettings::Transfer(K_Stream* stream) {
    std::int32_t result = TransferVector(stream, &first);
    if (result == 0) result = TransferVector(stream, &second);
    if (result == 0) result = TransferColour(stream, &background);
    if (result != 0) return result;
    if (!stream->IsWriting()) {
        if (lights) lights->Dispose();
        lights = NewLightList();
    }
    // The list may be null after failed allocation, here or in SetDefaults, so this guards writing
    // as well as reading.
    if (!lights) return kArrayNoMemory;
    return lights->ReadWrite(stream);
}

// ---- spare ----------------------------------------------------------------------------------

void K_SpareSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    word = 6;
    byte = 0;
}

std::int32_t K_SpareSettings::Transfer(K_Stream* stream) {
    std::int32_t result = TransferU32(stream, &word);
    if (result == 0) result = TransferU8(stream, &byte);
    return result;
}

// ---- export options -------------------------------------------------------------------------

void K_ExportSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    colourBy = 1;
    useExtrusions = 1;
    surfaceType = 2;
    viewDirection = {0, 0, FixedOf(1.0)};
    optionD = 1;
    lineTermination = 2;
    // The picture's rectangle and colour depth come from the screen as it is at the time of the
    // reset, so these defaults differ between machines.
    SettingsDesktop desktop;
    GetSettingsDesktop(&desktop);
    pictureRect = desktop.usableScreen;
    colourDepth = static_cast<std::uint16_t>(GetScreenDepthAlways());
    firstFrame = 0;
    lastFrame = 0;
    pictureFormat = 1;
    smoothPath = 0;
    blackFrame = 1;
    importSwitches = 15;
    pictureSizePreset = 5;
    lastExportKind = 20;
    fillColour = 2;
    colourFlag = 1;
    includePreview = 1;
    optionJ = 2;
    compression = 0;
    frameRate = 10;
    optionK = 0;
    optionL = 1;
    optionM = 1;
    optionN = FixedOf(0.01);
    std::strcpy(textureExtension, ".jpg");
    optionP = 0;
    publishTextures = 1;
    embedTexturesSwitch = 0;
    spareSwitch = 0;
    skipOpaqueFeatures = 0;
    publishTexturesAs = 1;
    publishGzip = 0;
    exportSounds = 1;
    optimiseSpaces = 0;
    compress = 1;
    // A fresh value puts every quake option back to its own type's defaults.
    quake = QuakeExportOptions{};
    videoCompressor = 0;
    videoQuality = 10000;
    creditsLink = 0;
    creditsMode = 0;
    embedTextures = 0;
}

// The section owns both credits objects; TransferCreditsLink hands them over, and either may be
// null.
void K_ExportSettings::Free() {
    if (creditsFile) creditsFile->Destroy();
    if (creditsText) creditsText->Destroy();
    delete this;
}

// Fields up to smoothPath must transfer, and the first failure ends the method. The credits link
// is not part of this data but has its own chunks in TransferCreditsLink.
std::int32_t K_ExportSettings::Transfer(K_Stream* stream) {
    std::int32_t result = TransferU16(stream, &importSwitches);
    if (result == 0) result = TransferVector(stream, &viewDirection);
    // The array gives the order in the file, so entries must not be moved or inserted.
    std::uint16_t* words[] = {&colourBy,   &useExtrusions, &surfaceType,    &lineTermination,
                              &fillColour, &blackFrame,    &lastExportKind, &pictureSizePreset};
    for (std::uint16_t* word : words) {
        if (result == 0) result = TransferU16(stream, word);
    }
    if (result == 0) result = TransferShortRect(stream, &pictureRect);
    if (result == 0) result = TransferU16(stream, &colourDepth);
    if (result == 0) result = TransferU8(stream, &pictureFormat);
    if (result == 0) result = TransferU8(stream, &colourFlag);
    if (result == 0) result = TransferU16(stream, &smoothPath);
    if (result != 0) return result;
    // Their results do not count: a failed read leaves the word as it was.
    TransferU16(stream, &includePreview);
    TransferU16(stream, &optionJ);
    TransferU16(stream, &compression);
    TransferU16(stream, &frameRate);
    // Words from a file may be out of range, and each has its own replacement: an export kind of
    // 26 becomes 20, a preset of 10 becomes 0, optionJ of 3 becomes 2 and compression of 3 becomes
    // 1.
    if (!stream->IsWriting()) {
        if (lastExportKind >= 26) lastExportKind = 20;
        if (pictureSizePreset >= 10) pictureSizePreset = 0;
        if (optionJ >= 3) optionJ = 2;
        if (compression >= 3) compression = 1;
    }
    for (std::uint16_t* word : {&optionK, &optionL, &optionM}) {
        if (result == 0) result = TransferU16(stream, word);
    }
    if (result == 0) result = stream->ReadWriteValue(&optionN, kValueBig32);
    if (result == 0) result = ReadWriteToolboxRecord(stream, textureExtension, kRecordCText);
    if (result == 0) result = TransferU16(stream, &optionP);
    return result;
}

// ---- configuration --------------------------------------------------------------------------

void K_ConfigSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    flashGraphics = 1;
}

std::int32_t K_ConfigSettings::Transfer(K_Stream* stream) {
    return TransferU8(stream, &flashGraphics);
}

// Only the first character counts: "0" turns the flag off and "1" or "yes" turns it on. When the
// value cannot be read, or has more than seven characters, the present setting stays. Either way
// the flag is then passed on, and the result is that of passing it on.
std::int32_t K_ConfigSettings::ReadRegistry() {
    char text[8] = {};
    if (ReadFlashRegistryValue(text, sizeof(text)) != 0) flashGraphics = text[0] != '0' ? 1 : 0;
    return SetFlashGraphicsFlag(flashGraphics);
}

std::int32_t K_ConfigSettings::WriteRegistry() {
    // Brought to 0 or 1 first, because the text has room for a single digit: a setting of 5 is
    // stored as "1".
    flashGraphics = flashGraphics != 0 ? 1 : 0;
    const char text[2] = {static_cast<char>('0' + flashGraphics), '\0'};
    // The result is dropped, so a missing registry key does not keep the flag from taking effect
    // in this run.
    WriteFlashRegistryValue(text);
    return SetFlashGraphicsFlag(flashGraphics);
}

// ---- print ----------------------------------------------------------------------------------

void K_PrintSettings::SetDefaults() {
    K_SettingsSection::SetDefaults();
    for (float& margin : margins)
        margin = 0.0f;
    marginUnit = 1;
    printMode = 1;
}
