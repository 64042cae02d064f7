// K_Settings: every user preference of one scene host (a document or a gallery), in eleven
// sections by kind, each with its own record, defaults, chunk transfer and modified stamp.  The
// host fills them from the preferences file "MZWright.DAT" in the folder "TORVEX" of the Windows
// folder when it is made, writes them into every document as its 'PREF' form and its compact
// 'CPRF' record, and applies a section to its windows when the section's stamp is not -1.  The
// "Flash Graphics" flag lives in the registry value "Flash" as well as in the 'CNFG' chunk.
//
// Portable: the registry and the screen facts come through app/settings_platform.h.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class ChunkFramingCheck;
class K_Array;
class K_ColorPalettePane;
class K_CycleList;
class K_File;
class K_LightList;
class K_Stream;

// Section kinds (K_Settings::Section).
enum SettingsKind : std::int16_t {
    kSettingsEditor = 1,
    kSettingsNavigation = 2,
    kSettingsRender = 3,
    kSettingsDefaults = 4,
    kSettingsUnits = 5,
    kSettingsWindows = 6,
    kSettingsLighting = 7,
    kSettingsExport = 8,
    kSettingsSpare = 9,
    kSettingsConfig = 10,
    kSettingsPrint = 11,
};

// LoadOrSave modes.
inline constexpr std::int32_t kSettingsSave = 1;
inline constexpr std::int32_t kSettingsLoad = 5;

// The version word the settings form is written with, and the accepted range.
inline constexpr std::uint32_t kSettingsVersion = 0x01000000;

// The default unit: its code (1, inch) and its length in metres, set by K_Settings::Init.
extern std::int32_t gDefaultUnitCode;
extern double gDefaultUnitMeters;

// The length of one unit of `code` in metres (1 to 12; any other code, the custom unit 0
// included, gives 1).
double UnitToMeters(std::int32_t code);
// The size in pixels of a picture-size preset (1 to 9); presets 4 (the largest screen) and 5
// (the given view's extent) need `window`; any other case leaves the size unchanged.
void PictureSizeForPreset(std::int32_t preset, IntPoint* size, const IntRect* window);
// The aspect (horizontal, vertical) of film format 1 to 10; any other leaves it.  Always 0.
std::int32_t FilmFormatAspect(std::int32_t format, IntPoint* aspect);

class K_SettingsSection : public K_Object {
public:
    // The section's chunk data in the stream's direction: 0 or the stream's result.  The base
    // transfers nothing.
    virtual std::int32_t Transfer(K_Stream* stream);
    // The stamp becomes -1 and every field its default (subclasses call the base first).
    virtual void SetDefaults();
    // Frees what the section owns, then the section.
    virtual void Free();

    std::int32_t SetModified(std::int32_t stamp) { return modified_ = stamp; }
    std::int32_t Modified() const { return modified_; }
    // Stores a zero-filled copy of `text` (length plus one bytes) in *place; frees nothing.
    static void CopyName(char** place, const char* text);

protected:
    // Frees a copied name and empties the place.
    static void FreeName(char** place);

    std::int32_t modified_ = -1;
};

// Kind 1, 'PEDT': the editor aids and colours.
enum EditorAid : std::uint32_t {
    kAidShowRuler = 0x01,
    kAidShowGrid = 0x02,
    kAidShowDepth = 0x04,
    kAidShowOrigin = 0x08,
    kAidShowGuides = 0x10,
    kAidSnapToGrid = 0x20,
    kAidObjectClass = 0x40,
};
class K_EditorSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;

    RgbColor background;
    RgbColor grid;
    RgbColor ruler;
    RgbColor origin;
    RgbColor guide;
    RgbColor depth;
    std::uint32_t aidFlags = 0;
    std::uint32_t trackingMode = 0;  // 1 world, 2 view
};

// Kind 2, 'PNAV': the walk view's aids and lens.
class K_NavigationSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;

    std::uint32_t aidFlags = 0;  // 1 button down, 2 cross hair, 4 velocity grid, 8 collision
    std::int32_t aspectH = 0;
    std::int32_t aspectV = 0;
    std::uint16_t useAspect = 0;
    std::uint16_t filmFormat = 0;  // 0 custom, 1 to 10
    std::uint16_t lens = 0;        // focal length in millimetres
    std::uint16_t filmWidth = 0;   // millimetres
};

