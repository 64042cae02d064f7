// The output of the BSP compiler: the palette and WAD2 files, the textures lump, the clip-hull
// files, the emission of trees at the tables' limits, the message classes, and the structural
// checker.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "compiler_test_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/quake_palette.h"
#include "compilers/common/wad2_file.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/bsp_emit.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "compilers/qbsp/solid_bsp.h"
#include "compilers/qbsp/texture_lump.h"
#include "core/file_replace.h"
#include "core/read_meter.h"
#include "name_holders.h"

namespace {

using OutputTest = CompilerTest;

// Tests that need the shared folder skip themselves when this is empty, so the suite still runs
// where the folder is absent.
const std::string kSharedDir = MW_SHARED_DIR;

// A string lets the damage cases patch, cut and compare a built file with ordinary string calls;
// zero bytes survive because the copy goes by iterators, not up to a terminator.
std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Copies through memcpy because offsets in a file need not be aligned for a direct read. There is
// no bounds check: the caller must keep offset + 4 within the string.
std::int32_t LongAt(const std::string& bytes, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Overwrites four bytes in place and does not grow the string, so offset + 4 must already lie
// within it.
void PutLong(std::string& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

// The pointer holds only while the string lives and is not changed, so callers keep the bytes in a
// named variable.
const std::uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

Wad2Status ReadDirectory(const std::string& wad, std::vector<Wad2Lump>* lumps,
                         std::int32_t* skipped) {
    return ReadWad2Directory(Data(wad), static_cast<std::int32_t>(wad.size()), lumps, skipped);
}

// ---- The palette and WAD2 files
// ------------------------------------------------------------------

TEST_F(OutputTest, ThePaletteIsTheGamesPalette) {
    // These entries are checked without any file, so a slip in the table shows even where the full
    // comparison below is skipped.
    const struct {
        int index, r, g, b;
    } checks[] = {{0, 0, 0, 0},        {1, 15, 15, 15},      {15, 235, 235, 235}, {16, 15, 11, 7},
                  {111, 255, 243, 27}, {254, 255, 255, 255}, {255, 159, 91, 83}};
    for (const auto& c : checks) {
        EXPECT_EQ(kQuakePalette[c.index][0], c.r) << c.index;
        EXPECT_EQ(kQuakePalette[c.index][1], c.g) << c.index;
        EXPECT_EQ(kQuakePalette[c.index][2], c.b) << c.index;
    }
    if (kSharedDir.empty()) GTEST_SKIP() << "the shared data folder is not beside the project";
    std::string file = ReadTestFile(kSharedDir + "/data/quake-palette.lmp");
    // 256 colours of 3 bytes make 768. The size is asserted first so that the memcmp cannot run
    // past the end of a short file.
    ASSERT_EQ(file.size(), 768u);
    EXPECT_EQ(std::memcmp(file.data(), kQuakePalette, 768), 0);
}

TEST_F(OutputTest, BuiltWadFilesReadBackWithWholeMipTextures) {
    std::vector<MipTextureImage> textures = FixtureTextures();
    std::string wad = Bytes(BuildWad2File(textures));
    std::vector<Wad2Lump> lumps;
    // Starts at -1 so that a 0 afterwards proves the reader set it.
    std::int32_t skipped = -1;
    ASSERT_EQ(ReadDirectory(wad, &lumps, &skipped), Wad2Status::kOk);
    EXPECT_EQ(skipped, 0);
    // Asserted rather than expected because the loop uses one index for both lists.
    ASSERT_EQ(lumps.size(), textures.size());
    for (std::size_t k = 0; k < lumps.size(); ++k) {
        char expected[kWad2NameLength];
        // The expected name goes through the same normaliser as a lookup would, and the whole
        // fixed-length field is compared, so the padding after a short name counts too.
        NormaliseWad2Name(textures[k].name.c_str(), expected);
        EXPECT_EQ(std::memcmp(lumps[k].name, expected, kWad2NameLength), 0);
        EXPECT_EQ(lumps[k].type, kWad2TypeMipTex);
        const auto* lump = Data(wad) + lumps[k].filepos;
        EXPECT_TRUE(IsWholeMipTexture(lump, lumps[k].disksize)) << textures[k].name;
        const std::int32_t w = textures[k].width;
        const std::int32_t h = textures[k].height;
        // A mip texture is a 40-byte header and four levels, each a quarter of the one before. For
        // 64 by 64 that is 40 + 4096 + 1024 + 256 + 64 = 5480 bytes.
        EXPECT_EQ(lumps[k].disksize, 40 + w * h + w * h / 4 + w * h / 16 + w * h / 64);
    }
    char name[kWad2NameLength];
    NormaliseWad2Name("+0flow", name);
    // The length 7 is given so that the zero after the six letters takes part in the comparison;
    // without it the literal would end at that zero.
    EXPECT_EQ(std::string(name, 7), std::string("+0FLOW\0", 7));
}

TEST_F(OutputTest, AWadMadeElsewhereIsRead) {
    if (kSharedDir.empty()) GTEST_SKIP() << "the shared data folder is not beside the project";
    std::string wad = ReadTestFile(kSharedDir + "/data/lq_utility.wad");
    ASSERT_FALSE(wad.empty());
    std::vector<Wad2Lump> lumps;
    std::int32_t skipped = -1;
    ASSERT_EQ(ReadDirectory(wad, &lumps, &skipped), Wad2Status::kOk);
    EXPECT_EQ(skipped, 0);
    int textures = 0;
    for (const Wad2Lump& lump : lumps) {
        // Lumps of other types have no mip levels to check, so they are passed over and not
        // counted.
        if (lump.type != kWad2TypeMipTex) continue;
        ++textures;
        EXPECT_TRUE(IsWholeMipTexture(Data(wad) + lump.filepos, lump.disksize))
            << std::string(lump.name, kWad2NameLength);
    }
    // The number belongs to the shared file's contents and has to follow if that file is replaced.
    EXPECT_EQ(textures, 11);
}

TEST_F(OutputTest, DamagedWadFilesAreRefusedOrLoseTheirBadEntries) {
    const std::string good = Bytes(FixtureWad());
    // In the header, bytes 4 to 7 hold the entry count and bytes 8 to 11 the directory's offset.
    // Each entry takes 32 bytes and begins with the lump's position, followed by its size on disk.
    const std::int32_t directory = LongAt(good, 8);
    // Damage to the header refuses the whole file, while damage to one entry costs that entry
    // alone and still reads as kOk with one skipped.
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        Wad2Status status;
        std::int32_t skipped;
    } cases[] = {
        {"another kind of file", [](std::string& b) { b[3] = '3'; }, Wad2Status::kNotWad2, 0},
        {"a cut header", [](std::string& b) { b.resize(8); }, Wad2Status::kDamaged, 0},
        {"a directory past the end", [](std::string& b) { PutLong(b, 4, 1000); },
         Wad2Status::kDamaged, 0},
        {"a negative count", [](std::string& b) { PutLong(b, 4, -1); }, Wad2Status::kDamaged, 0},
        {"a lump past the end",
         [&](std::string& b) {
             // Gives the second entry a size equal to the whole file. Its lump starts after the
             // header, so start plus size must pass the end.
             PutLong(b, directory + 32 + 4, static_cast<std::int32_t>(b.size()));
         },
         Wad2Status::kOk, 1},
        {"a lump before the start", [&](std::string& b) { PutLong(b, directory + 64, -4); },
         Wad2Status::kOk, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so faults do not pile up from one case to the next.
        std::string wad = good;
        c.damage(wad);
        std::vector<Wad2Lump> lumps;
        std::int32_t skipped = -1;
        EXPECT_EQ(ReadDirectory(wad, &lumps, &skipped), c.status);
        // A refused file must report 0 skipped, not leave the -1, so callers can read the count
        // whatever the status.
        EXPECT_EQ(skipped, c.skipped);
        if (c.status == Wad2Status::kOk)
            EXPECT_EQ(lumps.size(), FixtureTextures().size() - 1);
        else
            EXPECT_TRUE(lumps.empty());
    }
}

TEST_F(OutputTest, OnlyWholeMipTexturesPass) {
    MipTextureImage image;
    image.name = "square";
    // The smallest size used here: 40 + 256 + 64 + 16 + 4 = 380 bytes, with the last level at
    // offset 376.
    image.width = image.height = 16;
    image.pixels.assign(256, 7);
    const std::string whole = Bytes(MakeMipTextureLump(image));
    // In the lump the width is at byte 16, the height at 20 and the four level offsets at 24, 28,
    // 32 and 36. Moving the last level to 378 makes its 4 bytes end at 382, past the 380 there
    // are; an offset of 8 falls inside the 40-byte header.
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        bool whole;
    } cases[] = {
        {"as made", [](std::string&) {}, true},
        {"a side not a multiple of 16", [](std::string& b) { PutLong(b, 16, 24); }, false},
        {"no height", [](std::string& b) { PutLong(b, 20, 0); }, false},
        {"a level past the end", [](std::string& b) { PutLong(b, 36, 378); }, false},
        {"a level inside the header", [](std::string& b) { PutLong(b, 24, 8); }, false},
        {"cut short", [](std::string& b) { b.resize(b.size() - 1); }, false},
    };
    for (const auto& c : cases) {
        std::string lump = whole;
        c.change(lump);
        EXPECT_EQ(IsWholeMipTexture(Data(lump), static_cast<std::int32_t>(lump.size())), c.whole)
            << c.what;
    }
}

// ---- The textures lump --------------------------------------------------------------------------

class TextureLumpTest : public CompilerTest {
protected:
    // The lump's state outlives a single test, so it is reset here before the base fixture tears
    // down the rest.
    void TearDown() override {
        ResetTextureLump();
        std::filesystem::remove(kWadPath);
        CompilerTest::TearDown();
    }

    // Parses a world whose brushes name `textures` (with or without a "wad" key) and builds
    // the lump from `wad`.
    void BuildLump(const std::vector<std::string>& textures, const std::string& wad,
                   bool wadKey = true) {
        WriteTestFile(kWadPath, wad);
        std::string brushes;
        // Boxes are 64 wide and start 128 apart, so neighbours never touch and each texture keeps
        // faces of its own.
        int x = 0;
        for (const std::string& texture : textures) {
            brushes += BoxBrush(x, 0, 0, x + 64, 64, 64, texture);
            x += 128;
        }
        // A failed ASSERT returns from this helper only; the test that called it goes on, with no
        // lump built.
        ASSERT_TRUE(Parse(wadKey ? Worldspawn(brushes)
                                 : EntityBlock({{"classname", "worldspawn"}}, brushes)));
        WriteTextureLump(kWadPath);
    }

    // Returns a copy of the lump as it stands now, so text taken before a reset or a rebuild stays
    // valid but does not follow later changes.
    std::string Lump() const {
        return std::string(reinterpret_cast<const char*>(gBsp.texData),
                           static_cast<std::size_t>(gBsp.texDataSize));
    }

    // The expected logs and notes below spell this name out, so changing it means changing them as
    // well.
    static constexpr const char* kWadPath = "lump_test.wad";
};

TEST_F(TextureLumpTest, WithoutAWadKeyTheLumpIsEmpty) {
    // The WAD file is written and does hold "wall", so the lump is empty because of the missing
    // key and nothing else.
    BuildLump({"wall"}, Bytes(FixtureWad()), false);
    EXPECT_TRUE(Logged("WARNING: no wadfile specified\n"));
    EXPECT_EQ(gBsp.texDataSize, 0);
    ReportBSPTableSizes();
    EXPECT_TRUE(Logged("    0 textures          0\n"));
}

TEST_F(TextureLumpTest, AMissingTextureHasNoOffsetAndTheOthersFollowWithoutAGap) {
    BuildLump({"wall", "nosuchtex", "floor"}, Bytes(FixtureWad()));
    EXPECT_TRUE(Logged("WARNING: texture nosuchtex not found\n"));
    const std::string lump = Lump();
    // The lump opens with a count and one offset per name. With three names that takes 4 + 3 * 4 =
    // 16 bytes, which is where the first texture starts.
    ASSERT_EQ(LongAt(lump, 0), 3);
    EXPECT_EQ(LongAt(lump, 4), 16);
    EXPECT_EQ(LongAt(lump, 8), -1);
    // The four levels together are 85/64 of the full-size one: 64 * 64 * 85 / 64 = 5440. With the
    // 40-byte header a texture takes 5480 bytes, so "floor" starts at 16 + 5480 = 5496, directly
    // after "wall". Multiplying before dividing keeps the integer arithmetic exact.
    EXPECT_EQ(LongAt(lump, 12), 16 + 40 + 64 * 64 * 85 / 64);
    EXPECT_EQ(lump.compare(LongAt(lump, 12), 5, std::string("floor")), 0);
    // Two textures of 5480 bytes after the 16-byte table make 10976; the missing one takes up an
    // offset but no data.
    EXPECT_EQ(static_cast<std::size_t>(gBsp.texDataSize), 16 + 2 * (40 + 64 * 64 * 85 / 64));
}

TEST_F(TextureLumpTest, EveryFrameOfAnAnimatedTextureIsAdded) {
    // Both spellings must find the same frames, since texture names are matched without regard to
    // case.
    for (const char* name : {"+1flow", "+1FLOW"}) {
        SCOPED_TRACE(name);
        ClearLog();
        BuildLump({name}, Bytes(FixtureWad()));
        std::vector<std::string> names(gMipTexNames, gMipTexNames + gNumMipTex);
        // The named frame +1 comes first from the brush and the other three are added, which gives
        // four names but "added 3" in the log.
        ASSERT_EQ(names.size(), 4u) << "+0, +1, +2 and +3 are in the WAD";
        EXPECT_TRUE(Logged("added 3 texture frames\n"));
        for (std::int32_t k = 0; k < 4; ++k)
            EXPECT_NE(LongAt(Lump(), 4 + 4 * k), -1) << names[k];
        // Clears the names gathered in this pass; otherwise the second spelling would be counted
        // on top of the first.
        ResetMapTables();
    }
}

TEST_F(TextureLumpTest, ADamagedTextureIsLeftOut) {
    // The first lump begins right after the 12-byte file header and its width follows a 16-byte
    // name, hence the offset 12 + 16 used below.
    std::string wad = Bytes(FixtureWad());
    // The first lump's width no longer fits its levels.
    PutLong(wad, 12 + 16, 4096);
    BuildLump({"wall", "floor"}, wad);
    EXPECT_TRUE(Logged("WARNING: texture wall is damaged\n"));
    EXPECT_EQ(LongAt(Lump(), 4), -1);
    EXPECT_NE(LongAt(Lump(), 8), -1);
}

TEST_F(TextureLumpTest, UnreadableWadFilesLeaveEveryTextureOut) {
    // The first four bytes already rule the file out. Two lines are logged: one from the reader
    // and one from the lump builder.
    BuildLump({"wall"}, "WAD3 is not what we read");
    EXPECT_TRUE(
        Logged("Error opening lump_test.wad: not a WAD2 file\n"
               "TEX_InitFromWad: lump_test.wad isn't a wadfile\n"));
    EXPECT_EQ(LongAt(Lump(), 4), -1);
    ClearLog();
    ResetMapTables();
    ASSERT_TRUE(Parse(Worldspawn(BoxBrush(0, 0, 0, 64, 64, 64))));
    WriteTextureLump("no_such.wad");
    EXPECT_TRUE(Logged("TEX_InitFromWad: error opening no_such.wad \n"));
    // An unreadable WAD is logged as an error but does not set the stop flag, so the compile
    // carries on with offsets of -1.
    EXPECT_FALSE(CompilerStopped()) << "the file is still written";
}

// A WAD2 file the compile cannot take is an error that names the file and its true cause, as a
// file that is not WAD2 is, so that no level is written without its textures: one that one read
// may not take whole (by its size, 2 GiB and more included, or its directory's count) is refused
// from its header, never read; one whose directory lies past its end or is cut is damaged; a link
// that leads nowhere is opened and the system says why.  The large files are sparse.
TEST_F(TextureLumpTest, AWadFileTheCompileCannotTakeIsAnErrorNamingItAndWhy) {
    const std::string fixture = Bytes(FixtureWad());
    struct Case {
        const char* name;
        std::uintmax_t size;   // the file's size, its end sparse (0: the fixture's own)
        // Zero entries selects the dangling link in the loop below instead of a written file.
        std::int32_t entries;  // directory entries at `offset`
        std::int32_t offset;
        std::string log;  // whole, from the first WAD2 message
        std::string note;
    };
    // One entry more than the limit pays for. If the limit were 100 and an entry cost 30, the
    // division gives 3 and this 4, which costs 120.
    const std::int32_t manyEntries =
        static_cast<std::int32_t>(kMostOneReadBytes / kWad2EntryReadCost) + 1;
    const std::string tooLarge =
        "Error reading lump_test.wad: it is larger than one read may take\n"
        "TEX_InitFromWad: lump_test.wad is larger than one read may take\n";
    const std::string tooLargeNote =
        " (1 left out: lump_test.wad was not read: it is larger than one read may take)";
    const std::string damaged =
        "Error reading lump_test.wad: its WAD2 directory does not fit the file\n";
    const std::string damagedNote =
        " (1 left out: lump_test.wad is damaged: its directory does not fit the file)";
    // The shift is done in uintmax_t because 2 << 30 does not fit a 32-bit int.
    const std::uintmax_t pastTwoGiB = (std::uintmax_t{2} << 30) + 4096;
    // A size of exactly the limit is already refused. The count case makes the file just long
    // enough for its directory, 12 + 32 bytes per entry, so that the directory fits and the
    // refusal comes from the cost of reading it. The two damaged cases keep the fixture's real
    // size and move or lengthen the directory instead.
    std::vector<Case> cases = {
        {"the size", static_cast<std::uintmax_t>(kMostOneReadBytes), 1, 12, tooLarge, tooLargeNote},
        {"the count", 12 + 32 * static_cast<std::uintmax_t>(manyEntries), manyEntries, 12, tooLarge,
         tooLargeNote},
        {"2 GiB and more", pastTwoGiB, 1, 12, tooLarge, tooLargeNote},
        {"a directory past the end", 0, 2, 1 << 20, damaged, damagedNote},
        {"a directory cut", 0, 1000, LongAt(fixture, 8), damaged, damagedNote},
    };
#ifndef _WIN32
    // The expected text is built from the system's own wording for ENOENT, which differs between
    // platforms.
    cases.push_back({"a link that leads nowhere", 0, 0, 0,
                     "Error opening lump_test.wad: " + SystemErrorText(ENOENT) +
                         "\nTEX_InitFromWad: error opening lump_test.wad \n",
                     " (1 left out: lump_test.wad could not be read)"});
#endif
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ClearLog();
        ResetMapTables();
        // What the last case left must go first: create_symlink fails when the name exists.
        std::filesystem::remove(kWadPath);
        if (test.entries == 0) {
            std::filesystem::create_symlink("no_such_target.wad", kWadPath);
        } else {
            // A sparse case keeps just the 12-byte header, whose count and offset are then
            // overwritten; the other cases patch the whole fixture.
            std::string wad = test.size ? fixture.substr(0, 12) : fixture;
            PutLong(wad, 4, test.entries);
            PutLong(wad, 8, test.offset);
            WriteTestFile(kWadPath, wad);
            // Extends the file without writing the new bytes, which is what makes a case of over 2
            // GiB affordable.
            if (test.size) std::filesystem::resize_file(kWadPath, test.size);
        }
        ASSERT_TRUE(Parse(Worldspawn(BoxBrush(0, 0, 0, 64, 64, 64, "wall"))));
        WriteTextureLump(kWadPath);
        // The whole log is compared, so an extra, repeated or reordered message fails the case as
        // well.
        EXPECT_EQ(Log(), test.log +
                             "added 0 texture frames\n"
                             "WARNING: texture wall not found\n");
        // The classifier gets the first line without its newline, because for errors the newline
        // changes the class.
        EXPECT_EQ(ClassifyBspMessage(test.log.substr(0, test.log.find('\n')).c_str()),
                  BspMessageKind::kError);
        EXPECT_EQ(TexturesLeftOutNote(), test.note);
        EXPECT_EQ(LongAt(Lump(), 4), -1);
        ResetTextureLump();
    }
}

// A name that something other than a file holds (a folder, and where the system has them a pipe,
// whose open would wait for ever for a writer) is no WAD2 file, refused without an open.
TEST_F(TextureLumpTest, AFolderOrAPipeAsTheWadIsRefusedUnopened) {
    const std::string folder = "lump_folder.wad";
    std::filesystem::create_directories(folder);
    std::vector<std::string> names = {folder};
#ifndef _WIN32
    const std::string pipe = "lump_pipe.wad";
    // A pipe left by a run that was cut off would make mkfifo fail.
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    names.push_back(pipe);
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ClearLog();
        ResetMapTables();
        ASSERT_TRUE(Parse(Worldspawn(BoxBrush(0, 0, 0, 64, 64, 64))));
        const auto build = [&] { WriteTextureLump(name.c_str()); };
#ifndef _WIN32
        // Must exist before build() runs so that it covers the whole call; the folder's pass is
        // watched too, where the pipe must equally stay closed.
        const name_holders::PipeReaderWatch watch(pipe);
#endif
        build();
#ifndef _WIN32
        EXPECT_EQ(watch.ReadersLetGo(), 0) << "the pipe was opened";
#endif
        EXPECT_TRUE(Logged("Error opening " + name + ": not a WAD2 file\n")) << Log();
        EXPECT_EQ(TexturesLeftOutNote(), " (1 left out: " + name + " is not a WAD2 file)");
    }
    std::filesystem::remove(folder);
#ifndef _WIN32
    std::filesystem::remove(pipe);
#endif
}

