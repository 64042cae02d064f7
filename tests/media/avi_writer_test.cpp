// The AVI writer and the compressor functions under Wine (the real AVI file library, frames from
// memory): a real AVI file read back from its chunks, a file that does not open, a scripted catalog
// of compressors and Wine's own.
#include <windows.h>

#include <vfw.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/four_char_code.h"
#include "core/progress.h"
#include "media/avi_file.h"
#include "media/avi_writer.h"
#include "media/video_compressors_win32.h"
#include "media/video_for_windows_win32.h"
#include "ui/alert_headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Assembles a little-endian value. The top byte is made unsigned before its shift, since 0x80 or
// more shifted by 24 would run into the sign bit of an int. The caller must know that four bytes
// exist at the offset.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// mmioFOURCC puts the first character in the low byte, so the result equals what U32 reads where
// the four characters stand in file order.
std::uint32_t Tag(const char* t) {
    return mmioFOURCC(t[0], t[1], t[2], t[3]);
}
// The data offset of the first chunk with the tag (list contents searched too), or 0.
std::size_t FindChunk(const Bytes& b, const char* tag) {
    // Starts behind the RIFF tag, its size and the form type. Stepping by four bytes instead of by
    // chunk sizes is what enters lists without parsing them, so a tag must lie on a multiple of
    // four, and frame data that happened to equal it would match too.
    for (std::size_t at = 12; at + 8 <= b.size(); at += 4)
        if (U32(b, at) == Tag(tag)) return at + 8;
    // No hit can return 0, because the smallest one is 12 + 8 = 20.
    return 0;
}

// 24-bit rows of a gradient, as wide as an off-screen's (frame width + 8 rounded up to 32).
class GradientFrame : public K_MovieFrame {
public:
    // A width of 320 gives (320 + 39) & ~31 = 352, so each row has 32 pixels that the writer must
    // leave out.
    GradientFrame(std::int32_t width, std::int32_t height)
        : rowWidth_((width + 39) & ~31), height_(height) {}
    K_Drawable* Drawable() override { return nullptr; }
    std::int32_t RowWidth() override { return rowWidth_; }
    std::int32_t Height() override { return height_; }
    // The value depends on first + k, the absolute line number, so the picture is the same however
    // the writer splits its fetches. Each line is the one before it shifted by one; the colour
    // table is left alone because 24-bit rows have none.
    std::int32_t FetchLines(std::int32_t first, std::int32_t count, std::int32_t depth,
                            std::uint8_t* rows, std::uint8_t*) override {
        if (depth != 24) return 0;
        const std::int32_t rowBytes = (rowWidth_ * 3 + 3) & ~3;
        for (std::int32_t k = 0; k < count; ++k)
            for (std::int32_t i = 0; i < rowBytes; ++i)
                rows[k * rowBytes + i] = static_cast<std::uint8_t>(i + first + k);
        return count;
    }

private:
    std::int32_t rowWidth_, height_;
};

K_MovieFrame* MakeGradientFrame(const IntRect& rect) {
    return new GradientFrame(rect.right - rect.left, rect.bottom - rect.top);
}

// Keeps the requested placement numbers, so a test can tell how many frames were asked for, and
// reports success without touching the frame.
class SceneDoingNothing : public K_MovieScene {
public:
    void GoToPlacement(std::int32_t index) override { placements.push_back(index); }
    std::int32_t DrawInto(K_MovieFrame*) override { return 0; }
    std::vector<std::int32_t> placements;
};

// The real library with its stream calls counted and the compression options kept.
class WatchedVfw : public VideoForWindows {
public:
    // Counted before the real call, so an attempt that fails counts as well.
    HRESULT CreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info) override {
        ++streamCalls;
        return VideoForWindows::CreateStream(file, stream, info);
    }
    // Never reaches the real library. It copies the options, whose storage belongs to the caller,
    // and then fails as if memory had run out, which drives the writer into its error path.
    HRESULT MakeCompressedStream(PAVISTREAM*, PAVISTREAM, AVICOMPRESSOPTIONS* o) override {
        ++streamCalls;
        options = *o;
        return AVIERR_MEMORY;
    }
    int streamCalls = 0;
    AVICOMPRESSOPTIONS options{};
};

