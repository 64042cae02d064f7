// The drawing layer on real GDI under Wine: the port's drawing into off-screen buffers and
// windows, buffer sizes and copies, the palette and colour tables, the program's font file and
// cursors; polygon painting through the clip regions, the hit-test pass, and the coverage
// regions against GDI's own regions.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/cursor.h"
#include "draw/clip_region.h"
#include "draw/coverage_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/font_table.h"
#include "draw/hit_test.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/palette_win32.h"
#include "draw/patterns.h"
#include "draw/picture_win32.h"
#include "draw/pixel_region.h"
#include "draw/port_win32.h"
#include "drawing_layer_suite.h"
#include "gui_harness.h"

namespace {

constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr RgbColor kBlue{0, 0, 0xFFFF};

// Buffers are given back through Dispose, not delete.
struct Disposer {
    void operator()(K_Offscreen* buffer) const { buffer->Dispose(); }
};
using Buffer = std::unique_ptr<K_Offscreen, Disposer>;

// By default the buffer is white at the screen's depth; a null fill is passed where the contents
// do not matter. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
Buffer MakeBuffer(std::int32_t width, std::int32_t height, const RgbColor* fill = &kWhiteColor,
                  std::int32_t depth = -1) {
    Buffer buffer(NewOffscreen());
    EXPECT_EQ(buffer->Init(IntRect{0, 0, width, height}, depth, fill), 0);
    return buffer;
}

// Allows each channel a little above zero, so that a colour rounded by the screen's depth still
// counts as black.
bool IsBlack(const RgbColor& c) {
    return c.red < 0x1000 && c.green < 0x1000 && c.blue < 0x1000;
}

// Every pixel of a buffer as (x, y) pairs that are not white.
std::set<std::pair<int, int>> InkOf(K_Offscreen* buffer, int width, int height) {
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (buffer->GetPixel(x, y) != kWhiteColor) ink.insert({x, y});
    return ink;
}

// A window as a drawable: its device context while drawn into.
class WindowSurface : public K_Drawable {
public:
    // The window is borrowed; the test that made it must keep it alive for as long as the surface
    // is used.
    explicit WindowSurface(HWND window) : window_(window) {}
    NativeDc GetDC(IntRect* outBounds) override {
        // The caller may pass null when it does not want the bounds.
        if (outBounds) GetBounds(outBounds);
        return AcquireWindowDC(window_);
    }
    void ReleaseDC(NativeDc dc) override { ReleaseWindowDC(window_, static_cast<HDC>(dc)); }

private:
    HWND window_;
};

// The enumeration's user value carries the set. The set drops a family reported more than once,
// and returning 1 keeps the enumeration going.
int CALLBACK CollectFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM found) {
    reinterpret_cast<std::set<std::string>*>(found)->insert(font->lfFaceName);
    return 1;
}

class DrawingLayer : public DrawingLayerSuite {};

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Claims that the background is erased without painting it, so the window shows what the tests
    // draw and nothing else.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowDrawing : public DrawingLayer {
protected:
    // Makes a popup without a border, so client coordinates start at the window's corner. Pending
    // messages are handled before the test draws, or a late one could arrive between drawing and
    // reading pixels.
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "Mazewright:DrawTest";
        RegisterClassA(&windowClass);
        window_ =
            CreateWindowExA(0, "Mazewright:DrawTest", "Drawing test", WS_POPUP | WS_VISIBLE, 0, 0,
                            320, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        gui::PumpPending();
    }
    void TearDown() override {
        // The window must go first, since a class cannot be unregistered while one of its windows
        // exists. The next test registers the same name again.
        DestroyWindow(window_);
        UnregisterClassA("Mazewright:DrawTest", GetModuleHandleA(nullptr));
    }
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(DrawingLayer, ScreenFactsAndPalette) {
    EXPECT_EQ(gBlitSupported, 1);
    EXPECT_GE(gScreenDepth, 8);
    ASSERT_NE(gAppPalette, nullptr);
    PALETTEENTRY entries[256];
    // The cube starts at entry 10, after the first static colours, and its 216 colours end at 225.
    // Entry 240 lies between them and the static colours at the far end.
    ASSERT_EQ(GetPaletteEntries(gAppPalette, 0, 256, entries), 256u);
    // Cube colour 39 is (0xCC, 0xFF, 0x66): blue made odd; full blue is 0xFE.
    EXPECT_EQ(entries[10 + 39].peRed, 0xCC);
    EXPECT_EQ(entries[10 + 39].peGreen, 0xFF);
    EXPECT_EQ(entries[10 + 39].peBlue, 0x67);
    EXPECT_EQ(entries[10].peBlue, 0xFE);
    EXPECT_EQ(entries[10].peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(entries[240].peRed, 0);
    // Static colours at both ends even when the screen has no system palette.
    EXPECT_EQ(entries[255].peRed, 255);
    EXPECT_EQ(entries[255].peGreen, 255);
    EXPECT_EQ(entries[1].peRed, 128);
}

TEST_F(DrawingLayer, ScreenDeviceMeasuresItsColours) {
    K_Offscreen* device = FirstScreenDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->IsScreenDevice(), 1);
    IntRect bounds;
    device->GetBounds(&bounds);
    // The test expects to run on a desktop of exactly this size.
    EXPECT_EQ(bounds, (IntRect{0, 0, 1024, 768}));
    Buffer buffer = MakeBuffer(8, 8);
    if (gScreenDepth > 8) {
        // Direct colour: the component tables, and white's solid word fills every colour bit.
        ASSERT_NE(device->redTable_, nullptr);
        ASSERT_EQ(device->inverseCache_, nullptr);
        // The colours are converted between BeginDrawing and EndDrawing, while the buffer is the
        // current port.
        buffer->BeginDrawing();
        const std::uint32_t white = ColorToSolidWord(buffer.get(), kWhiteColor);
        const std::uint32_t red = ColorToSolidWord(buffer.get(), kRed);
        buffer->EndDrawing();
        EXPECT_EQ(white, gScreenDepth == 16 ? 0x7FFF7FFFu : 0xFFFFFFu);  // two 5-5-5 pixels
        // Red at 5-5-5 is 31 << 10 = 0x7C00, repeated for the second pixel in the word.
        EXPECT_EQ(red, gScreenDepth == 16 ? 0x7C007C00u : 0xFF0000u);
    } else {
        // Palette screen: the cube's 216 measured colours, their pixels the palette indices.
        ASSERT_NE(device->deviceTable_, nullptr);
        // Six levels for each of three channels give 6 * 6 * 6 = 216 colours.
        EXPECT_EQ(device->deviceTable_->Count(), 216);
        const auto* table = static_cast<const DeviceColorEntry*>(device->deviceTable_->Data());
        EXPECT_EQ(table[39].pixel, 10 + 39);
        EXPECT_EQ(table[39].red, 0xCC);
        buffer->BeginDrawing();
        // The pixel value is 10 + 39 = 49 = 0x31, repeated in the four bytes of the word.
        EXPECT_EQ(ColorToSolidWord(buffer.get(), RgbColor{0xCCCC, 0xFFFF, 0x6666}), 0x31313131u);
        buffer->EndDrawing();
    }
}

