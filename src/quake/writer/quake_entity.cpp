/*
 * Describes the Quake entity kinds and keeps an object's entity settings in its attachment list.
 * Static tables, looked up by kind or key, give names, key masks, import boxes and the values the
 * game assumes for absent keys. Records and kept .MAP key lines are found by attachment tag;
 * storing either one encodes it first and then reuses the attachment already there or adds one.
 * The snapshot functions turn the record fields behind one .MAP key into text. Nothing is
 * remembered between calls: whatever lasts is in the list passed in.
 */
#include "quake/writer/quake_entity.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "model/attachment.h"

namespace {

// Kind k sits at index k - 1, so the rows must stay in kind order without gaps. Each mask is a sum
// of QuakeKeyMask bits. The light's 0x0401FB, for example, is delay 0x40000, style 0x100 and 0xFB,
// which holds spawnflags, killtarget, targetname, target, light, origin and classname; the angle
// bit 0x4 is clear.
constexpr QuakeKindInfo kKinds[] = {
    {1, "Geometry", nullptr, 1, 0x000800, 0, {0, 0, 0}},
    {2, "Air Bubbles", "air_bubbles", 51, 0x000083, 1, {10, 10, 10}},
    {3, "Intermission Camera", "info_intermission", 52, 0x000483, 1, {10, 10, 10}},
    {4, "Deathmatch Player Start", "info_player_deathmatch", 53, 0x000087, 4, {10, 10, 10}},
    {5, "Cooperative Player Start", "info_player_coop", 54, 0x000087, 4, {10, 10, 10}},
    {6, "Player Start Location", "info_player_start", 55, 0x000087, 4, {10, 10, 10}},
    {7, "Player 2 Start Location", "info_player_start2", 56, 0x000083, 4, {10, 10, 10}},
    {8, "Teleport Destination", "info_teleport_destination", 57, 0x0000A7, 4, {10, 10, 10}},
    {9, "Teleport Train", "misc_teleporttrain", 58, 0x05E0B1, 4, {10, 10, 10}},
    {10, "Cells", "item_cells", 2, 0x000083, 2, {24, 24, 24}},
    {11, "Rockets", "item_rockets", 3, 0x000083, 2, {16, 16, 32}},
    {12, "Shells", "item_shells", 4, 0x000083, 2, {24, 24, 24}},
    {13, "Nails", "item_spikes", 5, 0x000083, 2, {24, 24, 24}},
    {14, "Shooter", "trap_shooter", 48, 0x0060A7, 1, {10, 10, 10}},
    {15, "Spike Shooter", "trap_spikeshooter", 49, 0x0060A7, 1, {10, 10, 10}},
    {16, "Health", "item_health", 12, 0x000083, 2, {32, 32, 16}},
    {17, "Envirosuit", "item_artifact_envirosuit", 13, 0x000083, 4, {32, 32, 32}},
    {18, "Quad Damage", "item_artifact_super_damage", 14, 0x000083, 4, {32, 32, 32}},
    {19, "Pentagram of Protection", "item_artifact_invulnerability", 15, 0x000083, 4, {32, 32, 32}},
    {20, "Invisibility", "item_artifact_invisibility", 16, 0x000083, 4, {32, 32, 32}},
    {21, "Red Armor", "item_armorInv", 17, 0x000083, 3, {32, 32, 56}},
    {22, "Yellow Armor", "item_armor2", 18, 0x000083, 3, {32, 32, 56}},
    {23, "Green Armor", "item_armor1", 19, 0x000083, 3, {32, 32, 56}},
    {24, "Silver Key", "item_key1", 20, 0x000083, 4, {32, 32, 32}},
    {25, "Gold Key", "item_key2", 21, 0x000083, 4, {32, 32, 32}},
    {26, "Sigil", "item_sigil", 59, 0x000083, 4, {32, 32, 32}},
    {27, "Light", "light", 61, 0x0401FB, 1, {10, 10, 10}},
    {28, "Light Globe", "light_globe", 62, 0x0401FB, 1, {10, 10, 10}},
    {29, "Small Walltorch", "light_torch_small_walltorch", 63, 0x0401FB, 1, {10, 10, 10}},
    {30, "Large Yellow Flame", "light_flame_large_yellow", 64, 0x0401FB, 1, {10, 10, 10}},
    {31, "Small Yellow Flame", "light_flame_small_yellow", 65, 0x0401FB, 1, {10, 10, 10}},
    {32, "Small White Flame", "light_flame_small_white", 66, 0x0401FB, 1, {10, 10, 10}},
    {33, "Fluorescent Light", "light_fluoro", 67, 0x0401FB, 1, {10, 10, 10}},
    {34, "Fluorescent Sparking Light", "light_fluorospark", 68, 0x0401FB, 1, {10, 10, 10}},
    {35, "Grunt", "monster_army", 22, 0x0400F7, 4, {32, 32, 40}},
    {36, "Rottweiler", "monster_dog", 23, 0x0400F7, 4, {64, 64, 40}},
    {37, "Ogre", "monster_ogre", 24, 0x0400F7, 4, {64, 64, 64}},
    {38, "Knight", "monster_knight", 25, 0x0400F7, 4, {32, 32, 40}},
    {39, "Zombie", "monster_zombie", 26, 0x0400F7, 4, {32, 32, 40}},
    {40, "Scrag", "monster_wizard", 27, 0x0400F7, 4, {32, 32, 40}},
    {41, "Fiend", "monster_demon1", 28, 0x0400F7, 4, {64, 64, 64}},
    {42, "Shambler", "monster_shambler", 29, 0x0400F7, 4, {64, 64, 64}},
    {43, "Cthon", "monster_boss", 30, 0x0400F7, 4, {0, 0, 0}},
    {44, "Enforcer", "monster_enforcer", 31, 0x0400F7, 4, {32, 32, 40}},
    {45, "Rotfish", "monster_fish", 32, 0x0400F7, 4, {32, 32, 24}},
    {46, "Hell Knight", "monster_hell_knight", 33, 0x0400F7, 4, {32, 32, 40}},
    {47, "Ogre Marksman", "monster_ogre_marksman", 34, 0x0400F7, 4, {64, 64, 64}},
    {48, "Old One", "monster_oldone", 35, 0x0400F7, 4, {64, 0, 0}},
    {49, "Vore", "monster_shalrath", 36, 0x0400F7, 4, {64, 64, 64}},
    {50, "Spawn", "monster_tarbaby", 37, 0x0400F7, 4, {32, 32, 40}},
    {51, "Noise Maker", "misc_noisemaker", 69, 0x000083, 1, {10, 10, 10}},
    {52, "Small Fireball", "misc_fireball", 70, 0x002083, 1, {10, 10, 10}},
    {53, "Nuclear Container", "misc_explobox", 71, 0x0100F7, 2, {32, 32, 64}},
    {54, "Small Nuclear Container", "misc_explobox2", 72, 0x0100F7, 2, {32, 32, 32}},
    {55, "Super Shotgun", "weapon_supershotgun", 6, 0x000083, 3, {32, 32, 56}},
    {56, "Nailgun", "weapon_nailgun", 7, 0x000083, 3, {32, 32, 56}},
    {57, "Super Nailgun", "weapon_supernailgun", 8, 0x000083, 3, {32, 32, 56}},
    {58, "Grenade Launcher", "weapon_grenadelauncher", 9, 0x000083, 3, {32, 32, 56}},
    {59, "Rocket Launcher", "weapon_rocketlauncher", 10, 0x000083, 3, {32, 32, 56}},
    {60, "Thunderbolt", "weapon_lightning", 11, 0x000083, 3, {32, 32, 56}},
    {61, "Trigger Teleport", "trigger_teleport", 73, 0x040AF1, 1, {10, 10, 10}},
    {62, "Trigger Hurt", "trigger_hurt", 74, 0x050AF1, 1, {10, 10, 10}},
    {63, "Trigger Change Level", "trigger_changelevel", 75, 0x400A81, 1, {10, 10, 10}},
    {64, "Trigger Set Skill", "trigger_setskill", 76, 0x040AB1, 1, {10, 10, 10}},
    {65, "Trigger Counter", "trigger_counter", 77, 0x24CAF1, 1, {10, 10, 10}},
    {66, "Trigger Once", "trigger_once", 78, 0x0E0AF1, 1, {10, 10, 10}},
    {67, "Trigger Multiple", "trigger_multiple", 79, 0x0E4AF1, 1, {10, 10, 10}},
    {68, "Trigger Secret", "trigger_secret", 80, 0x0E4AF1, 1, {10, 10, 10}},
    {69, "Trigger Monster Jump", "trigger_monsterjump", 81, 0x142AF5, 1, {10, 10, 10}},
    {70, "Trigger Only Registered", "trigger_onlyregistered", 82, 0x0E0AF1, 1, {10, 10, 10}},
    {71, "Trigger Relay", "trigger_relay", 83, 0x2402F1, 1, {10, 10, 10}},
    {72, "Trigger Push", "trigger_push", 84, 0x042AF5, 1, {10, 10, 10}},
    {73, "Door", "func_door", 38, 0x0FEAF5, 1, {10, 10, 10}},
    {74, "Secret Door", "func_door_secret", 39, 0x07EAF5, 1, {10, 10, 10}},
    {75, "Wall", "func_wall", 40, 0x060AF1, 1, {10, 10, 10}},
    {76, "Button", "func_button", 41, 0x0EEAF5, 1, {10, 10, 10}},
    {77, "Train", "func_train", 42, 0x05E8F1, 1, {10, 10, 10}},
    {78, "Platform/Lift", "func_plat", 43, 0x1C68F1, 1, {10, 10, 10}},
    {79, "Deathmatch Only Wall", "func_dm_only", 0, 0x0408F1, 1, {10, 10, 10}},
    {80, "Illusionary Wall", "func_illusionary", 44, 0x040AF1, 1, {10, 10, 10}},
    {81, "Episode Gate", "func_episodegate", 45, 0x0448F1, 1, {10, 10, 10}},
    {82, "Train Corner", "path_corner", 47, 0x0440F3, 1, {10, 10, 10}},
    {83, "Info Null", "info_null", 85, 0x0400F3, 1, {10, 10, 10}},
    {84, "Info Not Null", "info_notnull", 86, 0x0400F3, 1, {10, 10, 10}},
    {85, "Ambient Sound", nullptr, 60, 0x080083, 1, {10, 10, 10}},
    {86, "Custom", nullptr, 87, 0xF7FEFF, 0, {0, 0, 0}},
    {87, "Boss Gate", "func_bossgate", 46, 0x0448F1, 1, {10, 10, 10}},
    {88, "Event Lightning", "event_lightning", 50, 0x000091, 1, {10, 10, 10}},
};
// Catches a row added or dropped without a change to kQuakeKindCount, the lookup's upper bound.
// Two rows that trade places go unnoticed.
static_assert(std::size(kKinds) == kQuakeKindCount);

// The sounds number less one is the index, so a changed order gives existing numbers another
// class.
constexpr const char* kAmbientSounds[] = {
    "ambient_comp_hum",   "ambient_drip",      "ambient_drone",  "ambient_flouro_buzz",
    "ambient_light_buzz", "ambient_suck_wind", "ambient_swamp1", "ambient_swamp2",
};

// The values both default records share.
QuakeEntityRecord CommonDefaults() {
    QuakeEntityRecord record{};
    record.speed = 120;
    record.wait = 5;
    record.lip = 3;
    record.damage = 10;
    record.delay = 1;
    record.height = 200;
    return record;
}

}  // namespace

