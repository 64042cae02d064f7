/*
 * Checks texture items and records end to end, with pictures made in memory and small files
 * written to the working directory. A record attached to a file takes an item from
 * gTextureManager, records naming the same picture file share that item, and the item's loadCount
 * follows the uses registered through its records, so the image is read for the first use and
 * dropped after the last. File reads go through gTexturePictureReader, which the fixture replaces
 * with a counting reader, so gReads shows when a load really took place. The manager has to exist
 * before a record is attached and until the list's records are disposed of.
 */
#include "textures/texture_item.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/png_file.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "textures/wad2_file_set.h"
#include "textures_test_support.h"

namespace {

// Makes an 8-bit picture whose pixels are left unset, so its callers can check sizes but not
// colours. EXPECT is used because ASSERT cannot return from a function that yields a value.
K_MemoryOffscreen* Picture(std::int32_t width, std::int32_t height) {
    K_MemoryOffscreen* picture = NewMemoryOffscreen();
    EXPECT_EQ(picture->Init(IntRect{0, 0, width, height}, 8), 0);
    return picture;
}

TEST(TextureItem, PicturesAreHeldAtPowerOfTwoSidesWithTheirOwnSizeKept) {
    struct Case {
        // Each side is rounded by itself to the next power of two, between 2 and 1024 here: 65 x
        // 10 is held as 128 x 16, a side of 1 becomes 2, and 5000 is cut to 1024.
        std::int32_t width, height, heldWidth, heldHeight;
    } cases[] = {{64, 64, 64, 64}, {65, 10, 128, 16}, {1, 1, 2, 2}, {700, 5000, 1024, 1024}};
    for (const Case& c : cases) {
        K_TextureItem item;
        ASSERT_EQ(item.Init(kTextureEmbedded), 0);
        K_MemoryOffscreen* picture = Picture(c.width, c.height);
        ASSERT_EQ(item.SetPicture(picture), 0);
        // The caller's hold on the picture ends before anything is checked, so the item has to
        // answer for it alone.
        picture->Dispose();
        IntRect held, bounds;
        item.GetImageRect(&held, 0);
        item.GetImageBounds(&bounds, 0);
        EXPECT_EQ(held, (IntRect{0, 0, c.heldWidth, c.heldHeight})) << c.width << "x" << c.height;
        EXPECT_EQ(bounds, (IntRect{0, 0, c.width, c.height}));
        char text[kSizeTextSize], kind[kKindNameSize];
        item.GetSizeText(text);
        item.GetKindName(kind);
        char expected[kSizeTextSize];
        // The h marks the horizontal size, not the height: the second case reads "65h x 10v".
        std::snprintf(expected, sizeof expected, "%dh x %dv", c.width, c.height);
        EXPECT_STREQ(text, expected);
        EXPECT_STREQ(kind, "Embed");
        // Loading an image already held changes nothing.
        EXPECT_EQ(item.LoadImage(), 0);
        // A second picture is accepted with 0 but does not replace the first. Its side of 4 equals
        // none of the held widths in the table, so a replacement would show in held.right.
        EXPECT_EQ(item.SetPicture(picture = Picture(4, 4)), 0);
        picture->Dispose();
        item.GetImageRect(&held, 0);
        EXPECT_EQ(held.right, c.heldWidth);
        // This item is in no manager or list, so the test lets its source and icon go by hand. The
        // icon may be null.
        item.Source()->Destroy();
        K_Offscreen* icon = item.Icon();
        if (icon) icon->Dispose();
    }
}

TEST(TextureItem, TheIconRectangleFitsThePicture) {
    // The longer side fills the 32-pixel icon and the shorter is scaled with it and centred: 64 x
    // 32 gives a height of 16, with (32 - 16) / 2 = 8 rows left above.
    EXPECT_EQ(FittedIconRect(64, 32), (IntRect{0, 8, 32, 24}));
    EXPECT_EQ(FittedIconRect(32, 64), (IntRect{8, 0, 24, 32}));
    EXPECT_EQ(FittedIconRect(100, 100), (IntRect{0, 0, 32, 32}));
    // The scaled height is cut to a whole number: 10 * 32 / 96 gives 3, and (32 - 3) / 2 gives a
    // top of 14, so the bottom is 17.
    EXPECT_EQ(FittedIconRect(96, 10), (IntRect{0, 14, 32, 17}));
}

// The picture reader stands for BMP files: 20 x 12 pictures, counted.
std::int32_t gReads = 0;
// The file is never looked at, which is why the fixture's file can hold just the letters BM. Other
// kinds are refused before the count, so gReads counts BMP reads alone.
std::int32_t CountingReader(std::int32_t kind, K_File*, K_Offscreen** picture) {
    if (kind != kTextureBmp) return -1;
    ++gReads;
    *picture = Picture(20, 12);
    return 0;
}

class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTextureManager = new TextureManager;
        ASSERT_EQ(gTextureManager->Init(), 0);
        ASSERT_EQ(list_.Init(), 0);
        gTexturePictureReader = CountingReader;
        gReads = 0;
        std::FILE* file = std::fopen("shared.bmp", "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("BM", file);
        std::fclose(file);
        path_.SetText("shared.bmp");
    }
    void TearDown() override {
        // The records go first, while the manager that made their items still exists.
        list_.DisposeAll();
        gTextureManager->Dispose();
        gTexturePictureReader = previous_;
        std::remove("shared.bmp");
    }