TEST_F(DrawingLayer, FrameRectStaysInsideTheRectangle) {
    Buffer buffer = MakeBuffer(40, 30);
    buffer->BeginDrawing();
    PenNormal();
    FrameRect(IntRect{10, 10, 20, 15});
    buffer->EndDrawing();
    const auto ink = InkOf(buffer.get(), 40, 30);
    // The right and bottom edges are exclusive, so the frame's last column is 19 and its last row
    // 14. The set removes the corners entered twice, which leaves 26 pixels. Comparing whole sets
    // also catches ink anywhere else.
    std::set<std::pair<int, int>> expected;
    for (int x = 10; x < 20; ++x) {
        expected.insert({x, 10});
        expected.insert({x, 14});
    }
    for (int y = 10; y < 15; ++y) {
        expected.insert({10, y});
        expected.insert({19, y});
    }
    EXPECT_EQ(ink, expected);
}

TEST_F(DrawingLayer, GeometryOutlinesDrawThroughThePort) {
    Buffer buffer = MakeBuffer(40, 40);
    buffer->BeginDrawing();
    PenNormal();
    PortOutlinePen pen;
    DrawRegularPolygon(&pen, 4, 20, 20, 10, 0, false);  // corners (30,20) (20,10) (10,20) (20,30)
    buffer->EndDrawing();
    const auto ink = InkOf(buffer.get(), 40, 40);
    EXPECT_TRUE(ink.count({25, 15}));  // on the edge from (30,20) to (20,10)
    // The centre stays white, as the polygon is outlined and not filled.
    EXPECT_FALSE(ink.count({20, 20}));
    EXPECT_FALSE(ink.count({35, 35}));
}

TEST_F(DrawingLayer, BufferSizesFollowTheDibRules) {
    struct Case {
        std::int32_t width, height, dibWidth, dibHeight;
    };
    // The widths fit one rule: add 8 and round up to a multiple of 32. So 24 gives 32, 25 gives 33
    // and then 64, and 57 gives 65 and then 96. A height of 0 becomes 1.
    for (const Case& c : {Case{1, 5, 32, 5}, Case{24, 3, 32, 3}, Case{25, 3, 64, 3},
                          Case{56, 1, 64, 1}, Case{57, 0, 96, 1}}) {
        Buffer buffer = MakeBuffer(c.width, c.height, nullptr);
        EXPECT_EQ(buffer->PixelMap().width, c.dibWidth) << c.width;
        EXPECT_EQ(buffer->PixelMap().height, c.dibHeight) << c.height;
        EXPECT_EQ(buffer->PixelsAddressable(), 1);
        // The row pointers must be evenly spaced by the row size. Comparing the last with the
        // first covers the whole table, and gives 0 for a single row.
        EXPECT_EQ(buffer->GetRowTable()[c.dibHeight - 1] - buffer->GetRowTable()[0],
                  (c.dibHeight - 1) * buffer->GetRowBytes());
    }
    // Height 0: the requested rectangle gains a row when the buffer looks for its screen.
    Buffer flat = MakeBuffer(10, 0, nullptr);
    EXPECT_EQ(flat->RequestedRect(), (IntRect{0, 0, 10, 1}));
    // The screen's depth is recorded for -1; a direct-colour screen makes every buffer its own
    // format even when 8 bits are asked for.
    EXPECT_EQ(flat->GetActualDepth(), gScreenDepth);
    Buffer eight = MakeBuffer(8, 8, nullptr, 8);
    EXPECT_EQ(eight->GetActualDepth(), 8);
    EXPECT_EQ(eight->PixelMap().bitsPerPixel, gScreenDepth > 8 ? gScreenDepth : 8);
}

