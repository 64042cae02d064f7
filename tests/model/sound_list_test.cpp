/*
 * Checks a list that maps sound names to wave file paths and plays them by name. Registering only
 * validates and stores a pair; the file is not opened until Play. The headless output stands in
 * for the sound device and records opened paths and play or stop events, which the tests read
 * back. A refused call must leave those records as they were.
 */
#include "model/sound_list.h"

#include <gtest/gtest.h>

#include <string>

#include "model/sound_output_headless.h"

namespace {

class SoundListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless records are reached through free functions, not through the list, so they
        // are cleared here for the event counts to start from zero.
        ResetHeadlessSound();
        list_ = new K_SoundList;
        list_->Init();
    }
    void TearDown() override { list_->Destroy(); }

    K_SoundList* list_ = nullptr;
};

TEST_F(SoundListTest, NamesAndPathsAreUnique) {
    std::int32_t count = -1;
    EXPECT_EQ(list_->Count(&count), 0);
    EXPECT_EQ(list_->Register("Door", "C:\\wav\\door.wav"), 1);
    // Repeating a known pair reports success but adds nothing, so the count stays 1.
    EXPECT_EQ(list_->Register("Door", "C:\\wav\\door.wav"), 1);
    EXPECT_EQ(list_->Count(&count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list_->Register("Door", "C:\\wav\\other.wav"), 0);  // known name
    EXPECT_EQ(list_->Register("Gate", "C:\\wav\\door.wav"), 0);   // known path
    EXPECT_EQ(list_->Register("door", "C:\\wav\\small.wav"), 1);  // case matters
    EXPECT_EQ(list_->Register("", "C:\\wav\\x.wav"), 0);
    EXPECT_EQ(list_->Register("x", nullptr), 0);
    list_->Count(&count);
    EXPECT_EQ(count, 2);
    const char* name = nullptr;
    const char* path = nullptr;
    EXPECT_EQ(list_->GetAt(1, &name, &path), 1);
    EXPECT_STREQ(name, "door");
    // An index past the end also resets the name to null, so the earlier "door" does not linger.
    EXPECT_EQ(list_->GetAt(2, &name, &path), 0);
    EXPECT_EQ(name, nullptr);
}

TEST_F(SoundListTest, OnlyLocalAbsolutePathsAreRegistered) {
    struct Case {
        const char* path;
        std::int32_t accepted;
    };
    // Comes to 307 characters. The string must outlive the table, which keeps only its c_str
    // pointer.
    const std::string tooLong = "C:\\" + std::string(300, 'a') + ".wav";
    // Reserved device names are refused as a file stem or as a directory, in either case, but only
    // as whole names: CON.wav fails and console.wav passes.
    const Case cases[] = {
        {"C:\\sounds\\door.wav", 1},
        {"d:/sounds/door.wav", 1},
        {"\\\\server\\share\\door.wav", 0},
        {"\\\\?\\C:\\sounds\\door.wav", 0},
        {"\\\\.\\COM1", 0},
        {"//server/share/door.wav", 0},
        {"sounds\\door.wav", 0},
        {"C:door.wav", 0},
        {"\\sounds\\door.wav", 0},
        {"C:\\sounds\\CON.wav", 0},
        {"C:\\lpt1\\door.wav", 0},
        {"C:\\sounds\\console.wav", 1},
        {tooLong.c_str(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalAbsolutePath(c.path), c.accepted) << c.path;
    EXPECT_EQ(list_->Register("Remote", "\\\\server\\share\\door.wav"), 0);
    EXPECT_TRUE(HeadlessSoundOpenedPaths().empty());
}

TEST_F(SoundListTest, PlayOpensTheFileOnlyWhenPlayed) {
    ASSERT_EQ(list_->Register("Door", "C:\\wav\\door.wav"), 1);
    ASSERT_EQ(list_->Register("Gone", "C:\\wav\\gone.wav"), 1);
    EXPECT_TRUE(HeadlessSoundOpenedPaths().empty());
    // Only this file can be opened, which is why playing "Gone" fails below although it is
    // registered.
    HeadlessSoundAddOpenableFile("C:\\wav\\door.wav");

    EXPECT_NE(list_->Play("Door", 1, 127, 0, 1), 0);
    ASSERT_EQ(HeadlessSoundEvents().size(), 2u);  // the current sound stops first
    EXPECT_EQ(HeadlessSoundEvents()[0].path, "");
    EXPECT_EQ(HeadlessSoundEvents()[1].path, "C:\\wav\\door.wav");
    EXPECT_EQ(HeadlessSoundEvents()[1].loop, 1);

    // None of these plays, and none stops the current sound.
    EXPECT_EQ(list_->Play("Door", 0, 127, 0, 0), 0);
    EXPECT_EQ(list_->Play("Unknown", 0, 127, 0, 1), 0);
    EXPECT_EQ(list_->Play("Gone", 0, 127, 0, 1), 0);
    EXPECT_EQ(list_->Play("", 0, 127, 0, 1), 0);
    EXPECT_EQ(HeadlessSoundEvents().size(), 2u);

    EXPECT_EQ(list_->StopAll(), 1);
    EXPECT_EQ(HeadlessSoundEvents().size(), 3u);
}

}  // namespace
