// Surface frames and outlines, and the texture coordinates of surfaces and objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "model_test_support.h"

namespace {

using TextureCoordsTest = SceneTest;
using Point = std::tuple<double, double, double>;

// Get fills a local that is returned by value, so a pair stays usable after its list is remade.
// Nothing checks Get's result: callers keep i below the list's Count.
FixedPoint2 PairAt(const K_Array* array, std::int32_t i) {
    FixedPoint2 pair;
    array->Get(i, &pair);
    return pair;
}

TEST_F(TextureCoordsTest, FramesFollowTheNormalFromTheOutlinesLowerLeftCorner) {
    K_ModelObject* box = NewBox(1, 0, 2);
    for (std::int32_t polygon = 0; polygon < box->PolygonCount(); ++polygon) {
        const K_Surface* surface = box->GetSurface(polygon);
        const K_Transform* frame = surface->Frame();
        const K_Array* outline = surface->Outline();
        const K_WalkFace* face = box->GetFace(polygon);
        // The frame's z axis is the polygon's normal, so the outline lies in its plane.
        const FixedVector3 origin = frame->LocalToWorld({});
        const FixedVector3 up = frame->LocalToWorld({0, 0, kFixedOne});
        for (std::int32_t c = 0; c < 3; ++c) {
            // The normal carries 8 fraction bits and the frame 16, hence the factor 256: a
            // component of 256, which is 1.0, becomes 65536. The slack of 4 is 4/65536 of a unit,
            // room for rounding in the rotation.
            EXPECT_LE(std::abs(up[c] - origin[c] - face->LocalNormal()[c] * 256), 4)
                << polygon << " axis " << c;
        }
        ASSERT_EQ(outline->Count(), 4) << polygon;
        Fixed lowX = 0x7FFFFFFF, lowY = 0x7FFFFFFF;
        for (std::int32_t k = 0; k < 4; ++k) {
            const FixedPoint2 p = PairAt(outline, k);
            lowX = std::min(lowX, p.x);
            lowY = std::min(lowY, p.y);
            // The frame takes each outline point back onto its vertex.
            std::int16_t index = 0;
            // Outline point k and entry k of the face's vertex indices name the same corner. The
            // comparison needs that shared order: an outline with the right points from another
            // starting corner would fail here.
            face->VertexIndices()->Get(k, &index);
            FixedVector3 vertex;
            box->LocalVertices()->Get(index, &vertex);
            const FixedVector3 back = frame->LocalToWorld({p.x, p.y, 0});
            for (std::int32_t c = 0; c < 3; ++c)
                EXPECT_LE(std::abs(back[c] - vertex[c]), 16) << polygon << " point " << k;
        }
        // No slack here, unlike above: the origin has to sit exactly at the outline's smallest x
        // and y, so no outline coordinate is negative.
        EXPECT_EQ(lowX, 0) << polygon;
        EXPECT_EQ(lowY, 0) << polygon;
    }
    // Facing up the frame is not turned; its origin is the top's lower-left corner.
    EXPECT_EQ(box->GetSurface(0)->Frame()->GetRotation(), FixedVector3{});
    EXPECT_EQ(box->GetSurface(0)->Frame()->GetPosition(),
              (FixedVector3{Units(-1), Units(-1), Units(2)}));
    box->Dispose();
}

TEST_F(TextureCoordsTest, PlanarCoordinatesWorkedOutByHand) {
    // The image is 64 x 32, so one image spans 63 by 31 texels across the polygon's extent.
    struct Case {
        const char* what;
        std::int32_t polygon;
        double x;  // object position
        // Goes into the texture's fillOption: 1 maps by planar projection, 0 spreads the image
        // over the outline. The last case pairs 0 with anchor 5 and still starts at (0, 0), so the
        // anchor has no effect there.
        std::int32_t mappingMode;
        std::int32_t anchorMode;
        // Keyed by position so that the table need not know at which corner the face's points
        // begin. Exact doubles work as keys because whole coordinates survive the division by
        // 65536: 589824 / 65536 is 9.
        std::map<Point, std::pair<double, double>> expected;  // world point -> (u, v)
    };
    // Under the plane anchor u on the top is the world x times 63/2, as the face is 2 wide: x = -1
    // gives -31.5, and after a move by 10, x = 9 gives 283.5. The frame anchor counts from the
    // lower-left corner instead, so the same corner gives 0 and the far one 63. On the side face v
    // follows z: 2 * 31/2 = 31.
    const Case cases[] = {
        {"top, plane anchor",
         0,
         0,
         1,
         5,
         {{{-1, -1, 2}, {-31.5, -15.5}},
          {{-1, 1, 2}, {-31.5, 15.5}},
          {{1, 1, 2}, {31.5, 15.5}},
          {{1, -1, 2}, {31.5, -15.5}}}},
        {"top moved along x, plane anchor",
         0,
         10,
         1,
         5,
         {{{9, -1, 2}, {283.5, -15.5}},
          {{9, 1, 2}, {283.5, 15.5}},
          {{11, 1, 2}, {346.5, 15.5}},
          {{11, -1, 2}, {346.5, -15.5}}}},
        {"top, frame anchor",
         0,
         0,
         1,
         0,
         {{{-1, -1, 2}, {0, 0}},
          {{-1, 1, 2}, {0, 31}},
          {{1, 1, 2}, {63, 31}},
          {{1, -1, 2}, {63, 0}}}},
        {"side facing -y, plane anchor",
         1,
         0,
         1,
         5,
         {{{1, -1, 0}, {31.5, 0}},
          {{-1, -1, 0}, {-31.5, 0}},
          {{-1, -1, 2}, {-31.5, 31}},
          {{1, -1, 2}, {31.5, 31}}}},
        {"top, from its outline",
         0,
         0,
         0,
         5,
         {{{-1, -1, 2}, {0, 0}},
          {{-1, 1, 2}, {0, 31}},
          {{1, 1, 2}, {63, 31}},
          {{1, -1, 2}, {63, 0}}}},
    };
    for (const Case& c : cases) {
        TestTexture texture("stone", true);
        texture.record->settings.fillOption = c.mappingMode;
        texture.record->settings.tileMode = c.anchorMode;
        K_ModelObject* box = NewBox(1, 0, 2, {Units(c.x), 0, 0});
        K_Surface* surface = box->GetSurface(c.polygon);
        // An alignment with nonzero values that must not show in the result: the first case still
        // expects u = -31.5, with no shift by 16.
        surface->SetQuakeAlignment({16, 8, 0, 1.0, 1.0});
        surface->SetTexture(texture.record, 2);
        K_WalkFace* face = box->GetFace(c.polygon);
        const K_Array* coords = face->GetTextureCoords(2);
        const K_Array* points = face->GetWorldPoints();
        // A comparison of pointers: the face hands out the surface's own list, not a copy with
        // equal contents.
        ASSERT_EQ(coords, surface->GetTextureCoords(2, 0)) << c.what;
        ASSERT_EQ(coords->Count(), 4) << c.what;
        for (std::int32_t k = 0; k < 4; ++k) {
            FixedVector3 p;
            points->Get(k, &p);
            const Point key{p.x / 65536.0, p.y / 65536.0, p.z / 65536.0};
            ASSERT_EQ(c.expected.count(key), 1u) << c.what << " " << k;
            const auto [u, v] = c.expected.at(key);
            EXPECT_EQ(PairAt(coords, k), (FixedPoint2{Units(u), Units(v)})) << c.what << " " << k;
        }
        box->Dispose();
    }
}

// An object's texture maps every face without a surface of its own (a large level's faces would
// otherwise each carry one): the coordinates are made when first asked for, through the frame a
// surface bound to the polygon would have, and are those that such a surface gives.
TEST_F(TextureCoordsTest, AnObjectTextureWithAnImageMapsEveryFaceWithoutASurface) {
    TestTexture plain("plain");
    TestTexture loaded("loaded", true);
    TestTexture wide("wide", 128, 16, [](int u, int) { return static_cast<std::uint8_t>(u); });
    K_ModelObject* box = NewBox(1, 0, 2, {Units(3), Units(-2), Units(1)});
    EXPECT_EQ(box->TextureUnitsScale(), 0.0254);
    box->SetTexture(plain.record, 2);  // no image: nothing to map
    box->SetTexture(loaded.record, 2);
    box->SetTexture(loaded.record, 2);
    EXPECT_EQ(loaded.record->ObjectUserCount(box), 1);
    EXPECT_EQ(plain.record->ObjectUserCount(nullptr), 0);
    char name[16];
    box->GetTextureName(2, name, sizeof name);
    EXPECT_STREQ(name, "loaded");
    const std::int32_t count = box->PolygonCount();
    std::vector<std::vector<FixedPoint2>> coords(count), outlines(count);
    std::vector<FixedVector3> positions(count), rotations(count);
    // A null list becomes an empty vector. The values are copied because the lists may be refilled
    // later, and the comparisons need the earlier contents.
    const auto pairs = [](const K_Array* array) {
        std::vector<FixedPoint2> out;
        for (std::int32_t k = 0; array && k < array->Count(); ++k)
            out.push_back(PairAt(array, k));
        return out;
    };
    for (std::int32_t polygon = 0; polygon < count; ++polygon) {
        K_WalkFace* face = box->GetFace(polygon);
        // FindSurface only looks, whereas GetSurface makes a missing surface. Using GetSurface in
        // this loop would destroy the condition under test.
        EXPECT_EQ(box->FindSurface(polygon), nullptr) << polygon;
        EXPECT_EQ(face->Surface(), nullptr) << polygon;
        coords[polygon] = pairs(face->GetTextureCoords(2));
        EXPECT_EQ(coords[polygon].size(), 4u) << polygon;
        EXPECT_EQ(face->GetTextureCoords(0)->Count(), 0) << polygon;
        outlines[polygon] = pairs(face->GetOutline2D());
        K_Transform frame;
        face->GetSurfaceFrame(&frame);
        positions[polygon] = frame.GetPosition();
        rotations[polygon] = frame.GetRotation();
    }
    // Asked again after the loop: coordinates, outline and frame have all been read by now, and
    // none of that may have made a surface.
    EXPECT_EQ(box->FindSurface(0), nullptr);
    for (std::int32_t polygon = 0; polygon < count; ++polygon) {
        const K_Surface* surface = box->GetSurface(polygon);
        ASSERT_NE(surface, nullptr) << polygon;
        EXPECT_EQ(surface->Frame()->GetPosition(), positions[polygon]) << polygon;
        EXPECT_EQ(surface->Frame()->GetRotation(), rotations[polygon]) << polygon;
        EXPECT_EQ(pairs(surface->Outline()), outlines[polygon]) << polygon;
    }
    // Surfaces now exist for the polygons, so this refresh goes through them; equal results show
    // that the two ways agree.
    box->RefreshTextureCoords();
    for (std::int32_t polygon = 0; polygon < count; ++polygon)
        EXPECT_EQ(pairs(box->GetFace(polygon)->GetTextureCoords(2)), coords[polygon]) << polygon;

    // Coordinates once asked for are the ones a refresh remakes: a holder of the list sees the
    // new texture's.
    K_Array* held = box->GetFace(1)->GetTextureCoords(2);
    box->SetTexture(wide.record, 2);
    // The held list keeps its address while its contents change: the new image is 128 x 16 in
    // place of 64 x 32.
    EXPECT_EQ(box->GetFace(1)->GetTextureCoords(2), held);
    EXPECT_NE(pairs(held), coords[1]);
    box->Dispose();
    EXPECT_EQ(loaded.record->ObjectUserCount(nullptr), 0);
}

// Both builds must map textures alike, tilted faces among them (their frames and the turn onto
// the nearest axis go through the library's trigonometry).
TEST_F(TextureCoordsTest, TheSameCoordinatesInBothBuilds) {
    TestTexture texture("stone", true);
    texture.record->settings.fillOption = 1;
    Digest digest;
    const auto add = [&digest](std::int64_t value) { digest.Add(value); };
    for (std::int32_t turn = 0; turn < 12; ++turn) {
        for (const std::int32_t anchor : {0, 5}) {
            texture.record->settings.tileMode = anchor;
            K_ModelObject* dome = NewDome(kFormSegmentedDome, 3, 2, 0);
            dome->SetRotation(Units(0.3 * turn), Units(0.17 * turn), Units(0.05 * turn));
            dome->SetPosition(Units(turn * 1.7), Units(-3.3), Units(0.9));
            dome->SetTexture(texture.record, 1);
            for (std::int32_t polygon = 0; polygon < dome->PolygonCount(); ++polygon) {
                // The order matters: the coordinates are read while the polygon has no surface and
                // so come from the object's texture. GetSurface further down makes one, and
                // calling it first would test the other way instead.
                const K_Array* coords = dome->GetFace(polygon)->GetTextureCoords(0);
                for (std::int32_t k = 0; k < coords->Count(); ++k) {
                    const FixedPoint2 uv = PairAt(coords, k);
                    add(uv.x);
                    add(uv.y);
                }
                const K_Array* outline = dome->GetSurface(polygon)->Outline();
                for (std::int32_t k = 0; k < outline->Count(); ++k) {
                    const FixedPoint2 p = PairAt(outline, k);
                    add(p.x);
                    add(p.y);
                }
            }
            dome->Dispose();
        }
    }
    // One number covers the whole sweep, 24 domes from 12 turns and 2 anchors. It tells that some
    // value differs, not which, and changing the sweep calls for a new number.
    EXPECT_EQ(digest.value, 315286693241124552ull);
}

}  // namespace
