// K_MapWriter's brushes: a solid object becomes one convex brush with a face line per face, a
// hollow one a slab of one map unit per face, grown outwards or inwards.  Each face line holds
// three corners of the face's plane, its texture name and its texture alignment.
#include <cmath>
#include <cstdio>

#include "core/alert.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/map_writer.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_record.h"

namespace {

// A texture that does not tile horizontally is fitted to each face.
std::int32_t TilesHorizontally(const TextureRecord* texture) {
    return texture->settings.tileH != 0;
}

MapCorner Difference(const MapCorner& a, const MapCorner& b) {
    return {std::trunc(a.x - b.x), std::trunc(a.y - b.y), std::trunc(a.z - b.z)};
}

MapCorner Cross(const MapCorner& a, const MapCorner& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The normal of the plane through three corners, as a face line's plane is found; zero length
// when they span none.
MapCorner PlaneNormal(const MapCorner& c0, const MapCorner& c1, const MapCorner& c2) {
    return Cross(Difference(c0, c1), Difference(c1, c2));
}

double Length(const MapCorner& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Half away from zero, and never -0.
double RoundCoordinate(double value) {
    return std::round(value) + 0.0;
}

// Rounds away from zero: a positive component up, any other down.
double AwayFromZero(double value) {
    return value > 0 ? std::ceil(value) : std::floor(value);
}

// The side of a texture for a record: side 2 for records on sides 1 and 3, else side 0.
std::int32_t TextureSideOf(const ExportFaceRecord& record) {
    return record.side == 2 ? 0 : 2;
}

// The corners moved one unit (each component rounded away from zero) along the face's normal,
// outward for `sign` 1 and inward for -1: the far face of a slab.  Empty for a face without a
// normal.
std::vector<MapCorner> SlabFarCorners(const MapCorner* corners, std::int32_t count, double sign) {
    const MapCorner n = PlaneNormal(corners[0], corners[1], corners[2]);
    const double length = Length(n);
    if (length == 0.0) return {};
    const MapCorner o{sign * AwayFromZero(n.x / length), sign * AwayFromZero(n.y / length),
                      sign * AwayFromZero(n.z / length)};
    std::vector<MapCorner> d;
    for (std::int32_t i = 0; i < count; ++i)
        d.push_back({corners[i].x + o.x, corners[i].y + o.y, corners[i].z + o.z});
    return d;
}

// The corners cut to whole units with the repeats that the cut made taken out, and three of them
// that span the face's plane, in the order a face line gives them (the last three when they
// do).  Empty when fewer than three distinct corners are left or they all lie on one line: the
// face has collapsed to an edge.
std::vector<MapCorner> FaceLineCorners(const std::vector<MapCorner>& rounded) {
    const auto same = [](const MapCorner& a, const MapCorner& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    std::vector<MapCorner> distinct;
    for (const MapCorner& corner : rounded)
        if (distinct.empty() || !same(distinct.back(), corner)) distinct.push_back(corner);
    while (distinct.size() > 1 && same(distinct.front(), distinct.back()))
        distinct.pop_back();
    const auto n = static_cast<std::int32_t>(distinct.size());
    if (n < 3) return {};
    if (K_MapWriter::HasPlane(distinct[n - 1], distinct[n - 2], distinct[n - 3])) return distinct;
    // The widest triple, in the outline's order so that the plane faces the same way.
    double best = 0.0;
    std::int32_t bi = 0, bj = 0, bk = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = i + 1; j < n; ++j)
            for (std::int32_t k = j + 1; k < n; ++k) {
                const double area = Length(PlaneNormal(distinct[k], distinct[j], distinct[i]));
                if (area > best) {
                    best = area;
                    bi = i, bj = j, bk = k;
                }
            }
    if (best == 0.0) return {};
    return {distinct[bi], distinct[bj], distinct[bk]};
}

}  // namespace

MapCorner K_MapWriter::MapCornerOf(const ExportPoint& point, double heightOffset) {
    return {RoundCoordinate(point.y * kMapScale), RoundCoordinate(-point.x * kMapScale),
            RoundCoordinate(point.z * kMapScale + heightOffset)};
}

std::vector<MapCorner> K_MapWriter::CornersOf(const std::vector<std::int32_t>& indices,
                                              double heightOffset) const {
    std::size_t count = indices.size();
    if (count > static_cast<std::size_t>(kMaxFaceCorners)) {
        ShowAlert(kTooManyCornersAlert);
        count = kMaxFaceCorners;
    }
    std::vector<MapCorner> corners;
    corners.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        corners.push_back(MapCornerOf(PointOf(indices[i]), heightOffset));
    return corners;
}

std::int32_t K_MapWriter::HasPlane(const MapCorner& c0, const MapCorner& c1, const MapCorner& c2) {
    return Length(PlaneNormal(c0, c1, c2)) != 0.0 ? 1 : 0;
}

std::int32_t K_MapWriter::IsNewCorner(std::int32_t corner,
                                      const std::vector<std::int32_t>& indices) const {
    auto text = [&](std::int32_t i) {
        const ExportPoint& p = PointOf(indices[i]);
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, " %.2f %.2f %.2f", p.y * kMapScale, -p.x * kMapScale,
                      p.z * kMapScale);
        return std::string(buffer);
    };
    const std::string own = text(corner);
    for (std::int32_t i = corner - 1; i >= 0; --i)
        if (text(i) == own) return 0;
    return 1;
}

const void* K_MapWriter::GetFaceTextureName(const ExportFaceRecord& record,
                                            std::string* name) const {
    name->clear();
    char buffer[kTextureNameSize] = {};
    const std::int32_t side = TextureSideOf(record);
    if (record.isFeature && record.feature) {
        const TextureRecord* texture = record.feature->GetTexture();
        if (ExportTextureCounts(texture)) {
            record.feature->GetTextureName(buffer, sizeof buffer);
            *name = buffer;
            return texture->GetImage(0);
        }
    }
    if (record.surface) {
        const TextureRecord* texture = record.surface->GetTexture(side);
        if (ExportTextureCounts(texture)) {
            record.surface->GetTextureName(side, buffer, sizeof buffer);
            *name = buffer;
            return texture->GetImage(0);
        }
    }
    if (record.face && record.face->Object()) {
        const TextureRecord* texture = record.face->Object()->GetTexture(side);
        if (ExportTextureCounts(texture)) {
            if (K_Surface* surface = record.face->Surface()) {
                surface->GetTextureName(side, buffer, sizeof buffer);
                *name = buffer;
            } else {
                *name = texture->Name();
            }
            return texture->GetImage(0);
        }
    }
    return nullptr;
}

const void* K_MapWriter::GetFaceTextureMapping(const ExportFaceRecord& record,
                                               TextureRecord** texture,
                                               MapFaceMapping* mapping) const {
    *texture = nullptr;
    auto take = [mapping](const QuakeAlignment& alignment) {
        mapping->offsetX = alignment.offsetX;
        mapping->offsetY = alignment.offsetY;
        mapping->rotation = alignment.rotation;
        mapping->scaleX = alignment.scaleX;
        mapping->scaleY = alignment.scaleY;
    };
    const std::int32_t side = TextureSideOf(record);
    if (record.isFeature && record.feature && ExportTextureCounts(record.feature->GetTexture())) {
        take(record.feature->GetQuakeAlignment());
        *texture = record.feature->GetTexture();
        return (*texture)->GetImage(0);
    }
    if (record.surface && ExportTextureCounts(record.surface->GetTexture(side))) {
        take(record.surface->GetQuakeAlignment());
        *texture = record.surface->GetTexture(side);
        return (*texture)->GetImage(0);
    }
    if (record.face && record.face->Object() &&
        ExportTextureCounts(record.face->Object()->GetTexture(side))) {
        K_Surface* surface = record.face->Surface();
        if (surface) take(surface->GetQuakeAlignment());
        *texture = surface && surface->GetTexture(side) ? surface->GetTexture(side)
                                                        : record.face->Object()->GetTexture(side);
        return (*texture)->GetImage(0);
    }
    return nullptr;
}

void K_MapWriter::FitTextureToFace(MapFaceMapping* mapping, std::int32_t width, std::int32_t height,
                                   const std::vector<std::int32_t>& indices,
                                   double heightOffset) const {
    *mapping = MapFaceMapping{};
    std::size_t count = indices.size();
    if (count > static_cast<std::size_t>(kMaxFaceCorners)) {
        ShowAlert(kTooManyCornersAlert);
        count = kMaxFaceCorners;
    }
    if (count < 3 || width <= 0 || height <= 0) return;
    std::vector<MapCorner> corners;
    double low[3] = {30000, 30000, 30000}, high[3] = {-30000, -30000, -30000};
    for (std::size_t i = 0; i < count; ++i) {
        const ExportPoint& p = PointOf(indices[i]);
        const MapCorner c{p.y * kMapScale, -p.x * kMapScale, p.z * kMapScale + heightOffset};
        const double values[3] = {c.x, c.y, c.z};
        for (std::int32_t k = 0; k < 3; ++k) {
            low[k] = std::fmin(low[k], values[k]);
            high[k] = std::fmax(high[k], values[k]);
        }
        corners.push_back(c);
    }
    const MapCorner n = PlaneNormal(corners[0], corners[1], corners[2]);
    const double nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    std::int32_t u = 1, v = 2;  // plane x: u along map y, v along map z
    if (nz > nx && nz > ny) {
        u = 0;
        v = 1;
    } else if (ny > nz && ny > nx) {
        u = 0;
        v = 2;
    }
    const double extentU = high[u] - low[u], extentV = high[v] - low[v];
    mapping->scaleX = -extentU / width;
    mapping->scaleY = extentV / height;
    auto wrap = [](double value, std::int32_t period) {
        auto offset = static_cast<std::int32_t>(std::round(value));
        offset %= period;
        return offset < 0 ? offset + period : offset;
    };
    if (mapping->scaleX != 0.0) mapping->offsetX = wrap(-low[u] / mapping->scaleX, width);
    if (mapping->scaleY != 0.0) mapping->offsetY = wrap(low[v] / mapping->scaleY, height);
}

std::string K_MapWriter::TexturePart(const std::string& name, const MapFaceMapping& mapping) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " %s %d %d %0.1f %0.3f %0.3f\n", name.c_str(),
                  mapping.offsetX, mapping.offsetY, mapping.rotation, mapping.scaleX,
                  mapping.scaleY);
    return buffer;
}

