// K_MapWriter: the header, the worldspawn entity, entity blocks with their keys, groups and the
// level checks.
#include "quake/map_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "core/alert.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/stream.h"
#include "model/model_object.h"
#include "quake/writer/quake_entity.h"

namespace {

constexpr char kBannerLine[] = "//KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK//\n";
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

// Appends one mismatch of a kind to `text` while fewer than kShownMismatches of it are there.
void AppendMismatch(std::string* text, std::size_t shown, const char* format,
                    const std::string& name) {
    // The caller passes the count before this mismatch and goes on counting past the limit, so
    // that AppendMoreMismatches can tell the rest: of 7 mismatches five get a line of their own
    // and the closing line says 2 more.
    if (shown >= kShownMismatches) return;
    // A longer line is cut by snprintf to 511 characters.
    char line[512];
    std::snprintf(line, sizeof line, format, name.c_str());
    if (!text->empty()) *text += '\n';
    *text += line;
}

void AppendMoreMismatches(std::string* text, std::size_t count, const char* format) {
    if (count <= kShownMismatches) return;
    char line[160];
    std::snprintf(line, sizeof line, format, static_cast<int>(count - kShownMismatches));
    *text += '\n';
    *text += line;
}

}  // namespace

std::string LevelCheckText(const std::vector<std::string>& names,
                           const std::vector<std::string>& targets,
                           const std::vector<std::string>& killTargets) {
    // The sets serve the lookups only. The loops walk the vectors, so the messages keep the order
    // in which names and targets were written.
    const std::unordered_set<std::string> named(names.begin(), names.end());
    std::unordered_set<std::string> targeted(targets.begin(), targets.end());
    // A name that only a "killtarget" uses is targeted all the same; a kill target that names
    // nothing is no target either way.
    targeted.insert(killTargets.begin(), killTargets.end());
    std::string text;
    std::size_t untargeted = 0;
    for (const std::string& name : names)
        if (!targeted.contains(name))
            AppendMismatch(&text, untargeted++, kUntargetedNameAlert, name);
    AppendMoreMismatches(&text, untargeted, kMoreUntargetedNames);
    std::size_t unnamed = 0;
    for (const std::string& target : targets)
        if (!named.contains(target)) AppendMismatch(&text, unnamed++, kUnnamedTargetAlert, target);
    AppendMoreMismatches(&text, unnamed, kMoreUnnamedTargets);
    return text;
}

std::string DefaultWadPath(const char* programFolder) {
    // A Windows folder names the file as the program always has; a native one the file the
    // build puts beside the program, with no '\\' in the path.
    const bool native = SeparatorFor(programFolder) == '/';
    return std::string(programFolder) + (native ? "textures/torvex.wad" : "TEXTURES\\Torvex.wad");
}

std::string SafeMapValue(const char* text) {
    // One character goes out for each that comes in. A text without quotes or control characters
    // comes back equal, which is how Safe knows that nothing was changed.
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
    // The test for the terminator also protects the strchr below, which would find a zero byte at
    // the end of its own list.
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
    // The flag is only ever set here and stays until the next WriteHeader, so CheckLevel shows one
    // alert however many texts were changed.
    if (safe != text) textsChanged_ = 1;
    return safe;
}

void K_MapWriter::SetOptions(K_ExportSettings* settings) {
    settings_ = settings;
    // Without settings the opaque-feature switch and the image format keep their earlier values.
    // The pointer is kept because WriteWorldspawn later writes the WAD path through it.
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
    // The scale argument is ignored; the writer works at the map scale whatever the caller passes.
    scale_ = kMapScale;
    // A level counts as having no player start until WriteEntity meets one and clears this bit.
    checkFlags_ = 1;
    names_.clear();
    targets_.clear();
    killTargets_.clear();
    textsChanged_ = 0;
    droppedFaces_ = 0;
    return 0;
}

