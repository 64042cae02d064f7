// Reading .MAP text into the BSP compiler's map tables.
#include "compilers/qbsp/map_parser.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/qbsp/brush.h"

MapEntity gMapEntities[kMaxMapEntities];
std::int32_t gNumMapEntities = 0;
std::int32_t gNumJoinedEntities = 0;
std::int32_t gNumIllusionaryEntities = 0;
MapBrush gMapBrushes[kMaxMapBrushes];
std::int32_t gNumMapBrushes = 0;
char gMipTexNames[kMaxMapTexInfo][kMaxTextureName + 1];
std::int32_t gNumMipTex = 0;

namespace {

// ---- Tokens ----------------------------------------------------------------------------------

// The text being parsed and the tokenizer's place in it.
struct MapScript {
    std::vector<char> text;  // ends with a zero byte
    std::size_t position = 0;
    std::int32_t line = 1;
    char token[kMaxMapToken + 1] = {};
    bool atEnd = false;  // the last read met the end of the text
    bool ended = false;  // the parse was ended by a fault: every read answers false
    MapEntity* entity = nullptr;
};

MapScript* gScript = nullptr;

bool IsMapBlank(char c) {
    return static_cast<signed char>(c) <= 32;
}

void EndParse(const char* message) {
    gScript->ended = true;
    MarkCompilerStopped();
    CompilerError(message);
}

void ReportIncomplete(bool crossLine) {
    if (!crossLine) CompilerErrorF("Line %i is incomplete", gScript->line);
}

// Skips blanks, line breaks and comments.  False at the end of the text.
bool SkipToToken(bool crossLine) {
    MapScript& s = *gScript;
    for (;;) {
        char c = s.text[s.position];
        if (c == 0) {
            ReportIncomplete(crossLine);
            s.atEnd = true;
            return false;
        }
        if (c == '\n') {
            ReportIncomplete(crossLine);
            ++s.line;
        }
        if (IsMapBlank(c)) {
            ++s.position;
            continue;
        }
        if (c != '/' || s.text[s.position + 1] != '/') return true;
        ReportIncomplete(crossLine);
        while (s.text[s.position] != 0 && s.text[s.position] != '\n')
            ++s.position;
        if (s.text[s.position] == 0) {
            ReportIncomplete(crossLine);
            s.atEnd = true;
            return false;
        }
        ++s.position;
        ++s.line;
    }
}

// Reads the next token into gScript->token; `crossLine` allows it to start on a later line.
bool ReadMapToken(bool crossLine) {
    MapScript& s = *gScript;
    if (s.ended || s.atEnd) return false;
    if (!SkipToToken(crossLine)) return false;
    std::int32_t length = 0;
    auto append = [&](char c) {
        if (length == kMaxMapToken) return false;
        s.token[length++] = c;
        return true;
    };
    bool fits = true;
    if (s.text[s.position] == '"') {
        ++s.position;
        while (fits && s.text[s.position] != '"') {
            if (s.text[s.position] == 0) {
                s.token[length] = 0;
                EndParse("EOF inside quoted token");
                return false;
            }
            fits = append(s.text[s.position++]);
        }
        if (fits) ++s.position;
    } else {
        while (fits && !IsMapBlank(s.text[s.position]))
            fits = append(s.text[s.position++]);
    }
    s.token[length] = 0;
    if (!fits) {
        s.ended = true;
        CompilerStop("Token too large on line %i", s.line);
        return false;
    }
    return true;
}

bool TokenIs(const char* text) {
    return std::strcmp(gScript->token, text) == 0;
}

// ---- Texture mappings ------------------------------------------------------------------------

// The texture axes of the six axial directions: normal, s axis, t axis.
constexpr float kBaseAxes[6][3][3] = {
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   // floor
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  // ceiling
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

std::int32_t TextureAxisRow(const float* normal) {
    std::int32_t best = 0;
    double bestDot = DotProduct(normal, kBaseAxes[0][0]);
    for (std::int32_t row = 1; row < 6; ++row) {
        double dot = DotProduct(normal, kBaseAxes[row][0]);
        if (dot > bestDot) {
            bestDot = dot;
            best = row;
        }
    }
    return best;
}

std::int32_t FirstNonZeroComponent(const float* v) {
    if (v[0] != 0) return 0;
    if (v[1] != 0) return 1;
    return 2;
}

// 0 counts as 1, and so does a scale so small that the texture axis would not be finite.
double UsableScale(double scale) {
    if (scale == 0 || std::fabs(1.0 / scale) > FLT_MAX) return 1;
    return scale;
}

struct FaceLine {
    float points[3][3];
    std::int32_t miptex;
    std::int32_t shift[2];
    std::int32_t rotate;
    double scale[2];
};

BspTexInfo MappingOfFaceLine(const FaceLine& line, const float* normal) {
    std::int32_t row = TextureAxisRow(normal);
    double sine;
    double cosine;
    SineCosineOfDegrees(line.rotate, &sine, &cosine);
    const float* s = kBaseAxes[row][1];
    const float* t = kBaseAxes[row][2];
    std::int32_t sv = FirstNonZeroComponent(s);
    std::int32_t tv = FirstNonZeroComponent(t);

    BspTexInfo mapping = {};
    for (std::int32_t axis = 0; axis < 2; ++axis) {
        const float* a = axis == 0 ? s : t;
        double rotated[3] = {a[0], a[1], a[2]};
        rotated[sv] = cosine * a[sv] - sine * a[tv];
        rotated[tv] = sine * a[sv] + cosine * a[tv];
        double scale = UsableScale(line.scale[axis]);
        for (std::int32_t k = 0; k < 3; ++k)
            mapping.vecs[axis][k] = static_cast<float>(rotated[k] / scale);
        mapping.vecs[axis][3] = static_cast<float>(line.shift[axis]);
    }
    mapping.miptex = line.miptex;
    return mapping;
}

// ---- Grammar ---------------------------------------------------------------------------------

float ClampToFloat(double value) {
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

// Reads one coordinate of a plane point, with its fraction: editors write points off the unit grid
// (and the export writes an edited imported face's corners to a thousandth), and cutting them to
// whole units would tilt or move the face.  A token whose number is not finite or lies outside the
// map's range ends the parse.
// A token of a sign and at most nine digits only (nearly every coordinate): its whole value, which
// strtod and LeadingInteger would both read.
bool ReadPlainInteger(const char* token, double* number) {
    const char* at = token;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    std::int32_t value = 0;
    std::int32_t digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (++digits > 9) return false;
        value = value * 10 + (*at - '0');
    }
    if (digits == 0 || *at != '\0') return false;
    *number = negative ? -value : value;
    return true;
}

bool ReadCoordinate(float* coordinate) {
    if (!ReadMapToken(false)) return false;
    double number = 0;
    if (ReadPlainInteger(gScript->token, &number) && number <= kMapCoordinateRange &&
        number >= -kMapCoordinateRange) {
        *coordinate = static_cast<float>(number);
        return true;
    }
    number = std::strtod(gScript->token, nullptr);
    if (!std::isfinite(number) || std::fabs(number) > kMapCoordinateRange) {
        gScript->ended = true;
        const auto range = static_cast<std::int32_t>(kMapCoordinateRange);
        CompilerStop("Plane point %s on line %i is not a number from %i to %i", gScript->token,
                     gScript->line, -range, range);
        return false;
    }
    *coordinate = static_cast<float>(number);
    return true;
}

// Reads "(" x y z ")"; the "(" is the current token.  False when the text or the parse ended.
bool ReadPoint(float* point) {
    if (!TokenIs("(")) CompilerError("parsing brush");
    for (std::int32_t k = 0; k < 3; ++k) {
        if (!ReadCoordinate(&point[k])) return false;
    }
    if (!ReadMapToken(false)) return false;
    if (!TokenIs(")")) CompilerError("parsing brush");
    return true;
}

// Reads the rest of a face line whose first token was just read.  False when the text or the
// parse ended inside it.
bool ReadFaceLine(FaceLine* line) {
    for (std::int32_t i = 0; i < 3; ++i) {
        if (i > 0 && !ReadMapToken(true)) return false;
        if (!ReadPoint(line->points[i])) return false;
    }
    if (!ReadMapToken(false)) return false;
    line->miptex = FindTextureIndex(gScript->token);
    if (line->miptex < 0) {
        gScript->ended = true;
        return false;
    }
    ReadMapToken(false);
    if (TokenIs("[")) {
        gScript->ended = true;
        CompilerStop(
            "Line %i: the face is in the bracketed form (texture axes \"[ x y z offset "
            "]\"); open the map with File > Quake Import, or convert it with mapimport "
            "IN.MAP OUT.MAP, first",
            gScript->line);
        return false;
    }
    line->shift[0] = LeadingInteger(gScript->token);
    ReadMapToken(false);
    line->shift[1] = LeadingInteger(gScript->token);
    ReadMapToken(false);
    line->rotate = LeadingInteger(gScript->token);
    ReadMapToken(false);
    line->scale[0] = LeadingDecimal(gScript->token);
    ReadMapToken(false);
    line->scale[1] = LeadingDecimal(gScript->token);
    return !gScript->ended && !gScript->atEnd;
}

bool LiesOnPlane(const float (*points)[3], const BrushPlane& plane) {
    for (std::int32_t i = 0; i < 3; ++i) {
        double d = DotProduct(points[i], plane.normal) - plane.dist;
        if (d < -kOnEpsilon || d > kOnEpsilon) return false;
    }
    return true;
}

// The unit normal of a face line's points, (p0 - p1) x (p2 - p1); false when they give none.
bool FaceLineNormal(const float (*points)[3], float* normal) {
    Vec3 t1;
    Vec3 t2;
    VectorSubtract(points[0], points[1], t1);
    VectorSubtract(points[2], points[1], t2);
    CrossProduct(t1, t2, normal);
    const Vec3 zero = {0, 0, 0};
    if (VectorsNearlyEqual(normal, zero)) return false;
    VectorNormalize(normal);
    return true;
}

// The plane through the line's three points, computed in double precision throughout.
ExactPlane ExactPlaneOfLine(const FaceLine& line) {
    double t1[3];
    double t2[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        t1[k] = static_cast<double>(line.points[0][k]) - line.points[1][k];
        t2[k] = static_cast<double>(line.points[2][k]) - line.points[1][k];
    }
    ExactPlane plane = {{t1[1] * t2[2] - t1[2] * t2[1], t1[2] * t2[0] - t1[0] * t2[2],
                         t1[0] * t2[1] - t1[1] * t2[0]},
                        0};
    const double length =
        std::sqrt(plane.normal[0] * plane.normal[0] + plane.normal[1] * plane.normal[1] +
                  plane.normal[2] * plane.normal[2]);
    for (double& component : plane.normal)
        component /= length;
    for (std::int32_t k = 0; k < 3; ++k)
        plane.dist += line.points[1][k] * plane.normal[k];
    return plane;
}

// Turns a face line into a face record of `brush`; reports and drops the lines without a plane
// of their own.
void AddFaceLine(MapBrush* brush, std::int32_t* faceCount, const FaceLine& line) {
    for (MapFace* face = brush->faces; face; face = face->next) {
        if (LiesOnPlane(line.points, face->plane)) {
            CompilerWarning("WARNING: brush with duplicate plane\n");
            return;
        }
    }
    BrushPlane plane = {};
    if (!FaceLineNormal(line.points, plane.normal)) {
        CompilerWarning("WARNING: brush plane with no normal\n");
        return;
    }
    plane.dist = static_cast<float>(DotProduct(line.points[1], plane.normal));

    BspTexInfo mapping = MappingOfFaceLine(line, plane.normal);
    std::int32_t texinfo = FindTextureMapping(&mapping);
    if (texinfo < 0) {
        gScript->ended = true;
        return;
    }
    if (*faceCount == kMaxBrushFaces) {
        gScript->ended = true;
        CompilerStop("Brush with more than %i faces on line %i", kMaxBrushFaces, gScript->line);
        return;
    }
    MapFace* face = new MapFace();
    face->plane = plane;
    face->exact = ExactPlaneOfLine(line);
    face->texinfo = texinfo;
    face->next = brush->faces;
    brush->faces = face;
    ++*faceCount;
}

void ReadBrushLines() {
    MapScript& s = *gScript;
    if (gNumMapBrushes == kMaxMapBrushes) {
        EndParse("nummapbrushes == MAX_MAP_BRUSHES");
        return;
    }
    MapBrush* brush = &gMapBrushes[gNumMapBrushes++];
    brush->next = s.entity->brushes;
    brush->line = s.line;
    brush->unexpanded = 0;
    brush->leftOut = false;
    s.entity->brushes = brush;
    // What the brush's lines report is about the brush.
    const CompilerMessageBrush about(brush->line);
    std::int32_t faceCount = 0;
    for (;;) {
        if (!ReadMapToken(true)) return;
        if (TokenIs("}")) break;
        FaceLine line = {};
        if (!ReadFaceLine(&line)) return;
        AddFaceLine(brush, &faceCount, line);
        if (s.ended) return;
    }
    if (s.ended) return;
    // Fewer than four planes bound no space, and planes that leave the brush open bound no
    // solid: such a brush would fill the level, or reach far past it.
    if (faceCount < 4) {
        CompilerErrorF("Brush on line %i: %i planes enclose nothing, the brush is left out",
                       brush->line, faceCount);
        brush->leftOut = true;
    } else if (BrushPlanesLeaveItOpen(brush)) {
        CompilerErrorF("Brush on line %i: %i planes leave it open, the brush is left out",
                       brush->line, faceCount);
        brush->leftOut = true;
    }
}

void ParseEpar() {
    MapScript& s = *gScript;
    if (std::strlen(s.token) > static_cast<std::size_t>(kMaxKeyLength)) {
        EndParse("ParseEpar: token too long");
        return;
    }
    std::string key(s.token);
    if (!ReadMapToken(false)) return;
    if (std::strlen(s.token) > static_cast<std::size_t>(kMaxValueLength)) {
        EndParse("ParseEpar: token too long");
        return;
    }
    EntityPair* pair = new EntityPair();
    pair->key = CopyString(key.c_str());
    pair->value = CopyString(s.token);
    pair->next = s.entity->epairs;
    s.entity->epairs = pair;
}

void FreePairs(EntityPair* pair) {
    while (pair) {
        EntityPair* next = pair->next;
        delete[] pair->key;
        delete[] pair->value;
        delete pair;
        pair = next;
    }
}

void FreeFaces(MapFace* face) {
    while (face) {
        MapFace* next = face->next;
        delete face;
        face = next;
    }
}

// ---- Classes of today's editors -------------------------------------------------------------

bool IsWorldBrushClass(const char* classname) {
    for (const char* name : {"func_group", "func_detail", "func_detail_wall"}) {
        if (std::strcmp(classname, name) == 0) return true;
    }
    return false;
}

// The game never reads a key that begins with "_" (the editors' and compilers' own keys).
bool GameReadsKey(const char* key) {
    return key[0] != '_' && std::strcmp(key, "classname") != 0;
}

// One warning for the keys the game would read that leave with a group joining the world.
void WarnOfDroppedKeys(const MapEntity& entity, const char* classname) {
    std::string keys;
    // The list runs in the reverse of the text's order.
    for (const EntityPair* pair = entity.epairs; pair; pair = pair->next) {
        if (GameReadsKey(pair->key)) keys = " \"" + std::string(pair->key) + "\"" + keys;
    }
    if (keys.empty()) return;
    CompilerWarning("WARNING: entity on line %i: the %s joins the world without its keys%s\n",
                    entity.line, classname, keys.c_str());
}

// Takes every pair of `key` from the entity; true when it had one.
bool RemoveKey(MapEntity* entity, const char* key) {
    bool removed = false;
    for (EntityPair** link = &entity->epairs; *link;) {
        EntityPair* pair = *link;
        if (std::strcmp(pair->key, key) != 0) {
            link = &pair->next;
            continue;
        }
        *link = pair->next;
        pair->next = nullptr;
        FreePairs(pair);
        removed = true;
    }
    return removed;
}

// Makes an illusionary detail the game's func_illusionary, drawn where its brushes stand (the
// game would move a brush model by its "origin", which no editor draws).  False when it has no
// brush: it would be a func_illusionary without a model, and is left out.
bool SettleIllusionaryDetail(MapEntity* entity) {
    if (!entity->brushes) {
        CompilerWarning(
            "WARNING: entity on line %i: the func_detail_illusionary has no brush and "
            "is left out\n",
            entity->line);
        return false;
    }
    if (RemoveKey(entity, "origin")) {
        CompilerWarning(
            "WARNING: entity on line %i: the func_detail_illusionary is drawn where its "
            "brushes are, without its key \"origin\"\n",
            entity->line);
        entity->origin[0] = entity->origin[1] = entity->origin[2] = 0;
    }
    PutKeyValue(entity, "classname", "func_illusionary");
    entity->passable = true;
    ++gNumIllusionaryEntities;
    return true;
}

// Frees an entity's pairs and empties its entry.
void ClearEntity(MapEntity* entity) {
    FreePairs(entity->epairs);
    *entity = MapEntity{};
}

// Settles an entity just read (not the world) whose class only the compile knows.  True when its
// entry is free again: it joined the world, or was left out.
bool SettleCompileOnlyClass(MapEntity* entity) {
    const char* classname = GetKeyValue(entity, "classname");
    if (std::strcmp(classname, "func_detail_illusionary") == 0) {
        if (SettleIllusionaryDetail(entity)) return false;
        ClearEntity(entity);
        return true;
    }
    if (!IsWorldBrushClass(classname)) return false;
    WarnOfDroppedKeys(*entity, classname);
    MapEntity& world = gMapEntities[0];
    // The group's brushes come later in the text than any joined before: they go in front.
    if (entity->brushes) {
        MapBrush* last = entity->brushes;
        while (last->next)
            last = last->next;
        last->next = world.brushes;
        world.brushes = entity->brushes;
    }
    ClearEntity(entity);
    ++gNumJoinedEntities;
    return true;
}

// ---- Entities --------------------------------------------------------------------------------

// Reads the pairs and brushes of the entity whose "{" was just read, up to its "}".  False when
// the text or the parse ended inside it.
bool ReadEntityBody() {
    MapScript& s = *gScript;
    for (;;) {
        if (!ReadMapToken(true)) {
            if (!s.ended) EndParse("ParseEntity: EOF without closing brace");
            return false;
        }
        if (TokenIs("}")) break;
        if (TokenIs("{")) {
            ReadBrushLines();
        } else {
            ParseEpar();
        }
        if (s.ended) return false;
    }
    GetKeyVector(s.entity, "origin", s.entity->origin);
    return true;
}

bool ParseEntity() {
    MapScript& s = *gScript;
    if (!ReadMapToken(true)) return false;
    if (!TokenIs("{")) CompilerError("ParseEntity: { not found");
    // With the table full, an entity is read all the same: it may join the world.
    MapEntity overflow = {};
    const bool full = gNumMapEntities == kMaxMapEntities;
    s.entity = full ? &overflow : &gMapEntities[gNumMapEntities++];
    s.entity->line = s.line;
    const bool read = ReadEntityBody();
    const bool joined = read && s.entity != &gMapEntities[0] && SettleCompileOnlyClass(s.entity);
    if (joined && !full) --gNumMapEntities;
    if (!full || joined) return read;
    FreePairs(overflow.epairs);
    if (read) EndParse("num_entities == MAX_MAP_ENTITIES");
    return false;
}

}  // namespace

void ResetMapTables() {
    for (std::int32_t k = 0; k < gNumMapEntities; ++k)
        FreePairs(gMapEntities[k].epairs);
    for (std::int32_t k = 0; k < gNumMapBrushes; ++k)
        FreeFaces(gMapBrushes[k].faces);
    std::memset(gMapEntities, 0, sizeof gMapEntities);
    std::memset(gMapBrushes, 0, sizeof gMapBrushes);
    gNumMapEntities = 0;
    gNumJoinedEntities = 0;
    gNumIllusionaryEntities = 0;
    gNumMapBrushes = 0;
    gNumMipTex = 0;
    gBsp.numTexInfo = 0;
}

bool ParseMapText(const char* text, std::size_t length) {
    RepeatedReportLimit limit;
    ResetMapTables();
    MapScript script;
    script.text.assign(text, text + length);
    script.text.push_back(0);
    script.text.push_back(0);  // a comment check may look one byte past the end
    gScript = &script;
    while (ParseEntity()) {
    }
    bool complete = !script.ended;
    gScript = nullptr;
    return complete;
}

void LoadMapFile(const char* path) {
    std::vector<char> buffer;
    std::int32_t length = ReadWholeFile(path, &buffer);
    if (length < 0) {
        ResetMapTables();
        MarkCompilerStopped();
        return;
    }
    ParseMapText(buffer.data(), static_cast<std::size_t>(length));
    CompilerPrint("--- LoadMapFile ---\n");
    CompilerPrint("%s\n", path);
    CompilerPrint("%5i brushes\n", gNumMapBrushes);
    CompilerPrint("%5i entities\n", gNumMapEntities);
    CompilerPrint("%5i miptex\n", gNumMipTex);
    CompilerPrint("%5i texinfo\n", gBsp.numTexInfo);
}

std::int32_t FindTextureIndex(const char* name) {
    if (std::strlen(name) > static_cast<std::size_t>(kMaxTextureName)) {
        CompilerStop("Texture name too long: %s", name);
        return -1;
    }
    for (std::int32_t k = 0; k < gNumMipTex; ++k) {
        if (std::strcmp(gMipTexNames[k], name) == 0) return k;
    }
    if (gNumMipTex == kMaxMapTexInfo) {
        CompilerStop("nummiptex == MAX_MAP_TEXINFO");
        return -1;
    }
    std::strcpy(gMipTexNames[gNumMipTex], name);
    return gNumMipTex++;
}

std::int32_t FindTextureMapping(BspTexInfo* mapping) {
    if (mapping->miptex >= 0 && mapping->miptex < gNumMipTex) {
        const char* name = gMipTexNames[mapping->miptex];
        if (name[0] == '*' || CompareNoCaseN(name, "sky", 3) == 0) mapping->flags |= kTexSpecial;
    }
    for (std::int32_t k = 0; k < gBsp.numTexInfo; ++k) {
        const BspTexInfo& known = gBsp.texInfo[k];
        if (known.miptex != mapping->miptex || known.flags != mapping->flags) continue;
        bool same = true;
        for (std::int32_t axis = 0; axis < 2 && same; ++axis) {
            for (std::int32_t j = 0; j < 4; ++j)
                same = same && known.vecs[axis][j] == mapping->vecs[axis][j];
        }
        if (same) return k;
    }
    if (gBsp.numTexInfo == kMaxMapTexInfo) {
        CompilerStop("numtexinfo == MAX_MAP_TEXINFO");
        return -1;
    }
    gBsp.texInfo[gBsp.numTexInfo] = *mapping;
    return gBsp.numTexInfo++;
}

const char* GetKeyValue(const MapEntity* entity, const char* key) {
    for (const EntityPair* pair = entity->epairs; pair; pair = pair->next) {
        if (std::strcmp(pair->key, key) == 0) return pair->value;
    }
    return "";
}

void PutKeyValue(MapEntity* entity, const char* key, const char* value) {
    for (EntityPair* pair = entity->epairs; pair; pair = pair->next) {
        if (std::strcmp(pair->key, key) == 0) {
            char* copy = CopyString(value);
            delete[] pair->value;
            pair->value = copy;
            return;
        }
    }
    EntityPair* pair = new EntityPair();
    pair->key = CopyString(key);
    pair->value = CopyString(value);
    pair->next = entity->epairs;
    entity->epairs = pair;
}

void GetKeyVector(const MapEntity* entity, const char* key, float* vector) {
    const char* text = GetKeyValue(entity, key);
    vector[0] = vector[1] = vector[2] = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        const char* end = nullptr;
        double value = LeadingDecimal(text, &end);
        if (end == text) return;
        vector[k] = ClampToFloat(value);
        text = end;
    }
}

