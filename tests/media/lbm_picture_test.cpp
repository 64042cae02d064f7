// The LBM reader and writer: written files byte for byte, read back, and damaged files refused
// with a report and no picture.
#include "media/lbm_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "netpbm_tools.h"

namespace {

// The print hook is a bare function taking only the text, so the log has to be a global. It grows
// through a test, and the table tests clear it before each case so that an earlier report can't
// satisfy a later search.
std::string gLog;

// Appends, so a report printed in several pieces can still be found as one string.
void KeepText(const char* text) {
    gLog += text;
}

// Records the compilers' reports for the test's life.
class LbmPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        // Saved before the hook is replaced, so that TearDown can put back whatever was installed.
        previousHook_ = gCompilerPrintHook;
        gCompilerPrintHook = KeepText;
    }
    void TearDown() override {
        gCompilerPrintHook = previousHook_;
        // The result is ignored because a test that never wrote the file has nothing to remove.
        std::remove(kPath);
    }
    // A relative name shared by the tests of this fixture, so the file lands in the working
    // directory.
    static constexpr const char* kPath = "lbm_picture_test.lbm";

private:
    CompilerPrintHook previousHook_ = nullptr;
};

// Since 21 is odd, the 256 entries (21k, 21k + 7, 21k + 14, modulo 256) all differ, and a wrong
// index shows as a wrong colour. Entry 1 is 21, 28, 35.
std::vector<std::uint8_t> TestPalette() {
    std::vector<std::uint8_t> palette(kLbmPaletteSize);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 7);
    return palette;
}

