// The Quake .MAP import: numbers, classes, keys and the block reader.
#include "quake/map_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

#include "app/document.h"
#include "core/file_reference.h"
#include "core/progress.h"
#include "core/result.h"
#include "model/document_growth.h"
#include "model/object_node.h"
#include "model/read_cost.h"
#include "quake/map_import_brush.h"
#include "quake/map_writer.h"
#include "quake/writer/quake_entity.h"
#include "walk/model_holder.h"

namespace {

// The nine ambient sounds, whose position (from 1) is the record's Sounds value.
constexpr const char* kAmbientClasses[] = {
    "ambient_comp_hum",    "ambient_drip",       "ambient_drone",
    "ambient_flouro_buzz", "ambient_light_buzz", "ambient_suck_wind",
    "ambient_swamp1",      "ambient_swamp2",     "ambient_thunder"};

constexpr std::int32_t kWorldspawnKind = -1;
constexpr std::int32_t kBrushKind = 1;
constexpr std::int32_t kSkipped = 0;

void CopyText(char* destination, const char* source, std::size_t length) {
    length = std::min<std::size_t>(length, kQuakeTextSize - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

std::int32_t IntegerOf(const char* text) {
    std::int32_t value = 0;
    ReadImportInteger(&text, &value);
    return value;
}

// Up to three integers separated by blanks; missing ones read 0.
void ReadThree(const char* text, std::int32_t values[3]) {
    for (std::int32_t i = 0; i < 3; ++i) {
        values[i] = 0;
        if (!ReadImportInteger(&text, &values[i])) {
            values[i] = 0;
            while (*text && *text != ' ' && *text != '\t')
                ++text;
        }
    }
}

bool IsLightKind(std::int32_t kind) {
    return kind >= kQuakeLight && kind <= kQuakeLightLast;
}

// The game's door bits and the editor's (the .MAP writer's table read the other way).
std::int32_t DoorFlagsFromGame(std::int32_t game) {
    constexpr std::int32_t kDoorBits[5][2] = {{0x1, 32}, {0x2, 1}, {0x4, 4}, {0x8, 8}, {0x10, 16}};
    std::int32_t flags = 0;
    for (const auto& [editor, bit] : kDoorBits)
        if (game & bit) flags |= editor;
    return flags;
}

// Each numeric key the block did not give becomes what the game takes in its place.
void SetAbsentKeysToGameValues(QuakeEntityRecord* record, std::uint32_t present) {
    const std::int32_t kind = record->entityKind;
    const std::pair<std::uint32_t, std::int32_t*> fields[] = {
        {kKeyLight, &record->light},   {kKeySpeed, &record->speed},   {kKeyWait, &record->wait},
        {kKeyLip, &record->lip},       {kKeyDamage, &record->damage}, {kKeyDelay, &record->delay},
        {kKeyHeight, &record->height}, {kKeyHealth, &record->health}, {kKeyStyle, &record->style},
    };
    for (const auto& [key, field] : fields)
        if (!(present & key)) *field = QuakeGameDefault(kind, key);
    // The counter's count lives in the lip.
    if ((QuakeKeyMaskOf(kind) & kKeyCount) && !(present & (kKeyCount | kKeyLip)))
        record->lip = QuakeGameDefault(kind, kKeyCount);
}

}  // namespace

// ---- numbers and points ----

bool ReadImportInteger(const char** cursor, std::int32_t* value) {
    const char* text = *cursor;
    while (*text == ' ' || *text == '\t')
        ++text;
    // Only what starts like a decimal number: "nan" and "inf" are words, not numbers.
    const char* digits = text + ((*text == '-' || *text == '+') ? 1 : 0);
    const bool numeric = (*digits >= '0' && *digits <= '9') ||
                         (*digits == '.' && digits[1] >= '0' && digits[1] <= '9');
    if (!numeric) {
        *value = 0;
        return false;
    }
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    *cursor = end;
    if (!std::isfinite(number)) {
        *value = number > 0 ? 2147483647 : -2147483647 - 1;
        return true;
    }
    *value = static_cast<std::int32_t>(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0));
    return true;
}

bool ScaleImportedPoint(FixedVector3* result, std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int32_t mapped[3] = {y == INT32_MIN ? INT32_MAX : -y, x, z};
    bool fits = true;
    Fixed out[3];
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const float v = static_cast<float>(mapped[axis]) * 1.2f;
        const double whole = std::trunc(static_cast<double>(v));
        if (whole > 32767.0 || whole < -32768.0) {
            fits = false;
            out[axis] = whole > 0 ? INT32_MAX : INT32_MIN;
            continue;
        }
        const auto w = static_cast<std::int64_t>(whole);
        const auto f =
            static_cast<std::int64_t>(std::fabs(static_cast<double>(v) - whole) * 65535.0);
        const std::int64_t fixed = v >= 0 ? w * 65536 + f : w * 65536 - f;
        if (fixed > INT32_MAX || fixed < INT32_MIN) {
            fits = false;
            out[axis] = fixed > 0 ? INT32_MAX : INT32_MIN;
            continue;
        }
        out[axis] = static_cast<Fixed>(fixed);
    }
    *result = FixedVector3{out[0], out[1], out[2]};
    return fits;
}

