// The brushes of the .MAP import: face lines, corners of convex brushes of every shape far from
// the origin (checked against the BSP compiler's own windings), and the meshes they become.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compilers/qbsp/compile_records.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/winding.h"
#include "core/progress.h"
#include "core/stream.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "model/undo.h"
#include "quake/export_command.h"
#include "quake/import_report.h"
#include "quake/map_import.h"
#include "quake/map_import_brush.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "transfer_support.h"

namespace {

using Point = std::array<double, 3>;
using IntPoint = std::array<std::int32_t, 3>;

// A face line through three points.
std::string FaceLine(const IntPoint& a, const IntPoint& b, const IntPoint& c,
                     const std::string& texture = "wall") {
    char line[256];
    std::snprintf(line, sizeof line, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s 0 0 0 1 1", a[0],
                  a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], texture.c_str());
    return line;
}

ImportFaceRecord Face(const std::string& line) {
    ImportFaceRecord face;
    EXPECT_EQ(ParseBrushFaceLine(line.c_str(), &face), 1) << line;
    return face;
}

// The six faces of the box (x1, y1, z1) - (x2, y2, z2), as editors write them: points clockwise
// seen from outside.
std::vector<ImportFaceRecord> BoxFaces(int x1, int y1, int z1, int x2, int y2, int z2,
                                       const std::vector<std::string>& textures = {"wall"}) {
    const auto tex = [&](std::size_t i) { return textures[std::min(i, textures.size() - 1)]; };
    return {Face(FaceLine({x1, 0, 0}, {x1, 1, 0}, {x1, 0, 1}, tex(0))),
            Face(FaceLine({x2, 0, 0}, {x2, 0, 1}, {x2, 1, 0}, tex(1))),
            Face(FaceLine({0, y1, 0}, {0, y1, 1}, {1, y1, 0}, tex(2))),
            Face(FaceLine({0, y2, 0}, {1, y2, 0}, {0, y2, 1}, tex(3))),
            Face(FaceLine({0, 0, z1}, {1, 0, z1}, {0, 1, z1}, tex(4))),
            Face(FaceLine({0, 0, z2}, {0, 1, z2}, {1, 0, z2}, tex(5)))};
}

// A face whose plane has the integer outward normal `n` and passes through `p`, its points
// wound as editors wind them.
ImportFaceRecord PlaneFace(const IntPoint& n, const IntPoint& p) {
    const IntPoint axis = std::abs(n[0]) <= std::abs(n[1]) && std::abs(n[0]) <= std::abs(n[2])
                              ? IntPoint{1, 0, 0}
                          : std::abs(n[1]) <= std::abs(n[2]) ? IntPoint{0, 1, 0}
                                                             : IntPoint{0, 0, 1};
    const auto cross = [](const IntPoint& a, const IntPoint& b) {
        return IntPoint{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                        a[0] * b[1] - a[1] * b[0]};
    };
    const IntPoint u = cross(n, axis), v = cross(n, u);
    IntPoint p1{p[0] + u[0], p[1] + u[1], p[2] + u[2]};
    IntPoint p2{p[0] + v[0], p[1] + v[1], p[2] + v[2]};
    // (p0 - p1) x (p2 - p1) must point out along n.
    const IntPoint a{p[0] - p1[0], p[1] - p1[1], p[2] - p1[2]};
    const IntPoint b{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double c[3] = {double(a[1]) * b[2] - double(a[2]) * b[1],
                         double(a[2]) * b[0] - double(a[0]) * b[2],
                         double(a[0]) * b[1] - double(a[1]) * b[0]};
    if (c[0] * n[0] + c[1] * n[1] + c[2] * n[2] < 0) std::swap(p1, p2);
    return Face(FaceLine(p, p1, p2));
}

// The corners of each face as the BSP compiler's windings find them: the face's plane cut by
// every other face's inside.
std::vector<std::vector<Point>> CompilerCorners(const std::vector<ImportFaceRecord>& faces) {
    std::vector<std::vector<Point>> result;
    const auto plane = [](const ImportFaceRecord& face) {
        BrushPlane p{};
        for (int k = 0; k < 3; ++k)
            p.normal[k] = static_cast<float>(face.normal[k]);
        p.dist = static_cast<float>(face.distance);
        p.type = 3;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(face.normal[k]) == 1.0) p.type = k;
        return p;
    };
    for (std::size_t f = 0; f < faces.size(); ++f) {
        Winding* winding = BaseWindingForPlane(plane(faces[f]));
        for (std::size_t g = 0; g < faces.size() && winding; ++g)
            if (g != f) winding = ClipWinding(winding, plane(faces[g]), false);
        std::vector<Point> corners;
        for (int i = 0; winding && i < winding->numpoints; ++i)
            corners.push_back(
                {winding->points[i][0], winding->points[i][1], winding->points[i][2]});
        ReleaseWinding(winding);
        result.push_back(corners);
    }
    return result;
}

Point CornerUnits(const ImportFaceRecord& face, int i) {
    return {face.corners[i][0] / 10.0, face.corners[i][1] / 10.0, face.corners[i][2] / 10.0};
}

double Distance(const Point& a, const Point& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Every face: corners on its plane within 0.1, wound convexly with (c0 - c1) x (c2 - c1)
// pointing out, and the same corners as the compiler's winding (within its float error).
void ExpectSolid(const std::vector<ImportFaceRecord>& faces, const std::string& what) {
    const auto compiler = CompilerCorners(faces);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const ImportFaceRecord& face = faces[f];
        const int n = face.CornerCount();
        ASSERT_GE(n, 3) << what << " face " << f;
        for (int i = 0; i < n; ++i) {
            const Point c = CornerUnits(face, i);
            const double off = face.normal[0] * c[0] + face.normal[1] * c[1] +
                               face.normal[2] * c[2] - face.distance;
            EXPECT_LE(std::fabs(off), 0.1) << what << " face " << f << " corner " << i;
            // Convex, turning the same way at every corner: the turn faces out (against the
            // inward normal).
            const Point a = CornerUnits(face, (i + n - 1) % n), b = c;
            const Point d = CornerUnits(face, (i + 1) % n);
            const Point u{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
            const Point v{d[0] - b[0], d[1] - b[1], d[2] - b[2]};
            const Point turn{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
            // As a sine: corners closer than the compared tenths may bend an edge a little.
            const double sine =
                (turn[0] * face.normal[0] + turn[1] * face.normal[1] + turn[2] * face.normal[2]) /
                (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]));
            EXPECT_LE(sine, 0.02) << what << " face " << f << " corner " << i;
        }
        // The same corners both ways.
        for (const Point& expected : compiler[f]) {
            double nearest = 1e9;
            for (int i = 0; i < n; ++i)
                nearest = std::min(nearest, Distance(expected, CornerUnits(face, i)));
            EXPECT_LT(nearest, 0.4) << what << " face " << f;
        }
        for (int i = 0; i < n; ++i) {
            double nearest = 1e9;
            for (const Point& expected : compiler[f])
                nearest = std::min(nearest, Distance(expected, CornerUnits(face, i)));
            EXPECT_LT(nearest, 0.2) << what << " face " << f << " corner " << i;
        }
    }
}

// Planes tangent to a sphere of `radius` around `centre`: the four of a tetrahedron, then
// `extra` more of distinct small integer directions, so that every plane bounds a face.
std::vector<ImportFaceRecord> SphereBrush(std::mt19937& random, const IntPoint& centre, int radius,
                                          int extra) {
    std::vector<IntPoint> normals = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    std::uniform_int_distribution<int> component(-3, 3);
    const auto sameDirection = [](const IntPoint& a, const IntPoint& b) {
        const double la = std::hypot(a[0], a[1], a[2]), lb = std::hypot(b[0], b[1], b[2]);
        return (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb) > 0.97;
    };
    while (static_cast<int>(normals.size()) < 4 + extra) {
        const IntPoint n{component(random), component(random), component(random)};
        if (n == IntPoint{0, 0, 0}) continue;
        if (std::none_of(normals.begin(), normals.end(),
                         [&](const IntPoint& m) { return sameDirection(m, n); }))
            normals.push_back(n);
    }
    std::vector<ImportFaceRecord> faces;
    for (const IntPoint& n : normals) {
        const double length = std::hypot(n[0], n[1], n[2]);
        const IntPoint p{centre[0] + static_cast<int>(std::lround(radius * n[0] / length)),
                         centre[1] + static_cast<int>(std::lround(radius * n[1] / length)),
                         centre[2] + static_cast<int>(std::lround(radius * n[2] / length))};
        faces.push_back(PlaneFace(n, p));
    }
    return faces;
}

class MapImportBrushTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        gTextureManager->BeginDocument(nullptr, document_->TextureList(0));
    }
    void TearDown() override {
        gTextureManager->EndDocument(nullptr);
        DocumentTest::TearDown();
    }
};

TEST(ParseBrushFaceLineTest, ReadsPointsNameAndValuesInEveryWriting) {
    struct Case {
        const char* line;
        int parsed;
        IntPoint first;
        const char* texture;
    };
    const Case cases[] = {
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) WALL 0 0 0 1 1", 1, {1, 2, 3}, "wall"},
        {"(1,2,3)(4,5,6)(7,8,9) tex\t0\t0\t0\t1\t1", 1, {1, 2, 3}, "tex"},
        {"( 12.75 -2.5 3.000000 ) ( 4 5 6 ) ( 7 8 9 ) *lava1 0 0 0 1.000000 1.000000",
         1,
         {12, -2, 3},
         "*lava1"},
        // Extra numbers, and the bracketed texture axes of newer editors, keep the plane.
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) t 0 0 0 1 1 0 0 0", 1, {1, 2, 3}, "t"},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1", 1, {1, 2, 3}, "t"},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) t x y z w v", 1, {1, 2, 3}, "t"},
        {"( 1e12 -1e12 nan ) ( 4 5 6 ) ( 7 8 9 ) t 0 0 0 1 1",
         1,
         {2147483647, -2147483647 - 1, 0},
         "t"},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) averyveryverylongtexturename 0 0 0 1 1",
         1,
         {1, 2, 3},
         "averyveryverylongt"},
        // Something missing.
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) t 0 0 0 1", 0, {}, ""},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 ) t 0 0 0 1 1", 0, {}, ""},
        {"( 1 2 3 ) ( 4 5 6 ) 7 8 9 t 0 0 0 1 1", 0, {}, ""},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 )", 0, {}, ""},
        {"(", 0, {}, ""},
    };
    for (const Case& c : cases) {
        ImportFaceRecord face;
        EXPECT_EQ(ParseBrushFaceLine(c.line, &face), c.parsed) << c.line;
        if (!c.parsed) continue;
        EXPECT_EQ((IntPoint{face.points[0][0], face.points[0][1], face.points[0][2]}), c.first)
            << c.line;
        EXPECT_STREQ(face.texture, c.texture) << c.line;
    }
}

// The box 0 - 64 on every axis with face `index` (0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z) given as
// `line`, its corners found and its bracketed axes converted.
std::vector<ImportFaceRecord> BoxWithFace(int index, const std::string& line) {
    auto faces = BoxFaces(0, 0, 0, 64, 64, 64);
    faces[static_cast<std::size_t>(index)] = Face(line);
    EXPECT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone) << line;
    ConvertBracketedAlignments(faces);
    return faces;
}

TEST(ConvertBracketedAlignmentsTest, AxesAClassicAlignmentReproducesOnTheFaceBecomeIt) {
    // The -x wall, whose projection's axes are y and -z; the +x wall; the top, whose axes are x
    // and -y.  An axis may leave the projection's plane: moved along the face's normal into it,
    // it gives the same coordinates on the face, and the offset takes up the difference.
    const std::string wall = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall ";
    const std::string east = "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) wall ";
    const std::string top = "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) wall ";
    struct Case {
        int index;
        std::string line;
        QuakeAlignment alignment;
    };
    const Case cases[] = {
        {0, wall + "[ 0 1 0 16 ] [ 0 0 -1 8 ] 0 1 1", {16, 8, 0, 1.0, 1.0}},
        {0, wall + "[ 0 1 0 -3 ] [ 0 0 -1 250 ] 0 2 0.5", {-3, 250, 0, 2.0, 0.5}},
        {0, wall + "[ 2 1 0 16 ] [ 0.5 0 -1 8 ] 0 1 1", {16, 8, 0, 1.0, 1.0}},
        {1, east + "[ 0.5 1 0 8 ] [ 0 0 -1 4 ] 0 1 1", {40, 4, 0, 1.0, 1.0}},
        {5, top + "[ 0 1 0 0 ] [ 1 0 0 0 ] 90 1 1", {0, 0, 90, 1.0, 1.0}},
        {5, top + "[ 0.866025 0.5 0 0 ] [ 0.5 -0.866025 0 0 ] 30 1 1", {0, 0, 30, 1.0, 1.0}},
        {5, top + "[ 1 0 0.5 0 ] [ 0 -1 -0.25 4 ] 0 2 0.5", {16, -28, 0, 2.0, 0.5}},
        // A half turn is both scales negated; one axis flipped is one negative scale.
        {5, top + "[ -1 0 0 0 ] [ 0 1 0 0 ] 180 1 1", {0, 0, 0, -1.0, -1.0}},
        {5, top + "[ -1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1", {0, 0, 0, -1.0, 1.0}},
        // A hundred texels a unit: the compiler cuts the face into 29 x 29 pieces.
        {0, wall + "[ 0 100 0 0 ] [ 0 0 -100 0 ] 0 1 1", {0, 0, 0, 0.01, 0.01}},
    };
    for (const Case& c : cases) {
        const ImportFaceRecord face =
            BoxWithFace(c.index, c.line)[static_cast<std::size_t>(c.index)];
        EXPECT_FALSE(face.axesNotHeld) << c.line;
        EXPECT_FALSE(face.placedNear) << c.line;
        EXPECT_EQ(face.offsetX, c.alignment.offsetX) << c.line;
        EXPECT_EQ(face.offsetY, c.alignment.offsetY) << c.line;
        EXPECT_EQ(face.rotation, c.alignment.rotation) << c.line;
        EXPECT_EQ(face.scaleX, c.alignment.scaleX) << c.line;
        EXPECT_EQ(face.scaleY, c.alignment.scaleY) << c.line;
    }
}

TEST(ConvertBracketedAlignmentsTest, ASlopedFacesAxesTakeItsProjectionsScale) {
    // The roof z = 64 + x / 2 over the box: s = x + z / 2 is 1.25 x + 32 on it, which the
    // projection onto the floor gives with a scale of 0.8 and an offset of 32.
    auto faces = BoxFaces(0, 0, 0, 64, 64, 128);
    faces[5] = Face("( 0 0 64 ) ( 0 64 64 ) ( 64 0 96 ) wall [ 1 0 0.5 0 ] [ 0 -1 0 0 ] 0 1 1");
    ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone);
    ConvertBracketedAlignments(faces);
    EXPECT_FALSE(faces[5].axesNotHeld);
    EXPECT_EQ(faces[5].offsetX, 32);
    EXPECT_EQ(faces[5].scaleX, 0.8);
    EXPECT_EQ(faces[5].scaleY, 1.0);
    // Along the slope at its own length: s = 1.118034 x + 28.62 on the roof, which a scale of
    // 0.894427 and a whole offset place within half a texel.
    faces[5] = Face(
        "( 0 0 64 ) ( 0 64 64 ) ( 64 0 96 ) wall [ 0.894427 0 0.447214 0 ] "
        "[ 0 -1 0 0 ] 0 1 1");
    ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone);
    ConvertBracketedAlignments(faces);
    EXPECT_FALSE(faces[5].axesNotHeld);
    EXPECT_TRUE(faces[5].placedNear);
    EXPECT_EQ(faces[5].offsetX, 29);
    EXPECT_EQ(faces[5].scaleX, 0.8944);
}

