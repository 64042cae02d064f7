// The key lines of the .MAP writer: what a record writes, in the game's order, and the key lines
// an imported entity kept put back among them.
#include <algorithm>
#include <string>

#include "core/array.h"
#include "model/model_object.h"
#include "quake/map_writer.h"
#include "quake/writer/quake_entity.h"

// An ambient sound takes its class from the record's sound number and a custom entity from its
// comment text; other kinds look theirs up in the kind table. The result is empty where none is
// known, and EntityKeyLines then writes no classname line.
std::string EntityClassName(const QuakeEntityRecord& record, std::int32_t kind) {
    if (kind == kQuakeAmbientSound) {
        const char* name = AmbientSoundClassName(record.sounds);
        return name ? name : "";
    }
    if (kind == kQuakeCustom) return record.comment;
    const QuakeKindInfo* info = QuakeKindInfoOf(kind);
    return info && info->className ? info->className : "";
}

// The kind's key mask decides which fields may give a line, so a value left in a field the kind
// does not use stays out of the map. The order of the tests below is the order of the lines.
MapKeyLines EntityKeyLines(const QuakeEntityRecord& record, std::int32_t kind) {
    MapKeyLines lines;
    const std::uint32_t mask = QuakeKeyMaskOf(kind);
    const auto add = [&lines](const char* key, std::string value) {
        lines.push_back({key, std::move(value)});
    };
    const auto number = [&add](const char* key, std::int32_t value) {
        add(key, std::to_string(value));
    };
    // A number is written only where it differs from what the game takes without it: a level's
    // entity text stays within what the compilers and the engine read.
    const auto needed = [kind](std::uint32_t key, std::int32_t value) {
        // Both zero and the game's own default leave the line out. If the default were 200, then
        // 200 and 0 would write nothing and 300 would be written.
        return value != 0 && value != QuakeGameDefault(kind, key);
    };
    const std::string className = EntityClassName(record, kind);
    if ((mask & kKeyClassname) && !className.empty()) add("classname", className);
    if (mask & kKeyAngle) {
        // Quake reads angle -1 as up and -2 as down, so modes 2 and 1 override whatever angle is
        // stored. An angle of 0 gets no line.
        std::int32_t angle = record.angle;
        if (record.angleMode == 1) angle = -2;
        if (record.angleMode == 2) angle = -1;
        if (angle != 0) number("angle", angle);
    }
    if ((mask & kKeyLight) && needed(kKeyLight, record.light)) number("light", record.light);
    if ((mask & kKeyMap) && record.map[0]) add("map", record.map);
    if ((mask & kKeyTarget) && record.target[0]) add("target", record.target);
    if ((mask & kKeyTargetname) && record.name[0]) add("targetname", record.name);
    if ((mask & kKeyKilltarget) && record.killTarget[0]) add("killtarget", record.killTarget);
    if (mask & kKeySpawnflags) {
        // The number written is what GameSpawnflags makes of the record for this kind, not the
        // record's flag word itself.
        const std::int32_t flags = GameSpawnflags(record, kind);
        if (flags != 0) number("spawnflags", flags);
    }
    if ((mask & kKeyStyle) && record.style > 0) number("style", record.style);
    if (mask & kKeyMessage) {
        if (kind == kQuakeTriggerSetSkill) {
            // Here the message is a skill number, taken from the lowest of the four flag bits that
            // is set: flags 6 (bits 1 and 2) write "1". With none of the four set there is no
            // line.
            for (std::int32_t level = 0; level < 4; ++level) {
                if (record.flags & (1 << level)) {
                    number("message", level);
                    break;
                }
            }
        } else if (record.message[0]) {
            add("message", record.message);
        }
    }
    // One component other than zero is enough to write all three, since the key holds a triple: 0,
    // 90, 0 gives "0 90 0".
    if ((mask & kKeyMangle) && (record.mangle[0] || record.mangle[1] || record.mangle[2]))
        add("mangle", std::to_string(record.mangle[0]) + ' ' + std::to_string(record.mangle[1]) +
                          ' ' + std::to_string(record.mangle[2]));
    if ((mask & kKeySpeed) && needed(kKeySpeed, record.speed)) number("speed", record.speed);
    if ((mask & kKeyWait) && needed(kKeyWait, record.wait)) number("wait", record.wait);
    // The lip field also carries the count of kinds that have the count key, written further down.
    // A trigger counter never writes it as a lip.
    if ((mask & kKeyLip) && kind != kQuakeTriggerCounter && needed(kKeyLip, record.lip))
        number("lip", record.lip);
    if ((mask & kKeyDamage) && needed(kKeyDamage, record.damage)) number("dmg", record.damage);
    // A trigger counter keeps its count in the health field, so only the key's name changes; the
    // default is still looked up under the health key.
    if ((mask & kKeyHealth) && needed(kKeyHealth, record.health))
        number(kind == kQuakeTriggerCounter ? "count" : "health", record.health);
    if ((mask & kKeyDelay) && needed(kKeyDelay, record.delay)) number("delay", record.delay);
    // The stored number is one above the game's: 3 writes "2", while 0 and 1 write nothing. For an
    // ambient sound the field has already chosen the class name.
    if ((mask & kKeySounds) && record.sounds > 1 && kind != kQuakeAmbientSound)
        number("sounds", record.sounds - 1);
    if ((mask & kKeyHeight) && needed(kKeyHeight, record.height)) number("height", record.height);
    if ((mask & kKeyCount) && needed(kKeyCount, record.lip)) number("count", record.lip);
    if ((mask & kKeyNextThink) && record.nextThink != 0) number("nextthink", record.nextThink);
    return lines;
}