// A file that can't be opened gives an empty vector, which the callers' size checks or later
// comparisons then meet.
std::vector<std::uint8_t> ReadBytes(const char* path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(path, "rb")) {
        // An int, not a byte, so that a stored 0xFF stays distinct from EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

// Does no bounds check: the caller must know that at + 3 lies inside the file. Widening before the
// shift keeps a high byte out of int's sign bit. The bytes 0, 0, 3, 56 give 3 * 256 + 56 = 824.
std::uint32_t BigLongAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Overwrites four bytes that must already exist; AppendChunk makes room by resizing, and Form
// starts with four zeros for its length.
void PutBigLong(std::vector<std::uint8_t>* bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// `id` must have at least four characters; exactly four are copied, without the terminator.
void AppendChunk(std::vector<std::uint8_t>* file, const char* id,
                 const std::vector<std::uint8_t>& data) {
    file->insert(file->end(), id, id + 4);
    const std::size_t at = file->size();
    file->resize(at + 4);
    PutBigLong(file, at, static_cast<std::uint32_t>(data.size()));
    file->insert(file->end(), data.begin(), data.end());
    // Chunks start at even offsets, but the stored length leaves the pad out: 19 bytes of data are
    // stored as length 19 and take 8 + 19 + 1 = 28 bytes.
    if (data.size() & 1) file->push_back(0);
}

// Both sides are stored high byte first, so a width of 2000 becomes 7, 208. Each side keeps only
// its low 16 bits, and the fields not set here stay zero.
std::vector<std::uint8_t> Bmhd(int width, int height, int planes, int compression) {
    std::vector<std::uint8_t> header(20, 0);
    header[0] = static_cast<std::uint8_t>(width >> 8);
    header[1] = static_cast<std::uint8_t>(width);
    header[2] = static_cast<std::uint8_t>(height >> 8);
    header[3] = static_cast<std::uint8_t>(height);
    header[8] = static_cast<std::uint8_t>(planes);
    header[10] = static_cast<std::uint8_t>(compression);
    return header;
}

// A FORM of `type` holding `chunks` (identifier, data), its length set.
std::vector<std::uint8_t> Form(
    const char* type,
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>>& chunks) {
    std::vector<std::uint8_t> file = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    file.insert(file.end(), type, type + 4);
    for (const auto& [id, data] : chunks)
        AppendChunk(&file, id, data);
    // The length leaves out the FORM tag and the length field itself, but counts the type. A form
    // without chunks is 12 bytes long and states 4. Chunks keep the order given, which lets tests
    // put them in a wrong one.
    PutBigLong(&file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

// Passes the exact size, so an empty vector reaches the reader as size 0, possibly with a null
// pointer.
bool Read(const std::vector<std::uint8_t>& file, LbmPicture* picture) {
    return ReadLbmPictureFromMemory(file.data(), file.size(), picture);
}

}  // namespace

// Pixels start at byte 824: 12 for the form's tag, length and type, 28 for BMHD, 776 for the
// palette chunk and 8 for BODY's tag and length. So 4 x 2 gives 832 bytes, and 5 x 3 gives 824 +
// 15 + 1 pad = 840, while BODY still states 15.
TEST_F(LbmPictureTest, WrittenPicturesHaveTheirSizesAndReadBackEqual) {
    const std::vector<std::uint8_t> palette = TestPalette();
    struct Case {
        int width, height;
        std::size_t fileSize;
        std::uint32_t formLength;
    };
    // An odd width is stored without pads between rows; the reader takes them so.
    for (const Case& c : {Case{4, 2, 832, 824}, Case{3, 2, 830, 822}, Case{5, 3, 840, 832}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height));
        // Counting from 1 leaves no zero among the pixels, so a pad byte taken for a pixel would
        // show.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i + 1);
        ASSERT_TRUE(WriteLbmPicture(kPath, pixels.data(), c.width, c.height, palette.data()));
        const std::vector<std::uint8_t> bytes = ReadBytes(kPath);
        // Must stop the test on failure, since BigLongAt reads bytes 820 to 823 unchecked.
        ASSERT_EQ(bytes.size(), c.fileSize);
        EXPECT_EQ(BigLongAt(bytes, 4), c.formLength);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "PBM ");
        EXPECT_EQ(BigLongAt(bytes, 820), static_cast<std::uint32_t>(c.width * c.height));

        LbmPicture picture;
        ASSERT_TRUE(ReadLbmPicture(kPath, &picture)) << gLog;
        EXPECT_EQ(picture.header.width, c.width);
        EXPECT_EQ(picture.header.height, c.height);
        EXPECT_EQ(picture.header.planeCount, 8);
        EXPECT_EQ(picture.header.pageWidth, c.width);
        EXPECT_EQ(picture.pixels, pixels);
        EXPECT_EQ(picture.palette, palette);
    }
    EXPECT_EQ(gLog, "");
}

TEST_F(LbmPictureTest, ReadsPaddedRowsAndPackedRows) {
    // Rows padded to even lengths, as other writers store odd widths.
    LbmPicture picture;
    // BODY has 8 bytes here for a 3 x 2 picture, where the writer stores 6. Both layouts must give
    // the same six pixels.
    ASSERT_TRUE(Read(Form("PBM ", {{"BMHD", Bmhd(3, 2, 8, 0)}, {"BODY", {1, 2, 3, 0, 4, 5, 6, 0}}}),
                     &picture));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(picture.palette.empty());

    // Byte runs: a repeat, a copy, a no-op packet; a run longer than the row stops at its end.
    ASSERT_TRUE(
        Read(Form("PBM ", {{"BMHD", Bmhd(4, 2, 8, 1)}, {"BODY", {0xFE, 9, 128, 0, 7, 0xF0, 3}}}),
             &picture));
    // 0xFE is -2 and repeats 9 three times, 128 does nothing, and 0 copies the one byte 7, which
    // fills the first row. 0xF0 is -16 and asks for 17 threes, of which the second row takes four.
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{9, 9, 9, 7, 3, 3, 3, 3}));
    // The overlong run is reported but is no reason to refuse the picture.
    EXPECT_NE(gLog.find("Decompression exceeded width!\n"), std::string::npos);
}

