// The credits dialogs on real windows: the viewer's picture and read-only text, the editor's
// "No Picture" that shrinks it around its centre, OK that stores and Cancel that keeps.
#include "app/credits_dialog.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "core/array.h"
#include "draw/offscreen.h"
#include "gui_harness.h"
#include "ui_display_support.h"

namespace {

// One solid colour, so that a single pixel read from the dialog tells whether the picture was
// drawn there.
K_Offscreen* RedPicture(std::int32_t width, std::int32_t height) {
    constexpr RgbColor kRed{0xFFFF, 0, 0};
    K_Offscreen* picture = NewOffscreen();
    EXPECT_EQ(picture->Init(IntRect{0, 0, width, height}, -1, &kRed), 0);
    return picture;
}

// Copies the characters without a closing zero: the array's count alone gives the text's length.
K_Array* Bytes(const char* text) {
    K_Array* array = NewArray(0, 1, 16);
    array->SetCount(static_cast<std::int32_t>(std::strlen(text)));
    std::memcpy(array->ElementAt(0), text, std::strlen(text));
    return array;
}

// The first element is asked for only when there is one, so a missing and an empty array both read
// as an empty string.
std::string TextOf(const K_Array* array) {
    return array == nullptr || array->Count() == 0
               ? std::string()
               : std::string(static_cast<const char*>(array->ElementAt(0)),
                             static_cast<std::size_t>(array->Count()));
}

TEST_F(UiDisplay, TheCreditsViewerShowsThePictureAboveTheText) {
    K_Offscreen* picture = RedPicture(350, 60);
    K_Array* text = Bytes("Built by the level team.");
    // Set up before Run, which does not return until the dialog is closed: the checks act while it
    // is open, and the click on OK at their end lets Run finish.
    WhenShown viewer(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Credits");
        const RECT client = ClientOnScreen(dialog);
        // The picture's 350 and a margin of 10 on each side. The pixel read next is the picture's
        // middle, and the text starts at 10 + 60 + 10 = 80.
        EXPECT_EQ(client.right - client.left, 370);
        EXPECT_EQ(gui::WindowPixel(dialog, 10 + 175, 10 + 30), gui::Rgb(255, 0, 0));
        HWND field = FindChild(dialog, "Edit", nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(WindowTextOf(field), "Built by the level team.");
        EXPECT_NE(GetWindowLongPtrA(field, GWL_STYLE) & ES_READONLY, 0);
        EXPECT_EQ(RectInParent(field).top, 80);
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(K_CreditsViewer::Run(picture, text), 1);
    // If the dialog had not been found, the checks inside would not have run, and nothing else
    // would tell.
    EXPECT_TRUE(viewer.Acted());
    picture->Dispose();
    text->Destroy();
}

TEST_F(UiDisplay, TheCreditsEditorStoresOnOkAndKeepsOnCancel) {
    K_Offscreen* picture = RedPicture(400, 100);
    K_Array* text = Bytes("Old words");
    // Cancel after dropping the picture and typing: nothing changes.
    WhenShown cancelled(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Credits...");
        SetWindowTextA(FindChild(dialog, "Edit", nullptr), "New words");
        SendMessageA(FindChild(dialog, "Button", "No Picture"), BM_CLICK, 0, 0);
        SendMessageA(FindChild(dialog, "Button", "Cancel"), BM_CLICK, 0, 0);
    });
    // The editor gets the addresses of both pointers because OK may replace what they point to;
    // after Cancel both must be as before, even though the picture was dropped in the dialog.
    EXPECT_EQ(K_CreditsEditor::Run(&picture, &text), 0);
    EXPECT_TRUE(cancelled.Acted());
    EXPECT_NE(picture, nullptr);
    EXPECT_EQ(TextOf(text), "Old words");

    RECT before{};
    RECT after{};
    WhenShown edited(ShownDialog, [&](HWND dialog) {
        before = ClientOnScreen(dialog);
        SetWindowTextA(FindChild(dialog, "Edit", nullptr), std::string(300, 'w').c_str());
        SendMessageA(FindChild(dialog, "Button", "No Picture"), BM_CLICK, 0, 0);
        // Lets the messages of the resizing run before the dialog is measured again.
        gui::PumpPending();
        after = ClientOnScreen(dialog);
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(K_CreditsEditor::Run(&picture, &text), 1);
    EXPECT_TRUE(edited.Acted());
    EXPECT_EQ(before.right - before.left, 420);
    // From 400 + 20 = 420 the dialog falls back to 297, its width without a picture.
    EXPECT_EQ(after.right - after.left, 297);
    // The widths differ by 123, an odd number, so the middle may move by one pixel in the
    // rounding.
    EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 1);
    // OK with no picture leaves the caller's pointer null, so only the text remains to be
    // destroyed.
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(TextOf(text), std::string(300, 'w'));  // past the fields' 255 characters
    text->Destroy();
}

}  // namespace
