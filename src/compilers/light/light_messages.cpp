// Classification of the light compiler's printed texts.
#include "compilers/light/light_messages.h"

#include <cstring>

namespace {

// Every error the light compiler reports begins with one of these.
const char* const kErrorBeginnings[] = {
    "LoadEntities: found",
    "Bad light style",
    "LoadEntities: MAX_MAP_ENTITIES",
    "LoadEntities: EOF without closing brace",
    "LoadEntities: closing brace without data",
    "LoadEntities: not 3 values for origin",
    "Texture axis perpendicular to face",
    "Bad surface extents",
    "Bad lightmap size",
    "Wrote empty lightmap",
    "light < 0",
    "GetFileSpace: overrun",
    "Entity text too long",
    // Loading, writing and the entry's own refusals.
    "LoadBSPFile:",
    "Error opening",
    "Error writing",
    "File read failure",
    "LightMain:",
};

}  // namespace

LightMessageKind ClassifyLightMessage(const char* text) {
    for (const char* beginning : kErrorBeginnings) {
        if (std::strncmp(text, beginning, std::strlen(beginning)) == 0)
            return LightMessageKind::kError;
    }
    // "<file> is version <n>, not 29": a file of another version.
    const char* version = std::strstr(text, " is version ");
    if (version && std::strstr(version, ", not ")) return LightMessageKind::kError;
    if (std::strncmp(text, "WARNING", 7) == 0) return LightMessageKind::kWarning;
    return LightMessageKind::kNone;
}
