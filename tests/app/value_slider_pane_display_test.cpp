// The value slider pane on a real window: its thumb drawn from the program's bitmaps, a drag
// along the scale, the edit box's value limited to the scale, and the lens it gives its host;
// the camera's field of view drawn for the length, and the keys the edit box passes on.
#include "app/value_slider_pane.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/controller.h"
#include "app/settings.h"
#include "gui_harness.h"
#include "ui/value_slider.h"
#include "ui_display_support.h"

namespace {

// A host with settings that notes the navigation stamp of every settings application.
struct SliderHost : K_Controller {
    K_Settings* settings = NewSettings();
    std::vector<std::int32_t> appliedStamps;
    ~SliderHost() override { settings->Free(); }
    K_Object* Settings() override { return settings; }
    void ApplySettings(K_Object* applied, std::int32_t) override {
        appliedStamps.push_back(static_cast<K_Settings*>(applied)->Navigation()->Modified());
    }
};

std::string EditText(const K_ValueSliderPane* pane) {
    char text[32];
    pane->EditBox()->GetText(text, sizeof text);
    return text;
}

// A slider pane for the host, added to the window.
K_ValueSliderPane* AddSliderPane(K_Window* window, SliderHost* host) {
    auto* pane = new K_ValueSliderPane;
    pane->Init(0);
    pane->SetHost(host);
    window->AddPane(pane);
    return pane;
}

TEST_F(UiDisplay, TheValueSliderDragsAndGivesItsHostTheLens) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 180, 340});
    SliderHost host;
    K_ValueSliderPane* pane = AddSliderPane(window, &host);
    pane->Update(kUpdateFull);
    EXPECT_EQ(pane->Value(), 36);
    EXPECT_EQ(pane->Position(), 49);
    EXPECT_EQ(EditText(pane), "36");

    // The thumb's rim from bitmap 32761, through its mask, beside the scale at the position.
    const std::int32_t row = K_ValueSliderPane::RowOfPosition(49);
    HWND paneWindow = static_cast<HWND>(pane->GetHwnd());
    EXPECT_EQ(gui::WindowPixel(paneWindow, 24 + 12, row - 12), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(paneWindow, 24 + 12, row - 10), gui::Rgb(255, 255, 255));

    pane->MouseDown(30, row - 40, 1);  // away from the thumb
    EXPECT_FALSE(pane->IsDragging());
    pane->MouseDown(30, row + 5, 1);
    ASSERT_TRUE(pane->IsDragging());
    pane->MouseMove(30, 0, 1, 1);  // past the top: the last position
    EXPECT_EQ(pane->MarkerPosition(), 199);
    EXPECT_EQ(EditText(pane), "500");
    EXPECT_EQ(pane->Value(), 36);
    pane->MouseUp(30, 0, 0);
    EXPECT_EQ(pane->Value(), 500);
    EXPECT_EQ(host.settings->Navigation()->lens, 500);
    ASSERT_EQ(host.appliedStamps.size(), 1u);
    EXPECT_EQ(host.appliedStamps[0], 1);  // marked while applied, then as before
    EXPECT_EQ(host.settings->Navigation()->Modified(), -1);

    for (const auto& [typed, value] : {std::pair{"1000", 500}, {"10", 15}, {"36", 36}}) {
        SCOPED_TRACE(typed);
        pane->EditBox()->SetText(typed);
        EXPECT_EQ(pane->EditBox()->HandleKey(13, 0), 1);
        EXPECT_EQ(pane->Value(), value);
        EXPECT_EQ(host.settings->Navigation()->lens, value);
    }
    EXPECT_EQ(pane->Position(), 49);
}

// Black pixels of the pane's window left of the lens, where a wide view's left edge runs.
std::int32_t BlackLeftOfTheLens(HWND window) {
    std::int32_t count = 0;
    const IntPoint lens = kSliderDrawingOrigin;
    for (std::int32_t y = lens.v - 38; y < lens.v - 2; ++y)
        for (std::int32_t x = lens.h - 39; x < lens.h - 5; ++x)
            count += gui::WindowPixel(window, x, y) == gui::Rgb(0, 0, 0);
    return count;
}

// A pane that notes the keys that reach it.
struct KeyPane : RecordingPane {
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override {
        keys.push_back({key, modifiers});
        return 1;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
};

TEST_F(UiDisplay, TheValueSliderDrawsItsViewAndPassesOtherKeysToItsHostPane) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 180, 340});
    SliderHost host;
    K_ValueSliderPane* pane = AddSliderPane(window, &host);
    HWND paneWindow = static_cast<HWND>(pane->GetHwnd());

    // 15 mm sees wide: its left edge crosses the box; 500 mm sees a sliver above the lens.
    pane->SetValue(15);
    gui::PumpPending();
    EXPECT_GT(BlackLeftOfTheLens(paneWindow), 25);
    pane->SetValue(500);
    gui::PumpPending();
    EXPECT_EQ(BlackLeftOfTheLens(paneWindow), 0);
    EXPECT_EQ(gui::WindowPixel(paneWindow, kSliderDrawingOrigin.h, kSliderDrawingOrigin.v + 16),
              gui::Rgb(0, 0, 0));  // the camera's back

    // Without a host pane the edit box keeps its own keys; with one, all but Return and '+' go
    // there.
    EXPECT_EQ(pane->EditBox()->HandleKey('A', 0), 0);
    auto* keys = new KeyPane;
    keys->Init(0);
    window->AddPane(keys);
    pane->SetHostPane(keys);
    EXPECT_EQ(pane->EditBox()->HandleKey('A', 4), 1);
    EXPECT_EQ(pane->EditBox()->HandleKey(9, 0), 1);
    pane->EditBox()->SetText("200");
    EXPECT_EQ(pane->EditBox()->HandleKey('+', 0), 1);
    EXPECT_EQ(pane->Value(), 200);
    EXPECT_EQ(keys->keys, (std::vector<std::pair<std::int32_t, std::int32_t>>{{'A', 4}, {9, 0}}));
}

}  // namespace
