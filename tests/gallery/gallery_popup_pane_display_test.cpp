// The gallery chooser's commands under Wine with their real dialogs: "Add Gallery to List..."
// through the open dialog, and "Remove Gallery from List..." through the unload dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery_window_fixture.h"
#include "ui/menu.h"

namespace {

using namespace gallery_window_test;

class GalleryChooserDisplay : public GalleryWalkWindowDisplay {
protected:
    // The 3-D list holds the named libraries of the folder, `shown` the chosen one; the
    // library frame shows ROOMS.SLB.
    void ListGalleries(const std::vector<std::string>& names, std::int32_t shown) {
        Gallery3DList().Clear();
        for (const std::string& name : names)
            Gallery3DList().Add(Path(name.c_str()).string().c_str());
        gGallery3DIndex = shown;
        gPosted.clear();
    }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < Gallery3DList().Count(); ++i)
            names.push_back(std::filesystem::path(Gallery3DList().PathAt(i)).filename().string());
        return names;
    }
    K_GalleryListPopup* Popup() const { return walk_->PopupPane()->Popup(); }
    void Choose(std::int32_t item) {
        Popup()->SetCurrent(item);
        Popup()->ChoiceMade();
    }
};

TEST_F(GalleryChooserDisplay, AddGalleryToListTakesALibraryThroughTheOpenDialog) {
    ListGalleries({"BRIDGES.SLB", "ROOMS.SLB"}, 1);
    WriteBytes(Path("ARCHES.SLB"), ReadBytes(Path()));
    OpenLibrary();
    ASSERT_EQ(Popup()->GetCurrent(), 6);

    // Cancelled: the lists, the choice and the menu as they were.
    {
        WhenShown cancel([] { return ShownFileDialog("Add 3D Gallery To List"); },
                         [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        Choose(kGalleryAddItem);
        EXPECT_TRUE(cancel.Acted());
    }
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"BRIDGES.SLB", "ROOMS.SLB"}));
    EXPECT_EQ(gGallery3DIndex, 1);
    EXPECT_TRUE(gPosted.empty());
    EXPECT_EQ(Popup()->Menu()->ItemCount(), 6);
    EXPECT_EQ(Popup()->GetCurrent(), 6);

    // A library that sorts before the one shown goes in before it and is asked for.
    const std::string arches = Path("ARCHES.SLB").string();
    {
        WhenShown choose([] { return ShownFileDialog("Add 3D Gallery To List"); },
                         [&](HWND dialog) {
                             HWND field = FileNameField(dialog);
                             ASSERT_NE(field, nullptr);
                             SetWindowTextA(field, arches.c_str());
                             SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                         });
        Choose(kGalleryAddItem);
        EXPECT_TRUE(choose.Acted());
    }
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ARCHES.SLB", "BRIDGES.SLB", "ROOMS.SLB"}));
    EXPECT_EQ(gGallery3DIndex, 0);
    EXPECT_EQ(gPosted, (std::vector<std::int32_t>{kShowGallery3DCommand}));
    ASSERT_EQ(Popup()->Menu()->ItemCount(), 7);
    EXPECT_EQ(Popup()->Menu()->GetItemText(5), "Arches 3-D Gallery");
    // Until the new gallery shows, the item of the one shown (one place down) stays current.
    EXPECT_EQ(Popup()->GetCurrent(), 7);
    EXPECT_EQ(Popup()->Menu()->GetItemText(7), "Rooms 3-D Gallery");

    // A 2-D gallery asks for a 2-D one.
    gallery_->SetThreeD(false);
    Popup()->ResetMenu();
    {
        WhenShown cancel([] { return ShownFileDialog("Add 2D Gallery to List"); },
                         [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        Choose(kGalleryAddItem);
        EXPECT_TRUE(cancel.Acted());
    }
    EXPECT_EQ(Gallery2DList().Count(), 0);
}

// What the unload dialog shows, and the effect of each answer.
TEST_F(GalleryChooserDisplay, TheUnloadDialogRemovesTheSelectedGalleriesOnOkOnly) {
    struct Case {
        const char* button;
        std::vector<int> selected;
        std::vector<std::string> left;
        std::int32_t chosen;
        bool posted;
    };
    const std::vector<std::string> all{"ARCHES.SLB", "BRIDGES.SLB", "ROOMS.SLB"};
    const Case cases[] = {
        {"Cancel", {0, 1}, all, 2, false},
        {"OK", {}, all, 2, true},
        // The gallery shown keeps its place in the shortened list.
        {"OK", {0, 1}, {"ROOMS.SLB"}, 0, true},
        // The gallery shown goes: the choice stays in the list.
        {"OK", {2}, {"ARCHES.SLB", "BRIDGES.SLB"}, 1, true},
        {"OK", {0, 1, 2}, {}, 0, true},
    };
    OpenLibrary();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.selected.size()));
        ListGalleries(all, 2);
        std::string title;
        std::string label;
        std::vector<std::string> rows;
        WhenShown answer(ShownDialog, [&](HWND dialog) {
            title = WindowTextOf(dialog);
            label = DialogLabelText(dialog);
            HWND box = FindChild(dialog, "ListBox", nullptr);
            ASSERT_NE(box, nullptr);
            const auto count = SendMessageA(box, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                char text[256] = {};
                SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(text));
                rows.emplace_back(text);
            }
            for (int row : c.selected)
                SendMessageA(box, LB_SETSEL, TRUE, row);
            PressDialogButton(dialog, c.button);
        });
        Choose(kGalleryRemoveItem);
        ASSERT_TRUE(answer.Acted());
        EXPECT_EQ(title, "Remove galleries from the list");
        EXPECT_EQ(label,
                  "Select which galleries to unload.  Use Shift and Ctrl to select multiple "
                  "galleries.");
        EXPECT_EQ(rows, (std::vector<std::string>{"Arches 3-D Gallery", "Bridges 3-D Gallery",
                                                  "Rooms 3-D Gallery"}));
        EXPECT_EQ(ListedNames(), c.left);
        EXPECT_EQ(gGallery3DIndex, c.chosen);
        EXPECT_EQ(gPosted, c.posted ? std::vector<std::int32_t>{kShowGallery3DCommand}
                                    : std::vector<std::int32_t>{});
        // The files stay on disk.
        EXPECT_TRUE(std::filesystem::exists(Path()));
    }
}

}  // namespace