void K_MapWriter::WriteSlabLine(const MapCorner& a, const MapCorner& b, const MapCorner& c,
                                const std::string& texturePart) {
    PutF(" ( %.0f %.0f %.0f ) ( %.0f %.0f %.0f ) ( %.0f %.0f %.0f )", a.x, a.y, a.z, b.x, b.y, b.z,
         c.x, c.y, c.z);
    Put(texturePart);
}

std::int32_t K_MapWriter::WriteFace(const MapCorner* corners, std::int32_t count,
                                    const std::string& name, const MapFaceMapping& mapping) {
    if (count < 3) return 1;
    WriteSlabLine(corners[count - 1], corners[count - 2], corners[count - 3],
                  TexturePart(name, mapping));
    return 1;
}

std::int32_t K_MapWriter::WriteSlabOut(const MapCorner* corners, std::int32_t count,
                                       const std::string& name, const MapFaceMapping& mapping) {
    if (count < 3) return 1;
    const std::vector<MapCorner> d = SlabFarCorners(corners, count, 1.0);
    if (d.empty()) return 1;
    const std::string part = TexturePart(name, mapping);
    Put("{\n");
    for (std::int32_t i = 0; i < count; ++i)
        WriteSlabLine(corners[i], d[i], d[(i + 1) % count], part);
    WriteSlabLine(corners[0], corners[1], corners[2], part);
    WriteSlabLine(d[2], d[1], d[0], part);
    Put("}\n");
    return 0;
}

