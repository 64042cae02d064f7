// The rules of the Quake Object Properties dialog's pages: class rows, spawn-flag controls by
// kind, and each page's load and store.
#include "quake/quake_property_rules.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "quake/writer/quake_entity.h"

namespace {

// ---- class rows --------------------------------------------------------------------------------

// The kind of each row (index row - 1), from the kind table.
struct RowTable {
    // An entry stays 0 when no kind claims the row.
    std::int32_t kinds[kQuakeClassRowCount] = {};
    // Turns the table around from kind to row into row to kind: a kind with listRow 5 ends up in
    // kinds[4]. Kinds are visited in rising order, so if two claimed the same row the higher one
    // would win.
    RowTable() {
        for (std::int32_t kind = 1; kind <= kQuakeKindCount; ++kind) {
            const QuakeKindInfo* info = QuakeKindInfoOf(kind);
            // Kinds whose row is 0 or beyond the list are left out. They can still be in a record,
            // and the Object page then keeps them as its kept kind.
            if (info && info->listRow >= 1 && info->listRow <= kQuakeClassRowCount)
                kinds[info->listRow - 1] = kind;
        }
    }
};

const RowTable& Rows() {
    // Built on the first call and not at program start, so it does not depend on the order in
    // which other files' static data is set up.
    static const RowTable table;
    return table;
}

// The destination must hold kQuakeTextSize bytes. Longer text is cut to fit with its terminator,
// and a null source gives an empty string. Source and destination must not overlap, as snprintf
// does not allow it.
void CopyText(char* destination, const char* source) {
    std::snprintf(destination, kQuakeTextSize, "%s", source ? source : "");
}

// ---- spawn-flag controls -----------------------------------------------------------------------

void HideAllSpawnControls(SpawnFlagControls* spawn) {
    for (std::int32_t i = 0; i < kSpawnControlCount; ++i) {
        // Resets the layout and the labels but not the check marks, which ClearSpawnStates
        // handles.
        spawn->checkShown[i] = spawn->radioShown[i] = 0;
        spawn->radioSecondGroup[i] = 0;
        std::snprintf(spawn->checkLabel[i], kSpawnLabelSize, "Spawnflag %d", i);
        std::snprintf(spawn->radioLabel[i], kSpawnLabelSize, "Spawnflag %d", i);
    }
}

// `i` is a slot on the page, not a flag bit; which bit belongs to it depends on the kind's
// RadioRule.
void ShowRadio(SpawnFlagControls* spawn, std::int32_t i, const char* label) {
    spawn->radioShown[i] = 1;
    std::snprintf(spawn->radioLabel[i], kSpawnLabelSize, "%s", label);
}

void ShowCheck(SpawnFlagControls* spawn, std::int32_t i, const char* label) {
    spawn->checkShown[i] = 1;
    std::snprintf(spawn->checkLabel[i], kSpawnLabelSize, "%s", label);
}

bool IsMonster(std::int32_t kind) {
    return kind >= 35 && kind <= 50;
}

// How a kind's radio buttons read the flag word.
enum RadioRule : std::int32_t {
    kNoRadios,
    kBitToNextRadio,  // bit n checks radio n + 1; none: radio 0
    kBitToRadio,      // bit n checks radio n; none: radio 0
};

// Shows and labels the controls of the kind; `onChoice` for the labels of a new choice.
RadioRule LayOutSpawnControls(SpawnFlagControls* spawn, std::int32_t kind, bool onChoice) {
    HideAllSpawnControls(spawn);
    if (kind >= 10 && kind <= 13) {
        ShowRadio(spawn, 0, "Normal");
        ShowRadio(spawn, 1, "Double Ammo");
        return kBitToNextRadio;
    }
    switch (kind) {
        case 14:
        case 15:
            ShowCheck(spawn, 0, "Superspike");
            ShowCheck(spawn, 1, "Laser");
            return kNoRadios;
        case 16:
            ShowRadio(spawn, 0, "Normal");
            // The one label that differs between a loaded record and a freshly chosen class.
            ShowRadio(spawn, 1, onChoice ? "Rotten (only 10 health)" : "Rotten (only 15 health)");
            ShowRadio(spawn, 2, "Megahealth");
            return kBitToNextRadio;
        case kQuakeSigil:
            for (std::int32_t i = 0; i < 4; ++i) {
                char label[kSpawnLabelSize];
                std::snprintf(label, sizeof label, "Episode %d", i + 1);
                ShowRadio(spawn, i, label);
            }
            // Each episode has its own bit, so bit 0 is the first button. There is no button for
            // "no bit set"; the load then checks slot 0.
            return kBitToRadio;
        case kQuakeTriggerTeleport:
            ShowRadio(spawn, 0, "Normal");
            ShowRadio(spawn, 1, "Silent");
            return kBitToNextRadio;
        case 63:
            ShowCheck(spawn, 0, "No Intermission");
            return kNoRadios;
        case kQuakeTriggerSetSkill: {
            const char* labels[4] = {"Easy", "Normal", "Hard", "Nightmare"};
            for (std::int32_t i = 0; i < 4; ++i)
                ShowRadio(spawn, i, labels[i]);
            return kBitToRadio;
        }
        case kQuakeTriggerCounter:
            ShowCheck(spawn, 0, "No Message");
            return kNoRadios;
        case 66:
        case 67:
        case 68:
        case 70:
        case 72:
            ShowCheck(spawn, 0, "No Touch");
            return kNoRadios;
        case kQuakeDoor: {
            const char* labels[5] = {"Toggle Open/Close", "Start Open", "Don't Link", "Gold Key",
                                     "Silver Key"};
            for (std::int32_t i = 0; i < 5; ++i)
                ShowCheck(spawn, i, labels[i]);
            return kNoRadios;
        }
        case 74:
            ShowCheck(spawn, 0, "Open Once");
            // Slots 1 and 4 stay empty and so separate the two pairs on the page.
            ShowRadio(spawn, 2, "Left First");
            ShowRadio(spawn, 3, "Down First");
            ShowRadio(spawn, 5, "Trigger Only");
            ShowRadio(spawn, 6, "Shoot Only");
            // Puts 5 and 6 in a second group, so that they form a pair apart from 2 and 3, which
            // keep the group 0 from the reset.
            spawn->radioSecondGroup[5] = spawn->radioSecondGroup[6] = 1;
            // There are radio buttons here, but LoadSpawnStates handles this kind before it looks
            // at the rule.
            return kNoRadios;
        case 81:
            for (std::int32_t i = 0; i < 4; ++i) {
                char label[kSpawnLabelSize];
                std::snprintf(label, sizeof label, "Episode %d Sigil", i + 1);
                ShowCheck(spawn, i, label);
            }
            return kNoRadios;
        default:
            // Monsters are a range of kinds and not single cases, so they are tested here. Any
            // kind left over has no spawn-flag controls.
            if (IsMonster(kind)) {
                ShowRadio(spawn, 0, "Normal");
                ShowRadio(spawn, 1, "Ambush (wakes up on sight)");
                return kBitToNextRadio;
            }
            return kNoRadios;
    }
}

void ClearSpawnStates(SpawnFlagControls* spawn) {
    for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
        spawn->checkChecked[i] = spawn->radioChecked[i] = 0;
}

// The states of the kind's controls from the flag word.
void LoadSpawnStates(SpawnFlagControls* spawn, std::int32_t kind, RadioRule rule,
                     std::int32_t flags) {
    ClearSpawnStates(spawn);
    // Each pair is decided by one bit, so one button of each is checked whatever the flags are.
    // With flags 0x9 the result is check 0, radio 3 (0x2 is clear) and radio 5 (0x8 is set); with
    // flags 0 it is radios 3 and 6.
    if (kind == 74) {
        spawn->checkChecked[0] = (flags & 0x1) != 0;
        spawn->radioChecked[(flags & 0x2) ? 2 : 3] = 1;
        spawn->radioChecked[(flags & 0x8) ? 5 : 6] = 1;
        return;
    }
    // For check boxes the slot is the bit: flags 0x6 on a door check slots 1 and 2. This relies on
    // the layout having been made first, because it reads checkShown.
    for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
        if (spawn->checkShown[i]) spawn->checkChecked[i] = (flags >> i) & 1;
    if (rule == kNoRadios) return;
    // The Sigil looks at bits 0 to 5, Trigger Set Skill at bits 0 to 4, the others at 0 to 5.
    const std::int32_t lastBit = kind == kQuakeTriggerSetSkill ? 4 : 5;
    // Under kBitToNextRadio the first button stands for "no bit set", which moves the others up by
    // one: bit 0 belongs to radio 1.
    const std::int32_t shift = rule == kBitToNextRadio ? 1 : 0;
    std::int32_t chosen = 0;
    for (std::int32_t bit = 0; bit <= lastBit; ++bit) {
        const std::int32_t radio = bit + shift;
        // The lowest set bit that has a visible button wins, and the bound is tested before the
        // array is read. For kind 16, flags 0x2 give bit 1 and radio 2, "Megahealth". For the
        // Sigil, flags 0x6 give radio 1, and bit 2 is ignored.
        if ((flags >> bit) & 1 && radio < kSpawnControlCount && spawn->radioShown[radio]) {
            chosen = radio;
            break;
        }
    }
    // When no bit matched, `chosen` is still 0, so a kind with a radio rule has exactly one button
    // checked.
    spawn->radioChecked[chosen] = 1;
}

// The flag bits the kind's controls own, and those set, from the controls' states.
void StoreSpawnStates(const SpawnFlagControls& spawn, std::int32_t kind, std::int32_t* flags) {
    // A control that is not shown counts as off even if its state is set. ChooseQuakeClassRow
    // relies on this when it marks radio 0 for kinds that do not show it.
    auto checked = [&](std::int32_t i) { return spawn.checkShown[i] && spawn.checkChecked[i]; };
    auto picked = [&](std::int32_t i) { return spawn.radioShown[i] && spawn.radioChecked[i]; };
    // `owned` collects the bits this kind's controls decide and `set` those that are on. The final
    // step clears the first and adds the second, leaving all other flags alone. For kind 16 with
    // radio 2 picked, flags 0x103 become 0x102: bits 0 to 5 are owned and 0x2 is set.
    std::int32_t owned = 0, set = 0;
    auto own = [&](std::int32_t bit, bool on) {
        owned |= bit;
        if (on) set |= bit;
    };
    if (kind == kQuakeSigil || kind == kQuakeTriggerSetSkill) {
        // The Sigil owns seven bits although it shows four buttons, so bits 4 to 6 are cleared
        // whenever it is stored. Here button i is bit i, the counterpart of kBitToRadio.
        const std::int32_t radios = kind == kQuakeSigil ? 7 : 4;
        for (std::int32_t i = 0; i < radios; ++i)
            own(1 << i, picked(i));
    } else if (kind == 14 || kind == 15) {
        own(0x1, checked(0));
        own(0x2, checked(1));
    } else if (kind >= 62 && kind <= 72) {
        // A kind in this range whose layout shows no check box 0 gets bit 0 cleared. Trigger Set
        // Skill cannot arrive here, as the first branch has taken it.
        own(0x1, checked(0));
    } else if (kind == 74) {
        // Must be tested before the range 73 to 87, which contains 74. Both buttons of a pair own
        // a bit, though the load reads just 0x2 and 0x8. Check 0 with radios 3 and 5 gives 0x1 +
        // 0x4 + 0x8 = 0xD, which loads back as the same three controls.
        own(0x1, checked(0));
        own(0x2, picked(2));
        own(0x4, picked(3));
        own(0x8, picked(5));
        own(0x10, picked(6));
    } else if (kind >= 73 && kind <= 87) {
        // Owns the bit of every slot, so a bit whose check box the kind does not show is cleared.
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
            own(1 << i, checked(i));
    } else {
        // The counterpart of kBitToNextRadio: radio i writes bit i - 1, so radio 2 stores 0x2.
        // Radio 0 owns no bit, and picking it leaves all six clear. A kind without radio buttons
        // has these six bits cleared as well.
        for (std::int32_t i = 1; i <= 6; ++i)
            own(1 << (i - 1), picked(i));
    }
    *flags = (*flags & ~owned) | set;
}

// The key mask of the kind decides: the name needs the targetname key and the skill boxes the
// spawnflags key.
void EnableByKind(ObjectPageState* state, std::int32_t kind) {
    const std::uint32_t mask = QuakeKeyMaskOf(kind);
    state->nameEnabled = (mask & kKeyTargetname) != 0;
    state->skillsEnabled = (mask & kKeySpawnflags) != 0;
}

// ---- lists -------------------------------------------------------------------------------------

constexpr const char* kAmbientSoundNames[] = {
    "Computer Hum",  "Drip", "Machinery", "Buzzing Fluorescent Light",
    "Buzzing Light", "Wind", "Frogs",     "Frogs 2",
};
// In the sound tables the row is the stored value itself: "Clunk" is row 2 and is stored as 2.
// Reordering or inserting names would change the meaning of stored records.
constexpr const char* kButtonSoundNames[] = {"Steam and  Metal", "Clunk", "Metalic Clink",
                                             "In-Out"};
constexpr const char* kTriggerSoundNames[] = {"Silent", "Secret Sound", "Beep Beep", "Large Switch",
                                              "Message"};
constexpr const char* kPlatformSoundNames[] = {"Fast Base", "Slow Chain"};
constexpr const char* kDoorSoundNames[] = {"No Sound", "Stone", "Base", "Stone and Chain",
                                           "Metal Screech"};
// Styles are stored counting from 0, so the index in this table is the stored value: "Candle 1" is
// row 4 in the list and 3 in the record. The order must not change.
constexpr const char* kLightStyleNames[] = {
    "Normal",      "Flicker 1",    "Strong Pulse",        "Candle 1",
    "Fast Strobe", "Gentle Pulse", "Flicker 2",           "Candle 2",
    "Candle 3",    "Slow Strobe",  "Flourescent Flicker", "Slow Pulse (always light)",
};

// Expects the light kinds to be numbered without a gap from kQuakeLight to kQuakeLightLast.
bool IsLight(std::int32_t kind) {
    return kind >= kQuakeLight && kind <= kQuakeLightLast;
}

// Works with either name function, as QuakeSoundNames and QuakeLightStyleNames have the same
// signature. The names are dropped and just the count is used.
std::int32_t CountOf(const char* const* (*names)(std::int32_t, std::int32_t*), std::int32_t kind) {
    std::int32_t count = 0;
    names(kind, &count);
    return count;
}

struct HelpEntry {
    std::int32_t kind;
    const char* text;
};
// Searched by kind and not indexed, so gaps are allowed: 82 and 86 have no entry and get an empty
// text from QuakeHelpText.
constexpr HelpEntry kHelpTexts[] = {
    {2, "Bubbles do not interact they just bubble into space."},
    {3, "The camera position between levels."},
    {4, "A start location for deathmatch players."},
    {5, "Cooperative Player Start"},
    {6, "Player main start position.  Change the angle to face the player in the right direction."},
    {7, "Alternitive player start position."},
    {8, "Teleport Destination must have an object name that is used by some a teleport trigger."},
    {9, "One in a group of teleports"},
    {10, "Ammo for the thunderbolt"},
    {11, "Ammo for the rocket launcher and the grenade launcher"},
    {12, "Ammo for the shotguns"},
    {13, "Ammo for the nailguns"},
    {14, "Shoots lasers or superspikes"},
    {15, "Shoots spikes"},
    {16, "Box of health. Good to have a few of these on your level."},
    {17, "This suit protects the player from acid and slime"},
    {18, "Quad damage, watch out for your own rockets and grenades"},
    {19, "Pentigram of Protection, Invunerability!"},
    {20, "Renders the player invisible for a while, well except for his eyes."},
    {21, "200 Armor, the best"},
    {22, "150 Armor, good standard armor"},
    {23, "100 Armor, good if nothing else is available"},
    {24, "To open silver keyed doors"},
    {25, "Use it to open a door, do not melt it down it is only gold plated"},
    {26, "There are four types and they hold special powers"},
    {27, "A single ambient light"},
    {28, "A globe of light"},
    {29, "A flame like light with a torch bottom"},
    {30, "Looks like the small yellow flame only bigger"},
    {31, "A small yellow flame"},
    {32, "Looks like the small yellow flame only whiter"},
    {33, "You know, like those ones in your office that drive you crazy!"},
    {34, "To drive them mad"},
    {35, "Wimpy monsters"},
    {36, "Attack"},
    {37, "Chainsaw wielding monster with grenades"},
    {38, "Cut you in half"},
    {39, "Nasty"},
    {40, "Flying slime throwers"},
    {41, "Nasty pointy teeth and arms"},
    {42, "Lightining shooter"},
    {43, "Monster from the fire. He must be targeted by a trigger to be awakened."},
    {44, "Nasty laser"},
    {45, "Rotting pirana like fish"},
    {46, "Flame throwing killer"},
    {47, "They can throw at you when you are above them"},
    {48, "Big ugly hard to kill"},
    {49, "Throw people seeking exploding balls"},
    {50, "Bouncy, black, slimy, deadly!"},
    {51, "Just what is says, mostly useless"},
    {52, "Look harmless but watch out"},
    {53, "Used for nasty long distance kills"},
    {54, "Smaller that normal but they still pack a big bang"},
    {55, "Double-barrel"},
    {56, "Shoots nails, ooh that smarts"},
    {57, "Rotary nailgun"},
    {58, "Don't kill yourself"},
    {59, "Long distance death"},
    {60, "Water and Lightning don't mix"},
    {61, "Use this to move someone. Must have a teleport destination to go to"},
    {62, "Touch this and take damage"},
    {63, "Takes you to the next level, remember to set the name of the next level in Map"},
    {64, "Turns up the heat"},
    {65, "To create puzzles"},
    {66, "Does not reset"},
    {67, "Resets over and over"},
    {68, "Gives you the secret message and increments the counter"},
    {69, "Trigger and monsters appear or disapear"},
    {70, "Mostly worthless in this case"},
    {71, "To start a chain of events"},
    {72, "Use this to make wind tunnels and moving water"},
    {73, "Open close, you know. It moves the length of the door in the direction you specify."},
    {74, "Open close, harder to find"},
    {75, "Moving walls"},
    {76, "Button!"},
    {77, "To define objects that mobe along a path"},
    {78, "Up down or sideways this will get you places"},
    {79, "Objects that are to happen in Deathmatch levels only"},
    {80, "Wall that you can pass through but not see through"},
    {81, "Shows up if you have the selected levels Rune"},
    {83, "Use this to target lights and make spotlights"},
    {84, "Use this to target lights"},
    {85, "Sound that is heard in a room"},
    {87, "Shows up only if you have all of the runes"},
    {88, "To kill the CTHON"},
};

}  // namespace