// The textures' summary line ends with what was left out and why; the compile goes on.
TEST_F(TextureLumpTest, TheSummarySaysHowManyTexturesWereLeftOutAndWhy) {
    const std::string good = Bytes(FixtureWad());
    std::string damaged = good;
    PutLong(damaged, 12 + 16, 4096);  // the first lump ("wall") no longer fits its levels
    std::string floorOutside = good;  // the second entry's ("floor") lump runs past the end
    // Entry two starts 32 bytes into the directory and its size on disk is 4 bytes further on.
    PutLong(floorOutside, LongAt(good, 8) + 32 + 4, static_cast<std::int32_t>(good.size()));
    const struct {
        const char* what;
        std::string wad;
        const char* wadPath;  // read instead of the written file when given
        std::vector<std::string> textures;
        // In "missing and damaged", "floor" is found, "x1" and "x2" are in no entry and "wall" is
        // broken, which gives 3 left out: 2 missing and 1 damaged.
        std::string note;
    } cases[] = {
        {"all there", good, nullptr, {"wall", "floor"}, ""},
        {"one missing",
         good,
         nullptr,
         {"wall", "nosuchtex"},
         " (1 left out: 1 not in lump_test.wad)"},
        {"missing and damaged",
         damaged,
         nullptr,
         {"wall", "floor", "x1", "x2"},
         " (3 left out: 2 not in lump_test.wad; 1 damaged)"},
        {"an entry outside the file",
         floorOutside,
         nullptr,
         {"wall", "floor"},
         " (1 left out: 1 not in lump_test.wad, 1 of whose entries lie outside the file)"},
        {"not a WAD2 file",
         "WAD3 is not what we read",
         nullptr,
         {"wall", "floor"},
         " (2 left out: lump_test.wad is not a WAD2 file)"},
        {"no file", good, "no_such.wad", {"wall"}, " (1 left out: no_such.wad could not be read)"},
        {"no path", good, "", {"wall"}, " (1 left out: the WAD2 file could not be read)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapTables();
        ClearLog();
        BuildLump(c.textures, c.wad);
        // The test is on the pointer, so the empty path counts as given while nullptr does not.
        // The lump is then built a second time and the note must describe that last build alone.
        if (c.wadPath) WriteTextureLump(c.wadPath);
        EXPECT_FALSE(CompilerStopped());
        EXPECT_EQ(TexturesLeftOutNote(), c.note);
        ReportBSPTableSizes(TexturesLeftOutNote().c_str());
        char line[64];
        // The count is of the textures named, including those left out; the size is that of the
        // lump actually built.
        std::snprintf(line, sizeof line, "%5i textures     %6i",
                      static_cast<int>(c.textures.size()), gBsp.texDataSize);
        EXPECT_TRUE(Logged(line + c.note + "\n")) << Log();
    }
}

// A level's textures from several files: each from its home file when that holds it, else from
// the first that does; an animation's other frames from the file of its named frame.
TEST_F(TextureLumpTest, EachTextureComesFromItsHomeFileElseTheFirstThatHoldsIt) {
    // Two files of the same names, told apart by their colour; "floor" only in the second.
    const auto wad = [](std::uint8_t colour, bool withFloor) {
        std::vector<MipTextureImage> textures;
        for (const char* name : {"wall", "+0flow", "+1flow", "floor"}) {
            if (!withFloor && std::string(name) == "floor") continue;
            // Every pixel has the one colour, so a single texel tells which file a texture was
            // copied from.
            textures.push_back({name, 16, 16, std::vector<std::uint8_t>(256, colour)});
        }
        return Bytes(BuildWad2File(textures));
    };
    WriteTestFile("first.wad", wad(40, false));
    WriteTestFile("second.wad", wad(80, true));
    // The paths are in search order and the second member, the homes, is empty here; a home's
    // number is an index into the paths.
    const TextureWadFiles files = {{"first.wad", "second.wad"}, {}};
    const struct {
        const char* what;
        std::vector<TextureHome> homes;
        std::uint8_t wall, flow;  // the colours each took
    } cases[] = {
        {"no homes: the first file", {}, 40, 40},
        {"homes in the second file", {{"WALL", 1}, {"+0flow", 1}}, 80, 80},
        {"a home that lacks it: the first that holds it", {{"floor", 0}}, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapTables();
        ClearLog();
        ASSERT_TRUE(Parse(Worldspawn(BoxBrush(0, 0, 0, 64, 64, 64, "wall") +
                                     BoxBrush(128, 0, 0, 192, 64, 64, "+0flow") +
                                     BoxBrush(256, 0, 0, 320, 64, 64, "floor"))));
        WriteTextureLump({files.paths, c.homes});
        EXPECT_FALSE(CompilerStopped()) << Log();
        EXPECT_TRUE(Logged("added 1 texture frames\n")) << Log();
        const std::string lump = Lump();
        ASSERT_EQ(LongAt(lump, 0), 4);  // wall, +0flow, floor and the frame +1flow
        // The full-size level's first texel, 40 bytes into each texture.
        const std::uint8_t expected[] = {c.wall, c.flow, 80, c.flow};
        for (std::int32_t k = 0; k < 4; ++k) {
            const std::int32_t offset = LongAt(lump, 4 + 4 * k);
            ASSERT_GT(offset, 0) << gMipTexNames[k];
            EXPECT_EQ(static_cast<std::uint8_t>(lump[offset + 40]), expected[k]) << gMipTexNames[k];
        }
        EXPECT_EQ(TexturesLeftOutNote(), "");
    }
    // A name no file holds is counted against them all; a file that cannot be read is named.
    ResetMapTables();
    ASSERT_TRUE(Parse(Worldspawn(BoxBrush(0, 0, 0, 64, 64, 64, "nosuchtex"))));
    // With several files the note gives their number instead of a name.
    WriteTextureLump(files);
    EXPECT_EQ(TexturesLeftOutNote(), " (1 left out: 1 not in the 2 WAD2 files)");
    WriteTextureLump({{"first.wad", "no_such.wad"}, {}});
    EXPECT_TRUE(Logged("TEX_InitFromWad: error opening no_such.wad \n"));
    // The texture is missing from the readable file too, but the note names the unreadable one,
    // since the texture might have been in that.
    EXPECT_EQ(TexturesLeftOutNote(), " (1 left out: no_such.wad could not be read)");
    std::filesystem::remove("first.wad");
    std::filesystem::remove("second.wad");
}

TEST_F(TextureLumpTest, ALumpThatWouldOverflowStopsBeforeCopying) {
    std::vector<MipTextureImage> big(2);
    for (int k = 0; k < 2; ++k) {
        big[k].name = "big" + std::to_string(k);
        // One such texture takes 40 + 1024 * 1024 * 85 / 64 = 1392680 bytes, so two and the
        // 12-byte table come to 2785372.
        big[k].width = big[k].height = 1024;
        big[k].pixels.assign(1024 * 1024, static_cast<std::uint8_t>(k));
    }
    BuildLump({"big0", "big1"}, Bytes(BuildWad2File(big)));
    EXPECT_TRUE(Logged("Textures exceeded MAX_MAP_MIPTEX\n"));
    EXPECT_TRUE(CompilerStopped());
}

// ---- Clip-hull files
// ------------------------------------------------------------------------------

class ClipHullTest : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        ResetOutputPlanes();
        // One model and three clip nodes stand in for hulls already loaded, so nodes read from a
        // file must be renumbered by 3. The second model lies past the count and is zeroed so that
        // a stray write to it shows.
        gBsp.numModels = 1;
        gBsp.models[0] = gBsp.models[1] = {};
        gBsp.numClipNodes = 3;
    }
    void TearDown() override {
        std::filesystem::remove(kPath);
        CompilerTest::TearDown();
    }
    // Writes the text as the hull file and loads it as hull 1, which is why the tests look at
    // headnode[1].
    bool Read(const std::string& text) {
        WriteTestFile(kPath, text);
        return ReadClipHullFile(kPath, 1);
    }
    static constexpr const char* kPath = "clip_test.h1";
};