// How far, in texels, the face's texture lies from its bracketed axes at its worst corner under
// the classic record it was given, as the compiler maps a face line: its plane's axial projection
// turned by the rotation, each axis divided by its scale, plus the offsets.
double RecordMissAtCorners(const ImportFaceRecord& face) {
    constexpr double kProjectionAxes[6][2][3] = {{{1, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {0, -1, 0}},
                                                 {{0, 1, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, -1}},
                                                 {{1, 0, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}};
    const int row = FaceLineTextureAxisRow(face.exact);
    if (row < 0) return INFINITY;
    const double turn = face.rotation * std::numbers::pi / 180;
    const double* bracket[2] = {face.axisS, face.axisT};
    const double scale[2] = {face.scaleX, face.scaleY};
    const int offset[2] = {face.offsetX, face.offsetY};
    const int sv = kProjectionAxes[row][0][0] != 0 ? 0 : 1,
              tv = kProjectionAxes[row][1][1] != 0 ? 1 : 2;
    double worst = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const double* a = kProjectionAxes[row][axis];
        double turned[3] = {a[0], a[1], a[2]};
        turned[sv] = std::cos(turn) * a[sv] - std::sin(turn) * a[tv];
        turned[tv] = std::sin(turn) * a[sv] + std::cos(turn) * a[tv];
        for (const auto& c : face.exactCorners) {
            double written = offset[axis], wanted = bracket[axis][3];
            for (int k = 0; k < 3; ++k) {
                written += turned[k] / scale[axis] * c[k];
                wanted += bracket[axis][k] * c[k];
            }
            worst = std::max(worst, std::fabs(written - wanted));
        }
    }
    return worst;
}

TEST(ConvertBracketedAlignmentsTest, AxesNoRecordHoldsExactlyTakeTheNearestWithinATexel) {
    const std::string wall = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall ";
    const std::string top = "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) wall ";
    struct Case {
        int index;
        std::string line;
        QuakeAlignment alignment;
        bool near;  // else exact, with more decimals than a thousandth
        // The brush's other faces; none: the face in place of one of the box's.
        std::vector<ImportFaceRecord> others = {};
    };
    const Case cases[] = {
        // An offset of a fraction is rounded; a scale of four decimals keeps them.
        {0, wall + "[ 0 1 0 -3.6 ] [ 0 0 -1 250.4 ] 0 2 0.5", {-4, 250, 0, 2.0, 0.5}, true},
        {5, top + "[ 1 0 0 0 ] [ 0 -1 0 0 ] 0 0.0625 1", {0, 0, 0, 0.0625, 1.0}, false},
        {5, top + "[ 1 0 0 0.4 ] [ 0 -1 0 7.25 ] 0 0.9417 1", {0, 7, 0, 0.9417, 1.0}, true},
        // A turn of no whole degree takes the nearest whole one.
        {5,
         top + "[ 0.92388 0.382683 0 0 ] [ 0.382683 -0.92388 0 0 ] 22.5 1 1",
         {0, 0, 22, 1.0, 1.0},
         true},
        // A sloped face whose axes are skewed on it: the one record within a texel (0.998 at the
        // worst corner) needs a fourth decimal of its t scale, which places the texture nearer by
        // less than the hundredth that another decimal must gain, and is taken all the same over
        // the thousandth's scale, 1.002 texels off.
        {0,
         "( 48 754 66 ) ( 34 768 16 ) ( 31 765 16 ) wall [ 0.673318 0.673318 -0.305428 "
         "-0.27801514 ] [ -0.21597 -0.21597 -0.952215 -19.454681 ] 228.80205 1 1",
         {-408, -218, 2, 0.8149, 1.0296},
         true,
         {PlaneFace({0, 0, -1}, {0, 0, 16}), PlaneFace({0, 0, 1}, {0, 0, 66}),
          PlaneFace({11, 17, 0}, {34, 768, 0}), PlaneFace({-11, -17, 0}, {48, 754, 0}),
          PlaneFace({-1, 1, 0}, {0, 760, 0})}},
    };
    for (const Case& c : cases) {
        std::vector<ImportFaceRecord> faces = c.others;
        faces.insert(faces.begin(), Face(c.line));
        if (c.others.empty())
            faces = BoxWithFace(c.index, c.line);
        else {
            ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone) << c.line;
            ConvertBracketedAlignments(faces);
        }
        const ImportFaceRecord& face = faces[static_cast<std::size_t>(c.index)];
        EXPECT_FALSE(face.axesNotHeld) << c.line;
        EXPECT_EQ(face.placedNear, c.near) << c.line;
        EXPECT_EQ(face.offsetX, c.alignment.offsetX) << c.line;
        EXPECT_EQ(face.offsetY, c.alignment.offsetY) << c.line;
        EXPECT_NEAR(face.rotation, c.alignment.rotation, 1) << c.line;
        EXPECT_NEAR(face.scaleX, c.alignment.scaleX, 0.001) << c.line;
        EXPECT_NEAR(face.scaleY, c.alignment.scaleY, 0.001) << c.line;
        EXPECT_LT(RecordMissAtCorners(face), 1.0) << c.line;
    }
}

// Walls turned 45 degrees far from the origin, their outer face x + y = d between x - y = e0 and
// e1, its axes in brackets as editors write them (scale 1, offsets -32 and 32).  Each scale near
// the axes' 1 / 1.414214 moves the best whole offset by its own fraction over thousands of
// units: one of them, and one only, places the texture exactly, which is taken.  The texture
// is checked as the compiler reads the record, at the corners its windings find.
TEST(ConvertBracketedAlignmentsTest, TheRecordNearestAtEveryCornerIsTaken) {
    const struct {
        int d, e0, e1;
        QuakeAlignment alignment;
    } walls[] = {
        {-4000, 1312, 1408, {-2861, 32, 0, -0.707, 1.0}},
        {-3848, 3056, 3120, {-2753, 32, 0, -0.7071, 1.0}},
        {-3800, -2576, -2512, {-2719, 32, 0, -0.70711, 1.0}},
        {-3800, 2432, 2496, {-2719, 32, 0, -0.707107, 1.0}},
        {-3240, 3120, 3376, {-2323, 32, 0, -0.70711, 1.0}},
    };
    for (const auto& w : walls) {
        SCOPED_TRACE(w.d);
        char outer[200];
        std::snprintf(outer, sizeof outer,
                      "( %d 1 0 ) ( %d 0 0 ) ( %d 0 1 ) wall [ 0.707107 -0.707107 0 -32 ] "
                      "[ 0 0 -1 32 ] 0 1 1",
                      w.d - 1, w.d, w.d);
        std::vector<ImportFaceRecord> faces = {Face(outer),
                                               PlaneFace({-1, -1, 0}, {w.d - 16, 0, 0}),
                                               PlaneFace({1, -1, 0}, {w.e1, 0, 0}),
                                               PlaneFace({-1, 1, 0}, {w.e0, 0, 0}),
                                               PlaneFace({0, 0, -1}, {0, 0, 0}),
                                               PlaneFace({0, 0, 1}, {0, 0, 64})};
        ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone);
        const std::vector<Point> corners = CompilerCorners(faces)[0];
        ConvertBracketedAlignments(faces);
        const ImportFaceRecord& face = faces[0];
        EXPECT_FALSE(face.axesNotHeld);
        EXPECT_FALSE(face.placedNear);
        EXPECT_EQ((QuakeAlignment{face.offsetX, face.offsetY, static_cast<int>(face.rotation),
                                  face.scaleX, face.scaleY}),
                  w.alignment);
        // The face leans toward x as much as toward y: the compiler takes the x projection,
        // whose axes are y and -z.
        ASSERT_EQ(corners.size(), 4u);
        for (const Point& p : corners) {
            const float s = static_cast<float>(1 / face.scaleX),
                        t = static_cast<float>(-1 / face.scaleY);
            EXPECT_NEAR(s * p[1] + face.offsetX, 0.707107 * (p[0] - p[1]) - 32, 0.01);
            EXPECT_NEAR(t * p[2] + face.offsetY, 32 - p[2], 0.01);
        }
    }
}

