// Glyphs of the program's font faces in display tests: one character's picture as its face draws
// it into a memory device context, and where a window shows that picture among its pixels.  A
// button that drew a '?' or a letter of another face instead does not match.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace gui {

// The ink of one character cell, row by row: true where the face draws.
struct GlyphPicture {
    int width = 0;  // the character's advance
    int height = 0;
    std::vector<bool> ink;

    bool InkAt(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x]; }
    int InkCount() const;
};

// Character `code` of `face` (character set 255, the program's font file) at `size` pixels, drawn
// black on white into a memory device context.  The face must already be added (the drawing
// layer's start-up adds the font file); a face the system does not find fails the running test
// and gives an empty picture, as does a failed read.
GlyphPicture FaceGlyph(const char* face, int size, unsigned char code);

// Where `glyph` shows in `pixels` (0x00RRGGBB, `width` a row, as ClientPixels gives them): the
// top-left of a cell inside `area` at which every ink pixel of the glyph has the colour `ink`
// and every other pixel of the box around its ink another colour.  Nothing for a picture without
// ink, or when no placement matches.
std::optional<POINT> FindGlyph(const std::vector<std::uint32_t>& pixels, int width,
                               const RECT& area, const GlyphPicture& glyph, std::uint32_t ink);

// The button face of the program's font file and the size the buttons draw it at.
inline constexpr char kButtonFace[] = "BtnFnt";
inline constexpr int kButtonFaceSize = 16;

// Fails the running test unless the client area of `window` shows, inside `button` (client
// coordinates), the button face's picture for `code` in black, as a button drawn up shows it.
void ExpectButtonShowsItsPicture(HWND window, const RECT& button, unsigned char code);

}  // namespace gui
