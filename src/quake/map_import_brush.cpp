// The brushes of an imported .MAP file: face lines, corners by plane intersection, and meshes.
#include "quake/map_import_brush.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "app/document.h"
#include "compilers/qbsp/map_parser.h"
#include "core/array.h"
#include "model/object_node.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "quake/map_import.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "walk/model_holder.h"

namespace {

using Vec = std::array<double, 3>;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

void SkipSeparators(const char** cursor) {
    while (IsSeparator(**cursor))
        ++*cursor;
}

// Skips one token that is not a number (up to a separator or parenthesis).
void SkipToken(const char** cursor) {
    while (**cursor && !IsSeparator(**cursor) && **cursor != '(' && **cursor != ')')
        ++*cursor;
}

// One point "( x y z )": each number saturated and cut, its exact value kept beside it.  A
// number that reads as no finite value ("inf", "nan", "1e999") sets `notFinite`.
bool ParsePoint(const char** cursor, std::int32_t point[3], double exact[3], bool* notFinite) {
    SkipSeparators(cursor);
    if (**cursor != '(') return false;
    ++*cursor;
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        SkipSeparators(cursor);
        if (**cursor == ')' || **cursor == '\0') return false;
        const char* start = *cursor;
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        if (end != start && !std::isfinite(value)) *notFinite = true;
        if (!ReadImportInteger(cursor, &point[axis])) SkipToken(cursor);
        exact[axis] = (end != start && std::isfinite(value))
                          ? std::clamp(value, -2147483647.0, 2147483647.0)
                          : static_cast<double>(point[axis]);
        if (*cursor == start) return false;
    }
    SkipSeparators(cursor);
    if (**cursor != ')') return false;
    ++*cursor;
    return true;
}

Vec Sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double Length(const Vec& a) {
    return std::sqrt(Dot(a, a));
}
Vec Normal(const ImportFaceRecord& face) {
    return {face.normal[0], face.normal[1], face.normal[2]};
}
Vec TenthsToUnits(const std::array<std::int32_t, 3>& c) {
    return {c[0] / 10.0, c[1] / 10.0, c[2] / 10.0};
}

// The plane of the three points, its normal pointing into the brush; false when the points lie
// on one line.
bool ComputeFacePlane(ImportFaceRecord* face) {
    const Vec p0{face->exact[0][0], face->exact[0][1], face->exact[0][2]};
    const Vec p1{face->exact[1][0], face->exact[1][1], face->exact[1][2]};
    const Vec p2{face->exact[2][0], face->exact[2][1], face->exact[2][2]};
    const Vec a = Sub(p0, p1), b = Sub(p1, p2);
    const Vec n = Cross(a, b);
    const double length = Length(n);
    // Relative to the edges: points almost on one line give no usable plane.
    if (!(length > 1e-9 * Length(a) * Length(b)) || !std::isfinite(length)) return false;
    for (std::int32_t axis = 0; axis < 3; ++axis)
        face->normal[axis] = n[axis] / length;
    face->distance = Dot(Normal(*face), p0);
    return std::isfinite(face->distance);
}

// The single point of three planes by Gauss-Jordan elimination with the largest pivot; false
// when the planes share no single point (two of them parallel, or all through one line).
bool IntersectFacePlanes(const ImportFaceRecord& a, const ImportFaceRecord& b,
                         const ImportFaceRecord& c, Vec* point) {
    double m[3][4] = {{a.normal[0], a.normal[1], a.normal[2], a.distance},
                      {b.normal[0], b.normal[1], b.normal[2], b.distance},
                      {c.normal[0], c.normal[1], c.normal[2], c.distance}};
    for (std::int32_t column = 0; column < 3; ++column) {
        std::int32_t pivot = column;
        for (std::int32_t row = column + 1; row < 3; ++row)
            if (std::fabs(m[row][column]) > std::fabs(m[pivot][column])) pivot = row;
        // Unit normals: a pivot this small means planes too close to parallel for one point.
        if (std::fabs(m[pivot][column]) < 1e-6) return false;
        if (pivot != column) std::swap(m[pivot], m[column]);
        for (std::int32_t row = 0; row < 3; ++row) {
            if (row == column) continue;
            const double factor = m[row][column] / m[column][column];
            for (std::int32_t k = column; k < 4; ++k)
                m[row][k] -= factor * m[column][k];
        }
    }
    for (std::int32_t axis = 0; axis < 3; ++axis)
        (*point)[axis] = m[axis][3] / m[axis][axis];
    return std::isfinite((*point)[0]) && std::isfinite((*point)[1]) && std::isfinite((*point)[2]);
}

bool InsideAllPlanes(const std::vector<ImportFaceRecord>& faces, const Vec& point) {
    for (const ImportFaceRecord& face : faces)
        if (face.distance - Dot(Normal(face), point) > kImportCornerMargin) return false;
    return true;
}

std::int32_t RoundToTenths(double value) {
    return static_cast<std::int32_t>(std::lround(value * 10.0));  // half away from zero
}

// A corner of the brush: in tenths for comparing and ordering, and unrounded.
struct BrushCorner {
    std::array<std::int32_t, 3> tenths;
    Vec exact;
};

// Corners this close on every axis, in map units, are one corner reached through two triples
// of planes: apart only by the arithmetic's error.
constexpr double kSameCornerSlack = 0.01;