TEST(ConvertBracketedAlignmentsTest, AxesNoClassicAlignmentReproducesKeepTheDefault) {
    const std::string wall = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall ";
    const std::string top = "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) wall ";
    const struct {
        int index;
        std::string line;
    } cases[] = {
        // An axis across the face, axes not at right angles on it.
        {0, wall + "[ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1"},
        {5, top + "[ 1 0 0 0 ] [ 0.707107 -0.707107 0 0 ] 0 1 1"},
        // Numbers that are not finite, or that no written line holds: an axis of 1e-300 is a
        // scale of 1e300, and one of 1e300 an offset far past 16 bits.
        {0, wall + "[ nan 1 0 16 ] [ 0 0 -1 8 ] 0 1 1"},
        {0, wall + "[ 0 1 0 inf ] [ 0 0 -1 -inf ] 0 1 1"},
        {0, wall + "[ 0 1 0 1e999 ] [ 0 0 -1 8 ] 0 1 1"},
        {0, wall + "[ 0 1 0 16 ] [ 0 0 -1 8 ] 0 nan 1"},
        {0, wall + "[ 1e-300 1 0 16 ] [ 0 0 -1e-300 8 ] 0 1 1"},
        {0, wall + "[ 0 1e300 0 1e300 ] [ 0 0 -1e300 8 ] 0 1 1"},
        {0, wall + "[ 0 1 0 40000 ] [ 0 0 -1 8 ] 0 1 1"},
        // Records the compiler cannot build: texels too small for it to cut the face (axes
        // 1,000 to 100,000 units long, scales 0.001 to 0.00001), on either axis.
        {0, wall + "[ 0 1000 0 0.5 ] [ 0 0 -1000 0.5 ] 0 1 1"},
        {0, wall + "[ 0 10000 0 0.5 ] [ 0 0 -10000 0.5 ] 0 1 1"},
        {0, wall + "[ 0 100000 0 0.5 ] [ 0 0 -100000 0.5 ] 0 1 1"},
        {0, wall + "[ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 0.0001"},
    };
    for (const auto& c : cases) {
        const ImportFaceRecord face =
            BoxWithFace(c.index, c.line)[static_cast<std::size_t>(c.index)];
        EXPECT_TRUE(face.axesNotHeld) << c.line;
        const QuakeAlignment alignment{face.offsetX, face.offsetY,
                                       static_cast<std::int32_t>(face.rotation), face.scaleX,
                                       face.scaleY};
        EXPECT_EQ(alignment, QuakeAlignment{}) << c.line;
    }
    // Texels the compiler can cut, on a face so large that its pieces would outnumber the faces
    // a level holds.
    auto faces = BoxFaces(0, 0, 0, 4096, 4096, 4096);
    faces[0] = Face(wall + "[ 0 100 0 0 ] [ 0 0 -100 0 ] 0 1 1");
    ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone);
    ConvertBracketedAlignments(faces);
    EXPECT_TRUE(faces[0].axesNotHeld);
    // A bracket left open, or an axis short of a number, is a line that cannot be read.
    ImportFaceRecord face;
    EXPECT_EQ(ParseBrushFaceLine((wall + "[ 0 1 0 16 [ 0 0 -1 8 ] 0 1 1").c_str(), &face), 0);
    EXPECT_EQ(ParseBrushFaceLine((wall + "[ 0 1 0 ] [ 0 0 -1 8 ] 0 1 1").c_str(), &face), 0);
    EXPECT_EQ(ParseBrushFaceLine((wall + "[ 0 1 0 16 ] [ 0 0 -1 8 ] 0 1").c_str(), &face), 0);
}

TEST_F(MapImportBrushTest, ACubeIsEightSharedVerticesAndSixOutwardQuads) {
    auto faces = BoxFaces(-16, -16, 0, 16, 16, 32);
    BrushRefusal refusal;
    K_ObjectNode* node = BuildBrushObject(document_, faces, &refusal);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsMesh());
    ASSERT_EQ(node->MeshVertices()->Count(), 8);
    ASSERT_EQ(node->MeshPolygons()->Count(), 6);
    const auto* vertices = static_cast<const FixedVector3*>(node->MeshVertices()->Data());
    for (std::int32_t p = 0; p < 6; ++p) {
        auto* indices = static_cast<K_Array*>(node->MeshPolygons()->PointerAt(p));
        ASSERT_EQ(indices->Count(), 4);
        const auto* index = static_cast<const std::int16_t*>(indices->Data());
        // (c0 - c1) x (c2 - c1) points away from the cube's centre (which lies at model z 19.2).
        double c[3][3];
        for (int k = 0; k < 3; ++k) {
            c[k][0] = vertices[index[k]].x / 65536.0;
            c[k][1] = vertices[index[k]].y / 65536.0;
            c[k][2] = vertices[index[k]].z / 65536.0;
        }
        const double u[3] = {c[0][0] - c[1][0], c[0][1] - c[1][1], c[0][2] - c[1][2]};
        const double v[3] = {c[2][0] - c[1][0], c[2][1] - c[1][1], c[2][2] - c[1][2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        const double out = n[0] * c[1][0] + n[1] * c[1][1] + n[2] * (c[1][2] - 19.2);
        EXPECT_GT(out, 0) << "polygon " << p;
    }
    EXPECT_EQ(node->GetColour(2), (RgbColor{0xFFFF, 0x8888, 0x8888}));
    EXPECT_EQ(node->Parent(), World());
    EXPECT_EQ(node->GetLayer(), Layer(0));
}

TEST_F(MapImportBrushTest, OneNameTexturesTheObjectAndSeveralTextureEachSurface) {
    auto same = BoxFaces(0, 0, 0, 32, 32, 32, {"rock"});
    BrushRefusal refusal;
    K_ObjectNode* one = BuildBrushObject(document_, same, &refusal);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->GetTexture(2), nullptr);
    EXPECT_STREQ(one->GetTexture(2)->Name(), "rock");

    auto mixed = BoxFaces(64, 0, 0, 96, 32, 32, {"rock", "rock", "sky1", "rock", "rock", "rock"});
    K_ObjectNode* two = BuildBrushObject(document_, mixed, &refusal);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetTexture(2), nullptr);
    EXPECT_STREQ(two->GetSurface(2)->GetTexture(2)->Name(), "sky1");
    EXPECT_STREQ(two->GetSurface(0)->GetTexture(2)->Name(), "rock");
    // Both brushes share the one "rock" record of the document.
    EXPECT_EQ(two->GetSurface(0)->GetTexture(2), one->GetTexture(2));
    EXPECT_EQ(document_->TextureList(0)->Count(), 2);
}

TEST_F(MapImportBrushTest, AFacesAlignmentIsKeptOnItsSurface) {
    auto faces = BoxFaces(0, 0, 0, 32, 32, 32, {"rock"});
    faces[2] = Face("( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) rock 16 -8 30 2.0 0.5");
    ASSERT_EQ(faces[2].scaleY, 0.5);
    BrushRefusal refusal;
    K_ObjectNode* node = BuildBrushObject(document_, faces, &refusal);
    ASSERT_NE(node, nullptr);
    std::int32_t aligned = 0;
    for (std::int32_t p = 0; p < 6; ++p) {
        K_Surface* surface = node->GetSurface(p);
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(surface->GetTexture(2), nullptr) << p;
        EXPECT_STREQ(surface->GetTexture(2)->Name(), "rock");
        const QuakeAlignment alignment = surface->GetQuakeAlignment();
        const bool plain = alignment == QuakeAlignment{};
        aligned += !plain;
        EXPECT_TRUE(plain || alignment == (QuakeAlignment{16, -8, 30, 2.0, 0.5})) << p;
    }
    EXPECT_EQ(aligned, 1);
}

