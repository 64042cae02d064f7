// What the Preferences pages show and store: each page's values read from a settings section and
// written back, the stamps a write sets, and the values a page refuses.
#include "app/preferences_page_values.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/preferences_fields.h"
#include "app/settings.h"

namespace {

// Each test makes a settings section with its defaults, reads it into a page's values, edits them
// as a user would, writes them back and checks both the stored fields and the section's Modified
// stamp. A read comes before each write, because the write is given the whole page and the fields
// left unedited must still agree with the section. Stamps are set to a known number just before
// the write being judged, so what is found afterwards can be put down to that write. The rendering
// tests share one config section between several reads and writes, so their order matters there.
struct SectionFree {
    void operator()(K_SettingsSection* section) const { section->Free(); }
};

// A section with its defaults, freed with the section's own Free.
template <class Section>
std::unique_ptr<Section, SectionFree> NewSection() {
    // SetDefaults runs before the section is handed out, so a test changes just the fields it
    // cares about and compares the rest with known defaults.
    auto* section = new Section;
    section->SetDefaults();
    return std::unique_ptr<Section, SectionFree>(section);
}

}  // namespace

TEST(PreferencesPageValues, TheEditorPagesBoxesAndSwatchesFollowTheirFlagsAndColours) {
    // The order here is the order of the page's boxes: one index picks both the flag and the box,
    // so a reordered entry fails the comparison below.
    const std::uint32_t flags[EditorPageValues::kAidCount] = {
        kAidShowRuler,  kAidShowGrid,   kAidShowDepth,  kAidShowGuides,
        kAidShowOrigin, kAidSnapToGrid, kAidObjectClass};
    auto editor = NewSection<K_EditorSettings>();
    for (std::int32_t i = 0; i < EditorPageValues::kAidCount; ++i) {
        SCOPED_TRACE(i);
        // The whole word is assigned, so exactly one flag is set and exactly one box, j equal to
        // i, may be ticked.
        editor->aidFlags = flags[i];
        EditorPageValues values;
        ReadEditorPage(*editor, &values);
        for (std::int32_t j = 0; j < EditorPageValues::kAidCount; ++j)
            EXPECT_EQ(values.aids[j], i == j);
        values.aids[i] = false;
        // The remainder wraps the last box round to box 0. Comparing the whole word afterwards
        // shows that the write clears the old flag as well as setting the new one.
        values.aids[(i + 1) % EditorPageValues::kAidCount] = true;
        WriteEditorPage(values, editor.get());
        EXPECT_EQ(editor->aidFlags, flags[(i + 1) % EditorPageValues::kAidCount]);
    }
    // The red parts 1 and 6 tell the swatches apart: the ruler must land in colours[0] and the
    // background in colours[5].
    editor->ruler = RgbColor{1, 0, 0};
    editor->background = RgbColor{6, 0, 0};
    editor->trackingMode = 2;
    EditorPageValues values;
    ReadEditorPage(*editor, &values);
    EXPECT_FALSE(values.world);
    EXPECT_TRUE(values.view);
    EXPECT_EQ(values.colours[0], (RgbColor{1, 0, 0}));
    EXPECT_EQ(values.colours[5], (RgbColor{6, 0, 0}));
    // Written back unchanged, the page still sets the stamp; World chosen makes tracking 1.
    values.world = true;
    // Swatch 3 belongs to the guide colour, checked below through the section's own field.
    values.colours[3] = RgbColor{4, 4, 4};
    editor->SetModified(0);
    WriteEditorPage(values, editor.get());
    // The view choice read earlier is still true here, so the result also shows that world wins
    // when both are set.
    EXPECT_EQ(editor->trackingMode, 1u);
    EXPECT_EQ(editor->guide, (RgbColor{4, 4, 4}));
    EXPECT_EQ(editor->Modified(), 1);
}

