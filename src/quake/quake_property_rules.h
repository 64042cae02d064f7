// The rules of the "Quake Object Properties" dialog's pages, apart from their windows: the class
// list's rows, which spawn-flag controls a kind shows and how they read and write the flag word,
// what each page loads from an object's Quake record and stores back into it, the sound and
// light-style lists and the help texts.  The pages of quake_properties_dialog.h hold their
// controls' states in these records.
//
// A list that holds rows but cannot show the record's value (kind 79 in the class list, a sound
// past the kind's names, a light style past the style names) shows no row, and storing it keeps
// the record's value; only a row the user picks replaces it.
#pragma once

#include <cstdint>

#include "model/attachment_records.h"

// The class list's rows: 87, "Geometry" first.
inline constexpr std::int32_t kQuakeClassRowCount = 87;
// The display name of a row 1 to 87, or null.
const char* QuakeClassRowName(std::int32_t row);
// The row of a kind, or 0 when the kind has none (kind 79, kinds outside 1 to 88).
std::int32_t QuakeKindToListRow(std::int32_t kind);
// The kind of a row; 1 for a row outside 2 to 87 (no row included).
std::int32_t QuakeListRowToKind(std::int32_t row);

// ---- Object page ----

inline constexpr std::int32_t kSpawnControlCount = 7;
inline constexpr std::int32_t kSpawnLabelSize = 32;

// The seven check boxes and seven radio buttons of the spawn flags, in their column order.
struct SpawnFlagControls {
    std::int32_t checkShown[kSpawnControlCount] = {};
    std::int32_t radioShown[kSpawnControlCount] = {};
    std::int32_t checkChecked[kSpawnControlCount] = {};
    std::int32_t radioChecked[kSpawnControlCount] = {};
    // 1 for a radio button moved into the second group (the Secret Door's second pair).
    std::int32_t radioSecondGroup[kSpawnControlCount] = {};
    char checkLabel[kSpawnControlCount][kSpawnLabelSize] = {};
    char radioLabel[kSpawnControlCount][kSpawnLabelSize] = {};
};

struct ObjectPageState {
    std::int32_t classRow = 1;  // 0: no row chosen
    // The record's kind when the list has no row for it: kept by Store unless a row is chosen.
    std::int32_t keptKind = 0;
    std::int32_t keptSpawnFlags = 0;
    char name[kQuakeTextSize] = {};
    char comment[kQuakeTextSize] = {};
    std::int32_t skills[4] = {1, 1, 1, 1};
    SpawnFlagControls spawn;
    std::int32_t nameEnabled = 0;
    std::int32_t skillsEnabled = 0;
    std::int32_t classListEnabled = 1;
    const char* commentLabel = "Comment";
};

// The page as Load shows it: from the record (null: none) of an object that is rigid or not.
ObjectPageState LoadObjectPage(const QuakeEntityRecord* record, std::int32_t rigid);
// A new choice of the class list: labels, shown controls, states and enabling for the row.
void ChooseQuakeClassRow(ObjectPageState* state, std::int32_t row);
// The kind the page stands for now: the chosen row's, or the kept kind without a row.
std::int32_t ObjectPageKind(const ObjectPageState& state);
// The page's fields into the record: kind, name, comment, skills and the spawn-flag bits that the
// kind's controls own (controls not shown count as unchecked).
void StoreObjectPage(const ObjectPageState& state, QuakeEntityRecord* record);

// ---- Attributes page ----

enum QuakeAngleMode : std::int32_t {
    kAngleModeAngle = 0,
    kAngleModeDown = 1,
    kAngleModeUp = 2,
    kAngleModeMangle = 3,
};

struct AttributesPageState {
    std::int32_t kind = 1;
    std::int32_t angleMode = kAngleModeAngle;
    std::int32_t angle = 0;
    std::int32_t mangle[3] = {};
    std::int32_t speed = 100;
    std::int32_t wait = 10;
    std::int32_t lip = 5;
    std::int32_t brightness = 50;
    std::int32_t styleRow = 1;  // 0: no row
    std::int32_t styleKept = 0;
    std::int32_t health = 20;
    std::int32_t height = 200;
    std::int32_t delay = 5;
    std::int32_t lightOff = 0;
    // Enabling by the kind's key mask.
    std::int32_t angleEnabled = 0, upDownEnabled = 0, mangleEnabled = 0, speedEnabled = 0,
                 waitEnabled = 0, lipEnabled = 0, lightEnabled = 0, styleEnabled = 0,
                 healthEnabled = 0, heightEnabled = 0, delayEnabled = 0;
    const char* lipLabel = "Lip";
};

AttributesPageState LoadAttributesPage(const QuakeEntityRecord* record);
// Style row - 1 (a list of styles with no row keeps the record's style); both light bits
// settled: exactly one of 0x2000 and 0x4000.
void StoreAttributesPage(const AttributesPageState& state, QuakeEntityRecord* record);

// ---- Interaction page ----

struct InteractionPageState {
    std::int32_t kind = 1;
    char target[kQuakeTextSize] = {};
    char killTarget[kQuakeTextSize] = {};
    char message[kQuakeTextSize] = {};
    char map[kQuakeTextSize] = {};
    std::int32_t damage = 20;
    std::int32_t soundRow = 1;  // 0: no row
    std::int32_t targetEnabled = 0, killEnabled = 0, messageEnabled = 0, damageEnabled = 0,
                 soundEnabled = 0, mapEnabled = 0;
};

InteractionPageState LoadInteractionPage(const QuakeEntityRecord* record);
// Sounds = the row (0 for a kind without sounds; a list of sounds with no row keeps the value).
void StoreInteractionPage(const InteractionPageState& state, QuakeEntityRecord* record);

// ---- Advanced page ----

enum QuakeGeometryChoice : std::int32_t {
    kGeometryExpandIn = 0,
    kGeometryExpandOut = 1,
    kGeometrySolid = 2,
};

struct AdvancedPageState {
    std::int32_t geometry = kGeometrySolid;
    std::int32_t customHasGeometry = 0;
    std::int32_t geometryEnabled = 0;
    std::int32_t customEnabled = 0;
};

AdvancedPageState LoadAdvancedPage(const QuakeEntityRecord* record, std::int32_t rigid);
// Exactly one of 0x100, 0x200 and 0x400; 0x1000000 by the check box.
void StoreAdvancedPage(const AdvancedPageState& state, QuakeEntityRecord* record);

// ---- lists and texts ----

// The names of the Sound list for a kind (count in *count; null and 0 for a kind without sounds).
const char* const* QuakeSoundNames(std::int32_t kind, std::int32_t* count);
// The names of the Style list: the twelve light styles for the light kinds 27 to 34, else none.
const char* const* QuakeLightStyleNames(std::int32_t kind, std::int32_t* count);
// The Help page's text of a kind: empty for kinds 1, 82, 86 and kinds outside the table.
const char* QuakeHelpText(std::int32_t kind);
