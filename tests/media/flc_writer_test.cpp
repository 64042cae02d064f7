// The Animator writer: the line encoders and chunks byte for byte, the headers, and whole
// recordings from scripted frames decoded back frame by frame.
#include "media/flc_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "core/progress.h"
#include "core/stream.h"
#include "flc_decoder.h"
#include "ui/alert_headless.h"
#include "ui/progress_headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the packets alone, without the packet count byte that precedes each row in a byte run
// chunk.
Bytes ByteRun(const Bytes& row) {
    Bytes out;
    EncodeByteRunLine(row.data(), static_cast<std::int32_t>(row.size()), false, 0, &out);
    return out;
}

// A frame buffer in memory, rows as wide as an off-screen's (frame width + 8, rounded up to
// 32), the columns past the frame width filled with 0xEE.
class ScriptedFrame : public K_MovieFrame {
public:
    // A width of 641 gives rows of 672. The 0xEE columns would show up in the decoded picture if
    // the writer encoded past the frame width.
    ScriptedFrame(std::int32_t width, std::int32_t height)
        : width_(width),
          rowWidth_((width + 39) & ~31),
          height_(height),
          pixels_(static_cast<std::size_t>(rowWidth_ * height), 0xEE) {
        // 256 entries of four bytes each (blue, green, red, unused), set to a grey ramp.
        colours.assign(1024, 0);
        for (int i = 0; i < 256; ++i)
            colours[4 * i] = colours[4 * i + 1] = colours[4 * i + 2] = static_cast<std::uint8_t>(i);
    }
    K_Drawable* Drawable() override { return nullptr; }
    std::int32_t RowWidth() override { return rowWidth_; }
    std::int32_t Height() override { return height_; }
    std::int32_t FetchLines(std::int32_t first, std::int32_t count, std::int32_t depth,
                            std::uint8_t* rows, std::uint8_t* out) override {
        // Refused fetches are counted as well.
        ++fetches;
        if (depth != 8 || failFetch) return 0;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t top = height_ - 1 - (first + k);
            std::copy_n(&pixels_[static_cast<std::size_t>(top * rowWidth_)], rowWidth_,
                        rows + static_cast<std::ptrdiff_t>(k) * rowWidth_);
        }
        std::copy(colours.begin(), colours.end(), out);
        return count;
    }
    // Pixel (x, y), y from the top.
    void Set(std::int32_t x, std::int32_t y, std::uint8_t v) {
        pixels_[static_cast<std::size_t>(y * rowWidth_ + x)] = v;
    }
    // Covers the frame's own columns only, so the 0xEE filling stays in place.
    void Fill(const std::function<std::uint8_t(int, int)>& pixel) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                Set(x, y, pixel(x, y));
    }
    // Drops the filling, which gives the same layout as the pictures in Decoded::frames, so the
    // two compare directly.
    Bytes FrameBytes() const {  // the frame's own pixels, top row first
        Bytes out;
        for (int y = 0; y < height_; ++y)
            out.insert(out.end(), pixels_.begin() + y * rowWidth_,
                       pixels_.begin() + y * rowWidth_ + width_);
        return out;
    }
    Bytes colours;
    bool failFetch = false;
    int fetches = 0;

private:
    std::int32_t width_, rowWidth_, height_;
    // Must stay declared after rowWidth_, because its size is computed from that member during
    // construction.
    Bytes pixels_;
};

K_MovieFrame* MakeScriptedFrame(const IntRect& rect) {
    return new ScriptedFrame(rect.right - rect.left, rect.bottom - rect.top);
}

// Placement i is drawn as pixel(x, y, i); the frames drawn are kept.
class ScriptedScene : public K_MovieScene {
public:
    explicit ScriptedScene(std::function<std::uint8_t(int, int, int)> pixel)
        : pixel_(std::move(pixel)) {}
    void GoToPlacement(std::int32_t index) override { placements.push_back(index); }
    std::int32_t DrawInto(K_MovieFrame* frame) override {
        // Valid because the fixture installs MakeScriptedFrame as the only source of frames.
        auto* f = static_cast<ScriptedFrame*>(frame);
        // Needs a GoToPlacement call before each drawing, since the list would otherwise be empty
        // or name the previous frame.
        const int i = placements.back();
        f->Fill([&](int x, int y) { return pixel_(x, y, i); });
        drawn.push_back(f->FrameBytes());
        return 0;
    }
    std::vector<std::int32_t> placements;
    std::vector<Bytes> drawn;

private:
    std::function<std::uint8_t(int, int, int)> pixel_;
};