TEST_F(MapImportBrushTest, BrushesThatCloseNoSolidAreRefused) {
    struct Case {
        const char* what;
        std::vector<ImportFaceRecord> faces;
        BrushRefusal refusal;
        const char* text;
    };
    auto open = BoxFaces(0, 0, 0, 32, 32, 32);
    open.erase(open.begin() + 4, open.end());  // no floor, no ceiling
    auto collinear = BoxFaces(0, 0, 0, 32, 32, 32);
    collinear[2] = Face("( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) wall 0 0 0 1 1");
    std::vector<ImportFaceRecord> many;
    for (int i = 0; i < 257; ++i)
        many.push_back(BoxFaces(0, 0, 0, 32, 32, 32)[i % 6]);
    // A slab 0.001 units thick: its sides' corners fall together.
    auto sliver = BoxFaces(0, 0, 0, 64, 64, 32);
    sliver[1] = Face("( 0.001 0 0 ) ( 0.001 0 1 ) ( 0.001 1 0 ) wall 0 0 0 1 1");
    // Numbers that are not finite: the compiler refuses them, and read as 0 they would move
    // the plane.
    std::vector<std::pair<const char*, std::vector<ImportFaceRecord>>> notFinite;
    for (const char* number : {"inf", "nan", "-nan", "1e999", "-INF"}) {
        auto faces = BoxFaces(0, 0, 0, 32, 32, 32);
        faces[1] =
            Face(std::string("( 32 0 0 ) ( 32 0 1 ) ( 32 ") + number + " 0 ) wall 0 0 0 1 1");
        notFinite.emplace_back(number, faces);
    }
    // 30000 map units are 36000 model units: past what a model coordinate holds.
    auto far = BoxFaces(30000, 0, 0, 30064, 64, 64);
    Case cases[] = {
        {"open box", open, BrushRefusal::kNotClosed,
         "brush refused: its faces do not close a solid"},
        {"collinear points", collinear, BrushRefusal::kCollinear,
         "brush refused: a face's points lie on one line"},
        {"257 faces", many, BrushRefusal::kTooManyFaces, "brush of more than 256 faces refused"},
        {"sliver", sliver, BrushRefusal::kNotClosed,
         "brush refused: its faces do not close a solid"},
        {"out of range", far, BrushRefusal::kOutsideModel,
         "brush refused: it lies beyond the model's coordinates"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const auto& [number, faces] : notFinite)
        all.push_back({number, faces, BrushRefusal::kNotFinite,
                       "brush refused: a plane point is not a finite number"});
    for (Case& c : all) {
        BrushRefusal refusal = BrushRefusal::kNone;
        EXPECT_EQ(BuildBrushObject(document_, c.faces, &refusal), nullptr) << c.what;
        EXPECT_EQ(refusal, c.refusal) << c.what;
        EXPECT_STREQ(BrushRefusalText(refusal), c.text) << c.what;
    }
    EXPECT_EQ(World()->ChildCount(), 0);
}

// A round prism of `sides` sides of `radius` around the z axis from 0 to 128, its corners cut
// to whole units as editors write them: some sides fall onto one line, some turn slightly
// inwards, and some planes then pass outside the others.
std::vector<ImportFaceRecord> RoundPrismFaces(int sides, int radius) {
    const auto corner = [&](int i, int z) {
        const double angle = 2 * std::numbers::pi * (i % sides) / sides;
        return IntPoint{static_cast<int>(std::lround(radius * std::cos(angle))),
                        static_cast<int>(std::lround(radius * std::sin(angle))), z};
    };
    std::vector<ImportFaceRecord> faces;
    for (int i = 0; i < sides; ++i)
        faces.push_back(Face(FaceLine(corner(i, 128), corner(i + 1, 0), corner(i, 0))));
    faces.push_back(Face(FaceLine(corner(0, 0), corner(1, 0), corner(2, 0))));
    faces.push_back(Face(FaceLine(corner(2, 128), corner(1, 128), corner(0, 128))));
    return faces;
}

// Each edge of the mesh's polygons is the edge of exactly one other polygon, run the other way.
void ExpectClosedMesh(K_ObjectNode* node) {
    std::map<std::pair<std::int16_t, std::int16_t>, int> edges;
    for (std::int32_t p = 0; p < node->MeshPolygons()->Count(); ++p) {
        const auto* indices = static_cast<K_Array*>(node->MeshPolygons()->PointerAt(p));
        const auto* index = static_cast<const std::int16_t*>(indices->Data());
        for (std::int32_t i = 0; i < indices->Count(); ++i)
            ++edges[{index[i], index[(i + 1) % indices->Count()]}];
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
}

// The compiler leaves out a plane that only touches the solid or repeats an earlier one: so
// does the import, and keeps the brush.
TEST_F(MapImportBrushTest, PlanesThatAddNoFaceAreLeftOut) {
    auto outside = BoxFaces(0, 0, 0, 32, 32, 32);
    outside.push_back(PlaneFace({1, 1, 0}, {200, 200, 0}));
    auto alongEdge = BoxFaces(0, 0, 0, 32, 32, 32);
    alongEdge.insert(alongEdge.begin() + 2, PlaneFace({1, 1, 0}, {32, 32, 0}));
    auto atCorner = BoxFaces(0, 0, 0, 32, 32, 32);
    atCorner.push_back(PlaneFace({1, 1, 1}, {32, 32, 32}));
    auto repeated = BoxFaces(0, 0, 0, 32, 32, 32);
    repeated.push_back(Face("( 32 5 7 ) ( 32 5 8 ) ( 32 6 7 ) wall 0 0 0 1 1"));
    for (auto* faces : {&outside, &alongEdge, &atCorner, &repeated}) {
        BrushRefusal refusal = BrushRefusal::kNotClosed;
        K_ObjectNode* node = BuildBrushObject(document_, *faces, &refusal);
        ASSERT_NE(node, nullptr) << BrushRefusalText(refusal);
        EXPECT_EQ(node->MeshVertices()->Count(), 8);
        EXPECT_EQ(node->MeshPolygons()->Count(), 6);
        EXPECT_EQ(faces->size(), 6u);
        ExpectClosedMesh(node);
    }
    // Of 110 sides of radius 256, 22 lie on their neighbour's plane and 4 pass outside the
    // others; of 126, 14 and 16.  130 planes are more than the 128 an import once took.
    const struct {
        int sides, radius, kept;
    } prisms[] = {{110, 256, 86}, {126, 256, 98}, {128, 8000, 130}};
    for (const auto& [sides, radius, kept] : prisms) {
        auto prism = RoundPrismFaces(sides, radius);
        BrushRefusal refusal = BrushRefusal::kNotClosed;
        K_ObjectNode* node = BuildBrushObject(document_, prism, &refusal);
        ASSERT_NE(node, nullptr) << sides << " sides: " << BrushRefusalText(refusal);
        EXPECT_EQ(node->MeshPolygons()->Count(), kept) << sides;
        ExpectClosedMesh(node);
    }
}

TEST_F(MapImportBrushTest, CornersKeepTheirFractionsInTheMesh) {
    // The +x face at 12.94 (15.528 model units), and a slab half a unit thick: corners between
    // whole units stay where their planes meet.
    auto faces = BoxFaces(0, 0, 0, 32, 32, 32);
    faces[1] = Face("( 12.94 0 0 ) ( 12.94 0 1 ) ( 12.94 1 0 ) wall 0 0 0 1 1");
    auto slab = BoxFaces(0, 0, 0, 64, 64, 32);
    slab[1] = Face("( 0.5 0 0 ) ( 0.5 0 1 ) ( 0.5 1 0 ) wall 0 0 0 1 1");
    for (const auto& [brush, x] : {std::pair{&faces, 12.94}, std::pair{&slab, 0.5}}) {
        BrushRefusal refusal;
        K_ObjectNode* node = BuildBrushObject(document_, *brush, &refusal);
        ASSERT_NE(node, nullptr) << x;
        std::int32_t highest = INT32_MIN;
        for (std::int32_t i = 0; i < node->MeshVertices()->Count(); ++i)
            highest = std::max(highest,
                               static_cast<const FixedVector3*>(node->MeshVertices()->Data())[i].y);
        EXPECT_EQ(highest, std::lround(x * 1.2 * 65536)) << x;
        // Whole coordinates scale as they always did.
        FixedVector3 origin;
        ScaleImportedPoint(&origin, 0, 0, 0);
        EXPECT_GE(node->MeshVertices()->FindBytes(&origin), 0) << x;
    }
}

TEST_F(MapImportBrushTest, EverySurfaceKeepsItsFacesPlaneAsRead) {
    auto faces = BoxFaces(0, 0, 0, 32, 64, 64);
    faces[5] = Face("( 0 0 10 ) ( 0 64 10 ) ( 64 0 37.5 ) wall 0 0 0 1 1");
    BrushRefusal refusal;
    K_ObjectNode* node = BuildBrushObject(document_, faces, &refusal);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->PolygonCount(), 6);
    for (std::int32_t p = 0; p < 6; ++p) {
        SourcePlane plane;
        ASSERT_TRUE(node->GetSourcePlane(p, &plane)) << p;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(plane.points[i][k], faces[p].exact[i][k]) << p;
        // The object keeps the plane: a face of the object's texture needs no surface.
        EXPECT_EQ(node->FindSurface(p), nullptr) << p;
    }
    SourcePlane last;
    ASSERT_TRUE(node->GetSourcePlane(5, &last));
    EXPECT_EQ(last.points[2][2], 37.5);
}

TEST(ComputeBrushCornersTest, ConvexBrushesOfEveryShapeFarOutMatchTheCompilersWindings) {
    std::mt19937 random(38);
    std::uniform_int_distribution<int> far(-4000, 4000);
    for (int extra = 0; extra <= 36; ++extra) {
        const IntPoint centre{far(random), far(random), far(random)};
        auto faces = SphereBrush(random, centre, 96 + 8 * extra, extra);
        const std::string what = std::to_string(faces.size()) + " planes at " +
                                 std::to_string(centre[0]) + " " + std::to_string(centre[1]) + " " +
                                 std::to_string(centre[2]);
        ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone) << what;
        ExpectSolid(faces, what);
    }
    // Wedges and bevelled boxes: planes meeting at four and more per corner.
    const int x = 3000, y = -3500, z = 1000;
    std::vector<std::vector<ImportFaceRecord>> shapes;
    auto wedge = BoxFaces(x, y, z, x + 128, y + 64, z + 64);
    wedge[5] = PlaneFace({0, 1, 2}, {x, y, z + 64});  // the roof slopes down to the +y edge
    shapes.push_back(wedge);
    auto bevelled = BoxFaces(x, y, z, x + 128, y + 128, z + 128);
    bevelled.push_back(PlaneFace({1, 1, 0}, {x + 128, y + 96, z}));
    bevelled.push_back(PlaneFace({-1, 0, 1}, {x, y, z + 112}));
    bevelled.push_back(PlaneFace({1, -1, 1}, {x + 128, y, z + 100}));
    shapes.push_back(bevelled);
    auto tetra = std::vector<ImportFaceRecord>{
        PlaneFace({0, 0, -1}, {x, y, z}), PlaneFace({-1, 0, 0}, {x, y, z}),
        PlaneFace({0, -1, 0}, {x, y, z}), PlaneFace({1, 1, 1}, {x + 50, y, z})};
    shapes.push_back(tetra);
    for (auto& shape : shapes) {
        ASSERT_EQ(ComputeBrushCorners(shape), BrushRefusal::kNone);
        ExpectSolid(shape, std::to_string(shape.size()) + "-plane shape");
    }
}

