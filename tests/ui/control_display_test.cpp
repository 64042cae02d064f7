// A disabled label paints in grey and leaves the port's text colour at the value 1.
#include <windows.h>

#include "gui_harness.h"
#include "ui/control.h"
#include "ui_display_support.h"

namespace {

// Draws its controls and notes the port's text colour afterwards.
class LabelPane : public RecordingPane {
public:
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        EraseRect(ContentRect());
        K_Pane::DrawContents(reason, h, v);
        textColourAfter = GetTextColor(GetCurrentPort());
    }
    COLORREF textColourAfter = 0;
};

}  // namespace

TEST_F(UiDisplay, DisabledLabelPaintsGrey) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    auto* pane = new LabelPane;
    pane->Init(0);
    window->AddPane(pane);
    auto* label = new K_TextLabel;
    label->Init();
    label->SetBounds(IntRect{2, 2, 200, 40});
    ASSERT_TRUE(label->SetText("WWWW MMMM"));
    label->SetEnabled(0);
    pane->AddControl(label);
    pane->Update(kUpdateFull);
    EXPECT_EQ(pane->textColourAfter, static_cast<COLORREF>(kTextColourAfterDisabledLabel));
    bool grey = false;
    for (int y = 2; y < 30 && !grey; ++y)
        for (int x = 2; x < 120 && !grey; ++x)
            grey = gui::WindowPixel(static_cast<HWND>(pane->GetHwnd()), x, y) ==
                   gui::Rgb(0x6E, 0x6E, 0x6E);
    EXPECT_TRUE(grey);
}