double GetKeyNumber(const MapEntity* entity, const char* key) {
    return LeadingDecimal(GetKeyValue(entity, key));
}

void PrintEntityPairs(const MapEntity* entity) {
    for (const EntityPair* pair = entity->epairs; pair; pair = pair->next)
        CompilerPrint("%20s : %s\n", pair->key, pair->value);
}

void EntitiesToText() {
    std::string text;
    for (std::int32_t k = 0; k < gNumMapEntities; ++k) {
        const MapEntity& entity = gMapEntities[k];
        if (!entity.epairs) continue;
        text += "{\n";
        for (const EntityPair* pair = entity.epairs; pair; pair = pair->next) {
            text += '"';
            text += pair->key;
            text += "\" \"";
            text += pair->value;
            text += "\"\n";
        }
        text += "}\n";
    }
    if (text.size() + 1 > static_cast<std::size_t>(kMaxMapEntityText)) {
        gBsp.entDataSize = 0;
        gBsp.entData[0] = 0;
        CompilerStop("Entity text too long");
        return;
    }
    std::memcpy(gBsp.entData, text.c_str(), text.size() + 1);
    gBsp.entDataSize = static_cast<std::int32_t>(text.size() + 1);
}

ExactPlane ExactPlaneOf(const BrushPlane& plane) {
    return {{plane.normal[0], plane.normal[1], plane.normal[2]}, plane.dist};
}

std::int32_t FaceLineTextureAxisRow(const double (*points)[3]) {
    float read[3][3];
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t k = 0; k < 3; ++k)
            read[i][k] = ClampToFloat(points[i][k]);
    Vec3 normal;
    return FaceLineNormal(read, normal) ? TextureAxisRow(normal) : -1;
}
