// PICT files as texture sources: held sizes from the header's frame, the icon and its text, the
// abort flag, and damaged headers; the movie source without QuickTime.
#include "textures/pict_texture_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/path.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"
#include "netpbm_tools.h"
#include "textures/texture_item.h"

namespace {

// A short name: the file object keeps names of 8.3 characters.
constexpr const char* kPictPath = "pictsrc.pct";

// Stores the low 16 bits, high byte first, as PICT numbers are kept. Negative values work too: -3
// becomes FF FD.
void PutBig16(std::vector<std::uint8_t>* bytes, std::size_t at, std::int32_t value) {
    (*bytes)[at] = static_cast<std::uint8_t>(value >> 8);
    (*bytes)[at + 1] = static_cast<std::uint8_t>(value);
}

// A PICT file of the given frame (top, left, bottom, right) with the version 2 opcode, or the
// version 1 opcode, or none.
std::vector<std::uint8_t> Pict(std::int32_t top, std::int32_t left, std::int32_t bottom,
                               std::int32_t right, int version = 2) {
    // The 512-byte file header, two bytes of picture size and four frame numbers of two bytes make
    // 522 bytes. What follows the frame is appended below.
    std::vector<std::uint8_t> bytes(512 + 2 + 8, 0);
    PutBig16(&bytes, 512, 0);
    PutBig16(&bytes, 514, top);
    PutBig16(&bytes, 516, left);
    PutBig16(&bytes, 518, bottom);
    PutBig16(&bytes, 520, right);
    // A version other than 0, 1 or 2 appends nothing, so the file ends right after the frame.
    if (version == 2) bytes.insert(bytes.end(), {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00});
    if (version == 1) bytes.insert(bytes.end(), {0x11, 0x01, 0xFF});
    if (version == 0) bytes.insert(bytes.end(), {0x00, 0xFF, 0x00, 0x00});
    return bytes;
}

void WriteFile(const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(kPictPath, "wb");
    ASSERT_NE(file, nullptr);
    // An empty vector may have a null data pointer, so nothing is written for it. The file is
    // still created with no length, which the empty file case needs.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Gives each test its own PICT item and removes the file afterwards. Load can be called repeatedly
// on the one item, since it rewrites the file and loads it again.
class PictTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        item_ = new K_TextureItem;
        ASSERT_EQ(item_->Init(kTexturePict), 0);
    }
    void TearDown() override {
        // The flag is global, so it is cleared here even when a failed assertion ends the test
        // early.
        gRenderAbort = 0;
        item_->Dispose();
        std::remove(kPictPath);
    }
    // Writes the file and takes it as the item's source: the icon's result.
    std::int32_t Load(const std::vector<std::uint8_t>& bytes) {
        WriteFile(bytes);
        K_Path path = {};
        path.SetText(kPictPath);
        return item_->LoadFile(path, nullptr);
    }
    IntRect HeldRect() {
        // The image has to be loaded for the held size to be asked; the tests call UnloadImage
        // afterwards. An ASSERT can't stand here, as it needs a function that returns nothing.
        EXPECT_EQ(item_->Source()->LoadImage(), 0);
        IntRect held;
        item_->GetImageRect(&held, 0);
        return held;
    }

    K_TextureItem* item_ = nullptr;
};

TEST_F(PictTextureTest, TexturesTakePowerOfTwoSidesOfTheFrameAndAreWhite) {
    struct Case {
        std::vector<std::uint8_t> file;
        IntRect held;
    };
    // A side rises to a power of two and stays between 2 and 1024: 100 by 60 is held as 128 by 64.
    // In the second case the frame starts at left -3 and top 5, so it is 1997 + 3 = 2000 wide and
    // 15 - 5 = 10 high, held as 1024 by 16.
    const Case cases[] = {
        {Pict(0, 0, 60, 100), IntRect{0, 0, 128, 64}},
        {Pict(5, -3, 15, 1997, 1), IntRect{0, 0, 1024, 16}},
        {Pict(0, 0, 1, 1), IntRect{0, 0, 2, 2}},
        // A huge frame makes no buffer beyond the largest texture.
        {Pict(0, 0, 32767, 32767), IntRect{0, 0, 1024, 1024}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(c.file), 0);
        char kind[kKindNameSize];
        item_->GetKindName(kind);
        EXPECT_STREQ(kind, "PICT");
        EXPECT_EQ(HeldRect(), c.held);
        K_MemoryOffscreen* image = item_->GetImage(0);
        ASSERT_NE(image, nullptr);
        // The last pixel of the last row shows that the white reaches the far corner of the held
        // size.
        EXPECT_EQ(image->GetRowTable()[c.held.bottom - 1][c.held.right - 1], kCubeWhiteIndex);
        item_->UnloadImage();
    }
    IntRect bounds;
    // The bounds still give the last file's own frame, though its image was held at 1024 by 1024
    // and is unloaded by now.
    item_->GetImageBounds(&bounds, 0);
    EXPECT_EQ(bounds, (IntRect{0, 0, 32767, 32767}));
}