// Leaves the entity's brace open on purpose: the first walk puts the world's brushes after these
// keys, and CloseEntity then writes the closing brace.
std::int32_t K_MapWriter::WriteWorldspawn(K_ModelObject* world) {
    char folder[kMaxPathLength] = {};
    ProgramFolderPath(folder);
    const std::string wad = DefaultWadPath(folder);
    if (settings_) {
        char* path = settings_->quake.wadPath;
        // A path too long for the settings is cut, with one byte held back for the terminating
        // zero. The "wad" line below uses the full string.
        const std::size_t length = std::min(wad.size(), sizeof settings_->quake.wadPath - 1);
        std::memcpy(path, wad.data(), length);
        path[length] = '\0';
    }
    QuakeEntityRecord record{};
    QuakeKeptKeys kept;
    const std::int32_t hasRecord = world ? FindQuakeRecord(world->GetAttachments(), &record) : 0;
    if (world) FindQuakeKeptKeys(world->GetAttachments(), &kept);
    // The compile still takes the program's file whatever the level names.
    const MapKeyLines lines =
        MergeKeptKeys(WorldspawnKeyLines(hasRecord ? &record : nullptr, wad), kept, record, true);
    Put("{\n");
    for (const MapKeyLine& line : lines) {
        // The class line carries a blank before its line break, so it cannot go through
        // PutKeyLine. The other keys pass false there, which keeps the worldspawn's names and
        // targets out of the level checks.
        if (line.key == "classname")
            PutF(" \"classname\" \"%s\" \n", Safe(SafeMapValue, line.value.c_str()).c_str());
        else
            PutKeyLine(line, " ", false);
    }
    return writeFailure_;
}

std::int32_t K_MapWriter::CloseEntity() {
    // Only the first walk has a worldspawn entity to close; in the second walk WriteEntity and
    // EndGroup close their own blocks.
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
    QuakeKeptKeys kept;
    FindQuakeKeptKeys(currentObject_->GetAttachments(), &kept);
    // The form the entity was imported in holds only while it is still of the kind it came as;
    // after a change of kind the group takes the new kind's form.
    groupForm_ = kept.kind == record.entityKind ? kept.form : 0;
    groupKind_ = record.entityKind;
    groupObject_ = currentObject_;
    if (pass_ == 1) Put("{\n");
    // This must come before the depth is raised: at depth 0 WriteEntity writes the group's own
    // keys, at a greater depth it writes only brushes for the members. In the first walk it writes
    // nothing, but the raised depth still makes it pass over the members, which would otherwise
    // land in the worldspawn.
    WriteEntity();
    ++depth_;
    return 0;
}

