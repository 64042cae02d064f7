// Path movies recorded through the protocol under Wine: a pane that paints each placement of
// the observer differently, drawn into real off-screens and written as FLI and FLC files, read
// back frame by frame against the pixels GetDIBits gives for each placement at 8 bits.  The
// movies and those pixels also go to pillow_readback/, where movie_pillow_readback.py reads the
// files with Pillow, a reader that is not ours.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "core/progress.h"
#include "core/stream.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "flc_decoder.h"
#include "media/movie_writer.h"
#include "media/path_movie.h"
#include "ui_display_support.h"
#include "walk/observer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps Windows from turning each 0x0A in the pixels into two bytes.
void WriteFile(const std::string& path, const void* bytes, std::size_t n) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

// A movie and what each of its frames must show, for the Pillow read-back: the header line
// (width, height, frames, milliseconds a frame) and the frames' pixels as red, green, blue.
void WriteForPillow(const std::string& name, const Bytes& movie, std::int32_t width,
                    std::int32_t height, std::int32_t frames, std::int32_t milliseconds,
                    const Bytes& pixels) {
    const std::string folder = "pillow_readback/";
    std::filesystem::create_directories(folder);
    WriteFile(folder + name, movie.data(), movie.size());
    // The part before the first dot names both companion files, so animator_fli.fli gets
    // animator_fli.expect and animator_fli.rgb. Movies need different stems or they would
    // overwrite each other's.
    const std::string stem = folder + name.substr(0, name.find('.'));
    const std::string header = std::to_string(width) + " " + std::to_string(height) + " " +
                               std::to_string(frames) + " " + std::to_string(milliseconds) + "\n";
    WriteFile(stem + ".expect", header.data(), header.size());
    WriteFile(stem + ".rgb", pixels.data(), pixels.size());
}

// The last entry, white, is the background; blocks take one of the first seven, so a block never
// vanishes into it.
constexpr RgbColor kPaints[] = {{0xFFFF, 0, 0},      {0, 0xFFFF, 0},          {0, 0, 0xFFFF},
                                {0xFFFF, 0xFFFF, 0}, {0, 0xFFFF, 0xFFFF},     {0xFFFF, 0, 0xFFFF},
                                {0, 0, 0},           {0xFFFF, 0xFFFF, 0xFFFF}};

// Paints a background and a block whose place and colour follow the observer's x.
class PlacementPane : public RecordingPane {
public:
    void DrawContents(std::int32_t reason, std::int32_t, std::int32_t) override {
        reasons.push_back(reason);
        FixedVector3 position, angles;
        observer->GetPlacementRaw(&position, &angles);
        // The raw position is 16.16 fixed point, and the shift leaves the whole units given to
        // SetPosition.
        const std::int32_t x = position.x >> 16;
        BeginDrawing();
        SetForeColor(kPaints[7]);
        // Larger than the pictures tested, so nothing of the buffer's earlier contents remains.
        PaintRect(IntRect{0, 0, 2000, 2000});
        // x must not be negative, or the remainder would index before the table.
        SetForeColor(kPaints[x % 7]);
        // Each step moves the block by 3 across and 2 down. At x = 5 it spans 15 to 55 by 10 to
        // 40, still inside the smaller 150 x 90 picture.
        PaintRect(IntRect{x * 3, x * 2, x * 3 + 40, x * 2 + 30});
        EndDrawing();
    }
    // Borrowed, and read without a null check, so it must be set before the pane is first drawn.
    K_Observer* observer = nullptr;
};

// The pane and the movie request share one observer, so moving it along the recorded path changes
// what the pane paints.
class MediaDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        observer_ = new K_Observer;
        observer_->Init(nullptr);
        pane_ = new PlacementPane;
        pane_->Init(0);
        // Set before the pane joins the window, since DrawContents needs it.
        pane_->observer = observer_;
        K_Window* window = MakeWindow(0x807, kCloseDestroys);
        window->AddPane(pane_);
    }
    void TearDown() override {
        observer_->Dispose();
        UiDisplay::TearDown();
    }
    // Viewpoint i lies at x = i, which lets Expected(i) redraw what was recorded there. The
    // position must be set before it is recorded.
    void AddViewpoints(std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            observer_->SetPosition(static_cast<std::int16_t>(i), 0, 0);
            observer_->RecordViewpoint();
        }
    }
    // The pixels of placement x drawn into a fresh frame buffer, at 8 bits, as red, green, blue.
    Bytes Expected(std::int32_t x, const IntRect& rect) {
        // Leaves the observer at x, so call this only once the recording is done.
        observer_->SetPosition(static_cast<std::int16_t>(x), 0, 0);
        K_MovieFrame* frame = NewPlatformMovieFrame(rect);
        EXPECT_EQ(pane_->DrawToPort(frame->Drawable()), 0);
        // Right and bottom serve as width and height, which holds only for a rectangle starting at
        // 0, 0.
        const std::int32_t w = rect.right, h = rect.bottom;
        // Rows of a DIB are padded to a multiple of 4 bytes: 150 becomes 152.
        const std::int32_t rowBytes = (frame->RowWidth() + 3) & ~3;
        // The colour table is 256 entries of 4 bytes.
        Bytes rows(static_cast<std::size_t>(rowBytes * h)), colours(1024);
        EXPECT_EQ(frame->FetchLines(0, h, 8, rows.data(), colours.data()), h);
        delete frame;
        Bytes rgb;
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t i = 0; i < w; ++i) {
                // The rows come bottom first, so with 200 lines the top line, y = 0, is read from
                // row 199.
                const std::uint8_t index =
                    rows[static_cast<std::size_t>((h - 1 - y) * rowBytes + i)];
                // Table entries are stored blue, green, red and a spare byte, hence the reversed
                // order.
                rgb.insert(rgb.end(),
                           {colours[4 * index + 2], colours[4 * index + 1], colours[4 * index]});
            }
        return rgb;
    }
    // Makes the comparison one of colours, since a movie's palette may number them differently
    // from the DIB's. Each index needs its three bytes in the palette.
    static Bytes ToRgb(const Bytes& indices, const Bytes& palette) {
        Bytes rgb;
        for (std::uint8_t index : indices)
            rgb.insert(rgb.end(), palette.begin() + 3 * index, palette.begin() + 3 * index + 3);
        return rgb;
    }
    std::int32_t Record(K_ExportSettings* settings, K_Stream* file) {
        PathMovieRequest request;
        request.settings = settings;
        request.observer = observer_;
        request.pane = pane_;
        request.file = file;
        request.format = kMovieAnimator;
        OpenProgress();
        // The result is kept so that the progress display is closed after a failure too.
        const std::int32_t result = RunPathMovie(request);
        CloseProgress();
        return result;
    }

    K_Observer* observer_ = nullptr;
    PlacementPane* pane_ = nullptr;
};

}  // namespace