bool SameCorner(const Vec& a, const Vec& b) {
    return std::fabs(a[0] - b[0]) <= kSameCornerSlack &&
           std::fabs(a[1] - b[1]) <= kSameCornerSlack && std::fabs(a[2] - b[2]) <= kSameCornerSlack;
}

// Appends the corner unless the face holds it already (the shared point itself).
void AddCorner(ImportFaceRecord* face, const BrushCorner& corner) {
    for (const Vec& held : face->exactCorners)
        if (held == corner.exact) return;
    face->corners.push_back(corner.tenths);
    face->exactCorners.push_back(corner.exact);
}

void ClearCorners(ImportFaceRecord* face) {
    face->corners.clear();
    face->exactCorners.clear();
}

// The corner found first that is the same as `corner` (reached through another triple of
// planes), so that every face that holds a corner holds the same point; or `corner`, now
// remembered.
const BrushCorner& SharedCorner(std::vector<BrushCorner>* found, const BrushCorner& corner) {
    for (const BrushCorner& held : *found)
        if (SameCorner(held.exact, corner.exact)) return held;
    found->push_back(corner);
    return found->back();
}

void CollectBrushCorners(std::vector<ImportFaceRecord>& faces) {
    const std::size_t n = faces.size();
    std::vector<BrushCorner> found;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                Vec point;
                if (!IntersectFacePlanes(faces[i], faces[j], faces[k], &point)) continue;
                if (std::fabs(point[0]) > kImportCornerLimit ||
                    std::fabs(point[1]) > kImportCornerLimit ||
                    std::fabs(point[2]) > kImportCornerLimit)
                    continue;
                BrushCorner corner{
                    {RoundToTenths(point[0]), RoundToTenths(point[1]), RoundToTenths(point[2])},
                    point};
                if (!InsideAllPlanes(faces, corner.exact)) continue;
                const BrushCorner shared = SharedCorner(&found, corner);
                AddCorner(&faces[i], shared);
                AddCorner(&faces[j], shared);
                AddCorner(&faces[k], shared);
            }
}

// Orders the face's corners by their angle around its centre, turning against the outward
// normal, so that (c0 - c1) x (c2 - c1) faces out of the brush; the corner at the first
// defining point, when there is one, comes first.  False when the corners span no area.
bool OrderFaceCorners(ImportFaceRecord* face) {
    const std::int32_t count = face->CornerCount();
    Vec centre{0, 0, 0};
    for (std::int32_t i = 0; i < count; ++i)
        for (std::int32_t axis = 0; axis < 3; ++axis)
            centre[axis] += face->corners[i][axis] / 10.0 / count;
    const Vec n = Normal(*face);
    const Vec helper = std::fabs(n[0]) < 0.6 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    Vec u = Cross(n, helper);
    const double ul = Length(u);
    u = {u[0] / ul, u[1] / ul, u[2] / ul};
    const Vec v = Cross(n, u);
    std::vector<std::pair<double, std::int32_t>> order;
    for (std::int32_t i = 0; i < count; ++i) {
        const Vec d = Sub(TenthsToUnits(face->corners[i]), centre);
        order.emplace_back(std::atan2(Dot(d, v), Dot(d, u)), i);
    }
    std::sort(order.begin(), order.end());
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::array<std::int32_t, 3>& corner = face->corners[order[i].second];
        // In 64 bits: a defining point may lie anywhere in the 32-bit range.
        if (corner[0] == face->points[0][0] * std::int64_t{10} &&
            corner[1] == face->points[0][1] * std::int64_t{10} &&
            corner[2] == face->points[0][2] * std::int64_t{10})
            first = i;
    }
    std::vector<std::array<std::int32_t, 3>> sorted;
    std::vector<Vec> sortedExact;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t from = order[(first + i) % count].second;
        sorted.push_back(face->corners[from]);
        sortedExact.push_back(face->exactCorners[from]);
    }
    face->corners.swap(sorted);
    face->exactCorners.swap(sortedExact);
    // The area (Newell's normal) must not vanish: corners on one line make no face.
    Vec area{0, 0, 0};
    for (std::int32_t i = 0; i < count; ++i) {
        const Vec a = TenthsToUnits(face->corners[i]);
        const Vec b = TenthsToUnits(face->corners[(i + 1) % count]);
        const Vec c = Cross(a, b);
        area = {area[0] + c[0], area[1] + c[1], area[2] + c[2]};
    }
    return Length(area) > 0.01;
}

// The BSP compiler leaves out a face line whose three points lie within this of the plane of
// a face line read before it in the brush.
constexpr double kRepeatedPlaneSlack = 0.05;

bool RepeatsPlane(const ImportFaceRecord& face, const ImportFaceRecord& earlier) {
    for (const auto& point : face.exact)
        if (!(std::fabs(Dot(Normal(earlier), {point[0], point[1], point[2]}) - earlier.distance) <=
              kRepeatedPlaneSlack))
            return false;
    return true;
}