// ---- class rows --------------------------------------------------------------------------------

const char* QuakeClassRowName(std::int32_t row) {
    // Rows count from 1, so the bounds are checked before row - 1 is used as an index.
    if (row < 1 || row > kQuakeClassRowCount) return nullptr;
    const QuakeKindInfo* info = QuakeKindInfoOf(Rows().kinds[row - 1]);
    return info ? info->displayName : nullptr;
}

// 0 has two sources here, an unknown kind and a known one without a row in the list.
std::int32_t QuakeKindToListRow(std::int32_t kind) {
    const QuakeKindInfo* info = QuakeKindInfoOf(kind);
    return info ? info->listRow : 0;
}

std::int32_t QuakeListRowToKind(std::int32_t row) {
    // Row 0 (nothing selected), row 1 and any row out of range all mean plain geometry, so the
    // table is used from row 2 on.
    if (row < 2 || row > kQuakeClassRowCount) return kQuakeGeometry;
    return Rows().kinds[row - 1];
}

// ---- Object page -------------------------------------------------------------------------------

ObjectPageState LoadObjectPage(const QuakeEntityRecord* record, std::int32_t rigid) {
    ObjectPageState state;
    // Without a record the page shows plain geometry with no flags set.
    std::int32_t kind = kQuakeGeometry;
    std::int32_t flags = 0;
    if (record) {
        kind = record->entityKind;
        state.classRow = QuakeKindToListRow(kind);
        // The list cannot show this kind. Its number and spawn flags are set aside so that storing
        // the page without a new choice gives both back unchanged.
        if (state.classRow == 0) {
            state.keptKind = kind;
            state.keptSpawnFlags = record->flags & kQuakeSpawnFlagsMask;
        }
        CopyText(state.name, record->name);
        CopyText(state.comment, record->comment);
        state.skills[0] = record->skillEasy;
        state.skills[1] = record->skillMedium;
        state.skills[2] = record->skillHard;
        state.skills[3] = record->deathmatch;
        flags = record->flags;
    }
    // The layout has to come before the states, because LoadSpawnStates reads which controls are
    // shown.
    const RadioRule rule = LayOutSpawnControls(&state.spawn, kind, false);
    LoadSpawnStates(&state.spawn, kind, rule, flags);
    EnableByKind(&state, kind);
    // The label points to a string literal, so nobody has to free it.
    state.commentLabel = kind == kQuakeCustom ? "Class Name" : "Comment";
    state.classListEnabled = rigid ? 0 : 1;
    return state;
}

