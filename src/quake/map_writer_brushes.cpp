// K_MapWriter's brushes: a solid object becomes one convex brush with a face line per face, a
// hollow one a slab of one map unit per face, grown outwards or inwards.  Each face line holds
// three corners of the face's plane, its texture name and its texture alignment.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/alert.h"
#include "model/model_object.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "quake/map_writer.h"
#include "quake/writer/exporter.h"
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

MapCorner Minus(const MapCorner& a, const MapCorner& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const MapCorner& a, const MapCorner& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The normal of an outline (Newell's), which a face line written from its corners takes too.
MapCorner OutlineNormal(const std::vector<MapCorner>& corners) {
    MapCorner n;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const MapCorner c = Cross(corners[i], corners[(i + 1) % corners.size()]);
        n = {n.x + c.x, n.y + c.y, n.z + c.z};
    }
    return n;
}

// The corners cut to whole units with the repeats that the cut made taken out, and three of them
// that span the face's plane, in the order a face line gives them (the last three when they
// do and turn as the whole outline does).  Empty when fewer than three distinct corners are
// left or they all lie on one line: the face has collapsed to an edge.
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
    // Three neighbouring corners of a face of many short sides (a round prism's cap) may turn
    // backwards once cut to whole units, which turns the plane inside out: such a triple must
    // face as the outline does.  (The plane normal of corners c, b, a points against the
    // outline's normal for a, b, c in the outline's order.)
    const MapCorner facing = OutlineNormal(distinct);
    const bool hasFacing = Length(facing) > 0.0;
    const auto facesOutwards = [&](const MapCorner& c, const MapCorner& b, const MapCorner& a) {
        return !hasFacing || Dot(PlaneNormal(c, b, a), facing) < 0.0;
    };
    if (K_MapWriter::HasPlane(distinct[n - 1], distinct[n - 2], distinct[n - 3]) &&
        facesOutwards(distinct[n - 1], distinct[n - 2], distinct[n - 3]))
        return distinct;
    // The widest triple, in the outline's order so that the plane faces the same way.
    double best = 0.0;
    std::int32_t bi = 0, bj = 0, bk = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = i + 1; j < n; ++j)
            for (std::int32_t k = j + 1; k < n; ++k) {
                if (!facesOutwards(distinct[k], distinct[j], distinct[i])) continue;
                const double area = Length(PlaneNormal(distinct[k], distinct[j], distinct[i]));
                if (area > best) {
                    best = area;
                    bi = i, bj = j, bk = k;
                }
            }
    if (best == 0.0) return {};
    return {distinct[bi], distinct[bj], distinct[bk]};
}

// ---- faces read from a .MAP file ----

MapCorner PointOfPlane(const SourcePlane& plane, std::int32_t i) {
    return {plane.points[i][0], plane.points[i][1], plane.points[i][2]};
}

// The outward normal of a face line's three points, as the compiler finds it.
MapCorner FaceLineNormal(const MapCorner& p0, const MapCorner& p1, const MapCorner& p2) {
    return Cross(Minus(p0, p1), Minus(p2, p1));
}

// How far a corner may lie from its face's source plane, in map units: far more than the
// model's precision, far less than any edit.
constexpr double kOnPlaneSlack = 0.01;

// Whether the face still lies on the plane it was read with, facing the same way: every corner
// on it and the outline turning as the plane's points do.
bool LiesOnSourcePlane(const SourcePlane& plane, const std::vector<MapCorner>& corners) {
    const MapCorner n =
        FaceLineNormal(PointOfPlane(plane, 0), PointOfPlane(plane, 1), PointOfPlane(plane, 2));
    const double length = Length(n);
    if (!(length > 0) || corners.size() < 3) return false;
    const MapCorner unit{n.x / length, n.y / length, n.z / length};
    const double distance = Dot(unit, PointOfPlane(plane, 0));
    for (const MapCorner& corner : corners)
        if (!(std::fabs(Dot(unit, corner) - distance) <= kOnPlaneSlack)) return false;
    return Dot(unit, OutlineNormal(corners)) > 0;
}

std::string TextOf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string TextOf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatExportText(format, arguments);
    va_end(arguments);
    return text;
}