TEST_F(MapImportBrushTest, ABevelledBoxFarOutKeepsNoCutCorner) {
    // A 128-unit box at (4000, 4000, 0) with its (+x, +y) edge bevelled 32 units deep.
    auto faces = BoxFaces(3936, 3936, 0, 4064, 4064, 128);
    faces.push_back(PlaneFace({1, 1, 0}, {4064, 4032, 0}));
    BrushRefusal refusal;
    K_ObjectNode* node = BuildBrushObject(document_, faces, &refusal);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->MeshVertices()->Count(), 10);
    EXPECT_EQ(node->MeshPolygons()->Count(), 7);
    FixedVector3 cut;
    ScaleImportedPoint(&cut, 4064, 4064, 0);
    EXPECT_LT(node->MeshVertices()->FindBytes(&cut), 0);
}

TEST(ComputeBrushCornersTest, NearlyParallelPlanesGiveNoStrayCorners) {
    // The floor tilted by one unit over 30000: it meets the ceiling only far outside, and its
    // corners round to the floor's.
    auto faces = BoxFaces(0, 0, 0, 64, 64, 64);
    faces[4] = PlaneFace({1, 0, -30000}, {0, 0, 0});
    ASSERT_EQ(ComputeBrushCorners(faces), BrushRefusal::kNone);
    for (const ImportFaceRecord& face : faces) {
        EXPECT_EQ(face.CornerCount(), 4);
        for (int i = 0; i < face.CornerCount(); ++i)
            EXPECT_TRUE(face.corners[i][2] == 0 || face.corners[i][2] == 640);
    }
}

// ---- imported faces written back ----

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at)
        ++count;
    return count;
}

class ImportedFaceExportTest : public DocumentTest {
protected:
    QuakeImportReport Import(const std::string& text) {
        gTextureManager->BeginDocument(nullptr, document_->TextureList(0));
        QuakeMapReader reader(document_);
        EXPECT_EQ(reader.Read(text.data(), text.size()), 0);
        gTextureManager->EndDocument(nullptr);
        return reader.Report();
    }
    // The .MAP text of the test's document, or of `document`.
    std::string Export(K_Document* document = nullptr) {
        K_Stream* stream = new K_Stream;
        stream->Init(kStreamWriting);
        EXPECT_EQ(OpenProgress(), 0);
        EXPECT_EQ(WriteQuakeMap(document ? document : document_, stream), 0);
        CloseProgress();
        std::string text(reinterpret_cast<const char*>(stream->Bytes()), stream->Length());
        stream->Destroy();
        return text;
    }
    // The nine numbers of every face line.
    static std::vector<std::array<double, 9>> FaceLinePoints(const std::string& map) {
        std::vector<std::array<double, 9>> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = map.find('\n', start)) != std::string::npos; start = end + 1) {
            std::array<double, 9> p{};
            if (std::sscanf(map.c_str() + start, " ( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )",
                            &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]) == 9)
                lines.push_back(p);
        }
        return lines;
    }
};

const char kTwoBoxesOneSlope[] =
    "{\n\"classname\" \"worldspawn\"\n"
    "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall 0 0 0 1 1\n( 32 0 0 ) ( 32 0 1 ) ( 32 1 0 ) wall 0 0 0 "
    "1 1\n"
    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) wall 0 0 0 1 1\n( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) wall 0 0 0 1 "
    "1\n"
    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) wall 0 0 0 1 1\n( 0 0 10 ) ( 0 64 10 ) ( 64 0 37 ) wall 0 0 0 1 "
    "1\n}\n"
    "{\n( 32 0 0 ) ( 32 1 0 ) ( 32 0 1 ) wall 0 0 0 1 1\n( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) wall 0 0 "
    "0 1 1\n"
    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) wall 0 0 0 1 1\n( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) wall 0 0 0 1 "
    "1\n"
    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) wall 0 0 0 1 1\n( 0 0 10 ) ( 0 64 10 ) ( 64 0 37 ) wall 0 0 0 1 "
    "1\n}\n"
    "}\n"
    "{\n\"classname\" \"info_player_start\"\n\"origin\" \"16 32 64\"\n}\n";

