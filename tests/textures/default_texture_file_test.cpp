// The program's default texture file, as the build draws it beside the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compilers/common/bsp_check.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "compilers/qbsp/texture_lump.h"
#include "fixtures/compiler_fixtures.h"
#include "textures/wad2_texture_file.h"
#include "textures_test_support.h"

namespace {

// A relative path, so the tests find the file only when run from the folder that holds textures;
// otherwise they skip.
constexpr char kDefaultFile[] = "textures/torvex.wad";

// Filled by KeepErrors, a plain function that can't capture a local list. It outlives a test, so
// it has to be cleared before a compile.
std::vector<std::string> gErrors;
void KeepErrors(const char* text) {
    if (ClassifyBspMessage(text) == BspMessageKind::kError) gErrors.emplace_back(text);
}

// The names the import lists from the default texture file; empty without the file.
std::vector<std::string> DefaultTextureNames() {
    std::ifstream in(kDefaultFile, std::ios::binary);
    if (!in) return {};
    const WadBytes wad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    K_Stream* stream = StreamOver(wad);
    K_Wad2NameList* list = nullptr;
    std::vector<std::string> names;
    if (ListWad2Textures(stream, &list) == 0) {
        for (std::int32_t i = 0; i < list->Count(); ++i)
            names.emplace_back(list->EntryAt(i).name);
        list->Destroy();
    }
    stream->Destroy();
    return names;
}

TEST(DefaultTextureFile, HoldsWholeTexturesThatTheImportAndTheCompilerBothFind) {
    std::ifstream in(kDefaultFile, std::ios::binary);
    if (!in) GTEST_SKIP() << "no " << kDefaultFile << " beside the test";
    const WadBytes wad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    K_Stream* stream = StreamOver(wad);
    K_Wad2NameList* list = nullptr;
    ASSERT_EQ(ListWad2Textures(stream, &list), 0);
    // The names are read after the stream is destroyed, so the list's entries must not depend on
    // it.
    stream->Destroy();
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        names.emplace_back(list->EntryAt(i).name);
    list->Destroy();
    for (const char* wanted : {"*water1", "*slime1", "*lava1", "clip", "sky1", "+0button",
                               "+1button", "+2button", "+abutton"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;

    // The directory is read again at a lower level to get each lump's offset and size, which the
    // checks on the raw bytes need.
    std::vector<Wad2Lump> lumps;
    std::int32_t skipped = 0;
    ASSERT_EQ(
        ReadWad2Directory(wad.data(), static_cast<std::int32_t>(wad.size()), &lumps, &skipped),
        Wad2Status::kOk);
    // From here names[k] is paired with lumps[k] by index, so a difference in count has to end the
    // test.
    ASSERT_EQ(lumps.size(), names.size());
    bool square = false, oblong = false;
    for (std::size_t k = 0; k < lumps.size(); ++k) {
        const Wad2Lump& lump = lumps[k];
        const std::uint8_t* data = wad.data() + lump.filepos;
        // This ends the test on failure because the reads below follow sizes and offsets stored in
        // the lump.
        ASSERT_TRUE(IsWholeMipTexture(data, lump.disksize)) << names[k];
        // Lower case, at most 15 characters, the lump's own name the directory's.
        EXPECT_LE(names[k].size(), 15u);
        for (const char c : names[k])
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << names[k];
        // The lump starts with its zero-terminated name, followed by the width at 16, the height
        // at 20 and the offset of the first level at 24, counted from the lump's start.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), names[k]);
        const std::int32_t width = LittleLongAt(wad, lump.filepos + 16);
        const std::int32_t height = LittleLongAt(wad, lump.filepos + 20);
        // These must be 256 by 128, so they are kept out of the search for a square texture; the
        // oblong search counts them.
        const bool special = names[k][0] == '*' || names[k] == "clip" || names[k] == "sky1";
        if (special) {
            EXPECT_TRUE(width == 256 && height == 128) << names[k];
        }
        square = square || (!special && width == height);
        oblong = oblong || width != height;
        // No full-bright colour at any level.
        const std::int32_t first = LittleLongAt(wad, lump.filepos + 24);
        // Four levels, each with a quarter of the pixels of the one before: 64 by 64 gives 4096 +
        // 1024 + 256 + 64 = 5440. They are read as one run, so the levels must lie back to back.
        const std::int32_t all =
            width * height + width * height / 4 + width * height / 16 + width * height / 64;
        for (std::int32_t p = 0; p < all; ++p)
            ASSERT_LT(data[first + p], 224) << names[k];
    }
    EXPECT_TRUE(square && oblong);

    // The compiler's loader finds every listed texture by name.
    ResetTextureLump();
    // The loader is given no object to fill, so what it opens is shared by the whole process. The
    // reset before drops what an earlier test left, and the one at the end keeps this file from a
    // later test.
    TEX_InitFromWad(kDefaultFile);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (const std::string& name : names)
        EXPECT_GT(
            ReadWadTexture(name.c_str(), buffer.data(), static_cast<std::int32_t>(buffer.size())),
            0)
            << name;
    ResetTextureLump();
}

// A room of the wall textures with a sky ceiling and one block of every texture on its floor.
TEST(DefaultTextureFile, AMapUsingEveryTextureCompilesSound) {
    const std::vector<std::string> names = DefaultTextureNames();
    if (names.empty()) GTEST_SKIP() << "no " << kDefaultFile << " beside the test";
    std::string blocks;
    int x = 16;
    for (const std::string& name : names) {
        // A block is 16 units wide and the step is 24, which leaves gaps of 8.
        blocks += BoxBrush(x, 32, 0, x + 16, 48, 16, name);
        x += 24;
    }
    // The room grows with the number of names. One texture gives a block from 16 to 32, x = 40 and
    // a length of 56, so 24 units stay free after the last block.
    const int length = x + 16;
    // The player and the light stand at y = 96, clear of the blocks, which reach from 32 to 48.
    const std::string map =
        Worldspawn(RoomWalls(0, 0, 0, length, 128, 128, "brick1", 0, "sky1") + blocks) +
        PointEntity("info_player_start", 32, 96, 40) + PointEntity("light", 64, 96, 96);
    ASSERT_TRUE(WriteFixtureFile("every_texture.map", map));
    gErrors.clear();
    QbspMain("every_texture.map", kDefaultFile, KeepErrors, nullptr);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(gErrors.empty()) << gErrors.front();
    const std::vector<std::string> problems = CheckBspFile("every_texture.bsp");
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The game loads it too; that needs the game's data, which the compilers' engine test has.
}

}  // namespace