// Kind 3, 'PRND': the walk view's rendering.
class K_RenderSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;

    // The shading mode without the bits 0x1C that share its word.
    std::uint32_t ShadingMode() const { return shadingMode & ~0x1Cu; }

    std::uint32_t shadingMode = 0;  // 1 unshaded, 2 white, 3 shaded
    std::uint32_t drawingMode = 0;  // 1 fill, 2 frame, 4 both
    std::uint32_t openings = 0;     // 1 see in, 2 see out, 4 see through
    std::uint8_t blackAndWhitePrint = 0;
    std::uint8_t printFillOff = 0;
    std::uint8_t dithering = 0;
    std::uint8_t blendedTranslucency = 0;
};

// Kind 4, 'PDEF': what new objects and views start with.
class K_DefaultSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;
    void Free() override;
    // Home point (0, 0, h) and depth-to point (d, d, d) by the unit; clears the spare vector and
    // the depth-from point.
    void SetUnitDefaults(std::int32_t unitCode);

    K_Array* rulers = nullptr;  // owned RulerRecord pointers
    FixedVector3 spare;
    FixedVector3 home;
    K_CycleList* cycle = nullptr;  // owned; not transferred
    FixedVector3 depthFrom;
    FixedVector3 depthTo;
    RgbColor newObjectColour;
    K_ColorPalettePane* customColours = nullptr;  // owned
    char* names[3] = {nullptr, nullptr, nullptr};
    std::uint16_t sides = 0;
    std::uint16_t levels = 0;
};

// Kind 5, 'PUNT': the model's units.
class K_UnitSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;
    void Free() override;

    std::uint16_t unitCode = 0;  // 0 custom, 1 to 12 as UnitToMeters
    double metersPerUnit = 0;
    double modelUnitSize = 0;
    double worldSize = 0;  // the model unit size times 65536
    double customUnitSize = 0;
    char* customName = nullptr;
    char* customSymbol = nullptr;
    std::uint16_t promotable = 0;
};

// Kind 7, 'PMOD': the lighting model of new scenes.
class K_LightingSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;
    void Free() override;

    K_LightList* lights = nullptr;  // owned
    FixedVector3 first;
    FixedVector3 second;
    RgbColor background;
};

// Kind 9: a word and a byte that nothing reads; no chunk holds them.
class K_SpareSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;

    std::uint32_t word = 0;
    std::uint8_t byte = 0;
};

// One saved window: its rectangle in screen pixels, scroll origin, scale and window kind.
struct WindowPlacement {
    IntRect rect;
    IntPoint origin;
    Fixed scale = 0;
    std::int16_t kind = 0;

    // A zero-filled placement with rectangle 0, origin 0, scale 1.0, kind 0; null without memory.
    static WindowPlacement* New();
    void Init();
    void Free();
    void SetRect(const IntRect& r) { rect = r; }
    void SetScale(Fixed s) { scale = s; }
    void SetKind(std::int16_t k) { kind = k; }
    // 18 bytes: the rectangle as a short rect, the origin as a short point, the scale, the kind.
    // The short values read back sign-extended.
    std::int32_t Transfer(K_Stream* stream);
    // 1 when the rectangles or the kinds differ.
    std::int32_t Differs(const WindowPlacement& other) const;
};

// Kind 6, 'PWIN': the saved window placements and the screens they were saved on.
class K_WindowPlacements : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;
    void Free() override;

    // The four default placements (kinds 8, 12, 1, 7) from the usable screen and the front
    // frame (app/settings_platform.h).
    void SetDefaultPlacements();
    // Appends a new placement; 0, or a negative result without memory.
    std::int32_t Add(const IntRect& rect, Fixed scale, IntPoint origin, std::int16_t kind);
    void Clear();
    std::int32_t Count() const;
    WindowPlacement* At(std::int32_t index) const;
    // The last placement of a window kind, or null.
    WindowPlacement* FindKind(std::int16_t kind) const;
    // 1 when `screens` (count rectangles) equals the present screen devices' bounds.
    static std::int32_t SameScreens(const IntRect* screens, std::int32_t count);
    // Moves every placement onto the largest screen; 1.
    std::int32_t FitToScreens();

    K_Array* placements = nullptr;  // owned WindowPlacement pointers
};

