// The merge list of one plane's faces against the plain merge that reads the whole list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/face_merge.h"
#include "compilers/qbsp/plane_table.h"

namespace {

using FaceMergeTest = CompilerTest;

class Random {
public:
    explicit Random(unsigned seed) : state_(seed) {}
    int Below(int range) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 8) % static_cast<unsigned>(range));
    }

private:
    unsigned state_;
};

// A face on `planenum` whose points are (u, v) pairs on the plane's two other axes.
CompileFace* Polygon(std::int32_t planenum, const std::vector<std::pair<float, float>>& points,
                     std::int32_t texture) {
    const BrushPlane& plane = gBrushPlanes[planenum];
    // The next two axes round from the plane's own, so that the points run the same way round
    // the normal on every plane.
    const int own = plane.type % 3;
    const int u = (own + 1) % 3;
    const int v = (own + 2) % 3;
    CompileFace* face = AllocFace();
    face->planenum = planenum;
    face->texturenum = texture;
    face->contents[0] = kContentsEmpty;
    face->contents[1] = kContentsSolid;
    for (const auto& [a, b] : points) {
        float* p = face->points[face->numpoints++];
        p[own] = plane.dist;
        p[u] = a;
        p[v] = b;
    }
    return face;
}

// Cuts the rectangle into smaller ones (some long and thin, some cut again into two triangles
// along a diagonal), each a face of one of two textures.
void Tile(std::int32_t planenum, int u1, int v1, int u2, int v2, Random& random,
          std::vector<CompileFace*>* faces) {
    const int du = u2 - u1;
    const int dv = v2 - v1;
    if ((du <= 16 || dv <= 16 || random.Below(4) == 0) && (du <= 512 && dv <= 512)) {
        const float a = static_cast<float>(u1), b = static_cast<float>(v1);
        const float c = static_cast<float>(u2), d = static_cast<float>(v2);
        const std::int32_t texture = random.Below(5) == 0 ? 1 : 0;
        if (random.Below(4) == 0) {
            faces->push_back(Polygon(planenum, {{a, b}, {a, d}, {c, d}}, texture));
            faces->push_back(Polygon(planenum, {{a, b}, {c, d}, {c, b}}, texture));
        } else {
            faces->push_back(Polygon(planenum, {{a, b}, {a, d}, {c, d}, {c, b}}, texture));
        }
        return;
    }
    bool acrossU = du > dv ? random.Below(4) != 0 : random.Below(4) == 0;
    if (du < 16 || dv < 16) acrossU = du >= 16;
    if (acrossU) {
        const int at = u1 + 8 * (1 + random.Below(du / 8 - 1));
        Tile(planenum, u1, v1, at, v2, random, faces);
        Tile(planenum, at, v1, u2, v2, random, faces);
    } else {
        const int at = v1 + 8 * (1 + random.Below(dv / 8 - 1));
        Tile(planenum, u1, v1, u2, at, random, faces);
        Tile(planenum, u1, at, u2, v2, random, faces);
    }
}

CompileFace* CopyOf(const CompileFace* face) {
    CompileFace* copy = AllocFace();
    *copy = *face;
    copy->next = nullptr;
    return copy;
}

void ExpectSameFaces(const CompileFace* expected, const CompileFace* actual) {
    int index = 0;
    for (; expected && actual; expected = expected->next, actual = actual->next, ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(actual->numpoints, expected->numpoints);
        for (int i = 0; i < expected->numpoints; ++i) {
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(actual->points[i][k], expected->points[i][k]);
        }
    }
    EXPECT_EQ(expected, nullptr) << "the merge list has fewer faces";
    EXPECT_EQ(actual, nullptr) << "the merge list has more faces";
}

TEST_F(FaceMergeTest, MergesAsTheWholeListIsRead) {
    std::int32_t side;
    const BrushPlane planes[] = {{{0, 0, 1}, 0, 0}, {{1, 0, 0}, 96, 0}, {{0, 1, 0}, -40, 0}};
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Random random(static_cast<unsigned>(seed));
        const std::int32_t planenum = FindPlane(planes[seed % 3], &side);
        std::vector<CompileFace*> faces;
        Tile(planenum, -1024, -512, 1024, 512 + 128 * seed, random, &faces);
        // A face far beyond any map and one without points still keep their places.
        faces.push_back(Polygon(planenum, {{1e9f, 0}, {1e9f, 64}, {1.1e9f, 64}}, 0));
        faces.push_back(Polygon(planenum, {}, 0));
        for (std::size_t k = faces.size(); k > 1; --k)
            std::swap(faces[k - 1],
                      faces[static_cast<std::size_t>(random.Below(static_cast<int>(k)))]);

        CompileFace* plain = nullptr;
        FaceMergeList list;
        for (CompileFace* face : faces) {
            plain = MergeIntoFaceList(CopyOf(face), plain);
            list.MergeIn(face);
            // As CSG does after each face, and as merging a whole surface does not.
            if (seed % 2 == 0 && random.Below(2) == 0) {
                plain = DropMergedScraps(plain);
                list.Reverse();
            }
        }
        plain = DropMergedScraps(plain);
        list.Reverse();
        CompileFace* merged = list.TakeFaces();
        EXPECT_LT(static_cast<std::size_t>(CountFaces(plain)), faces.size() / 2);
        ExpectSameFaces(plain, merged);
        FreeFaceList(plain);
        FreeFaceList(merged);
    }
    EXPECT_EQ(FaceCounts().live, 0);
}

// Two faces along one line for different lengths, merged where they share a piece of it,
// would give an outline that runs along the line and back over it: they stay apart.  Along the
// same length they merge.
TEST_F(FaceMergeTest, FacesAlongOneLineForDifferentLengthsStayApart) {
    std::int32_t side;
    const std::int32_t planenum = FindPlane({{0, 0, 1}, 0, 0}, &side);
    CompileFace* shorter =
        Polygon(planenum, {{-30, 0}, {-30, 10}, {-10, 10}, {-10, 0}, {-20, 0}}, 0);
    CompileFace* longer = Polygon(planenum, {{-30, -10}, {-30, 0}, {-20, 0}, {0, 0}, {0, -10}}, 0);
    EXPECT_EQ(MergeTwoFaces(shorter, longer), nullptr);
    EXPECT_EQ(MergeTwoFaces(longer, shorter), nullptr);
    CompileFace* above = Polygon(planenum, {{-30, 0}, {-30, 10}, {-10, 10}, {-10, 0}}, 0);
    CompileFace* below = Polygon(planenum, {{-30, -10}, {-30, 0}, {-10, 0}, {-10, -10}}, 0);
    CompileFace* merged = MergeTwoFaces(above, below);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->numpoints, 4);
    for (CompileFace* face : {shorter, longer, above, below, merged})
        FreeFace(face);
    EXPECT_EQ(FaceCounts().live, 0);
}

}  // namespace