// The layout is the number of models, one head node for each, the number of nodes, then one line
// per node: its index, the plane's normal and distance, and two children. Children from 0 up are
// node numbers within the file; negative ones are contents.
const char kTwoNodes[] =
    "1\n0\n\n2\n"
    "    0 : 1.000000 0.000000 0.000000 64.000000 :     1    -1\n"
    "    1 : 0.000000 0.000000 1.000000 -16.500000 :    -2    -1\n";

TEST_F(ClipHullTest, ClipNodesFollowTheOnesThereAndFindTheirPlanes) {
    ASSERT_TRUE(Read(kTwoNodes));
    EXPECT_EQ(gBsp.numClipNodes, 5);
    // The file's node 0 lands at 3, and its child 1 becomes 1 + 3 = 4. Negative children are
    // contents and keep their value.
    EXPECT_EQ(gBsp.models[0].headnode[1], 3);
    EXPECT_EQ(gBsp.clipNodes[3].children[0], 4);
    EXPECT_EQ(gBsp.clipNodes[3].children[1], -1);
    EXPECT_EQ(gBsp.clipNodes[4].children[0], -2);
    ASSERT_EQ(gBsp.numPlanes, 2);
    // -16.5 has an exact float form, so comparing for equality is sound.
    EXPECT_EQ(gBsp.planes[gBsp.clipNodes[4].planenum].dist, -16.5f);
    EXPECT_EQ(gBsp.planes[gBsp.clipNodes[4].planenum].type, 2);
    // Read again: the planes are found, not added.
    ASSERT_TRUE(Read(kTwoNodes));
    // Planes are shared between hulls, so loading the same two again must leave the count at 2.
    EXPECT_EQ(gBsp.numPlanes, 2);
}