// The result points into the static table, so it stays valid for the whole run and is not to be
// freed. Kind 0, which the import default record carries, gives null.
const QuakeKindInfo* QuakeKindInfoOf(std::int32_t kind) {
    if (kind < 1 || kind > kQuakeKindCount) return nullptr;
    return &kKinds[kind - 1];
}

// An unknown kind gets an empty mask, so a test for any key bit fails without a null check by the
// caller.
std::uint32_t QuakeKeyMaskOf(std::int32_t kind) {
    const QuakeKindInfo* info = QuakeKindInfoOf(kind);
    return info ? info->keyMask : 0;
}

const char* AmbientSoundClassName(std::int32_t sounds) {
    if (sounds < 1 || sounds > static_cast<std::int32_t>(std::size(kAmbientSounds))) return nullptr;
    return kAmbientSounds[sounds - 1];
}

// Takes a single key bit; a mask of two bits equals no row's key and gets 0. The light key is
// settled by the range of kinds, the other keys by searching the rows. A door's wait gives 3,
// while its delay has no row and gives 0.
std::int32_t QuakeGameDefault(std::int32_t kind, std::uint32_t key) {
    // (kind, key, value): what the game's code and its light tool put in place of a missing or
    // zero key.
    struct Row {
        std::int32_t kind;
        std::uint32_t key;
        std::int32_t value;
    };
    static constexpr Row kRows[] = {
        {9, kKeySpeed, 100},    // misc_teleporttrain
        {14, kKeyWait, 1},      // trap_shooter
        {52, kKeySpeed, 1000},  // misc_fireball
        {62, kKeyDamage, 5},    // trigger_hurt
        {65, kKeyCount, 2},     // trigger_counter
        {72, kKeySpeed, 1000},  // trigger_push
        {kQuakeDoor, kKeySpeed, 100},
        {kQuakeDoor, kKeyWait, 3},
        {kQuakeDoor, kKeyLip, 8},
        {kQuakeDoor, kKeyDamage, 2},
        {74, kKeySpeed, 50},
        {74, kKeyWait, 5},  // func_door_secret
        {74, kKeyDamage, 2},
        {76, kKeySpeed, 40},  // func_button
        {76, kKeyWait, 1},
        {76, kKeyLip, 4},
        {77, kKeySpeed, 100},
        {77, kKeyDamage, 2},  // func_train
        {kQuakePlatform, kKeySpeed, 150},
    };
    // The light kinds 27 to 34 share one default, so a range test stands in for eight rows. It
    // relies on their numbers staying adjacent.
    if (key == kKeyLight) return kind >= kQuakeLight && kind <= kQuakeLightLast ? 300 : 0;
    for (const Row& row : kRows)
        if (row.kind == kind && row.key == key) return row.value;
    return 0;
}