// Applies a new choice to the state alone; the page updates its controls afterwards. Name, comment
// and skills stay as they are, while the spawn flags start again from the defaults of the new
// kind.
void ChooseQuakeClassRow(ObjectPageState* state, std::int32_t row) {
    state->classRow = row;
    // Forgets the kind set aside by the load. Otherwise choosing row 0 would bring it back through
    // ObjectPageKind.
    state->keptKind = 0;
    const std::int32_t kind = QuakeListRowToKind(row);
    // The last row of the list is treated as the custom class, so this test goes by row where
    // LoadObjectPage goes by kind.
    state->commentLabel = row == kQuakeClassRowCount ? "Class Name" : "Comment";
    LayOutSpawnControls(&state->spawn, kind, true);
    ClearSpawnStates(&state->spawn);
    // This kind has two pairs of buttons and needs a default in each: "Left First" and "Trigger
    // Only".
    if (row == QuakeKindToListRow(74)) {
        state->spawn.radioChecked[2] = state->spawn.radioChecked[5] = 1;
    } else if (row < QuakeKindToListRow(kQuakeDoor) || row > QuakeKindToListRow(87)) {
        state->spawn.radioChecked[0] = 1;
    }
    EnableByKind(state, kind);
}

std::int32_t ObjectPageKind(const ObjectPageState& state) {
    // The kept kind counts only while no row is selected; a chosen row overrides it.
    if (state.classRow == 0 && state.keptKind != 0) return state.keptKind;
    return QuakeListRowToKind(state.classRow);
}

