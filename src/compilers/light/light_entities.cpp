// The light compiler's entity table and its entity text.
#include "compilers/light/light_entities.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"

// Parses the BSP's entity text into a fixed table, gives named lights their switchable styles, and
// writes the text back from the stored pairs. LoadEntities fills one slot per brace block through
// ReadEntityPairs, TakePair and FinishEntity, and links targets only after the last block, so a
// target may name an entity further down the text. An entity holds its data twice, as typed fields
// for lighting and as the pair list StoreLightEntities writes, so a style assigned here goes into
// both. Loading appends to the shared table and style names, so ResetLightEntities has to come
// before another load.
LightEntity gLightEntities[kMaxLightEntities];
std::int32_t gNumLightEntities = 0;

namespace {

// The position is the style: entry k stands for style 32 + k, so names are only appended until the
// next reset.
std::vector<std::string> gStyleNames;
bool gTooManyStylesWarned = false;

// A number from entity text, truncated toward zero and held to the 32-bit range.
std::int32_t TruncatedNumber(const char* text) {
    // The limits are tested on the double because casting a value outside the int range is
    // undefined: "3000000000" gives 2147483647, and "-2.7" gives -2.
    double value = std::trunc(LeadingDecimal(text));
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Three finite numbers that a float holds; false otherwise.
bool ReadVector(const char* text, float* out) {
    // Parsed as doubles and then narrowed, so 1e39 fits here but turns infinite as a float and is
    // refused. A refusal can leave `out` partly written, which is why both callers zero it
    // afterwards.
    double v[3];
    if (std::sscanf(text, "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3) return false;
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<float>(v[k]);
        if (!std::isfinite(out[k])) return false;
    }
    return true;
}

void ClearEntity(LightEntity& entity) {
    entity.classname.clear();
    entity.origin[0] = entity.origin[1] = entity.origin[2] = 0;
    entity.angle = 0;
    entity.light = 0;
    entity.style = 0;
    entity.target.clear();
    entity.targetname.clear();
    entity.pairs.clear();
    entity.targetEntity = nullptr;
}

// Applies one pair read from the text to the entity's fields.
void TakePair(LightEntity& entity, const std::string& key, const char* value) {
    if (key == "classname") {
        entity.classname = value;
    } else if (key == "target") {
        entity.target = value;
    } else if (key == "targetname") {
        entity.targetname = value;
    } else if (key == "origin") {
        if (!ReadVector(value, entity.origin)) {
            entity.origin[0] = entity.origin[1] = entity.origin[2] = 0;
            CompilerError("LoadEntities: not 3 values for origin");
        }
    } else if (key.compare(0, 5, "light") == 0 || key == "_light") {
        // Any key beginning with "light" lands here, and the last such pair in the text decides
        // the level.
        entity.light = TruncatedNumber(value);
    } else if (key == "style") {
        std::int32_t style = TruncatedNumber(value);
        // 255 is outside the range because the faces use it to mark an empty style slot.
        if (style < 0 || style > 254) {
            CompilerErrorF("Bad light style %i (must be 0-254)", style);
            style = 0;
        }
        entity.style = style;
    } else if (key == "angle") {
        entity.angle = static_cast<float>(LeadingDecimal(value));
    }
}

// After the closing brace: the default level, and a style for a light switched by name.
void FinishEntity(LightEntity& entity) {
    // Waits for the closing brace because the keys come in any order. An explicit level of 0 also
    // becomes 300 for these classes.
    if (entity.classname.compare(0, 5, "light") == 0 && entity.light == 0)
        entity.light = kDefaultLightLevel;
    // Only the exact class "light" with no style of its own qualifies. Lights sharing a targetname
    // get the same style and so switch together.
    if (entity.classname == "light" && !entity.targetname.empty() && entity.style == 0) {
        std::int32_t style = SetStyleForTargets(entity.targetname.c_str(), true);
        if (style < 0) {
            CompilerWarning("WARNING: more than %i switchable light styles: %s stays unswitched\n",
                            kMaxSwitchableStyles, entity.targetname.c_str());
            return;
        }
        entity.style = style;
        PutKeyValueLight(&entity, "style", std::to_string(style).c_str());
    }
}

// Reads one entity's pairs up to its closing brace; false after a reported stop.
bool ReadEntityPairs(const char*& text, LightEntity& entity) {
    // `text` is a reference, so the caller goes on parsing just behind the closing brace.
    for (;;) {
        text = ParseToken(text);
        if (!text) {
            CompilerStop("LoadEntities: EOF without closing brace");
            return false;
        }
        if (std::strcmp(gParseToken, "}") == 0) return true;
        // Copied because the next ParseToken call overwrites gParseToken with the value.
        std::string key = gParseToken;
        text = ParseToken(text);
        if (!text) {
            CompilerStop("LoadEntities: EOF without closing brace");
            return false;
        }
        if (gParseToken[0] == '}') {
            CompilerStop("LoadEntities: closing brace without data");
            return false;
        }
        // Every pair is kept, including keys TakePair ignores, so they survive into the rewritten
        // text.
        entity.pairs.push_back(LightPair{key, gParseToken});
        TakePair(entity, key, gParseToken);
    }
}

}  // namespace

void ResetLightEntities() {
    for (std::int32_t k = 0; k < gNumLightEntities; ++k)
        ClearEntity(gLightEntities[k]);
    gNumLightEntities = 0;
    gStyleNames.clear();
    gTooManyStylesWarned = false;
}

void LoadEntities() {
    const char* text = gBsp.entData;
    while ((text = ParseToken(text)) != nullptr) {
        if (std::strcmp(gParseToken, "{") != 0) {
            CompilerStop("LoadEntities: found %s when expecting {", gParseToken);
            return;
        }
        if (gNumLightEntities == kMaxLightEntities) {
            CompilerStop("LoadEntities: MAX_MAP_ENTITIES");
            return;
        }
        // Counted before it is parsed, so a reset also clears an entity whose parsing was stopped
        // halfway.
        LightEntity& entity = gLightEntities[gNumLightEntities++];
        ClearEntity(entity);
        if (!ReadEntityPairs(text, entity)) return;
        FinishEntity(entity);
    }
    CompilerPrint("%d entities read\n", gNumLightEntities);
    LinkEntityTargets();
}

void LinkEntityTargets() {
    for (std::int32_t k = 0; k < gNumLightEntities; ++k) {
        LightEntity& entity = gLightEntities[k];
        if (entity.target.empty()) continue;
        // Ends at the first match: of two entities with the same targetname, the earlier in the
        // table is taken.
        for (std::int32_t j = 0; j < gNumLightEntities && !entity.targetEntity; ++j) {
            if (gLightEntities[j].targetname == entity.target)
                entity.targetEntity = &gLightEntities[j];
        }
        if (!entity.targetEntity) {
            CompilerWarning("WARNING: entity at (%i,%i,%i) (%s) has unmatched target\n",
                            static_cast<int>(entity.origin[0]), static_cast<int>(entity.origin[1]),
                            static_cast<int>(entity.origin[2]), entity.classname.c_str());
            continue;
        }
        // The target's style replaces the entity's own; a target with style 0 leaves it alone.
        if (entity.targetEntity->style != 0) {
            entity.style = entity.targetEntity->style;
            PutKeyValueLight(&entity, "style", std::to_string(entity.style).c_str());
        }
    }
}

void StoreLightEntities() {
    CompilerPrint("%i switchable light styles\n", SwitchableStyleCount());
    std::string text;
    for (std::int32_t k = 0; k < gNumLightEntities; ++k) {
        const LightEntity& entity = gLightEntities[k];
        // A block without pairs keeps its slot in the table but is not written.
        if (entity.pairs.empty()) continue;
        text += "{\n";
        for (const LightPair& pair : entity.pairs)
            text += "\"" + pair.key + "\" \"" + pair.value + "\"\n";
        text += "}\n";
        // The lump holds the text and its terminating zero.
        if (text.size() >= static_cast<std::size_t>(kMaxMapEntityText)) {
            CompilerStop("Entity text too long");
            return;
        }
    }
    // The lump is touched only once the whole text is known to fit; the extra byte is the
    // terminating zero.
    std::memcpy(gBsp.entData, text.c_str(), text.size() + 1);
    gBsp.entDataSize = static_cast<std::int32_t>(text.size() + 1);
}

std::int32_t SetStyleForTargets(const char* name, bool mayAdd) {
    for (std::size_t k = 0; k < gStyleNames.size(); ++k) {
        if (gStyleNames[k] == name) return kFirstSwitchableStyle + static_cast<std::int32_t>(k);
    }
    if (!mayAdd || SwitchableStyleCount() >= kMaxSwitchableStyles) return -1;
    gStyleNames.push_back(name);
    // The count already includes the new name, hence the - 1: the first name gives 32, the
    // thirty-second 63.
    return kFirstSwitchableStyle + SwitchableStyleCount() - 1;
}

std::int32_t SwitchableStyleCount() {
    return static_cast<std::int32_t>(gStyleNames.size());
}

// The pointer refers to the string inside the pair, so it holds only until that pair is changed or
// the list grows.
const char* GetKeyValueLight(const LightEntity* entity, const char* key) {
    for (auto pair = entity->pairs.rbegin(); pair != entity->pairs.rend(); ++pair) {
        if (pair->key == key) return pair->value.c_str();
    }
    return "";
}

// Searches from the end like GetKeyValueLight, so the value put is the one read back. Earlier
// duplicates of the key stay and are written out as well.
void PutKeyValueLight(LightEntity* entity, const char* key, const char* value) {
    for (auto pair = entity->pairs.rbegin(); pair != entity->pairs.rend(); ++pair) {
        if (pair->key == key) {
            pair->value = value;
            return;
        }
    }
    entity->pairs.push_back(LightPair{key, value});
}

double GetKeyNumberLight(const LightEntity* entity, const char* key) {
    return LeadingDecimal(GetKeyValueLight(entity, key));
}

void GetKeyVectorLight(const LightEntity* entity, const char* key, float* out) {
    if (!ReadVector(GetKeyValueLight(entity, key), out)) out[0] = out[1] = out[2] = 0;
}

// Tests and sets in one call: the first call after a reset returns true, later ones false. The
// flag has no lock; StoreFaceLight reads it on the committing thread.
bool TakeTooManyStylesWarning() {
    if (gTooManyStylesWarned) return false;
    gTooManyStylesWarned = true;
    return true;
}