std::int32_t K_MapWriter::WriteSlabIn(const MapCorner* corners, std::int32_t count,
                                      const std::string& name, const MapFaceMapping& mapping) {
    if (count < 3) return 1;
    const std::vector<MapCorner> d = SlabFarCorners(corners, count, -1.0);
    if (d.empty()) return 1;
    const std::string part = TexturePart(name, mapping);
    Put("{\n");
    for (std::int32_t i = 0; i < count; ++i)
        WriteSlabLine(d[i], corners[i], corners[(i + 1) % count], part);
    WriteSlabLine(corners[2], corners[1], corners[0], part);
    WriteSlabLine(d[0], d[1], d[2], part);
    Put("}\n");
    return 0;
}

std::int32_t K_MapWriter::WriteBrushes(const QuakeEntityRecord* record) {
    if (faces_.empty() || !currentObject_) return 1;
    std::uint32_t option = record ? static_cast<std::uint32_t>(record->flags & 0x700)
                                  : std::uint32_t{kQuakeSolidGeometry};
    const std::int32_t kind = record ? record->entityKind : kQuakeGeometry;
    if (currentObject_->ChildCount() > 0 && (option & kQuakeSolidGeometry) &&
        kind != kQuakeTeleportDestination && kind != kQuakeTriggerTeleport)
        option = kQuakeHollowExpandOut;
    bool liquid = false;
    std::string name;
    for (const ExportFaceRecord& face : faces_) {
        if (face.colour.opacity == 0) option = kQuakeHollowExpandOut;
        if (GetFaceTextureName(face, &name) && name.starts_with("*")) liquid = true;
    }
    // A liquid is always one solid brush.
    if (liquid) option = kQuakeSolidGeometry;
    // Solid when the option says so; both hollow bits count as expanding outwards.
    const bool solid = (option & kQuakeSolidGeometry) || option == 0;
    // The brush opens at its first written face: an object whose faces were all left out writes
    // no empty brush, which compilers refuse.
    bool brushOpen = false;
    const double heightOffset = kind == kQuakePlatform && record ? record->height : 0.0;
    for (const ExportFaceRecord& face : faces_) {
        if (face.colour.opacity == 0) continue;
        bool repeated = false;
        for (std::size_t i = 1; i < face.indices.size() && !repeated; ++i)
            repeated = !IsNewCorner(static_cast<std::int32_t>(i), face.indices);
        if (repeated) continue;
        // A face whose corners, cut to whole units, fall onto an edge is left out (and counted):
        // its line would give no plane, or an edge the compiler refuses.
        const std::vector<MapCorner> corners =
            FaceLineCorners(CornersOf(face.indices, heightOffset));
        if (corners.empty()) {
            if (face.indices.size() >= 3) ++droppedFaces_;
            continue;
        }
        MapFaceMapping mapping;
        TextureRecord* texture = nullptr;
        GetFaceTextureName(face, &name);
        GetFaceTextureMapping(face, &texture, &mapping);
        if (texture && !TilesHorizontally(texture)) {
            IntRect rect;
            texture->GetImageRect(&rect, 0);
            FitTextureToFace(&mapping, rect.right - rect.left, rect.bottom - rect.top, face.indices,
                             heightOffset);
        }
        std::string written = Safe(SafeTextureName, name.c_str());
        if (written.empty()) {
            written = "None";
            checkFlags_ |= 2;
        }
        const auto count = static_cast<std::int32_t>(corners.size());
        if (solid && !brushOpen) {
            Put("{\n");
            brushOpen = true;
        }
        if (solid)
            WriteFace(corners.data(), count, written, mapping);
        else if (option & kQuakeHollowExpandOut)
            WriteSlabOut(corners.data(), count, written, mapping);
        else
            WriteSlabIn(corners.data(), count, written, mapping);
    }
    if (brushOpen) Put("}\n");
    return 1;
}