TEST_F(DrawingLayer, DrawingNestsAndRestoresThePort) {
    Buffer outer = MakeBuffer(8, 8);
    Buffer inner = MakeBuffer(8, 8);
    HDC before = GetCurrentPort();
    outer->BeginDrawing();
    HDC outerPort = GetCurrentPort();
    EXPECT_NE(outerPort, before);
    inner->BeginDrawing();
    // Beginning twice on the same buffer needs two ends. The first end leaves the inner buffer
    // current, and the second goes back to the outer one.
    inner->BeginDrawing();
    inner->EndDrawing();
    EXPECT_NE(GetCurrentPort(), outerPort);  // still the inner buffer
    inner->EndDrawing();
    EXPECT_EQ(GetCurrentPort(), outerPort);
    outer->EndDrawing();
    // The last end restores whatever port was current before the test, not an empty one.
    EXPECT_EQ(GetCurrentPort(), before);
}

TEST_F(DrawingLayer, ResizingRebuildsTheBitmap) {
    Buffer buffer = MakeBuffer(8, 8);
    // The bitmap is rounded up from 40 to 64 pixels, while the bounds keep the size that was asked
    // for.
    EXPECT_EQ(buffer->Resize(IntRect{0, 0, 40, 20}, 0), 0);
    EXPECT_EQ(buffer->PixelMap().width, 64);
    EXPECT_EQ(buffer->PixelMap().height, 20);
    IntRect bounds;
    buffer->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 40, 20}));
    EXPECT_EQ(FirstScreenDevice()->Resize(IntRect{0, 0, 4, 4}, 0), -1);  // screens keep their size
}

TEST_F(DrawingLayer, PatternsPenModesAndColours) {
    Buffer buffer = MakeBuffer(16, 16);
    buffer->BeginDrawing();
    SetPenPattern(3);
    // The handle is kept to show that a repeated selection does not rebuild the bitmap.
    HBITMAP first = gPenPatternBitmap;
    SetPenPattern(3);
    EXPECT_EQ(gPenPatternBitmap, first);  // the same number builds nothing
    SetPatternBit(1, 1);
    SetPenPattern(6);
    EXPECT_NE(gPenPatternBitmap, nullptr);
    SetForeColor(kBlackColor);
    PaintRect(IntRect{0, 0, 16, 16});
    // Puts pattern 1 back before the pen modes are tested, so that the dotted pattern no longer
    // applies.
    SetPenPattern(1);

    // The phase is a global that decides which raster operation the selection mode uses. It must
    // be 0 here for the XOR pen to be expected.
    gSelectionPhase = 0;
    SetPenMode(kPenModeSelection);
    EXPECT_EQ(GetROP2(GetCurrentPort()), R2_XORPEN);
    EXPECT_EQ(gPortPen.style, kPenDotted);
    StepSelectionPattern(0);  // phase 1, erasing pen
    EXPECT_EQ(GetROP2(GetCurrentPort()), R2_NOTXORPEN);
    EXPECT_EQ(gPortPen.style, kPenSolid);
    // Setting the mode again follows the current phase, so it stays with NOTXOR and does not fall
    // back to XOR.
    SetPenMode(kPenModeSelection);
    EXPECT_EQ(GetROP2(GetCurrentPort()), R2_NOTXORPEN);
    // The phase outlives the buffer, so it is put back for the tests that follow.
    gSelectionPhase = 0;
    PenNormal();
    EXPECT_EQ(GetROP2(GetCurrentPort()), R2_COPYPEN);
    buffer->EndDrawing();
    // Pattern 6 with the dot at (1, 1): one black pixel per 8 x 8 cell, at column 6, row 6.
    const auto ink = InkOf(buffer.get(), 16, 16);
    EXPECT_EQ(ink, (std::set<std::pair<int, int>>{{6, 6}, {14, 6}, {6, 14}, {14, 14}}));
}

// The drag-and-drop feedback's marching ants, as the drag loop draws them: shown at the start,
// stepped in place, moved, and taken away at the end.  Every phase shows, and nothing is left.
TEST_F(DrawingLayer, MarchingAntsShowInEveryPhaseAndLeaveNothingBehind) {
    Buffer buffer = MakeBuffer(40, 40);
    buffer->BeginDrawing();
    PrepareSelectionPen();
    // A 12-pixel square: at 4 it covers columns and rows 4 to 15, at 20 it covers 20 to 31.
    const auto outline = [](int at) { FrameRect(IntRect{at, at, at + 12, at + 12}); };
    gSelectionPhase = 0;
    StepSelectionPattern(1);
    outline(4);
    buffer->EndDrawing();
    EXPECT_FALSE(InkOf(buffer.get(), 40, 40).empty()) << "the first phase shows";
    buffer->BeginDrawing();
    // One pass over the same outline turns the first phase into the second; the old ants are not
    // erased separately.
    StepSelectionPattern(0);  // in place: the ants move
    outline(4);
    buffer->EndDrawing();
    EXPECT_FALSE(InkOf(buffer.get(), 40, 40).empty()) << "the second phase shows";
    buffer->BeginDrawing();
    StepSelectionPattern(1);  // moved: taken away at the old place, drawn at the new
    // The outline is drawn at the old place to remove it and at the new one to show it, both
    // within the same step.
    outline(4);
    outline(20);
    buffer->EndDrawing();
    const auto moved = InkOf(buffer.get(), 40, 40);
    EXPECT_FALSE(moved.empty());
    // In the new square the smallest sum of x and y is 20 + 20 = 40, and in the old one the
    // largest is 15 + 15 = 30. The sum is therefore enough to tell them apart.
    for (const auto& [x, y] : moved)
        EXPECT_GE(x + y, 40) << x << "," << y << " left behind";
    buffer->BeginDrawing();
    // No step comes before this, so the outline meets its own pixels again and cancels them.
    outline(20);  // the release
    PenNormal();
    gSelectionPhase = 0;
    buffer->EndDrawing();
    EXPECT_TRUE(InkOf(buffer.get(), 40, 40).empty());
}