TEST_F(LbmPictureTest, ReportsWhatItCannotRead) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* report;
    };
    // A plane's row of 4 pixels takes 2 bytes, rounded up to a word, so 2 rows of 4 planes need 16
    // bytes. The body is large enough for 3 planes too, which leaves the plane count as the reason
    // for refusal.
    const std::vector<std::uint8_t> ilbmBody(4 * 2 * 2, 0);
    const Case cases[] = {
        {"RIFF",
         {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'},
         "No FORM ID at start of file!\n"},
        {"unknown form", Form("ANIM", {}), "Unrecognized form type: ANIM\n"},
        {"4-plane ILBM", Form("ILBM", {{"BMHD", Bmhd(4, 2, 4, 0)}, {"BODY", ilbmBody}}),
         "MungeBitPlanes4 not rewritten!"},
        {"ILBM of 3 planes", Form("ILBM", {{"BMHD", Bmhd(4, 2, 3, 0)}, {"BODY", ilbmBody}}),
         "Can't munge 3 bit planes!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLog.clear();
        LbmPicture picture;
        EXPECT_FALSE(Read(c.file, &picture));
        // Searches instead of comparing, so other reports may stand beside the expected one.
        EXPECT_NE(gLog.find(c.report), std::string::npos) << gLog;
        EXPECT_TRUE(picture.pixels.empty());
    }
}

// First every proper prefix of a good file, then files with a single defect each, whose report is
// checked as well.
TEST_F(LbmPictureTest, DamagedFilesGiveNoPictureAndNoReadOutsideTheFile) {
    const std::vector<std::uint8_t> palette = TestPalette();
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(WriteLbmPicture(kPath, pixels.data(), 4, 2, palette.data()));
    const std::vector<std::uint8_t> whole = ReadBytes(kPath);
    // Each cut is copied into a buffer of its own size, so that a read past it is caught by the
    // sanitizers.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
        LbmPicture picture;
        // The result is not looked at; what counts for a cut file is that no pixels come back,
        // even when only the last one is missing.
        Read(cut, &picture);
        EXPECT_TRUE(picture.pixels.empty());
    }

    std::vector<std::uint8_t> pastTheEnd = whole;
    PutBigLong(&pastTheEnd, 820, 9);  // BODY's length one more than the file holds
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* report;
    };
    std::vector<std::uint8_t> shortHeader = Bmhd(4, 2, 8, 0);
    // AppendChunk states 19 and adds a pad, so the next chunk still starts where it should and
    // only the header's size is wrong.
    shortHeader.pop_back();
    // In "run past the chunk", 0xFD fills the first row with four ones, then 5 announces six
    // literal bytes where one is left. The huge picture's 8 bytes could unpack to at most 4 * 128
    // = 512 pixels. The 2000-wide ILBM has its full 250 bytes for each of 8 planes, so it gets as
    // far as the plane conversion.
    const Case cases[] = {
        {"BODY before BMHD", Form("PBM ", {{"BODY", pixels}, {"BMHD", Bmhd(4, 2, 8, 0)}}),
         "BODY before BMHD!\n"},
        {"chunk past the end", pastTheEnd, "Chunk BODY runs past the end of the file!\n"},
        {"BMHD of 19 bytes", Form("PBM ", {{"BMHD", shortHeader}, {"BODY", pixels}}),
         "BMHD of 19 bytes is too short!\n"},
        {"run past the chunk",
         Form("PBM ", {{"BMHD", Bmhd(4, 2, 8, 1)}, {"BODY", {0xFD, 1, 5, 2}}}),
         "BODY ends inside a packed row!\n"},
        {"BODY too small", Form("PBM ", {{"BMHD", Bmhd(4, 3, 8, 0)}, {"BODY", pixels}}),
         "cannot hold 4 x 3 pixels"},
        {"huge picture, small BODY",
         Form("PBM ", {{"BMHD", Bmhd(65535, 65535, 8, 1)}, {"BODY", pixels}}), "cannot hold"},
        {"ILBM 2000 wide",
         Form("ILBM",
              {{"BMHD", Bmhd(2000, 1, 8, 0)}, {"BODY", std::vector<std::uint8_t>(250 * 8, 0)}}),
         "MungeBitPlanes8 not rewritten!"},
        {"empty picture", Form("PBM ", {{"BMHD", Bmhd(0, 2, 8, 0)}, {"BODY", pixels}}),
         "Empty picture of 0 x 2!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLog.clear();
        LbmPicture picture;
        EXPECT_FALSE(Read(c.file, &picture));
        EXPECT_NE(gLog.find(c.report), std::string::npos) << gLog;
        EXPECT_TRUE(picture.pixels.empty());
        // Matters for "chunk past the end", the case whose file has a palette before the damage.
        EXPECT_TRUE(picture.palette.empty());
    }
}

// If the later header were taken, it would state 33 x 2 = 66 pixels for a picture holding 8.
TEST_F(LbmPictureTest, ABmhdAfterTheBodyDoesNotResizeThePicture) {
    LbmPicture picture;
    ASSERT_TRUE(Read(Form("PBM ", {{"BMHD", Bmhd(4, 2, 8, 0)},
                                   {"BODY", {1, 2, 3, 4, 5, 6, 7, 8}},
                                   {"BMHD", Bmhd(33, 2, 8, 0)}}),
                     &picture));
    EXPECT_EQ(picture.header.width, 4);
    EXPECT_EQ(picture.pixels.size(), 8u);
}