// Removes the faces on the plane of an earlier face, as the compiler does.
void DropRepeatedPlanes(std::vector<ImportFaceRecord>& faces) {
    for (std::size_t i = 1; i < faces.size();) {
        bool repeated = false;
        for (std::size_t j = 0; j < i && !repeated; ++j)
            repeated = RepeatsPlane(faces[i], faces[j]);
        if (repeated)
            faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// Orders each face's corners and takes out the faces whose corners surround no area: their
// planes touch the solid in an edge or a corner, or miss it.
std::vector<ImportFaceRecord> TakeTouchingFaces(std::vector<ImportFaceRecord>& faces) {
    std::vector<ImportFaceRecord> touching;
    for (std::size_t i = 0; i < faces.size();) {
        if (faces[i].CornerCount() >= 3 && OrderFaceCorners(&faces[i])) {
            ++i;
            continue;
        }
        touching.push_back(faces[i]);
        faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return touching;
}

// One value of the alignment: a number (0 when it is a word), up to the next separator.
// False at the end of the line.  `finite` (may be null) tells whether a finite number was read.
bool ReadAlignmentValue(const char** cursor, double* value, bool* finite = nullptr) {
    *value = 0;
    if (finite) *finite = false;
    SkipSeparators(cursor);
    if (**cursor == ')') ++*cursor;
    SkipSeparators(cursor);
    if (**cursor == '\0') return false;
    const char* start = *cursor;
    std::int32_t whole = 0;
    if (ReadImportInteger(cursor, &whole)) {
        const double exact = std::strtod(start, nullptr);
        *value = std::isfinite(exact) ? std::clamp(exact, -1e9, 1e9) : whole;
        if (finite) *finite = std::isfinite(exact);
    }
    while (**cursor && !IsSeparator(**cursor) && **cursor != ']' && **cursor != '[')
        ++*cursor;  // a word, or a suffix glued to the number
    return true;
}

// "[ x y z offset ]": false when a bracket or a value is missing.  `finite` becomes false when
// a value is not a finite number.
bool ReadBracketedAxis(const char** cursor, double axis[4], bool* finite) {
    SkipSeparators(cursor);
    if (**cursor != '[') return false;
    ++*cursor;
    for (std::int32_t k = 0; k < 4; ++k) {
        SkipSeparators(cursor);
        bool number = false;
        if (**cursor == ']' || !ReadAlignmentValue(cursor, &axis[k], &number)) return false;
        *finite = *finite && number;
    }
    SkipSeparators(cursor);
    if (**cursor != ']') return false;
    ++*cursor;
    return true;
}

// The outward normal of the face line's points as the compiler finds it, (p0 - p1) x (p2 - p1),
// of length 1; zero when the points lie on one line.
Vec OutwardNormal(const ImportFaceRecord& face) {
    const Vec p0{face.exact[0][0], face.exact[0][1], face.exact[0][2]};
    const Vec p1{face.exact[1][0], face.exact[1][1], face.exact[1][2]};
    const Vec p2{face.exact[2][0], face.exact[2][1], face.exact[2][2]};
    const Vec n = Cross(Sub(p0, p1), Sub(p2, p1));
    const double length = Length(n);
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0};
    return {n[0] / length, n[1] / length, n[2] / length};
}

// The axial projections of a face line's plane, in the compiler's order: the normal, then the
// texture's s and t axes.
constexpr double kAxialProjections[6][3][3] = {
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

std::int32_t AxisOf(const double* axis) {
    return axis[0] != 0 ? 0 : axis[1] != 0 ? 1 : 2;
}

// The alignment of a face line in the game's form: the axial projection `row` turned by a whole
// number of degrees, its axes divided by the scales, plus the offsets.
struct ClassicAlignment {
    std::int32_t row = 0;
    std::int32_t offset[2] = {};
    std::int32_t rotation = 0;
    double scale[2] = {1, 1};
};

// The texture coordinates (s, t) of `point` as the compiler gives them under `alignment`: the
// projection's s axis (1 0) turned in its plane to (cos r, sin r) and its t axis (0 -1) to
// (sin r, -cos r), each divided by its scale, and the offsets added.
void ClassicCoordinates(const ClassicAlignment& alignment, const Vec& point, double st[2]) {
    const std::int32_t su = AxisOf(kAxialProjections[alignment.row][1]);
    const std::int32_t tv = AxisOf(kAxialProjections[alignment.row][2]);
    // Quarter turns are exact, as the compiler takes them.
    const std::int32_t degrees = ((alignment.rotation % 360) + 360) % 360;
    constexpr double kQuarterTurns[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    double sine = kQuarterTurns[degrees / 90][0], cosine = kQuarterTurns[degrees / 90][1];
    if (degrees % 90 != 0) {
        sine = std::sin(degrees * std::numbers::pi / 180);
        cosine = std::cos(degrees * std::numbers::pi / 180);
    }
    st[0] = (cosine * point[su] + sine * point[tv]) / alignment.scale[0] + alignment.offset[0];
    st[1] = (sine * point[su] - cosine * point[tv]) / alignment.scale[1] + alignment.offset[1];
}

// The coordinates (s, t) of `point` under the bracketed axes.
void BracketCoordinates(const ImportFaceRecord& face, const Vec& point, double st[2]) {
    st[0] = Dot({face.axisS[0], face.axisS[1], face.axisS[2]}, point) + face.axisS[3];
    st[1] = Dot({face.axisT[0], face.axisT[1], face.axisT[2]}, point) + face.axisT[3];
}

// What the writer writes and the document keeps: offsets of 16 bits, and no scale so large
// that one texel would span the whole map.  A record the old writer held exactly has scales to
// a thousandth; a nearest record takes scales to a millionth, each with no more decimals than
// it needs.
constexpr double kLargestOffset = 32767;
constexpr double kLargestScale = 65536;
constexpr double kExactScaleStep = 1000;
constexpr std::int32_t kFewestScaleDecimals = 3;
constexpr std::int32_t kMostScaleDecimals = 6;
// How near, in texels, a record must come to the bracketed axes at every corner: held exactly,
// or placed within a texel (a miss beyond it by no more than the arithmetic's rounding is
// within).
constexpr double kHeldTexelSlack = 0.01;
constexpr double kPlacedTexelSlack = 1.0;
constexpr double kTexelRounding = 1e-6;
// How much nearer, in texels at the worst corner, a record of more decimals or another turn must
// place the texture to be taken instead.
constexpr double kScaleDecimalsSlack = 0.01;
// What the compiler can build: it cuts a face into pieces at most 240 texels wide, each cut a
// plane it tells apart from the face's edge only beyond 0.05 units (16 texels from the edge at
// the least, so a texel must be 1/320 unit or more; 1/128 keeps a margin), and a level holds at
// most 65535 faces.
constexpr double kSubdividedTexels = 240;
constexpr double kSmallestTexel = 1.0 / 128;
constexpr double kMostLevelFaces = 65535;

// The bracketed axes in the plane of the face's axial projection: the projection, each axis
// moved along the face's normal into that plane (its two components there), and the offsets
// that then give the same coordinates on the face.
struct ProjectedAxes {
    std::int32_t row = 0;
    double moved[2][2] = {};
    double offset[2] = {};
};

// The axes moved into the plane of the projection the compiler takes for the face line; false
// when the points give no plane or an axis lies across the face.
bool ProjectBracketedAxes(const ImportFaceRecord& face, ProjectedAxes* out) {
    const Vec normal = OutwardNormal(face);
    if (Length(normal) == 0) return false;
    out->row = FaceLineTextureAxisRow(face.exact);
    if (out->row < 0) return false;
    const std::int32_t su = AxisOf(kAxialProjections[out->row][1]);
    const std::int32_t tv = AxisOf(kAxialProjections[out->row][2]);
    const std::int32_t across = 3 - su - tv;
    if (!(std::fabs(normal[across]) > 0)) return false;
    const double distance = Dot(normal, {face.exact[0][0], face.exact[0][1], face.exact[0][2]});
    // On the plane normal . P = distance, the axis A - k normal gives P . A - k distance: with k
    // taking away A's part across the projection, the offset takes up k distance.
    const double* axes[2] = {face.axisS, face.axisT};
    for (std::int32_t a = 0; a < 2; ++a) {
        const double k = axes[a][across] / normal[across];
        out->moved[a][0] = axes[a][su] - k * normal[su];
        out->moved[a][1] = axes[a][tv] - k * normal[tv];
        out->offset[a] = axes[a][3] + k * distance;
    }
    for (const auto& axis : out->moved)
        if (!(std::hypot(axis[0], axis[1]) > 0) || !std::isfinite(std::hypot(axis[0], axis[1])))
            return false;
    return true;
}

// The turn of the s axis in the projection's plane, in degrees from -90 to 90 (a half turn is
// both scales negated), and whether the axes then run against the turned projection's axes.
double TurnOfAxes(const ProjectedAxes& axes) {
    double degrees = std::atan2(axes.moved[0][1], axes.moved[0][0]) * 180 / std::numbers::pi;
    if (std::fabs(degrees) > 90) degrees += degrees > 0 ? -180 : 180;
    return degrees;
}

// The turned projection's axes in its plane: s (cos r, sin r), t (sin r, -cos r).
void TurnedDirections(std::int32_t rotation, double directions[2][2]) {
    const double radians = rotation * std::numbers::pi / 180;
    directions[0][0] = std::cos(radians);
    directions[0][1] = std::sin(radians);
    directions[1][0] = std::sin(radians);
    directions[1][1] = -std::cos(radians);
}

// The record whose coordinates on the face's plane are the bracketed axes', when their s and t
// axes are at right angles there, with its scales to a thousandth, as the writer always held
// them; false when the numbers are beyond what the writer writes.
bool ExactClassicAlignment(const ProjectedAxes& axes, ClassicAlignment* out) {
    const double degrees = TurnOfAxes(axes);
    const std::int32_t rotation = static_cast<std::int32_t>(std::lround(degrees));
    double directions[2][2];
    TurnedDirections(rotation, directions);
    out->row = axes.row;
    out->rotation = rotation;
    for (std::int32_t a = 0; a < 2; ++a) {
        const double length = std::hypot(axes.moved[a][0], axes.moved[a][1]);
        const double along =
            axes.moved[a][0] * directions[a][0] + axes.moved[a][1] * directions[a][1];
        const double scale = (along < 0 ? -1 : 1) / length;
        if (!(std::fabs(axes.offset[a]) <= kLargestOffset) || !(std::fabs(scale) <= kLargestScale))
            return false;
        out->offset[a] = static_cast<std::int32_t>(std::lround(axes.offset[a]));
        out->scale[a] = std::round(scale * kExactScaleStep) / kExactScaleStep;
        if (out->scale[a] == 0) return false;
    }
    return true;
}

// How far, in texels, a record's coordinates lie from the bracketed axes' at the worst corner.
double WorstCornerMiss(const ImportFaceRecord& face, const ClassicAlignment& alignment) {
    double worst = 0;
    for (const Vec& corner : face.exactCorners) {
        double bracket[2], written[2];
        BracketCoordinates(face, corner, bracket);
        ClassicCoordinates(alignment, corner, written);
        for (std::int32_t a = 0; a < 2; ++a) {
            const double miss = std::fabs(bracket[a] - written[a]);
            if (!(miss <= worst)) worst = miss;  // a miss that is not a number is the worst
        }
    }
    return worst;
}

// One texture axis of a record: its scale and whole offset, and how far it misses the bracketed
// coordinates at the worst corner.
struct AxisFit {
    double scale = 1;
    std::int32_t offset = 0;
    double miss = 0;
};

double RoundedToDecimals(double value, std::int32_t decimals) {
    const double step = std::pow(10.0, decimals);
    return std::round(value * step) / step;
}

// With `scale`, the whole offset that brings `along` (each corner's place along the turned
// projection's axis) nearest `wanted` (the bracketed coordinate there) at the worst corner;
// false when the numbers are beyond what the writer writes.
bool FitAxisWithScale(const std::vector<double>& along, const std::vector<double>& wanted,
                      double scale, AxisFit* fit) {
    if (scale == 0 || !(std::fabs(scale) <= kLargestScale)) return false;
    double low = 0, high = 0;
    for (std::size_t i = 0; i < along.size(); ++i) {
        const double rest = wanted[i] - along[i] / scale;
        low = i == 0 ? rest : std::min(low, rest);
        high = i == 0 ? rest : std::max(high, rest);
    }
    const double middle = (low + high) / 2;
    if (!(std::fabs(middle) <= kLargestOffset)) return false;
    fit->scale = scale;
    fit->offset = static_cast<std::int32_t>(std::lround(middle));
    fit->miss = std::max(std::fabs(high - fit->offset), std::fabs(low - fit->offset));
    return true;
}

bool HeldExactly(double miss) {
    return miss <= kHeldTexelSlack;
}

bool PlacedWithinATexel(double miss) {
    return miss <= kPlacedTexelSlack + kTexelRounding;
}

// How a miss (texels at the worst corner) ranks: 0 held exactly, 1 placed within a texel, 2
// neither (or not a number).
std::int32_t PlacementRank(double miss) {
    return HeldExactly(miss) ? 0 : PlacedWithinATexel(miss) ? 1 : 2;
}

// Whether `miss` beats `best`: a placement of a better rank (exact, within a texel) beats any of a
// worse one, so that a record just within a texel is never passed over for one just beyond it;
// of the same rank, only an inexact one nearer by more than kScaleDecimalsSlack, so that of two
// placements alike the one found first (fewer decimals, the axes' own turn) stays.
bool NearerThan(double miss, double best) {
    const std::int32_t rank = PlacementRank(miss);
    if (rank != PlacementRank(best)) return rank < PlacementRank(best);
    return rank != 0 && miss < best - kScaleDecimalsSlack;
}

// The texels per unit that best give `wanted` from `along` at the corners (least squares, the
// offset free), as the scale, of kFewestScaleDecimals to kMostScaleDecimals decimals, whose whole
// offset then places the texture nearest at the worst corner: a scale of fewer decimals can
// move the best whole offset by half a texel, and one of more decimals can too.
bool FitAxis(const std::vector<double>& along, const std::vector<double>& wanted, AxisFit* fit) {
    const double count = static_cast<double>(along.size());
    double meanAlong = 0, meanWanted = 0;
    for (std::size_t i = 0; i < along.size(); ++i) {
        meanAlong += along[i] / count;
        meanWanted += wanted[i] / count;
    }
    double spread = 0, together = 0;
    for (std::size_t i = 0; i < along.size(); ++i) {
        spread += (along[i] - meanAlong) * (along[i] - meanAlong);
        together += (along[i] - meanAlong) * (wanted[i] - meanWanted);
    }
    const double texelsPerUnit = together / spread;
    if (!std::isfinite(texelsPerUnit) || texelsPerUnit == 0) return false;
    bool found = false;
    for (std::int32_t decimals = kFewestScaleDecimals; decimals <= kMostScaleDecimals; ++decimals) {
        AxisFit candidate;
        const double scale = RoundedToDecimals(1 / texelsPerUnit, decimals);
        if (!FitAxisWithScale(along, wanted, scale, &candidate)) continue;
        if (found && !NearerThan(candidate.miss, fit->miss)) continue;
        *fit = candidate;
        found = true;
    }
    return found;
}

// The record of whole offsets and a whole-degree turn that places the texture nearest the
// bracketed axes at the face's corners (the axes' own turn, then a degree either side), and its
// worst miss in texels; false when no record the writer can write comes out.
bool NearestClassicAlignment(const ImportFaceRecord& face, const ProjectedAxes& axes,
                             ClassicAlignment* out, double* worst) {
    const std::int32_t su = AxisOf(kAxialProjections[axes.row][1]);
    const std::int32_t tv = AxisOf(kAxialProjections[axes.row][2]);
    const auto turn = static_cast<std::int32_t>(std::lround(TurnOfAxes(axes)));
    bool found = false;
    for (const std::int32_t rotation : {turn, turn - 1, turn + 1}) {
        double directions[2][2];
        TurnedDirections(rotation, directions);
        ClassicAlignment candidate;
        candidate.row = axes.row;
        candidate.rotation = rotation;
        bool fitted = true;
        for (std::int32_t a = 0; a < 2 && fitted; ++a) {
            std::vector<double> along, wanted;
            for (const Vec& corner : face.exactCorners) {
                double bracket[2];
                BracketCoordinates(face, corner, bracket);
                along.push_back(corner[su] * directions[a][0] + corner[tv] * directions[a][1]);
                wanted.push_back(bracket[a]);
            }
            AxisFit fit;
            fitted = FitAxis(along, wanted, &fit);
            candidate.scale[a] = fit.scale;
            candidate.offset[a] = fit.offset;
        }
        if (!fitted) continue;
        const double miss = WorstCornerMiss(face, candidate);
        if (std::isnan(miss) || (found && !NearerThan(miss, *worst))) continue;
        *out = candidate;
        *worst = miss;
        found = true;
    }
    return found;
}

// How many pieces the compiler cuts a face into under `alignment`: it halves a face wider than
// kSubdividedTexels along a texture axis, kSubdividedTexels - 16 from its low side, until each
// piece is no wider.
double SubdividedPieces(const ImportFaceRecord& face, const ClassicAlignment& alignment) {
    double low[2] = {}, high[2] = {};
    for (std::size_t c = 0; c < face.exactCorners.size(); ++c) {
        double st[2];
        ClassicCoordinates(alignment, face.exactCorners[c], st);
        for (std::int32_t a = 0; a < 2; ++a) {
            low[a] = c == 0 ? st[a] : std::min(low[a], st[a]);
            high[a] = c == 0 ? st[a] : std::max(high[a], st[a]);
        }
    }
    double pieces = 1;
    for (std::int32_t a = 0; a < 2; ++a) {
        const double beyond = high[a] - low[a] - kSubdividedTexels;
        if (beyond > 0) pieces *= 1 + std::ceil(beyond / (kSubdividedTexels - 16));
    }
    return pieces;
}

// Whether the compiler can build the face under `alignment`: each cut it makes lies farther
// from the face's edge than its plane tolerance (a texel of at least kSmallestTexel), and the
// pieces fit a level's faces.
bool CompilesWith(const ImportFaceRecord& face, const ClassicAlignment& alignment) {
    for (const double scale : alignment.scale)
        if (!(std::fabs(scale) >= kSmallestTexel)) return false;
    return SubdividedPieces(face, alignment) <= kMostLevelFaces;
}

// The bracketed form: two texture axes, then the rotation (which the axes already hold) and the
// two scales.  False when a part is missing.
bool ParseBracketedAlignment(const char* cursor, ImportFaceRecord* face) {
    double rotation = 0, scales[2] = {};
    bool finite = true;
    if (!ReadBracketedAxis(&cursor, face->axisS, &finite) ||
        !ReadBracketedAxis(&cursor, face->axisT, &finite))
        return false;
    if (!ReadAlignmentValue(&cursor, &rotation)) return false;
    for (double& scale : scales) {
        bool number = false;
        if (!ReadAlignmentValue(&cursor, &scale, &number)) return false;
        finite = finite && number;
    }
    // The compiler's texels per unit: each axis divided by its scale (0 counts as 1).
    for (std::int32_t k = 0; k < 3; ++k) {
        face->axisS[k] /= scales[0] == 0 ? 1.0 : scales[0];
        face->axisT[k] /= scales[1] == 0 ? 1.0 : scales[1];
    }
    face->bracketed = true;
    face->axesNotHeld = !finite;
    return true;
}

void SetNameLowerCase(char* destination, const char* start, std::size_t length) {
    length = std::min<std::size_t>(length, kImportTextureNameLength);
    for (std::size_t i = 0; i < length; ++i)
        destination[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(start[i])));
    destination[length] = '\0';
}

}  // namespace

std::int32_t ParseBrushFaceLine(const char* line, ImportFaceRecord* face) {
    *face = ImportFaceRecord{};
    const char* cursor = line;
    for (std::int32_t p = 0; p < 3; ++p)
        if (!ParsePoint(&cursor, face->points[p], face->exact[p], &face->notFinite)) return 0;
    SkipSeparators(&cursor);
    const char* name = cursor;
    while (*cursor && !IsSeparator(*cursor) && *cursor != ')')
        ++cursor;
    if (cursor == name) return 0;
    SetNameLowerCase(face->texture, name, static_cast<std::size_t>(cursor - name));
    SkipSeparators(&cursor);
    if (*cursor == '[') return ParseBracketedAlignment(cursor, face) ? 1 : 0;
    // Five more values: the offsets, the rotation and the scales; a value that is not a number
    // reads 0.
    double values[5] = {};
    for (double& value : values)
        if (!ReadAlignmentValue(&cursor, &value)) return 0;
    face->offsetX = static_cast<std::int32_t>(std::lround(values[0]));
    face->offsetY = static_cast<std::int32_t>(std::lround(values[1]));
    face->rotation = values[2];
    face->scaleX = values[3];
    face->scaleY = values[4];
    return 1;
}

const char* BrushRefusalText(BrushRefusal refusal) {
    switch (refusal) {
        case BrushRefusal::kNone:
            return "";
        case BrushRefusal::kTooManyFaces:
            return "brush of more than 256 faces refused";
        case BrushRefusal::kCollinear:
            return "brush refused: a face's points lie on one line";
        case BrushRefusal::kNotClosed:
            return "brush refused: its faces do not close a solid";
        case BrushRefusal::kOutsideModel:
            return "brush refused: it lies beyond the model's coordinates";
        case BrushRefusal::kTooThin:
            return "brush refused: it is too thin for the model's coordinates";
        case BrushRefusal::kNotFinite:
            return "brush refused: a plane point is not a finite number";
        case BrushRefusal::kNoMemory:
            return "brush refused: not enough memory";
    }
    return "";
}

BrushRefusal ComputeBrushCorners(std::vector<ImportFaceRecord>& faces) {
    if (faces.size() > static_cast<std::size_t>(kMaxImportBrushFaces))
        return BrushRefusal::kTooManyFaces;
    for (const ImportFaceRecord& face : faces)
        if (face.notFinite) return BrushRefusal::kNotFinite;
    if (faces.size() < 4) return BrushRefusal::kNotClosed;
    for (ImportFaceRecord& face : faces) {
        ClearCorners(&face);
        if (!ComputeFacePlane(&face)) return BrushRefusal::kCollinear;
    }
    DropRepeatedPlanes(faces);
    if (faces.size() < 4) return BrushRefusal::kNotClosed;
    CollectBrushCorners(faces);
    const std::vector<ImportFaceRecord> touching = TakeTouchingFaces(faces);
    if (touching.empty()) return BrushRefusal::kNone;
    // Without the faces that only touch it, the others must close the same solid: found again,
    // each of their corners lies inside every plane taken away.
    if (faces.size() < 4) return BrushRefusal::kNotClosed;
    for (ImportFaceRecord& face : faces)
        ClearCorners(&face);
    CollectBrushCorners(faces);
    for (ImportFaceRecord& face : faces) {
        if (face.CornerCount() < 3 || !OrderFaceCorners(&face)) return BrushRefusal::kNotClosed;
        for (const Vec& corner : face.exactCorners)
            if (!InsideAllPlanes(touching, corner)) return BrushRefusal::kNotClosed;
    }
    return BrushRefusal::kNone;
}

void ConvertBracketedAlignments(std::vector<ImportFaceRecord>& faces) {
    for (ImportFaceRecord& face : faces) {
        if (!face.bracketed || face.axesNotHeld) continue;
        ClassicAlignment classic;
        double worst = kPlacedTexelSlack + 1;  // no record yet
        ProjectedAxes axes;
        if (!face.exactCorners.empty() && ProjectBracketedAxes(face, &axes)) {
            if (ExactClassicAlignment(axes, &classic)) worst = WorstCornerMiss(face, classic);
            ClassicAlignment nearest;
            double miss = 0;
            if (!HeldExactly(worst) && NearestClassicAlignment(face, axes, &nearest, &miss) &&
                !(miss >= worst)) {
                classic = nearest;
                worst = miss;
            }
        }
        // A record the compiler cannot build (texels too small to cut) is no better than axes
        // no record holds.
        face.axesNotHeld = !PlacedWithinATexel(worst) || !CompilesWith(face, classic);
        face.placedNear = !face.axesNotHeld && !HeldExactly(worst);
        if (face.axesNotHeld) classic = ClassicAlignment{};
        face.offsetX = classic.offset[0];
        face.offsetY = classic.offset[1];
        face.rotation = classic.rotation;
        face.scaleX = classic.scale[0];
        face.scaleY = classic.scale[1];
    }
}

TextureRecord* FindOrAddImportedTexture(const char* name) {
    if (!gTextureManager || !gTextureManager->CurrentList()) return nullptr;
    if (TextureRecord* found = gTextureManager->FindTextureByName(name)) return found;
    auto* record = new (std::nothrow) TextureRecord;
    if (!record) return nullptr;
    if (record->Init(gTextureManager->CurrentList()) != 0) {
        record->Dispose();
        return nullptr;
    }
    record->SetName(name);
    gTextureManager->AssignTransferNumber(record);
    return record;
}

namespace {

// A corner in map units as a model point: a whole coordinate as ScaleImportedPoint scales it,
// any other to the model's precision, so that a corner between whole units stays where its
// planes meet.  False when it lies beyond the model's coordinates.
bool CornerToModel(const double corner[3], FixedVector3* point) {
    constexpr double kWholeSlack = 1e-4;
    std::int32_t whole[3];
    bool fractional[3];
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const double rounded = std::round(corner[axis]);
        fractional[axis] = std::fabs(corner[axis] - rounded) > kWholeSlack;
        whole[axis] = static_cast<std::int32_t>(std::clamp(rounded, -2147483647.0, 2147483647.0));
    }
    if (!ScaleImportedPoint(point, whole[0], whole[1], whole[2])) return false;
    // Model axes: (-map y, map x, map z) x 1.2.
    const double model[3] = {-corner[1] * 1.2, corner[0] * 1.2, corner[2] * 1.2};
    const bool exact[3] = {fractional[1], fractional[0], fractional[2]};
    Fixed* out[3] = {&point->x, &point->y, &point->z};
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        if (!exact[axis]) continue;
        const double fixed = std::round(model[axis] * 65536.0);
        if (std::fabs(fixed) > 2147483647.0) return false;
        *out[axis] = static_cast<Fixed>(fixed);
    }
    return true;
}

// The mesh's vertices and polygons from the ordered corners; the face of each polygon kept
// (a face whose corners fall together in the model's coordinates gives none).  kOutsideModel
// when a point does not fit the model's coordinates, kTooThin when fewer than four faces keep
// an area there, kNoMemory.
BrushRefusal MakeMeshLists(const std::vector<ImportFaceRecord>& faces, K_Array* vertices,
                           K_Array* polygons, std::vector<std::size_t>* faceOfPolygon) {
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const ImportFaceRecord& face = faces[f];
        K_Array* indices = NewArray(0, 2, 4);
        if (!indices) return BrushRefusal::kNoMemory;
        for (std::int32_t c = 0; c < face.CornerCount(); ++c) {
            FixedVector3 point;
            if (!CornerToModel(face.exactCorners[c].data(), &point)) {
                indices->Destroy();
                return BrushRefusal::kOutsideModel;
            }
            std::int32_t index = vertices->FindBytes(&point);
            if (index < 0) {
                index = vertices->Append(&point);
                if (index < 0) {
                    indices->Destroy();
                    return BrushRefusal::kNoMemory;
                }
            }
            const auto index16 = static_cast<std::int16_t>(index);
            const std::int32_t held = indices->Count();
            if (held > 0 && *static_cast<std::int16_t*>(indices->ElementAt(held - 1)) == index16)
                continue;
            if (held > 1 && *static_cast<std::int16_t*>(indices->ElementAt(0)) == index16 &&
                c == face.CornerCount() - 1)
                continue;
            indices->Append(&index16);
        }
        if (indices->Count() < 3) {
            indices->Destroy();
            continue;
        }
        polygons->AppendPointer(indices);
        faceOfPolygon->push_back(f);
    }
    return polygons->Count() >= 4 ? BrushRefusal::kNone : BrushRefusal::kTooThin;
}