TEST_F(DrawingLayer, FontFileFacesLoadAndDrawDifferently) {
    EXPECT_EQ(IsFontFileLoaded(), 1);
    std::set<std::string> families;
    HDC screen = GetDC(nullptr);
    // The empty face name asks for the families of the given character set, not for one font.
    LOGFONTA wanted{};
    wanted.lfCharSet = OEM_CHARSET;
    EnumFontFamiliesExA(screen, &wanted, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
    ReleaseDC(nullptr, screen);
    for (const char* face : {"KMonaco", "KTimes", "Chicago", "BtnFnt", "VertFnt"})
        EXPECT_EQ(families.count(face), 1u) << face;

    std::vector<std::set<std::pair<int, int>>> drawings;
    for (std::int32_t number : {0, 2, 4, 6, 125, 126}) {
        Buffer buffer = MakeBuffer(120, 24);
        buffer->BeginDrawing();
        // Font 126 is drawn at size 6, the others at 12.
        SelectPortFont(number, number == 126 ? 6 : 12, 0);
        char face[64] = {};
        GetTextFaceA(GetCurrentPort(), sizeof(face), face);
        // For number 0 the face name is not compared; its drawing serves as the reference for the
        // others.
        if (number != 0) {
            EXPECT_STREQ(face, FontFaceOf(number).face);
        }
        SetTextMode(kTextModeTransparent);
        const char text[] = "Mazewright 42";
        DrawTextAt(text, 0, static_cast<std::int32_t>(std::strlen(text)), IntPoint{2, 2});
        // Selects the default font again before the port is given up, so the font under test does
        // not stay selected.
        SelectPortFont(0, 12, 0);
        buffer->EndDrawing();
        drawings.push_back(InkOf(buffer.get(), 120, 24));
        EXPECT_GT(drawings.back().size(), 20u) << number;
    }
    // Each font is compared with font 0 only, so two of the others drawing alike would not be
    // noticed here.
    for (std::size_t i = 1; i < drawings.size(); ++i)
        EXPECT_NE(drawings[i], drawings[0]) << i;
    EXPECT_NE(GetCachedFont(1, 12, 0), GetCachedFont(5, 12, 0));
    EXPECT_GT(MeasureTextWidth("abc", 0, 3), 0);
}

// The ink of one character in a font (number, size).
std::set<std::pair<int, int>> CharacterInk(std::int32_t font, std::int32_t size, char character) {
    Buffer buffer = MakeBuffer(24, 24);
    buffer->BeginDrawing();
    SelectPortFont(font, size, 0);
    SetTextMode(kTextModeTransparent);
    DrawCharAt(character, IntPoint{2, 2});
    SelectPortFont(0, 12, 0);
    buffer->EndDrawing();
    return InkOf(buffer.get(), 24, 24);
}

TEST_F(DrawingLayer, ButtonFontDrawsToolPicturesNotLetters) {
    // The design palette's tools: zoom out and in, select, lock, hide, resize, skew, rectangle,
    // polygon, connect, rotate, edit surface.  Each is a picture of its own, not the character
    // of its code as the text face (whose 16-pixel strike the button face is made from) draws it.
    const std::uint8_t codes[] = {178, 180, 56, 138, 57, 140, 139, 50, 53, 67, 73, 61};
    std::vector<std::set<std::pair<int, int>>> pictures;
    for (std::uint8_t code : codes) {
        // Codes above 127 may turn negative as char, so the messages below print the unsigned code
        // instead.
        const char character = static_cast<char>(code);
        pictures.push_back(CharacterInk(125, 16, character));
        EXPECT_GT(pictures.back().size(), 10u) << "code " << int{code};
        EXPECT_NE(pictures.back(), CharacterInk(2, 16, character)) << "code " << int{code};
    }
    // Compares each pair once: 12 pictures make 66 comparisons.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << int{codes[i]} << " and " << int{codes[j]};
}

// The ink of rows of art ('#' ink) drawn from (2, 2), as CharacterInk places a character.
std::set<std::pair<int, int>> ArtInk(const std::vector<std::string>& rows) {
    std::set<std::pair<int, int>> ink;
    // Blank rows and columns in the art count too: a '#' in row 2, column 4 means the pixel (6,
    // 4). A mark of the right shape in the wrong place does not match.
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') ink.insert({static_cast<int>(x) + 2, static_cast<int>(y) + 2});
    return ink;
}

TEST_F(DrawingLayer, TheRulerFacesDrawTheirUnitMarkBesideTheLetterQ) {
    // Feet counted in tenths end in 'q', which the rulers draw as code 0x7F: there the faces they
    // label in draw a prime-like tick, and at 'q' they keep the letter (layer names share the
    // face).  The labels' font 2 at 9 and the vertical labels' font 126 at 6.
    struct Case {
        std::int32_t font, size;
        std::vector<std::string> mark;
    };
    const Case cases[] = {
        {2, 9, {"......", "......", "....#.", "...##.", "...#..", "..#..."}},
        {126, 6, {"..#.", ".##.", ".#.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // The whole ink must match the art, so both the shape and its height within the line are
        // fixed.
        EXPECT_EQ(CharacterInk(c.font, c.size, 0x7F), ArtInk(c.mark));
        const auto letter = CharacterInk(c.font, c.size, 'q');
        EXPECT_NE(letter, ArtInk(c.mark)) << "the letter q";
        // The marks have 5 and 4 pixels. A letter needs more ink than that, so a smaller variant
        // of the tick at 'q' fails as well.
        EXPECT_GT(letter.size(), ArtInk(c.mark).size()) << "the letter q";
    }
    // Other strikes of the text face keep their letter.
    EXPECT_GT(CharacterInk(2, 12, 'q').size(), 8u);
}

TEST_F(DrawingLayer, BitmapResourcesLoadIntoBuffers) {
    Buffer buffer(NewOffscreen());
    // The buffer takes its size from the resource, which is 4 x 3 here.
    ASSERT_EQ(buffer->InitFromBitmapResource(390, -1), 0);
    IntRect bounds;
    buffer->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 4, 3}));
    EXPECT_EQ(buffer->GetPixel(0, 0), kRed);
    EXPECT_EQ(buffer->GetPixel(2, 0), kBlue);
    EXPECT_EQ(buffer->GetPixel(3, 0), kWhiteColor);
    EXPECT_TRUE(IsBlack(buffer->GetPixel(1, 2)));
    Buffer missing(NewOffscreen());
    // An identifier without a resource is reported with -1.
    EXPECT_EQ(missing->InitFromBitmapResource(391, -1), -1);
}