// ---- classes and keys ----

void FindImportClass(const char* className, QuakeEntityRecord* record, ImportBox* box) {
    if (record->entityKind != 0) return;
    if (std::strcmp(className, "worldspawn") == 0) {
        record->entityKind = kWorldspawnKind;
        return;
    }
    for (std::int32_t kind = 1; kind <= kQuakeKindCount; ++kind) {
        const QuakeKindInfo* info = QuakeKindInfoOf(kind);
        if (!info || !info->className || std::strcmp(info->className, className) != 0) continue;
        record->entityKind = kind;
        box->style = info->boxStyle;
        std::copy(std::begin(info->box), std::end(info->box), box->size);
        // A box without extent (the bosses') has no bounds to write the origin from.
        for (std::int32_t& size : box->size)
            if (size <= 0) size = 32;
        return;
    }
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(kAmbientClasses)); ++row) {
        if (std::strcmp(kAmbientClasses[row], className) != 0) continue;
        record->entityKind = kQuakeAmbientSound;
        record->sounds = row + 1;
        *box = ImportBox{1, {10, 10, 10}};
        return;
    }
    record->entityKind = kQuakeCustom;
    CopyText(record->comment, className, std::strlen(className));
    *box = ImportBox{1, {8, 8, 8}};
}

void ImportBoxCorners(const ImportBox& box, const std::int32_t origin[3], std::int32_t low[3],
                      std::int32_t high[3]) {
    // 64-bit sums saturated: an origin at the end of the range cannot wrap.
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    std::int64_t lo[3], hi[3];
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const std::int64_t o = origin[axis], size = box.size[axis];
        lo[axis] = o - size / 2;
        hi[axis] = o + size / 2;
    }
    if (box.style == 2) {
        for (std::int32_t axis = 0; axis < 3; ++axis) {
            lo[axis] = origin[axis];
            hi[axis] = static_cast<std::int64_t>(origin[axis]) + box.size[axis];
        }
    } else if (box.style == 3 || box.style == 4) {
        const std::int64_t drop = box.style == 4 ? 24 : 0;
        lo[2] = origin[2] - drop;
        hi[2] = static_cast<std::int64_t>(origin[2]) + box.size[2] - drop;
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        low[axis] = clamp(lo[axis]);
        high[axis] = clamp(hi[axis]);
    }
}

void ForgetImportClass(QuakeEntityRecord* record, ImportBox* box) {
    if (record->entityKind == kQuakeAmbientSound) record->sounds = 0;
    if (record->entityKind == kQuakeCustom) record->comment[0] = '\0';
    record->entityKind = 0;
    *box = ImportBox{};
}

bool SplitMapKeyLine(const char* line, std::string* key, std::string* value) {
    const char* quotes[4];
    const char* cursor = line;
    for (const char*& quote : quotes) {
        quote = std::strchr(cursor, '"');
        if (!quote) return false;
        cursor = quote + 1;
    }
    key->assign(quotes[0] + 1, quotes[1]);
    value->assign(quotes[2] + 1, quotes[3]);
    return true;
}

