#include "textures/wad2_texture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/read_meter.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"
#include "textures_test_support.h"
#include "ui/alert_headless.h"

namespace {

const std::string kSharedDir = MW_SHARED_DIR;

WadBytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return WadBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const K_Wad2NameList* list) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        names.emplace_back(list->EntryAt(i).name);
    return names;
}

// The listed names of a file, or the alert it gave.
std::vector<std::string> ListOf(const WadBytes& bytes, bool sorted = false) {
    ResetHeadlessAlerts();
    K_Stream* stream = StreamOver(bytes);
    K_Wad2NameList* list = nullptr;
    const std::int32_t result = ListWad2Textures(stream, &list);
    stream->Destroy();
    if (result != 0) {
        EXPECT_EQ(list, nullptr);
        return {"alert: " + (HeadlessAlertTexts().empty() ? "" : HeadlessAlertTexts().back())};
    }
    if (sorted) list->Sort();
    std::vector<std::string> names = Names(list);
    list->Destroy();
    return names;
}

// The image of one texture, or null (the caller disposes it).
K_Offscreen* Import(const WadBytes& bytes, const char* name) {
    K_Stream* stream = StreamOver(bytes);
    K_Wad2Importer importer;
    importer.InitForFile(stream);
    K_Offscreen* image = nullptr;
    if (importer.SetTextureName(name) == 0 && importer.Import(8) == 0) image = importer.TakeImage();
    stream->Destroy();
    return image;
}

TEST(Wad2TextureFile, ThePaletteIsTheGamesTimes256) {
    ASSERT_EQ(BuildQuakePalette(), 0);
    ASSERT_EQ(gQuakePalette->Count(), 256);
    const auto entry = [](std::int32_t k) {
        RgbColor colour;
        gQuakePalette->Get(k, &colour);
        return std::vector<int>{colour.red, colour.green, colour.blue};
    };
    EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry(1), (std::vector<int>{15 * 256, 15 * 256, 15 * 256}));
    EXPECT_EQ(entry(15), (std::vector<int>{235 * 256, 235 * 256, 235 * 256}));
    EXPECT_EQ(entry(16), (std::vector<int>{15 * 256, 11 * 256, 7 * 256}));
    EXPECT_EQ(entry(111), (std::vector<int>{255 * 256, 243 * 256, 27 * 256}));
    EXPECT_EQ(entry(254), (std::vector<int>{255 * 256, 255 * 256, 255 * 256}));
    EXPECT_EQ(entry(255), (std::vector<int>{159 * 256, 91 * 256, 83 * 256}));
    if (kSharedDir.empty()) GTEST_SKIP() << "no shared data beside the project";
    const WadBytes lmp = FileBytes(kSharedDir + "/data/quake-palette.lmp");
    ASSERT_EQ(lmp.size(), 768u);
    for (std::int32_t k = 0; k < 256; ++k)
        EXPECT_EQ(entry(k),
                  (std::vector<int>{lmp[3 * k] * 256, lmp[3 * k + 1] * 256, lmp[3 * k + 2] * 256}))
            << k;
    DisposeQuakePalette();
}

TEST(Wad2TextureFile, ARealFileListsSortedAndImportsThroughThePalette) {
    if (kSharedDir.empty()) GTEST_SKIP() << "no shared data beside the project";
    const WadBytes wad = FileBytes(kSharedDir + "/data/lq_utility.wad");
    EXPECT_EQ(
        ListOf(wad, true),
        (std::vector<std::string>{"black", "clip", "*h2oteleskip", "hint", "hintskip", "*lavaskip",
                                  "light", "origin", "skip", "*slimeskip", "trigger"}));
    K_Offscreen* clip = Import(wad, "CLIP");
    ASSERT_NE(clip, nullptr);
    IntRect bounds;
    clip->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 64, 64}));
    // Each pixel is the colour-table entry nearest the file's palette colour.
    std::vector<Wad2Lump> lumps;
    std::int32_t skipped = 0;
    ASSERT_EQ(
        ReadWad2Directory(wad.data(), static_cast<std::int32_t>(wad.size()), &lumps, &skipped),
        Wad2Status::kOk);
    for (const Wad2Lump& lump : lumps) {
        if (std::string(lump.name, strnlen(lump.name, 16)) != "CLIP") continue;
        const std::int32_t level = lump.filepos + LittleLongAt(wad, lump.filepos + 24);
        for (std::int32_t y = 0; y < 64; y += 7)
            for (std::int32_t x = 0; x < 64; x += 5) {
                RgbColor colour;
                gQuakePalette->Get(wad[level + y * 64 + x], &colour);
                EXPECT_EQ(clip->GetRowTable()[y][x], NearestCubeIndex(colour)) << x << "," << y;
            }
    }
    clip->Dispose();
}