// Compressors of a script: each opens or not, has flags and a default quality.
class ScriptedCatalog : public VideoForWindows {
public:
    struct Compressor {
        DWORD type, handler;
        bool opens;
        DWORD flags;
        DWORD quality;
        bool takesFrames;
    };
    std::vector<Compressor> compressors;
    // Answers by position and ignores the requested type; FALSE past the last entry is what ends
    // an enumeration.
    BOOL Info(DWORD, DWORD i, ICINFO* info) override {
        if (i >= compressors.size()) return FALSE;
        info->fccType = compressors[i].type;
        info->fccHandler = compressors[i].handler;
        return TRUE;
    }
    // The handle is the index plus one, because index 0 would otherwise be a null handle and read
    // as a failure. The first entry that matches and opens wins, so of two entries with the same
    // handler the later one is reached only when the earlier does not open.
    HIC Open(DWORD, DWORD handler, UINT) override {
        for (std::size_t i = 0; i < compressors.size(); ++i)
            if (compressors[i].handler == handler && compressors[i].opens)
                return reinterpret_cast<HIC>(i + 1);
        return nullptr;
    }
    // Takes the one off the handle again. A successful query returns the number of bytes filled
    // in, not ICERR_OK.
    LRESULT GetInfo(HIC h, ICINFO* info, DWORD) override {
        const Compressor& c = compressors[reinterpret_cast<std::size_t>(h) - 1];
        info->dwFlags = c.flags;
        lstrcpyW(info->szDescription, L"scripted");
        return sizeof(ICINFO);
    }
    LRESULT Close(HIC) override { return 0; }
    // The default quality is returned through the first parameter, which carries a pointer to a
    // DWORD; the format query answers in the result itself.
    LRESULT Send(HIC h, UINT message, DWORD_PTR first, DWORD_PTR) override {
        const Compressor& c = compressors[reinterpret_cast<std::size_t>(h) - 1];
        if (message == ICM_GETDEFAULTQUALITY) {
            *reinterpret_cast<DWORD*>(first) = c.quality;
            return ICERR_OK;
        }
        if (message == ICM_COMPRESS_QUERY) return c.takesFrames ? ICERR_OK : ICERR_BADFORMAT;
        return ICERR_UNSUPPORTED;
    }
};

class AviWriter : public ::testing::Test {
protected:
    void SetUp() override {
        SetMovieFrameMaker(MakeGradientFrame);
        ResetHeadlessAlerts();
        OpenProgress();
    }
    // Tests install library objects that live on their own stack, so the global pointer has to be
    // dropped before another test can use it.
    void TearDown() override {
        CloseProgress();
        SetVideoForWindows(nullptr);
        SetMovieFrameMaker(nullptr);
    }
    // The working directory is needed because the tests later open, move and delete the files by
    // bare name.
    static std::string Folder() {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        return std::string(folder) + "\\";
    }
    // Leaves the file set up for writing but not yet open. The caller has to call OpenAvi,
    // CloseAvi and finally Destroy.
    K_AviFile* NewAviFile(const std::string& folder, const char* name) {
        auto* file = new K_AviFile;
        file->Init(1, FourCC("AVI\0"), FourCC("AVI "), "Video for Windows (*.AVI)|*.AVI|",
                   "Save AVI As");
        file->SetFolder(folder.c_str());
        file->SetName(name);
        file->SetDirection(kStreamWriting);
        return file;
    }
};

}  // namespace

