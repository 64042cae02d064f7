// Both builds must compute the same bits.  This digest runs the arithmetic that involves no
// library trigonometry over a fixed sweep of inputs; its value is the same in the native and the
// Windows build, so a compiler or runtime difference in either shows up here.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/float_matrices.h"
#include "math/float_transfer.h"
#include "math/length_text.h"
#include "math/plane_geometry.h"
#include "math/rotation.h"
#include "math/scale_plane.h"

namespace {

class Digest {
public:
    void Add(const void* data, std::size_t n) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i)
            hash_ = (hash_ ^ bytes[i]) * 0x100000001B3ull;
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// A fixed sequence of 32-bit values, the same on every platform.
class Sequence {
public:
    std::int32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::int32_t>(state_ >> 32);
    }
    // A value with a random number of significant bits, so that small values come up often.
    std::int32_t Scaled() { return Next() >> (static_cast<std::uint32_t>(Next()) % 31); }

private:
    std::uint64_t state_ = 42;
};

}  // namespace

TEST(Determinism, FixedPointAndFloatResultsAreTheSameInBothBuilds) {
    Digest digest;
    Sequence s;
    for (int i = 0; i < 4000; ++i) {
        const Fixed a = s.Scaled(), b = s.Scaled();
        digest.Add(FixedMul(a, b));
        digest.Add(gFixedHighWord);
        digest.Add(FixedMulHigh(a, b));
        digest.Add(FixedDiv(a, b));
        digest.Add(FixedShift(a, s.Next() % 20));
        digest.Add(
            FixedMulFraction(a, static_cast<std::int16_t>(b), static_cast<std::int16_t>(i % 9)));
        digest.Add(IntegerSquareRoot(a));
        digest.Add(DoubleToFixed(FixedToDouble(a) / 7.0));
        digest.Add(FixedTurnSide(a, b, s.Scaled(), s.Scaled(), s.Scaled(), s.Scaled()));
        digest.Add(FixedVectorLength({a >> 10, b >> 10, s.Scaled() >> 10}));

        Fixed plane[4];
        FixedPlaneFromPoints({a, b, s.Scaled()}, {s.Scaled(), s.Scaled(), s.Scaled()},
                             {s.Scaled(), s.Scaled(), s.Scaled()}, &plane[0], &plane[1], &plane[2],
                             &plane[3]);
        digest.Add(plane);

        char text[kLengthTextSize];
        for (const std::int32_t kind : {1, 0x11, 2, 4, 8}) {
            FormatLength(text, a, kind);
            digest.Add(std::string(text));
        }
        Fixed parsed = 0;
        digest.Add(ParseLength(text, &parsed, 2));
        digest.Add(parsed);
    }

    FixedRotation rotation;
    rotation.Init();
    for (int i = 0; i < 500; ++i) {
        rotation.TrackballDrag(s.Next() % 150, s.Next() % 150, s.Next() % 9, s.Next() % 9, 100);
        digest.Add(rotation.m);
    }

    for (int i = 0; i < 300; ++i) {
        FloatMatrix4 m;
        float values[16];
        for (float& v : values)
            v = static_cast<float>(s.Scaled()) / 65536.0f;
        m.SetElements(values);
        FloatMatrix4 adjugate, product;
        m.Adjugate(&adjugate);
        FloatMatrix4Product(&product, m, adjugate);
        digest.Add(product.m);
        digest.Add(m.Determinant());
        FloatVector4 plane;
        m.TransformPlane(&plane, {values[0], values[1], values[2], values[3]});
        digest.Add(plane);
        std::ostringstream out;
        WriteText(out, m);
        digest.Add(out.str());
    }
    EXPECT_EQ(digest.Value(), 0xFFFD98129099533Cull) << std::hex << digest.Value();
}