    K_TextureList list_;
    K_Path path_ = {};
    // Initialised when the fixture is constructed, before SetUp installs CountingReader, so it
    // keeps the program's own reader. Saving it in SetUp after that assignment would restore the
    // wrong one.
    TexturePictureReader previous_ = gTexturePictureReader;
};

TEST_F(TextureFileTest, TwoRecordsOfOnePictureShareAnItemLoadedForTheFirstUseToTheLast) {
    auto* first = new TextureRecord;
    auto* second = new TextureRecord;
    ASSERT_EQ(first->Init(&list_), 0);
    ASSERT_EQ(second->Init(&list_), 0);
    ASSERT_EQ(first->AttachFileByReference(path_), 0);
    // The second attach finds the item the first one made for this path: the manager still counts
    // one item and the picture is not read again.
    ASSERT_EQ(second->AttachFileByReference(path_), 0);
    ASSERT_EQ(first->Item(), second->Item());
    EXPECT_EQ(gTextureManager->ItemCount(), 1);
    EXPECT_EQ(gReads, 1);  // the icon, then let go
    EXPECT_EQ(first->GetImage(0), nullptr);
    char text[kSizeTextSize];
    first->GetSizeText(text);
    // The size is still known although the image has been let go.
    EXPECT_STREQ(text, "20h x 12v");

    // Users are told apart by address alone; the values of these integers are never used.
    int a = 0, b = 0;
    EXPECT_EQ(first->AddObjectUser(&a), 0);
    EXPECT_EQ(second->AddSurfaceUser(&b), 0);
    // The icon was the first read and the first use the second. The other record's use only raises
    // the shared loadCount to 2.
    EXPECT_EQ(gReads, 2);
    EXPECT_EQ(first->Item()->loadCount, 2);
    IntRect held;
    first->GetImageRect(&held, 0);
    // The 20 x 12 picture is held with each side rounded up: 20 to 32 and 12 to 16.
    EXPECT_EQ(held, (IntRect{0, 0, 32, 16}));
    EXPECT_EQ(first->RemoveObjectUser(&a), 0);
    // The item stays loaded for the second record's surface user after the first record's only use
    // has ended.
    EXPECT_NE(second->GetImage(0), nullptr);
    EXPECT_LT(first->RemoveObjectUser(&a), 0);  // not registered: nothing changes
    EXPECT_EQ(second->RemoveSurfaceUser(&b), 0);
    EXPECT_EQ(second->GetImage(0), nullptr);
    EXPECT_EQ(first->Item()->loadCount, 0);

    // While a transfer has numbered the record, users load nothing until it is re-acquired.
    first->SetTransferNumber(1);
    first->AddObjectUser(&a);
    first->AddObjectUser(&b);
    EXPECT_EQ(first->GetImage(0), nullptr);
    // Both uses were registered without a load. Acquiring the image again serves them with one
    // read, which takes gReads from 2 to 3.
    EXPECT_EQ(first->ReacquireImages(), 0);
    EXPECT_EQ(first->UseCount(), 2);
    // A null user asks for the count of all object users; an address asks for that user alone.
    EXPECT_EQ(first->ObjectUserCount(nullptr), 2);
    EXPECT_EQ(gReads, 3);
    // TearDown disposes of the records after this body's locals are gone, so uses known by their
    // addresses are ended here.
    first->RemoveObjectUser(&a);
    first->RemoveObjectUser(&b);
}

