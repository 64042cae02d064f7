/*
 * Draws one character of a font face in memory, records which of its pixels are ink, and looks for
 * that pattern in what a window shows. FaceGlyph makes the picture, FindGlyph slides its ink box
 * over an area with MatchesAt comparing each position, and ExpectButtonShowsItsPicture joins the
 * two for a button. The comparison is exact, so a picture with grey pixels is refused. A picture
 * that cannot be made is reported as a test failure and comes back empty, and FindGlyph never
 * finds an empty one.
 */
#include "glyph_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui_harness.h"

namespace gui {

namespace {

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);

// The smallest box around a picture's ink, right and bottom exclusive.
RECT InkBox(const GlyphPicture& glyph) {
    // Starts inside out, so the first ink pixel sets all four sides. Without ink it stays that
    // way, which is why FindGlyph turns such pictures away first.
    RECT box{glyph.width, glyph.height, 0, 0};
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.InkAt(x, y)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Compares both ways: ink must have the ink colour and every other pixel of the box must not, so a
// solid block of that colour does not pass for a glyph. There is no bounds check; the caller keeps
// the box inside the pixels.
bool MatchesAt(const std::vector<std::uint32_t>& pixels, int width, const GlyphPicture& glyph,
               const RECT& box, int left, int top, std::uint32_t ink) {
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            // left can be negative when the glyph has empty columns before its ink. With left -2
            // and x 3 the unsigned sum wraps and comes back to column 1.
            const std::uint32_t pixel =
                pixels[static_cast<std::size_t>(top + y) * width + left + x];
            if ((pixel == ink) != glyph.InkAt(x, y)) return false;
        }
    return true;
}

}  // namespace

int GlyphPicture::InkCount() const {
    return static_cast<int>(std::count(ink.begin(), ink.end(), true));
}

GlyphPicture FaceGlyph(const char* face, int size, unsigned char code) {
    HFONT font =
        CreateFontA(-size, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, 255, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    if (!font) {
        ADD_FAILURE() << "no font " << face << " " << size;
        return {};
    }
    DibCanvas canvas(size * 3, size * 3);
    HGDIOBJ before = SelectObject(canvas.Dc(), font);
    char chosen[LF_FACESIZE] = {};
    GetTextFaceA(canvas.Dc(), sizeof chosen, chosen);
    INT advance = 0;
    TEXTMETRICA metrics{};
    GlyphPicture glyph;
    // GDI silently substitutes another face for a missing one, so a valid font handle proves
    // nothing; the name it really chose does.
    if (lstrcmpiA(chosen, face) != 0) {
        ADD_FAILURE() << "the face " << face << " is not loaded; the system chose " << chosen;
    } else if (!GetCharWidth32A(canvas.Dc(), code, code, &advance) ||
               !GetTextMetricsA(canvas.Dc(), &metrics)) {
        ADD_FAILURE() << "no metrics for " << int{code} << " of " << face;
    } else {
        PatBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), WHITENESS);
        SetTextColor(canvas.Dc(), RGB(0, 0, 0));
        SetBkMode(canvas.Dc(), TRANSPARENT);
        const char text = static_cast<char>(code);
        TextOutA(canvas.Dc(), 0, 0, &text, 1);
        glyph.width = std::min<int>(advance, canvas.Width());
        glyph.height = std::min<int>(metrics.tmHeight, canvas.Height());
    }
    // A font must not be deleted while it is selected, so the old one goes back first, on the
    // failed paths too.
    SelectObject(canvas.Dc(), before);
    DeleteObject(font);
    // The failed branches above leave the width at 0 and all end here.
    if (glyph.width == 0) return {};
    const std::vector<std::uint32_t> pixels = canvas.ReadPixels();
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * canvas.Width() + x];
            if (pixel != 0 && pixel != kWhite) {
                ADD_FAILURE() << "an unread or grey pixel in the picture of " << int{code};
                return {};
            }
            // Added row by row, so pixel x, y is entry y * width + x.
            glyph.ink.push_back(pixel == 0);
        }
    return glyph;
}

std::optional<POINT> FindGlyph(const std::vector<std::uint32_t>& pixels, int width,
                               const RECT& area, const GlyphPicture& glyph, std::uint32_t ink) {
    // Without ink there is nothing to compare and the first position would match. The width is
    // checked because it divides below.
    if (glyph.InkCount() == 0 || width <= 0) return std::nullopt;
    const int height = static_cast<int>(pixels.size()) / width;
    const RECT bounds{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
                      std::min<LONG>(area.right, width), std::min<LONG>(area.bottom, height)};
    // The cell may stick out of the area as long as its ink does not: with the area from 10 and
    // ink from column 2, the search starts at 8.
    const RECT box = InkBox(glyph);
    // Every cell position that keeps the ink box inside the area.
    for (int top = bounds.top - box.top; top + box.bottom <= bounds.bottom; ++top)
        for (int left = bounds.left - box.left; left + box.right <= bounds.right; ++left)
            if (MatchesAt(pixels, width, glyph, box, left, top, ink)) return POINT{left, top};
    return std::nullopt;
}

void ExpectButtonShowsItsPicture(HWND window, const RECT& button, unsigned char code) {
    const GlyphPicture picture = FaceGlyph(kButtonFace, kButtonFaceSize, code);
    ASSERT_GT(picture.InkCount(), 0) << "no picture for the button code " << int{code};
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    // A client rectangle starts at 0, 0, so client.right is also the length of a pixel row.
    const std::vector<std::uint32_t> pixels = ClientPixels(window);
    EXPECT_TRUE(FindGlyph(pixels, client.right, button, picture, 0).has_value())
        << "the button " << int{code} << " at (" << button.left << ", " << button.top << ")-("
        << button.right << ", " << button.bottom << ") does not show its picture";
}

}  // namespace gui