void DestroyPolygons(K_Array* polygons) {
    for (std::int32_t i = 0; i < polygons->Count(); ++i)
        static_cast<K_Array*>(polygons->PointerAt(i))->Destroy();
    polygons->Destroy();
}

// The face's alignment as the editor keeps it; the game's tools read a scale of 0 as 1.
QuakeAlignment AlignmentOf(const ImportFaceRecord& face) {
    const auto scale = [](double value) { return value == 0.0 ? 1.0 : value; };
    return {face.offsetX, face.offsetY, static_cast<std::int32_t>(std::lround(face.rotation)),
            scale(face.scaleX), scale(face.scaleY)};
}

// Each polygon keeps its face's plane as read (with its object, not in a surface of its own).
void KeepSourcePlanes(K_ObjectNode* node, const std::vector<ImportFaceRecord>& faces,
                      const std::vector<std::size_t>& faceOfPolygon) {
    for (std::size_t p = 0; p < faceOfPolygon.size(); ++p) {
        SourcePlane plane;
        std::memcpy(plane.points, faces[faceOfPolygon[p]].exact, sizeof plane.points);
        if (node->SetSourcePlane(static_cast<std::int32_t>(p), plane) != kArrayOk) break;
    }
}

void TextureBrush(K_ObjectNode* node, const std::vector<ImportFaceRecord>& faces,
                  const std::vector<std::size_t>& faceOfPolygon) {
    bool oneName = true;
    bool aligned = false;
    for (std::size_t p = 0; p < faceOfPolygon.size(); ++p) {
        const ImportFaceRecord& face = faces[faceOfPolygon[p]];
        if (std::strcmp(face.texture, faces[0].texture) != 0) oneName = false;
        if (!(AlignmentOf(face) == QuakeAlignment{})) aligned = true;
    }
    // One texture for the whole object, unless a face has an alignment of its own to keep: that
    // lives on the face's surface, which then takes its texture too.
    if (oneName && !aligned) {
        if (TextureRecord* texture = FindOrAddImportedTexture(faces[0].texture))
            node->SetTexture(texture, 1);
        return;
    }
    for (std::size_t p = 0; p < faceOfPolygon.size(); ++p) {
        K_Surface* surface = node->GetSurface(static_cast<std::int32_t>(p));
        if (!surface) break;
        const ImportFaceRecord& face = faces[faceOfPolygon[p]];
        if (TextureRecord* texture = FindOrAddImportedTexture(face.texture))
            surface->SetTexture(texture, 1);
        surface->SetQuakeAlignment(AlignmentOf(face));
    }
}

}  // namespace