TEST_F(ImportedFaceExportTest, FacesOnTheirPlanesWriteItAndMovedFacesTheirCorners) {
    Import(kTwoBoxesOneSlope);
    const std::string slope = " ( 0 0 10 ) ( 0 64 10 ) ( 64 0 37 ) wall ";
    const std::string first = Export();
    std::size_t shared = 0;
    for (std::size_t at = 0; (at = first.find(slope, at)) != std::string::npos; ++at)
        ++shared;
    EXPECT_EQ(shared, 2u) << first;
    for (const auto& p : FaceLinePoints(first))
        for (const double coordinate : p)
            EXPECT_EQ(coordinate, std::round(coordinate)) << first;

    // One brush raised by 1.5 units: its top is written from its corners, on the raised plane
    // z = 11.5 + 27 x / 64, its bottom at 1.5; its sides still lie on their planes.
    auto* brush = static_cast<K_ObjectNode*>(World()->ChildAt(0));
    ASSERT_TRUE(brush->IsMesh());
    brush->Translate(0, 0, static_cast<Fixed>(std::lround(1.5 * 1.2 * 65536)));
    const std::string moved = Export();
    std::size_t kept = 0;
    for (std::size_t at = 0; (at = moved.find(slope, at)) != std::string::npos; ++at)
        ++kept;
    EXPECT_EQ(kept, 1u) << moved;
    bool raisedTop = false, raisedBottom = false;
    for (const auto& p : FaceLinePoints(moved)) {
        bool onRaised = true;
        for (int i = 0; i < 3; ++i)
            onRaised =
                onRaised && std::fabs(p[3 * i + 2] - (11.5 + 27.0 * p[3 * i] / 64.0)) < 0.002;
        raisedTop = raisedTop || onRaised;
        raisedBottom = raisedBottom || (p[2] == 1.5 && p[5] == 1.5 && p[8] == 1.5);
    }
    EXPECT_TRUE(raisedTop) << moved;
    EXPECT_TRUE(raisedBottom) << moved;
    EXPECT_NE(moved.find(" ( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall "), std::string::npos) << moved;
}

TEST_F(ImportedFaceExportTest, BracketedFacesNoAlignmentHoldsAreCountedInTheReport) {
    // The floor's axes suit the top and bottom only: the four walls keep the default alignment.
    std::string box = "{\n\"classname\" \"worldspawn\"\n\"mapversion\" \"220\"\n{\n";
    const char* planes[] = {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 )", "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 )",
                            "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 )", "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 )",
                            "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 )", "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 )"};
    for (const char* plane : planes)
        box += std::string(plane) + " wall [ 1 0 0 8 ] [ 0 -1 0 4 ] 0 1 1\n";
    box += "}\n}\n";
    const QuakeImportReport report = Import(box);
    EXPECT_EQ(report.counts[kReportGeometricObjects], 1);
    EXPECT_EQ(report.counts[kReportDefaultAlignedFaces], 4);
    EXPECT_EQ(ImportReportLines(report).back(), "4 Faces With Default Alignment");
    const std::string written = Export();
    EXPECT_EQ(CountOf(written, " wall 8 4 0.0 1.000 1.000\n"), 2) << written;
    EXPECT_EQ(CountOf(written, " wall 0 0 0.0 1.000 1.000\n"), 4) << written;
}

// Texture axes of no finite or sensible size never corrupt the written map: each such face keeps
// the default alignment and is counted, and every face line is written whole.
TEST_F(ImportedFaceExportTest, DegenerateBracketedAxesAreCountedAndEveryLineWrittenWhole) {
    const char* degenerate[] = {
        "[ 1e-300 1 0 16 ] [ 0 0 -1e-300 8 ] 0 1 1",
        "[ 0 1e300 0 1e300 ] [ 0 0 -1e300 8 ] 0 1 1",
        "[ nan 1 0 16 ] [ 0 0 -1 8 ] 0 1 1",
        "[ 0 1 0 inf ] [ 0 0 -1 -inf ] 0 1 1",
    };
    std::string map = "{\n\"classname\" \"worldspawn\"\n\"mapversion\" \"220\"\n";
    int x = 0;
    for (const char* axes : degenerate) {
        const auto plane = [&](int x0, int y0, int z0, int x1, int y1, int z1, int x2, int y2,
                               int z2) {
            char text[128];
            std::snprintf(text, sizeof text, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) wall ", x + x0,
                          y0, z0, x + x1, y1, z1, x + x2, y2, z2);
            return std::string(text);
        };
        map += "{\n" + plane(0, 0, 0, 0, 1, 0, 0, 0, 1) + axes + "\n" +
               plane(64, 0, 0, 64, 0, 1, 64, 1, 0) + "[ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n" +
               plane(0, 0, 0, 0, 0, 1, 1, 0, 0) + "[ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n" +
               plane(0, 64, 0, 1, 64, 0, 0, 64, 1) + "[ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n" +
               plane(0, 0, 0, 1, 0, 0, 0, 1, 0) + "[ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n" +
               plane(0, 0, 64, 0, 1, 64, 1, 0, 64) + "[ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n}\n";
        x += 128;
    }
    map += "}\n";
    const QuakeImportReport report = Import(map);
    EXPECT_EQ(report.counts[kReportGeometricObjects], 4);
    EXPECT_EQ(report.counts[kReportDefaultAlignedFaces], 4);
    const std::string written = Export();
    int faceLines = 0;
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(" (")) continue;
        ++faceLines;
        double numbers[12];
        char name[64];
        int offsets[2], end = 0;
        const int read =
            std::sscanf(line.c_str(),
                        " ( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf ) %63s %d %d %lf %lf %lf%n",
                        &numbers[0], &numbers[1], &numbers[2], &numbers[3], &numbers[4],
                        &numbers[5], &numbers[6], &numbers[7], &numbers[8], name, &offsets[0],
                        &offsets[1], &numbers[9], &numbers[10], &numbers[11], &end);
        EXPECT_EQ(read, 15) << line;
        EXPECT_EQ(static_cast<std::size_t>(end), line.size()) << line;
    }
    EXPECT_EQ(faceLines, 24) << written;
    // The degenerate faces in the default alignment, the others in their axes', the same.
    EXPECT_EQ(CountOf(written, " wall 0 0 0.0 1.000 1.000\n"), 24) << written;
}

// An axial box in the game's face order, every face with `texture` and `values` unless the
// bottom's own name is given.
std::string RetextureBox(int x1, int y1, int z1, int x2, int y2, int z2, const char* values,
                         const char* bottom = "wall") {
    const int points[6][9] = {{x1, 0, 0, x1, 1, 0, x1, 0, 1}, {x2, 0, 0, x2, 0, 1, x2, 1, 0},
                              {0, y1, 0, 0, y1, 1, 1, y1, 0}, {0, y2, 0, 1, y2, 0, 0, y2, 1},
                              {0, 0, z1, 1, 0, z1, 0, 1, z1}, {0, 0, z2, 0, 1, z2, 1, 0, z2}};
    std::string text = "{\n";
    char line[160];
    for (int f = 0; f < 6; ++f) {
        const int* p = points[f];
        std::snprintf(line, sizeof line, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s %s\n", p[0],
                      p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], f == 4 ? bottom : "wall",
                      values);
        text += line;
    }
    return text + "}\n";
}

// The face lines of a .MAP text without their texture parts, and the texture parts alone.
void SplitFaceLines(const std::string& map, std::vector<std::string>* planes,
                    std::vector<std::string>* textures) {
    std::istringstream lines(map);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t close = line.rfind(')');
        if (line.empty() || line.find('(') == std::string::npos || close == std::string::npos)
            continue;
        planes->push_back(line.substr(0, close + 1));
        textures->push_back(line.substr(close + 2));
    }
}

