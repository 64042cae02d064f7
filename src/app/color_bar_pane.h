// K_ColorBarPane: the colour bar of the editor and walk windows (their pane kind 8): it shows
// the colour given to new and coloured objects.  A press held on it for more than 15 ticks of
// 16 ms pops up the scene's colour palette beside it; a picked colour becomes the bar's colour
// and the owner window is told to apply it (notice kind 6, code 1006).  A double click, or the
// command 'COLR', tells the owner to apply the bar's colour.  Win32 (color_bar_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "app/notice_codes.h"
#include "math/int_types.h"
#include "ui/pane.h"

class K_ColorPalettePane;
class K_Controller;
class K_SceneHost;

// The pane kind that the owners lay the bar out as.
inline constexpr std::int32_t kColorBarPaneKind = 8;
// The owner's notice that the bar's colour is to be applied.
inline constexpr std::int32_t kColorBarNoticeKind = kNoticeEdit;
inline constexpr std::int32_t kApplyColourNotice = kCodeColour;
// The command that tells the owner to apply the bar's colour.
inline constexpr std::int32_t kCommandApplyColour = 0x434F4C52;  // 'COLR'
// The background of the bar on screens of 3 bits and more.
inline constexpr RgbColor kColorBarGrey{0xBAE1, 0xBAE1, 0xBAE1};

class K_ColorBarPane : public K_Pane {
public:
    // The clock a held press is measured with: milliseconds, as TickCount.  Tests script it.
    using TickSource = std::uint32_t (*)();
    static void SetTickSource(TickSource source);

    // The owner window's controller, the scene host's palette (new-object defaults) and its
    // first colour.  Neither is owned.
    void AttachSceneHostDefaults(K_Controller* owner, K_SceneHost* host);
    void SetOwner(K_Controller* owner) { owner_ = owner; }
    void SetPalette(K_ColorPalettePane* palette) { palette_ = palette; }
    K_Controller* Owner() const { return owner_; }
    K_ColorPalettePane* Palette() const { return palette_; }
    // Set and read the colour (no redraw).
    void SetColor(const RgbColor& colour) { colour_ = colour; }
    RgbColor GetColor() const { return colour_; }
    // The colour goes first among the palette's recent colours.
    void SelectPaletteColor(const RgbColor& colour);

    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The owner lays the frame out as its pane kind 8.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // 1 for 'COLR' after the apply notice; 0 for other codes.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

private:
    void SendApplyNotice();
    IntRect LocalRect() const;

    K_Controller* owner_ = nullptr;
    RgbColor colour_;
    std::uint32_t pressTime_ = 0;  // sixteenths of the tick count at the last press
    K_ColorPalettePane* palette_ = nullptr;
};