void StoreObjectPage(const ObjectPageState& state, QuakeEntityRecord* record) {
    const std::int32_t kind = ObjectPageKind(state);
    record->entityKind = kind;
    // This and the next lines store the text and skill fields for a kept kind as well; only the
    // spawn flags are treated differently below.
    CopyText(record->name, state.name);
    CopyText(record->comment, state.comment);
    record->skillEasy = state.skills[0] ? 1 : 0;
    record->skillMedium = state.skills[1] ? 1 : 0;
    record->skillHard = state.skills[2] ? 1 : 0;
    record->deathmatch = state.skills[3] ? 1 : 0;
    if (state.classRow == 0 && state.keptKind != 0) {
        // Nothing on the page showed the kept kind's spawn flags: they stay.
        record->flags = (record->flags & ~static_cast<std::int32_t>(kQuakeSpawnFlagsMask)) |
                        state.keptSpawnFlags;
        return;
    }
    // Changes just the bits that the kind's controls own, because the same flag word also carries
    // the light and geometry options of other pages.
    StoreSpawnStates(state.spawn, kind, &record->flags);
}

// ---- Attributes page ---------------------------------------------------------------------------

AttributesPageState LoadAttributesPage(const QuakeEntityRecord* record) {
    AttributesPageState state;
    if (record) {
        state.kind = record->entityKind;
        const std::uint32_t mask = QuakeKeyMaskOf(state.kind);
        std::int32_t mode = record->angleMode;
        // The kind's keys can overrule the stored mode. With a mangle key and no angle key the
        // mode becomes Mangle; with an angle key and no mangle key a stored Mangle becomes Angle,
        // while Up and Down stay. A kind with both keys or neither keeps its mode.
        if ((mask & kKeyMangle) && !(mask & kKeyAngle)) mode = kAngleModeMangle;
        if ((mask & kKeyAngle) && !(mask & kKeyMangle) && mode == kAngleModeMangle)
            mode = kAngleModeAngle;
        // Relies on the mode constants being consecutive from Down to Mangle. Any value outside
        // that range becomes Angle.
        state.angleMode =
            mode >= kAngleModeDown && mode <= kAngleModeMangle ? mode : kAngleModeAngle;
        state.angle = record->angle;
        for (std::int32_t i = 0; i < 3; ++i)
            state.mangle[i] = record->mangle[i];
        state.speed = record->speed;
        state.wait = record->wait;
        state.lip = record->lip;
        state.brightness = record->light;
        state.health = record->health;
        state.height = record->height;
        state.delay = record->delay;
        // Only the "starts off" bit is read, so a record with neither light bit counts as on.
        state.lightOff = (record->flags & kQuakeLightStartsOff) != 0;
        // Remembered because a style the list cannot show would otherwise be lost on store.
        state.styleKept = record->style;
        const std::int32_t styles = CountOf(QuakeLightStyleNames, state.kind);
        // The list counts from 1 and the record from 0. With twelve styles, style 10 becomes row
        // 11, a negative style becomes row 1, and style 32 would be row 33, which does not exist
        // and so becomes 0.
        const std::int32_t row = record->style < 1 ? 1 : record->style + 1;
        state.styleRow = row <= styles ? row : 0;
    }
    // Computed again outside the block above, because the enable flags are needed without a record
    // too and then follow the default kind.
    const std::uint32_t mask = QuakeKeyMaskOf(state.kind);
    state.angleEnabled = (mask & kKeyAngle) != 0;
    state.upDownEnabled = state.angleEnabled && !IsMonster(state.kind);
    state.mangleEnabled = (mask & kKeyMangle) != 0;
    state.speedEnabled = (mask & kKeySpeed) != 0;
    state.waitEnabled = (mask & kKeyWait) != 0;
    state.lipEnabled = (mask & kKeyLip) != 0;
    state.lightEnabled = (mask & kKeyLight) != 0;
    state.styleEnabled = (mask & kKeyStyle) != 0;
    state.healthEnabled = (mask & kKeyHealth) != 0;
    state.heightEnabled = (mask & kKeyHeight) != 0;
    state.delayEnabled = (mask & kKeyDelay) != 0;
    // The trigger counter uses the lip field for its count, so the label changes while the value
    // stays in the same place.
    state.lipLabel = state.kind == kQuakeTriggerCounter ? "Count" : "Lip";
    return state;
}