// A coordinate in the fewest decimals (up to nine) that read back as the same number; never
// "-0" and never an exponent, which some readers take for its leading digits.
std::string ExactCoordinate(double value) {
    char text[64];
    for (std::int32_t decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);
        if (std::strtod(text, nullptr) == value) break;
    }
    std::string result = text;
    if (result.starts_with("-") && std::strtod(text, nullptr) == 0.0) result.erase(0, 1);
    return result;
}

// A corner to a thousandth of a unit, its trailing zeros dropped: "23.5", "-7", "0.125".
std::string CornerCoordinate(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.') result.pop_back();
    if (result == "-0") result = "0";
    return result;
}

std::string FaceLinePoints(const MapCorner points[3], std::string (*format)(double)) {
    std::string text;
    for (std::int32_t i = 0; i < 3; ++i)
        text += " ( " + format(points[i].x) + " " + format(points[i].y) + " " +
                format(points[i].z) + " )";
    return text;
}

// Of the corners rounded to a thousandth, the three that span the widest triangle, in the
// outline's order taken backwards as a face line's points are; empty when they span none.
std::vector<MapCorner> WidestCorners(const std::vector<MapCorner>& unrounded) {
    std::vector<MapCorner> corners;
    for (const MapCorner& c : unrounded)
        corners.push_back({std::round(c.x * 1000.0) / 1000.0, std::round(c.y * 1000.0) / 1000.0,
                           std::round(c.z * 1000.0) / 1000.0});
    const std::size_t n = corners.size();
    double best = 0.0;
    std::size_t bi = 0, bj = 0, bk = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const double area =
                    Length(Cross(Minus(corners[j], corners[i]), Minus(corners[k], corners[j])));
                if (area > best) {
                    best = area;
                    bi = i, bj = j, bk = k;
                }
            }
    if (best < 1e-6) return {};
    return {corners[bk], corners[bj], corners[bi]};
}

// Whether a face record's polygon keeps the plane it was read with; the plane into *plane.
bool RecordSourcePlane(const K_ModelObject* object, const ExportFaceRecord& record,
                       SourcePlane* plane) {
    if (record.isFeature || !object) return false;
    if (record.face) return object->GetSourcePlane(record.face->PolygonIndex(), plane);
    return record.surface && object->GetSourcePlane(record.surface->PolygonIndex(), plane);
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

namespace {

// A scale to a thousandth, or with the decimals it has up to a millionth (an imported alignment
// places its texture with them); a scale of more decimals than that is written to a thousandth.
std::string ScaleText(double scale) {
    constexpr double kMillionth = 1e6;
    const double millionths = scale * kMillionth;
    if (!(std::fabs(millionths - std::round(millionths)) < 1e-3)) return TextOf("%0.3f", scale);
    std::string text = TextOf("%0.6f", scale);
    const std::size_t point = text.find('.');
    while (point != std::string::npos && text.size() > point + 4 && text.back() == '0')
        text.pop_back();
    return text;
}

}  // namespace

std::string K_MapWriter::TexturePart(const std::string& name, const MapFaceMapping& mapping) {
    // As long as its numbers are: a line cut short would take the next line into it.
    return TextOf(" %s %d %d %0.1f %s %s\n", name.c_str(), mapping.offsetX, mapping.offsetY,
                  mapping.rotation, ScaleText(mapping.scaleX).c_str(),
                  ScaleText(mapping.scaleY).c_str());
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
        // A face read from a .MAP file: its own plane while it lies on it, else its corners as
        // they are.  Only a solid brush writes one line per face.
        SourcePlane plane;
        const bool source = solid && RecordSourcePlane(currentObject_, face, &plane);
        std::string sourceLine;
        if (source) {
            sourceLine = SourceFaceLine(plane, face.indices, heightOffset);
            if (sourceLine.empty()) {
                if (face.indices.size() >= 3) ++droppedFaces_;
                continue;
            }
        }
        // A face whose corners, cut to whole units, fall onto an edge is left out (and counted):
        // its line would give no plane, or an edge the compiler refuses.
        const std::vector<MapCorner> corners =
            source ? std::vector<MapCorner>{}
                   : FaceLineCorners(CornersOf(face.indices, heightOffset));
        if (!source && corners.empty()) {
            if (face.indices.size() >= 3) ++droppedFaces_;
            continue;
        }
        MapFaceMapping mapping;
        const std::string written = FaceTexturePart(face, heightOffset, &mapping);
        const auto count = static_cast<std::int32_t>(corners.size());
        if (solid && !brushOpen) {
            Put("{\n");
            brushOpen = true;
        }
        if (source) {
            Put(sourceLine);
            Put(TexturePart(written, mapping));
        } else if (solid)
            WriteFace(corners.data(), count, written, mapping);
        else if (option & kQuakeHollowExpandOut)
            WriteSlabOut(corners.data(), count, written, mapping);
        else
            WriteSlabIn(corners.data(), count, written, mapping);
    }
    if (brushOpen) Put("}\n");
    return 1;
}