TEST_F(DrawingLayer, CopiesBetweenBuffersAndMemory) {
    Buffer source = MakeBuffer(8, 8);
    source->BeginDrawing();
    SetForeColor(kRed);
    // The left half is red and the right half white, so the edge between columns 3 and 4 shows
    // where the copies land.
    PaintRect(IntRect{0, 0, 4, 8});
    source->EndDrawing();
    // Equal sizes: a plain transfer.  Twice as wide: stretched, the stretch mode put back.
    Buffer same = MakeBuffer(8, 8);
    source->CopyBitsTo(same.get(), IntRect{0, 0, 8, 8}, IntRect{0, 0, 8, 8});
    EXPECT_EQ(same->GetPixel(3, 3), kRed);
    EXPECT_EQ(same->GetPixel(4, 3), kWhiteColor);
    Buffer wide = MakeBuffer(16, 8);
    // Sets a stretch mode first, so that the check after the copy can tell whether the mode was
    // restored.
    SetStretchBltMode(static_cast<HDC>(wide->DeviceContext()), HALFTONE);
    source->CopyBitsTo(wide.get(), IntRect{0, 0, 8, 8}, IntRect{0, 0, 16, 8});
    EXPECT_EQ(GetStretchBltMode(static_cast<HDC>(wide->DeviceContext())), HALFTONE);
    // Doubling moves the edge from column 4 to column 8.
    EXPECT_EQ(wide->GetPixel(7, 0), kRed);
    EXPECT_EQ(wide->GetPixel(8, 0), kWhiteColor);
    // A memory buffer has no device context: the software copy takes over, both ways.
    K_MemoryOffscreen* memory = NewMemoryOffscreen();
    ASSERT_EQ(memory->Init(IntRect{0, 0, 4, 4}, 8), 0);
    // Halves the image, so the edge now falls at column 2.
    source->CopyBitsTo(memory, IntRect{0, 0, 8, 8}, IntRect{0, 0, 4, 4});
    EXPECT_EQ(memory->GetPixel(0, 0), kRed);
    EXPECT_EQ(memory->GetPixel(3, 3), kWhiteColor);
    Buffer back = MakeBuffer(4, 4);
    back->CopyBitsIn(memory, IntRect{0, 0, 4, 4}, IntRect{0, 0, 4, 4});
    EXPECT_EQ(back->GetPixel(1, 1), kRed);
    memory->Dispose();
    // Through a mask: black mask pixels show the source.
    Buffer mask = MakeBuffer(8, 8);
    mask->BeginDrawing();
    SetForeColor(kBlackColor);
    // Only rows 0 and 1 of the mask are black.
    PaintRect(IntRect{0, 0, 8, 2});
    mask->EndDrawing();
    Buffer masked = MakeBuffer(8, 8, &kBlue);
    source->CopyBitsFrom(masked.get(), mask.get(), IntRect{0, 0, 8, 8}, IntRect{0, 0, 8, 8});
    EXPECT_EQ(masked->GetPixel(0, 0), kRed);
    // White here comes from the source's right half, which shows that the mask decides and not the
    // source's colour. Row 5 lies outside the mask and keeps the blue.
    EXPECT_EQ(masked->GetPixel(6, 1), kWhiteColor);
    EXPECT_EQ(masked->GetPixel(0, 5), kBlue);
}

TEST_F(DrawingLayer, SharingReplacesTheSharedBuffer) {
    // Held by a plain pointer, because MakeShared disposes of this buffer below and a Buffer would
    // do it a second time.
    K_Offscreen* first = NewOffscreen();
    ASSERT_EQ(first->Init(IntRect{0, 0, 8, 8}, -1, nullptr), 0);
    first->MakeShared();
    EXPECT_EQ(gSharedOffscreen, first);
    first->EndShared();
    EXPECT_EQ(gSharedOffscreen, nullptr);
    K_Offscreen* second = NewOffscreen();
    ASSERT_EQ(second->Init(IntRect{0, 0, 8, 8}, -1, nullptr), 0);
    // Makes the first buffer the shared one again without MakeShared, so that the second buffer
    // finds one to replace. After the next call, first must not be used.
    gSharedOffscreen = first;
    second->MakeShared();  // disposes `first`
    EXPECT_EQ(gSharedOffscreen, second);
    // Ends sharing before the buffer is disposed of, or the global would point to a buffer that is
    // gone.
    second->EndShared();
    second->Dispose();
}

TEST_F(DrawingLayer, ProgramCursorsLoad) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    // Loads each cursor straight from the program's resources, so a missing one shows up as null.
    for (int id : {10000, 10007, 10015, 128, 134})
        EXPECT_NE(LoadCursorA(module, MAKEINTRESOURCEA(id)), nullptr) << id;
    SetCursorById(10002);
    EXPECT_EQ(CurrentCursorId(), 10002);
    SetCursorById(kBusyCursorId);
    EXPECT_EQ(CurrentCursorId(), kBusyCursorId);
    // Leaves the busy cursor, so the current cursor is not carried into the tests that follow.
    SetCursorById(0);
}