// The file is opened before the writer is given it, and closed only after the writer has been
// closed and freed.
TEST_F(AviWriter, WritesUncompressedFramesAtTheFrameWidthWithKeyFramesEvery7) {
    K_AviFile* file = NewAviFile(Folder(), "movtest");
    ASSERT_EQ(file->OpenAvi(), 0);
    auto* writer = new K_AviWriter;
    ASSERT_EQ(writer->InitWith(15, 0, -1, file), 0);
    ASSERT_EQ(writer->Open(IntRect{0, 0, 320, 240}, 24, 30), 0);
    // 320 * 240 * 3 = 230400. Rows of the full 352 pixels would give 253440.
    EXPECT_EQ(writer->FrameBytes(), 230400);
    SceneDoingNothing scene;
    EXPECT_EQ(writer->RecordFrames(&scene), 0);
    EXPECT_EQ(writer->Close(), 0);
    writer->Free();
    EXPECT_EQ(file->CloseAvi(), 0);
    file->Destroy();
    // One placement for each frame; unlike the Animator writer, no first frame is drawn again at
    // the end.
    EXPECT_EQ(scene.placements.size(), 30u);

    std::ifstream in("movtest.AVI", std::ios::binary);
    const Bytes b{std::istreambuf_iterator<char>(in), {}};
    // Windows refuses to move a file that this stream still holds open, so it is closed before the
    // move at the end of the test.
    in.close();
    ASSERT_GT(b.size(), 30u * 230400);
    const std::size_t strh = FindChunk(b, "strh");
    ASSERT_NE(strh, 0u);
    EXPECT_EQ(U32(b, strh), Tag("vids"));
    EXPECT_EQ(U32(b, strh + 20), 1u);   // scale
    EXPECT_EQ(U32(b, strh + 24), 15u);  // rate
    EXPECT_EQ(U32(b, strh + 32), 30u);  // length
    // The suggested buffer size is one whole frame.
    EXPECT_EQ(U32(b, strh + 36), 230400u);
    // The frame rectangle is four 16-bit values, so each read covers two of them, the first in the
    // low half.
    EXPECT_EQ(U32(b, strh + 48), 0u);                 // left, top
    EXPECT_EQ(U32(b, strh + 52), 320u | 240u << 16);  // right, bottom
    const std::size_t strf = FindChunk(b, "strf");
    ASSERT_NE(strf, 0u);
    // The format chunk is a BITMAPINFOHEADER: width at 4, height at 8, bits per pixel at 14.
    EXPECT_EQ(U32(b, strf + 4), 320u);
    EXPECT_EQ(U32(b, strf + 8), 240u);
    EXPECT_EQ(b[strf + 14], 24);
    const std::size_t idx1 = FindChunk(b, "idx1");
    ASSERT_NE(idx1, 0u);
    // FindChunk returns the data offset, so the chunk's size is in the four bytes before it. Each
    // index entry has 16 bytes: tag, flags, offset, size. The assertion keeps the loop below
    // inside the chunk.
    ASSERT_EQ(U32(b, idx1 - 4), 30u * 16);
    std::vector<int> keys;
    for (int i = 0; i < 30; ++i) {
        if (U32(b, idx1 + 16 * i + 4) & AVIIF_KEYFRAME) keys.push_back(i);
        EXPECT_EQ(U32(b, idx1 + 16 * i + 12), 230400u) << i;
    }
    // Multiples of 7 below 30; the next would be 35.
    EXPECT_EQ(keys, (std::vector<int>{0, 7, 14, 21, 28}));
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    // Kept for avi_ffprobe_readback, which reads it with a reader that is not ours.
    CreateDirectoryA("avi_readback", nullptr);
    EXPECT_TRUE(MoveFileExA("movtest.AVI", "avi_readback\\movtest.avi", MOVEFILE_REPLACE_EXISTING));
}

// The missing folder makes the open fail. The writer is still taken through its whole life to show
// that the later calls report -1 and add no second alert.
TEST_F(AviWriter, AFileThatDoesNotOpenAlertsOnceAndReachesNoStream) {
    WatchedVfw watched;
    SetVideoForWindows(&watched);
    K_AviFile* file = NewAviFile(Folder() + "no such folder\\", "movie");
    EXPECT_EQ(file->OpenAvi(), -1);
    auto* writer = new K_AviWriter;
    EXPECT_EQ(writer->InitWith(15, 0, -1, file), -1);
    writer->Open(IntRect{0, 0, 32, 24}, 24, 3);
    SceneDoingNothing scene;
    EXPECT_EQ(writer->RecordFrames(&scene), -1);
    EXPECT_EQ(writer->Close(), -1);
    writer->Free();
    EXPECT_EQ(file->CloseAvi(), -1);
    file->Destroy();
    EXPECT_EQ(watched.streamCalls, 0);
    EXPECT_TRUE(scene.placements.empty());
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{kAviOpenErrorText});
}