QuakeEntityRecord DialogDefaultQuakeRecord() {
    QuakeEntityRecord record = CommonDefaults();
    record.entityKind = kQuakeGeometry;
    // The light compiler's own level for a light without one: a light placed with the dialog's
    // defaults lights a room of ordinary size (100 reaches barely 100 units).
    record.light = kDialogDefaultLight;
    return record;
}

// The kind stays 0, which has no row in the kind table: until a kind is set, this record has no
// kind info and an empty key mask.
QuakeEntityRecord ImportDefaultQuakeRecord() {
    QuakeEntityRecord record = CommonDefaults();
    record.skillEasy = record.skillMedium = record.skillHard = record.deathmatch = 1;
    return record;
}

// A raw byte copy is correct only while the record holds plain numbers and character arrays. A
// member that owns memory, such as a std::string, would need ordinary assignment.
void CopyQuakeEntityRecord(QuakeEntityRecord* destination, const QuakeEntityRecord& source) {
    std::memcpy(destination, &source, sizeof(QuakeEntityRecord));
}

// The attachment's own answer is returned unchanged, so finding the tag is not enough for success:
// the copy can still report 0.
std::int32_t FindQuakeRecord(const K_AttachmentList* list, QuakeEntityRecord* record) {
    K_Attachment* attachment = nullptr;
    if (!list || !list->FindByTag(kTagQuake, &attachment)) return 0;
    return attachment->CopyQuakeEntity(record);
}

