/*
 * Works out texture coordinates for the faces of one object, one texture name at a time.
 * ComputeTexCoords drives it: it picks the faces of the group, finds the polygon that owns each
 * face's texture, stores that as the set's source and calls MapFaceTexture, which reads the source
 * back from the set. MapFaceTexture measures the owner's outline and mapping points, places each
 * vertex inside the outline box and scales the result. The faces of a group append to the same
 * lists in the set, and firstIndex records where each face's entries begin.
 */
#include "quake/texture_mapping.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "core/array.h"
#include "math/fixed_vector.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "textures/texture_record.h"

namespace {

constexpr std::int32_t kNameCapacity = 256;

// Texture side 0 goes with these two record sides. FaceTexture takes side 2 for every other value,
// while GatherTextureSource accepts only record side 2 as the back of a surface or object face.
bool IsFront(const ExportFaceRecord& record) {
    return record.side == 1 || record.side == 3;
}

// The value is 16.16 fixed point: 98304 becomes 1.5.
double ToDouble(Fixed value) {
    return value / 65536.0;
}

// An index past the end gives the last point, and a null or empty list gives (0, 0). With four
// points, index 6 reads entry 3. This lets a face with more points than its owner's outline still
// be mapped.
FixedPoint2 PointAt(const K_Array* list, std::int32_t i) {
    FixedPoint2 point{};
    if (list && list->Count() > 0) list->Get(std::min(i, list->Count() - 1), &point);
    return point;
}

// The transforms from the world into the plane of a source's owner polygon: its object's
// world transform, the frame of its surface (for an object face without a surface, the frame
// one bound to it would have, made in `frame`) and a feature's placement.
struct OwnerTransforms {
    const K_Transform* list[3] = {};
    std::int32_t count = 0;
};

// The result may point at `frame`, so the caller has to keep that transform alive as long as it
// uses the list. The order of the entries is the order of application: world to object, object to
// surface, surface to feature.
OwnerTransforms OwnerTransformsOf(const TextureSource& source, K_Transform* frame) {
    OwnerTransforms owner;
    const K_Transform* surfaceFrame = nullptr;
    const K_ModelObject* object = nullptr;
    if (source.face && source.face->Object()) {
        object = source.face->Object();
        source.face->GetSurfaceFrame(frame);
        surfaceFrame = frame;
    } else if (source.feature && source.feature->Owner()) {
        surfaceFrame = source.feature->Owner()->Frame();
        object = source.feature->Owner()->Owner();
    } else if (source.surface) {
        surfaceFrame = source.surface->Frame();
        object = source.surface->Owner();
    }
    // It is all or nothing: without an object, a surface frame or a world transform the count
    // stays 0, and PointTexCoord falls back to the outline point.
    if (object && surfaceFrame && object->WorldTransform()) {
        owner.list[owner.count++] = object->WorldTransform();
        owner.list[owner.count++] = surfaceFrame;
        if (source.feature && source.feature->Placement())
            owner.list[owner.count++] = source.feature->Placement();
    }
    return owner;
}

// (u, v) of a point inside box A, as TextureMapper::TexCoordOfPoint.
std::int32_t PointTexCoord(const OwnerTransforms& owner, const FixedPoint2& outlinePoint,
                           const OutlineBox& a, const ExportPoint& vertex, double* u, double* v) {
    // The result is a fraction of the box: for an outline from x = 0 to 64, a point at x = 16
    // gives u = 0.25.
    const double width = a.maxX - a.minX;
    const double height = a.maxY - a.minY;
    double x = ToDouble(outlinePoint.x), y = ToDouble(outlinePoint.y);
    if (owner.count > 0) {
        FixedVector3 local{DoubleToFixed(vertex.x), DoubleToFixed(vertex.y),
                           DoubleToFixed(vertex.z)};
        // Each step takes the output of the one before, so after the last one the vertex lies in
        // the owner's plane and its x and y can be compared with the outline box.
        for (std::int32_t k = 0; k < owner.count; ++k)
            local = owner.list[k]->WorldToLocal(local);
        x = ToDouble(local.x);
        y = ToDouble(local.y);
    }
    // A zero extent (a degenerate outline) maps every point to its edge.
    *u = width > 0.0 ? (x - a.minX) / width : 0.0;
    *v = height > 0.0 ? (y - a.minY) / height : 0.0;
    // MapFaceTexture uses this answer to decide whether the outline has to be walked backwards.
    return owner.count > 0 ? 1 : 0;
}

}  // namespace

bool IsWritableFace(const ExportFaceRecord& record, std::size_t pointCount) {
    if (record.indices.empty()) return false;
    // Callers read points_[index - 1], so 0 would fall before the first point. With 8 points, 1 to
    // 8 pass while 0 and 9 refuse the whole face.
    for (const std::int32_t index : record.indices)
        if (index < 1 || static_cast<std::size_t>(index) > pointCount) return false;
    return true;
}