// The quality passed is -1, which the writer replaces with 5000. Recording then fails at the
// compressed stream, but by then the options have been captured.
TEST_F(AviWriter, CompressionOptionsCarryTheQualityOrFiveThousand) {
    WatchedVfw watched;
    SetVideoForWindows(&watched);
    K_AviFile* file = NewAviFile(Folder(), "compress");
    ASSERT_EQ(file->OpenAvi(), 0);
    auto* writer = new K_AviWriter;
    writer->InitWith(10, mmioFOURCC('M', 'R', 'L', 'E'), -1, file);
    EXPECT_EQ(writer->Quality(), 5000);
    writer->Open(IntRect{0, 0, 32, 24}, 24, 2);
    SceneDoingNothing scene;
    EXPECT_EQ(writer->RecordFrames(&scene), -1);
    writer->Close();
    writer->Free();
    file->CloseAvi();
    file->Destroy();
    EXPECT_EQ(watched.options.dwQuality, 5000u);
    EXPECT_EQ(watched.options.dwKeyFrameEvery, 7u);
    EXPECT_EQ(watched.options.dwFlags, static_cast<DWORD>(AVICOMPRESSF_VALID));
    EXPECT_EQ(HeadlessAlertTexts(),
              std::vector<std::string>{
                  "There is not enough memory available.  Try again without compression."});
    // OpenAvi has already created the file on disk, so it is removed although nothing was
    // recorded.
    DeleteFileA("compress.AVI");
}

// The first and third entries share a handler but differ in takesFrames, which shows how
// duplicates are treated when searching and when checking.
TEST_F(AviWriter, ScriptedCatalogOfCompressors) {
    const DWORD vidc = mmioFOURCC('v', 'i', 'd', 'c');
    ScriptedCatalog catalog;
    catalog.compressors = {
        {vidc, mmioFOURCC('A', 'A', 'A', 'A'), true, VIDCF_QUALITY, 7000, true},
        {vidc, mmioFOURCC('B', 'B', 'B', 'B'), true, 0, 0, true},
        {vidc, mmioFOURCC('A', 'A', 'A', 'A'), true, VIDCF_QUALITY, 7000, false},
    };
    SetVideoForWindows(&catalog);
    K_Array* list = NewCompressorList();
    ASSERT_EQ(EnumerateCompressors(list, vidc), 3);
    // Entries 0 and 2 both match; the last one is returned.
    EXPECT_EQ(FindCompressor(list, mmioFOURCC('A', 'A', 'A', 'A')), 2);
    EXPECT_EQ(FindCompressor(list, mmioFOURCC('Z', 'Z', 'Z', 'Z')), -1);
    auto entry = [&](int i) { return static_cast<CompressorEntry*>(list->ElementAt(i)); };
    EXPECT_EQ(CompressorDefaultQuality(entry(0)), 7000);
    EXPECT_EQ(CompressorDefaultQuality(entry(1)), -1);  // no VIDCF_QUALITY
    char text[64];
    EXPECT_EQ(CompressorDescription(entry(1), text, sizeof text), 0);
    EXPECT_STREQ(text, "scripted");
    EXPECT_EQ(CompressorDescription(nullptr, text, sizeof text), -1);

    const RECT frame{0, 0, 320, 240};
    // B takes the frames and was usable already: no change.  The first A answers for both A
    // entries: the second becomes usable... it was usable from the listing, so no change either.
    EXPECT_EQ(CheckCompressors(list, frame, 24), 0);
    // A compressor that no longer opens is marked unusable, and that counts as a change, also
    // when it was unusable before.
    catalog.compressors[1].opens = false;
    // Only B fails to open, so the result is 1. The next call gives 1 again although B is already
    // marked.
    EXPECT_EQ(CheckCompressors(list, frame, 24), 1);
    EXPECT_EQ(entry(1)->usable, 0);
    EXPECT_EQ(CheckCompressors(list, frame, 24), 1);
    list->Destroy();
}

// Installs no library object of its own, so the calls go to the system's compressors.
TEST_F(AviWriter, WinesOwnCompressorsOpenWithDescriptions) {
    K_Array* list = NewCompressorList();
    const std::int32_t count = EnumerateCompressors(list, mmioFOURCC('v', 'i', 'd', 'c'));
    EXPECT_GE(count, 1);
    bool sawMrle = false;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* entry = static_cast<CompressorEntry*>(list->ElementAt(i));
        char text[256];
        EXPECT_EQ(CompressorDescription(entry, text, sizeof text), 0);
        EXPECT_NE(text[0], '\0') << i;
        // The handler is accepted in either letter case, as the comparison of codes is exact.
        if (entry->info.fccHandler == mmioFOURCC('m', 'r', 'l', 'e') ||
            entry->info.fccHandler == mmioFOURCC('M', 'R', 'L', 'E')) {
            sawMrle = true;
            EXPECT_EQ(CompressorDefaultQuality(entry), 8500);
        }
    }
    // Without this the quality check could be skipped unnoticed if the compressor were not listed.
    EXPECT_TRUE(sawMrle);
    list->Destroy();
}
