// The exporter base: faces and features become convex polygons, features cut out of their faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "quake/writer/exporter.h"

namespace {

// Keeps the object's geometry when it is written.
class KeepingExporter : public K_Exporter {
public:
    std::int32_t WriteObject() override {
        points = Points();
        faces = Faces();
        return 0;
    }
    std::vector<ExportPoint> points;
    std::vector<ExportFaceRecord> faces;
};

K_Array* FixedPoints(const std::vector<std::array<double, 3>>& list) {
    K_Array* array = NewArray(0, sizeof(FixedVector3), 4);
    for (const auto& p : list) {
        const FixedVector3 v{static_cast<Fixed>(p[0] * 65536), static_cast<Fixed>(p[1] * 65536),
                             static_cast<Fixed>(p[2] * 65536)};
        array->Append(&v);
    }
    return array;
}

// The area of a polygon of the face plane x = 0, in (y, z).
double Area(const std::vector<ExportPoint>& points, const ExportFaceRecord& face) {
    double twice = 0;
    const std::size_t n = face.indices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ExportPoint& a = points[face.indices[i] - 1];
        const ExportPoint& b = points[face.indices[(i + 1) % n] - 1];
        twice += a.y * b.z - b.y * a.z;
    }
    return std::fabs(twice) / 2;
}

struct CutCase {
    const char* name;
    std::vector<std::array<double, 3>> feature;
    std::uint16_t opacity;
    std::size_t pieces;  // face records written besides the feature
    double piecesArea;
    std::size_t featureRecords;
};

// A wall of 4 x 4 in the plane x = 0 facing +x, with one feature on its front.
TEST(ExporterTest, FeaturesCutTheirFaceIntoPiecesAroundThem) {
    const std::vector<CutCase> cases = {
        {"centred", {{0, 1, 1}, {0, 1, 3}, {0, 3, 3}, {0, 3, 1}}, 0xFF00, 4, 12, 1},
        {"bottom edge", {{0, 1, 0}, {0, 1, 2}, {0, 3, 2}, {0, 3, 0}}, 0xFF00, 3, 12, 1},
        {"covering", {{0, 0, 0}, {0, 0, 4}, {0, 4, 4}, {0, 4, 0}}, 0xFF00, 0, 0, 1},
        {"clear hole", {{0, 1, 1}, {0, 1, 3}, {0, 3, 3}, {0, 3, 1}}, 0x0000, 4, 12, 0},
    };
    for (const CutCase& c : cases) {
        KeepingExporter writer;
        writer.Reset();
        K_Array* vertices = FixedPoints({{0, 0, 0}, {0, 0, 4}, {0, 4, 4}, {0, 4, 0}});
        K_Array* indices = NewArray(0, 2, 4);
        for (std::int16_t i : {0, 1, 2, 3})
            indices->Append(&i);
        K_Array* feature = FixedPoints(c.feature);
        writer.BeginObject(vertices, {}, {}, 0);
        writer.BeginFace(indices, {0, 0, 0, 0xFF00}, {0, 0, 0, 0xFF00},
                         FixedVector3{65536, 0, 0});
        writer.AddPolygon(feature, {1, 2, 3, c.opacity}, 0, 3);
        writer.EndFace();
        writer.EndObject();
        std::size_t pieces = 0, features = 0;
        double area = 0;
        for (const ExportFaceRecord& face : writer.faces) {
            EXPECT_GE(face.indices.size(), 3u) << c.name;
            for (std::int32_t index : face.indices)
                EXPECT_GT(index, 0) << c.name;
            if (face.isFeature) {
                ++features;
                continue;
            }
            ++pieces;
            area += Area(writer.points, face);
        }
        EXPECT_EQ(pieces, c.pieces) << c.name;
        EXPECT_NEAR(area, c.piecesArea, 1e-9) << c.name;
        EXPECT_EQ(features, c.featureRecords) << c.name;
        for (K_Array* array : {vertices, indices, feature})
            array->Destroy();
    }
}

}  // namespace