// Pictures from Debian's netpbm, an independent writer of the format.
TEST_F(PictTextureTest, NetpbmPicturesTakeTheSidesOfTheirFrames) {
    if (!netpbm::Have("ppmtopict")) GTEST_SKIP() << "netpbm is not installed";
    // The same two sizes as the first hand-built frames, so files from both writers must lead to
    // the same held rectangles.
    for (auto [width, height, held] : {std::tuple{100, 60, IntRect{0, 0, 128, 64}},
                                       std::tuple{2000, 10, IntRect{0, 0, 1024, 16}}}) {
        SCOPED_TRACE(width);
        netpbm::Picture picture{width, height, {}};
        // Only the size matters here, so the picture is one flat grey at three bytes a pixel.
        picture.rgb.assign(static_cast<std::size_t>(width * height * 3), 0x80);
        ASSERT_TRUE(netpbm::WritePpm("pictsrc.ppm", picture));
        ASSERT_TRUE(netpbm::Run("ppmtopict", "", "pictsrc.ppm", kPictPath));
        K_Path path = {};
        path.SetText(kPictPath);
        ASSERT_EQ(item_->LoadFile(path, nullptr), 0);
        EXPECT_EQ(HeldRect(), held);
        item_->UnloadImage();
    }
    std::remove("pictsrc.ppm");
}

TEST_F(PictTextureTest, TheIconKeepsTheImagesProportionsAndNamesItsSize) {
    ASSERT_EQ(Load(Pict(0, 0, 32, 64)), 0);
    // 64 by 32 shrinks to 32 by 16 and is centred in the 32 by 32 icon: (32 - 16) / 2 = 8 above
    // and below.
    EXPECT_EQ(item_->IconRect(), (IntRect{0, 8, 32, 24}));
    char text[kSizeTextSize];
    item_->GetSizeText(text);
    EXPECT_STREQ(text, "64h x 32v");
    // The held size is described, not the frame's own.
    ASSERT_EQ(Load(Pict(0, 0, 40, 40)), 0);
    // 40 by 40 is held as 64 by 64, and a square fills the icon.
    EXPECT_EQ(item_->IconRect(), (IntRect{0, 0, 32, 32}));
    item_->GetSizeText(text);
    EXPECT_STREQ(text, "64h x 64v");
}

TEST_F(PictTextureTest, DamagedHeadersAndTheAbortFlagGiveNoImage) {
    std::vector<std::uint8_t> cut = Pict(0, 0, 10, 10);
    // One byte short of the 522 that the file header, size and frame take.
    cut.resize(521);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    const Case cases[] = {
        {"under 522 bytes", cut},
        {"empty file", {}},
        {"empty frame", Pict(0, 0, 0, 10)},
        {"inverted frame", Pict(10, 10, 0, 0)},
        {"no version opcode", Pict(0, 0, 10, 10, 0)},
        {"no bytes after the frame", Pict(0, 0, 10, 10, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.file), -1);
        // The same item goes through all the cases, so none of them may leave an image behind.
        EXPECT_EQ(item_->GetImage(0), nullptr);
    }
    gRenderAbort = 1;
    // The file itself is sound, so the result differs from the -1 of a damaged header.
    EXPECT_EQ(Load(Pict(0, 0, 10, 10)), kTextureNoMemory);
    EXPECT_EQ(item_->GetImage(0), nullptr);
}

TEST(MovieTextureSource, WithoutQuickTimeItIsInert) {
    // Made here and not by the fixture, whose item is a PICT.
    auto* item = new K_TextureItem;
    ASSERT_EQ(item->Init(kTextureMovie), 0);
    char kind[kKindNameSize];
    item->GetKindName(kind);
    EXPECT_STREQ(kind, "Movie");
    // The cast holds because the item was initialised as a movie.
    auto* source = static_cast<K_MovieTextureSource*>(item->Source());
    EXPECT_EQ(source->OpenMovie(), 0);
    EXPECT_EQ(source->MovieStep(), -1);
    EXPECT_EQ(source->MovieHandle(), nullptr);
    // Loading reports success with no image made, so a caller has to test GetImage for null as
    // well.
    EXPECT_EQ(source->LoadImage(), 0);
    EXPECT_EQ(item->GetImage(0), nullptr);
    item->Dispose();
}

}  // namespace
