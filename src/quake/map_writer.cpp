// K_MapWriter: the header, the worldspawn entity, entity blocks with their keys, groups and the
// level checks.
#include "quake/map_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/alert.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/stream.h"
#include "model/model_object.h"
#include "quake/writer/quake_entity.h"

namespace {

constexpr char kBannerLine[] = "//KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK//\n";
constexpr char kWadFileName[] = "TEXTURES\\Torvex.wad";
// 180 / 3.14157: the writer's own degrees per radian, kept so that angles stay as they were.
constexpr double kDegreesPerRadian = 57.29619266799721;

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// -0 prints as "0".
double Unsigned0(double value) {
    return value + 0.0;
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

std::string SafeMapValue(const char* text) {
    std::string safe;
    for (const char* p = text; *p; ++p)
        safe += *p == '"' ? '\'' : IsControl(static_cast<unsigned char>(*p)) ? ' ' : *p;
    return safe;
}

std::string SafeMapComment(const char* text) {
    std::string safe;
    for (const char* p = text; *p; ++p)
        safe += *p == '\n' || *p == '\r' ? ' ' : *p;
    return safe;
}

std::string SafeTextureName(const char* text) {
    std::string safe;
    for (const char* p = text; *p && safe.size() < 15; ++p) {
        // '{' stays: it marks a masked texture, and a name never stands alone as a token.
        const bool bad =
            std::strchr(" \"()}':", *p) != nullptr || IsControl(static_cast<unsigned char>(*p));
        safe += bad ? '_' : *p;
    }
    return safe;
}

void K_MapWriter::Put(const std::string& text) {
    PutExportText(output_, text, &writeFailure_);
}

void K_MapWriter::PutF(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatExportText(format, arguments);
    va_end(arguments);
    Put(text);
}

std::string K_MapWriter::Safe(std::string (*filter)(const char*), const char* text) {
    std::string safe = filter(text);
    if (safe != text) textsChanged_ = 1;
    return safe;
}

void K_MapWriter::SetOptions(K_ExportSettings* settings) {
    settings_ = settings;
    if (!settings) return;
    SetSkipOpaqueFeatures(settings->skipOpaqueFeatures);
    // The settings publish textures as 1 JPEG or 2 PNG.
    imageFormat_ = settings->publishTexturesAs == 2 ? kTextureFilePng : kTextureFileJpeg;
}

std::int32_t K_MapWriter::WriteHeader(K_Stream*, std::int32_t, double) {
    Put(kBannerLine);
    Put("// Mazewright\n");
    Put("// Written by Torvex Mazewright, the Quake level editor.\n");
    Put("// Map x is the model's y, map y the model's -x, map z its z;\n");
    Put("// one map unit is 1.2 model units.\n");
    Put("// Compile with the program's own BSP compiler or any other.\n");
    Put(kBannerLine);
    depth_ = 0;
    hasGroupRecord_ = 0;
    groupObject_ = nullptr;
    scale_ = kMapScale;
    checkFlags_ = 1;
    names_.clear();
    targets_.clear();
    textsChanged_ = 0;
    droppedFaces_ = 0;
    return 0;
}

std::int32_t K_MapWriter::WriteWorldspawn(K_ModelObject* world) {
    char folder[kMaxPathLength] = {};
    ProgramFolderPath(folder);
    std::string wad = std::string(folder) + kWadFileName;
    if (settings_) {
        char* path = settings_->quake.wadPath;
        const std::size_t length = std::min(wad.size(), sizeof settings_->quake.wadPath - 1);
        std::memcpy(path, wad.data(), length);
        path[length] = '\0';
    }
    QuakeEntityRecord record{};
    const std::int32_t hasRecord = world ? FindQuakeRecord(world->GetAttachments(), &record) : 0;
    // An imported level names its own WAD2 files (its "wad" list, kept in the world's record):
    // it goes back out as it came.  The compile still takes the program's file.
    if (hasRecord && record.name[0]) wad = record.name;
    Put("{\n");
    Put(" \"classname\" \"worldspawn\" \n");
    PutF(" \"wad\" \"%s\"\n", Safe(SafeMapValue, wad.c_str()).c_str());
    if (hasRecord && record.message[0])
        PutF(" \"message\" \"%s\"\n", Safe(SafeMapValue, record.message).c_str());
    std::int32_t worldType = 0;
    if (hasRecord && (record.flags & kQuakeWorldRunic))
        worldType = 1;
    else if (hasRecord && (record.flags & kQuakeWorldPresent))
        worldType = 2;
    if (worldType != 0) PutF(" \"worldtype\" \"%d\"\n", worldType);
    if (hasRecord && record.sounds > 0) PutF(" \"sounds\" \"%d\"\n", record.sounds);
    if (hasRecord && record.light > 0) PutF(" \"light\" \"%d\"\n", record.light);
    return writeFailure_;
}

std::int32_t K_MapWriter::CloseEntity() {
    if (pass_ == 0) Put("}\n");
    depth_ = 0;
    return 0;
}

std::int32_t K_MapWriter::BeginGroup(std::int32_t, std::int32_t, std::int32_t) {
    // A group inside an open entity group belongs to it: its own record is not used.
    if (depth_ > 0 || !currentObject_) return 0;
    QuakeEntityRecord record{};
    if (!FindQuakeRecord(currentObject_->GetAttachments(), &record) ||
        record.entityKind == kQuakeGeometry)
        return 0;
    CopyQuakeEntityRecord(&groupRecord_, record);
    hasGroupRecord_ = 1;
    groupKind_ = record.entityKind;
    groupObject_ = currentObject_;
    if (pass_ == 1) Put("{\n");
    WriteEntity();
    ++depth_;
    return 0;
}

std::int32_t K_MapWriter::EndGroup() {
    // Only the group that opened the block closes it, so nested groups keep it open.
    if (!groupObject_ || currentObject_ != groupObject_) return 0;
    if (--depth_ <= 0) {
        depth_ = 0;
        groupObject_ = nullptr;
        if (pass_ == 1) Put("}\n");
    }
    return 0;
}

std::int32_t K_MapWriter::WriteEntity() {
    if (!currentObject_) return 0;
    QuakeEntityRecord record{};
    std::int32_t kind = kQuakeGeometry;
    std::int32_t hasRecord = 0;
    if (depth_ == 0) {
        hasRecord = FindQuakeRecord(currentObject_->GetAttachments(), &record);
        if (hasRecord) kind = record.entityKind;
    } else {
        kind = groupKind_;
        hasRecord = hasGroupRecord_;
        if (hasRecord) CopyQuakeEntityRecord(&record, groupRecord_);
    }
    if (pass_ == 0 && (depth_ > 0 || kind != kQuakeGeometry)) return 0;
    if (pass_ == 1 && kind == kQuakeGeometry && depth_ == 0) return 0;
    const bool isGroup = currentObject_->IsGroup() != 0;
    const bool ownBlock = depth_ == 0 && pass_ == 1 && !isGroup;
    if (ownBlock) Put("{\n");

    const std::uint32_t mask = QuakeKeyMaskOf(kind);
    std::string className;
    const char* classText = nullptr;
    if (kind == kQuakeAmbientSound) {
        classText = AmbientSoundClassName(record.sounds);
    } else if (kind == kQuakeCustom) {
        className = Safe(SafeMapValue, record.comment);
        classText = className.c_str();
    } else if (const QuakeKindInfo* info = QuakeKindInfoOf(kind)) {
        classText = info->className;
    }
    if (kind == kQuakePlayerStart) checkFlags_ &= ~1;
    if (hasRecord && record.comment[0] && kind != kQuakeGeometry)
        PutF("//%s\n", Safe(SafeMapComment, record.comment).c_str());
    if (depth_ == 0) WriteKeys(record, kind, mask, classText);
    if (!isGroup && (mask & kKeyBrushes) &&
        (kind != kQuakeCustom || (record.flags & kQuakeCustomHasGeometry)))
        WriteBrushes(hasRecord ? &record : nullptr);
    if (ownBlock) Put("}\n");
    return 0;
}

void K_MapWriter::WriteKeys(const QuakeEntityRecord& record, std::int32_t kind, std::uint32_t mask,
                            const char* className) {
    if ((mask & kKeyClassname) && className) PutF("\"classname\" \"%s\"\n", className);
    if (mask & kKeyOrigin) WriteOrigin(kind);
    // A number is written only where it differs from what the game takes without it: a level's
    // entity text stays within what the compilers and the engine read.
    const auto needed = [kind](std::uint32_t key, std::int32_t value) {
        return value != 0 && value != QuakeGameDefault(kind, key);
    };
    if (mask & kKeyAngle) {
        std::int32_t angle = record.angle;
        if (record.angleMode == 1) angle = -2;
        if (record.angleMode == 2) angle = -1;
        if (angle != 0) PutF("\"angle\" \"%d\"\n", angle);
    }
    if ((mask & kKeyLight) && needed(kKeyLight, record.light))
        PutF("\"light\" \"%d\"\n", record.light);
    if ((mask & kKeyMap) && record.map[0])
        PutF("\"map\" \"%s\"\n", Safe(SafeMapValue, record.map).c_str());
    if ((mask & kKeyTarget) && record.target[0]) {
        const std::string target = Safe(SafeMapValue, record.target);
        PutF("\"target\" \"%s\"\n", target.c_str());
        if (!Contains(targets_, target)) targets_.push_back(target);
    }
    if ((mask & kKeyTargetname) && record.name[0]) {
        const std::string name = Safe(SafeMapValue, record.name);
        PutF("\"targetname\" \"%s\"\n", name.c_str());
        if (!Contains(names_, name)) names_.push_back(name);
    }
    if ((mask & kKeyKilltarget) && record.killTarget[0])
        PutF("\"killtarget\" \"%s\"\n", Safe(SafeMapValue, record.killTarget).c_str());
    if (mask & kKeySpawnflags) WriteSpawnflags(record, kind);
    if ((mask & kKeyStyle) && record.style > 0) PutF("\"style\" \"%d\"\n", record.style);
    if (mask & kKeyMessage) {
        if (kind == kQuakeTriggerSetSkill) {
            for (std::int32_t level = 0; level < 4; ++level) {
                if (record.flags & (1 << level)) {
                    PutF("\"message\" \"%d\"\n", level);
                    break;
                }
            }
        } else if (record.message[0]) {
            PutF("\"message\" \"%s\"\n", Safe(SafeMapValue, record.message).c_str());
        }
    }
    if ((mask & kKeyMangle) && (record.mangle[0] || record.mangle[1] || record.mangle[2]))
        PutF("\"mangle\" \"%d %d %d\"\n", record.mangle[0], record.mangle[1], record.mangle[2]);
    if ((mask & kKeySpeed) && needed(kKeySpeed, record.speed))
        PutF("\"speed\" \"%d\"\n", record.speed);
    if ((mask & kKeyWait) && needed(kKeyWait, record.wait)) PutF("\"wait\" \"%d\"\n", record.wait);
    if ((mask & kKeyLip) && kind != kQuakeTriggerCounter && needed(kKeyLip, record.lip))
        PutF("\"lip\" \"%d\"\n", record.lip);
    if ((mask & kKeyDamage) && needed(kKeyDamage, record.damage))
        PutF("\"dmg\" \"%d\"\n", record.damage);
    if ((mask & kKeyHealth) && needed(kKeyHealth, record.health))
        PutF(kind == kQuakeTriggerCounter ? "\"count\" \"%d\"\n" : "\"health\" \"%d\"\n",
             record.health);
    if ((mask & kKeyDelay) && needed(kKeyDelay, record.delay))
        PutF("\"delay\" \"%d\"\n", record.delay);
    if ((mask & kKeySounds) && record.sounds > 1 && kind != kQuakeAmbientSound)
        PutF("\"sounds\" \"%d\"\n", record.sounds - 1);
    if ((mask & kKeyHeight) && needed(kKeyHeight, record.height))
        PutF("\"height\" \"%d\"\n", record.height);
    if ((mask & kKeyCount) && needed(kKeyCount, record.lip)) PutF("\"count\" \"%d\"\n", record.lip);
    if ((mask & kKeyNextThink) && record.nextThink != 0)
        PutF("\"nextthink\" \"%d\"\n", record.nextThink);
}

std::int32_t K_MapWriter::WriteSpawnflags(const QuakeEntityRecord& record, std::int32_t kind) {
    std::int32_t flags = 0;
    if (!record.skillEasy && !record.skillMedium && !record.skillHard && record.deathmatch) {
        flags = 256 + 512 + 1024;
    } else {
        if (!record.skillEasy) flags += 256;
        if (!record.skillMedium) flags += 512;
        if (!record.skillHard) flags += 1024;
        if (!record.deathmatch) flags += 2048;
    }
    if (kind == kQuakeTriggerSetSkill) {
    } else if (kind >= kQuakeLight && kind <= kQuakeLightLast) {
        if (record.flags & kQuakeLightStartsOff) flags += 1;
    } else if (kind == kQuakeDoor) {
        constexpr std::int32_t kDoorBits[5][2] = {
            {0x1, 32}, {0x2, 1}, {0x4, 4}, {0x8, 8}, {0x10, 16}};
        for (const auto& [editor, game] : kDoorBits)
            if (record.flags & editor) flags += game;
    } else {
        flags += record.flags & 0x7F;
    }
    if (flags != 0) PutF("\"spawnflags\" \"%d\"\n", flags);
    return 0;
}

std::int32_t K_MapWriter::WriteOrigin(std::int32_t kind) {
    // The box of the object's own points where it has them: the whole-unit bounds would move an
    // imported entity by a unit, and an object without extent has no bounds at all.
    const WalkBox& box = currentObject_->WorldBounds();
    double xmin = box.minimum[0], ymin = box.minimum[1], zmin = box.minimum[2];
    double xmax = box.maximum[0], ymax = box.maximum[1], zmax = box.maximum[2];
    if (!currentObject_->IsGroup() && !Points().empty()) {
        const ExportPoint& first = Points().front();
        xmin = xmax = first.x;
        ymin = ymax = first.y;
        zmin = zmax = first.z;
        for (const ExportPoint& p : Points()) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
            zmin = std::min(zmin, p.z);
            zmax = std::max(zmax, p.z);
        }
    }
    const double s = scale_;
    auto in = [kind](std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges) {
        for (const auto& [low, high] : ranges)
            if (kind >= low && kind <= high) return true;
        return false;
    };
    float x = static_cast<float>((ymin + ymax) * s / 2);
    float y = static_cast<float>(-(xmin + xmax) * s / 2);
    float z = static_cast<float>((zmin + zmax) * s / 2);
    if (in({{4, 9}, {17, 20}, {24, 26}, {35, 50}})) {
        z = static_cast<float>(zmin * s + 24);
    } else if (in({{10, 13}, {16, 16}, {53, 54}})) {
        x = static_cast<float>(ymin * s);
        y = static_cast<float>(-xmax * s);
        z = static_cast<float>(zmin * s);
    } else if (in({{21, 23}, {55, 60}})) {
        z = static_cast<float>(zmin * s);
    }
    PutF(" \"origin\" \"%.0f %.0f %.0f \"\n", Unsigned0(x), Unsigned0(y), Unsigned0(z));
    return 0;
}

std::int32_t K_MapWriter::WritePlayerStart() {
    const double x = viewPosition_.x / 65536.0, y = viewPosition_.y / 65536.0;
    const double z = viewPosition_.z / 65536.0;
    Put("{\n");
    Put(" \"classname\" \"info_player_start\" \n");
    PutF(" \"origin\" \"%.0f %.0f %.0f\"\n", Unsigned0(y * scale_), Unsigned0(-x * scale_),
         Unsigned0(z * scale_));
    PutF(" \"angle\" \"%.0f\"\n", Unsigned0(viewOrientation_.z / 65536.0 * kDegreesPerRadian));
    Put("}\n");
    return 0;
}

std::int32_t K_MapWriter::CheckLevel() {
    if (pass_ != 1) return writeFailure_;
    hasGroupRecord_ = 0;
    groupObject_ = nullptr;
    if (checkFlags_ & 1) {
        ShowAlert(kNoPlayerStartAlert);
        WritePlayerStart();
    }
    if (checkFlags_ & 2) ShowAlert(kUntexturedAlert);
    if (droppedFaces_ > 0) {
        char dropped[160];
        std::snprintf(dropped, sizeof dropped, kDroppedFacesAlert, droppedFaces_);
        ShowAlert(dropped);
    }
    char text[512];
    for (const std::string& name : names_) {
        if (Contains(targets_, name)) continue;
        std::snprintf(text, sizeof text,
                      "ERROR: An object was named '%s' but is not targeted. All objects with "
                      "names must be targeted.",
                      name.c_str());
        ShowAlert(text);
    }
    for (const std::string& target : targets_) {
        if (Contains(names_, target)) continue;
        std::snprintf(text, sizeof text,
                      "ERROR: A target '%s' was used that is not the name of any object. All "
                      "targets must be actual object names.",
                      target.c_str());
        ShowAlert(text);
    }
    if (textsChanged_) ShowAlert(kTextsChangedAlert);
    names_.clear();
    targets_.clear();
    return writeFailure_;
}