// Every world brush retextured as a double-click on a texture does it, one object at a time:
// the brushes of one name and default faces, those whose faces carry an alignment, a slab of two
// names, and brushes that hold a brush or a light.  Each face is written with the new texture and
// its own alignment, and each brush as the one solid brush it was, on its planes as read.
TEST_F(ImportedFaceExportTest, ARetexturedLevelWritesEveryFaceWithItsNewTextureAndEveryBrushWhole) {
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    ASSERT_EQ(StartUndoStack(), 0);
    const char* plain = "0 0 0 1 1";
    const char* shifted = "176 16 0 1 1";
    const std::string level =
        "{\n\"classname\" \"worldspawn\"\n" + RetextureBox(-160, -160, 0, -96, -96, 64, plain) +
        RetextureBox(96, -160, 0, 160, -96, 64, shifted) +
        RetextureBox(-40, 32, 128, 40, 160, 144, plain, "floor") +
        RetextureBox(160, 96, 0, 224, 160, 128, plain) +      // holds the next
        RetextureBox(176, 112, 32, 208, 144, 96, plain) +     //
        RetextureBox(-224, 96, 0, -160, 160, 128, shifted) +  // holds the next, on three faces
        RetextureBox(-224, 96, 0, -192, 128, 64, plain) +     //
        RetextureBox(-40, -224, 0, 40, -176, 64, plain) +     // holds the light
        "}\n{\n\"classname\" \"light\"\n\"origin\" \"0 -200 32\"\n}\n"
        "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 -64 24\"\n}\n";
    Import(level);
    std::vector<std::string> planesBefore, texturesBefore;
    SplitFaceLines(Export(), &planesBefore, &texturesBefore);
    ASSERT_EQ(planesBefore.size(), 48u);

    TestTexture sky("sky1", true);
    std::int32_t brushes = 0;
    for (std::int32_t i = 0; i < World()->ChildCount(); ++i) {
        // Every object, as Select All takes them: the entities' boxes too.
        auto* node = static_cast<K_ObjectNode*>(World()->ChildAt(i));
        brushes += node->GetSourcePlane(0, nullptr) ? 1 : 0;
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        static_cast<K_TextureUndoRecord*>(step->MakeRecord(ActTexture))->SetTexture(sky.record, 1);
        step->AttachTargetToAll(node, nullptr, kUndoKindObjects);
        ASSERT_EQ(step->Run(), 0);
    }
    EXPECT_EQ(brushes, 8);
    const std::string written = Export();
    std::vector<std::string> planes, textures;
    SplitFaceLines(written, &planes, &textures);
    EXPECT_EQ(planes, planesBefore) << written;
    ASSERT_EQ(textures.size(), 48u) << written;
    for (const std::string& texture : textures)
        EXPECT_TRUE(texture.starts_with("sky1 ")) << texture;
    EXPECT_EQ(CountOf(written, " sky1 176 16 0.0 1.000 1.000\n"), 12) << written;
    BeginUndoStep(kUndoKindNone);
    ShutdownUndoStack();
    RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
    // The document goes before the texture it uses.
    TearDown();
    SetUp();
}

// A level of world brushes and a door of two brushes, each pair one of default faces and one
// whose faces carry an alignment of their own; every face "wall" but the first brush's bottom,
// "floor".
std::string DoorLevel() {
    const char* plain = "0 0 0 1 1";
    const char* shifted = "144 16 0 1 1";
    return "{\n\"classname\" \"worldspawn\"\n" +
           RetextureBox(-160, -160, 0, -96, -96, 64, plain, "floor") +
           RetextureBox(96, -160, 0, 160, -96, 64, shifted) + "}\n" +
           "{\n\"classname\" \"func_door\"\n\"angle\" \"90\"\n" +
           RetextureBox(-32, 64, 0, 0, 128, 96, plain) +
           RetextureBox(0, 64, 0, 32, 128, 96, shifted) + "}\n" +
           "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 -64 24\"\n}\n";
}

class RetexturedLevelTest : public ImportedFaceExportTest {
protected:
    void SetUp() override {
        ImportedFaceExportTest::SetUp();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        Import(DoorLevel());
    }
    void TearDown() override {
        BeginUndoStep(kUndoKindNone);
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        ImportedFaceExportTest::TearDown();
    }
    // The level's texture `name` given to `objects` in one step, as a double-click on its cell
    // gives it to the selection.
    K_UndoStep* GiveTexture(const std::vector<K_ObjectNode*>& objects, const char* name) {
        TextureRecord* texture = document_->TextureList(0)->FindByName(name);
        EXPECT_NE(texture, nullptr) << name;
        K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
        static_cast<K_TextureUndoRecord*>(step->MakeRecord(ActTexture))->SetTexture(texture, 1);
        for (K_ObjectNode* object : objects)
            step->AttachTargetToAll(object, nullptr, kUndoKindObjects);
        EXPECT_EQ(step->Run(), 0);
        return step;
    }
    // The world's objects, as Select All takes them.
    std::vector<K_ObjectNode*> Everything() const {
        std::vector<K_ObjectNode*> objects;
        for (std::int32_t i = 0; i < World()->ChildCount(); ++i)
            objects.push_back(static_cast<K_ObjectNode*>(World()->ChildAt(i)));
        return objects;
    }
};

// The door chosen alone and given a texture: both its brushes take it on every face, those whose
// faces had their own alignment keeping it; the world's brushes are as they were.  UNDO gives
// the door its textures back.
TEST_F(RetexturedLevelTest, ATextureGivenToADoorReachesEveryFaceOfItsBrushes) {
    const std::vector<K_ObjectNode*> everything = Everything();
    const auto door = std::find_if(everything.begin(), everything.end(),
                                   [](const K_ObjectNode* node) { return node->IsGroup(); });
    ASSERT_NE(door, everything.end());
    ASSERT_EQ((*door)->ChildCount(), 2);
    const std::string before = Export();
    const std::size_t doorAt = before.find("func_door");

    K_UndoStep* step = GiveTexture({*door}, "floor");
    const std::string written = Export();
    ASSERT_EQ(written.find("func_door"), doorAt) << written;
    EXPECT_EQ(written.substr(0, doorAt), before.substr(0, doorAt)) << written;
    const std::string doorPart = written.substr(doorAt);
    EXPECT_EQ(CountOf(doorPart, " wall "), 0) << written;
    EXPECT_EQ(CountOf(doorPart, " floor 0 0 0.0 1.000 1.000\n"), 6) << written;
    EXPECT_EQ(CountOf(doorPart, " floor 144 16 0.0 1.000 1.000\n"), 6) << written;
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(Export(), before);
}

// Every object given the texture, saved and opened again: the reopened document writes the same
// .MAP, each face with the alignment it was read with.
TEST_F(RetexturedLevelTest, ARetexturedLevelExportsTheSameAfterSaveAndOpen) {
    GiveTexture(Everything(), "floor");
    const std::string exported = Export();
    EXPECT_EQ(CountOf(exported, " wall "), 0) << exported;
    EXPECT_EQ(CountOf(exported, " floor 144 16 0.0 1.000 1.000\n"), 12) << exported;

    const Bytes saved = WriteBytes([&](K_Stream* s) { return document_->ReadWrite(s); });
    auto* reopened = new K_Document;
    ASSERT_EQ(reopened->Init(), 0);
    EXPECT_EQ(ReadBytes(saved, [&](K_Stream* s) { return reopened->ReadWrite(s); }), 0);
    EXPECT_EQ(Export(reopened), exported);
    reopened->Free();
}

// A saved document of imported brushes exports the same text once reopened.  A face plane whose
// chunk says 8 bytes instead of 72 is dropped alone: its face is written from its corners and
// every brush stays whole.
TEST_F(ImportedFaceExportTest, AReopenedDocumentKeepsItsFacesAndADamagedPlaneOnlyItself) {
    Import(kTwoBoxesOneSlope);
    const std::string exported = Export();
    // The body uncompressed, so that the test reaches its chunks.
    const Bytes saved = WriteBytes([&](K_Stream* s) {
        s->SetCompressionKind(0);
        return document_->ReadWrite(s);
    });
    const char tag[] = "MZPL";
    Bytes damaged = saved;
    const auto first = std::search(damaged.begin(), damaged.end(), tag, tag + 4);
    ASSERT_NE(first, damaged.end());
    ASSERT_EQ(Bytes(first + 4, first + 8), Be32(72));
    first[7] = 8;
    for (const Bytes* bytes : {&saved, static_cast<const Bytes*>(&damaged)}) {
        SCOPED_TRACE(bytes == &saved ? "as saved" : "first plane cut short");
        auto* reopened = new K_Document;
        ASSERT_EQ(reopened->Init(), 0);
        EXPECT_EQ(ReadBytes(*bytes, [&](K_Stream* s) { return reopened->ReadWrite(s); }), 0);
        const std::string written = Export(reopened);
        reopened->Free();
        if (bytes == &saved) {
            EXPECT_EQ(written, exported);
            continue;
        }
        const auto lines = FaceLinePoints(written);
        EXPECT_EQ(lines.size(), 12u) << written;
        EXPECT_EQ(CountOf(written, " ( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall "), 0) << written;
        const auto onPlaneX0 = std::count_if(lines.begin(), lines.end(), [](const auto& p) {
            return p[0] == 0 && p[3] == 0 && p[6] == 0;
        });
        EXPECT_EQ(onPlaneX0, 1) << written;
    }
}

}  // namespace
