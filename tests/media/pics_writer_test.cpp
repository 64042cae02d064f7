// The PICS and QuickTime writers: frames drawn and not stored, and a movie file without movies.
#include "media/pics_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/movie_file.h"
#include "core/progress.h"
#include "core/stream.h"
#include "ui/alert_headless.h"
#include "ui/progress_headless.h"

namespace {

// Stands in for a real picture: it reports a row of 32 bytes and a height of one line, and
// FetchLines returns 0 without touching the buffers.
class CountingFrame : public K_MovieFrame {
public:
    K_Drawable* Drawable() override { return nullptr; }
    std::int32_t RowWidth() override { return 32; }
    std::int32_t Height() override { return 1; }
    std::int32_t FetchLines(std::int32_t, std::int32_t, std::int32_t, std::uint8_t*,
                            std::uint8_t*) override {
        return 0;
    }
};

K_MovieFrame* MakeFrame(const IntRect&) {
    return new CountingFrame;
}

// Keeps the placements in the order they were asked for and counts the draws apart from them, so a
// skipped, repeated or swapped step shows up.
class CountingScene : public K_MovieScene {
public:
    void GoToPlacement(std::int32_t index) override { placements.push_back(index); }
    std::int32_t DrawInto(K_MovieFrame*) override {
        ++drawn;
        return 0;
    }
    std::vector<std::int32_t> placements;
    int drawn = 0;
};

// Runs a writer through its whole life. Only the result of Close is kept, so a failure at Open has
// to be remembered by the writer and reported there. It is read before Free, which ends the
// writer's use.
std::int32_t Record(K_MovieWriter* writer, K_Stream* file, CountingScene* scene,
                    std::int32_t frames) {
    writer->Init(nullptr, file);
    writer->Open(IntRect{0, 0, 16, 16}, 8, frames);
    writer->RecordFrames(scene);
    const std::int32_t result = writer->Close();
    writer->Free();
    return result;
}

}  // namespace

TEST(PicsWriter, DrawsEveryPlacementAndStoresNothing) {
    // The frame maker is global, so it is set back to null at the end.
    SetMovieFrameMaker(MakeFrame);
    OpenProgress();
    ScriptHeadlessProgressPress(0);
    K_Stream* file = NewMemoryStream(kStreamWriting);
    CountingScene scene;
    EXPECT_EQ(Record(new K_PicsWriter, file, &scene, 12), 0);
    EXPECT_EQ(scene.placements, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(scene.drawn, 12);
    EXPECT_EQ(file->Length(), 0);
    file->Destroy();
    CloseProgress();
    SetMovieFrameMaker(nullptr);
}

TEST(QuickTimeWriter, StopsAtOpenWithTheErrorNumber) {
    ResetHeadlessAlerts();
    auto* movie = new K_MovieFile;
    movie->Init(kStreamWriting);
    CountingScene scene;
    EXPECT_EQ(Record(new K_QuickTimeWriter, movie, &scene, 5), -1);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{"Error #-1"});
    // Record calls RecordFrames even after a failed Open, so the writer itself has to hold back
    // from the scene.
    EXPECT_EQ(scene.drawn, 0);
    EXPECT_TRUE(scene.placements.empty());
    movie->Destroy();
}