K_ObjectNode* BuildBrushObject(K_Document* document, std::vector<ImportFaceRecord>& faces,
                               BrushRefusal* refusal) {
    *refusal = ComputeBrushCorners(faces);
    if (*refusal != BrushRefusal::kNone) return nullptr;
    ConvertBracketedAlignments(faces);
    K_Array* vertices = NewArray(0, sizeof(FixedVector3), 8);
    K_Array* polygons = NewArray(0, kPointerSize, 8);
    std::vector<std::size_t> faceOfPolygon;
    if (!vertices || !polygons) {
        if (vertices) vertices->Destroy();
        if (polygons) polygons->Destroy();
        *refusal = BrushRefusal::kNoMemory;
        return nullptr;
    }
    *refusal = MakeMeshLists(faces, vertices, polygons, &faceOfPolygon);
    if (*refusal != BrushRefusal::kNone) {
        vertices->Destroy();
        DestroyPolygons(polygons);
        return nullptr;
    }
    K_ObjectNode* node = NewImportedObject(document);
    if (!node) {
        vertices->Destroy();
        DestroyPolygons(polygons);
        *refusal = BrushRefusal::kNoMemory;
        return nullptr;
    }
    node->InitMesh(vertices, polygons);
    node->SetColour(RgbColor{0xFFFF, 0x8888, 0x8888}, 0xFFFF, 1);
    node->SetLayer(document->LayerAt(0), 1);
    TextureBrush(node, faces, faceOfPolygon);
    KeepSourcePlanes(node, faces, faceOfPolygon);
    // The brush stays a child of the world (or of its entity's group, which takes it next), as
    // the .MAP nests it.  Filed under a brush that holds it, it would be written as part of that
    // brush's entity, or make a world brush hollow.
    document->World()->AddChild(node);
    document->ReceiveCommand(node, kNoticeComing, kCodePlaceObject, 0);
    return node;
}