// The Quake part of the export section: held in memory only.
struct QuakeExportOptions {
    char wadPath[260] = {};
    std::int32_t createBsp = 0;
    std::int32_t compileLight = 0;
    std::int32_t compileVis = 0;
    std::int32_t launchGame = 0;
    std::int32_t showWarnings = 0;
    std::int32_t unused = 0;
    std::int32_t removeTemporaryFiles = 0;
};

// Kind 8, 'TRNS': the options of the export, snapshot and movie writers.
class K_ExportSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;
    void Free() override;
    // The link to a credits file, in chunks of its own at the stream's position: 'KGRS' with
    // the link word and the credits mode, then 'KGRP' with the credits file's reference when a
    // file is linked and 'KGRT' with the credits text when one is held.  Reading takes the three
    // in any order from the chunks left at the stream's level (others are skipped); a damaged
    // chunk structure or a short chunk is an error that changes nothing.  A linked file that
    // cannot be found is asked for ("Forget" or "Locate") and dropped when it stays missing;
    // then mode 2 without a text and mode 3 without a file become mode 1.  What was read
    // replaces the whole link.  0 or the error.
    std::int32_t TransferCreditsLink(K_Stream* stream);

    std::uint16_t colourBy = 0;       // 1 object, 0 layer
    std::uint16_t useExtrusions = 0;  //
    std::uint16_t surfaceType = 0;    // 2 polyline, 1 3dface
    FixedVector3 viewDirection;
    std::uint16_t optionD = 0;
    std::uint16_t lineTermination = 0;  // 1 Macintosh, 2 PC, 3 Unix
    IntRect pictureRect;
    std::uint16_t colourDepth = 0;   // bits
    std::uint16_t firstFrame = 0;    // not stored
    std::uint16_t lastFrame = 0;     // not stored
    std::uint8_t pictureFormat = 0;  // 1 bitmap, 0 object
    std::uint16_t smoothPath = 0;
    std::uint16_t blackFrame = 0;
    std::uint16_t importSwitches = 0;
    std::uint16_t pictureSizePreset = 0;
    std::uint16_t lastExportKind = 0;
    std::uint16_t fillColour = 0;  // 1 none, 2 object, 3 white
    std::uint8_t colourFlag = 0;   // 1 colour, 0 grey
    std::uint16_t includePreview = 0;
    std::uint16_t optionJ = 0;
    std::uint16_t compression = 0;
    std::uint16_t frameRate = 0;
    std::uint16_t optionK = 0;
    std::uint16_t optionL = 0;
    std::uint16_t optionM = 0;
    Fixed optionN = 0;
    char textureExtension[256] = {};
    std::uint16_t optionP = 0;
    // Not stored in the chunk:
    std::int32_t publishTextures = 0;
    std::int32_t embedTexturesSwitch = 0;
    std::int32_t spareSwitch = 0;
    std::int32_t skipOpaqueFeatures = 0;
    std::int32_t publishTexturesAs = 0;  // 1 JPEG, 2 PNG
    std::int32_t publishGzip = 0;
    std::int32_t exportSounds = 0;
    std::int32_t optimiseSpaces = 0;
    std::int32_t compress = 0;
    QuakeExportOptions quake;
    std::uint32_t videoCompressor = 0;
    std::uint16_t videoQuality = 0;
    std::uint16_t creditsLink = 0;
    std::uint16_t creditsMode = 0;   // 1 none, 2 the text, 3 the file
    K_File* creditsFile = nullptr;   // owned
    K_Array* creditsText = nullptr;  // owned
    std::uint16_t embedTextures = 0;
};

// Kind 10, 'CNFG': the "Flash Graphics" flag, also kept in the registry.
class K_ConfigSettings : public K_SettingsSection {
public:
    std::int32_t Transfer(K_Stream* stream) override;
    void SetDefaults() override;
    // The registry value "Flash" into the flag (only a REG_SZ that could be read counts), then
    // the flag to the drawing layer; returns the drawing layer's answer.
    std::int32_t ReadRegistry();
    // The flag as "0" or "1" into the registry value (the key is never created), then to the
    // drawing layer.
    std::int32_t WriteRegistry();

    std::uint8_t flashGraphics = 0;
};

// Kind 11: the print margins; no chunk holds them.
class K_PrintSettings : public K_SettingsSection {
public:
    void SetDefaults() override;

