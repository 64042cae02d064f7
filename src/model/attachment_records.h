// The value records that attachments carry: QuakeEntityRecord (the Quake settings of an object
// or of the world, tag '!qke'), QuakeKeptKeys (the .MAP key lines an imported entity keeps
// beside its record, tag '!qkk') and SoundAttachmentValue (an object's sound, tags '@wav' and
// '@snd').
//
// Attachment values are stored byte for byte in documents, libraries and the clipboard, in the
// little-endian layout they have in memory on the 32-bit program.  The records are therefore
// turned into bytes and back field by field, so that every build writes and reads the very same
// bytes.  Texts taken out of stored bytes are always bounded and terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t kQuakeTextSize = 256;
inline constexpr std::int32_t kQuakeRecordSize = 2148;

// The Quake settings: 25 signed 32-bit integers followed by eight texts of 256 bytes.
struct QuakeEntityRecord {
    std::int32_t entityKind;  // 1 plain world geometry, 86 custom class, else a Quake class
    std::int32_t skillEasy;   // shown at the first skill level: 1 yes
    std::int32_t skillMedium;
    std::int32_t skillHard;
    std::int32_t deathmatch;  // shown in multiplayer games
    std::int32_t unused20;
    std::int32_t angleMode;  // 0 the angle, 1 straight down, 2 straight up, 3 imported mangle
    std::int32_t angle;      // degrees
    std::int32_t mangle[3];
    std::int32_t light;  // light level; for the world the World Light Level
    std::int32_t style;
    std::int32_t speed;
    std::int32_t wait;
    std::int32_t lip;  // also the count of the classes that take one
    std::int32_t damage;
    std::int32_t health;
    std::int32_t delay;
    std::int32_t sounds;  // world: CD track; entities: the sound choice
    std::int32_t height;
    std::int32_t modelValue;  // numeric value of an imported "model" key
    std::int32_t unused88;
    std::int32_t nextThink;
    std::int32_t flags;  // entities: spawnflags and the bits below; world: QuakeWorldFlags
    char name[kQuakeTextSize];
    char target[kQuakeTextSize];
    char killTarget[kQuakeTextSize];
    char message[kQuakeTextSize];  // for the world the level title
    char comment[kQuakeTextSize];  // for the custom kind the class name
    char map[kQuakeTextSize];
    char unused1636[kQuakeTextSize];
    char importBox[kQuakeTextSize];
};
static_assert(sizeof(QuakeEntityRecord) == kQuakeRecordSize);
static_assert(offsetof(QuakeEntityRecord, flags) == 96);
static_assert(offsetof(QuakeEntityRecord, name) == 100);
static_assert(offsetof(QuakeEntityRecord, comment) == 1124);
static_assert(offsetof(QuakeEntityRecord, importBox) == 1892);

// Bits of an entity's flag word.
enum QuakeEntityFlags : std::uint32_t {
    kQuakeSpawnFlagsMask = 0xFF,
    kQuakeHollowExpandOut = 0x100,
    kQuakeHollowExpandIn = 0x200,
    kQuakeSolidGeometry = 0x400,
    kQuakeLightStartsOn = 0x2000,
    kQuakeLightStartsOff = 0x4000,
    kQuakeCustomHasGeometry = 0x1000000,
};

// Bits of the world's flag word.
enum QuakeWorldFlags : std::uint32_t {
    kQuakeWorldRunic = 0x10000,
    kQuakeWorldMedieval = 0x20000,
    kQuakeWorldPresent = 0x40000,
    kQuakeCreateBsp = 0x100000,
    kQuakeCompileLight = 0x200000,
    kQuakeCompileVis = 0x400000,
    kQuakeLaunchWhenDone = 0x800000,
    kQuakeShowWarnings = 0x2000000,
    kQuakeRemoveTemporaryFiles = 0x4000000,
};