TEST(Wad2TextureFile, NamesSortByWhatFollowsTheirMarks) {
    K_Wad2NameList list;
    ASSERT_EQ(list.Init(0, sizeof(Wad2NameEntry), 4), 0);
    for (const char* name : {"+1lava", "*water1", "bricka", "+0button"}) {
        Wad2NameEntry entry{};
        std::snprintf(entry.name, sizeof entry.name, "%s", name);
        list.Append(&entry);
    }
    list.Sort();
    EXPECT_EQ(Names(&list), (std::vector<std::string>{"bricka", "+0button", "+1lava", "*water1"}));
    EXPECT_EQ(K_Wad2NameList::CompareNames("+a_lava", "LAVA"), 0);
}

// Files that the reader must refuse or read in part, each made from a good file of three
// textures ("stone1", the 16-character "abcdefghijklmnop", "stone1" again).
TEST(Wad2TextureFile, DamagedFilesAlertOrLeaveTheirBadEntriesOut) {
    const WadBytes good =
        BuildWad2File({TestMipTexture("stone1", 16, 16), TestMipTexture("abcdefghijklmnop", 32, 16),
                       TestMipTexture("stone1", 16, 32)});
    const std::string notWad2 = "alert: This file is not a WAD2 file.";
    const std::string noTextures = "alert: This WAD file contains no textures.";
    const std::string damaged =
        "alert: This WAD2 file is damaged: its directory does not fit the file.";
    const auto changed = [&](const std::function<void(WadBytes&)>& change) {
        WadBytes bytes = good;
        change(bytes);
        return bytes;
    };
    const std::size_t second = DirectoryEntryAt(good, 1);
    const std::int32_t secondLump = LittleLongAt(good, second);
    struct Case {
        const char* what;
        WadBytes bytes;
        std::vector<std::string> listed;
    } cases[] = {
        {"a good file", good, {"stone1", "abcdefghijklmnop"}},
        {"WAD3", changed([](WadBytes& b) { b[3] = '3'; }), {notWad2}},
        {"wad2", changed([](WadBytes& b) { b[0] = 'w', b[1] = 'a', b[2] = 'd'; }), {notWad2}},
        {"too short", WadBytes{'W', 'A', 'D', '2'}, {damaged}},
        {"count -1", changed([](WadBytes& b) { PutLittleLong(b, 4, -1); }), {damaged}},
        {"directory past the end",
         changed([&](WadBytes& b) { PutLittleLong(b, 8, static_cast<int>(b.size())); }),
         {damaged}},
        {"no 'D' lump",
         changed([&](WadBytes& b) {
             for (std::int32_t k = 0; k < 3; ++k)
                 b[DirectoryEntryAt(b, k) + 12] = 'B';
         }),
         {noTextures}},
        {"every texture damaged",
         changed([&](WadBytes& b) {
             for (std::int32_t k = 0; k < 3; ++k)
                 PutLittleLong(b, LittleLongAt(b, DirectoryEntryAt(b, k)) + 16, 0);
         }),
         {"alert: Every texture of this WAD2 file is damaged."}},
        {"a lump past the end",
         changed([&](WadBytes& b) { PutLittleLong(b, second, static_cast<int>(b.size())); }),
         {"stone1"}},
        {"width 0",
         changed([&](WadBytes& b) { PutLittleLong(b, secondLump + 16, 0); }),
         {"stone1"}},
        {"width 100000",
         changed([&](WadBytes& b) { PutLittleLong(b, secondLump + 16, 100000); }),
         {"stone1"}},
        {"a level outside its lump",
         changed([&](WadBytes& b) { PutLittleLong(b, secondLump + 24, 0x7FFFFFF0); }),
         {"stone1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListOf(c.bytes), c.listed) << c.what;
}

TEST(Wad2TextureFile, TexturesAreFoundIgnoringCaseAndTheFirstOfANameWins) {
    const WadBytes wad =
        BuildWad2File({TestMipTexture("stone1", 16, 16), TestMipTexture("stone1", 16, 32)});
    K_Offscreen* image = Import(wad, "STONE1");
    ASSERT_NE(image, nullptr);
    IntRect bounds;
    image->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 16, 16}));
    image->Dispose();
    ResetHeadlessAlerts();
    EXPECT_EQ(Import(wad, "stone2"), nullptr);
    ASSERT_FALSE(HeadlessAlertTexts().empty());
    EXPECT_EQ(HeadlessAlertTexts().back(),
              "This WAD2 file does not contain the texture \"stone2\".");
    EXPECT_EQ(Import(wad, "a_name_of_17_char"), nullptr);
}

