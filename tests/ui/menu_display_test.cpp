// Menus built into real USER32 menus, in process: texts, ids, greyed and checked entries of
// chained menus, a pop-up dismissed without a choice, and the activation after a palette's pop-up.
#include <windows.h>

#include "gui_harness.h"
#include "ui/menu.h"
#include "ui_display_support.h"

namespace {

std::string EntryText(HMENU menu, int position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

void CALLBACK DismissMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    EndMenu();
}

}  // namespace

TEST_F(UiDisplay, BuiltMenusShowNativeTextsAndIds) {
    K_Menu* file = NewMenu("File", nullptr);
    K_Menu* more = NewMenu("More", nullptr);
    file->AppendItem("Save");
    file->SetItemShortcut(1, 'S');
    file->AppendItem("Exit");
    file->SetItemShortcut(2, 0x9400);
    file->SetItemMnemonic(2, 1);
    file->EnableItem(2, false);
    more->AppendItem("First");
    more->AppendItem("Second");
    file->SetHost(more);

    gMenuNumberCounter = 1;
    auto menu = static_cast<HMENU>(file->BuildHmenu(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(static_cast<HMENU>(more->Hmenu()), menu);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(EntryText(menu, 0), "&Save\tCtrl+S");
    EXPECT_EQ(EntryText(menu, 1), "E&xit\tAlt+F4");
    EXPECT_EQ(GetMenuItemID(menu, 0), 5012u + 64u + 1u);
    EXPECT_EQ(GetMenuItemID(menu, 3), 5012u + 64u + 2u + 2u);
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);

    more->CheckItem(2, true);
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(file->FindShortcut('S', 0x4000), static_cast<std::int32_t>(5012 + 64 + 1));

    file->DestroyHmenu();
    EXPECT_FALSE(IsMenu(menu));
    file->Dispose();
    more->Dispose();
}

TEST_F(UiDisplay, DismissedPopUpAnswersNothing) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    K_Menu* menu = NewMenu("Row", nullptr);
    menu->AppendItem("Rename");
    menu->AppendItem("Delete");
    SetTimer(nullptr, 0, 150, DismissMenu);
    EXPECT_EQ(menu->PopUpAt(pane, 10, 10, 0), 0);
    EXPECT_FALSE(menu->IsBuilt());
    menu->Dispose();
    gui::PumpPending();
}

// A menu tracked from a palette took the release that hands the activation back: once it ends,
// chosen or not, the frame is active again, as after a click, and takes the keys.
TEST_F(UiDisplay, APopUpFromAPaletteGivesTheFrameTheActivationBack) {
    K_Window* palette = MakeWindow(0x100D, kCloseDestroys, IntRect{700, 300, 800, 400});
    RecordingPane* pane = NewRecordingPane();
    palette->AddPane(pane);
    SetActiveWindow(static_cast<HWND>(palette->GetHwnd()));
    ASSERT_EQ(GetActiveWindow(), static_cast<HWND>(palette->GetHwnd()));
    K_Menu* menu = NewMenu("Layer", nullptr);
    menu->AppendItem("Hide");
    SetTimer(nullptr, 0, 150, DismissMenu);
    menu->PopUpAt(pane, 10, 10, 0);
    menu->Dispose();
    gui::PumpPending();
    EXPECT_EQ(GetActiveWindow(), static_cast<HWND>(frame_->Hwnd()));
}
