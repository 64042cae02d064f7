// The exporter base: faces and features become convex polygons, features cut out of their faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/attachment.h"
#include "model/model_object.h"
#include "quake/writer/exporter.h"
#include "quake/writer/quake_entity.h"
#include "walk/model_holder.h"

namespace {

// Keeps the object's geometry when it is written.
class KeepingExporter : public K_Exporter {
public:
    // The base class makes this call while the tests go through BeginObject to EndObject. Taking
    // copies lets them inspect the geometry after EndObject has returned.
    std::int32_t WriteObject() override {
        points = Points();
        faces = Faces();
        return 0;
    }
    std::vector<ExportPoint> points;
    std::vector<ExportFaceRecord> faces;
};

// Scales to 16.16 fixed point, so 1.0 becomes 65536; the cast drops any finer fraction. The caller
// owns the returned array and must Destroy it.
K_Array* FixedPoints(const std::vector<std::array<double, 3>>& list) {
    K_Array* array = NewArray(0, sizeof(FixedVector3), 4);
    for (const auto& p : list) {
        const FixedVector3 v{static_cast<Fixed>(p[0] * 65536), static_cast<Fixed>(p[1] * 65536),
                             static_cast<Fixed>(p[2] * 65536)};
        array->Append(&v);
    }
    return array;
}

// A plane the tests cut in: where a point (a, b) of it lies, and its normal.
struct Plane {
    const char* name;
    FixedVector3 normal;
    bool mirrored;  // (a, b) turns the other way seen from the normal's side
    std::array<double, 3> At(double a, double b) const {
        return mirrored ? std::array<double, 3>{a, b, 0} : std::array<double, 3>{0, a, b};
    }
    // Undoes At by dropping the coordinate that is constant on the plane, x for the wall and z for
    // the floor.
    std::pair<double, double> Back(const ExportPoint& p) const {
        return mirrored ? std::pair{p.x, p.y} : std::pair{p.y, p.z};
    }
};
// On the wall (a, b) is (y, z), and y cross z points along +x, the same way as the normal. On the
// floor (a, b) is (x, y), whose cross product is +z, against the normal, which is why the floor
// alone is mirrored.
const Plane kWall{"wall facing +x", {65536, 0, 0}, false};
const Plane kFloor{"floor facing -z", {0, 0, -65536}, true};

// The corners in the plane's clockwise order.
std::vector<std::array<double, 3>> InPlane(const Plane& plane,
                                           std::vector<std::pair<double, double>> corners) {
    // Corners are listed clockwise in (a, b), which a mirrored plane would show anticlockwise from
    // its normal's side. Reversing restores the order; the parameter is taken by value, so the
    // caller's list stays as it was.
    if (plane.mirrored) std::reverse(corners.begin(), corners.end());
    std::vector<std::array<double, 3>> points;
    for (const auto& [a, b] : corners)
        points.push_back(plane.At(a, b));
    return points;
}

// Shoelace formula over the polygon's edges, the modulo joining the last corner to the first. Face
// indices count from 1, hence the subtraction. The sum's sign depends on the turning direction, so
// the absolute value is used: a 4 x 4 square sums to 32 either way and gives 16.
double Area(const Plane& plane, const std::vector<ExportPoint>& points,
            const ExportFaceRecord& face) {
    double twice = 0;
    const std::size_t n = face.indices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = plane.Back(points[face.indices[i] - 1]);
        const auto [bx, by] = plane.Back(points[face.indices[(i + 1) % n] - 1]);
        twice += ax * by - bx * ay;
    }
    return std::fabs(twice) / 2;
}

struct CutCase {
    const char* name;
    std::vector<std::pair<double, double>> feature;
    std::uint16_t opacity;
    std::size_t pieces;  // face records written besides the feature
    double piecesArea;
    std::size_t featureRecords;
};