std::int32_t ParseQuakeMapKey(const char* line, QuakeEntityRecord* record, ImportBlockKeys* keys) {
    std::string key, valueText;
    if (!SplitMapKeyLine(line, &key, &valueText)) return 0;
    const char* value = valueText.c_str();
    const std::size_t length = valueText.size();
    if (key == "classname") {
        // The game takes the last of a repeated class, as of every key: the earlier one's kind,
        // box and name go.
        if (record->entityKind != 0) ForgetImportClass(record, &keys->box);
        FindImportClass(value, record, &keys->box);
    } else if (key == "origin") {
        ReadThree(value, keys->origin);
    } else if (key == "angle") {
        const std::int32_t angle = IntegerOf(value);
        record->angleMode = angle == -1 ? 2 : angle == -2 ? 1 : 0;
        if (record->angleMode == 0) record->angle = angle;
    } else if (key == "wad") {
        keys->wad.assign(value, std::min<std::size_t>(length, kQuakeTextSize - 1));
    } else if (key == "targetname") {
        CopyText(record->name, value, length);
    } else if (key == "light") {
        record->light = IntegerOf(value);
        keys->present |= kKeyLight;
    } else if (key == "target") {
        CopyText(record->target, value, length);
    } else if (key == "killtarget") {
        CopyText(record->killTarget, value, length);
    } else if (key == "worldtype") {
        record->flags = IntegerOf(value);
    } else if (key == "spawnflags") {
        const std::int32_t flags = IntegerOf(value);
        keys->hasSpawnflags = true;
        keys->spawnflags = flags;
        record->flags = flags & 0xFF;
        record->skillEasy = (flags & 0x100) ? 0 : 1;
        record->skillMedium = (flags & 0x200) ? 0 : 1;
        record->skillHard = (flags & 0x400) ? 0 : 1;
        record->deathmatch = (flags & 0x800) ? 0 : 1;
    } else if (key == "style") {
        record->style = IntegerOf(value);
        keys->present |= kKeyStyle;
    } else if (key == "message") {
        CopyText(record->message, value, length);
    } else if (key == "mangle") {
        ReadThree(value, record->mangle);
        record->angleMode = 3;
    } else if (key == "model") {
        record->modelValue = IntegerOf(value);
    } else if (key == "map") {
        CopyText(record->map, value, length);
    } else if (key == "speed") {
        record->speed = IntegerOf(value);
        keys->present |= kKeySpeed;
    } else if (key == "wait") {
        record->wait = IntegerOf(value);
        keys->present |= kKeyWait;
    } else if (key == "lip") {
        record->lip = IntegerOf(value);
        keys->present |= kKeyLip;
    } else if (key == "dmg") {
        record->damage = IntegerOf(value);
        keys->present |= kKeyDamage;
    } else if (key == "health") {
        record->health = IntegerOf(value);
        keys->present |= kKeyHealth;
    } else if (key == "delay") {
        record->delay = IntegerOf(value);
        keys->present |= kKeyDelay;
    } else if (key == "sounds") {
        record->sounds = IntegerOf(value);
        keys->hasSounds = true;
    } else if (key == "height") {
        record->height = IntegerOf(value);
        keys->present |= kKeyHeight;
    } else if (key == "count") {
        keys->hasCount = true;
        keys->present |= kKeyCount;
        keys->count = IntegerOf(value);
    } else {
        return 0;
    }
    return 1;
}

void FinishImportedRecord(QuakeEntityRecord* record, const ImportBlockKeys& keys) {
    const std::int32_t kind = record->entityKind;
    if (kind < 2) return;
    SetAbsentKeysToGameValues(record, keys.present);
    if (keys.hasSpawnflags && kind == kQuakeDoor)
        record->flags = DoorFlagsFromGame(keys.spawnflags);
    if (keys.hasSpawnflags && IsLightKind(kind))
        record->flags = (keys.spawnflags & 1) ? std::int32_t{kQuakeLightStartsOff} : 0;
    // The writer leaves out "sounds" 1 and writes the others one lower.
    if (keys.hasSounds && kind != kQuakeAmbientSound && record->sounds < INT32_MAX)
        ++record->sounds;
    if (keys.hasCount && (QuakeKeyMaskOf(kind) & kKeyCount)) {
        record->lip = keys.count;
        // The counter's "count" is written from its health too.
        if (kind == kQuakeTriggerCounter) record->health = keys.count;
    }
    if (kind == kQuakeTriggerSetSkill && record->message[0]) {
        const std::int32_t level = IntegerOf(record->message);
        if (level >= 0 && level <= 3) record->flags = 1 << level;
    }
}

QuakeKeptKeys KeysTheRecordLacks(const QuakeEntityRecord& record, const MapKeyLines& lines,
                                 bool world, bool withBrushes, const std::string& place) {
    QuakeKeptKeys kept;
    if (!world) kept.form = withBrushes ? kQuakeCameWithBrushes : kQuakeCameAsPoint;
    kept.kind = record.entityKind;
    const bool point = !world && !withBrushes;
    const MapKeyLines written =
        world ? WorldspawnKeyLines(&record, "") : EntityKeyLines(record, record.entityKind);
    // The game and the compilers take the last of a key given twice, as the record did.
    std::set<std::string> given;
    std::vector<const MapKeyLine*> last;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (given.insert(line->key).second) last.push_back(&*line);
    std::reverse(last.begin(), last.end());
    bool hasOrigin = false;
    for (const MapKeyLine* line : last) {
        if (line->key == "classname") continue;
        // The writer writes every face in the classic form, which this key would contradict.
        if (line->key == "mapversion" && world) continue;
        // A point entity's origin stays as it came while its box stays where it was put.
        if (line->key == "origin" && point) {
            hasOrigin = true;
            if (!place.empty()) kept.keys.push_back({line->key, line->value, true, place});
            continue;
        }
        const bool same = std::any_of(written.begin(), written.end(), [&](const MapKeyLine& w) {
            return w.key == line->key && w.value == line->value;
        });
        if (same) continue;
        QuakeKeptKey key{line->key, line->value, false, ""};
        key.bound = QuakeKeySnapshot(record, line->key, world, &key.snapshot) != 0;
        kept.keys.push_back(std::move(key));
    }
    // The keys the record would write that the entity came without (a value made of other keys):
    // left out while their fields stay as imported.  A world without a WAD list gets none (the
    // compile is handed its texture files apart) until one is given it.
    for (const MapKeyLine& line : written) {
        if (line.key == "classname" || given.contains(line.key)) continue;
        QuakeKeptKey key{line.key, "", false, "", true};
        key.bound = QuakeKeySnapshot(record, line.key, world, &key.snapshot) != 0;
        if (key.bound) kept.keys.push_back(std::move(key));
    }
    if (point && !hasOrigin && !place.empty())
        kept.keys.push_back({"origin", "", true, place, true});
    return kept;
}