TEST_F(WindowDrawing, BlitToAWindowShowsTheSamePixels) {
    Buffer buffer = MakeBuffer(64, 32);
    buffer->BeginDrawing();
    SetForeColor(kRed);
    PaintRect(IntRect{0, 0, 32, 32});
    SetForeColor(kBlue);
    PaintRect(IntRect{32, 16, 64, 32});
    buffer->EndDrawing();
    WindowSurface surface(window_);
    // The target has the size of the source, shifted by (10, 20).
    buffer->CopyBitsTo(&surface, IntRect{0, 0, 64, 32}, IntRect{10, 20, 74, 52});
    // GDI may hold drawing calls back in a batch; flushing makes sure they are done before the
    // pixels are read.
    GdiFlush();
    // The points lie beside the edges of the coloured areas: (31, 31) is the red corner and (33,
    // 15) the last white row above the blue. A copy shifted by one pixel would show at one of
    // them.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {31, 31}, {32, 0}, {40, 20}, {63, 31}, {33, 15}}) {
        // The expected colour is read from the buffer, so the comparison also holds where the
        // screen's depth rounds colours.
        const RgbColor c = buffer->GetPixel(x, y);
        EXPECT_EQ(gui::WindowPixel(window_, 10 + x, 20 + y),
                  gui::Rgb(c.red >> 8, c.green >> 8, c.blue >> 8))
            << x << "," << y;
    }
}

TEST_F(WindowDrawing, LinesOvalsPolygonsAndTextInEveryFont) {
    HDC dc = AcquireWindowDC(window_);
    // The window's context is made the port by hand here, so the previous port must be saved and
    // put back by hand as well.
    HDC previous = GetCurrentPort();
    SetCurrentPort(dc);
    SetForeColor(kWhiteColor);
    SetBackColor(kWhiteColor);
    PenNormal();
    // Clears the window to white with a white foreground, as its window procedure does not erase
    // the background.
    PaintRect(IntRect{0, 0, 320, 200});
    SetForeColor(kBlackColor);
    MovePenTo(5, 5);
    DrawLineTo(105, 5);
    SetForeColor(kRed);
    DrawOval(IntRect{120, 5, 160, 35});
    // A polygon through a clip region: the triangle inside a rectangle, painted by GDI.
    auto* points = NewArray(0, sizeof(IntPoint), 8);
    for (const IntPoint p : {IntPoint{170, 5}, IntPoint{230, 35}, IntPoint{170, 35}})
        points->Append(&p);
    // The clip ends at column 200, which cuts off the right part of a triangle reaching to 230.
    K_ClipRegion* clip = gFullPortRegion->IntersectRect(IntRect{160, 0, 200, 40});
    K_ClipRegion* region = clip->IntersectPolygon(points);
    ASSERT_NE(region, nullptr);
    K_Array* outline = region->OutlineToDevicePolygon();
    SetForeColor(kBlue);
    // The points are handed over as they are, which relies on the outline's elements having the
    // layout of POINT.
    Polygon(dc, static_cast<const POINT*>(outline->Data()), outline->Count());
    region->Dispose();
    clip->Dispose();
    points->Destroy();
    SetForeColor(kBlackColor);
    SetTextMode(kTextModeTransparent);
    const std::int32_t fonts[] = {0, 1, 2, 3, 4, 6, 125, 126};
    for (int i = 0; i < 8; ++i) {
        SelectPortFont(fonts[i], fonts[i] == 126 ? 6 : 12, 0);
        // Each font gets a strip of 38 pixels, so the ink can be counted separately below.
        DrawTextAt("Wall", 0, 4, IntPoint{5 + 38 * i, 60});
    }
    SelectPortFont(0, 12, 0);
    GdiFlush();
    // The old port is put back before the context is released, so that no released context stays
    // current.
    SetCurrentPort(previous);
    ReleaseWindowDC(window_, dc);

    EXPECT_EQ(gui::WindowPixel(window_, 50, 5), gui::Rgb(0, 0, 0));  // the line
    EXPECT_EQ(gui::WindowPixel(window_, 50, 6), gui::Rgb(255, 255, 255));
    EXPECT_EQ(gui::WindowPixel(window_, 140, 20), gui::Rgb(255, 0, 0));  // the oval's inside
    // In a corner of the oval's rectangle, but outside the curve.
    EXPECT_EQ(gui::WindowPixel(window_, 121, 6), gui::Rgb(255, 255, 255));
    EXPECT_EQ(gui::WindowPixel(window_, 185, 30), gui::Rgb(0, 0, 255));  // clipped triangle
    // Inside the full triangle, whose slanted edge is at about row 22 in this column, but right of
    // the clip at 200. White shows that the clip worked.
    EXPECT_EQ(gui::WindowPixel(window_, 205, 34), gui::Rgb(255, 255, 255));
    for (int i = 0; i < 8; ++i) {
        int ink = 0;
        // Starts two rows above the text position and looks at 35 of the 38 columns, so that ink
        // from the next font is not counted.
        for (int y = 58; y < 80; ++y)
            for (int x = 5 + 38 * i; x < 40 + 38 * i; ++x)
                ink += gui::WindowPixel(window_, x, y) == gui::Rgb(0, 0, 0);
        EXPECT_GT(ink, 8) << "font " << fonts[i];
    }
}