void StoreAttributesPage(const AttributesPageState& state, QuakeEntityRecord* record) {
    record->angleMode = state.angleMode;
    record->angle = state.angle;
    for (std::int32_t i = 0; i < 3; ++i)
        record->mangle[i] = state.mangle[i];
    record->speed = state.speed;
    record->wait = state.wait;
    record->lip = state.lip;
    record->light = state.brightness;
    const std::int32_t styles = CountOf(QuakeLightStyleNames, state.kind);
    // A light whose style had no row gets its old style back. In the other cases the row is turned
    // back into the stored count from 0: row 11 gives 10. A kind without styles has row 0 after a
    // load and so stores -1, which loads as row 1 if the kind later becomes a light.
    record->style = styles > 0 && state.styleRow == 0 ? state.styleKept : state.styleRow - 1;
    record->health = state.health;
    record->height = state.height;
    record->delay = state.delay;
    // Both bits are cleared before one is set, so a stored record has exactly one of them,
    // whatever its kind.
    record->flags &= ~static_cast<std::int32_t>(kQuakeLightStartsOn | kQuakeLightStartsOff);
    record->flags |= state.lightOff ? kQuakeLightStartsOff : kQuakeLightStartsOn;
}

// ---- Interaction page --------------------------------------------------------------------------