std::int32_t AttachImportedEntityRecord(K_ModelObject* object, const QuakeEntityRecord& record) {
    if (!object || !object->GetAttachmentsForEdit()) return 0;
    return StoreQuakeRecord(object->GetAttachmentsForEdit(), record);
}

namespace {

bool AttachKeptKeys(K_ModelObject* object, const QuakeKeptKeys& kept) {
    return object && object->GetAttachmentsForEdit() &&
           StoreQuakeKeptKeys(object->GetAttachmentsForEdit(), kept) != 0;
}

// The note of running out of memory, on the line of the block that could not be made.
constexpr char kOutOfMemoryNote[] =
    "not enough memory: the reading stops here; this block and the rest are not read";

}  // namespace

// ---- reading ----

struct QuakeMapReader::Block {
    QuakeEntityRecord record = ImportDefaultQuakeRecord();
    ImportBlockKeys keys;
    MapKeyLines lines;  // every key line, in file order
    std::vector<ImportFaceRecord> faces;
    std::vector<K_ModelObject*> objects;
    std::int32_t firstLine = 0;
};

QuakeMapReader::QuakeMapReader(K_Document* document) : document_(document) {}

void QuakeMapReader::Note(std::int32_t line, const std::string& reason) {
    // Notes of one reason are one kind: its first few keep their lines, the rest only count, so
    // that a damaged file of many faults reads as a short list.
    auto known = kindOfReason_.find(reason);
    if (known == kindOfReason_.end()) {
        known = kindOfReason_.emplace(reason, noteKinds_.size()).first;
        noteKinds_.push_back({reason, {}, 0});
    }
    QuakeImportNoteKind& kind = noteKinds_[known->second];
    if (kind.count < INT32_MAX) ++kind.count;
    if (static_cast<std::int32_t>(kind.lines.size()) >= kShownNotesPerKind) return;
    kind.lines.push_back(line);
    notes_.push_back({line, reason});
}

void QuakeMapReader::CountUnknown(std::int32_t line, const std::string& reason) {
    AddToReportCount(&report_, kReportUnknownLines);
    Note(line, reason);
}

void QuakeMapReader::LoseToMemory(std::int32_t line) {
    Note(line, kOutOfMemoryNote);
    outOfMemory_ = true;
}

void QuakeMapReader::ChargeClosedBlock() {
    if (!growth_) return;
    const K_ModelObject* world = document_->World();
    const std::int32_t count = world->ChildCount();
    // The import only appends to the world: its children before the reading stay in front.
    for (std::int32_t i = chargedChildren_; i < count && !pastBound_; ++i)
        pastBound_ = !growth_->Charge(world->ChildAt(i));
    chargedChildren_ = count;
    blockBudget_ = *growth_->Budget();
}

void QuakeMapReader::ChargeBrush(const K_ModelObject* brush) {
    if (blockBudget_ && !ChargeReadCost(brush, &*blockBudget_)) pastBound_ = true;
}

bool QuakeMapReader::Cancelled() {
    if (cancelled_ || outOfMemory_ || pastBound_) return true;
    if (!ProgressIsOpen()) return false;
    const auto position = static_cast<std::int32_t>(std::min<std::size_t>(position_, INT32_MAX));
    // Step the window about every 16 KiB; the step pumps messages.
    if (position - lastStep_ < 16384) return false;
    lastStep_ = position;
    SetProgressValue(position);
    cancelled_ = StepProgress(0) != 0;
    return cancelled_;
}

