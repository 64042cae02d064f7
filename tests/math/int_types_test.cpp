/*
 * Exercises the integer rectangles and points, the packed colours and the selection references,
 * along with their transfer through a byte stream. Transfers return 0 on success and -2 when data
 * runs out, and use the byte order given to the stream. Writes and reads share one stream
 * position, so a test rewinds before reading and reads the items in the order they were written.
 */
#include "math/int_types.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/buffered_stream.h"

using Bytes = std::vector<std::uint8_t>;

TEST(IntTypes, RectanglesAreInclusive) {
    IntRect r;
    // Both edges belong to the rectangle, so the width is 9 - 0 + 1 = 10 and the height 4 - 0 + 1
    // = 5.
    r.Set(0, 0, 9, 4);
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_TRUE(r.Contains({9, 4}));
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 4}));
    EXPECT_FALSE(r.Contains({-1, 0}));

    IntRect inset = r;
    inset.Inset(2, 1);
    EXPECT_EQ(inset, (IntRect{2, 1, 7, 3}));
    inset.Outset(IntPoint{2, 1});
    EXPECT_EQ(inset, r);
    inset.Offset(IntPoint{5, -5});
    EXPECT_EQ(inset, (IntRect{5, -5, 14, -1}));
    EXPECT_TRUE(inset.NotEquals(r));

    IntRect corners;
    corners.SetFromPoints({1, 2}, {3, 4});
    // Each corner setter changes two edges and keeps the others: this one sets left to 0 and
    // bottom to 9, the next sets right to 7 and top to 1.
    corners.SetBottomLeft({0, 9});
    corners.SetTopRight({7, 1});
    EXPECT_EQ(corners, (IntRect{0, 1, 7, 9}));
    EXPECT_EQ(corners.BottomLeft(), (IntPoint{0, 9}));
    EXPECT_EQ(corners.TopRight(), (IntPoint{7, 1}));
    IntPoint tl, br;
    corners.GetCorners(&tl, &br);
    EXPECT_EQ(tl, (IntPoint{0, 1}));
    EXPECT_EQ(br, (IntPoint{7, 9}));
}

TEST(IntTypes, PointArithmetic) {
    IntPoint p;
    p.Set(3, 4);
    IntPoint sum, difference;
    // Sum and Difference write to their first argument and leave p at {3, 4}, whereas Add and
    // Subtract below change p itself.
    p.Sum(&sum, {1, 1});
    p.Difference(&difference, {1, 1});
    EXPECT_EQ(sum, (IntPoint{4, 5}));
    EXPECT_EQ(difference, (IntPoint{2, 3}));
    p.Add({10, 10});
    p.Subtract({1, 2});
    EXPECT_EQ(p, (IntPoint{12, 12}));
    EXPECT_TRUE(p.Equals({12, 12}));
    EXPECT_TRUE(p.NotEquals({12, 13}));
}

TEST(IntTypes, Colours) {
    PackedRgbColor c;
    // Only the high byte of each 16-bit channel is kept, red lowest: FF, then 80, then 00 for
    // blue, whose 0x00FF has an empty high byte. Reading back therefore gives 0xFF00 for red.
    c.SetFromChannels(0xFFFF, 0x8000, 0x00FF);
    EXPECT_EQ(c.Value(), 0x000080FFu);
    std::uint16_t r, g, b;
    c.GetChannels(&r, &g, &b);
    EXPECT_EQ(r, 0xFF00);
    EXPECT_EQ(g, 0x8000);
    EXPECT_EQ(b, 0x0000);
    c.SetBlue(0x12FF);
    c.SetRed(0x3400);
    EXPECT_EQ(c.Value(), 0x00128034u);

    // The opposite order to PackedRgbColor: here red sits above green and blue, with alpha on top.
    EXPECT_EQ(PackArgb(0x80, 0x11, 0x22, 0x33), 0x80112233u);
    // Brightness does not span the full 16 bits: white gives 0xDFFF and black 0x2000.
    EXPECT_EQ(RgbBrightness({0xFFFF, 0xFFFF, 0xFFFF}), 0xDFFFu);
    EXPECT_EQ(RgbBrightness({0, 0, 0}), 0x2000u);

    SelectionRef* ref = SelectionRef::New(&c, 3, 4);
    // An assertion that ends the test, since the lines below dereference ref.
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->item, &c);
    EXPECT_EQ(ref->position, 3);
    EXPECT_EQ(ref->group, 4);
    SelectionRef::Free(ref);
}

TEST(IntTypes, BufferedTransfersUseTheStreamsByteOrder) {
    K_MemoryBufferedStream big(kByteOrderBigEndian);
    std::uint8_t window[64];
    big.SetBuffer(window, sizeof window, 0, 0);  // the direct path through the window
    const IntRect rect{1, -2, 0x01020304, 4};
    EXPECT_EQ(rect.Write(&big), 0);
    EXPECT_EQ((IntPoint{5, 6}).Write(&big), 0);
    PackedRgbColor colour;
    colour.SetFromChannels(0xFFFF, 0x8000, 0x00FF);
    EXPECT_EQ(colour.Write(&big), 0);
    big.SetBuffer(nullptr, 0, 0, 0);
    // The colour takes eight bytes: two zero bytes, then red, green and blue as 16-bit values. The
    // rectangle's -2 shows as FF FF FF FE.
    EXPECT_EQ(big.Contents(),
              (Bytes{0, 0, 0,    1, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 0, 0, 0, 4,  // rect
                     0, 0, 0,    5, 0,    0,    0,    6,                             // point
                     0, 0, 0xFF, 0, 0x80, 0,    0,    0}));                          // colour

    big.Seek(0, kSeekFromStart);  // now without a window: through Read
    IntRect rectBack;
    EXPECT_EQ(rectBack.Read(&big), 0);
    EXPECT_EQ(rectBack, rect);
    IntPoint point;
    EXPECT_EQ(point.ReadBuffered(&big), (IntPoint{5, 6}));
    PackedRgbColor colourBack;
    EXPECT_EQ(colourBack.Read(&big), 0);
    EXPECT_EQ(colourBack.Value(), 0x000080FFu);

    K_MemoryBufferedStream little(kByteOrderLittleEndian);
    EXPECT_EQ((IntPoint{1, 2}).Write(&little), 0);
    EXPECT_EQ(little.Contents(), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(IntTypes, ShortReadsFailAtTheFirstMissingItem) {
    K_MemoryBufferedStream stream(kByteOrderBigEndian);
    stream.SetContents({0, 0, 0, 7, 0, 0});
    IntPoint p{1, 1};
    EXPECT_EQ(p.Read(&stream), -2);
    // The first four bytes give x = 7; only two remain for y, which keeps its 1. A failed read can
    // thus leave a point half changed.
    EXPECT_EQ(p, (IntPoint{7, 1}));

    stream.Seek(0, kSeekFromStart);
    PackedRgbColor colour;
    colour.Set(0x123456);
    EXPECT_EQ(colour.Read(&stream), -2);
    // Unlike the point, the colour changes only once all its channels are in: six bytes cover the
    // padding, red and green but not blue, so the old value stays whole.
    EXPECT_EQ(colour.Value(), 0x123456u);
    stream.Seek(0, kSeekFromStart);
    IntRect rect;
    EXPECT_EQ(rect.Read(&stream), -2);
}
