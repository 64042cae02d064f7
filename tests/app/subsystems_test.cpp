/*
 * Checks that starting the program's subsystems builds the shared globals in order, and that
 * stopping or a failed start leaves the checked ones null. The start-up frame is passed in as a
 * callback, so the tests can look at the globals midway through a start or make it fail there.
 * Both tests work on the same process-wide globals, so each must end with everything stopped.
 */
#include "app/subsystems.h"

#include <gtest/gtest.h>

#include "app/gallery_services.h"
#include "core/memory.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/raster_target.h"
#include "model/sound_list.h"
#include "model/undo.h"
#include "raster/tex_fill_buffers.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "walk/camera_buffers.h"

namespace {

// Shows that the callback ran; if it were skipped, its expectations would pass unnoticed.
bool gStartupFrameMade = false;

std::int32_t MakeStartupFrame() {
    // Everything before the start-up frame is made first.
    EXPECT_NE(gSoundList, nullptr);
    EXPECT_NE(CameraPointBuffer(), nullptr);
    EXPECT_NE(gTexVertexBuffer, nullptr);
    EXPECT_EQ(gDocumentType, kDocumentTypeMzw);
    // The clipboard stream comes after the frame: null here, but set once the start returns.
    EXPECT_EQ(gClipboardStream, nullptr);
    gStartupFrameMade = true;
    return 0;
}

std::int32_t RefuseStartupFrame() {
    return kResultNoMemory;
}

TEST(SubsystemsTest, StartMakesEverySubsystemInOrderAndStopReleasesThem) {
    gStartupFrameMade = false;
    ASSERT_EQ(StartSubsystems(MakeStartupFrame), 0);
    EXPECT_TRUE(gStartupFrameMade);
    EXPECT_EQ(gUntitledCounter, -1);
    EXPECT_TRUE(IconStripsMade());
    EXPECT_NE(gTextureList, nullptr);
    EXPECT_NE(gTextureManager, nullptr);
    ASSERT_NE(gClipboardStream, nullptr);
    EXPECT_EQ(gClipboardStream->Position(), 0);
    EXPECT_NE(gUndoStack, nullptr);
    EXPECT_NE(gTexVertexBuffer, nullptr);
    EXPECT_TRUE(InstallRasterProcSet(RasterPixelFormat::kDepth8));
    std::int32_t count = -1;
    EXPECT_EQ(gSoundList->Count(&count), 0);

    StopSubsystems();
    EXPECT_EQ(gSoundList, nullptr);
    EXPECT_EQ(gClipboardStream, nullptr);
    EXPECT_EQ(gTextureList, nullptr);
    EXPECT_EQ(gTextureManager, nullptr);
    EXPECT_EQ(CameraPointBuffer(), nullptr);
    EXPECT_EQ(gTexVertexBuffer, nullptr);
    EXPECT_FALSE(IconStripsMade());
    EXPECT_EQ(gUndoStack, nullptr);
    // A second stop, with everything already released, must be harmless.
    StopSubsystems();
}

TEST(SubsystemsTest, AFailedStartLeavesNothingMade) {
    EXPECT_EQ(StartSubsystems(RefuseStartupFrame), kResultNoMemory);
    EXPECT_EQ(gSoundList, nullptr);
    EXPECT_EQ(gTextureList, nullptr);
    EXPECT_EQ(CameraPointBuffer(), nullptr);
    EXPECT_EQ(gClipboardStream, nullptr);

    // Each pass lets one more allocation succeed before the failure, so with 2 the third fails.
    // The first start that succeeds ends the loop.
    for (std::int32_t successes = 0; successes < 8; ++successes) {
        SetAllocationFailureAfter(successes);
        const std::int32_t result = StartSubsystems();
        // Reset before the checks, so the forced failure cannot reach later allocations.
        SetAllocationFailureAfter(-1);
        if (result == 0) {
            StopSubsystems();
            break;
        }
        EXPECT_EQ(result, kResultNoMemory);
        EXPECT_EQ(gSoundList, nullptr) << successes;
        EXPECT_EQ(gUndoStack, nullptr) << successes;
    }
}

}  // namespace
