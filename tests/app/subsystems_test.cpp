#include "app/subsystems.h"

#include <gtest/gtest.h>

#include "model/sound_list.h"
#include "model/undo.h"

namespace {

TEST(SubsystemsTest, StartMakesTheSoundListAndTheUndoStack) {
    ASSERT_EQ(StartSubsystems(), 0);
    ASSERT_NE(gSoundList, nullptr);
    EXPECT_NE(gUndoStack, nullptr);
    std::int32_t count = -1;
    EXPECT_EQ(gSoundList->Count(&count), 0);
    StopSubsystems();
    EXPECT_EQ(gSoundList, nullptr);
    EXPECT_EQ(gUndoStack, nullptr);
    StopSubsystems();
}

}  // namespace
