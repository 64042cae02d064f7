// The brushes of an imported .MAP file: a face line read into a face record, and a brush (the
// solid inside all of its faces' planes) turned into a mesh object of the document's world.
//
// The corners are found by intersecting the planes three at a time and keeping the points that
// lie inside every plane, within a fixed 0.1 unit of it; each face's corners are then ordered
// around the face, so that any convex brush, wherever it lies, becomes one closed mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class K_Document;
class K_ObjectNode;
class TextureRecord;

// The most corners one face keeps; the most faces a brush may have (the BSP compiler's limit).
inline constexpr std::int32_t kMaxImportFaceCorners = 99;
inline constexpr std::int32_t kMaxImportBrushFaces = 128;
// A texture name keeps at most this many characters, in lower case.
inline constexpr std::int32_t kImportTextureNameLength = 18;
// How far outside a plane a corner may lie and still be kept, in map units.
inline constexpr double kImportCornerMargin = 0.1;
// Corners beyond this many map units from the origin on any axis are dropped.
inline constexpr double kImportCornerLimit = 32768.0;

// One face of the brush being read.
struct ImportFaceRecord {
    std::int32_t points[3][3] = {};  // the defining points in map units, fractions cut
    double exact[3][3] = {};         // the same with their fractions, for the plane
    // The plane: a unit normal pointing into the brush, and its distance from the origin; a
    // point P is inside when normal . P >= distance.
    double normal[3] = {};
    double distance = 0;
    std::int32_t cornerCount = 0;
    std::int32_t corners[kMaxImportFaceCorners][3] = {};  // tenths of a map unit
    char texture[kImportTextureNameLength + 1] = {};
    // The texture alignment: offsets in texels (rounded), rotation in degrees, scales.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
};

// Reads a face line: three points of three numbers, each point between parentheses (numbers
// separated by blanks, commas or tabs), the texture name, then at least five more values (the
// offsets, rotation and scales; a value that is not a number reads 0, so lines with more values
// or bracketed texture axes keep their planes).  Numbers saturate.  1, or 0 when a part is
// missing.
std::int32_t ParseBrushFaceLine(const char* line, ImportFaceRecord* face);

// Why a brush is refused.
enum class BrushRefusal : std::int32_t {
    kNone,
    kTooManyFaces,  // over kMaxImportBrushFaces
    kCollinear,     // a face's three points lie on one line
    kNotClosed,     // a face got fewer than three corners
    kOutsideModel,  // a corner lies beyond what model coordinates hold
    kTooThin,       // the corners, cut to whole units, leave fewer than four faces
    kNoMemory,
};
// The refusal as a sentence for the import's notes.
const char* BrushRefusalText(BrushRefusal refusal);

// Computes every face's plane and corners and orders each face's corners into a convex outline
// whose winding faces out of the brush as the model's polygons do (c0 - c1) x (c2 - c1).
// kNone when every face got at least three corners.
BrushRefusal ComputeBrushCorners(std::vector<ImportFaceRecord>& faces);

// The mesh object of a brush, added to the document's world on its first layer, textured by
// its faces' names (one texture for the object when all faces name the same one, else one per
// surface), found in or added to the texture list of the running texture transfer.  Null, with
// `refusal` set, when the brush is refused; the caller counts it.
K_ObjectNode* BuildBrushObject(K_Document* document, std::vector<ImportFaceRecord>& faces,
                               BrushRefusal* refusal);

// The texture of that name in the running transfer's list, or a new record of that name with
// the transfer's next number (no image yet); null without a transfer or memory.
TextureRecord* FindOrAddImportedTexture(const char* name);