struct Recording {
    explicit Recording(std::function<std::uint8_t(int, int, int)> pixel)
        : scene(std::move(pixel)) {}
    std::int32_t openResult = 0, recordResult = 0, closeResult = 0;
    Bytes file;
    ScriptedScene scene;
};

// A recording of `count` frames of `width` x `height` at `rate` through the writer.
void Record(Recording* r, std::int32_t width, std::int32_t height, std::int32_t count,
            std::int32_t rate) {
    // The stream outlives the writer: its bytes are copied after Close has finished the file and
    // before Destroy releases them.
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    auto* writer = new K_FlcWriter;
    writer->InitWith(rate, false, stream);
    r->openResult = writer->Open(IntRect{0, 0, width, height}, 8, count);
    // Called whatever Open returned; the three results are kept apart for the test to judge.
    r->recordResult = writer->RecordFrames(&r->scene);
    r->closeResult = writer->Close();
    writer->Free();
    r->file.assign(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
}

class FlcWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMovieFrameMaker(MakeScriptedFrame);
        ResetHeadlessAlerts();
        OpenProgress();
        // Clears a scripted press, so that the one set by the cancel test cannot reach another
        // test.
        ScriptHeadlessProgressPress(0);
    }
    void TearDown() override {
        CloseProgress();
        SetMovieFrameMaker(nullptr);
    }
};

}  // namespace

TEST(FlcByteRun, WritesRunsAndCopiesOfAtMost127) {
    // 300 = 127 + 127 + 46, the largest signed byte setting the length of a run.
    EXPECT_EQ(ByteRun(Bytes(300, 5)), (Bytes{127, 5, 127, 5, 46, 5}));
    EXPECT_EQ(ByteRun({1, 2, 3, 4, 4, 4}), (Bytes{0xFD, 1, 2, 3, 3, 4}));
    EXPECT_EQ(ByteRun({9}), (Bytes{0xFF, 9}));
    // Pixel values of 0x80 and above must not be taken for negative counts.
    EXPECT_EQ(ByteRun({0x90, 0x90, 0x90, 0xF0}), (Bytes{3, 0x90, 0xFF, 0xF0}));
    Bytes distinct;
    for (int i = 0; i < 130; ++i)
        distinct.push_back(static_cast<std::uint8_t>(i));
    // 130 distinct bytes split into copies of 127 and 3. The first takes a count and 127 bytes, so
    // the second count is at index 128.
    const Bytes code = ByteRun(distinct);
    EXPECT_EQ(code[0], 0x81);    // -127
    EXPECT_EQ(code[128], 0xFD);  // -3
}

TEST(FlcLineDelta, FliLinesSkipUnchangedRowsAndBytes) {
    Bytes old(24, 1), now(24, 1);
    now[6 + 2] = 9;   // row 2, third byte
    now[18 + 5] = 8;  // row 4, last byte
    FlcLineDeltaChunk chunk(false);
    for (int y = 0; y < 4; ++y)
        chunk.AddRow(&now[y * 6], &old[y * 6], 6);
    EXPECT_EQ(chunk.Finish(),
              (Bytes{20, 0, 0, 0, 12, 0, 1, 0, 3, 0, 1, 2, 1, 9, 0, 1, 5, 1, 8, 0}));

    // 300 unchanged bytes before a changed pair: a skip byte holds 254 at most.
    Bytes longOld(302, 0), longNow(302, 0);
    // This byte does not change. It is the one the encoder has to send as data between the two
    // skips: 254 + 1 + 45 = 300.
    longNow[254] = 0;
    longNow[300] = 7;
    longNow[301] = 8;
    FlcLineDeltaChunk skip(false);
    skip.AddRow(longNow.data(), longOld.data(), 302);
    const Bytes code = skip.Finish();
    EXPECT_EQ(Bytes(code.begin() + 10, code.end()), (Bytes{2, 254, 1, 0, 45, 2, 7, 8}));

    FlcLineDeltaChunk none(false);
    none.AddRow(old.data(), old.data(), 6);
    // With no changed row the result is empty, so a frame can leave the chunk out.
    EXPECT_TRUE(none.Finish().empty());
}