InteractionPageState LoadInteractionPage(const QuakeEntityRecord* record) {
    InteractionPageState state;
    if (record) {
        state.kind = record->entityKind;
        CopyText(state.target, record->target);
        CopyText(state.killTarget, record->killTarget);
        CopyText(state.map, record->map);
        CopyText(state.message, record->message);
        state.damage = record->damage;
        // Sounds are stored with the same number as their row, so nothing is added here, unlike
        // for styles. Values below 1 select the first row.
        const std::int32_t row = record->sounds < 1 ? 1 : record->sounds;
        // A value past the end of the kind's list gives row 0, nothing selected: a button has four
        // sounds, so 6 becomes 0. A kind without sounds gives 0 as well.
        state.soundRow = row <= CountOf(QuakeSoundNames, state.kind) ? row : 0;
    }
    const std::uint32_t mask = QuakeKeyMaskOf(state.kind);
    state.targetEnabled = (mask & kKeyTarget) != 0;
    state.killEnabled = (mask & kKeyKilltarget) != 0;
    // Trigger Set Skill is left out even if its key mask contains the message key.
    state.messageEnabled = (mask & kKeyMessage) != 0 && state.kind != kQuakeTriggerSetSkill;
    state.damageEnabled = (mask & kKeyDamage) != 0;
    state.soundEnabled = (mask & kKeySounds) != 0;
    state.mapEnabled = (mask & kKeyMap) != 0;
    return state;
}

