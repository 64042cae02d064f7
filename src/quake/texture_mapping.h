// The texture coordinates of the text writers' face sets (the VRML writers', and the .MAP
// writer's coordinate lists).  For each texture group of an object
// (the faces that show one texture name) every point of every face gets a (U, V) pair: the
// point's place inside the box of its owner polygon's outline, scaled by the extent of the
// owner's texture mapping points per image pixel.  Equal pairs are shared; each face keeps one
// pair index per point, in the order the face's points are written.
//
// Nothing here writes text: the writers format the pairs and index lists as their version of
// the format wants.  Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/fixed.h"
#include "quake/map_writer.h"
#include "quake/writer/exporter.h"

class K_Array;
class K_Surface;
class K_SurfaceFeature;
class K_WalkFace;
class TextureRecord;

// Whether the record is a face to write: at least one point, each an index (from 1) into the
// object's `pointCount` points.
bool IsWritableFace(const ExportFaceRecord& record, std::size_t pointCount);

// The texture a face record shows, when its image is loaded: the record's feature's, else its
// surface's of the record's side (side 1 or 3 front, texture side 0; else side 2), else its
// object's of that side.  `name` (may be null) takes the texture's name; null and "" without.
TextureRecord* FaceTexture(const ExportFaceRecord& record, std::string* name);
// The name of FaceTexture, "" for a face without a texture.
std::string FaceTextureName(const ExportFaceRecord& record);

// The texture-mapping source of one face: the owner polygon's outline, its mapping points and
// the texture in force.
struct TextureSource {
    K_Array* mappingPoints = nullptr;  // FixedPoint2, parallel to the outline; not owned
    TextureRecord* texture = nullptr;
    K_Array* outline = nullptr;  // FixedPoint2 in the owner's plane; not owned
    K_WalkFace* face = nullptr;  // exactly one of the three owners is set
    K_Surface* surface = nullptr;
    K_SurfaceFeature* feature = nullptr;
    std::int32_t side = 0;  // 1 front, 2 back
    double translationX = 0.0;
    double translationY = 0.0;
    double rotation = 0.0;
    // Whether the computation can use it.
    bool IsUsable() const;
};

// A 16.16 (U, V) pair, as the .MAP writer's texture lists keep it.
using TexCoordPair = ExportTexturePair;

// Bounding boxes of a face's owner polygon: A over the outline, B over the mapping points.
struct OutlineBox {
    double minX = 32767.0;
    double minY = 32767.0;
    double maxX = -32767.0;
    double maxY = -32767.0;
    void Widen(double x, double y);
};

// The coordinates of one texture group.
struct TexCoordSet {
    TextureSource source;               // of the last face mapped
    std::vector<TexCoordPair> pairs;    // distinct pairs, in order of first use
    std::vector<std::int32_t> counts;   // points per mapped face
    std::vector<std::int32_t> indices;  // a pair index per point of the mapped faces
    // Per face record of the object: its first entry in `indices`, or -1 when it was not
    // mapped (another texture, or the computation ended before it).
    std::vector<std::int32_t> firstIndex;
    // Whether the group carries any coordinates.
    bool HasPairs() const { return !pairs.empty(); }
    // The pair index of point `point` of face record `face`: 0 for a face without coordinates.
    std::int32_t PairIndexOf(std::int32_t face, std::int32_t point) const;
};

// The computation over one object's points and faces.
class TextureMapper {
public:
    TextureMapper(const std::vector<ExportPoint>& points,
                  const std::vector<ExportFaceRecord>& faces)
        : points_(points), faces_(faces) {}

    // Empties the set and maps each face whose texture name is `groupName`, in order; a face
    // without a usable source ends the computation for the rest of the group.
    void ComputeTexCoords(const std::string& groupName, TexCoordSet* set) const;
    // The source of face record `face` (its kind and owners).
    TextureSource FaceTextureSource(std::int32_t face) const;
    // Box A over the owner's outline, box B over its mapping points.
    void OutlineBounds(std::int32_t face, const TextureSource& source, OutlineBox* a,
                       OutlineBox* b) const;
    // Appends the face's pairs and its count.
    void MapFaceTexture(std::int32_t face, TexCoordSet* set) const;
    // (u, v) of a point inside box A: through the owner's transforms from the world point when
    // it has them (answer 1), else from the outline point (answer 0).  An object face without a
    // surface goes through the frame a surface bound to it would have.  A zero extent gives 0.
    std::int32_t TexCoordOfPoint(const TextureSource& source, const FixedPoint2& outlinePoint,
                                 const OutlineBox& a, const ExportPoint& vertex, double* u,
                                 double* v) const;

private:
    const std::vector<ExportPoint>& points_;
    const std::vector<ExportFaceRecord>& faces_;
};

// The source of a face by its owner kind: 0 the object face, 1 the surface (with the object
// face's front or back as fallback), 2 the feature.
TextureSource GatherTextureSource(std::int32_t kind, const ExportFaceRecord& record);
// Appends the pair's index among `pairs` to `indices`, and the pair to `pairs` when new.
void AddTexCoord(TexCoordSet* set, TexCoordPair pair);