// The record is encoded into a local buffer first. An attachment found by its tag is then
// overwritten, so repeated stores do not pile up attachments.
std::int32_t StoreQuakeRecord(K_AttachmentList* list, const QuakeEntityRecord& record) {
    if (!list) return 0;
    std::uint8_t bytes[kQuakeRecordSize];
    EncodeQuakeEntityRecord(record, bytes);
    // sizeof counts the closing zero of the key text, which is left out of the stored size. This
    // holds only while the key is declared as an array; a pointer would give the pointer's size.
    const std::uint32_t keySize = sizeof(kQuakeAttachmentKey) - 1;
    K_Attachment* attachment = nullptr;
    // The && leaves the value alone when the key cannot be set, and makes the result 1 only if
    // both writes succeed.
    if (list->FindByTag(kTagQuake, &attachment))
        return list->SetKey(attachment, kQuakeAttachmentKey, keySize) &&
               list->SetValue(attachment, bytes, kQuakeRecordSize);
    return list->Add(kTagQuake, kQuakeAttachmentKey, keySize, bytes, kQuakeRecordSize);
}

// The order of the || chain matters: the attachment is asked for its value only after the search
// has found it.
std::int32_t FindQuakeKeptKeys(const K_AttachmentList* list, QuakeKeptKeys* kept) {
    K_Attachment* attachment = nullptr;
    const std::uint8_t* value = nullptr;
    std::uint32_t size = 0;
    if (!list || !list->FindByTag(kTagQuakeKeys, &attachment) ||
        !attachment->GetValue(&value, &size))
        return 0;
    return DecodeQuakeKeptKeys(value, size, kept);
}