TEST_F(ClipHullTest, WrittenHullsReadBackUnchanged) {
    ASSERT_TRUE(Read(kTwoNodes));
    // The snapshot is taken first because reading back overwrites the same table.
    const std::vector<BspClipNode> before(gBsp.clipNodes, gBsp.clipNodes + gBsp.numClipNodes);
    gBsp.models[0].headnode[1] = 3;
    ASSERT_TRUE(WriteClipHullFile(kPath, 1));
    EXPECT_TRUE(Logged("---- WriteClipHull ----\nWriting clip_test.h1\n"));
    // The file now holds the whole table of 5 nodes. Reading it back from 0 keeps each number as
    // it was; with the count left at 5 the children would be shifted by 5.
    gBsp.numClipNodes = 0;
    ASSERT_TRUE(ReadClipHullFile(kPath, 1));
    ASSERT_EQ(gBsp.numClipNodes, static_cast<std::int32_t>(before.size()));
    // Entries 0 to 2 were only counted in by SetUp, not filled, so the comparison starts with the
    // nodes that were read.
    for (std::size_t k = 3; k < before.size(); ++k) {
        EXPECT_EQ(gBsp.clipNodes[k].planenum, before[k].planenum);
        EXPECT_EQ(gBsp.clipNodes[k].children[0], before[k].children[0]);
        EXPECT_EQ(gBsp.clipNodes[k].children[1], before[k].children[1]);
    }
}

