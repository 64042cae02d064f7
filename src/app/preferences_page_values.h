// What the Preferences pages show, as their controls hold it (checks, pop-up items, field
// texts): read from a working settings section, and written back into it with the section's
// stamp.  A value that is refused leaves the old one (the fields' rules in preferences_fields.h).
// The pages (preferences_pages.h) move these values between them and their controls.  Portable.
#pragma once

#include <cstdint>
#include <string>

#include "math/int_types.h"

class K_ConfigSettings;
class K_DefaultSettings;
class K_EditorSettings;
class K_NavigationSettings;
class K_RenderSettings;
class K_UnitSettings;

// The film format pop-up: items 1 to 10 the formats, 11 "Custom".
inline constexpr std::int32_t kFilmFormatItemCount = 11;
inline constexpr std::int32_t kCustomFilmItem = 11;

// Page 1, "Editor": the aid boxes in the order shown (Ruler, Grid, Depth, Guides, Origin, Snap
// to Grid, Object Class), the tracking radios, and the swatches' colours in the order shown
// (Ruler, Grid, Depth, Guide, Origin, Background).  The stamp always becomes 1.
struct EditorPageValues {
    static constexpr std::int32_t kAidCount = 7;
    static constexpr std::int32_t kColourCount = 6;
    bool aids[kAidCount] = {};
    bool world = false;
    bool view = false;
    RgbColor colours[kColourCount] = {};
};
void ReadEditorPage(const K_EditorSettings& editor, EditorPageValues* values);
void WriteEditorPage(const EditorPageValues& values, K_EditorSettings* editor);

// Page 2, "Rendering": the pop-ups' items (0: the choice is left as it is), and the boxes.  The
// "Flash Graphics" box reads and writes the configuration only with the rasteriser; the stamps
// become 1 when a value changed, else 0 (the configuration's only when the flash changed).
struct RenderingPageValues {
    std::int32_t shadingItem = 0;
    std::int32_t drawingItem = 0;
    bool flash = false;
    bool dithering = false;
    bool blackAndWhite = false;
    bool printFill = false;
    bool blended = false;
    bool openings[3] = {};  // "See In", "See Out", "See Through"
};
void ReadRenderingPage(const K_RenderSettings& render, const K_ConfigSettings& config,
                       bool rasterizer, RenderingPageValues* values);
void WriteRenderingPage(const RenderingPageValues& values, bool rasterizer,
                        K_RenderSettings* render, K_ConfigSettings* config);

// Page 3, "Navigation": the aid boxes (Button Down, Cross Hair, Velocity Grid, Collision
// Detect), the film and lens fields, the film format's item and its aspect fields, and the
// "Aspect Ratio" box.  A format typed over becomes "Custom".  The stamp becomes 1 when a value
// changed, else 0.
struct NavigationPageValues {
    bool aids[4] = {};
    std::string filmWidth;
    std::string lens;
    std::int32_t formatItem = kCustomFilmItem;
    std::string aspectH;
    std::string aspectV;
    bool useAspect = false;
};
void ReadNavigationPage(const K_NavigationSettings& navigation, NavigationPageValues* values);
void WriteNavigationPage(const NavigationPageValues& values, K_NavigationSettings* navigation);

// Page 4, the new-object defaults: fields 0 to 2 the depth-from point, 3 to 5 the depth-to point,
// 6 to 8 the home point (x, y, z each, "%.2lf"), 9 sides, 10 levels.  The stamp becomes 1 when a
// value changed, else 0.
struct DefaultsPageValues {
    static constexpr std::int32_t kFieldCount = 11;
    std::string fields[kFieldCount];
};
void ReadDefaultsPage(const K_DefaultSettings& defaults, DefaultsPageValues* values);
void WriteDefaultsPage(const DefaultsPageValues& values, K_DefaultSettings* defaults);

// Page 5, the units: the unit pop-up's item, the model unit's "Size:" and "World:" fields with
// the symbol beside them, the custom unit's fields (shown for the custom unit) and the
// "Promotable" box.  The stamp always becomes 1.
struct UnitsPageValues {
    std::int32_t unitItem = 0;
    std::string size;
    std::string world;
    std::string symbol;
    bool custom = false;
    std::string customName;
    std::string customSymbol;
    std::string customSize;
    bool promotable = false;
};
// What the units page showed when it was read, against which a write tells the fields typed
// over: the unit's code (0 the custom unit, -1 nothing read) and the size texts.
struct UnitsPageShown {
    std::int32_t unitCode = -1;
    std::string size;
    std::string world;
};
void ReadUnitsPage(const K_UnitSettings& units, UnitsPageValues* values, UnitsPageShown* shown);
// The custom unit's fields are taken only when the custom unit was shown; the model unit size
// as ResolveModelUnitSize, the world size and metres per unit follow it.
void WriteUnitsPage(const UnitsPageValues& values, const UnitsPageShown& shown,
                    K_UnitSettings* units);
