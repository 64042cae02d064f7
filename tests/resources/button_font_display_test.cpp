// The button face of the program's font file KRX.FON ("BtnFnt"): every button code that any
// palette, strip or bar shows has a picture of its own there, 16 pixels wide with ink, not a
// letter of the text font the face is built on (8 pixels wide) nor its '?'.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/button_palettes.h"
#include "design/tool_palettes.h"
#include "gallery/gallery_rotate_buttons.h"
#include "glyph_pixels.h"
#include "gui_harness.h"
#include "ui/button_group.h"
#include "walk/window/walk_button_pane.h"
#include "walk/window/walk_mode_palette.h"

namespace {

constexpr int kPictureSide = 16;

std::string FontFilePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "KRX.FON";
}

// Every glyph button's code of a group and of its members' pop-out groups.
void CollectCodes(const K_ButtonGroup& group, std::set<int>* codes) {
    for (std::int32_t i = 0; i < group.ButtonCount(); ++i) {
        const ButtonRecord* button = group.Button(i);
        if (!button->IsFiller() && button->kind != kButtonNoGlyph) codes->insert(button->kind);
        if (button->subgroup) CollectCodes(*button->subgroup, codes);
    }
}

// A palette made as its window makes it (Dispose frees it).
template <typename Palette>
void CollectBuilt(std::set<int>* codes, std::int32_t mode = 0) {
    auto* palette = new Palette;
    palette->Build(mode);
    CollectCodes(*palette, codes);
    palette->Dispose();
}

// The codes of every palette, strip and bar of the program.
std::set<int> EveryButtonCode() {
    std::set<int> codes;
    CollectBuilt<K_DesignToolPalette>(&codes);
    CollectBuilt<K_SurfaceToolPalette>(&codes);
    CollectBuilt<K_SurfaceTransformPalette>(&codes);
    CollectBuilt<K_ReturnPalette>(&codes);
    CollectBuilt<K_ShapePalette>(&codes);
    CollectBuilt<K_LockHidePalette>(&codes);
    CollectBuilt<K_ResizeSkewPalette>(&codes);
    CollectBuilt<K_ProfilePalette>(&codes);
    CollectBuilt<K_ShadingPalette>(&codes);
    CollectBuilt<K_TransparencyPalette>(&codes);
    CollectBuilt<K_TumbleToolPalette>(&codes);
    CollectBuilt<K_AxisLockPalette>(&codes);
    CollectBuilt<K_WalkModePalette>(&codes);
    for (std::int32_t mode : {1, 2})
        CollectBuilt<K_ViewSwitchGroup>(&codes, mode);
    auto* zoom = new K_ZoomButtons;
    zoom->Build();
    CollectCodes(*zoom, &codes);
    zoom->Dispose();
    for (const WalkButtonEntry& entry : kWalkButtonTable)
        if (entry.iconKind > kButtonSeparator) codes.insert(entry.iconKind);
    codes.insert(kRotateLeftButton);
    codes.insert(kRotateRightButton);
    return codes;
}

class ButtonFont : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(AddFontResourceExA(FontFilePath().c_str(), FR_PRIVATE, nullptr), 0)
            << FontFilePath();
        dc_ = CreateCompatibleDC(nullptr);
        font_ = CreateFontA(-kPictureSide, 0, 0, 0, FW_NORMAL, 0, 0, 0, 255, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "BtnFnt");
        previous_ = SelectObject(dc_, font_);
        char face[64] = {};
        GetTextFaceA(dc_, sizeof face, face);
        ASSERT_STREQ(face, "BtnFnt");
    }
    void TearDown() override {
        if (dc_) SelectObject(dc_, previous_);
        if (font_) DeleteObject(font_);
        if (dc_) DeleteDC(dc_);
        RemoveFontResourceExA(FontFilePath().c_str(), FR_PRIVATE, nullptr);
    }
    // The pixels of one code drawn black on white: true for ink.
    std::vector<bool> Ink(int code) {
        gui::DibCanvas canvas(kPictureSide * 2, kPictureSide * 2);
        HGDIOBJ before = SelectObject(canvas.Dc(), font_);
        PatBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), WHITENESS);
        SetTextColor(canvas.Dc(), RGB(0, 0, 0));
        SetBkMode(canvas.Dc(), TRANSPARENT);
        const char text = static_cast<char>(code);
        TextOutA(canvas.Dc(), 0, 0, &text, 1);
        SelectObject(canvas.Dc(), before);
        std::vector<bool> ink;
        for (std::uint32_t pixel : canvas.ReadPixels())
            ink.push_back(pixel == 0);
        return ink;
    }

    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

TEST_F(ButtonFont, EveryPaletteButtonCodeHasAPictureOfItsOwn) {
    const std::set<int> codes = EveryButtonCode();
    // The design tools, the walk strip and the gallery's rotate buttons among them.
    for (int code : {50, 61, 150, 170, 192, 194})
        EXPECT_TRUE(codes.count(code)) << code;
    for (int code : codes) {
        SCOPED_TRACE(code);
        INT width = 0;
        ASSERT_TRUE(GetCharWidth32A(dc_, code, code, &width));
        EXPECT_EQ(width, kPictureSide) << "a letter, not a picture";
        const std::vector<bool> ink = Ink(code);
        EXPECT_NE(std::count(ink.begin(), ink.end(), true), 0) << "an empty picture";
    }
}

TEST_F(ButtonFont, ALetterOfTheBaseFontIsNoPicture) {
    // The check above can fail: a code the face leaves to its text glyphs is 8 pixels wide.
    INT width = 0;
    ASSERT_TRUE(GetCharWidth32A(dc_, 'x', 'x', &width));
    EXPECT_EQ(width, kPictureSide / 2);
}

// The check that the display tests of the palettes, strips and bars make: it finds a picture
// where a button drew it, and not where a '?' or the base font's letter of the code was drawn.
TEST_F(ButtonFont, AButtonsPictureIsFoundOnlyWhereItWasDrawn) {
    constexpr int kCode = 50;  // the rectangle tool
    const gui::GlyphPicture picture = gui::FaceGlyph(gui::kButtonFace, kPictureSide, kCode);
    ASSERT_GT(picture.InkCount(), 0);
    struct Case {
        const char* face;
        char drawn;
        bool found;
    };
    for (const Case& c :
         {Case{"BtnFnt", static_cast<char>(kCode), true}, Case{"BtnFnt", '?', false},
          Case{"KMonaco", static_cast<char>(kCode), false}}) {
        SCOPED_TRACE(std::string(c.face) + " " + c.drawn);
        gui::DibCanvas canvas(kPictureSide * 3, kPictureSide * 3);
        PatBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), WHITENESS);
        HFONT font =
            CreateFontA(-kPictureSide, 0, 0, 0, FW_NORMAL, 0, 0, 0, 255, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, c.face);
        HGDIOBJ before = SelectObject(canvas.Dc(), font);
        SetBkMode(canvas.Dc(), TRANSPARENT);
        TextOutA(canvas.Dc(), 7, 5, &c.drawn, 1);
        SelectObject(canvas.Dc(), before);
        DeleteObject(font);
        const RECT area{0, 0, canvas.Width(), canvas.Height()};
        const std::optional<POINT> at =
            gui::FindGlyph(canvas.ReadPixels(), canvas.Width(), area, picture, 0);
        EXPECT_EQ(at.has_value(), c.found);
        if (at) {
            EXPECT_EQ(std::make_pair(at->x, at->y), std::make_pair(LONG{7}, LONG{5}));
        }
    }
}

}  // namespace