std::string K_MapWriter::SourceFaceLine(const SourcePlane& plane,
                                        const std::vector<std::int32_t>& indices,
                                        double heightOffset) const {
    std::vector<MapCorner> corners;
    std::size_t count = std::min(indices.size(), static_cast<std::size_t>(kMaxFaceCorners));
    for (std::size_t i = 0; i < count; ++i) {
        const ExportPoint& p = PointOf(indices[i]);
        corners.push_back({p.y * kMapScale, -p.x * kMapScale, p.z * kMapScale + heightOffset});
    }
    if (LiesOnSourcePlane(plane, corners)) {
        const MapCorner points[3] = {PointOfPlane(plane, 0), PointOfPlane(plane, 1),
                                     PointOfPlane(plane, 2)};
        return FaceLinePoints(points, ExactCoordinate);
    }
    // Edited: the corners as they are, to a thousandth, without cutting them to whole units.
    const std::vector<MapCorner> widest = WidestCorners(corners);
    if (widest.empty()) return "";
    return FaceLinePoints(widest.data(), CornerCoordinate);
}

std::string K_MapWriter::FaceTexturePart(const ExportFaceRecord& face, double heightOffset,
                                         MapFaceMapping* mapping) {
    std::string name;
    TextureRecord* texture = nullptr;
    *mapping = MapFaceMapping{};
    GetFaceTextureName(face, &name);
    GetFaceTextureMapping(face, &texture, mapping);
    if (texture && !TilesHorizontally(texture)) {
        IntRect rect;
        texture->GetImageRect(&rect, 0);
        FitTextureToFace(mapping, rect.right - rect.left, rect.bottom - rect.top, face.indices,
                         heightOffset);
    }
    // A texture whose image is not loaded (a level whose WAD was not found) keeps its name and
    // alignment.
    if (name.empty()) GetNamedTexture(face, &name, mapping);
    std::string written = Safe(SafeTextureName, name.c_str());
    if (written.empty()) {
        written = "None";
        checkFlags_ |= 2;
    }
    return written;
}

bool K_MapWriter::GetNamedTexture(const ExportFaceRecord& record, std::string* name,
                                  MapFaceMapping* mapping) const {
    char buffer[kTextureNameSize] = {};
    const std::int32_t side = TextureSideOf(record);
    QuakeAlignment alignment;
    if (record.isFeature && record.feature && record.feature->GetTexture()) {
        record.feature->GetTextureName(buffer, sizeof buffer);
        alignment = record.feature->GetQuakeAlignment();
    } else if (record.surface && record.surface->GetTexture(side)) {
        record.surface->GetTextureName(side, buffer, sizeof buffer);
        alignment = record.surface->GetQuakeAlignment();
    } else if (record.face && record.face->Object() && record.face->Object()->GetTexture(side)) {
        if (K_Surface* surface = record.face->Surface()) {
            surface->GetTextureName(side, buffer, sizeof buffer);
            alignment = surface->GetQuakeAlignment();
        } else {
            std::snprintf(buffer, sizeof buffer, "%s",
                          record.face->Object()->GetTexture(side)->Name());
        }
    }
    if (buffer[0] == '\0') return false;
    *name = buffer;
    *mapping = {alignment.offsetX, alignment.offsetY, static_cast<double>(alignment.rotation),
                alignment.scaleX, alignment.scaleY};
    return true;
}
