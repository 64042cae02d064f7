// The "Select textures" dialog on real windows under Wine, reached through the Texture menu's
// "Add Textures..." of a document in its frame: the default texture file's names listed in the
// import's order in the buttons' font as black text, two picked with OK becoming two cells of the
// Textures bar, Cancel adding none.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/texture_info_pane.h"
#include "app/texture_list_pane.h"
#include "app_display_support.h"
#include "gui_harness.h"
#include "quake/select_textures_dialog.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "textures/wad2_texture_file.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

BOOL CALLBACK FindListBoxDialog(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && WindowClassOf(window) == "Torvex:WindoidProc" &&
        FindChild(window, "ListBox", nullptr)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The shown program-built window that holds a list box: the dialog, not the progress window.
HWND ShownSelectTexturesDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindListBoxDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

LOGFONTA FontOf(HWND control) {
    LOGFONTA font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr);
    EXPECT_GT(GetObjectA(handle, sizeof font, &font), 0);
    return font;
}

// Dark pixels of the list's first row as drawn: its name's strokes, when drawn as enabled text.
int DarkPixelsOfFirstRow(HWND list) {
    RECT row{};
    EXPECT_NE(SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)), LB_ERR);
    RECT client{};
    GetClientRect(list, &client);
    UpdateWindow(list);
    const std::vector<std::uint32_t> pixels = gui::ClientPixels(list);
    int dark = 0;
    for (LONG y = row.top; y < row.bottom; ++y)
        for (LONG x = row.left; x < row.right; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * client.right + x)];
            if (pixel != gui::kUnreadPixel && ((pixel >> 16) & 0xFF) < 0x40 &&
                ((pixel >> 8) & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40)
                ++dark;
        }
    return dark;
}

std::string ListText(HWND list, int index) {
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

class SelectTexturesDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        if (!gTextureManager) {
            gTextureManager = new TextureManager;
            ASSERT_EQ(gTextureManager->Init(), 0);
        }
        InstallSelectTexturesDialog();
        MakeStartupFrame(false);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        list_ = document_->TextureListPane();
        ASSERT_NE(list_, nullptr);
        document_->ShowOrHideBar(kTexturesBarKind, 3);
        document_->MakeBarWindow(kTexturesBarKind);
        gui::PumpPending();
        ASSERT_EQ(list_->CellCount(), 1);  // "No Texture"
    }
    void TearDown() override { CloseEveryFrame(); }

    // Texture > Add Textures..., with the dialog answered by `act`.
    void AddTexturesAnswering(const std::function<void(HWND)>& act) {
        WhenShown when(ShownSelectTexturesDialog, act);
        document_->TextureInfoPane()->Menu()->HandleChoice(kTextureMenuAdd, 0);
        EXPECT_TRUE(when.Acted());
    }

    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_TextureListPane* list_ = nullptr;
};

TEST_F(SelectTexturesDisplay, TwoPickedWithOkBecomeTwoCellsOfTheTexturesBar) {
    std::vector<std::string> picked;
    AddTexturesAnswering([&](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog).rfind("Torvex Mazewright", 0), 0u);
        EXPECT_EQ(DialogLabelText(dialog), "Select textures");
        HWND list = FindChild(dialog, "ListBox", nullptr);
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        ASSERT_GT(count, 3);
        // In the import's order: animated and liquid names among the rest.
        for (int i = 1; i < count; ++i) {
            const std::string a = ListText(list, i - 1), b = ListText(list, i);
            EXPECT_EQ(K_Wad2NameList::CompareNames(a.c_str(), b.c_str()), 0) << a << " " << b;
        }
        RECT client;
        GetClientRect(dialog, &client);
        const LONG width = client.right, height = client.bottom;
        // The list box keeps whole rows, so its bottom may rise above the one it was given.
        const RECT listRect = RectInParent(list);
        ExpectRect(RECT{listRect.left, listRect.top, listRect.right, height - 44}, 11, 33,
                   width - 13, height - 44);
        EXPECT_GT(listRect.bottom, height - 44 - 20);
        ExpectRect(RectInParent(FindChild(dialog, "Button", "OK")), width / 2 - 64, height - 41,
                   width / 2 - 3, height - 13);
        // The names in the buttons' font, as enabled black text.
        const LOGFONTA listFont = FontOf(list);
        const LOGFONTA buttonFont = FontOf(FindChild(dialog, "Button", "OK"));
        EXPECT_EQ(listFont.lfHeight, buttonFont.lfHeight);
        EXPECT_EQ(listFont.lfWeight, buttonFont.lfWeight);
        EXPECT_STREQ(listFont.lfFaceName, buttonFont.lfFaceName);
        EXPECT_TRUE(IsWindowEnabled(list));
        // Smoothed 8-pixel strokes leave a few fully dark pixels; grey disabled text leaves none.
        EXPECT_GE(DarkPixelsOfFirstRow(list), 3);
        SendMessageA(list, LB_SETSEL, TRUE, 3);
        SendMessageA(list, LB_SETSEL, TRUE, 1);
        picked = {ListText(list, 1), ListText(list, 3)};
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    ASSERT_EQ(picked.size(), 2u);
    ASSERT_EQ(list_->CellCount(), 3);
    K_TextureList* textures = document_->TextureList(0);
    ASSERT_EQ(textures->Count(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TextureRecord* texture = textures->RecordAt(i);
        EXPECT_EQ(texture->Name(), picked[static_cast<std::size_t>(i)]);
        EXPECT_EQ(texture->holdCount, 1);
        bool listed = false;
        for (std::int32_t k = 0; k < list_->CellCount(); ++k)
            listed = listed || (list_->SwatchAt(k) && list_->SwatchAt(k)->GetTexture() == texture);
        EXPECT_TRUE(listed);
    }
    EXPECT_EQ(ShownSelectTexturesDialog(), nullptr);
}

TEST_F(SelectTexturesDisplay, CancelAddsNothingEvenWithTexturesSelected) {
    AddTexturesAnswering([](HWND dialog) {
        HWND list = FindChild(dialog, "ListBox", nullptr);
        SendMessageA(list, LB_SETSEL, TRUE, 0);
        SendMessageA(FindChild(dialog, "Button", "Cancel"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(list_->CellCount(), 1);
    EXPECT_EQ(document_->TextureList(0)->Count(), 0);
}

}  // namespace
