// The brushes of an imported .MAP file: a face line read into a face record, and a brush (the
// solid inside all of its faces' planes) turned into a mesh object of the document's world.
//
// The corners are found by intersecting the planes three at a time and keeping the points that
// lie inside every plane, within a thousandth of a unit; corners closer than 0.01 unit on
// every axis are one corner, the same point for every face that holds it.  Each face's corners are
// then ordered around the face, so that any convex brush, wherever it lies, becomes one closed
// mesh.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class K_Document;
class K_ObjectNode;
class TextureRecord;

// The most faces a brush may have (the BSP compiler's limit).
inline constexpr std::int32_t kMaxImportBrushFaces = 256;
// A texture name keeps at most this many characters, in lower case.
inline constexpr std::int32_t kImportTextureNameLength = 18;
// How far outside a plane a corner may lie and still be kept, in map units: the arithmetic's
// error, no more, so that planes that nearly meet in one point give no stray corners near it.
inline constexpr double kImportCornerMargin = 0.001;
// Corners beyond this many map units from the origin on any axis are dropped.
inline constexpr double kImportCornerLimit = 32768.0;

// One face of the brush being read.
struct ImportFaceRecord {
    std::int32_t points[3][3] = {};  // the defining points in map units, fractions cut
    double exact[3][3] = {};         // the same with their fractions, for the plane
    bool notFinite = false;          // a point coordinate read "inf", "nan" or beyond a double
    // The plane: a unit normal pointing into the brush, and its distance from the origin; a
    // point P is inside when normal . P >= distance.
    double normal[3] = {};
    double distance = 0;
    std::vector<std::array<std::int32_t, 3>> corners;  // tenths of a map unit
    std::vector<std::array<double, 3>> exactCorners;   // the same in map units, unrounded
    std::int32_t CornerCount() const { return static_cast<std::int32_t>(corners.size()); }
    char texture[kImportTextureNameLength + 1] = {};
    // The texture alignment: offsets in texels (rounded), rotation in degrees, scales.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    // Texture axes in brackets: texels per map unit (the scales applied), each axis's offset in
    // its fourth place.  ConvertBracketedAlignments turns them into the alignment above.
    bool bracketed = false;
    double axisS[4] = {};
    double axisT[4] = {};
    // Bracketed axes that no alignment places within a texel on the face, or that hold a value
    // that is not a finite number: the alignment above stays at its defaults.
    bool axesNotHeld = false;
    // Bracketed axes that no alignment reproduces exactly, which the alignment above places
    // within a texel at every corner.
    bool placedNear = false;
};

// Reads a face line: three points of three numbers, each point between parentheses (numbers
// separated by blanks, commas or tabs), the texture name, then the alignment in either form:
// five values (the offsets, rotation and scales; a value that is not a number reads 0, and more
// values may follow), or two texture axes in brackets "[ x y z offset ]" followed by the
// rotation and scales, kept as axisS and axisT (bracketed) for ConvertBracketedAlignments; a
// bracketed value that is not a finite number sets axesNotHeld.  Numbers saturate; a point
// coordinate that is not a finite number sets notFinite.  1, or 0 when a part is missing.
std::int32_t ParseBrushFaceLine(const char* line, ImportFaceRecord* face);

// Why a brush is refused.
enum class BrushRefusal : std::int32_t {
    kNone,
    kTooManyFaces,  // over kMaxImportBrushFaces
    kCollinear,     // a face's three points lie on one line
    kNotClosed,     // a face got fewer than three corners
    kOutsideModel,  // a corner lies beyond what model coordinates hold
    kTooThin,       // fewer than four faces keep an area in the model's coordinates
    kNotFinite,     // a plane point is "inf", "nan" or too large for a number
    kNoMemory,
};
// The refusal as a sentence for the import's notes.
const char* BrushRefusalText(BrushRefusal refusal);

// Computes every face's plane and corners and orders each face's corners into a convex outline
// whose winding faces out of the brush as the model's polygons do (c0 - c1) x (c2 - c1).
// Faces that add nothing to the solid are removed from `faces`, as the BSP compiler leaves them
// out: a face on the plane of an earlier one, and a face whose plane touches the solid in an
// edge, a corner or not at all, provided the others then close the same solid.  kNone when at
// least four faces remain, each with corners around an area.
BrushRefusal ComputeBrushCorners(std::vector<ImportFaceRecord>& faces);

// The alignment of every bracketed face in the classic form (whole offsets, a whole-degree
// rotation and scales of the face's axial projection, the projection the compiler takes for the
// face line's points).  Axes such an alignment reproduces on the face's own plane (within a
// hundredth of a texel at each corner, scales to a thousandth) become it; otherwise the face
// takes, of the alignments of whole offsets with scales of three to six decimals, the one that
// places its texture nearest the axes at its worst corner (an exact one always), when that lands
// within one texel at every corner (placedNear).  The other bracketed faces (axes skewed on the
// face, or along its normal) keep the default alignment and are marked axesNotHeld, as are those
// whose alignment would need numbers the writer and the document cannot hold, or that the
// compiler could not build (a texel under 1/128 unit, or more pieces than a level holds faces).
// Needs the corners (ComputeBrushCorners).
void ConvertBracketedAlignments(std::vector<ImportFaceRecord>& faces);

// The mesh object of a brush, added to the document's world on its first layer, textured by
// its faces' names (one texture for the object when all faces name the same one, else one per
// surface), found in or added to the texture list of the running texture transfer, each face
// aligned as ConvertBracketedAlignments finds.  Each polygon keeps its face's plane as read
// (K_ModelObject::GetSourcePlane), so that the .MAP writer gives the plane back exactly while the
// face lies on it.  Corners keep their fractions.  Null, with `refusal` set, when the brush is
// refused; the caller counts it.  `faces` keeps the faces the brush is made of.
K_ObjectNode* BuildBrushObject(K_Document* document, std::vector<ImportFaceRecord>& faces,
                               BrushRefusal* refusal);

// The texture of that name in the running transfer's list, or a new record of that name with
// the transfer's next number (no image yet); null without a transfer or memory.
TextureRecord* FindOrAddImportedTexture(const char* name);