TEST_F(ClipHullTest, BadFilesStopTheRunWithTheirMessage) {
    // "Six fields" lacks the plane's distance. A hull of one node has node 0 alone, so a child of
    // 1 and a head of 4 are both out of range.
    const struct {
        const char* what;
        const char* text;  // null: no file
        const char* message;
    } cases[] = {
        {"no file", nullptr, "Couldn't open clip_test.h1\n"},
        {"six fields", "1\n0\n\n1\n    0 : 1 0 0 :     -1    -1\n", "Error parsing clip_test.h1\n"},
        {"a child past the hull", "1\n0\n\n1\n    0 : 1 0 0 8 :     1    -1\n",
         "Error parsing clip_test.h1\n"},
        {"a head past the hull", "1\n4\n\n1\n    0 : 1 0 0 8 :    -2    -1\n",
         "Error parsing clip_test.h1\n"},
        {"no count", "1\n0\n", "Error parsing clip_test.h1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        // The stop flag stays set until cleared; without this a later case could pass on the stop
        // of an earlier one.
        ClearCompilerStop();
        std::filesystem::remove(kPath);
        bool read = c.text ? Read(c.text) : ReadClipHullFile(kPath, 1);
        EXPECT_FALSE(read);
        EXPECT_TRUE(CompilerStopped());
        EXPECT_EQ(Log(), c.message);
        EXPECT_EQ(ClassifyBspMessage(Calls().front().c_str()), BspMessageKind::kError);
        // A refused file must not leave part of its nodes counted.
        EXPECT_EQ(gBsp.numClipNodes, 3);
    }
}

TEST_F(ClipHullTest, AHullOfOtherModelsSetsOnlyTheModelsBothHave) {
    ASSERT_TRUE(
        Read("2\n0\n1\n\n2\n"
             "    0 : 1.000000 0.000000 0.000000 64.000000 :    -1    -2\n"
             "    1 : 1.000000 0.000000 0.000000 32.000000 :    -1    -2\n"));
    EXPECT_TRUE(Logged("ReadClipHull: hull had 2 models, base had 1\n"));
    EXPECT_FALSE(CompilerStopped());
    // The file's first head, 0, is moved up by the three nodes already there; its second, 1, would
    // have become 4 had it been stored.
    EXPECT_EQ(gBsp.models[0].headnode[1], 3);
    EXPECT_EQ(gBsp.models[1].headnode[1], 0) << "no model past the table's count is touched";
}

TEST_F(ClipHullTest, AFullTableStopsBeforeAnyClipNodeIsStored) {
    // Leaves room for one node while the file has two, so a loader that checked the limit node by
    // node would store the first before it failed.
    gBsp.numClipNodes = kMaxMapClipNodes - 1;
    EXPECT_FALSE(Read(kTwoNodes));
    EXPECT_TRUE(Logged("ReadClipHull: MAX_MAP_CLIPNODES\n"));
    EXPECT_TRUE(CompilerStopped());
    EXPECT_EQ(gBsp.numClipNodes, kMaxMapClipNodes - 1);
}

// ---- Emission at the tables' limits
// ---------------------------------------------------------------

TEST_F(OutputTest, FullTablesStopTheEmissionWithoutStoringPastThem) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64, "*water0"))));
    // Each case pairs the message with a function that sets one table's count to its limit and
    // another that reads the count back.
    const struct {
        const char* message;
        std::function<void()> fill;
        std::function<std::int32_t()> count;
    } cases[] = {
        {"numleafs == MAX_MAP_LEAFS\n", [] { gBsp.numLeafs = kMaxMapLeafs; },
         [] { return gBsp.numLeafs; }},
        {"numnodes == MAX_MAP_NODES\n", [] { gBsp.numNodes = kMaxMapNodes; },
         [] { return gBsp.numNodes; }},
        {"nummodels == MAX_MAP_MODELS\n", [] { gBsp.numModels = kMaxMapModels; },
         [] { return gBsp.numModels; }},
        {"numplanes == MAX_MAP_PLANES\n", [] { gBsp.numPlanes = kMaxMapPlanes; },
         [] { return gBsp.numPlanes; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ResetBSPTables();
        StartBSPOutput();
        ClearLog();
        ClearCompilerStop();
        BrushSet* set = Brush_LoadEntity(0, 0);
        CompileNode* head = SolidBSP(CSGFaces(set), false);
        // The table is filled once the tree is built and before anything is emitted, so the limit
        // is met during emission.
        c.fill();
        const std::int32_t before = c.count();
        EmitNodePlanes(head);
        EmitModel(head);
        EXPECT_TRUE(Logged(c.message));
        EXPECT_TRUE(CompilerStopped());
        // Still at the limit: nothing was counted in past the last entry.
        EXPECT_EQ(c.count(), before);
        FreeTree(head);
        FreeBrushSet(set);
        // The set has just been freed, so the global must not go on pointing at it.
        gCurrentBrushSet = nullptr;
    }
    // Drops the artificially full count of the last case so that later tests do not start with it.
    ResetBSPTables();
}

TEST_F(OutputTest, AFullClipNodeTableStopsTheEmission) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64))));
    ResetOutputPlanes();
    BrushSet* set = Brush_LoadEntity(0, 1);
    CompileNode* head = SolidBSP(CSGFaces(set), true);
    // Room for two nodes is too little for a box, which needs a plane for each of its six sides.
    gBsp.numClipNodes = kMaxMapClipNodes - 2;
    EmitNodePlanes(head);
    EmitClipNodes(head);
    EXPECT_TRUE(Logged("numclipnodes == MAX_MAP_CLIPNODES\n"));
    EXPECT_TRUE(CompilerStopped());
    // Unlike a hull file, which is refused before any node is stored, emission uses the two free
    // entries and stops at the limit.
    EXPECT_EQ(gBsp.numClipNodes, kMaxMapClipNodes);
    FreeBrushSet(set);
    gCurrentBrushSet = nullptr;
}