// Without a record the world still gets its class and the given wad list, and nothing else.
MapKeyLines WorldspawnKeyLines(const QuakeEntityRecord* record, const std::string& wad) {
    MapKeyLines lines = {{"classname", "worldspawn"}};
    // An imported level names its own WAD2 files (its "wad" list, kept in the world's record):
    // it goes back out as it came.
    lines.push_back({"wad", record && record->name[0] ? record->name : wad});
    if (!record) return lines;
    if (record->message[0]) lines.push_back({"message", record->message});
    std::int32_t worldType = 0;
    // The runic flag wins if both are set. With neither, the type stays 0 and no line is written.
    if (record->flags & kQuakeWorldRunic)
        worldType = 1;
    else if (record->flags & kQuakeWorldPresent)
        worldType = 2;
    if (worldType != 0) lines.push_back({"worldtype", std::to_string(worldType)});
    // Unlike an entity's sounds, the world's number goes out as stored, with nothing subtracted.
    if (record->sounds > 0) lines.push_back({"sounds", std::to_string(record->sounds)});
    if (record->light > 0) lines.push_back({"light", std::to_string(record->light)});
    return lines;
}

// Works through the kept lines in their order. A bound line whose fields are unchanged puts its
// text back in the place of the record's line, and an unbound one is added at the end. Lines of
// the record that no kept line touches pass through.
MapKeyLines MergeKeptKeys(MapKeyLines lines, const QuakeKeptKeys& kept,
                          const QuakeEntityRecord& record, bool world) {
    // The record's lines that a kept line has already replaced, and those it left out.
    std::vector<bool> replaced(lines.size(), false);
    // Lines are only marked here and dropped at the end, so the positions in the three lists keep
    // matching while the loop runs.
    std::vector<bool> leftOut(lines.size(), false);
    for (const QuakeKeptKey& line : kept.keys) {
        // The class is the record's: a kept one never writes a second.
        if (line.key == "classname") continue;
        // Receives the text the record's fields give for this key today. It must equal the
        // snapshot kept with the line for the line to count as held; an unbound line is never
        // held.
        std::string now;
        // Fields the user changed since the import: the record's line stands.
        const bool held =
            line.bound && QuakeKeySnapshot(record, line.key, world, &now) && now == line.snapshot;
        if (line.absent) {
            // The entity came without this key: the line the record makes of it is left out.
            for (std::size_t i = 0; held && i < lines.size(); ++i)
                if (!replaced[i] && lines[i].key == line.key) leftOut[i] = true;
            continue;
        }
        if (line.bound) {
            if (!held) continue;
            bool done = false;
            // Each record line can be replaced once. Of two held kept lines with the same key, the
            // first takes the record's line and the second finds none free and is added at the
            // end.
            for (std::size_t i = 0; i < lines.size() && !done; ++i) {
                if (replaced[i] || leftOut[i] || lines[i].key != line.key) continue;
                lines[i].value = line.value;
                replaced[i] = done = true;
            }
            if (done) continue;
        }
        // Reached by unbound lines, and by held ones for which the record wrote nothing, such as a
        // value equal to the game's default. Marking the new line as replaced keeps a later kept
        // line with the same key from overwriting it.
        lines.push_back({line.key, line.value});
        replaced.push_back(true);
        leftOut.push_back(false);
    }
    MapKeyLines merged;
    merged.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!leftOut[i]) merged.push_back(std::move(lines[i]));
    return merged;
}

// Describes where an object stands by the two corners of its bounding box, as six raw coordinates
// with a space after each. A single vertex at 1, 2, 3 gives "1 2 3 1 2 3 ". No object or no
// vertices gives an empty text.
std::string PointEntityPlace(const K_ModelObject* object) {
    const K_Array* vertices = object ? object->WorldVertices() : nullptr;
    if (!vertices || vertices->Count() == 0) return "";
    FixedVector3 low = *static_cast<const FixedVector3*>(vertices->ElementAt(0));
    FixedVector3 high = low;
    for (std::int32_t i = 1; i < vertices->Count(); ++i) {
        const auto& v = *static_cast<const FixedVector3*>(vertices->ElementAt(i));
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    std::string place;
    for (const Fixed value : {low.x, low.y, low.z, high.x, high.y, high.z})
        place += std::to_string(value) + ' ';
    return place;
}

// Returns the last bound origin line if the object's box is still the one in its snapshot,
// otherwise null. An object without vertices never matches. The pointer leads into the kept keys
// and lasts only as long as they stay unchanged.
const QuakeKeptKey* KeptPointOrigin(const QuakeKeptKeys& kept, const K_ModelObject* object) {
    const QuakeKeptKey* origin = nullptr;
    for (const QuakeKeptKey& line : kept.keys)
        if (line.key == "origin" && line.bound) origin = &line;
    if (!origin) return nullptr;
    const std::string place = PointEntityPlace(object);
    return !place.empty() && place == origin->snapshot ? origin : nullptr;
}
