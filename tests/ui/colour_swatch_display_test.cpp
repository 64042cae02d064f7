// The colour swatch on a real pane: its box left of the label, a press outside it, a pick and a
// cancelled pick that both leave the other windows disabled and the dialog active.
#include "ui/colour_swatch.h"

#include <windows.h>

#include "gui_harness.h"
#include "ui/color_palette_pane.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

std::int32_t PickRed(RgbColor* colour) {
    *colour = RgbColor{0xFFFF, 0, 0};
    return 1;
}

std::int32_t Cancel(RgbColor* colour) {
    *colour = RgbColor{0, 0xFFFF, 0};  // a cancelled picker's colour is not taken
    return 0;
}

TEST_F(UiDisplay, ColourSwatchesPickAndKeepTheDialogModal) {
    K_Window* dialog = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 260, 120});
    RecordingPane* pane = NewRecordingPane();
    dialog->AddPane(pane);
    auto* swatch = new K_ColourSwatch;
    swatch->Init();
    swatch->SetText("Background");
    swatch->SetBounds(IntRect{60, 10, 200, 24});
    pane->AddControl(swatch);
    EXPECT_EQ(swatch->Box().left, 12);
    EXPECT_EQ(swatch->Box().right, 56);
    EXPECT_EQ(swatch->Box().bottom - swatch->Box().top, 12);
    RgbColor colour;
    swatch->GetColour(&colour);
    EXPECT_EQ(colour, (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));

    // Another top-level window of the thread, which a modal dialog keeps disabled.
    HWND otherHwnd = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 500, 20, 80, 40,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(swatch->MouseDown(100, 15, 0), 0);  // on the label, not the box

    EXPECT_TRUE(IsWindowEnabled(otherHwnd));

    HWND active = GetAncestor(static_cast<HWND>(dialog->GetHwnd()), GA_ROOT);
    SetActiveWindow(active);
    SetColourPickerScript(PickRed);
    EXPECT_EQ(swatch->MouseDown(20, 15, 0), 1);
    swatch->GetColour(&colour);
    EXPECT_EQ(colour, (RgbColor{0xFFFF, 0, 0}));
    EXPECT_FALSE(IsWindowEnabled(otherHwnd));
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(IsWindowEnabled(active));

    EnableThreadWindows(nullptr, true);
    SetColourPickerScript(Cancel);
    EXPECT_EQ(swatch->MouseDown(20, 15, 0), 1);
    swatch->GetColour(&colour);
    EXPECT_EQ(colour, (RgbColor{0xFFFF, 0, 0}));
    EXPECT_FALSE(IsWindowEnabled(otherHwnd));
    SetColourPickerScript(nullptr);
    EnableThreadWindows(nullptr, true);
    DestroyWindow(otherHwnd);
}

}  // namespace
