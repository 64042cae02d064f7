// The planar texture coordinates: the axis a face is turned onto, the fit of the polygon's
// extent to the image, the repeat factors and what the Quake alignment does not change.
#include "walk/texture_projection.h"

#include <gtest/gtest.h>

#include <vector>

#include "../model/model_test_support.h"
#include "core/array.h"
#include "math/fixed_vector.h"

namespace {

// Copies the array into a vector, so the values can be indexed and outlive the array. It reads the
// count straight away, so the array must not be null.
std::vector<FixedPoint2> Coords(const K_Array* coords) {
    std::vector<FixedPoint2> out(coords->Count());
    for (std::int32_t k = 0; k < coords->Count(); ++k)
        coords->Get(k, &out[k]);
    return out;
}

TEST(TextureProjectionTest, TiesFavourYThenX) {
    struct Case {
        float x, y, z;
        std::int32_t axis;
    };
    // The size of a component counts, not its sign: -3 beats 2. Where y ties with x or z, axis 1
    // wins, x wins a tie with z alone, and the zero vector also gives 1.
    for (const Case c : {Case{1, 1, 0, 1}, Case{0, -1, 1, 1}, Case{1, 1, 1, 1}, Case{1, 0, 1, 0},
                         Case{-1, 0, -1, 0}, Case{1, 0, 2, 2}, Case{-3, 1, 2, 0}, Case{0, 0, 0, 1}})
        EXPECT_EQ(DominantAxis(c.x, c.y, c.z), c.axis) << c.x << " " << c.y << " " << c.z;
}

TEST(TextureProjectionTest, AnOutlineSpansTheImageWhereverItLies) {
    const IntRect image{0, 0, 65, 33};  // W 64, H 32
    TextureRepeat repeat;
    // One pointer serves every call below, and whatever array it holds after the last one is
    // destroyed once at the end.
    K_Array* coords = nullptr;
    for (const double at : {0.0, 100.0, -7.5}) {
        // Corner 0 is the lowest in both directions and corner 2 the highest, so they must map to
        // 0 and to the full image. With -7.5, corner 2 lies at -4.5, and 3 of 3 units gives 64.
        K_Array* square = MakeOutline({{at, at}, {at, at + 3}, {at + 3, at + 3}, {at + 3, at}});
        ASSERT_NE(ComputeTextureCoords(square, &coords, image, image, repeat, 5, 1.0, nullptr),
                  nullptr);
        const std::vector<FixedPoint2> uv = Coords(coords);
        EXPECT_EQ(uv[0].x, 0);
        EXPECT_EQ(uv[0].y, 0);
        EXPECT_EQ(uv[2].x, 64 * kFixedOne) << at;
        EXPECT_EQ(uv[2].y, 32 * kFixedOne) << at;
        square->Destroy();
    }
    // All points equal: ranges of 1/65536, no division by zero.
    K_Array* point = MakeOutline({{5, 5}, {5, 5}, {5, 5}});
    ComputeTextureCoords(point, &coords, image, image, repeat, 5, 1.0, nullptr);
    EXPECT_EQ(Coords(coords)[2].x, 0);
    point->Destroy();
    coords->Destroy();
}

TEST(TextureProjectionTest, RealSizeRepeatFactors) {
    TextureRepeat repeat;
    repeat.scale[0] = 3 * kFixedOne;
    const Fixed range = 2 * kFixedOne;
    // The plain scale comes back; range, image size and unit length play no part.
    EXPECT_EQ(RepeatFactor(repeat, 0, range, 64, 0.0254), 3 * kFixedOne);  // switch off
    repeat.realSize[0] = 1;
    repeat.realLength[0] = kFixedOne / 2;
    repeat.metresPerUnit[0] = 0.3048;
    // The scale of 3 no longer counts: 2 * 0.0254 = 0.0508 over 128 * 0.3048 = 39.0144 gives about
    // 0.0013.
    EXPECT_EQ(RepeatFactor(repeat, 0, range, 64, 0.0254),
              DoubleToFixed(2 * 0.0254 / (64 / 0.5 * 0.3048)));
    repeat.realLength[0] = 0;  // no real length: the extent in metres
    EXPECT_EQ(RepeatFactor(repeat, 0, range, 64, 0.0254), DoubleToFixed(2 * 0.0254));
}

TEST(TextureProjectionTest, TheQuakeAlignmentLeavesTheCoordinatesAlone) {
    // A face of 8 by 8 units in the plane y = 4, with points 0 and 2 at opposite corners.
    K_Array* points = MakeMeshVertices({{0, Units(4), 0},
                                        {0, Units(4), Units(8)},
                                        {Units(8), Units(4), Units(8)},
                                        {Units(8), Units(4), 0}});
    const std::int16_t normal[3] = {0, 256, 0};
    const IntRect image{0, 0, 65, 65};
    TextureRepeat repeat;
    QuakeMapping plain;
    FillQuakeMapping(&plain, nullptr, nullptr, normal, {});
    QuakeMapping aligned;
    // Only the last argument differs from the plain mapping, and none of its values is zero, so an
    // effect of the alignment would show as a difference.
    FillQuakeMapping(&aligned, nullptr, nullptr, normal, {16, -8, 45, 2.0, 0.5});
    // Separate arrays, so that the second call cannot overwrite the first result before the two
    // are compared.
    K_Array* first = nullptr;
    K_Array* second = nullptr;
    ComputeTextureCoords(points, &first, image, image, repeat, 5, 1.0, &plain);
    ComputeTextureCoords(points, &second, image, image, repeat, 5, 1.0, &aligned);
    const std::vector<FixedPoint2> a = Coords(first);
    const std::vector<FixedPoint2> b = Coords(second);
    ASSERT_EQ(a.size(), 4u);
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].x, b[k].x);
        EXPECT_EQ(a[k].y, b[k].y);
    }
    EXPECT_EQ(a[2].x - a[0].x, 64 * kFixedOne);  // one image width over the face's extent
    for (K_Array* array : {points, first, second})
        array->Destroy();
}

}  // namespace