TEST_F(MediaDisplay, AnimatorMoviesHoldEveryPlacementAsDrawn) {
    struct Case {
        std::int32_t width, height, rate, magic, speed, milliseconds;
        const char* name;
    };
    // A FLI counts its frame time in 1/70 s, so 10 frames a second give 70 / 10 = 7, or 100 ms. A
    // FLC counts milliseconds, so 15 a second give 1000 / 15, cut to 66. The 320 x 200 picture is
    // expected as FLI (0xAF11), the other size as FLC (0xAF12).
    for (const Case& c : {Case{320, 200, 10, 0xAF11, 7, 100, "animator_fli.fli"},
                          Case{150, 90, 15, 0xAF12, 66, 66, "animator_flc.flc"}}) {
        SCOPED_TRACE(c.width);
        // Without this the second case would add its six viewpoints to those of the first.
        observer_->ClearViewpoints();
        AddViewpoints(6);
        K_ExportSettings settings;
        settings.SetDefaults();
        settings.pictureSizePreset = 0;
        settings.pictureRect = IntRect{0, 0, c.width, c.height};
        settings.frameRate = static_cast<std::uint16_t>(c.rate);
        settings.colourFlag = 1;
        settings.smoothPath = 0;
        settings.firstFrame = 0;
        // Frames 0 to 5 match the six viewpoints one for one.
        settings.lastFrame = 5;
        settings.colourDepth = 8;
        K_Stream* file = NewMemoryStream(kStreamWriting);
        EXPECT_EQ(Record(&settings, file), 0);
        // Copied out first, because the stream's bytes are not to be used after Destroy.
        const Bytes bytes(file->Bytes(), file->Bytes() + file->Length());
        file->Destroy();
        // The file header is 128 bytes; the fields read below lie inside it.
        ASSERT_GT(bytes.size(), 128u);
        EXPECT_EQ(Le32(bytes, 0), static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(Le16(bytes, 4), c.magic);
        EXPECT_EQ(Le16(bytes, 6), 6);
        EXPECT_EQ(Le32(bytes, 16), c.speed);
        const Decoded d = DecodeFlc(bytes);
        // The header counts 6 frames, but the file ends with a ring frame that leads from the last
        // picture back to the first.
        ASSERT_EQ(d.frames.size(), 7u);
        const IntRect rect{0, 0, c.width, c.height};
        Bytes placements;
        for (std::int32_t i = 0; i < 7; ++i) {
            // The remainder makes frame 6, the ring frame, compare with placement 0.
            const Bytes expected = Expected(i % 6, rect);
            EXPECT_EQ(ToRgb(d.frames[i], d.palettes[i]), expected) << "frame " << i;
            // The ring frame is left out, since the Pillow data is written for 6 frames.
            if (i < 6) placements.insert(placements.end(), expected.begin(), expected.end());
        }
        WriteForPillow(c.name, bytes, c.width, c.height, 6, c.milliseconds, placements);
    }
}

TEST_F(MediaDisplay, SnapshotsAreBmpFilesOfThePictureSize) {
    K_ExportSettings settings;
    settings.SetDefaults();
    // This preset must yield the 320 x 200 checked below, with no rectangle set here.
    settings.pictureSizePreset = 6;
    settings.colourFlag = 1;
    // Asked for at both depths, though RLE8 exists only for 8-bit pixels; the 24-bit file must
    // therefore state no compression.
    settings.compression = 1;
    for (std::int32_t depth : {8, 24}) {
        settings.colourDepth = static_cast<std::uint16_t>(depth);
        K_Stream* file = NewMemoryStream(kStreamWriting);
        EXPECT_EQ(WriteSnapshotBmp(&settings, pane_, file, IntRect{}, IntRect{}), 0);
        const Bytes bytes(file->Bytes(), file->Bytes() + file->Length());
        file->Destroy();
        // 54 bytes are the 14-byte file header and the 40-byte info header, which hold all the
        // fields read below: width at 18, height at 22, depth at 28, compression at 30.
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(Le32(bytes, 18), 320);
        EXPECT_EQ(Le32(bytes, 22), 200);
        EXPECT_EQ(Le16(bytes, 28), depth);
        EXPECT_EQ(Le32(bytes, 30), depth == 8 ? 1 : 0);  // RLE8 at 8 bits, none at 24
    }
}