// The next line, whole: up to a line feed, a carriage return or both; comments ("//" outside
// quotes) cut, blanks, tabs and line ends trimmed.  A line longer than kMaxImportLineLength
// comes back as a single '\x01', which no rule takes.
bool QuakeMapReader::NextLine(std::string* line) {
    if (position_ >= length_) return false;
    ++lineNumber_;
    const std::size_t start = position_;
    std::size_t end = start;
    while (end < length_ && text_[end] != '\n' && text_[end] != '\r')
        ++end;
    position_ = end;
    if (position_ < length_ && text_[position_] == '\r') ++position_;
    if (position_ < length_ && text_[position_] == '\n') ++position_;
    if (end - start > kMaxImportLineLength) {
        line->assign(1, '\x01');
        return true;
    }
    bool quoted = false;
    std::size_t cut = end;
    for (std::size_t i = start; i < end; ++i) {
        if (text_[i] == '"') quoted = !quoted;
        if (!quoted && text_[i] == '/' && i + 1 < end && text_[i + 1] == '/' && i > start) {
            cut = i;
            break;
        }
    }
    std::size_t first = start;
    while (first < cut && (text_[first] == ' ' || text_[first] == '\t'))
        ++first;
    while (cut > first &&
           (text_[cut - 1] == ' ' || text_[cut - 1] == '\t' || text_[cut - 1] == '\0'))
        --cut;
    line->assign(text_ + first, cut - first);
    // A NUL inside ends the text for the parsers; keep what comes before it.
    const std::size_t nul = line->find('\0');
    if (nul != std::string::npos) line->resize(nul);
    return true;
}

std::int32_t QuakeMapReader::Read(const char* text, std::size_t length) {
    text_ = text;
    length_ = length;
    position_ = 0;
    lineNumber_ = 0;
    blocksRead_ = 0;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) position_ = 3;
    chargedChildren_ = document_->World()->ChildCount();
    ChargeClosedBlock();
    std::string line;
    while (!Cancelled() && NextLine(&line)) {
        const char first = line.empty() ? '\0' : line[0];
        if (first == '\0' || first == '/' || first == '\\') continue;
        if (first == '{') {
            ++blocksRead_;
            K_ModelObject* made = nullptr;
            ReadBlock(1, &made);
            ChargeClosedBlock();
        } else if (first == '\x01') {
            CountUnknown(lineNumber_, "line longer than 64 KiB skipped");
        } else {
            CountUnknown(lineNumber_, "line outside any block skipped");
        }
    }
    if (ProgressIsOpen())
        SetProgressValue(static_cast<std::int32_t>(std::min<std::size_t>(position_, INT32_MAX)));
    if (outOfMemory_) return kResultNoMemory;
    if (pastBound_) return kImportPastBound;
    return cancelled_ ? -2 : 0;
}

// Skips a block nested deeper than a brush, to its closing brace (braces counted, not
// followed).
void QuakeMapReader::SkipBlock() {
    std::size_t depth = 1;
    std::string line;
    while (depth > 0 && !Cancelled() && NextLine(&line)) {
        if (line.empty()) continue;
        if (line[0] == '{') ++depth;
        if (line[0] == '}') --depth;
    }
}

std::int32_t QuakeMapReader::ReadBlock(std::int32_t depth, K_ModelObject** made) {
    Block block;
    block.firstLine = lineNumber_;
    bool finished = false;
    std::string line;
    while (!finished && !Cancelled() && NextLine(&line)) {
        const char first = line.empty() ? '\0' : line[0];
        switch (first) {
            case '\0':
            case '/':
            case '\\':
                break;
            case '"': {
                MapKeyLine keyLine;
                const bool split = SplitMapKeyLine(line.c_str(), &keyLine.key, &keyLine.value);
                if (split) block.lines.push_back(std::move(keyLine));
                // A key without a field is kept as written and comes back: nothing is lost.
                if (ParseQuakeMapKey(line.c_str(), &block.record, &block.keys)) break;
                if (split && keptKeyLines_ < INT32_MAX) ++keptKeyLines_;
                if (!split) CountUnknown(lineNumber_, "unknown key line skipped");
                break;
            }
            case '(': {
                ImportFaceRecord face;
                if (ParseBrushFaceLine(line.c_str(), &face)) {
                    if (block.record.entityKind == kSkipped) block.record.entityKind = kBrushKind;
                    // Most brushes are boxes: room for six at once, not four growths.
                    if (block.faces.empty()) block.faces.reserve(6);
                    // One past the limit is enough to refuse the brush: the rest are not kept.
                    if (block.faces.size() <= static_cast<std::size_t>(kMaxImportBrushFaces))
                        block.faces.push_back(face);
                } else {
                    CountUnknown(lineNumber_, "face line that cannot be read skipped");
                }
                break;
            }
            case '{':
                if (depth >= 2) {
                    const std::int32_t start = lineNumber_;
                    SkipBlock();
                    CountUnknown(start, "block nested inside a brush skipped");
                } else {
                    K_ModelObject* object = nullptr;
                    ReadBlock(depth + 1, &object);
                    if (object) block.objects.push_back(object);
                }
                break;
            case '}':
                finished = true;
                break;
            case '\x01':
                CountUnknown(lineNumber_, "line longer than 64 KiB skipped");
                break;
            default:
                CountUnknown(lineNumber_, "unknown line skipped");
                break;
        }
    }
    // A block cut off by the end of the file or a cancel is closed as it stands.
    *made = CloseBlock(block, depth);
    return 0;
}

