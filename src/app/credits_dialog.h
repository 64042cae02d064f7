// The document credits dialogs: a picture above a text.  K_CreditsViewer shows them ("Credits",
// the text read-only, "OK"); K_CreditsEditor edits them ("Credits...", the text editable, "OK",
// "Cancel", "Picture..." for a BMP file and "No Picture"), growing and shrinking around its
// centre as the picture changes.  The layout is portable; the dialogs are Win32
// (credits_dialog_win32.cpp).  The credits text is a byte array (element size 1).
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_Array;
class K_Offscreen;

inline constexpr std::int32_t kCreditsMinimumWidth = 297;
inline constexpr std::int32_t kCreditsMargin = 10;
inline constexpr std::int32_t kCreditsLineHeight = 14;

struct CreditsLayout {
    IntRect client;   // on the screen
    IntRect picture;  // within the client area, empty without a picture
    IntRect text;
    IntRect buttons[4];
    std::int32_t lines = 0;
};

// The layout for a picture (0 x 0: none) and a text `textWidth` pixels wide on one line, with
// `buttons` buttons of the widths given: at least 297 wide, the picture centred at the top, the
// field one 14-pixel line per field width of text plus one, the buttons below.  Centred on
// `centre`, then kept 20 pixels inside the usable screen (40 at the top).
CreditsLayout LayoutCredits(const IntRect& usable, const IntPoint& centre,
                            std::int32_t pictureWidth, std::int32_t pictureHeight,
                            std::int32_t textWidth, const std::int32_t* buttonWidths,
                            std::int32_t buttons);

class K_CreditsViewer {
public:
    // Modal until "OK": 1 (0 when the dialog cannot be made).
    static std::int32_t Run(K_Offscreen* picture, const K_Array* text);
};

class K_CreditsEditor {
public:
    // Modal.  OK (1): the document's picture and text are replaced by the edited ones (the
    // replaced ones disposed).  Cancel (0): both kept, a picture chosen meanwhile disposed.
    static std::int32_t Run(K_Offscreen** picture, K_Array** text);
};
