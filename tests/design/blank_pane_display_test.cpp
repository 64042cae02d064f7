// The blank panes on real windows: they erase their area white, the editor window's corner
// pane takes the frame its window gives under kind 69, the document's keeps the window's.
#include "design/blank_pane.h"

#include <windows.h>

#include "app/controller.h"
#include "app/document_blank_pane.h"
#include "gui_harness.h"
#include "ui_display_support.h"

namespace {

// A window controller that places the corner pane and notes what it was asked.
class CornerPlacer : public K_Controller {
public:
    void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) override {
        kind = paneKind;
        smallFlag = small;
        *static_cast<IntRect*>(rect) = IntRect{10, 20, 40, 60};
    }
    std::int32_t kind = 0;
    std::int32_t smallFlag = -1;
};

HWND Hwnd(K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

// Red over the pane's whole window, as something drawn before.
void PaintRed(K_Pane* pane) {
    HDC dc = GetDC(Hwnd(pane));
    RECT r;
    GetClientRect(Hwnd(pane), &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(Hwnd(pane), dc);
}

// Every pixel of the pane's window white, copied out at once.
void ExpectAllWhite(K_Pane* pane) {
    RECT r;
    GetClientRect(Hwnd(pane), &r);
    ASSERT_GT(r.right, 0);
    ASSERT_GT(r.bottom, 0);
    std::int32_t others = 0;
    for (std::uint32_t pixel : gui::ClientPixels(Hwnd(pane)))
        if (pixel != gui::Rgb(255, 255, 255)) ++others;
    EXPECT_EQ(others, 0);
}

TEST_F(UiDisplay, TheCornerPaneTakesItsFrameFromItsWindowAndErasesWhite) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 220, 170});
    CornerPlacer placer;
    auto* pane = new K_BlankPane;
    pane->Init(0);
    pane->SetOwner(&placer);
    window->AddPane(pane);
    EXPECT_EQ(placer.kind, kBlankPaneKind);
    EXPECT_EQ(placer.smallFlag, 0);
    ExpectRect(RectInParent(Hwnd(pane)), 10, 20, 40, 60);

    PaintRed(pane);
    ASSERT_EQ(gui::WindowPixel(Hwnd(pane), 0, 0), gui::Rgb(255, 0, 0));
    pane->Update(kUpdateFull);
    ExpectAllWhite(pane);
}

TEST_F(UiDisplay, TheDocumentsBlankPaneKeepsTheWindowsFrameAndErasesWhite) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 220, 170});
    K_Controller document;
    auto* pane = new K_DocumentBlankPane;
    pane->Init(0);
    pane->SetOwner(&document);
    EXPECT_EQ(pane->OwnerController(), &document);
    window->AddPane(pane);
    RECT client;
    GetClientRect(static_cast<HWND>(window->GetHwnd()), &client);
    ExpectRect(RectInParent(Hwnd(pane)), 0, 0, client.right, client.bottom);

    PaintRed(pane);
    pane->Update(kUpdateFull);
    ExpectAllWhite(pane);
}

}  // namespace