K_ModelObject* QuakeMapReader::CloseBlock(Block& block, std::int32_t) {
    K_ModelObject* brush = nullptr;
    // After memory ran out a brush cut off in the middle is not made.
    if (!block.faces.empty() && !outOfMemory_) {
        BrushRefusal refusal = BrushRefusal::kNone;
        brush = BuildBrushObject(document_, block.faces, &refusal);
        // Made but not filed in the world: the world had no memory left to hold it.
        if (brush && brush->Parent() != document_->World()) {
            brush->Dispose();
            brush = nullptr;
            refusal = BrushRefusal::kNoMemory;
        }
        if (brush) {
            ChargeBrush(brush);
            AddToReportCount(&report_, kReportGeometricObjects);
            for (const ImportFaceRecord& face : block.faces) {
                if (face.axesNotHeld) AddToReportCount(&report_, kReportDefaultAlignedFaces);
                if (face.placedNear) AddToReportCount(&report_, kReportNearlyAlignedFaces);
            }
        } else if (refusal == BrushRefusal::kNoMemory) {
            LoseToMemory(block.firstLine);
        } else {
            AddToReportCount(&report_, kReportInvalidGeometries);
            Note(block.firstLine, BrushRefusalText(refusal));
        }
    }
    const std::int32_t kind = block.record.entityKind;
    if (kind == kBrushKind) return brush;
    // Faces straight inside an entity block: a brush of the entity.
    if (brush) block.objects.push_back(brush);
    if (kind == kWorldspawnKind) {
        QuakeEntityRecord& record = block.record;
        // The world's text 100 is its WAD list; a "targetname" there means nothing.
        CopyText(record.name, block.keys.wad.c_str(), block.keys.wad.size());
        const std::int32_t type = record.flags;
        record.flags = type == 1   ? std::int32_t{kQuakeWorldRunic}
                       : type == 2 ? std::int32_t{kQuakeWorldPresent}
                                   : std::int32_t{kQuakeWorldMedieval};
        const bool kept = AttachImportedEntityRecord(document_->World(), record) &&
                          AttachKeptKeys(document_->World(),
                                         KeysTheRecordLacks(record, block.lines, true, false));
        if (!kept && !outOfMemory_) LoseToMemory(block.firstLine);
        return nullptr;
    }
    if (kind < 2) return nullptr;
    if (outOfMemory_) {
        // The entity was cut off: its brushes go with it rather than stay as world brushes.
        for (K_ModelObject* object : block.objects)
            object->Dispose();
        return nullptr;
    }
    return CloseEntity(block);
}

K_ObjectNode* NewImportedObject(K_Document* document) {
    K_ModelObject* object = document->Holder()->NewModelObject();
    if (!object) return nullptr;
    object->Init(document->Holder());
    if (!object->HasStorage()) {
        object->Dispose();
        return nullptr;
    }
    return static_cast<K_ObjectNode*>(object);
}