TEST_F(DrawingLayer, FeatureShapesDrawThroughThePort) {
    K_Array* points = NewArray(0, sizeof(IntPoint), 4);
    for (const IntPoint p : {IntPoint{10, 10}, IntPoint{30, 10}, IntPoint{30, 40}})
        points->Append(&p);
    ShapeView view;
    view.pixelDepth = 24;
    struct Case {
        std::int16_t kind;
        std::int16_t skip;
        bool closingSegment;
        bool anyInk;
    };
    // Kind 12 joins the last point to the first, kind 10 leaves the shape open, and a skip value
    // of 1 draws nothing.
    for (const Case c :
         {Case{12, 0, true, true}, Case{10, 0, false, true}, Case{12, 1, false, false}}) {
        Buffer buffer = MakeBuffer(48, 48);
        buffer->BeginDrawing();
        PortShapePen pen;
        FeatureShapeRecord record{kBlackColor, c.kind, c.skip, nullptr};
        DrawFeatureShape(points, view, record, &pen);
        buffer->EndDrawing();
        // (20, 25) is the middle of the closing segment from (30, 40) to (10, 10), so it is black
        // only when the shape is closed.
        EXPECT_EQ(IsBlack(buffer->GetPixel(20, 25)), c.closingSegment) << c.kind;
        // (20, 10) lies on the first edge, which both drawn kinds share.
        EXPECT_EQ(IsBlack(buffer->GetPixel(20, 10)), c.anyInk) << c.kind;
        EXPECT_EQ(InkOf(buffer.get(), 48, 48).empty(), !c.anyInk) << c.kind;
    }
    points->Destroy();
}

TEST_F(DrawingLayer, OutlineFramesCoverTheirCornersAndNotXorMarksUndoThemselves) {
    K_Array* points = NewArray(0, sizeof(IntPoint), 4);
    for (const IntPoint p :
         {IntPoint{10, 10}, IntPoint{138, 10}, IntPoint{138, 74}, IntPoint{10, 74}})
        points->Append(&p);
    Buffer buffer = MakeBuffer(160, 100);
    buffer->BeginDrawing();
    PenNormal();
    PortOutlineCanvas canvas;
    canvas.SetForeColor(kRed);
    canvas.FramePolygon(points);
    buffer->EndDrawing();
    // A 128 x 64 box frames 129 x 65 pixels and leaves its inside.
    for (const IntPoint p : {IntPoint{10, 10}, IntPoint{138, 10}, IntPoint{138, 74},
                             IntPoint{10, 74}, IntPoint{70, 74}})
        EXPECT_EQ(buffer->GetPixel(p.h, p.v), kRed) << p.h << "," << p.v;
    // Just beyond the right and bottom edges, and in the middle.
    for (const IntPoint p : {IntPoint{139, 74}, IntPoint{138, 75}, IntPoint{70, 40}})
        EXPECT_EQ(buffer->GetPixel(p.h, p.v), kWhiteColor) << p.h << "," << p.v;

    buffer->BeginDrawing();
    // In this mode the same drawing made twice cancels out, which the second half of the test
    // relies on.
    canvas.SetPenMode(1);
    canvas.SetForeColor(kBlackColor);
    // Lies outside the framed box, so the rectangle and the polygon can be checked independently.
    canvas.PaintRect({145, 85, 150, 90});
    canvas.SetPenPattern(1);
    canvas.FillPolygon(points);
    buffer->EndDrawing();
    EXPECT_NE(buffer->GetPixel(147, 87), kWhiteColor);
    EXPECT_NE(buffer->GetPixel(70, 40), kWhiteColor);
    buffer->BeginDrawing();
    // The order is the reverse of the first pass, which makes no difference since the two shapes
    // do not overlap.
    canvas.FillPolygon(points);
    canvas.PaintRect({145, 85, 150, 90});
    PenNormal();
    buffer->EndDrawing();
    EXPECT_EQ(buffer->GetPixel(147, 87), kWhiteColor);
    EXPECT_EQ(buffer->GetPixel(70, 40), kWhiteColor);
    // The red frame was drawn before the marks and must survive both passes.
    EXPECT_EQ(buffer->GetPixel(10, 10), kRed);
    points->Destroy();
}

namespace {

// Coordinates are relative to the device centre with up as positive, so the lower corners have top
// - size. With the centre at (30, 30), a square from (-20, 20) of size 30 covers 10 to 40 on both
// axes. The returned pointer destroys the array.
std::unique_ptr<K_Array, void (*)(K_Array*)> CentredSquare(std::int32_t left, std::int32_t top,
                                                           std::int32_t size) {
    K_Array* points = NewArray(0, sizeof(IntPoint), 8);
    const IntPoint corners[] = {
        {left, top}, {left + size, top}, {left + size, top - size}, {left, top - size}};
    for (const IntPoint& p : corners)
        points->Append(&p);
    return {points, [](K_Array* array) { array->Destroy(); }};
}

// A grey has equal channels, each within 0x2000 of 0x8000, which leaves room for rounding by the
// screen's depth. The subtraction happens in int, so it cannot wrap.
bool IsMidGrey(const RgbColor& c) {
    const auto within = [](std::uint16_t a, std::uint16_t b) {
        return a > b - 0x2000 && a < b + 0x2000;
    };
    return c.red == c.green && c.green == c.blue && within(c.red, 0x8000);
}

}  // namespace