std::int32_t K_MapWriter::EndGroup() {
    // Only the group that opened the block closes it, so nested groups keep it open.
    if (!groupObject_ || currentObject_ != groupObject_) return 0;
    // BeginGroup returns early inside an open group, so the depth is never above 1 and the group
    // that opened the block brings it back to 0.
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
    // Outside a group the object's own record decides. Inside one, the group's record and kind
    // stand for each member, whatever record the member has itself.
    if (depth_ == 0) {
        hasRecord = FindQuakeRecord(currentObject_->GetAttachments(), &record);
        if (hasRecord) kind = record.entityKind;
    } else {
        kind = groupKind_;
        hasRecord = hasGroupRecord_;
        if (hasRecord) CopyQuakeEntityRecord(&record, groupRecord_);
    }
    // The two tests split the scene between the walks: plain geometry outside an entity group goes
    // into the worldspawn in walk 0, everything else is written in walk 1. An object therefore
    // passes in one walk only.
    if (pass_ == 0 && (depth_ > 0 || kind != kQuakeGeometry)) return 0;
    if (pass_ == 1 && kind == kQuakeGeometry && depth_ == 0) return 0;
    const bool isGroup = currentObject_->IsGroup() != 0;
    // A group gets its braces from BeginGroup and EndGroup, and a member lies inside its group's
    // block, so neither opens one here.
    const bool ownBlock = depth_ == 0 && pass_ == 1 && !isGroup;
    if (ownBlock) Put("{\n");

    // An imported entity is written in the form it came in, whatever its class: with its
    // brushes and no origin, or as a point at its origin.  Given another kind, it takes that
    // kind's form.
    QuakeKeptKeys kept;
    if (depth_ == 0) {
        FindQuakeKeptKeys(currentObject_->GetAttachments(), &kept);
        if (kept.kind != kind) kept.form = 0;
    } else {
        kept.form = groupForm_;
    }
    const std::uint32_t mask = QuakeKeyMaskOf(kind);
    // A custom entity has brushes only when its record says so; for other kinds the key mask alone
    // decides.
    bool brushes =
        (mask & kKeyBrushes) && (kind != kQuakeCustom || (record.flags & kQuakeCustomHasGeometry));
    bool origin = (mask & kKeyOrigin) != 0;
    if (kept.form & kQuakeCameWithBrushes) brushes = true, origin = false;
    if (kept.form & kQuakeCameAsPoint) brushes = false, origin = true;
    if (kind == kQuakePlayerStart) checkFlags_ &= ~1;
    if (hasRecord && record.comment[0] && kind != kQuakeGeometry)
        PutF("//%s\n", Safe(SafeMapComment, record.comment).c_str());
    // Members of an open group add no keys, since the block already has those of the group.
    if (depth_ == 0) WriteKeys(record, kind, kept, origin);
    if (!isGroup && brushes) WriteBrushes(hasRecord ? &record : nullptr);
    if (ownBlock) Put("}\n");
    return 0;
}

// Writes the class name first, then the origin, then the remaining keys in their merged order. The
// origin is one of three: the kept line as it was read, the one computed from the box, or none
// when the entity came without it.
void K_MapWriter::WriteKeys(const QuakeEntityRecord& record, std::int32_t kind,
                            const QuakeKeptKeys& kept, bool origin) {
    MapKeyLines lines = MergeKeptKeys(EntityKeyLines(record, kind), kept, record, false);
    const QuakeKeptKey* keptOrigin = nullptr;
    if (origin) {
        // The point's origin comes from its box or its kept line, never a second time from the
        // lines a brush entity kept.
        std::erase_if(lines, [](const MapKeyLine& line) { return line.key == "origin"; });
        keptOrigin = KeptPointOrigin(kept, currentObject_);
    }
    std::size_t next = 0;
    if (!lines.empty() && lines[0].key == "classname") PutKeyLine(lines[next++], "");
    if (origin && !keptOrigin) WriteOrigin(kind);
    if (keptOrigin && !keptOrigin->absent) PutKeyLine({"origin", keptOrigin->value}, " ");
    for (; next < lines.size(); ++next)
        PutKeyLine(lines[next], "");
}

void K_MapWriter::PutKeyLine(const MapKeyLine& line, const char* lead, bool entity) {
    // The lists take the value as it was written, not as the user typed it. A name a"b is listed
    // as a'b, so a target with the same text still matches it in the level checks.
    const std::string value = Safe(SafeMapValue, line.value.c_str());
    PutF("%s\"%s\" \"%s\"\n", lead, Safe(SafeMapValue, line.key.c_str()).c_str(), value.c_str());
    // An empty name or target names nothing, to the game as to the level checks.
    if (!entity || value.empty()) return;
    // Several entities may share a name or target; listing it once keeps LevelCheckText from
    // reporting it again and again.
    if (line.key == "target" && !Contains(targets_, value)) targets_.push_back(value);
    if (line.key == "killtarget" && !Contains(killTargets_, value)) killTargets_.push_back(value);
    if (line.key == "targetname" && !Contains(names_, value)) names_.push_back(value);
}

std::int32_t K_MapWriter::WriteSpawnflags(const QuakeEntityRecord& record, std::int32_t kind) {
    const std::int32_t flags = GameSpawnflags(record, kind);
    if (flags != 0) PutF("\"spawnflags\" \"%d\"\n", flags);
    return 0;
}