namespace {

// What became of a point entity's box.
enum class BoxResult { kMade, kOutside, kNoMemory };

BoxResult BuildPointEntityObject(K_Document* document, const std::int32_t origin[3],
                                 const ImportBox& box, K_ObjectNode** made) {
    *made = nullptr;
    std::int32_t low[3], high[3];
    ImportBoxCorners(box, origin, low, high);
    const std::int32_t corners[8][3] = {{low[0], low[1], low[2]},    {high[0], low[1], low[2]},
                                        {high[0], high[1], low[2]},  {low[0], high[1], low[2]},
                                        {low[0], low[1], high[2]},   {high[0], low[1], high[2]},
                                        {high[0], high[1], high[2]}, {low[0], high[1], high[2]}};
    FixedVector3 points[8];
    for (std::int32_t i = 0; i < 8; ++i)
        if (!ScaleImportedPoint(&points[i], corners[i][0], corners[i][1], corners[i][2]))
            return BoxResult::kOutside;
    constexpr std::int16_t kQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {5, 6, 2, 1},
                                           {4, 5, 1, 0}, {6, 7, 3, 2}, {0, 3, 7, 4}};
    K_Array* vertices = NewArray(0, sizeof(FixedVector3), 8);
    K_Array* polygons = NewArray(0, kPointerSize, 6);
    bool whole = vertices && polygons;
    for (std::int32_t i = 0; whole && i < 8; ++i)
        whole = vertices->Append(&points[i]) >= 0;
    for (const auto& quad : kQuads) {
        if (!whole) break;
        K_Array* indices = NewArray(0, 2, 4);
        for (std::int32_t i = 0; indices && i < 4; ++i)
            if (indices->Append(&quad[i]) < 0) whole = false;
        if (!indices || polygons->AppendPointer(indices) < 0) {
            if (indices) indices->Destroy();
            whole = false;
        }
    }
    K_ObjectNode* node = whole ? NewImportedObject(document) : nullptr;
    if (!node) {
        if (vertices) vertices->Destroy();
        for (std::int32_t i = 0; polygons && i < polygons->Count(); ++i)
            static_cast<K_Array*>(polygons->PointerAt(i))->Destroy();
        if (polygons) polygons->Destroy();
        return BoxResult::kNoMemory;
    }
    node->InitMesh(vertices, polygons);
    node->SetColour(RgbColor{0x0000, 0xFFFF, 0x0000}, 0xFFFF, 1);
    node->SetLayer(document->LayerAt(0), 1);
    // Not filed under a brush that holds it: the .MAP's nesting is kept as it is (see
    // BuildBrushObject).
    document->World()->AddChild(node);
    // A mesh that could not be built, or a world that could not take it, had no memory.
    if (node->Parent() != document->World()) {
        node->Dispose();
        return BoxResult::kNoMemory;
    }
    document->ReceiveCommand(node, kNoticeComing, kCodePlaceObject, 0);
    *made = node;
    return BoxResult::kMade;
}

}  // namespace

// The group of a brush entity's brushes, in the world; null when memory ran out, and then the
// brushes are gone too, so that none stays behind as a world brush.
K_ObjectNode* QuakeMapReader::GroupEntityBrushes(const std::vector<K_ModelObject*>& members) {
    K_ObjectNode* group = NewImportedObject(document_);
    K_Array* list =
        group ? NewArray(0, kPointerSize, static_cast<std::int32_t>(members.size())) : nullptr;
    bool whole = list != nullptr;
    for (std::size_t i = 0; whole && i < members.size(); ++i)
        whole = list->AppendPointer(members[i]) >= 0;
    if (whole) {
        group->SetLayer(document_->LayerAt(0), 1);
        group->MakeGroup();
        group->MakeGroupOf(list);
        whole = group->Parent() == document_->World() &&
                group->ChildCount() == static_cast<std::int32_t>(members.size());
    }
    if (list) list->Destroy();
    if (whole) {
        group->SetSelectionState(8);
        return group;
    }
    // Each leaves the group or the world as it goes; then the group, empty.
    for (K_ModelObject* member : members)
        member->Dispose();
    if (group) group->Dispose();
    return nullptr;
}

K_ModelObject* QuakeMapReader::CloseEntity(Block& block) {
    QuakeEntityRecord& record = block.record;
    FinishImportedRecord(&record, block.keys);
    const bool withBrushes = !block.objects.empty();
    K_ObjectNode* object = nullptr;
    if (withBrushes) {
        object = GroupEntityBrushes(block.objects);
        if (!object) {
            LoseToMemory(block.firstLine);
            return nullptr;
        }
    } else {
        ImportBox box = block.keys.box;
        const std::int32_t kind = record.entityKind;
        if (kind == 11 && (record.flags & 0x1)) box.size[0] *= 2;
        if (kind == 16 && (record.flags & 0x2)) box.size[2] *= 2;
        if ((kind == 10 || kind == 12 || kind == 13) && (record.flags & 0x1))
            box.size[0] = box.size[1] = 32;
        const BoxResult result = BuildPointEntityObject(document_, block.keys.origin, box, &object);
        if (result == BoxResult::kOutside) {
            AddToReportCount(&report_, kReportInvalidGeometries);
            Note(block.firstLine, "entity beyond the model's coordinates refused");
            return nullptr;
        }
        if (result == BoxResult::kNoMemory) {
            LoseToMemory(block.firstLine);
            return nullptr;
        }
    }
    if (record.entityKind == kQuakePlatform) {
        FixedVector3 down;
        ScaleImportedPoint(&down, 0, 0, -std::max(record.height, -INT32_MAX));
        object->Translate(down.x, down.y, down.z);
    }
    // The place is taken where the import leaves the box: its kept origin holds while it stays.
    const std::string place = withBrushes ? "" : PointEntityPlace(object);
    if (!AttachImportedEntityRecord(object, record) ||
        !AttachKeptKeys(object,
                        KeysTheRecordLacks(record, block.lines, false, withBrushes, place))) {
        // Without its record it would be written as world geometry.
        object->Dispose();
        LoseToMemory(block.firstLine);
        return nullptr;
    }
    AddToReportCount(&report_, kReportQuakeEntities);
    return nullptr;
}