// ---- Message classes
// ------------------------------------------------------------------------------

TEST(BspMessageTest, TextsAreClassedAsTheCompileDriverReadsThem) {
    // The trailing newline is part of the match: the same table message is an error without it and
    // kNone with it. The TEX_InitFromWad line is quiet because the "Error opening" line logged
    // before it is the one classed as an error.
    const struct {
        const char* text;
        BspMessageKind kind;
    } cases[] = {
        {"numnodes == MAX_MAP_NODES", BspMessageKind::kError},
        {"numnodes == MAX_MAP_NODES\n", BspMessageKind::kNone},
        {"CheckFace: point off plane", BspMessageKind::kError},
        {"Couldn't open maps/x.h1", BspMessageKind::kError},
        {"Error parsing maps/x.map: not enough memory", BspMessageKind::kError},
        {"Line 12 is incomplete", BspMessageKind::kError},
        {"Plane point nan on line 4 is not a number from -18000 to 18000", BspMessageKind::kError},
        {"TEX_InitFromWad: error opening x.wad ", BspMessageKind::kQuiet},
        {"WARNING: texture wall not found\n", BspMessageKind::kWarning},
        {"WARNING: no wadfile specified\n", BspMessageKind::kWarning},
        {"leak file written to maps/x.pts\n", BspMessageKind::kWarning},
        {"leak in clipping hull 2: only the drawing hull writes a trail\n",
         BspMessageKind::kWarning},
        {"added 3 texture frames\n", BspMessageKind::kWarning},
        {"----- SolidBSP -----\n", BspMessageKind::kQuiet},
        {"MODEL: *1\n", BspMessageKind::kQuiet},
        {"!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", BspMessageKind::kNone},
        {"   12 split nodes\n", BspMessageKind::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyBspMessage(c.text), c.kind) << c.text;
    // Leaks have two tests: the first accepts a leak in any hull, the second just the message that
    // names a trail file.
    EXPECT_TRUE(IsBspLeakMessage("leak file written to x.pts\n"));
    // Only the drawing hull's leak names the leak file.
    EXPECT_TRUE(IsBspLeakFileMessage("leak file written to x.pts\n"));
    EXPECT_TRUE(
        IsBspLeakMessage("leak in clipping hull 1: only the drawing hull writes a trail\n"));
    EXPECT_FALSE(
        IsBspLeakFileMessage("leak in clipping hull 1: only the drawing hull writes a trail\n"));
}

// ---- The structural checker
// ----------------------------------------------------------------------

TEST_F(OutputTest, TheCheckerFindsBrokenStructures) {
    std::filesystem::create_directories("checker");
    WriteTestFile("checker/fixtures.wad", Bytes(FixtureWad()));
    WriteTestFile("checker/room.map", DoorRoomMap());
    QbspMain("checker/room.map", "checker/fixtures.wad", gCompilerPrintHook, nullptr);
    // The undamaged level has to pass first, or the problems found below could not be blamed on
    // the damage.
    ASSERT_TRUE(CheckBspFile("checker/room.bsp").empty());
    // Each text need only occur within the first problem reported. Child 0 on node 0 points the
    // node at itself, which breaks the rule that children come after their parent; negating a
    // surface edge swaps its two ends, so the loop no longer joins up; a head node equal to the
    // node count is one past the last.
    const struct {
        const char* problem;
        std::function<void()> damage;
    } cases[] = {
        {"node 0: child node 0 out of order or range", [] { gBsp.nodes[0].children[1] = 0; }},
        {"node 1: child leaf", [] { gBsp.nodes[1].children[0] = -30000; }},
        {"clip node 0: child 0 out of order or range", [] { gBsp.clipNodes[0].children[0] = 0; }},
        {"face 2: edge loop not closed", [] { gBsp.surfEdges[gBsp.faces[2].firstedge] *= -1; }},
        {"face 0: texinfo out of range", [] { gBsp.faces[0].texinfo = 999; }},
        {"texinfo 1: texture 7 out of range", [] { gBsp.texInfo[1].miptex = 7; }},
        {"mark surface 0: face", [] { gBsp.markSurfaces[0] = 65000; }},
        {"leaf 1: contents", [] { gBsp.leafs[1].contents = 3; }},
        {"model 1: head node out of range", [] { gBsp.models[1].headnode[0] = gBsp.numNodes; }},
        {"more than 8192", [] { gBsp.numLeafs = 8193; }},
        {"model \"*2\" does not exist",
         [] {
             // "*1" and "*2" have the same length, so the stored entity size stays right and needs
             // no update.
             std::string text(gBsp.entData);
             text.replace(text.find("*1"), 2, "*2");
             std::memcpy(gBsp.entData, text.c_str(), text.size() + 1);
         }},
        {"without a value",
         [] {
             std::string text = "{\n\"classname\" \"worldspawn\"\n\"wad\"\n}\n";
             std::memcpy(gBsp.entData, text.c_str(), text.size() + 1);
             // The replacement text has another length, so the size is set with it, counting the
             // closing zero that memcpy also copies.
             gBsp.entDataSize = static_cast<std::int32_t>(text.size() + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // Loading the file again overwrites the tables and so undoes the previous case's damage;
        // the check after the damage looks at the tables in memory, not at the file.
        ASSERT_TRUE(CheckBspFile("checker/room.bsp").empty());
        c.damage();
        std::vector<std::string> problems = CheckBspTables();
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
    std::string file = ReadTestFile("checker/room.bsp");
    // Cutting the last 100 bytes leaves the header intact but a lump reaching beyond the end,
    // which has to be caught before its data is used.
    WriteTestFile("checker/short.bsp", file.substr(0, file.size() - 100));
    EXPECT_EQ(CheckBspFile("checker/short.bsp").front(), "LoadBSPFile: lump 2 is outside the file");
    std::filesystem::remove_all("checker");
}

}  // namespace