TEST_F(TextureFileTest, RecordsStartWithTheirDefaultsAndDuplicatesTakeUniqueNames) {
    auto* record = new TextureRecord;
    ASSERT_EQ(record->Init(&list_), 0);
    EXPECT_STREQ(record->Name(), "<UNINITIALIZED>");
    EXPECT_EQ(record->settings.tileH, 1);
    EXPECT_EQ(record->settings.tileV, 1);
    EXPECT_EQ(record->settings.tileMode, 5);
    // Scales and repeats are fixed point with 16 bits of fraction: 1.0 is 0x00010000, and a repeat
    // of 10 is 0x000A0000.
    EXPECT_EQ(record->settings.scaleH, kFixedOne);
    EXPECT_EQ(record->settings.repeatV, 10 * kFixedOne);
    EXPECT_EQ(record->settings.sizeValue1, 2);
    EXPECT_EQ(record->TransferNumber(), -1);
    EXPECT_EQ(record->AddObjectUser(&list_), -1);  // no item: registered all the same
    EXPECT_EQ(record->ObjectUserCount(&list_), 1);

    record->SetName("Wall");
    // A duplicate joins the original's list and takes the first free number there. The original
    // counts as the first, so the copies become "Wall 2" and then "Wall 3".
    TextureRecord* copy = record->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Name(), "Wall 2");
    EXPECT_STREQ(record->Duplicate()->Name(), "Wall 3");
    // A long name is cut to make room for its number.
    const std::string longName(63, 'x');
    record->SetName(longName.c_str());
    TextureRecord* longCopy = record->Duplicate();
    // A name has room for 63 characters: 61 kept from the original and 2 for the space and digit.
    EXPECT_EQ(std::string(longCopy->Name()), longName.substr(0, 61) + " 2");
    EXPECT_EQ(list_.FindByName("Wall 2"), copy);
    EXPECT_EQ(list_.FindByName("wall 2"), nullptr);
}

// A copy takes the other texture's file, name and every setting; its counted uses move from
// its old image to the new one.  A texture without a file is not copied.
TEST_F(TextureFileTest, ACopyTakesTheFileNameAndSettingsAndMovesItsUses) {
    std::FILE* other = std::fopen("other.bmp", "wb");
    ASSERT_NE(other, nullptr);
    std::fputs("BM", other);
    std::fclose(other);
    K_Path otherPath = {};
    otherPath.SetText("other.bmp");

    auto* from = new TextureRecord;
    auto* to = new TextureRecord;
    ASSERT_EQ(from->Init(&list_), 0);
    ASSERT_EQ(to->Init(&list_), 0);
    ASSERT_EQ(from->AttachFileByReference(otherPath), 0);
    ASSERT_EQ(to->AttachFileByReference(path_), 0);
    from->SetName("brick");
    to->SetName("plain");
    const TextureSettings changed{1, 0, 1, 3, 4, 5, 1, 1, 1, 1, 1, 7, 8, 9, 11, 12, 13, 0, 0, 0};
    from->settings = changed;
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(to->AddObjectUser(&a), 0);
    ASSERT_EQ(to->AddSurfaceUser(&b), 0);
    // Gives the source's item a use of its own, so that uses moved to it must add to the count
    // rather than set it.
    ASSERT_EQ(from->AddFeatureUser(&c), 0);
    K_TextureItem* oldItem = to->Item();
    ASSERT_EQ(oldItem->loadCount, 2);

    // Static so that the lambdas below can reach it without a capture. It outlives the test, so it
    // is cleared in case the test is repeated in one process.
    static std::vector<void*> refreshed;
    refreshed.clear();
    const TextureUserHooks hooks = gTextureUserHooks;
    gTextureUserHooks.refreshObject = [](void* user) { refreshed.push_back(user); };
    gTextureUserHooks.refreshSurface = [](void* user) { refreshed.push_back(user); };
    // A held record loads its new image for the uses it brings along. The last copy in this test
    // sets the count back to 0, so nothing is loaded there.
    to->holdCount = 1;
    EXPECT_EQ(to->CopyFrom(*from), 0);
    // The hooks are put back before the checks, so none of them runs with the test's lambdas
    // installed.
    gTextureUserHooks = hooks;

    EXPECT_EQ(to->Item(), from->Item());  // the same picture file shares its item
    EXPECT_STREQ(to->Name(), "brick");
    EXPECT_EQ(to->settings, changed);
    EXPECT_EQ(to->UseCount(), 2);
    // One feature use of the source plus the two uses that moved make 3, while the old item drops
    // from 2 to 0 and loses its image.
    EXPECT_EQ(from->Item()->loadCount, 3);
    EXPECT_EQ(oldItem->loadCount, 0);
    EXPECT_EQ(oldItem->GetImage(0), nullptr);
    EXPECT_NE(to->GetImage(0), nullptr);
    // Each user is refreshed exactly once, the object user before the surface user.
    EXPECT_EQ(refreshed, (std::vector<void*>{&a, &b}));
    // The uses leave the new item as they came.
    to->RemoveObjectUser(&a);
    to->RemoveSurfaceUser(&b);
    EXPECT_EQ(from->Item()->loadCount, 1);

    // A picture read from a document (no file) is not copied; nothing changes.
    auto* embedded = new TextureRecord;
    ASSERT_EQ(embedded->Init(&list_), 0);
    ASSERT_EQ(embedded->AttachEmbedded(), 0);
    embedded->SetName("pasted");
    EXPECT_EQ(to->CopyFrom(*embedded), -1);
    EXPECT_STREQ(to->Name(), "brick");
    EXPECT_EQ(to->Item(), from->Item());
    // A document's picture file item is shared as it is (a record no list holds loads nothing).
    to->holdCount = 0;
    auto* stored = new TextureRecord;
    ASSERT_EQ(stored->Init(&list_), 0);
    // This item has no path either, yet its kind lets it be copied, unlike the embedded picture
    // above.
    stored->SetItem(gTextureManager->NewItem(kTextureEmbeddedFile));
    ASSERT_NE(stored->Item(), nullptr);
    stored->SetName("stored");
    EXPECT_EQ(to->CopyFrom(*stored), 0);
    EXPECT_EQ(to->Item(), stored->Item());
    EXPECT_STREQ(to->Name(), "stored");
    from->RemoveFeatureUser(&c);
    std::remove("other.bmp");
}

