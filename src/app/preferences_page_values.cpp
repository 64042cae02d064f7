/*
 * Copies settings sections into plain page values of checks, pop-up items and texts, and copies
 * edited values back in place. Each page has a read and a write that walk the same index order, so
 * a table or loop changed on one side has to change on the other. Writes start from the section's
 * present values, so a refused text simply leaves its target untouched. The rendering, navigation
 * and defaults writes compare the section before and after to choose the stamp, while the editor
 * and units writes stamp unconditionally. The units write also needs the shown record that its
 * read filled.
 */
#include "app/preferences_page_values.h"

#include <cstdio>
#include <tuple>

#include "app/preferences_fields.h"
#include "app/settings.h"
#include "core/memory.h"
#include "math/fixed.h"

namespace {

// The editor page's aid boxes and swatches, in the order shown.
constexpr std::uint32_t kEditorAidFlags[EditorPageValues::kAidCount] = {
    kAidShowRuler,  kAidShowGrid,   kAidShowDepth,  kAidShowGuides,
    kAidShowOrigin, kAidSnapToGrid, kAidObjectClass};
// Pointers to members let one index reach the same colour for reading and writing; the order must
// match kEditorSwatches, whose captions label these entries.
constexpr RgbColor K_EditorSettings::*kEditorColours[EditorPageValues::kColourCount] = {
    &K_EditorSettings::ruler, &K_EditorSettings::grid,   &K_EditorSettings::depth,
    &K_EditorSettings::guide, &K_EditorSettings::origin, &K_EditorSettings::background};

std::string NumberText(std::int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
    return text;
}

// The format must consume exactly one double. A longer result is cut to 63 characters rather than
// overrunning the buffer.
std::string RealText(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Sets or clears `bit` of `flags`.
template <class Flags>
void StoreBit(bool set, Flags bit, Flags* flags) {
    *flags = static_cast<Flags>(set ? *flags | bit : *flags & ~bit);
}

// A 16-bit setting through a ranged field.
void StoreRanged16(const std::string& text, std::int32_t minimum, std::int32_t maximum,
                   std::uint16_t* value) {
    // The parse works on a 32-bit copy because StoreRangedField has no unsigned 16-bit form. The
    // cast back loses nothing as long as the limits passed fit 16 bits; the largest used here is
    // 499.
    std::int32_t wide = *value;
    if (StoreRangedField(text.c_str(), minimum, maximum, &wide))
        *value = static_cast<std::uint16_t>(wide);
}

// A section's name becomes a copy of `text`; the section owns its names, so the old one is freed.
void ReplaceName(char** place, const std::string& text) {
    // Kept before CopyName puts the new pointer in the same place, since the old block could not
    // be reached for freeing afterwards.
    char* old = *place;
    K_SettingsSection::CopyName(place, text.c_str());
    FreeBlock(old);
}

}  // namespace

// ---- page 1, "Editor" --------------------------------------------------------------------------

void ReadEditorPage(const K_EditorSettings& editor, EditorPageValues* values) {
    for (std::int32_t i = 0; i < EditorPageValues::kAidCount; ++i)
        values->aids[i] = (editor.aidFlags & kEditorAidFlags[i]) != 0;
    values->world = editor.trackingMode == 1;
    values->view = editor.trackingMode == 2;
    for (std::int32_t i = 0; i < EditorPageValues::kColourCount; ++i)
        values->colours[i] = editor.*kEditorColours[i];
}

void WriteEditorPage(const EditorPageValues& values, K_EditorSettings* editor) {
    // Built from zero instead of through StoreBit, so a bit that belongs to none of the seven
    // boxes does not survive a write.
    std::uint32_t flags = 0;
    for (std::int32_t i = 0; i < EditorPageValues::kAidCount; ++i)
        if (values.aids[i]) flags |= kEditorAidFlags[i];
    editor->aidFlags = flags;
    // Only the world radio is consulted: with neither radio set, as after reading a mode other
    // than 1 or 2, the view mode 2 is stored.
    editor->trackingMode = values.world ? 1 : 2;
    for (std::int32_t i = 0; i < EditorPageValues::kColourCount; ++i)
        editor->*kEditorColours[i] = values.colours[i];
    editor->SetModified(1);
}

// ---- page 2, "Rendering" -----------------------------------------------------------------------

void ReadRenderingPage(const K_RenderSettings& render, const K_ConfigSettings& config,
                       bool rasterizer, RenderingPageValues* values) {
    values->shadingItem = ShadingItemOfMode(render.ShadingMode());
    values->drawingItem = DrawingItemOfMode(render.drawingMode);
    // Without the rasteriser the box reads as off whatever the configuration holds; the write then
    // skips it, so the stored setting survives.
    values->flash = rasterizer && config.flashGraphics != 0;
    values->dithering = render.dithering != 0;
    values->blackAndWhite = render.blackAndWhitePrint != 0;
    // The section stores the opposite sense: printFillOff 0 gives a ticked box, and the write
    // inverts it again.
    values->printFill = render.printFillOff == 0;
    values->blended = render.blendedTranslucency != 0;
    // Box i is bit i, so openings 5 (binary 101) ticks the first and third boxes.
    for (std::int32_t i = 0; i < 3; ++i)
        values->openings[i] = (render.openings & (1u << i)) != 0;
}

void WriteRenderingPage(const RenderingPageValues& values, bool rasterizer,
                        K_RenderSettings* render, K_ConfigSettings* config) {
    // The tuple holds copies, so the first snapshot stays intact while the fields are overwritten.
    // A setting added to this page must be listed here too, or changing it will not set the stamp.
    // The flash setting is absent because it belongs to the configuration, which has its own
    // stamp.
    const auto valuesOf = [](const K_RenderSettings* r) {
        return std::make_tuple(r->shadingMode, r->drawingMode, r->openings, r->dithering,
                               r->blackAndWhitePrint, r->printFillOff, r->blendedTranslucency);
    };
    const auto before = valuesOf(render);
    // Item 1 gives mode 3 and is stored; item 0 gives 0, which fails the test and keeps the
    // present mode.
    if (const std::uint32_t mode = ShadingModeOfItem(values.shadingItem))
        render->shadingMode = mode;
    if (rasterizer) {
        const std::uint8_t flash = values.flash ? 1 : 0;
        if (flash != config->flashGraphics) {
            config->flashGraphics = flash;
            config->SetModified(1);
        }
    }
    render->dithering = values.dithering ? 1 : 0;
    render->blackAndWhitePrint = values.blackAndWhite ? 1 : 0;
    render->printFillOff = values.printFill ? 0 : 1;
    render->blendedTranslucency = values.blended ? 1 : 0;
    if (const std::uint32_t mode = DrawingModeOfItem(values.drawingItem))
        render->drawingMode = mode;
    for (std::int32_t i = 0; i < 3; ++i)
        StoreBit(values.openings[i], 1u << i, &render->openings);
    render->SetModified(before != valuesOf(render) ? 1 : 0);
}

// ---- page 3, "Navigation" ----------------------------------------------------------------------

void ReadNavigationPage(const K_NavigationSettings& navigation, NavigationPageValues* values) {
    for (std::int32_t i = 0; i < 4; ++i)
        values->aids[i] = (navigation.aidFlags & (1u << i)) != 0;
    values->filmWidth = NumberText(navigation.filmWidth);
    values->lens = NumberText(navigation.lens);
    const std::int32_t format = navigation.filmFormat;
    // Formats 1 to 10 are their own items; anything else, 0 included, shows as 11, which the write
    // turns back into 0.
    values->formatItem = format >= 1 && format < kCustomFilmItem ? format : kCustomFilmItem;
    values->aspectH = NumberText(navigation.aspectH);
    values->aspectV = NumberText(navigation.aspectV);
    values->useAspect = navigation.useAspect != 0;
}

void WriteNavigationPage(const NavigationPageValues& values, K_NavigationSettings* navigation) {
    const auto valuesOf = [](const K_NavigationSettings* n) {
        return std::make_tuple(n->aidFlags, n->filmWidth, n->lens, n->useAspect, n->filmFormat,
                               n->aspectH, n->aspectV);
    };
    const auto before = valuesOf(navigation);
    for (std::int32_t i = 0; i < 4; ++i)
        StoreBit(values.aids[i], 1u << i, &navigation->aidFlags);
    StoreRanged16(values.filmWidth, kFilmWidthMinimum, kFilmWidthMaximum, &navigation->filmWidth);
    StoreRanged16(values.lens, kLensMinimum, kLensMaximum, &navigation->lens);
    navigation->useAspect = values.useAspect ? 1 : 0;
    const std::int32_t item = values.formatItem;
    const std::int32_t chosen = item >= 1 && item < kCustomFilmItem ? item : 0;
    // Seeded with the stored aspect so that a field that does not parse keeps its old number.
    // ResolveFilmFormat fills it in, so the copies back into the section must follow that call.
    IntPoint aspect;
    aspect.Set(navigation->aspectH, navigation->aspectV);
    navigation->filmFormat = static_cast<std::uint16_t>(
        ResolveFilmFormat(chosen, values.aspectH.c_str(), values.aspectV.c_str(), &aspect));
    navigation->aspectH = aspect.h;
    navigation->aspectV = aspect.v;
    navigation->SetModified(before != valuesOf(navigation) ? 1 : 0);
}

// ---- page 4, new-object defaults ---------------------------------------------------------------

void ReadDefaultsPage(const K_DefaultSettings& defaults, DefaultsPageValues* values) {
    // Point p and axis share field 3 * p + axis: the depth-to point's z is 3 * 1 + 2 = 5. The
    // write lists the points in the same order.
    const FixedVector3* points[3] = {&defaults.depthFrom, &defaults.depthTo, &defaults.home};
    for (std::int32_t p = 0; p < 3; ++p)
        for (std::int32_t axis = 0; axis < 3; ++axis)
            values->fields[3 * p + axis] = RealText("%.2lf", FixedToDouble((*points[p])[axis]));
    values->fields[9] = NumberText(defaults.sides);
    values->fields[10] = NumberText(defaults.levels);
}

void WriteDefaultsPage(const DefaultsPageValues& values, K_DefaultSettings* defaults) {
    FixedVector3* points[3] = {&defaults->depthFrom, &defaults->depthTo, &defaults->home};
    // Copies of the vectors, because the pointers above lead to the live section that the loop
    // below changes.
    const FixedVector3 before[3] = {*points[0], *points[1], *points[2]};
    const std::uint16_t sides = defaults->sides, levels = defaults->levels;
    for (std::int32_t p = 0; p < 3; ++p)
        for (std::int32_t axis = 0; axis < 3; ++axis)
            StoreCoordinateField(values.fields[3 * p + axis].c_str(), &(*points[p])[axis]);
    StoreRanged16(values.fields[9], kSidesMinimum, kSidesMaximum, &defaults->sides);
    StoreRanged16(values.fields[10], kLevelsMinimum, kLevelsMaximum, &defaults->levels);
    bool changed = sides != defaults->sides || levels != defaults->levels;
    for (std::int32_t p = 0; p < 3; ++p)
        changed = changed || !(before[p] == *points[p]);
    defaults->SetModified(changed ? 1 : 0);
}

// ---- page 5, units -----------------------------------------------------------------------------

void ReadUnitsPage(const K_UnitSettings& units, UnitsPageValues* values, UnitsPageShown* shown) {
    values->unitItem = UnitItemOfCode(units.unitCode);
    values->custom = values->unitItem == kCustomUnitItem;
    // A code without an item also counts as custom and is recorded as 0, so the write's test
    // agrees with what the page displayed.
    shown->unitCode = values->custom ? 0 : units.unitCode;
    values->symbol = UnitSymbolOfCode(units.unitCode);
    if (values->custom) {
        values->customName = units.customName ? units.customName : "";
        values->customSymbol = units.customSymbol ? units.customSymbol : "";
        values->customSize = RealText("%lf", units.customUnitSize);
        values->symbol = values->customSymbol;
    }
    // Both size texts are kept as shown so that the write can spot typing by comparison. An
    // untouched size of 0.0000004 shows as "0.000000" yet keeps its full value.
    shown->size = RealText("%lf", units.modelUnitSize);
    shown->world = RealText("%lf", units.modelUnitSize * 65536.0);
    values->size = shown->size;
    values->world = shown->world;
    values->promotable = units.promotable != 0;
}

void WriteUnitsPage(const UnitsPageValues& values, const UnitsPageShown& shown,
                    K_UnitSettings* units) {
    const std::int32_t code = UnitCodeOfItem(values.unitItem);
    units->unitCode = static_cast<std::uint16_t>(code);
    // Tests the unit that was shown, not the newly chosen one. On a switch to the custom unit its
    // fields were not loaded yet, and taking them would overwrite the saved names; on a switch
    // away, what was typed is still kept.
    if (shown.unitCode == 0) {
        double size = 0;
        // Reads a leading number, so "2.5 m" gives 2.5; zero, a negative number or no number keeps
        // the old size.
        if (std::sscanf(values.customSize.c_str(), "%lf", &size) == 1 && size > 0)
            units->customUnitSize = size;
        ReplaceName(&units->customName, values.customName);
        ReplaceName(&units->customSymbol, values.customSymbol);
    }
    units->modelUnitSize =
        ResolveModelUnitSize(values.size.c_str(), shown.size.c_str(), values.world.c_str(),
                             shown.world.c_str(), units->modelUnitSize);
    // Derived from the size just resolved, whichever field supplied it: typing 32768 into "World:"
    // alone gives size 0.5 and world size 32768.
    units->worldSize = units->modelUnitSize * 65536.0;
    // The custom unit's length is its own size in metres.
    const double meters = code == 0 ? units->customUnitSize : UnitToMeters(code);
    // A custom unit of 0.5 metres with model size 2 gives 1 metre per unit. Both factors must
    // already be updated above.
    units->metersPerUnit = meters * units->modelUnitSize;
    units->promotable = values.promotable ? 1 : 0;
    units->SetModified(1);
}
