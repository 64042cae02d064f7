// The rules of the Quake Object Properties pages: the class list's rows, the spawn-flag controls
// a kind shows and the bits they store, what each page loads and stores, and the values a list
// cannot show, which storing keeps.
#include "quake/quake_property_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quake/writer/quake_entity.h"

namespace {

// The dialog's defaults with another kind; a test then sets just the values it is about.
QuakeEntityRecord RecordOfKind(std::int32_t kind) {
    QuakeEntityRecord record = DialogDefaultQuakeRecord();
    record.entityKind = kind;
    return record;
}

// Collects the labels in control order and skips hidden controls, so a position in the result is
// not a control index.
std::vector<std::string> ShownCheckLabels(const SpawnFlagControls& spawn) {
    std::vector<std::string> labels;
    for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
        if (spawn.checkShown[i]) labels.emplace_back(spawn.checkLabel[i]);
    return labels;
}

// As for the check boxes, positions and indexes differ: for kind 74 "Down First" comes second in
// this list but is radio control 3.
std::vector<std::string> ShownRadioLabels(const SpawnFlagControls& spawn) {
    std::vector<std::string> labels;
    for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
        if (spawn.radioShown[i]) labels.emplace_back(spawn.radioLabel[i]);
    return labels;
}

TEST(QuakePropertyRules, TheClassListHas87RowsMappedBothWays) {
    EXPECT_STREQ(QuakeClassRowName(1), "Geometry");
    EXPECT_STREQ(QuakeClassRowName(2), "Cells");
    EXPECT_STREQ(QuakeClassRowName(87), "Custom");
    EXPECT_EQ(QuakeClassRowName(0), nullptr);
    EXPECT_EQ(QuakeClassRowName(88), nullptr);
    // Starts at row 2 because kind 1 is also the answer for rows outside the list, such as 0 and
    // 88; row 1 is checked separately below.
    for (std::int32_t row = 2; row <= kQuakeClassRowCount; ++row)
        EXPECT_EQ(QuakeKindToListRow(QuakeListRowToKind(row)), row) << row;
    // 0 means that the list has no row for the kind. That is so for a kind left out of the list,
    // like this one, and for a number past the last kind, like 89.
    EXPECT_EQ(QuakeKindToListRow(kQuakeDeathmatchWall), 0);
    EXPECT_EQ(QuakeKindToListRow(89), 0);
    EXPECT_EQ(QuakeListRowToKind(0), 1);
    EXPECT_EQ(QuakeListRowToKind(1), 1);
    EXPECT_EQ(QuakeListRowToKind(88), 1);
}

TEST(QuakePropertyRules, AnObjectWithoutARecordStoresTheDefaultsWithAllSkillLevels) {
    const ObjectPageState state = LoadObjectPage(nullptr, 0);
    EXPECT_EQ(state.classRow, 1);
    EXPECT_STREQ(state.name, "");
    EXPECT_EQ(std::vector<std::int32_t>(state.skills, state.skills + 4),
              (std::vector<std::int32_t>{1, 1, 1, 1}));
    EXPECT_TRUE(ShownCheckLabels(state.spawn).empty());
    EXPECT_TRUE(ShownRadioLabels(state.spawn).empty());
    // Storing writes into a record supplied by the caller. Speed and height are not set by this
    // page, so the defaults given here have to come through unchanged.
    QuakeEntityRecord record = DialogDefaultQuakeRecord();
    StoreObjectPage(state, &record);
    EXPECT_EQ(record.entityKind, 1);
    EXPECT_EQ(record.skillEasy + record.skillMedium + record.skillHard + record.deathmatch, 4);
    EXPECT_EQ(record.light, kDialogDefaultLight);
    EXPECT_EQ(record.speed, 120);
    EXPECT_EQ(record.height, 200);
    EXPECT_EQ(record.flags, 0);
}

TEST(QuakePropertyRules, ChoosingAClassShowsItsControlsAndStoresTheirBits) {
    struct Case {
        std::int32_t kind;
        std::vector<std::string> checks;
        std::vector<std::string> radios;
        std::int32_t clickCheck;  // -1: none
        std::int32_t expectedFlags;
    };
    // A clicked check box stores the bit of its index: 1 gives 0x2, 3 gives 0x8 and 0 gives 0x1.
    // Without a click the first radio button of a group counts: for kind 74 that is 0x2 and 0x8,
    // together 0xA, for the skill trigger 0x1, while "Normal" of kind 16 stores no bit.
    const Case cases[] = {
        {kQuakeDoor,
         {"Toggle Open/Close", "Start Open", "Don't Link", "Gold Key", "Silver Key"},
         {},
         1,
         0x2},
        {74, {"Open Once"}, {"Left First", "Down First", "Trigger Only", "Shoot Only"}, -1, 0xA},
        {16, {}, {"Normal", "Rotten (only 10 health)", "Megahealth"}, -1, 0},
        {81,
         {"Episode 1 Sigil", "Episode 2 Sigil", "Episode 3 Sigil", "Episode 4 Sigil"},
         {},
         3,
         0x8},
        {kQuakeTriggerCounter, {"No Message"}, {}, 0, 0x1},
        {kQuakeTriggerSetSkill, {}, {"Easy", "Normal", "Hard", "Nightmare"}, -1, 0x1},
    };
    for (const Case& c : cases) {
        ObjectPageState state = LoadObjectPage(nullptr, 0);
        ChooseQuakeClassRow(&state, QuakeKindToListRow(c.kind));
        EXPECT_EQ(ShownCheckLabels(state.spawn), c.checks) << c.kind;
        EXPECT_EQ(ShownRadioLabels(state.spawn), c.radios) << c.kind;
        // A choice of class starts with no check box set, and the loop looks at the hidden ones
        // too, since a leftover mark there could end up in the flags.
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
            EXPECT_EQ(state.spawn.checkChecked[i], 0) << c.kind;
        if (c.clickCheck >= 0) state.spawn.checkChecked[c.clickCheck] = 1;
        QuakeEntityRecord record = DialogDefaultQuakeRecord();
        record.flags = 0x400;  // bits the page does not own stay
        StoreObjectPage(state, &record);
        EXPECT_EQ(record.entityKind, c.kind);
        EXPECT_EQ(record.flags, 0x400 | c.expectedFlags) << c.kind;
    }
}

TEST(QuakePropertyRules, LoadingAKindShowsItsFlagsAndItsOwnLabels) {
    QuakeEntityRecord health = RecordOfKind(16);
    health.flags = 0x1;
    // Loading gives the label with 15, where choosing the same class gives 10. Flag 0x1 checks
    // "Rotten" and must leave "Normal" unchecked.
    ObjectPageState state = LoadObjectPage(&health, 0);
    EXPECT_STREQ(state.spawn.radioLabel[1], "Rotten (only 15 health)");
    EXPECT_EQ(state.spawn.radioChecked[1], 1);
    EXPECT_EQ(state.spawn.radioChecked[0], 0);

    QuakeEntityRecord secret = RecordOfKind(74);
    // 0x15 in all: 0x1 is the check box "Open Once", 0x4 "Down First" and 0x10 "Shoot Only".
    // Storing the page unchanged has to give the same 0x15 back.
    secret.flags = 0x1 | 0x4 | 0x10;
    state = LoadObjectPage(&secret, 0);
    EXPECT_EQ(state.spawn.checkChecked[0], 1);
    EXPECT_EQ(state.spawn.radioChecked[3], 1);  // "Down First"
    EXPECT_EQ(state.spawn.radioChecked[6], 1);  // "Shoot Only"
    // Controls 5 and 6 form a radio group of their own, which is why "Down First" and "Shoot Only"
    // can be checked at the same time.
    EXPECT_EQ(state.spawn.radioSecondGroup[5] + state.spawn.radioSecondGroup[6], 2);
    QuakeEntityRecord stored = secret;
    StoreObjectPage(state, &stored);
    EXPECT_EQ(stored.flags, secret.flags);

    QuakeEntityRecord custom = RecordOfKind(kQuakeCustom);
    // The second argument marks a rigid object, whose class list is disabled. For the custom class
    // the comment field is relabelled, as it holds the class name there.
    state = LoadObjectPage(&custom, 1);
    EXPECT_STREQ(state.commentLabel, "Class Name");
    EXPECT_EQ(state.classListEnabled, 0);  // rigid
}

TEST(QuakePropertyRules, AKindTheListCannotShowIsKeptUntilARowIsChosen) {
    QuakeEntityRecord wall = RecordOfKind(kQuakeDeathmatchWall);
    // Two low bits and one that the page does not own. While the row is 0, storing leaves all of
    // them and the kind alone.
    wall.flags = 0x3 | 0x400;
    ObjectPageState state = LoadObjectPage(&wall, 0);
    EXPECT_EQ(state.classRow, 0);
    QuakeEntityRecord stored = wall;
    StoreObjectPage(state, &stored);
    EXPECT_EQ(stored.entityKind, kQuakeDeathmatchWall);
    EXPECT_EQ(stored.flags, wall.flags);

    // Once a row is chosen the page owns the low flags again: 0x3 belonged to the old kind and is
    // cleared, 0x400 stays, so 0x403 becomes 0x400.
    ChooseQuakeClassRow(&state, QuakeKindToListRow(75));
    StoreObjectPage(state, &stored);
    EXPECT_EQ(stored.entityKind, 75);
    EXPECT_EQ(stored.flags, 0x400);
}

TEST(QuakePropertyRules, ListsKeepTheValuesTheyCannotShow) {
    // Sounds: an ambient sound past the eight names, and a kind without sounds.
    QuakeEntityRecord thunder = RecordOfKind(kQuakeAmbientSound);
    thunder.sounds = 9;
    InteractionPageState interaction = LoadInteractionPage(&thunder);
    // Row 0 means that the value has no name in the list. Storing then leaves the record's 9
    // untouched, while a picked row is stored as its own number.
    EXPECT_EQ(interaction.soundRow, 0);
    QuakeEntityRecord stored = thunder;
    StoreInteractionPage(interaction, &stored);
    EXPECT_EQ(stored.sounds, 9);
    interaction.soundRow = 2;  // picked
    StoreInteractionPage(interaction, &stored);
    EXPECT_EQ(stored.sounds, 2);
    QuakeEntityRecord wall = RecordOfKind(75);
    wall.sounds = 3;
    // A kind without sounds is a different case from a value past the names: here storing resets
    // the sound to 0 instead of keeping the 3.
    StoreInteractionPage(LoadInteractionPage(&wall), &wall);
    EXPECT_EQ(wall.sounds, 0);

    // Styles: past the twelve names is kept; below 1 shows "Normal" and stores 0.
    QuakeEntityRecord light = RecordOfKind(kQuakeLight);
    light.style = 20;
    AttributesPageState attributes = LoadAttributesPage(&light);
    EXPECT_EQ(attributes.styleRow, 0);
    stored = light;
    StoreAttributesPage(attributes, &stored);
    EXPECT_EQ(stored.style, 20);
    light.style = -3;
    attributes = LoadAttributesPage(&light);
    EXPECT_EQ(attributes.styleRow, 1);
    // `stored` still holds style 20 from the check above, so the 0 must have been written by this
    // call.
    StoreAttributesPage(attributes, &stored);
    EXPECT_EQ(stored.style, 0);
    light.style = 11;
    // Styles count from 0 and rows from 1: style 11 is row 12, the last one, and a style of 12 or
    // more has no row.
    EXPECT_EQ(LoadAttributesPage(&light).styleRow, 12);
}

TEST(QuakePropertyRules, TheAttributesPageEnablesByMaskAndSettlesTheLightBits) {
    QuakeEntityRecord monster = RecordOfKind(35);
    AttributesPageState state = LoadAttributesPage(&monster);
    EXPECT_EQ(state.angleEnabled, 1);
    EXPECT_EQ(state.upDownEnabled, 0);
    EXPECT_STREQ(LoadAttributesPage(nullptr).lipLabel, "Lip");
    EXPECT_STREQ(LoadAttributesPage(&monster).lipLabel, "Lip");
    QuakeEntityRecord counter = RecordOfKind(kQuakeTriggerCounter);
    // The counter trigger uses the same field for its count, so the label depends on the kind.
    EXPECT_STREQ(LoadAttributesPage(&counter).lipLabel, "Count");

    // Mangle without angle shows "Mangle"; angle without mangle turns a mangle mode to "Angle".
    QuakeEntityRecord camera = RecordOfKind(3);  // mask 0x400 without 0x4
    camera.angleMode = kAngleModeDown;
    EXPECT_EQ(LoadAttributesPage(&camera).angleMode, kAngleModeMangle);
    QuakeEntityRecord door = RecordOfKind(kQuakeDoor);  // 0x4 without 0x400
    door.angleMode = kAngleModeMangle;
    EXPECT_EQ(LoadAttributesPage(&door).angleMode, kAngleModeAngle);

    for (std::int32_t lightOff : {0, 1}) {
        QuakeEntityRecord record{};
        // Both light bits are set at once, a state that storing must settle: one of them remains,
        // chosen by `lightOff`, and the unrelated 0x1 is kept.
        record.flags = kQuakeLightStartsOn | kQuakeLightStartsOff | 0x1;
        AttributesPageState page = LoadAttributesPage(nullptr);
        page.lightOff = lightOff;
        StoreAttributesPage(page, &record);
        EXPECT_EQ(record.flags, 0x1 | (lightOff ? kQuakeLightStartsOff : kQuakeLightStartsOn));
    }
    // Without a record: the page's own starting values.
    const AttributesPageState fresh = LoadAttributesPage(nullptr);
    // These differ from the record defaults, where speed is 120. They show up when the page is
    // loaded with no record at all.
    EXPECT_EQ(fresh.speed, 100);
    EXPECT_EQ(fresh.wait, 10);
    EXPECT_EQ(fresh.brightness, 50);
    EXPECT_EQ(fresh.health, 20);
}

TEST(QuakePropertyRules, TheAdvancedPageStoresExactlyOneGeometryBit) {
    for (std::int32_t choice : {kGeometryExpandIn, kGeometryExpandOut, kGeometrySolid}) {
        QuakeEntityRecord record{};
        // Starts with all three geometry bits set, so the test shows that storing clears the other
        // two and does not merely add the chosen one; 0x1 stands for the bits of other pages.
        record.flags = kQuakeSolidGeometry | kQuakeHollowExpandIn | kQuakeHollowExpandOut | 0x1;
        AdvancedPageState state;
        state.geometry = choice;
        StoreAdvancedPage(state, &record);
        // Indexed by the choice itself, so the order here has to follow the values of the three
        // geometry constants.
        const std::int32_t expected[] = {kQuakeHollowExpandIn, kQuakeHollowExpandOut,
                                         kQuakeSolidGeometry};
        EXPECT_EQ(record.flags, 0x1 | expected[choice]);
    }
    QuakeEntityRecord custom = RecordOfKind(kQuakeCustom);
    custom.flags = kQuakeHollowExpandOut | kQuakeCustomHasGeometry;
    AdvancedPageState state = LoadAdvancedPage(&custom, 0);
    EXPECT_EQ(state.geometry, kGeometryExpandOut);
    EXPECT_EQ(state.customHasGeometry, 1);
    EXPECT_EQ(state.customEnabled, 1);
    EXPECT_EQ(state.geometryEnabled, 1);
    // The same record on a rigid object: both groups of controls are disabled, whatever the flags
    // say.
    state = LoadAdvancedPage(&custom, 1);
    EXPECT_EQ(state.customEnabled + state.geometryEnabled, 0);
    EXPECT_EQ(LoadAdvancedPage(nullptr, 0).geometry, kGeometrySolid);
}

TEST(QuakePropertyRules, InteractionEnablingAndTheListsAndHelpTexts) {
    QuakeEntityRecord skill = RecordOfKind(kQuakeTriggerSetSkill);
    EXPECT_EQ(LoadInteractionPage(&skill).messageEnabled, 0);
    QuakeEntityRecord once = RecordOfKind(66);
    EXPECT_EQ(LoadInteractionPage(&once).messageEnabled, 1);
    EXPECT_EQ(LoadInteractionPage(nullptr).damage, 20);

    std::int32_t count = 0;
    const char* const* names = QuakeSoundNames(76, &count);
    // Fatal on a mismatch, because the next line reads from the array, which is null for a kind
    // without sounds.
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(names[0], "Steam and  Metal");
    EXPECT_EQ(QuakeSoundNames(1, &count), nullptr);
    // The count still held 4 from the call before, so it has to be reset together with the null
    // result.
    EXPECT_EQ(count, 0);
    names = QuakeLightStyleNames(kQuakeLightLast, &count);
    ASSERT_EQ(count, 12);
    EXPECT_STREQ(names[11], "Slow Pulse (always light)");
    EXPECT_EQ(QuakeLightStyleNames(35, &count), nullptr);

    // Kinds without a help text, and the numbers 0 and 89 outside the range, give an empty string
    // and not null, so a caller can show the result as it is. Kind 88 below still has a text.
    for (std::int32_t kind : {1, 82, 86, 0, 89})
        EXPECT_STREQ(QuakeHelpText(kind), "") << kind;
    EXPECT_STREQ(QuakeHelpText(2), "Bubbles do not interact they just bubble into space.");
    EXPECT_STREQ(QuakeHelpText(88), "To kill the CTHON");
}

}  // namespace