TEST(FlcLineDelta, FlcLinesAreWordsWithSkippedLinesAndTheOddLastByte) {
    Bytes old(18, 1), now(18, 1);
    now[6 + 2] = now[6 + 3] = 9;
    FlcLineDeltaChunk chunk(true);
    for (int y = 0; y < 3; ++y)
        chunk.AddRow(&now[y * 6], &old[y * 6], 6);
    // One line with data: 0xFFFF skips the first row, then one packet skips 2 bytes and copies one
    // pair. The unchanged third row is not written at all.
    EXPECT_EQ(chunk.Finish(), (Bytes{16, 0, 0, 0, 7, 0, 1, 0, 0xFF, 0xFF, 1, 0, 2, 1, 9, 9}));

    Bytes oldOdd(9, 0), nowOdd(9, 0);
    nowOdd[8] = 5;
    FlcLineDeltaChunk odd(true);
    odd.AddRow(nowOdd.data(), oldOdd.data(), 9);
    // The word 0x8005 sets the ninth pixel to 5, and the packet count after it is 0 because
    // nothing else changed.
    EXPECT_EQ(odd.Finish(), (Bytes{12, 0, 0, 0, 7, 0, 1, 0, 0x05, 0x80, 0, 0}));
}

TEST(FlcPalette, ChangedEntriesGoInPackets) {
    Bytes before(1024, 0), after(1024, 0);
    after[12] = after[13] = after[14] = 9;  // entry 3
    // One packet that skips 3 entries and sets 1. The 13 bytes are padded to an even 14.
    EXPECT_EQ(PaletteChangeChunk(after.data(), before.data(), false),
              (Bytes{14, 0, 0, 0, 4, 0, 1, 0, 3, 1, 9, 9, 9, 0}));
    EXPECT_TRUE(PaletteChangeChunk(before.data(), before.data(), false).empty());
    after[4 * 200] = 30, after[4 * 200 + 1] = 60, after[4 * 200 + 2] = 91;  // blue, green, red
    const Bytes grey = PaletteChangeChunk(after.data(), before.data(), true);
    EXPECT_EQ(Le16(grey, 6), 2);
    // Entry 3 is still changed, so its packet fills bytes 8 to 12 and the second starts at 13. Its
    // skip is 200 - 4 = 196, and each component is 60: 30 + 60 + 91 = 181, a third of it rounded
    // down.
    EXPECT_EQ(Bytes(grey.begin() + 13, grey.begin() + 18), (Bytes{196, 1, 60, 60, 60}));
    // 6 for the chunk header, 2 for the packet count, 2 for skip and count, and 768 for the
    // colours.
    EXPECT_EQ(FullPaletteChunk(after.data(), false).size(), 778u);
}

TEST(FlcHeader, AspectAndFields) {
    struct Case {
        std::int32_t w, h, ax, ay;
    };
    // 640 x 480 is divided by 160, the greatest common divisor; 7 x 13 has none above 1 and stays
    // as it is.
    for (const Case& c :
         {Case{640, 480, 4, 3}, Case{320, 200, 8, 5}, Case{64, 64, 1, 1}, Case{7, 13, 7, 13}}) {
        std::int32_t ax = 0, ay = 0;
        ReducedAspect(c.w, c.h, &ax, &ay);
        EXPECT_EQ(ax, c.ax) << c.w << "x" << c.h;
        EXPECT_EQ(ay, c.ay) << c.w << "x" << c.h;
    }
}