// The 232 bytes beyond 768 must be stepped over for BMHD to be found. The pattern repeats every
// 251 bytes, so a copy shifted by 256 would not match. This also has the palette come before the
// header.
TEST_F(LbmPictureTest, LongPaletteFillsAndTheRestIsSkipped) {
    std::vector<std::uint8_t> cmap(1000);
    for (std::size_t i = 0; i < cmap.size(); ++i)
        cmap[i] = static_cast<std::uint8_t>(i % 251);
    LbmPicture picture;
    ASSERT_TRUE(Read(Form("PBM ", {{"CMAP", cmap}, {"BMHD", Bmhd(2, 1, 8, 0)}, {"BODY", {4, 5}}}),
                     &picture))
        << gLog;
    EXPECT_EQ(picture.palette, std::vector<std::uint8_t>(cmap.begin(), cmap.begin() + 768));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{4, 5}));
}

TEST_F(LbmPictureTest, WriterRefusesSidesTheHeaderCannotHold) {
    const std::vector<std::uint8_t> palette = TestPalette();
    // One pixel is enough because the writer must refuse before it reads any. A width of 70000 cut
    // to 16 bits would pass as 4464.
    const std::uint8_t pixel = 0;
    EXPECT_FALSE(WriteLbmPicture(kPath, &pixel, 0, 1, palette.data()));
    EXPECT_FALSE(WriteLbmPicture(kPath, &pixel, 70000, 1, palette.data()));
    EXPECT_NE(gLog.find("Can't write an LBM picture of 0 x 1!"), std::string::npos);
}

// Debian's netpbm reads what the writer writes, padded or not, and writes bit-plane files the
// reader names as not built.
TEST_F(LbmPictureTest, NetpbmReadsWrittenPicturesAndWritesPlanesTheReaderRefuses) {
    if (!netpbm::Have("ilbmtoppm") || !netpbm::Have("ppmtoilbm"))
        GTEST_SKIP() << "netpbm is not installed";
    const std::vector<std::uint8_t> palette = TestPalette();
    for (auto [width, height] : {std::pair{4, 2}, std::pair{3, 2}}) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(10 * i + 3);
        ASSERT_TRUE(WriteLbmPicture(kPath, pixels.data(), width, height, palette.data()));
        ASSERT_TRUE(netpbm::Run("ilbmtoppm", "", kPath, "lbm_picture_test.ppm"));
        const netpbm::Picture read = netpbm::ReadPpm("lbm_picture_test.ppm");
        EXPECT_EQ(read.width, width);
        EXPECT_EQ(read.height, height);
        std::vector<std::uint8_t> expected;
        // A PPM holds colours, not indices, so each pixel is looked up first: index 3 takes
        // palette bytes 9 to 11, which are 63, 70, 77.
        for (std::uint8_t index : pixels)
            expected.insert(expected.end(), palette.begin() + 3 * index,
                            palette.begin() + 3 * index + 3);
        EXPECT_EQ(read.rgb, expected);
    }

    // Sixteen different colours, as many as 4 planes can tell apart.
    netpbm::Picture sixteen{8, 2, {}};
    for (int i = 0; i < 16; ++i)
        sixteen.rgb.insert(sixteen.rgb.end(), {static_cast<std::uint8_t>(i * 16),
                                               static_cast<std::uint8_t>(255 - i * 16), 0});
    ASSERT_TRUE(netpbm::WritePpm("lbm_picture_test.ppm", sixteen));
    ASSERT_TRUE(netpbm::Run("ppmtoilbm", "-fixplanes 4", "lbm_picture_test.ppm", kPath));
    LbmPicture picture;
    EXPECT_FALSE(ReadLbmPicture(kPath, &picture));
    EXPECT_NE(gLog.find("MungeBitPlanes4 not rewritten!"), std::string::npos) << gLog;
    EXPECT_TRUE(picture.pixels.empty());
    // TearDown removes only kPath, so the PPM is removed here.
    std::remove("lbm_picture_test.ppm");
}