TEST(PreferencesPageValues, TheRenderingPageStampsOnlyAChangeAndTakesTheFlashWithTheRasterizer) {
    auto render = NewSection<K_RenderSettings>();
    auto config = NewSection<K_ConfigSettings>();
    config->flashGraphics = 1;
    // 5 is binary 101, so boxes 0 and 2 are ticked and box 1 is clear.
    render->openings = 5;
    // The section stores the opposite of the box: 1 here must show as an unticked print fill.
    render->printFillOff = 1;
    RenderingPageValues values;
    ReadRenderingPage(*render, *config, false, &values);
    EXPECT_FALSE(values.flash);  // no rasteriser: the box shows off
    EXPECT_FALSE(values.printFill);
    EXPECT_TRUE(values.openings[0]);
    EXPECT_FALSE(values.openings[1]);
    EXPECT_TRUE(values.openings[2]);
    // This second read also prepares the unchanged write below. With flash still false from the
    // first read, that write would store 0 over the 1 in the config section and stamp it.
    ReadRenderingPage(*render, *config, true, &values);
    EXPECT_TRUE(values.flash);

    // Unchanged: neither stamp.
    render->SetModified(-1);
    // -1 is a marker that neither an unchanged write (0) nor a changing one (1) leaves behind. The
    // render section's stamp goes to 0 all the same, while the config section keeps its -1 because
    // nothing in it was written.
    config->SetModified(-1);
    WriteRenderingPage(values, true, render.get(), config.get());
    EXPECT_EQ(render->Modified(), 0);
    EXPECT_EQ(config->Modified(), -1);

    // Each case makes one edit and has its own check of the stored field, so a stamp of 1 can be
    // traced to that edit alone. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    struct Case {
        const char* what;
        void (*change)(RenderingPageValues*);
        bool (*took)(const K_RenderSettings&);
    };
    const Case cases[] = {
        {"print fill", [](RenderingPageValues* v) { v->printFill = true; },
         [](const K_RenderSettings& r) { return r.printFillOff == 0; }},
        {"see out", [](RenderingPageValues* v) { v->openings[1] = true; },
         [](const K_RenderSettings& r) { return r.openings == 7u; }},
        {"shading", [](RenderingPageValues* v) { v->shadingItem = 2; },
         [](const K_RenderSettings& r) { return r.shadingMode == ShadingModeOfItem(2); }},
        {"drawing", [](RenderingPageValues* v) { v->drawingItem = 3; },
         [](const K_RenderSettings& r) { return r.drawingMode == DrawingModeOfItem(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto changed = NewSection<K_RenderSettings>();
        // The starting values make every edit a real change: ticking box 1 turns 5 into 5 + 2 = 7,
        // print fill goes from off to on, and both modes start at item 1 while the cases choose
        // items 2 and 3.
        changed->openings = 5;
        changed->printFillOff = 1;
        changed->shadingMode = ShadingModeOfItem(1);
        changed->drawingMode = DrawingModeOfItem(1);
        RenderingPageValues edited;
        ReadRenderingPage(*changed, *config, true, &edited);
        c.change(&edited);
        WriteRenderingPage(edited, true, changed.get(), config.get());
        EXPECT_TRUE(c.took(*changed));
        EXPECT_EQ(changed->Modified(), 1);
    }

    // Item 0 leaves the modes; the flash box is written only with the rasteriser.
    const std::uint32_t shading = render->shadingMode, drawing = render->drawingMode;
    values.shadingItem = 0;
    values.drawingItem = 0;
    values.flash = false;
    // The same values are written twice. Without the rasteriser the cleared flash box is ignored
    // and flashGraphics stays 1; the second write, with it, stores 0 and stamps the config
    // section.
    WriteRenderingPage(values, false, render.get(), config.get());
    EXPECT_EQ(render->shadingMode, shading);
    EXPECT_EQ(render->drawingMode, drawing);
    EXPECT_EQ(config->flashGraphics, 1);
    WriteRenderingPage(values, true, render.get(), config.get());
    EXPECT_EQ(config->flashGraphics, 0);
    EXPECT_EQ(config->Modified(), 1);
}

TEST(PreferencesPageValues, TheNavigationPageRefusesFieldsOutOfRangeAndTypedAspectsGoCustom) {
    auto navigation = NewSection<K_NavigationSettings>();
    NavigationPageValues values;
    ReadNavigationPage(*navigation, &values);
    EXPECT_EQ(values.filmWidth, "35");
    EXPECT_EQ(values.lens, "15");
    EXPECT_EQ(values.formatItem, 6);
    EXPECT_EQ(values.aspectH, "133");
    EXPECT_TRUE(values.aids[0]);
    EXPECT_TRUE(values.aids[1]);
    EXPECT_FALSE(values.aids[2]);
    // The defaults written back change nothing, even the lens below its range.
    navigation->SetModified(-1);
    WriteNavigationPage(values, navigation.get());
    EXPECT_EQ(navigation->Modified(), 0);
    EXPECT_EQ(navigation->lens, 15);

    // Format 0 and numbers with no item of their own in the list all show as the custom item.
    for (std::uint16_t format : {std::uint16_t{0}, std::uint16_t{11}, std::uint16_t{40}}) {
        navigation->filmFormat = format;
        ReadNavigationPage(*navigation, &values);
        EXPECT_EQ(values.formatItem, kCustomFilmItem) << format;
    }

    struct Case {
        const char* film;
        const char* lens;
        std::uint16_t filmWidth, lensWidth;
    };
    // The two fields are judged separately: in the second row film 19 is refused and the default
    // 35 stays, while lens 16 is taken. Text that is no number and empty text are refused like a
    // number out of range.
    const Case cases[] = {
        {"50", "200", 50, 200}, {"19", "16", 35, 16}, {"226", "500", 35, 15}, {"x", "", 35, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.film);
        // A fresh section for each case keeps an accepted value from passing for the default that
        // a refused field should leave.
        auto fresh = NewSection<K_NavigationSettings>();
        ReadNavigationPage(*fresh, &values);
        values.filmWidth = c.film;
        values.lens = c.lens;
        WriteNavigationPage(values, fresh.get());
        EXPECT_EQ(fresh->filmWidth, c.filmWidth);
        EXPECT_EQ(fresh->lens, c.lensWidth);
    }

    // A format's aspect typed over becomes "Custom" with the typed aspect.
    auto typed = NewSection<K_NavigationSettings>();
    ReadNavigationPage(*typed, &values);
    values.formatItem = 1;
    values.aspectH = "7";
    values.aspectV = "3";
    values.aids[3] = true;
    WriteNavigationPage(values, typed.get());
    EXPECT_EQ(typed->filmFormat, 0);
    EXPECT_EQ(typed->aspectH, 7);
    EXPECT_EQ(typed->aspectV, 3);
    // Boxes 0 and 1 are ticked by default and box 3 was added: 1 + 2 + 8 = 11.
    EXPECT_EQ(typed->aidFlags, 11u);
    EXPECT_EQ(typed->Modified(), 1);
}

TEST(PreferencesPageValues, TheDefaultsPageShowsTwoDecimalsAndKeepsRefusedFields) {
    auto defaults = NewSection<K_DefaultSettings>();
    // The coordinates are 16.16 fixed point: 0x18000 / 65536 = 1.5 and -0x20000 / 65536 = -2. They
    // fill the fields from 3 on, while sides and levels, fields 9 and 10, are shown as whole
    // numbers.
    defaults->depthTo = FixedVector3{0x18000, -0x20000, 0};
    defaults->sides = 8;
    defaults->levels = 4;
    DefaultsPageValues values;
    ReadDefaultsPage(*defaults, &values);
    EXPECT_EQ(values.fields[3], "1.50");
    EXPECT_EQ(values.fields[4], "-2.00");
    EXPECT_EQ(values.fields[9], "8");
    EXPECT_EQ(values.fields[10], "4");
    defaults->SetModified(-1);
    WriteDefaultsPage(values, defaults.get());
    EXPECT_EQ(defaults->Modified(), 0);

    struct Case {
        std::int32_t field;
        const char* text;
        bool changed;
    };
    // Sides refuse 2 but take 63, levels refuse 64 but take 3, and a coordinate may be negative.
    // 40000 is more than a signed 16.16 number can hold, whose whole part ends at 32767.
    const Case cases[] = {{0, "2.25", true},   {8, "-1", true},   {9, "2", false},
                          {9, "63", true},     {10, "64", false}, {10, "3", true},
                          {6, "40000", false}, {7, "abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto section = NewSection<K_DefaultSettings>();
        section->sides = 8;
        section->levels = 4;
        DefaultsPageValues edited;
        ReadDefaultsPage(*section, &edited);
        edited.fields[c.field] = c.text;
        WriteDefaultsPage(edited, section.get());
        EXPECT_EQ(section->Modified(), c.changed ? 1 : 0);
    }
    values.fields[0] = "2.25";
    WriteDefaultsPage(values, defaults.get());
    // 2.25 * 65536 = 147456, which is 0x24000.
    EXPECT_EQ(defaults->depthFrom.x, 0x24000);
}

TEST(PreferencesPageValues, TheUnitsPageTakesTheCustomUnitOnlyWhenItWasShown) {
    auto units = NewSection<K_UnitSettings>();
    // Code 0 selects the custom unit, so its name, symbol and size are shown for editing.
    units->unitCode = 0;
    units->customUnitSize = 2.0;
    UnitsPageValues values;
    // Remembers what the read put on the page, and the write needs it back, so each write must
    // follow a read of the same section.
    UnitsPageShown shown;
    ReadUnitsPage(*units, &values, &shown);
    EXPECT_EQ(values.unitItem, kCustomUnitItem);
    EXPECT_TRUE(values.custom);
    EXPECT_EQ(shown.unitCode, 0);
    EXPECT_EQ(values.customName, "Custom Name");
    EXPECT_EQ(values.symbol, "cu");
    EXPECT_EQ(values.customSize, "2.000000");
    EXPECT_EQ(values.size, "1.000000");
    // The world field is the model's unit size times 65536, so size 1 shows as 65536.
    EXPECT_EQ(values.world, "65536.000000");

    values.customSize = "3";
    values.customSymbol = "zz";
    // The world text still holds the old 65536, yet the edited size decides and the stored world
    // size follows it: 0.5 * 65536 = 32768.
    values.size = "0.5";
    units->SetModified(0);
    WriteUnitsPage(values, shown, units.get());
    EXPECT_EQ(units->customUnitSize, 3.0);
    EXPECT_STREQ(units->customSymbol, "zz");
    EXPECT_EQ(units->modelUnitSize, 0.5);
    EXPECT_EQ(units->worldSize, 0.5 * 65536.0);
    EXPECT_EQ(units->metersPerUnit, 1.5);  // the custom unit's size in metres times the model's
    EXPECT_EQ(units->Modified(), 1);

    // A unit of the list: the custom fields are not taken, and the world field typed over sets
    // the size.
    const std::int32_t code = UnitCodeOfItem(1);
    units->unitCode = static_cast<std::uint16_t>(code);
    ReadUnitsPage(*units, &values, &shown);
    EXPECT_FALSE(values.custom);
    EXPECT_EQ(shown.unitCode, code);
    EXPECT_EQ(values.symbol, UnitSymbolOfCode(code));
    values.customSize = "9";
    // Now the size text is left alone and the world text is edited, so the size is worked out
    // backwards: 131072 / 65536 = 2.
    values.world = "131072";
    WriteUnitsPage(values, shown, units.get());
    EXPECT_EQ(units->customUnitSize, 3.0);
    EXPECT_EQ(units->modelUnitSize, 2.0);
    EXPECT_EQ(units->metersPerUnit, UnitToMeters(code) * 2.0);

    // Refused sizes leave the old one.
    ReadUnitsPage(*units, &values, &shown);
    // Both fields are edited and both refused, a negative number as well as text that is no
    // number, so neither can replace the size 2 set above.
    values.size = "-1";
    values.world = "abc";
    WriteUnitsPage(values, shown, units.get());
    EXPECT_EQ(units->modelUnitSize, 2.0);
}