TEST_F(DrawingLayer, AHitTestPassDrawsNothing) {
    Buffer buffer = MakeBuffer(60, 60);
    buffer->BeginDrawing();
    gDeviceCentre = IntPoint{30, 30};
    auto first = CentredSquare(-20, 20, 30);
    // Covers 25 to 55 in device pixels and so overlaps the first square from 25 to 40.
    auto second = CentredSquare(-5, 5, 30);
    HitRecord records[2];
    records[0].polygon = 0;
    records[1].polygon = 1;
    // Paints the whole scene, the second square over the first. The pass calls it once the test
    // point is known, so it must issue the same painting calls each time.
    const auto frame = [&] {
        gFullPortRegion->PaintPolygon(first.get(), 12, nullptr, 0, 0, &kRed, &kBlue, 1,
                                      &records[0]);
        gFullPortRegion->PaintPolygon(second.get(), 12, nullptr, 0, 0, &kRed, &kBlue, 1,
                                      &records[1]);
        return 0;
    };
    HitRecord result;
    // Where both squares cover the point, the one painted later wins, as it lies on top.
    RunHitTestPass(frame, 30, 30, &result);  // in both
    EXPECT_EQ(result.polygon, 1);
    RunHitTestPass(frame, 12, 12, &result);  // in the first only
    EXPECT_EQ(result.polygon, 0);
    RunHitTestPass(frame, 58, 2, &result);  // in neither
    // The result must be reset by a pass that hits nothing, since it still held 0 from the pass
    // before.
    EXPECT_EQ(result.polygon, -1);
    // The centre is a global and is put back for later tests.
    gDeviceCentre = IntPoint{};
    buffer->EndDrawing();
    EXPECT_TRUE(InkOf(buffer.get(), 60, 60).empty());
}

TEST_F(DrawingLayer, AGreyFramePatternOutlinesInMidGrey) {
    Buffer buffer = MakeBuffer(60, 60);
    buffer->BeginDrawing();
    PenNormal();
    gDeviceCentre = IntPoint{30, 30};
    auto square = CentredSquare(-20, 20, 40);
    EXPECT_EQ(
        gFullPortRegion->PaintPolygon(square.get(), 12, nullptr, 0, 3, &kRed, &kBlue, 1, nullptr),
        1);
    // The fill colour and pattern 1 are left in the port afterwards, although the frame used
    // another pattern. This must be checked before the second polygon changes the colour.
    EXPECT_EQ(gPortForeColor.colour, kRed);
    EXPECT_EQ(GetPenPattern(), 1);
    auto inner = CentredSquare(-5, 5, 10);
    gFullPortRegion->PaintPolygon(inner.get(), 4, nullptr, 0, 2, nullptr, &kBlue, 1, nullptr);
    EXPECT_EQ(gPortForeColor.colour, kBlackColor);  // no fill colour: black
    gDeviceCentre = IntPoint{};
    buffer->EndDrawing();
    // (10, 30) is on the left edge of the large square, which covers 10 to 50.
    EXPECT_TRUE(IsMidGrey(buffer->GetPixel(10, 30))) << buffer->GetPixel(10, 30).red;
    // Inside the large square but above the small one, which covers 25 to 35, so the red fill is
    // still there.
    EXPECT_EQ(buffer->GetPixel(30, 20), kRed);
    EXPECT_TRUE(IsMidGrey(buffer->GetPixel(25, 27)));
}

TEST_F(DrawingLayer, CoverageRegionsAnswerAsGdiRegions) {
    const std::vector<std::vector<IntPoint>> polygons = {
        {{2, 3}, {30, 7}, {11, 25}},                           // triangle
        {{0, 0}, {20, 0}, {20, 6}, {8, 6}, {8, 20}, {0, 20}},  // concave
        {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}},         // self-crossing star
        {{5, 5}, {6, 5}, {6, 6}},                              // tiny
        {{-4, -6}, {13, -2}, {17, 15}, {-1, 11}},              // slanted
    };
    for (const auto& polygon : polygons) {
        std::vector<POINT> corners;
        for (const IntPoint& p : polygon)
            corners.push_back(POINT{p.h, p.v});
        // WINDING fills whatever the outline goes round, so the centre of the self-crossing star
        // belongs to the region. The alternate rule would leave a hole there.
        HRGN gdi = CreatePolygonRgn(corners.data(), static_cast<int>(corners.size()), WINDING);
        ASSERT_NE(gdi, nullptr);
        const PixelRegion ours =
            PixelRegion::FromPolygon(polygon.data(), static_cast<std::int32_t>(polygon.size()));
        int differing = 0;
        // The scanned area reaches beyond the polygons on all sides, so pixels wrongly added
        // outside are counted as well as missing ones.
        for (int y = -10; y < 30; ++y)
            for (int x = -10; x < 35; ++x)
                if ((PtInRegion(gdi, x, y) != 0) != ours.Contains(x, y)) ++differing;
        // The region is freed before the check, so it is released whatever the outcome.
        DeleteObject(gdi);
        EXPECT_EQ(differing, 0) << polygon.size() << " corners from " << polygon[0].h;
    }
    // Covering the same polygon twice: something new, then nothing.
    K_Array* square = NewArray(0, sizeof(IntPoint), 8);
    // The corners are given shifted up by 16 bits: 10 << 16 stands for ten pixels.
    for (const IntPoint& p : {IntPoint{0, 0}, IntPoint{10 << 16, 0}, IntPoint{10 << 16, 10 << 16},
                              IntPoint{0, 10 << 16}})
        square->Append(&p);
    CoverageRegion* coverage = InitCoverageRegion(square);
    ASSERT_NE(coverage, nullptr);
    // Returns 1 while the polygon covers something new. The region was made from the same square,
    // so one call covers it all, the second returns 0, and no uncovered area is left.
    EXPECT_EQ(CoverPolygon(coverage, square), 1);
    EXPECT_EQ(CoverPolygon(coverage, square), 0);
    EXPECT_EQ(HasUncoveredArea(coverage), 0);
    DisposeCoverageRegion(coverage);
    square->Destroy();
}