TextureRecord* FaceTexture(const ExportFaceRecord& record, std::string* name) {
    char buffer[kNameCapacity] = {};
    const std::int32_t side = IsFront(record) ? 0 : 2;
    TextureRecord* found = nullptr;
    // An owner whose texture does not count is passed over, not treated as the end of the search:
    // a feature without such a texture shows that of the surface, and then that of the object.
    if (record.feature && ExportTextureCounts(record.feature->GetTexture())) {
        found = record.feature->GetTexture();
        record.feature->GetTextureName(buffer, sizeof buffer);
    } else if (record.surface && ExportTextureCounts(record.surface->GetTexture(side))) {
        found = record.surface->GetTexture(side);
        record.surface->GetTextureName(side, buffer, sizeof buffer);
    } else if (record.face && record.face->Object() &&
               ExportTextureCounts(record.face->Object()->GetTexture(side))) {
        found = record.face->Object()->GetTexture(side);
        // The texture comes from the object here, but the name is asked of the face's surface when
        // it has one; only without a surface is the record's own name used. Groups are matched by
        // this name.
        if (K_Surface* surface = record.face->Surface())
            surface->GetTextureName(side, buffer, sizeof buffer);
        else
            std::snprintf(buffer, sizeof buffer, "%s", found->Name());
    }
    if (name) *name = found ? buffer : "";
    return found;
}

std::string FaceTextureName(const ExportFaceRecord& record) {
    std::string name;
    FaceTexture(record, &name);
    return name;
}

// An empty outline still passes: PointAt then gives (0, 0) for each point.
bool TextureSource::IsUsable() const {
    return outline && texture && mappingPoints && mappingPoints->Count() > 0;
}

// A new box is inside out (32767 down to -32767), so the first point sets all four sides. A box
// that was never widened keeps its minimum above its maximum, which MapFaceTexture turns into an
// extent of 0.
void OutlineBox::Widen(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

// For a face whose entries start at 4, point 2 reads indices[6]. Only the end of the whole list is
// checked, so the caller has to keep `point` below the face's own count.
std::int32_t TexCoordSet::PairIndexOf(std::int32_t face, std::int32_t point) const {
    if (face < 0 || face >= static_cast<std::int32_t>(firstIndex.size())) return 0;
    const std::int32_t first = firstIndex[face];
    if (first < 0 || first + point >= static_cast<std::int32_t>(indices.size())) return 0;
    return indices[first + point];
}

// Kinds 1 and 2 use the surface or feature without a null test, so the record must have it;
// FaceTextureSource makes sure of that. When no owner fits, the source comes back empty and
// IsUsable is false.
TextureSource GatherTextureSource(std::int32_t kind, const ExportFaceRecord& record) {
    TextureSource source;
    const bool front = IsFront(record);
    const bool back = record.side == 2;
    auto fromFace = [&] {
        K_WalkFace* face = record.face;
        if (!face || !face->Object() || (!front && !back)) return;
        source.face = face;
        source.outline = face->GetOutline2D();
        source.mappingPoints = face->GetTextureCoords(front ? 0 : 2);
        source.texture = face->GetTexture(front ? 0 : 2);
        source.side = front ? 1 : 2;
    };
    if (kind == 0) {
        fromFace();
    } else if (kind == 1) {
        if (!front && !back) return source;
        K_Surface* surface = record.surface;
        // A surface with mapping points of its own supplies the outline, points and texture
        // together. Otherwise all three come from the object face, so that the points and the
        // outline always belong to the same polygon.
        K_Array* own = surface->GetTextureCoords(front ? 0 : 2, 0);
        if (own && own->Count() > 0) {
            source.surface = surface;
            source.outline = surface->Outline();
            source.mappingPoints = own;
            source.texture = surface->GetTexture(front ? 0 : 2);
            source.side = front ? 1 : 2;
        } else {
            fromFace();
        }
    } else if (kind == 2) {
        K_SurfaceFeature* feature = record.feature;
        if (feature->GetTextureCoords()) {
            source.feature = feature;
            source.outline = feature->Outline();
            source.mappingPoints = feature->GetTextureCoords();
            source.texture = feature->GetTexture();
            source.side = back ? 2 : 1;
        }
    }
    return source;
}

void AddTexCoord(TexCoordSet* set, TexCoordPair pair) {
    K_MapWriter::AddCoordinatePair(&set->pairs, &set->indices, pair);
}

// A surface is preferred to the object face beneath it. A record with no matching owner gives an
// empty source, which ends ComputeTexCoords.
TextureSource TextureMapper::FaceTextureSource(std::int32_t face) const {
    const ExportFaceRecord& record = faces_[face];
    if (!record.isFeature && record.surface) return GatherTextureSource(1, record);
    if (!record.isFeature && record.face && record.face->Object())
        return GatherTextureSource(0, record);
    if (record.isFeature && record.feature) return GatherTextureSource(2, record);
    return TextureSource{};
}

void TextureMapper::ComputeTexCoords(const std::string& groupName, TexCoordSet* set) const {
    set->pairs.clear();
    set->counts.clear();
    set->indices.clear();
    // Sized for all faces of the object and not just the group, so that PairIndexOf can be asked
    // with any face number.
    set->firstIndex.assign(faces_.size(), -1);
    set->source = TextureSource{};
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        if (!IsWritableFace(faces_[f], points_.size()) || FaceTextureName(faces_[f]) != groupName)
            continue;
        const TextureSource source = FaceTextureSource(static_cast<std::int32_t>(f));
        // Faces mapped before this one keep their pairs; those after it stay at -1, for which
        // PairIndexOf answers 0.
        if (!source.IsUsable()) return;
        // Has to be stored before the call below, which takes its source from the set.
        set->source = source;
        MapFaceTexture(static_cast<std::int32_t>(f), set);
    }
}