void StoreInteractionPage(const InteractionPageState& state, QuakeEntityRecord* record) {
    // The text fields are copied whether or not their controls were enabled for the kind, so
    // values survive a kind that does not use them.
    CopyText(record->target, state.target);
    CopyText(record->killTarget, state.killTarget);
    CopyText(record->map, state.map);
    CopyText(record->message, state.message);
    record->damage = state.damage;
    const std::int32_t sounds = CountOf(QuakeSoundNames, state.kind);
    // A list of sounds that cannot show the value keeps it (the record is a copy of the stored
    // one); an empty list stores 0.
    if (sounds == 0)
        record->sounds = 0;
    else if (state.soundRow != 0)
        record->sounds = state.soundRow;
}

// ---- Advanced page -----------------------------------------------------------------------------

AdvancedPageState LoadAdvancedPage(const QuakeEntityRecord* record, std::int32_t rigid) {
    AdvancedPageState state;
    std::int32_t kind = kQuakeGeometry;
    if (record) {
        kind = record->entityKind;
        // If both hollow bits are set, expanding inwards wins; with neither the geometry counts as
        // solid.
        state.geometry = (record->flags & kQuakeHollowExpandIn)    ? kGeometryExpandIn
                         : (record->flags & kQuakeHollowExpandOut) ? kGeometryExpandOut
                                                                   : kGeometrySolid;
        state.customHasGeometry = (record->flags & kQuakeCustomHasGeometry) != 0;
    }
    // A rigid target disables both choices. Otherwise the geometry choice needs a kind with the
    // brushes key, and the check box below needs the custom kind.
    state.geometryEnabled = !rigid && (QuakeKeyMaskOf(kind) & kKeyBrushes) != 0;
    state.customEnabled = !rigid && kind == kQuakeCustom;
    return state;
}