TEST_F(FlcWriterTest, AnFliRecordingDecodesToEveryFrameAndLoopsBack) {
    Recording r([](int x, int y, int i) {
        return static_cast<std::uint8_t>((x / 8 + y / 5 + i) % 7 + (x > 100 + i ? 40 : 0));
    });
    Record(&r, 320, 200, 10, 10);
    ASSERT_EQ(r.closeResult, 0);
    const Bytes& f = r.file;
    EXPECT_EQ(Le32(f, 0), static_cast<std::int32_t>(f.size()));
    EXPECT_EQ(Le16(f, 4), 0xAF11);
    EXPECT_EQ(Le16(f, 6), 10);
    EXPECT_EQ(Le16(f, 8), 320);
    EXPECT_EQ(Le16(f, 10), 200);
    // An FLI file gives the time per frame in 1/70 second: 70 / 10 = 7.
    EXPECT_EQ(Le32(f, 16), 7);
    EXPECT_EQ(Le32(f, 80), 0);  // FLI keeps no frame offsets
    const Decoded d = DecodeFlc(f);
    // Ten frames and a closing one that turns the last picture back into the first. The header's
    // frame count above leaves that one out.
    ASSERT_EQ(d.frames.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.frames[i], r.scene.drawn[i]) << "frame " << i;
    EXPECT_EQ(d.frames[10], r.scene.drawn[0]);
    EXPECT_EQ(r.scene.placements, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

// The odd width of 641 makes the changes to the last column depend on the SS2 word for a single
// byte.
TEST_F(FlcWriterTest, AnFlcRecordingKeepsItsHeaderFieldsAndFrameOffsets) {
    std::mt19937 random(3);
    std::vector<Bytes> noise;
    Recording r([&](int x, int y, int i) {
        // Blocks that change between frames, with stretches left alone.
        return static_cast<std::uint8_t>(((x * 7 + y * 3) / 50 + i * (x % 3 == 0)) % 256);
    });
    Record(&r, 641, 48, 3, 15);
    ASSERT_EQ(r.closeResult, 0);
    const Bytes& f = r.file;
    EXPECT_EQ(Le16(f, 4), 0xAF12);
    EXPECT_EQ(Le16(f, 8), 641);
    // An FLC file gives the time per frame in milliseconds: 1000 / 15, cut to 66.
    EXPECT_EQ(Le32(f, 16), 66);
    EXPECT_EQ(Le32(f, 22), 1);
    EXPECT_EQ(Bytes(f.begin() + 26, f.begin() + 30), (Bytes{'F', 'L', 'I', 'B'}));
    // These flags are set only on a recording that was completed; the cancelled one below keeps 0.
    EXPECT_EQ(Le16(f, 14), 3);
    const Decoded d = DecodeFlc(f);
    ASSERT_EQ(d.frames.size(), 4u);
    // The header points to the first and second frames, so a looping player can go from the
    // closing frame straight to the second.
    EXPECT_EQ(Le32(f, 80), d.frameOffsets[0]);
    EXPECT_EQ(Le32(f, 84), d.frameOffsets[1]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.frames[i], r.scene.drawn[i]) << "frame " << i;
    EXPECT_EQ(d.frames[3], r.scene.drawn[0]);
}

TEST_F(FlcWriterTest, IdenticalFramesAreBareFrameHeaders) {
    Recording r([](int x, int y, int) { return static_cast<std::uint8_t>(x ^ y); });
    Record(&r, 40, 30, 2, 10);
    const Decoded d = DecodeFlc(r.file);
    ASSERT_EQ(d.frameSizes.size(), 3u);
    // 16 bytes are the frame header alone, with neither a palette nor a pixel chunk. Frame 2 is
    // the closing frame, which has nothing to change either.
    EXPECT_EQ(d.frameSizes[1], 16);
    EXPECT_EQ(d.frameSizes[2], 16);
}

TEST_F(FlcWriterTest, RefusesTooManyFramesAndNoFrameRate) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    // 4000 is the last count accepted. The alerts are cleared on each pass, so the check after the
    // loop sees those of 4001 only.
    for (std::int32_t frames : {4000, 4001}) {
        ResetHeadlessAlerts();
        auto* writer = new K_FlcWriter;
        writer->InitWith(10, false, stream);
        EXPECT_EQ(writer->Open(IntRect{0, 0, 8, 8}, 8, frames), frames > 4000 ? -1 : 0);
        EXPECT_EQ(HeadlessAlertTexts().size(), frames > 4000 ? 1u : 0u);
        writer->Free();
    }
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{kFlcTooManyFramesText});
    ResetHeadlessAlerts();
    auto* writer = new K_FlcWriter;
    // The refusal is remembered: Open and Close also return -1, and only the first failure raises
    // an alert.
    EXPECT_EQ(writer->InitWith(0, false, stream), -1);
    EXPECT_EQ(writer->Open(IntRect{0, 0, 8, 8}, 8, 3), -1);
    EXPECT_EQ(writer->Close(), -1);
    writer->Free();
    EXPECT_EQ(HeadlessAlertTexts(),
              std::vector<std::string>{"Frame rate must be greater than zero"});
    stream->Destroy();
}

TEST_F(FlcWriterTest, CancelStopsAfterThatFrameAndTheHeaderKeepsSizeZero) {
    // Step 1 follows the first frame: the fifth step is frame 5's.
    ScriptHeadlessProgressPress(5);
    Recording r([](int x, int, int i) { return static_cast<std::uint8_t>(x + i); });
    Record(&r, 64, 8, 20, 10);
    // -2 tells a cancelled recording from a failed one, which gives -1, and Close passes it on.
    EXPECT_EQ(r.recordResult, -2);
    EXPECT_EQ(r.closeResult, -2);
    // The frame being recorded is finished, but no closing frame is drawn.
    EXPECT_EQ(r.scene.placements.size(), 5u);
    EXPECT_EQ(Le32(r.file, 0), 0);
    EXPECT_EQ(Le16(r.file, 14), 0);
    // The frames already written are intact, and DecodeFlc finds them by their own sizes.
    EXPECT_EQ(DecodeFlc(r.file).frames.size(), 5u);
}
