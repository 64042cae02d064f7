// The recording protocol's frame path: a movie without saved viewpoints is refused before any
// writer runs, and a viewpoint range that reaches past the list is clamped to it, smooth or not.
#include "media/path_movie.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "core/progress.h"
#include "core/stream.h"
#include "walk/observer.h"

namespace {

class PathMovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = NewSettings();
        observer_ = new K_Observer;
        observer_->Init(nullptr);
        file_ = NewMemoryStream(kStreamWriting);
    }
    void TearDown() override {
        file_->Destroy();
        observer_->Dispose();
        settings_->Free();
    }
    // The frames the recording set out to make (the progress maximum), and its result.
    std::int32_t FramesPlanned(std::int32_t* result) {
        PathMovieRequest request;
        request.settings = settings_->Export();
        request.observer = observer_;
        request.file = file_;
        request.format = kMoviePics;
        OpenProgress();
        SetProgressMaximum(-1);
        *result = RunPathMovie(request);
        const std::int32_t planned = GetProgressMaximum();
        CloseProgress();
        return planned;
    }

    K_Settings* settings_ = nullptr;
    K_Observer* observer_ = nullptr;
    K_Stream* file_ = nullptr;
};

TEST_F(PathMovieTest, NoViewpointsIsAnErrorBeforeAnyWriterRuns) {
    std::int32_t result = 0;
    EXPECT_EQ(FramesPlanned(&result), -1);
    EXPECT_EQ(result, -1);
}

TEST_F(PathMovieTest, ARangePastTheViewpointsIsClampedToThem) {
    for (std::int16_t x : {0, 100}) {
        observer_->SetPosition(x, 0, 0);
        observer_->RecordViewpoint();
    }
    K_ExportSettings* settings = settings_->Export();
    settings->firstFrame = 0;
    settings->lastFrame = 9;  // viewpoints deleted since the numbers were set
    std::int32_t result = 0;
    settings->smoothPath = 0;
    EXPECT_EQ(FramesPlanned(&result), 2);
    settings->smoothPath = 1;
    EXPECT_EQ(FramesPlanned(&result), 6);
    // The observer is back where it was.
    EXPECT_EQ(observer_->Position()[0], 100);
}

}  // namespace
