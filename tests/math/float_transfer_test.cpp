// The float family's transfers: text forms written and read back, raw and buffered forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/buffered_stream.h"
#include "float_test_support.h"
#include "math/float_transfer.h"
#include "math/float_vectors.h"
#include "math/quaternion.h"

TEST(FloatTransfer, TextForms) {
    // Matrix rows are written without blanks after the commas, unlike vectors and quaternions. The
    // fourth row is the translation.
    EXPECT_EQ(Text(FloatMatrix4x3{}), "[<1,0,0>,<0,1,0>,<0,0,1>,<0,0,0>]");
    EXPECT_EQ(Text(FloatVector3{1, 2.5f, -3}), "<1, 2.5, -3>");
    // Default stream formatting switches to an exponent for small values, so the reader has to
    // accept that form as well.
    EXPECT_EQ(Text(FloatPoint2{-0.5f, 1e-5f}), "<-0.5, 1e-05>");
    EXPECT_EQ(Text(FloatMatrix3{}), "[<1,0,0>,<0,1,0>,<0,0,1>]");
    EXPECT_EQ(Text(FloatMatrix4{}), "[<1,0,0,0>,<0,1,0,0>,<0,0,1,0>,<0,0,0,1>]");
    EXPECT_EQ(Text(Quaternion{}), "<0, 0, 0, 1>");
}

TEST(FloatTransfer, TextReadsBackAndSkipsWhatIsNoNumber) {
    Quaternion q;
    q.FromAxisAngle({1, 2, 3}, 0.6f);
    std::istringstream in(Text(q));
    Quaternion back;
    ReadText(in, back);
    ExpectNear(back, q, 1e-5);

    std::istringstream trailing("<1, 2, 3> rest");
    FloatVector3 v;
    ReadText(trailing, v);
    EXPECT_EQ(trailing.peek(), ' ');
    ExpectNear(v, {1, 2, 3});

    FloatMatrix4x3 m;
    m.Translate({5, 6, 7});
    std::istringstream matrixText(Text(m));
    FloatMatrix4x3 readMatrix;
    ReadText(matrixText, readMatrix);
    ExpectNearMatrix(readMatrix, m);
    // The reader takes the final bracket too; otherwise it would remain in the stream and be met
    // by the next read.
    EXPECT_EQ(matrixText.peek(), std::char_traits<char>::eof());

    std::istringstream point("<1, 2>");
    FloatVector3 partial{9, 9, 9};
    ReadText(point, partial);
    // Components are stored as they are read: the two numbers present replace x and y, and z keeps
    // its 9.
    ExpectNear(partial, {1, 2, 9});

    std::istringstream letters("abc");
    FloatVector3 untouched{4, 5, 6};
    ReadText(letters, untouched);
    ExpectNear(untouched, {4, 5, 6});

    std::istringstream blanks("7 8 9");
    // Brackets and commas are optional, as plain blanks separate the numbers equally well.
    ReadText(blanks, untouched);
    ExpectNear(untouched, {7, 8, 9});
}

TEST(FloatTransfer, RawAndBufferedForms) {
    std::ostringstream raw;
    WriteRaw(raw, FloatMatrix4{});
    // Sixteen floats of four bytes, with no header or separators.
    EXPECT_EQ(raw.str().size(), 64u);
    std::istringstream rawIn(raw.str().substr(0, 10));  // cut short
    FloatMatrix4 m;
    m.m[0][0] = 3;
    m.m[0][1] = 3;
    m.m[0][2] = 3;
    ReadRaw(rawIn, m);
    EXPECT_EQ(m.m[0][0], 1);
    EXPECT_EQ(m.m[0][1], 0);
    EXPECT_EQ(m.m[0][2], 3);  // the stream failed before it
    EXPECT_TRUE(rawIn.fail());

    K_MemoryBufferedStream big(kByteOrderBigEndian);
    const FloatVector3 x{1, 0, 0};
    x.WriteBuffered(&big, 0);
    x.WriteBuffered(&big, 1);  // a non-zero flag writes nothing
    // 1.0f has the bit pattern 0x3F800000, so in big-endian order its bytes begin 3F 80. Twelve
    // bytes in total also prove that the second call added nothing.
    EXPECT_EQ(big.Contents(),
              (std::vector<std::uint8_t>{0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    K_MemoryBufferedStream machine;
    x.WriteBuffered(&machine, 0);
    // The same 1.0f with its low byte first: the two high bytes now come last, at offsets 3 and 2.
    EXPECT_EQ(machine.Contents()[3], 0x3F);
    EXPECT_EQ(machine.Contents()[2], 0x80);

    big.Seek(0, kSeekFromStart);
    FloatVector4 back{5, 5, 5, 5};
    // A short read keeps what arrived: x to z come from the stream, and w stays at its earlier 5.
    back.ReadBuffered(&big, 0);  // three floats there, the fourth missing
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.z, 0);
    EXPECT_EQ(back.w, 5);
}