// A texture of one colour: its smaller levels are quick to make.
MipTextureImage FlatTexture(const std::string& name, std::int32_t width, std::int32_t height) {
    MipTextureImage texture;
    texture.name = name;
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(width) * height, 7);
    return texture;
}

// A texture's level is taken only once its header declares no more pixels than its reader takes
// (the textures' bound here), and then where a read's meter may refuse it: a refused texture
// holds none of its picture, with an alert that names why.
TEST(Wad2TextureFile, APictureIsTakenOnlyWithinItsReadersBoundAndTheReadsMeter) {
    const WadBytes wad =
        BuildWad2File({FlatTexture("edge", 1024, 1024), FlatTexture("over", 1040, 1024)});
    const std::string noMemory = "There is not enough memory allocated to complete this operation.";
    struct Case {
        const char* name;
        std::int64_t meterBytes;
        std::int32_t width;  // of the image made, 0 when refused
        std::string alert;
    } cases[] = {
        {"edge", std::int64_t{64} << 20, 1024, ""},
        {"over", std::int64_t{64} << 20, 0,
         "The WAD2 texture \"over\" is too large to load: it is 1040 x 1024 pixels, and a texture "
         "may have 1048576 at most."},
        {"edge", std::int64_t{512} << 10, 0, noMemory},
    };
    for (const Case& c : cases) {
        ResetHeadlessAlerts();
        K_Stream* stream = StreamOver(wad);
        K_Wad2File* file = NewWad2File();
        ASSERT_EQ(file->OpenRead(stream), 0);
        K_Wad2Importer importer;
        importer.SetLargestPicture(std::int64_t{1024} * 1024);
        ASSERT_EQ(importer.SetTextureName(c.name), 0);
        ReadMeter meter(c.meterBytes);
        meter.Start();
        const std::int32_t result = importer.ImportFrom(file, 8);
        K_Offscreen* image = importer.TakeImage();
        meter.Stop();
        IntRect bounds{};
        if (image) image->GetBounds(&bounds);
        EXPECT_EQ(result, c.width ? 0 : -1) << c.name;
        EXPECT_EQ(bounds.right, c.width) << c.name;
        EXPECT_EQ(HeadlessAlertTexts(),
                  c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert})
            << c.name;
        // Refused, it held no more than the refused read's bound.
        if (!c.width) {
            EXPECT_LE(meter.PeakBytes(), std::min<std::int64_t>(c.meterBytes, 64 << 10)) << c.name;
        }
        if (image) image->Dispose();
        file->Close();
        stream->Destroy();
    }
}