// Pictures of 65 x 10 red pixels in every file kind a texture reads, written to disk.
void WriteFileBytes(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    // A failed ASSERT leaves only this helper; the calling test runs on and fails later, when it
    // attaches the file.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<std::uint8_t> RedBmp() {
    // BMP rows are padded to a multiple of 4 bytes: 65 * 3 = 195 becomes 196, so the file takes 54
    // + 1960 = 2014 bytes.
    const std::uint32_t rowBytes = (65 * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + rowBytes * 10;
    std::vector<std::uint8_t> bytes(size, 0);
    // Stores the low byte first: the size 2014, 0x7DE, is written as DE 07 00 00.
    const auto put = [&](std::size_t at, std::uint32_t value, int width) {
        for (int k = 0; k < width; ++k)
            bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
    };
    // Header fields not set here stay zero, which for the compression field means plain pixels.
    // The positive height stores the rows from the bottom up, which cannot show because they are
    // all alike.
    bytes[0] = 'B', bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 65, 4);
    put(22, 10, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (std::uint32_t y = 0; y < 10; ++y)
        for (std::uint32_t x = 0; x < 65; ++x)
            bytes[54 + y * rowBytes + 3 * x + 2] = 255;  // blue, green, red
    return bytes;
}

// A 24-bit file written through the drawing layer's raster file of that kind.
std::vector<std::uint8_t> RedRaster(K_RasterFile* file) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    // Rows handed to a raster file are not padded: 195 bytes, against 196 in RedBmp.
    std::vector<std::uint8_t> row(65 * 3, 0);
    for (std::size_t x = 0; x < 65; ++x)
        row[3 * x + 2] = 255;
    EXPECT_EQ(file->OpenWrite(stream, IntRect{0, 0, 65, 10}, 24, nullptr), 0);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(file->WriteRows(row.data(), 1, y, static_cast<std::int32_t>(row.size())), 1);
    EXPECT_EQ(file->Close(), 0);
    // The bytes are copied out before Destroy ends the stream that holds them.
    std::vector<std::uint8_t> bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

TEST_F(TextureFileTest, BmpJpegAndPngFilesLoadAsTextures) {
    // SetUp's counting reader would refuse PNG and JPEG and answer 20 x 12 for any BMP, so the
    // program's own reader is put back.
    gTexturePictureReader = previous_;
    const RgbColor red{0xFFFF, 0, 0};
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* kind;
    } cases[] = {{"red.bmp", RedBmp(), "BMP"},
                 {"red.png", RedRaster(NewPngFile()), "PNG"},
                 {"red.jpg", RedRaster(NewJpegFile()), "JPEG"}};
    for (const Case& c : cases) {
        WriteFileBytes(c.file, c.bytes);
        K_Path path = {};
        path.SetText(c.file);
        auto* record = new TextureRecord;
        ASSERT_EQ(record->Init(&list_), 0);
        ASSERT_EQ(record->AttachFileByReference(path), 0) << c.file;
        char text[kSizeTextSize], kind[kKindNameSize];
        record->GetSizeText(text);
        record->GetKindName(kind);
        EXPECT_STREQ(text, "65h x 10v") << c.file;
        EXPECT_STREQ(kind, c.kind);
        int user = 0;
        ASSERT_EQ(record->AddObjectUser(&user), 0);
        IntRect held;
        record->GetImageRect(&held, 0);
        EXPECT_EQ(held, (IntRect{0, 0, 128, 16})) << c.file;
        // Texels are colour cube indices, not colours. Comparing with the entry nearest to red
        // also leaves room for the small colour error a JPEG may bring. Row 5, column 60 lies well
        // inside both the 65 x 10 picture and its held size.
        EXPECT_EQ(record->GetImage(0)->GetRowTable()[5][60], NearestCubeIndex(red)) << c.file;
        record->RemoveObjectUser(&user);
        std::remove(c.file);
    }
}

