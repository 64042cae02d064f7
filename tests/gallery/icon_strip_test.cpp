// Icon strips: growth with the cells kept, trimming, giving cells back, and cells to and from
// image records.
#include "gallery/icon_strip.h"

#include <gtest/gtest.h>

#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"
#include "gallery/icon_image.h"
#include "gallery/library_file.h"
#include "library_test_support.h"

namespace {

using namespace library_test;

// Cells are stacked downwards in one bitmap, so cell n covers the rows from n * 50 up to n * 50 +
// 50.
constexpr IntRect kCell{0, 0, 50, 50};

// A strip is given up through Free, so the smart pointer must not delete it.
struct StripDeleter {
    void operator()(K_IconStrip* strip) const { strip->Free(); }
};
using StripPtr = std::unique_ptr<K_IconStrip, StripDeleter>;

// EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed Init
// still hands the strip back.
StripPtr NewStrip(std::int32_t capacity, std::int32_t depth = kIconDepth) {
    StripPtr strip(K_IconStrip::New());
    EXPECT_EQ(strip->Init(capacity, depth, kCell), 0);
    return strip;
}

// The counterpart of NearestCubeIndex: a pixel painted with this colour is recognised again by its
// index.
RgbColor CubeColour(std::int32_t index) {
    RgbColor colour;
    GetAppColorEntry(&colour, index);
    return colour;
}

// A 50 by 50 picture of one cube colour.
struct Swatch {
    // The picture belongs to the swatch and is disposed of with it, so a swatch must not be
    // copied.
    explicit Swatch(std::int32_t index) : picture(MakeIconBitmap(kCell, kIconDepth)) {
        for (std::int32_t y = 0; y < 50; ++y)
            for (std::int32_t x = 0; x < 50; ++x)
                picture->SetPixel(x, y, CubeColour(index));
    }
    ~Swatch() { picture->Dispose(); }
    K_Offscreen* picture;
};

// The swatch is gone when this returns, so the strip has to hold the pixels themselves. The
// rectangle goes in as the part of the picture to take and comes out as the cell it was put in.
std::int32_t AddSwatch(K_IconStrip* strip, std::int32_t index, IntRect* cell = nullptr) {
    Swatch swatch(index);
    IntRect rect = kCell;
    const std::int32_t result = strip->AddCell(swatch.picture, &rect, 0x00CC0020);
    if (cell) *cell = rect;
    return result;
}

// Looks at the middle of the cell, clear of its edges: cell 3 is sampled at row 175.
std::int32_t CellColour(K_IconStrip* strip, std::int32_t cell) {
    return NearestCubeIndex(strip->Bitmap()->GetPixel(25, cell * 50 + 25));
}

// A full strip doubles, here from 20 to 40 and in the tests below from 1 to 2. Colours 10 to 30
// are all different, so a lost or shifted cell would be noticed.
TEST(IconStrip, TheTwentyFirstCellGrowsTheStripWithTheCellsKept) {
    StripPtr strip = NewStrip(20);
    for (std::int32_t i = 0; i < 21; ++i)
        ASSERT_EQ(AddSwatch(strip.get(), 10 + i), 0);
    EXPECT_EQ(strip->Capacity(), 40);
    EXPECT_EQ(strip->Count(), 21);
    IntRect bounds;
    // The bitmap has to grow along with the capacity: 40 cells of 50 rows are 2000.
    strip->Bitmap()->GetBounds(&bounds);
    EXPECT_EQ(SpanHeight(bounds), 40 * 50);
    for (std::int32_t i = 0; i < 21; ++i)
        EXPECT_EQ(CellColour(strip.get(), i), 10 + i) << i;
}

// Growing replaces the bitmap, so a bitmap pointer kept from before is stale. CurrentPictures
// therefore asks the strip, when one is recorded, for its bitmap of the moment; kept.icon must not
// be used directly after the second swatch.
TEST(IconStrip, PicturesInAStripFollowItsNewBitmapWhenItGrows) {
    StripPtr icons = NewStrip(1);
    StripPtr masks = NewStrip(1, 1);
    ASSERT_EQ(AddSwatch(icons.get(), 12), 0);
    LibraryIcons kept;
    kept.icon = icons->Bitmap();
    kept.iconStrip = icons.get();
    kept.mask = masks->Bitmap();
    kept.maskStrip = masks.get();
    ASSERT_EQ(AddSwatch(icons.get(), 13), 0);  // grows: a new bitmap
    EXPECT_EQ(icons->Capacity(), 2);
    const LibraryIcons now = CurrentPictures(kept);
    EXPECT_EQ(now.icon, icons->Bitmap());
    EXPECT_EQ(now.mask, masks->Bitmap());
    // A picture of its own stays what it is.
    K_Offscreen* own = MakeIconBitmap(kCell, kIconDepth);
    LibraryIcons single;
    // No strip is recorded here, which marks the picture as one of its own.
    single.icon = own;
    EXPECT_EQ(CurrentPictures(single).icon, own);
    own->Dispose();
}

// The used cells are rounded up to a multiple of the step: 45 by 20 gives 60, and 40 stays 40. A
// step of 0 trims to exactly 45, and an empty strip keeps one cell.
TEST(IconStrip, ShrinkToFitTrimsToWholeStepsOfTheUsedCells) {
    struct Case {
        std::int32_t capacity, used, removed, step, expected;
    };
    const Case cases[] = {
        {80, 45, 0, 20, 60},
        {40, 40, 0, 20, 40},
        {20, 0, 0, 20, 1},
        {80, 45, 0, 0, 45},
        // Cells given back still count as used: the next cell does not move back.
        {80, 45, 30, 20, 60},
    };
    for (const Case& c : cases) {
        StripPtr strip = NewStrip(c.capacity);
        for (std::int32_t i = 0; i < c.used; ++i)
            ASSERT_EQ(AddSwatch(strip.get(), i % 200), 0);
        for (std::int32_t i = 0; i < c.removed; ++i)
            strip->RemoveLastCell(nullptr);
        EXPECT_EQ(strip->ShrinkToFit(c.step), 0);
        EXPECT_EQ(strip->Capacity(), c.expected) << c.capacity << " " << c.used;
        // The last used cell is the first to be lost if the strip is cut too short. Its pixels
        // must survive even where cells were given back, as giving back does not erase them.
        if (c.used > 0) {
            EXPECT_EQ(CellColour(strip.get(), c.used - 1), (c.used - 1) % 200);
        }
    }
}

// Giving a cell back lowers the count but not the place of the next one: after two cells and one
// removal the count is 1, yet the next cell still begins at row 100. Only Clear returns to row 0.
TEST(IconStrip, RemoveLastCellKeepsTheNextCellAndClearStartsAgain) {
    StripPtr strip = NewStrip(20);
    AddSwatch(strip.get(), 3);
    AddSwatch(strip.get(), 4);
    strip->RemoveLastCell(nullptr);
    EXPECT_EQ(strip->Count(), 1);
    EXPECT_EQ(strip->NextCellRect().top, 100);
    strip->Clear();
    IntRect cell;
    AddSwatch(strip.get(), 7, &cell);
    EXPECT_EQ(cell.top, 0);
    EXPECT_EQ(CellColour(strip.get(), 0), 7);
}

// TransferCell works both ways, by the direction of the stream: writing takes the given cell,
// reading appends a cell and reports its place in the rectangle.
TEST(IconStrip, CellsTravelAsImageRecords) {
    StripPtr strip = NewStrip(20);
    AddSwatch(strip.get(), 3);
    AddSwatch(strip.get(), 40);
    K_Stream* out = NewMemoryStream(kStreamWriting);
    // Only two cells were added, so this place holds none. The refusal must leave the stream
    // untouched, or the length checked below would not be that of one record.
    IntRect third{0, 100, 50, 150};
    EXPECT_EQ(strip->TransferCell(out, &third, nullptr, kImageRawRows), kIconStripNotACell);
    IntRect second{0, 50, 50, 100};
    ASSERT_EQ(strip->TransferCell(out, &second, nullptr, kImageRawRows), 0);
    // The sum is 3556 bytes, of which the last 2500 are the pixels, 50 rows of 50 bytes.
    EXPECT_EQ(out->Length(), 16 + 8 + 1024 + 8 + 2500);

    // This strip is full with its one cell, so reading has to grow it, and the cell already there
    // has to come through.
    StripPtr other = NewStrip(1);
    AddSwatch(other.get(), 5);
    out->SetDirection(kStreamReading);
    out->SetPosition(0);
    IntRect read;
    ASSERT_EQ(other->TransferCell(out, &read, nullptr, kImageRawRows), 0);
    EXPECT_EQ(read.top, 50);
    EXPECT_EQ(read.bottom, 100);
    EXPECT_EQ(other->Capacity(), 2);
    EXPECT_EQ(CellColour(other.get(), 1), 40);
    EXPECT_EQ(CellColour(other.get(), 0), 5);
    out->Destroy();
}

// The mask goes out of the first cell and back into the second of the same strip, so a dark pixel
// should turn up 50 rows lower: (0, 0) at (0, 50) and (49, 49) at (49, 99). The pixel beside the
// first one must stay white.
TEST(IconStrip, MasksKeepTheirDarkPixels) {
    StripPtr strip = NewStrip(2, kMaskDepth);
    K_Offscreen* mask = MakeIconBitmap(kCell, kMaskDepth);
    mask->SetPixel(0, 0, RgbColor{0, 0, 0});
    mask->SetPixel(49, 49, RgbColor{0, 0, 0});
    IntRect rect = kCell;
    // On return the rectangle is the cell just filled, which is what the write below needs.
    ASSERT_EQ(strip->AddCell(mask, &rect, 0x00CC0020), 0);
    mask->Dispose();
    K_Stream* out = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(strip->TransferCell(out, &rect, nullptr, kImageRawRows), 0);
    out->SetDirection(kStreamReading);
    out->SetPosition(0);
    ASSERT_EQ(strip->TransferCell(out, &rect, nullptr, kImageRawRows), 0);
    K_Offscreen* bitmap = strip->Bitmap();
    EXPECT_EQ(NearestCubeIndex(bitmap->GetPixel(0, 50)), kCubeBlackIndex);
    EXPECT_EQ(NearestCubeIndex(bitmap->GetPixel(49, 99)), kCubeBlackIndex);
    EXPECT_EQ(NearestCubeIndex(bitmap->GetPixel(1, 50)), kCubeWhiteIndex);
    out->Destroy();
}

// A 100 by 100 picture, its left half one colour and its right half another, scaled into the
// second cell of a full one-cell strip: the strip grows and the cell shows both halves.
TEST(IconStrip, AnAveragedCellScalesALargerPictureIntoTheNextCell) {
    StripPtr strip = NewStrip(1);
    ASSERT_EQ(AddSwatch(strip.get(), 10), 0);
    K_Offscreen* picture = MakeIconBitmap(IntRect{0, 0, 100, 100}, kIconDepth);
    for (std::int32_t y = 0; y < 100; ++y)
        for (std::int32_t x = 0; x < 100; ++x)
            picture->SetPixel(x, y, CubeColour(x < 50 ? 20 : 30));
    // In: the part of the picture to scale, here all of it. Out: the cell it was scaled into.
    IntRect rect{0, 0, 100, 100};
    EXPECT_EQ(strip->AddCellAveraged(picture, &rect), 0);
    picture->Dispose();
    EXPECT_EQ(rect, (IntRect{0, 50, 50, 100}));
    EXPECT_EQ(strip->Count(), 2);
    EXPECT_EQ(strip->Capacity(), 2);
    EXPECT_EQ(CellColour(strip.get(), 0), 10);
    // Halving the picture puts the border between the colours at column 25. Column 10 comes from
    // about column 20 of the picture and column 40 from about 80; row 75 is the middle of the
    // second cell.
    EXPECT_EQ(NearestCubeIndex(strip->Bitmap()->GetPixel(10, 75)), 20);
    EXPECT_EQ(NearestCubeIndex(strip->Bitmap()->GetPixel(40, 75)), 30);
    // This cell lies below the bitmap, which ends at row 100 with two cells; the strip grows only
    // when a cell is really added.
    EXPECT_EQ(strip->NextCellRect(), (IntRect{0, 100, 50, 150}));
}

// A strip that was made but not initialised has no bitmap. Each way of adding a cell must say so
// instead of drawing.
TEST(IconStrip, WithoutABitmapNothingIsAdded) {
    StripPtr strip(K_IconStrip::New());
    Swatch swatch(1);
    IntRect rect = kCell;
    EXPECT_EQ(strip->AddCell(swatch.picture, &rect, 0x00CC0020), kIconStripNoBitmap);
    EXPECT_EQ(strip->AddCellAveraged(swatch.picture, &rect), kIconStripNoBitmap);
    // The stream is empty too, but the missing bitmap is what gets reported.
    K_Stream* in = NewMemoryStream(kStreamReading);
    EXPECT_EQ(strip->TransferCell(in, &rect, nullptr, kImageRawRows), kIconStripNoBitmap);
    in->Destroy();
    EXPECT_EQ(strip->Depth(), 0);
}

}  // namespace