// The record as the 2148 stored bytes.
void EncodeQuakeEntityRecord(const QuakeEntityRecord& record, std::uint8_t* bytes);
// The record from 2148 stored bytes; each text is cut to 255 characters and terminated.
void DecodeQuakeEntityRecord(const std::uint8_t* bytes, QuakeEntityRecord* record);

// The key lines of an imported entity (or world) that its QuakeEntityRecord does not carry as
// they were written: keys the record has no field for, keys its class does not write, numbers
// that are not whole, texts longer than a field.  A line bound to record fields keeps a
// snapshot of them as imported; while they hold the same values the line is written as it came,
// and once the user changes them the record's value is written instead.
//
// A line may also stand for a key the entity came without (absent): the record would write a
// line of it (a value the importer made of other keys), and while the fields still hold the
// snapshot that line is left out, so that the entity is written with the keys it came with.
// A point entity's "origin" line is bound to the place of its box instead of record fields: it is
// written as it came, or left out when it came without one, until the object is moved.
struct QuakeKeptKey {
    std::string key;
    std::string value;
    bool bound = false;    // the line stands for record fields (see snapshot)
    std::string snapshot;  // those fields as imported
    bool absent = false;   // the entity came without this key (value unused)
};

// How the entity came: with brushes, or as a point entity at its origin.
enum QuakeKeptForm : std::uint32_t {
    kQuakeCameWithBrushes = 0x1,
    kQuakeCameAsPoint = 0x2,
};

struct QuakeKeptKeys {
    std::uint32_t form = 0;  // QuakeKeptForm bits
    std::int32_t kind = 0;   // the entity kind it was imported as: the form holds for it only
    std::vector<QuakeKeptKey> keys;
    bool Empty() const { return form == 0 && keys.empty(); }
};

// The key of a '!qkk' attachment.
inline constexpr char kQuakeKeptKeysKey[] = "QUAKEKEYS";

// The stored bytes, little-endian: version 1, form, kind, count, then for each line the key, the
// value and the snapshot, each as a length and its bytes (an unbound line's snapshot length is
// 0xFFFFFFFF and no bytes follow).  Lines of absent keys make it version 2, in which each line
// ends with a word of flags (0x1: absent); without them it stays version 1.
std::vector<std::uint8_t> EncodeQuakeKeptKeys(const QuakeKeptKeys& kept);
// 1 and *kept filled when `size` bytes hold exactly such a value (of version 1 or 2), else 0.
std::int32_t DecodeQuakeKeptKeys(const std::uint8_t* bytes, std::uint32_t size,
                                 QuakeKeptKeys* kept);

// The fixed part of a sound value; the stored form follows it with the file's full path, its
// terminating zero and two more zero bytes.
inline constexpr std::int32_t kSoundValueHeaderSize = 22;

#pragma pack(push, 2)
struct SoundAttachmentValue {
    std::int32_t loop;              // 1: loop the sound
    std::int32_t playOnEntry;       // play when the walk camera enters the object
    std::int32_t playOnCollision;   // play when the walk camera runs into the object
    std::int32_t playOnActivation;  // stored, not acted on
    std::uint8_t volume;            // 127; playback ignores it
    std::uint8_t reserved;          // 0
    std::int32_t enable;            // 1; playback does nothing when it is 0
};
#pragma pack(pop)
static_assert(sizeof(SoundAttachmentValue) == kSoundValueHeaderSize);

// The defaults of a new sound: no switches, volume 127, enabled.
SoundAttachmentValue DefaultSoundValue();
// The stored bytes of a sound value with its path (22 + path length + 3 bytes).
std::vector<std::uint8_t> EncodeSoundValue(const SoundAttachmentValue& value, const char* path);
// 1 when `size` bytes hold a sound value whose path is terminated inside them (at least 23
// bytes); then *value is filled and *path points at the path inside `bytes`.  0 otherwise.
std::int32_t DecodeSoundValue(const std::uint8_t* bytes, std::uint32_t size,
                              SoundAttachmentValue* value, const char** path);
