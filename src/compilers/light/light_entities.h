// The light compiler's entities: the table read from a BSP file's entity text, the light
// sources among them, the switchable styles given to lights that are switched by name, and the
// entity text written back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kMaxLightEntities = 1024;
// The engine holds 64 light styles; the switchable ones take 32 to 63.
constexpr std::int32_t kFirstSwitchableStyle = 32;
constexpr std::int32_t kMaxSwitchableStyles = 32;
constexpr std::int32_t kDefaultLightLevel = 300;

struct LightPair {
    std::string key;
    std::string value;
};

struct LightEntity {
    std::string classname;
    float origin[3];
    float angle;         // a spotlight's cone in degrees; 0 for the default
    std::int32_t light;  // 0: not a light source
    std::int32_t style;  // 0: normal
    std::string target;
    std::string targetname;
    // The key/value list in the order of the text; a pair added comes after the others.
    std::vector<LightPair> pairs;
    const LightEntity* targetEntity;
};

// The table, in the order of the entity text.
extern LightEntity gLightEntities[kMaxLightEntities];
extern std::int32_t gNumLightEntities;

// Empties the table, the switchable style names and the "too many styles" warning: what one run
// of the light compiler starts from.
void ResetLightEntities();

// Reads the entity text of the BSP tables into the table.  A text that does not parse, or more
// than kMaxLightEntities entities, stops the run (CompilerStop).
void LoadEntities();
// Gives each entity with a target the first entity whose targetname equals it.
void LinkEntityTargets();
// Rewrites the entity text of the BSP tables from the table; a text too large for the entity
// lump stops the run and leaves the text as it was.
void StoreLightEntities();

// The style of the switchable name `name`: 32 for the first name met, 33 for the next, ...  An
// unknown name is added when `mayAdd` is set and fewer than kMaxSwitchableStyles are known;
// otherwise -1.
std::int32_t SetStyleForTargets(const char* name, bool mayAdd);
// The number of switchable style names known.
std::int32_t SwitchableStyleCount();

// The value of the last pair with `key` (a key given twice takes its later value), or "" when
// there is none.
const char* GetKeyValueLight(const LightEntity* entity, const char* key);
// Replaces the value of the last pair with `key`, or adds the pair after the others.
void PutKeyValueLight(LightEntity* entity, const char* key, const char* value);
// The key's value as a number (0 when absent or not a number).
double GetKeyNumberLight(const LightEntity* entity, const char* key);
// The key's value as three numbers (0 0 0 when absent or not three numbers).
void GetKeyVectorLight(const LightEntity* entity, const char* key, float* out);

// The "warning once" state of faces lit by more than four styles: true once the warning was
// printed in this run.
bool TakeTooManyStylesWarning();