std::int32_t StoreQuakeKeptKeys(K_AttachmentList* list, const QuakeKeptKeys& kept) {
    if (!list) return 0;
    K_Attachment* attachment = nullptr;
    const bool held = list->FindByTag(kTagQuakeKeys, &attachment) != 0;
    // With nothing to keep and nothing held the job is already done, hence 1. An attachment from
    // an earlier store has to go, or the next read would bring its old lines back.
    if (kept.Empty()) return held ? list->Remove(&attachment) : 1;
    const std::vector<std::uint8_t> bytes = EncodeQuakeKeptKeys(kept);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t keySize = sizeof(kQuakeKeptKeysKey) - 1;
    if (held) return list->SetValue(attachment, bytes.data(), size);
    return list->Add(kTagQuakeKeys, kQuakeKeptKeysKey, keySize, bytes.data(), size);
}

namespace {

// The space after each number keeps neighbouring fields apart: 1 and 23 give "1 23 ", 12 and 3
// give "12 3 ". Without it both would read 123.
std::string NumbersText(std::initializer_list<std::int32_t> numbers) {
    std::string text;
    for (const std::int32_t number : numbers)
        text += std::to_string(number) + ' ';
    return text;
}

// The keys that stand for one integer of an entity's record.
struct IntegerKey {
    const char* key;
    std::int32_t QuakeEntityRecord::*field;
};
// Only keys that stand for exactly one integer belong here. One that covers several fields, such
// as count, goes into the if chain of QuakeKeySnapshot, which is reached only after both tables
// have failed to match.
constexpr IntegerKey kIntegerKeys[] = {
    {"light", &QuakeEntityRecord::light},      {"style", &QuakeEntityRecord::style},
    {"speed", &QuakeEntityRecord::speed},      {"wait", &QuakeEntityRecord::wait},
    {"lip", &QuakeEntityRecord::lip},          {"dmg", &QuakeEntityRecord::damage},
    {"health", &QuakeEntityRecord::health},    {"delay", &QuakeEntityRecord::delay},
    {"sounds", &QuakeEntityRecord::sounds},    {"height", &QuakeEntityRecord::height},
    {"model", &QuakeEntityRecord::modelValue}, {"nextthink", &QuakeEntityRecord::nextThink},
};

// The keys that stand for one text of an entity's record.
struct TextKey {
    const char* key;
    char (QuakeEntityRecord::*field)[kQuakeTextSize];
};
// The name field is an entity's targetname but the world's wad text, so this table must not be
// used for the world.
constexpr TextKey kTextKeys[] = {
    {"target", &QuakeEntityRecord::target},
    {"targetname", &QuakeEntityRecord::name},
    {"killtarget", &QuakeEntityRecord::killTarget},
    {"map", &QuakeEntityRecord::map},
};

// The world reads some fields under other keys, so it has its own list. Keys outside it, such as
// speed or targetname, return 0 and leave *snapshot untouched. The message stands alone here,
// without the flag word that an entity's message snapshot starts with.
std::int32_t WorldKeySnapshot(const QuakeEntityRecord& r, const std::string& key,
                              std::string* snapshot) {
    // Only these bits belong to worldtype; the mask keeps a change of another world flag out of
    // its snapshot.
    constexpr std::int32_t kWorldTypes =
        kQuakeWorldRunic | kQuakeWorldMedieval | kQuakeWorldPresent;
    if (key == "wad") {
        *snapshot = r.name;
    } else if (key == "message") {
        *snapshot = r.message;
    } else if (key == "worldtype") {
        *snapshot = NumbersText({r.flags & kWorldTypes});
    } else if (key == "sounds" || key == "light") {
        *snapshot = NumbersText({key == "sounds" ? r.sounds : r.light});
    } else {
        return 0;
    }
    return 1;
}

}  // namespace