// A WAD2 file of `count` directory entries named "t0", "t1" ... that all share one 16 x 16
// texture's lump; every third entry spells the name of the one before it in upper case.
WadBytes ManyNamesFile(std::int32_t count) {
    WadBytes wad = BuildWad2File({TestMipTexture("t0", 16, 16)});
    const std::size_t entry = DirectoryEntryAt(wad, 0);
    const WadBytes first(wad.begin() + static_cast<std::ptrdiff_t>(entry), wad.end());
    wad.resize(entry);
    for (std::int32_t k = 0; k < count; ++k) {
        std::string name = "t" + std::to_string(k % 3 == 2 ? k - 1 : k);
        if (k % 3 == 2) name[0] = 'T';
        const std::size_t at = wad.size();
        wad.insert(wad.end(), first.begin(), first.end());
        std::fill(wad.begin() + static_cast<std::ptrdiff_t>(at + 16),
                  wad.begin() + static_cast<std::ptrdiff_t>(at + 32), 0);
        std::memcpy(wad.data() + at + 16, name.data(), name.size());
    }
    PutLittleLong(wad, 4, count);
    return wad;
}

// Listing a file and finding each of its textures looks every name up by index: twice the
// textures take at most a little over twice the steps, where a walk of the names before took
// four times as many.  The list keeps each spelling once, and a name found ignoring case is
// its first texture's.
TEST(Wad2TextureFile, ListingAndFindingTakeStepsLinearInTheTextures) {
    const auto steps = [](std::int32_t count) {
        const WadBytes wad = ManyNamesFile(count);
        const std::int64_t before = Wad2NameIndex::Steps();
        const std::vector<std::string> names = ListOf(wad);
        K_Stream* stream = StreamOver(wad);
        K_Wad2File* file = NewWad2File();
        EXPECT_EQ(file->OpenRead(stream), 0);
        for (std::int32_t k = 0; k < count; k += 3)
            EXPECT_EQ(file->FindTexture(("T" + std::to_string(k)).c_str()), 0) << k;
        const std::int64_t taken = Wad2NameIndex::Steps() - before;
        EXPECT_EQ(file->Textures().size(), static_cast<std::size_t>(count));
        file->Close();
        stream->Destroy();
        EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(names[2], "T1");
        return taken;
    };
    const std::int64_t some = steps(3000);
    const std::int64_t twice = steps(6000);
    EXPECT_GE(some, 3000);
    EXPECT_LE(twice, some * 9 / 4);
}

// A directory whose entries would take more than one read may is refused from its count before
// any of it is read, and the refusal passes no meter of a read that follows the file: the read
// goes on without it.  The same file fits a read with room for it.
TEST(Wad2TextureFile, ADirectoryLargerThanOneReadMayTakeIsRefusedBeforeItIsRead) {
    constexpr std::int64_t kRoom = std::int64_t{1} << 20;
    const std::int32_t count = static_cast<std::int32_t>(kRoom / kWad2EntryReadCost) + 1;
    WadBytes wad(12 + 32 * static_cast<std::size_t>(count), 0);  // empty entries
    std::memcpy(wad.data(), "WAD2", 4);
    PutLittleLong(wad, 4, count);
    PutLittleLong(wad, 8, 12);
    Wad2Directory directory;
    K_Stream* stream = StreamOver(wad);
    ReadMeter meter(kRoom);
    meter.Start();
    EXPECT_EQ(ReadWad2Header(wad.data(), 12, static_cast<std::int64_t>(wad.size()), &directory),
              Wad2Status::kTooLarge);
    K_Wad2NameList* list = nullptr;
    const char* failure = nullptr;
    EXPECT_EQ(ListWad2Textures(stream, &list, &failure), -1);
    EXPECT_EQ(failure, kWad2TooLargeAlert);
    EXPECT_FALSE(meter.IsPassed());
    EXPECT_LT(meter.PeakBytes(), 4096);  // nothing of the directory was read
    meter.Stop();
    stream->Destroy();
    EXPECT_EQ(ListOf(wad),
              (std::vector<std::string>{std::string("alert: ") + kNoWad2TexturesAlert}));
    // Past the bound of every read, with no meter running.
    PutLittleLong(wad, 4, static_cast<std::int32_t>(kMostOneReadBytes / kWad2EntryReadCost) + 1);
    EXPECT_EQ(ReadWad2Header(wad.data(), 12, INT32_MAX, &directory), Wad2Status::kTooLarge);
}

}  // namespace