namespace {

// Beginning a load clears the strips of that kind and makes them current; ending it trims them to
// steps of 20. Three icons leave room for 20, and the mask strip without cells keeps one. After a
// 2-D load no strip is current any more, while after a 3-D load the 3-D strips remain so.
TEST(IconStrip, LoadingAGalleryUsesItsKindsStripsAndTrimsThem) {
    MakeGalleryIconStrips();
    // Cells of an earlier gallery, which the load must drop.
    for (std::int32_t i = 0; i < 25; ++i)
        AddSwatch(gIconStrip2D, i);
    BeginLoadingGalleryStrips(false);
    EXPECT_EQ(gCurrentIconStrip, gIconStrip2D);
    EXPECT_EQ(gCurrentMaskStrip, gMaskStrip2D);
    EXPECT_EQ(gIconStrip2D->Count(), 0);
    for (std::int32_t i = 0; i < 3; ++i)
        AddSwatch(gIconStrip2D, i);
    EndLoadingGalleryStrips(false);
    EXPECT_EQ(gIconStrip2D->Capacity(), 20);
    EXPECT_EQ(gMaskStrip2D->Capacity(), 1);
    EXPECT_EQ(gCurrentIconStrip, nullptr);
    BeginLoadingGalleryStrips(true);
    EndLoadingGalleryStrips(true);
    EXPECT_EQ(gCurrentIconStrip, gIconStrip3D);
    FreeGalleryIconStrips();
}

}  // namespace