// A face of 4 x 4 with one feature on its front, on a wall and on a floor.
TEST(ExporterTest, FeaturesCutTheirFaceIntoPiecesAroundThem) {
    // The face covers 16 and each 2 x 2 feature removes 4, leaving 12. A centred feature leaves
    // four pieces around it, one touching an edge leaves three, and a covering one leaves none.
    // Opacity changes only the feature's own records: a clear hole still cuts but writes none, and
    // the translucent one writes two.
    const std::vector<CutCase> cases = {
        {"centred", {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 0xFF00, 4, 12, 1},
        {"bottom edge", {{1, 0}, {1, 2}, {3, 2}, {3, 0}}, 0xFF00, 3, 12, 1},
        {"covering", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 0xFF00, 0, 0, 1},
        {"clear hole", {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 0x0000, 4, 12, 0},
        {"translucent", {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 0x8000, 4, 12, 2},
    };
    for (const Plane& plane : {kWall, kFloor}) {
        for (const CutCase& c : cases) {
            // A new writer for each case keeps points and faces of the previous one out of the
            // counts.
            KeepingExporter writer;
            writer.Reset();
            K_Array* vertices = FixedPoints(InPlane(plane, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}));
            K_Array* indices = NewArray(0, 2, 4);
            for (std::int16_t i : {0, 1, 2, 3})
                indices->Append(&i);
            K_Array* feature = FixedPoints(InPlane(plane, c.feature));
            // The calls nest: the object supplies the vertices, the face refers to them by index,
            // and features are added while that face is open. Unlike the face, a feature brings
            // its own points. The results are read only after EndObject.
            writer.BeginObject(vertices, {}, {}, 0);
            writer.BeginFace(indices, {0, 0, 0, 0xFF00}, {0, 0, 0, 0xFF00}, plane.normal);
            writer.AddPolygon(feature, {1, 2, 3, c.opacity}, 0, 3);
            writer.EndFace();
            writer.EndObject();
            std::size_t pieces = 0, features = 0;
            double area = 0;
            for (const ExportFaceRecord& face : writer.faces) {
                EXPECT_GE(face.indices.size(), 3u) << c.name;
                // Indices count from 1, so zero or less would refer to no point, and Area would
                // read outside the list.
                for (std::int32_t index : face.indices)
                    EXPECT_GT(index, 0) << c.name;
                if (face.isFeature) {
                    ++features;
                    continue;
                }
                ++pieces;
                area += Area(plane, writer.points, face);
            }
            EXPECT_EQ(pieces, c.pieces) << plane.name << ": " << c.name;
            // Expected areas are in whole units, so the exported points are no longer scaled by
            // 65536. The tolerance allows for rounding in the cut coordinates.
            EXPECT_NEAR(area, c.piecesArea, 1e-9) << plane.name << ": " << c.name;
            EXPECT_EQ(features, c.featureRecords) << plane.name << ": " << c.name;
            for (K_Array* array : {vertices, indices, feature})
                array->Destroy();
        }
    }
}

TEST(ExporterTest, AFaceWithoutFeaturesIsOneRecordReversedOnTheFront) {
    KeepingExporter writer;
    writer.Reset();
    K_Array* vertices = FixedPoints(InPlane(kWall, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}));
    K_Array* indices = NewArray(0, 2, 4);
    for (std::int16_t i : {0, 1, 2, 3})
        indices->Append(&i);
    writer.BeginObject(vertices, {}, {}, 0);
    writer.BeginFace(indices, {7, 8, 9, 0xFF00}, {1, 1, 1, 0xFF00}, kWall.normal);
    writer.EndFace();
    writer.EndObject();
    ASSERT_EQ(writer.faces.size(), 1u);
    // Indices 0, 1, 2, 3 come out as 4, 3, 2, 1: shifted to count from 1 and turned the other way
    // round.
    EXPECT_EQ(writer.faces[0].indices, (std::vector<std::int32_t>{4, 3, 2, 1}));
    EXPECT_EQ(writer.faces[0].side, 3);
    // The first of the two colours given to BeginFace is the one used; the different second colour
    // would expose a mix-up.
    EXPECT_EQ(writer.faces[0].colour, (ExportColour{7, 8, 9, 0xFF00}));
    EXPECT_EQ(writer.faces[0].isFeature, 0);
    for (K_Array* array : {vertices, indices})
        array->Destroy();
}

TEST(ExporterTest, FeaturePolygonsMakeTheirObjectHollow) {
    K_ModelHolder* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    struct Case {
        const char* name;
        std::int32_t storedFlags;  // -1: no record
        std::int32_t side;
        std::int32_t kind;
        std::int32_t flagsAfter;  // -1: still no record
    };
    // With side 3, a missing record is created as hollow expanding out, a solid one has its
    // geometry changed while the low bits 0x3 survive, and one already expanding in is left alone.
    // The two side list cases must not create a record.
    const Case cases[] = {
        {"no record", -1, 3, 0, kQuakeHollowExpandOut},
        {"solid", kQuakeSolidGeometry | 0x3, 3, 2, kQuakeHollowExpandOut | 0x3},
        {"expanding in", kQuakeHollowExpandIn, 3, 0, kQuakeHollowExpandIn},
        {"back side list", -1, 2, 1, -1},
        {"opaque side list", -1, 1, kExportOpaqueSideList, -1},
    };
    for (const Case& c : cases) {
        K_ModelObject* object = holder->NewModelObject();
        object->Init(holder);
        if (c.storedFlags >= 0) {
            // Starting from the dialog defaults lets the checks below expect the same entity kind
            // and light whether the record was stored here or created by AddPolygon.
            QuakeEntityRecord record = DialogDefaultQuakeRecord();
            record.flags = c.storedFlags;
            ASSERT_TRUE(StoreQuakeRecord(object->GetAttachmentsForEdit(), record));
        }
        KeepingExporter writer;
        writer.Reset();
        // AddPolygon changes the attachments of this object. No object or face is begun, so the
        // flags must be set by AddPolygon itself.
        writer.SetCurrentObject(object);
        K_Array* segment = FixedPoints({{0, 0, 0}, {0, 1, 1}});  // too few points to add
        // Two points make no polygon, so the change of flags cannot depend on the polygon being
        // kept.
        writer.AddPolygon(segment, {0, 0, 0, 0xFF00}, c.kind, c.side);
        segment->Destroy();
        QuakeEntityRecord after{};
        const std::int32_t found = FindQuakeRecord(object->GetAttachments(), &after);
        if (c.flagsAfter < 0) {
            EXPECT_EQ(found, 0) << c.name;
        } else {
            // Stops the test here when no record is found, as the fields of after would then be
            // just the zeros it was initialised with.
            ASSERT_EQ(found, 1) << c.name;
            EXPECT_EQ(after.flags, c.flagsAfter) << c.name;
            EXPECT_EQ(after.entityKind, kQuakeGeometry) << c.name;
            EXPECT_EQ(after.light, kDialogDefaultLight) << c.name;
        }
        object->Dispose();
    }
    holder->Dispose();
}

}  // namespace