// While an import's Wad2FileSet holds a WAD2 file, its textures are found and read through the
// held file: the set opens each file once and reads its directory once, and a file removed from
// the disk meanwhile (where the system lets an open file go) still gives them.  A file that cannot
// be used is not held; asked again, a path answers as before.
TEST_F(TextureFileTest, WadTexturesReadThroughTheSetThatHoldsTheirFile) {
    const auto write = [](const char* name, const WadBytes& bytes) {
        std::FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    };
    write("held.wad",
          BuildWad2File({TestMipTexture("stone", 16, 16), TestMipTexture("metal", 32, 16)}));
    write("text.wad", WadBytes{'W', 'A', 'D', '3'});
    write("empty.wad", BuildWad2File({}));
    // The name is set before any attach because it chooses the texture inside a WAD2 file; the
    // path names only the file.
    const auto recordOf = [this](const char* name) {
        auto* record = new TextureRecord;
        EXPECT_EQ(record->Init(&list_), 0);
        record->SetName(name);
        return record;
    };
    K_Path held;
    held.SetText("held.wad");
    {
        // The set is the current one for as long as it lives, so the end of this block is what
        // returns Current() to null.
        Wad2FileSet set;
        EXPECT_EQ(Wad2FileSet::Current(), &set);
        EXPECT_EQ(set.Open("held.wad"), Wad2FileSet::Opened::kOk);
        EXPECT_EQ(set.Open("absent.wad"), Wad2FileSet::Opened::kMissing);
        EXPECT_EQ(set.Open("text.wad"), Wad2FileSet::Opened::kNotWad2);
        EXPECT_EQ(set.Open("empty.wad"), Wad2FileSet::Opened::kNoTextures);
        EXPECT_EQ(set.Open("text.wad"), Wad2FileSet::Opened::kNotWad2);
        // Texture names in the set match in any letter case, unlike FindByName on a list.
        EXPECT_TRUE(set.Holds("held.wad", "STONE"));
        EXPECT_FALSE(set.Holds("held.wad", "gone"));
        EXPECT_FALSE(set.Holds("text.wad", "stone"));
        // A valid WAD2 file without textures is not kept either, so it does not count as read.
        EXPECT_FALSE(set.HasRead("empty.wad"));
#ifndef _WIN32
        ASSERT_EQ(std::remove("held.wad"), 0);  // only the set's open file is left
#endif
        for (const char* name : {"stone", "metal"}) {
            TextureRecord* record = recordOf(name);
            ASSERT_EQ(record->AttachFileByReference(held), 0) << name;
            ASSERT_EQ(record->LoadImage(), 0) << name;
            IntRect bounds;
            record->GetImageBounds(&bounds, 0);
            // The two textures differ in width, 16 for stone and 32 for metal, so reading the
            // wrong one would show.
            EXPECT_EQ(bounds.right, name[0] == 's' ? 16 : 32) << name;
        }
    }
    EXPECT_EQ(Wad2FileSet::Current(), nullptr);
#ifndef _WIN32
    // Without the set the file is looked for, and is gone.
    EXPECT_NE(recordOf("stone")->AttachFileByReference(held), 0);
#else
    // On this system the file was left in place above, so it is removed only now that the set has
    // gone.
    std::remove("held.wad");
#endif
    std::remove("text.wad");
    std::remove("empty.wad");
}

}  // namespace