void TextureMapper::OutlineBounds(std::int32_t face, const TextureSource& source, OutlineBox* a,
                                  OutlineBox* b) const {
    *a = OutlineBox{};
    *b = OutlineBox{};
    // The count starts as that of the written face, but the owner polygon can have a different
    // number of points, so its own vertex count replaces it where there is one.
    std::int32_t n = static_cast<std::int32_t>(faces_[face].indices.size());
    const ExportFaceRecord& record = faces_[face];
    if (source.face && source.face->VertexIndices())
        n = source.face->VertexIndices()->Count();
    else if (source.surface && record.face && record.face->VertexIndices())
        n = record.face->VertexIndices()->Count();
    // Owner polygons whose lists are shorter than their point count widen by what they have.
    n = std::min({n, source.outline->Count(), source.mappingPoints->Count()});
    for (std::int32_t i = 0; i < n; ++i) {
        const FixedPoint2 outline = PointAt(source.outline, i);
        const FixedPoint2 mapping = PointAt(source.mappingPoints, i);
        a->Widen(ToDouble(outline.x), ToDouble(outline.y));
        b->Widen(ToDouble(mapping.x), ToDouble(mapping.y));
    }
}

std::int32_t TextureMapper::TexCoordOfPoint(const TextureSource& source,
                                            const FixedPoint2& outlinePoint, const OutlineBox& a,
                                            const ExportPoint& vertex, double* u, double* v) const {
    // Scratch space for the frame of an object face; it has to live until PointTexCoord has used
    // the transforms.
    K_Transform frame;
    return PointTexCoord(OwnerTransformsOf(source, &frame), outlinePoint, a, vertex, u, v);
}

// Needs a usable source in the set: the texture and both point lists are read without a test.
void TextureMapper::MapFaceTexture(std::int32_t face, TexCoordSet* set) const {
    const ExportFaceRecord& record = faces_[face];
    if (!IsWritableFace(record, points_.size())) return;
    const TextureSource& source = set->source;
    OutlineBox a, b;
    OutlineBounds(face, source, &a, &b);
    IntRect rect;
    source.texture->GetImageRect(&rect, 0);
    // An image one pixel wide or high has no pixel steps: it spans one.
    const double width = std::max(rect.right - rect.left - 1, 1);
    const double height = std::max(rect.bottom - rect.top - 1, 1);
    set->source.translationX = ToDouble(source.texture->settings.offsetH);
    set->source.translationY = ToDouble(source.texture->settings.offsetV);
    set->source.rotation = ToDouble(source.texture->settings.rotation);
    const double extentX = b.maxX > b.minX ? b.maxX - b.minX : 0.0;
    const double extentY = b.maxY > b.minY ? b.maxY - b.minY : 0.0;
    double su = extentX / width;
    double sv = extentY / height;
    // A very small ratio is replaced by the extent itself. With 63 steps, an extent of 1 gives
    // about 0.016 and becomes 1, while an extent of 2 gives about 0.032 and stays.
    if (su < 0.03) su = extentX;
    if (sv < 0.03) sv = extentY;

    const auto n = static_cast<std::int32_t>(record.indices.size());
    const ExportPoint& first = points_[record.indices[0] - 1];
    double u = 0.0, v = 0.0;
    K_Transform frame;
    const OwnerTransforms owner = OwnerTransformsOf(source, &frame);
    // A front face without owner transforms is walked from its last point to its first: with four
    // points the order is 3, 2, 1, 0. The u and v computed here are not kept; the loop sets them
    // again.
    const bool reversed = (source.side & 1) != 0 &&
                          PointTexCoord(owner, PointAt(source.outline, 0), a, first, &u, &v) == 0;
    // Taken before the first pair is added, so it is the position of this face's first entry.
    set->firstIndex[face] = static_cast<std::int32_t>(set->indices.size());
    const TextureSettings& settings = source.texture->settings;
    for (std::int32_t step = 0; step < n; ++step) {
        const std::int32_t i = reversed ? n - 1 - step : step;
        PointTexCoord(owner, PointAt(source.outline, i), a, points_[record.indices[i] - 1], &u, &v);
        if (settings.mirrorV) v = sv - v;
        if (settings.mirrorH) u = su - u;
        // This can undo the mirror above: with su = 2 and u = 0.5, the first gives 1.5 and the
        // second 0.5 again.
        if (TextureRecord::MirrorForSide(source.side & 1, settings.mappingMode)) u = su - u;
        AddTexCoord(set, {DoubleToFixed(u * su), DoubleToFixed(v * sv)});
    }
    // One count per mapped face, equal to the number of indices the loop has just added.
    set->counts.push_back(n);
}