    float margins[4] = {};        // right, left, top, bottom
    std::int32_t marginUnit = 0;  // 2 millimetres, else inches
    std::int32_t printMode = 0;
};

class K_Settings : public K_Object {
public:
    // The default unit, the eleven sections at their defaults, the last Preferences page 1.  0,
    // or -3 when a section cannot be made (the settings are then freed).
    std::int32_t Init();
    // Frees every section, then the settings.
    void Free();
    // The section of a kind, or null.
    K_SettingsSection* Section(std::int16_t kind) const;
    template <class T>
    T* SectionAs(std::int16_t kind) const {
        return static_cast<T*>(Section(kind));
    }
    K_EditorSettings* Editor() const { return editor_; }
    K_NavigationSettings* Navigation() const { return navigation_; }
    K_RenderSettings* Render() const { return render_; }
    K_DefaultSettings* Defaults() const { return defaults_; }
    K_UnitSettings* Units() const { return units_; }
    K_LightingSettings* Lighting() const { return lighting_; }
    K_WindowPlacements* Windows() const { return windows_; }
    K_ExportSettings* Export() const { return export_; }
    K_ConfigSettings* Config() const { return config_; }
    K_PrintSettings* Print() const { return print_; }

    // The whole settings as one 'FORM' chunk of form type 'KPRF'.  Reading enters the next
    // chunk and reads it only when it is a 'FORM'.  0, 1 for a version outside 0x01000000 to
    // 0x01FFFFFF, or the first failing transfer's result.
    std::int32_t Transfer(K_Stream* stream);
    // The form body (type, 'VERS', the section chunks; 'CNFG' only on streams that are not disk
    // files).
    std::int32_t TransferSections(K_Stream* stream);
    // The compact record that documents store as 'CPRF' (version 2).
    std::int32_t TransferRecord(K_Stream* stream);
    // Mode 5 loads the preferences file, then reads the registry flag; mode 1 saves them.  The
    // last file result; 0 when all went well.
    std::int32_t LoadOrSave(std::int32_t mode);
    // Makes these settings a copy of `other` through its form in a memory stream (so the copy
    // holds the "Flash Graphics" flag too).  0, or the first failing transfer's result.
    std::int32_t CopyFrom(K_Settings* other);
    std::int32_t ReadRegistryFlag() { return config_->ReadRegistry(); }
    std::int32_t WriteRegistryFlag() { return config_->WriteRegistry(); }

    static std::int32_t SelectZlib(K_Stream* stream);
    static std::int32_t SelectGzip(K_Stream* stream);
    // Between a document's memory body and its file, by the file stream's direction and
    // compression kind (1 zlib, 2 gzip); any other kind does nothing.  0 or the codec's result.
    // Reading checks the body's chunks with `framing` as they inflate, when given.
    static std::int32_t TransferCompressed(K_Stream* memoryStream, K_Stream* fileStream,
                                           ChunkFramingCheck* framing = nullptr);

    std::int32_t lastPreferencesPage = 1;

private:
    std::int32_t LoadFile();
    std::int32_t SaveFile();
    std::int32_t TransferSectionChunk(K_Stream* stream, std::uint32_t tag,
                                      K_SettingsSection* section);
    std::int32_t ReadSectionChunks(K_Stream* stream);

    K_EditorSettings* editor_ = nullptr;
    K_NavigationSettings* navigation_ = nullptr;
    K_RenderSettings* render_ = nullptr;
    K_DefaultSettings* defaults_ = nullptr;
    K_UnitSettings* units_ = nullptr;
    K_LightingSettings* lighting_ = nullptr;
    K_SpareSettings* spare_ = nullptr;
    K_WindowPlacements* windows_ = nullptr;
    K_ExportSettings* export_ = nullptr;
    K_ConfigSettings* config_ = nullptr;
    K_PrintSettings* print_ = nullptr;
};

// A new settings object, initialised; null without memory.  Free with K_Settings::Free.
K_Settings* NewSettings();

// Four-character tags of the settings form.
inline constexpr std::uint32_t kTagForm = 0x464F524D;  // 'FORM'
inline constexpr std::uint32_t kTagKprf = 0x4B505246;  // 'KPRF'
inline constexpr std::uint32_t kTagCprf = 0x43505246;  // 'CPRF'
