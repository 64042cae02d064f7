// The WAD2 files of one import: however many the list names, the set holds a bounded number
// open and reads every file's textures; where the system has no descriptor left it lets its own
// files go, and a file it cannot open says the system's reason.
#include "textures/wad2_file_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/file_replace.h"
#include "draw/offscreen.h"
#include "textures_test_support.h"
#include "ui/alert_headless.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// "set<i>.wad", holding the one texture "t<i>" of 16 by 16.
std::string SetFileName(std::int32_t i) {
    return "set" + std::to_string(i) + ".wad";
}

void WriteSetFiles(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const WadBytes bytes = BuildWad2File({TestMipTexture("t" + std::to_string(i), 16, 16)});
        std::FILE* file = std::fopen(SetFileName(i).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void RemoveSetFiles(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        std::remove(SetFileName(i).c_str());
}

// The width of texture "t<i>" read through the set, or -1.
std::int32_t ReadWidth(Wad2FileSet* set, std::int32_t i) {
    K_Offscreen* picture = nullptr;
    const std::int32_t result =
        set->ReadTexture(SetFileName(i), ("t" + std::to_string(i)).c_str(), &picture);
    IntRect bounds{};
    if (picture) {
        picture->GetBounds(&bounds);
        picture->Dispose();
    }
    return result == 0 ? bounds.right - bounds.left : -1;
}

TEST(Wad2FileSet, HoldsAtMostItsBoundOpenAndReadsEveryFile) {
    const std::int32_t count = kMostHeldWad2Files + 8;
    WriteSetFiles(count);
    {
        Wad2FileSet set;
        for (std::int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(set.Open(SetFileName(i)), Wad2FileSet::Opened::kOk) << i;
            EXPECT_LE(set.HeldCount(), kMostHeldWad2Files);
        }
        EXPECT_EQ(set.HeldCount(), kMostHeldWad2Files);
        // The first files were let go and are opened again for their textures.
        for (std::int32_t i = 0; i < count; ++i) {
            EXPECT_TRUE(set.HasRead(SetFileName(i))) << i;
            EXPECT_TRUE(set.Holds(SetFileName(i), ("T" + std::to_string(i)).c_str())) << i;
            EXPECT_EQ(ReadWidth(&set, i), 16) << i;
            EXPECT_LE(set.HeldCount(), kMostHeldWad2Files);
        }
    }
    RemoveSetFiles(count);
}

// A texture read through the set is a texture: one whose header declares more pixels than the
// largest texture holds is refused before its level is read, and the file's others are read.
TEST(Wad2FileSet, ATextureLargerThanATextureMayBeIsRefusedByItsHeader) {
    MipTextureImage over;
    over.name = "over";
    over.width = 2048;
    over.height = 1024;
    over.pixels.assign(2048u * 1024u, 7);
    const WadBytes bytes = BuildWad2File({over, TestMipTexture("small", 16, 16)});
    std::FILE* file = std::fopen("over.wad", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    {
        Wad2FileSet set;
        ASSERT_EQ(set.Open("over.wad"), Wad2FileSet::Opened::kOk);
        EXPECT_TRUE(set.Holds("over.wad", "OVER"));
        ResetHeadlessAlerts();
        K_Offscreen* picture = nullptr;
        EXPECT_EQ(set.ReadTexture("over.wad", "over", &picture), -1);
        EXPECT_EQ(picture, nullptr);
        EXPECT_EQ(HeadlessAlertTexts(),
                  std::vector<std::string>{"The WAD2 texture \"over\" is too large to load: it is "
                                           "2048 x 1024 pixels, and a texture may have 1048576 at "
                                           "most."});
        EXPECT_EQ(set.ReadTexture("over.wad", "small", &picture), 0);
        ASSERT_NE(picture, nullptr);
        picture->Dispose();
    }
    std::remove("over.wad");
}

#ifndef _WIN32
// In a child of its own, whose descriptors the test takes: the set lets its oldest file go to
// open another or to read a texture again; a set holding none says the system's reason.
TEST(Wad2FileSet, WithNoDescriptorLeftTheSetLetsItsOwnFilesGo) {
    WriteSetFiles(4);
    const auto run = [] {
        const rlimit limit{128, 128};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
        Wad2FileSet set;
        std::string outcome;
        outcome += set.Open(SetFileName(0)) == Wad2FileSet::Opened::kOk ? "0 ok, " : "0 no, ";
        outcome += set.Open(SetFileName(1)) == Wad2FileSet::Opened::kOk ? "1 ok, " : "1 no, ";
        while (open("/dev/null", O_RDONLY) >= 0) {
        }
        const bool exhausted = errno == EMFILE;
        outcome += set.Open(SetFileName(2)) == Wad2FileSet::Opened::kOk ? "2 ok, " : "2 no, ";
        outcome += "read 0: " + std::to_string(ReadWidth(&set, 0)) + ", ";
        outcome += "held " + std::to_string(set.HeldCount()) + ", ";
        {
            Wad2FileSet bare;
            const bool refused = bare.Open(SetFileName(3)) == Wad2FileSet::Opened::kNotOpened;
            outcome += std::string(refused ? "3 refused: " : "3 not refused: ") +
                       bare.SystemReason(SetFileName(3));
        }
        std::fprintf(stderr, "%s %s\n", exhausted ? "exhausted" : "not exhausted", outcome.c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(
        run(), ::testing::ExitedWithCode(0),
        "exhausted 0 ok, 1 ok, 2 ok, read 0: 16, held 2, 3 refused: " + SystemErrorText(EMFILE));
    RemoveSetFiles(4);
}
#endif

}  // namespace