void StoreAdvancedPage(const AdvancedPageState& state, QuakeEntityRecord* record) {
    // All four bits are cleared first, so that the next steps leave exactly one of the three
    // geometry bits set and no stale custom bit behind.
    record->flags &= ~static_cast<std::int32_t>(kQuakeSolidGeometry | kQuakeHollowExpandIn |
                                                kQuakeHollowExpandOut | kQuakeCustomHasGeometry);
    record->flags |= state.geometry == kGeometryExpandIn    ? kQuakeHollowExpandIn
                     : state.geometry == kGeometryExpandOut ? kQuakeHollowExpandOut
                                                            : kQuakeSolidGeometry;
    if (state.customHasGeometry) record->flags |= kQuakeCustomHasGeometry;
}

// ---- lists and texts ---------------------------------------------------------------------------

const char* const* QuakeSoundNames(std::int32_t kind, std::int32_t* count) {
    // Takes the table by reference to keep its array type, which std::size needs for the count.
    // The tables have static lifetime, so callers may hold on to the pointer.
    auto answer = [&](const auto& names) {
        *count = static_cast<std::int32_t>(std::size(names));
        return static_cast<const char* const*>(names);
    };
    if (kind == kQuakeAmbientSound) return answer(kAmbientSoundNames);
    if (kind == 76) return answer(kButtonSoundNames);
    // A whole range of trigger kinds shares one list, so a new kind numbered between these limits
    // would get these sounds too.
    if (kind >= kQuakeTriggerTeleport && kind <= 72) return answer(kTriggerSoundNames);
    if (kind == kQuakePlatform) return answer(kPlatformSoundNames);
    if (kind == kQuakeDoor) return answer(kDoorSoundNames);
    *count = 0;
    // A null pointer goes together with the count 0; callers must go by the count before they read
    // a name.
    return nullptr;
}

const char* const* QuakeLightStyleNames(std::int32_t kind, std::int32_t* count) {
    // Only lights have styles. The count of 0 for other kinds is also what makes
    // LoadAttributesPage select no row.
    if (!IsLight(kind)) {
        *count = 0;
        return nullptr;
    }
    *count = static_cast<std::int32_t>(std::size(kLightStyleNames));
    return kLightStyleNames;
}

const char* QuakeHelpText(std::int32_t kind) {
    for (const HelpEntry& entry : kHelpTexts)
        if (entry.kind == kind) return entry.text;
    // An empty string and not null, so the Help page can put the result into its field without a
    // test.
    return "";
}