// The record says where an entity appears, while the game's bits say where it does not, so each
// cleared field adds its bit. An entity missing only on easy gets 256; one for deathmatch alone
// gets 1792; one with all four fields cleared gets 3840.
std::int32_t GameSpawnflags(const QuakeEntityRecord& record, std::int32_t kind) {
    std::int32_t flags = 0;
    if (!record.skillEasy && !record.skillMedium && !record.skillHard && record.deathmatch) {
        flags = 256 + 512 + 1024;
    } else {
        if (!record.skillEasy) flags += 256;
        if (!record.skillMedium) flags += 512;
        if (!record.skillHard) flags += 1024;
        if (!record.deathmatch) flags += 2048;
    }
    // This kind adds no bits of its own; only the skill and deathmatch bits are written.
    if (kind == kQuakeTriggerSetSkill) {
    } else if (kind >= kQuakeLight && kind <= kQuakeLightLast) {
        if (record.flags & kQuakeLightStartsOff) flags += 1;
    } else if (kind == kQuakeDoor) {
        // Pairs of editor bit and game bit. The two layouts differ in the lowest bits: record
        // flags 0x3 become 32 + 1 = 33.
        constexpr std::int32_t kDoorBits[5][2] = {
            {0x1, 32}, {0x2, 1}, {0x4, 4}, {0x8, 8}, {0x10, 16}};
        for (const auto& [editor, game] : kDoorBits)
            if (record.flags & editor) flags += game;
    } else {
        // The mask keeps higher record bits from running into the skill bits, which start at 256.
        flags += record.flags & 0x7F;
    }
    return flags;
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
    // Both ends of a range are included. The ranges tested below do not overlap, so their order
    // does not matter, and a kind in none of them keeps the centre of the box.
    auto in = [kind](std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges) {
        for (const auto& [low, high] : ranges)
            if (kind >= low && kind <= high) return true;
        return false;
    };
    // Map x comes from model y and map y from negated model x. A box of x 0 to 120, y 0 to 240 and
    // z 0 to 60 has its centre at 100 -50 25.
    float x = static_cast<float>((ymin + ymax) * s / 2);
    float y = static_cast<float>(-(xmin + xmax) * s / 2);
    float z = static_cast<float>((zmin + zmax) * s / 2);
    if (in({{4, 9}, {17, 20}, {24, 26}, {35, 50}})) {
        // These kinds stand 24 map units above the bottom of the box; the box above gives z 24.
        z = static_cast<float>(zmin * s + 24);
    } else if (in({{10, 13}, {16, 16}, {53, 54}})) {
        // The low corner of the box in map space. Since map y is the negated model x, its least
        // value comes from the greatest model x: the box above gives 0 -100 0.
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
    // The view is held in 16.16 fixed point. An observer at model 12, 24, 6 gives the origin "20
    // -10 5".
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
    // Entities are written in the second walk only, so before its end the lists and the player
    // start bit say nothing about the level.
    if (pass_ != 1) return writeFailure_;
    hasGroupRecord_ = 0;
    groupObject_ = nullptr;
    if ((checkFlags_ & 1) && addsPlayerStart_) {
        ShowAlert(kNoPlayerStartAlert);
        WritePlayerStart();
    }
    if (checkFlags_ & 2) ShowAlert(kUntexturedAlert);
    if (droppedFaces_ > 0) {
        char dropped[160];
        std::snprintf(dropped, sizeof dropped, kDroppedFacesAlert, droppedFaces_);
        ShowAlert(dropped);
    }
    const std::string mismatches = LevelCheckText(names_, targets_, killTargets_);
    if (!mismatches.empty()) ShowAlert(mismatches.c_str());
    if (textsChanged_) ShowAlert(kTextsChangedAlert);
    // The lists are emptied here, but the count of dropped faces stays until the next WriteHeader
    // and can still be read after the export.
    names_.clear();
    targets_.clear();
    killTargets_.clear();
    return writeFailure_;
}