std::string ImportNotesText(const char* source, const std::vector<QuakeImportNoteKind>& kinds) {
    std::string text;
    for (const QuakeImportNoteKind& kind : kinds) {
        for (const std::int32_t number : kind.lines)
            text += std::string(source) + ":" + std::to_string(number) + ": " + kind.reason + "\n";
        const std::int32_t more = kind.count - static_cast<std::int32_t>(kind.lines.size());
        if (more > 0) text += "(" + std::to_string(more) + " more like this)\n";
    }
    return text;
}

std::string ImportCountsText(const QuakeImportReport& report, std::int32_t keptKeyLines) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "%d geometric objects, %d Quake entities, %d invalid geometries, %d unknown lines\n",
        report.counts[kReportGeometricObjects], report.counts[kReportQuakeEntities],
        report.counts[kReportInvalidGeometries], report.counts[kReportUnknownLines]);
    std::string text = line;
    if (keptKeyLines > 0) {
        std::snprintf(line, sizeof line,
                      "%d key lines without a field of their own kept as written\n", keptKeyLines);
        text += line;
    }
    if (report.counts[kReportNearlyAlignedFaces] > 0) {
        std::snprintf(line, sizeof line,
                      "%d faces placed within a texel of their texture axes, as near as whole "
                      "offsets and turns allow\n",
                      report.counts[kReportNearlyAlignedFaces]);
        text += line;
    }
    if (report.counts[kReportDefaultAlignedFaces] > 0) {
        std::snprintf(line, sizeof line,
                      "%d faces with default alignment: no alignment holds their texture axes\n",
                      report.counts[kReportDefaultAlignedFaces]);
        text += line;
    }
    return text;
}

bool ReadWholeFile(const char* path, std::string* text) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    text->clear();
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// ---- the command ----

namespace {

bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

// \\server\share, \\?\ and \\.\ (or with '/'): never opened by the import.
bool IsNetworkOrDevicePath(const std::string& path) {
    return path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1]);
}

bool IsAbsolutePath(const std::string& path) {
    return (!path.empty() && IsSlash(path[0])) ||
           (path.size() >= 2 && path[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(path[0])));
}

}  // namespace

std::string ImportedWadList(K_ModelObject* world) {
    QuakeEntityRecord record{};
    if (!world || !FindQuakeRecord(world->GetAttachments(), &record)) return "";
    QuakeKeptKeys kept;
    FindQuakeKeptKeys(world->GetAttachments(), &kept);
    // The whole list where the record's field holds only its start.
    const MapKeyLines lines = MergeKeptKeys(WorldspawnKeyLines(&record, ""), kept, record, true);
    for (const MapKeyLine& line : lines)
        if (line.key == "wad") return line.value;
    return "";
}

namespace {

// Why the "wad" list's entry is not opened, as a sentence naming it; "" when it may be.
std::string WadEntryRefusal(const std::string& entry) {
    const char* why = IsNetworkOrDevicePath(entry) ? "it names a network or device path."
                      : PathNamesReservedDevice(entry.c_str())
                          ? ReferenceRefusalText(kReferenceDeviceName)
                          : nullptr;
    return why ? "The \"wad\" entry \"" + entry + "\" was not opened: " + why : std::string();
}

}  // namespace

std::vector<std::string> ImportedWadPaths(K_ModelObject* world, const char* mapFolder,
                                          std::vector<std::string>* refused) {
    std::vector<std::string> paths;
    for (const ImportedWadEntry& entry : ImportedWadEntries(world, mapFolder, refused))
        paths.push_back(entry.path);
    return paths;
}

std::vector<ImportedWadEntry> ImportedWadEntries(K_ModelObject* world, const char* mapFolder,
                                                 std::vector<std::string>* refused) {
    std::vector<ImportedWadEntry> entries;
    const std::string list = ImportedWadList(world);
    if (list.empty()) return entries;
    std::string folder = mapFolder ? mapFolder : "";
    if (!folder.empty() && !IsSlash(folder.back())) folder += '\\';
    // The game's tools read "a.wad;b.wad" as a list, each file in turn.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string wad = list.substr(start, end - start);
        start = end + 1;
        const std::size_t first = wad.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        wad = wad.substr(first, wad.find_last_not_of(" \t") - first + 1);
        const std::string refusal = WadEntryRefusal(wad);
        if (!refusal.empty()) {
            if (refused && std::find(refused->begin(), refused->end(), refusal) == refused->end())
                refused->push_back(refusal);
            continue;
        }
        entries.push_back({wad, IsAbsolutePath(wad) || folder.empty() ? wad : folder + wad});
    }
    return entries;
}