// The world is split off first, then an entity's key is sought among the integers, the texts and
// the keys built from several fields. *snapshot is written only when the result is 1, so it must
// not be read after a 0.
std::int32_t QuakeKeySnapshot(const QuakeEntityRecord& r, const std::string& key, bool world,
                              std::string* snapshot) {
    if (world) return WorldKeySnapshot(r, key, snapshot);
    for (const IntegerKey& row : kIntegerKeys) {
        if (key != row.key) continue;
        *snapshot = NumbersText({r.*row.field});
        return 1;
    }
    // The array is read up to its first zero character, so the text must be terminated within its
    // kQuakeTextSize characters.
    for (const TextKey& row : kTextKeys) {
        if (key != row.key) continue;
        *snapshot = r.*row.field;
        return 1;
    }
    // Angle and mangle both include the mode, so a change of mode alters both texts: mode 1 with
    // angle 90 gives "1 90 ". The spawnflags text joins five fields; flags 1 with every level set
    // to 1 gives "1 1 1 1 1 ".
    if (key == "angle") {
        *snapshot = NumbersText({r.angleMode, r.angle});
    } else if (key == "mangle") {
        *snapshot = NumbersText({r.angleMode, r.mangle[0], r.mangle[1], r.mangle[2]});
    } else if (key == "count") {
        // The counters keep their count in the lip, the trigger counter in its health too.
        *snapshot = NumbersText({r.lip, r.health});
    } else if (key == "spawnflags") {
        *snapshot = NumbersText({r.flags, r.skillEasy, r.skillMedium, r.skillHard, r.deathmatch});
    } else if (key == "message") {
        // The skill trigger writes its message from the flag word.
        *snapshot = NumbersText({r.flags}) + r.message;
    } else {
        return 0;
    }
    return 1;
}
