#include "app/subsystems.h"

#include <gtest/gtest.h>

#include "draw/raster_target.h"
#include "model/sound_list.h"
#include "model/undo.h"
#include "raster/tex_fill_buffers.h"

namespace {

TEST(SubsystemsTest, StartMakesTheSoundListTheRasteriserAndTheUndoStack) {
    ASSERT_EQ(StartSubsystems(), 0);
    ASSERT_NE(gSoundList, nullptr);
    EXPECT_NE(gUndoStack, nullptr);
    EXPECT_NE(gTexVertexBuffer, nullptr);
    EXPECT_TRUE(InstallRasterProcSet(RasterPixelFormat::kDepth8));
    std::int32_t count = -1;
    EXPECT_EQ(gSoundList->Count(&count), 0);
    StopSubsystems();
    EXPECT_EQ(gSoundList, nullptr);
    EXPECT_EQ(gUndoStack, nullptr);
    EXPECT_EQ(gTexVertexBuffer, nullptr);
    StopSubsystems();
}

}  // namespace
