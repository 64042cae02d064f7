// The Quake entity settings: the kinds 1 to 88 with their class names, display names, rows of
// the class list, key masks and import boxes; the default records of the properties dialog and
// of the .MAP import; finding, copying and storing an object's record ('!qke' attachment) and
// the .MAP key lines an imported entity keeps beside it ('!qkk' attachment).
//
// The record itself and its stored bytes live with the attachments (model/attachment_records.h).
#pragma once

#include <cstdint>
#include <string>

#include "model/attachment_records.h"

class K_AttachmentList;

// Which keys the .MAP writer writes for a kind and which controls the properties dialog enables.
enum QuakeKeyMask : std::uint32_t {
    kKeyClassname = 0x1,
    kKeyOrigin = 0x2,
    kKeyAngle = 0x4,
    kKeyLight = 0x8,
    kKeyTarget = 0x10,
    kKeyTargetname = 0x20,
    kKeyKilltarget = 0x40,
    kKeySpawnflags = 0x80,
    kKeyStyle = 0x100,
    kKeyMessage = 0x200,
    kKeyMangle = 0x400,
    kKeyBrushes = 0x800,
    kKeyCustom = 0x1000,  // set for the custom kind only; nothing tests it
    kKeySpeed = 0x2000,
    kKeyWait = 0x4000,
    kKeyLip = 0x8000,
    kKeyDamage = 0x10000,
    kKeyHealth = 0x20000,
    kKeyDelay = 0x40000,
    kKeySounds = 0x80000,
    kKeyHeight = 0x100000,
    kKeyCount = 0x200000,
    kKeyMap = 0x400000,
    kKeyNextThink = 0x800000,
};

// Kinds with rules of their own.
enum QuakeEntityKindNumber : std::int32_t {
    kQuakeGeometry = 1,
    kQuakePlayerStart = 6,
    kQuakeTeleportDestination = 8,
    kQuakeItemCells = 10,
    kQuakeSigil = 26,
    kQuakeLight = 27,
    kQuakeLightLast = 34,
    kQuakeTriggerTeleport = 61,
    kQuakeTriggerSetSkill = 64,
    kQuakeTriggerCounter = 65,
    kQuakeDoor = 73,
    kQuakePlatform = 78,
    kQuakeDeathmatchWall = 79,
    kQuakeAmbientSound = 85,
    kQuakeCustom = 86,
    kQuakeKindCount = 88,
};

// One row of the kind table.
struct QuakeKindInfo {
    std::int32_t kind;
    const char* displayName;
    const char* className;  // null for world geometry, the ambient sounds and the custom kind
    std::int32_t listRow;   // 1-based row of the class list; 0 for none
    std::uint32_t keyMask;
    std::int32_t boxStyle;  // the importer's box for a point entity: style and sizes in map units
    std::int32_t box[3];
};

// The row of a kind 1 to 88, or null.
const QuakeKindInfo* QuakeKindInfoOf(std::int32_t kind);
// The key mask of a kind; 0 outside 1 to 88.
std::uint32_t QuakeKeyMaskOf(std::int32_t kind);
// The class name of an ambient sound number 1 to 8, or null.
const char* AmbientSoundClassName(std::int32_t sounds);

// The value the game takes for a numeric key of an entity of `kind` when the key is absent
// (kKeyLight, kKeySpeed, kKeyWait, kKeyLip, kKeyDamage, kKeyCount; 0 for every other key and
// kind).  The game reads a 0 as absent too, so a key whose value is 0 or this one need not be
// written.
std::int32_t QuakeGameDefault(std::int32_t kind, std::uint32_t key);

// The brightness of a light placed with the properties dialog's defaults.
inline constexpr std::int32_t kDialogDefaultLight = 300;

// The record the properties dialog starts from for an object without one: kind 1, no skill
// levels, light kDialogDefaultLight, speed 120, wait 5, lip 3, damage 10, delay 1, height 200.
QuakeEntityRecord DialogDefaultQuakeRecord();
// The record every block of an imported map starts from: all skill levels, kind 0, light 0,
// speed 120, wait 5, lip 3, damage 10, delay 1, height 200.
QuakeEntityRecord ImportDefaultQuakeRecord();
// Copies every integer and text of `source` into `destination`.
void CopyQuakeEntityRecord(QuakeEntityRecord* destination, const QuakeEntityRecord& source);

// The record of a holder's list: 1 and *record filled when the list holds a whole '!qke'
// record; 0 (record untouched) without a list or such an attachment.
std::int32_t FindQuakeRecord(const K_AttachmentList* list, QuakeEntityRecord* record);
// Stores the record: the key and value of the list's '!qke' attachment are replaced, or a new
// attachment is added.  1 done; 0 without a list or memory.
std::int32_t StoreQuakeRecord(K_AttachmentList* list, const QuakeEntityRecord& record);

// The kept key lines of a holder's list: 1 and *kept filled when the list holds a whole '!qkk'
// attachment; 0 (kept untouched) otherwise.
std::int32_t FindQuakeKeptKeys(const K_AttachmentList* list, QuakeKeptKeys* kept);
// Stores the kept lines as the list's '!qkk' attachment (replaced or added); empty lines remove
// it.  1 done; 0 without a list or memory.
std::int32_t StoreQuakeKeptKeys(K_AttachmentList* list, const QuakeKeptKeys& kept);

// The record fields a .MAP key stands for, as one text (*snapshot): 1 when the key has fields
// in the record, 0 when the record holds nothing of it.  `world` reads the keys as the world's
// ("wad" is its name text, "worldtype" its world flags, "targetname" nothing).
std::int32_t QuakeKeySnapshot(const QuakeEntityRecord& record, const std::string& key, bool world,
                              std::string* snapshot);
