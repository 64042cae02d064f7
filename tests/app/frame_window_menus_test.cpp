// The scene frames' menus: their items as the menu bar shows them, the enabling tables case by
// case, the tool palette brought back on screen, and numbered names.
#include "app/frame_window_menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/document_frame.h"
#include "app/document_window_menu.h"

namespace {

// Lets a unique_ptr release a menu through Dispose instead of delete, also when a failed ASSERT
// leaves the test early.
struct MenuDisposer {
    void operator()(K_Menu* menu) const { menu->Dispose(); }
};
using MenuPtr = std::unique_ptr<K_Menu, MenuDisposer>;

// Item positions start at 1 and separators count as items, so entry i of the returned list is
// position i + 1 of the menu. The enabling tables below use these same positions.
std::vector<std::string> ShownItems(const K_Menu* menu) {
    std::vector<std::string> items;
    for (std::int32_t i = 1; i <= menu->ItemCount(); ++i)
        items.push_back(menu->ItemAt(i)->separator ? "-" : menu->FormatItemText(i));
    return items;
}

// The positions an update enables, and those it disables.
std::vector<std::int32_t> Enabled(const MenuItemStates& states, bool on) {
    std::vector<std::int32_t> positions;
    // A position whose enabled state the update does not set lands in neither the on list nor the
    // off list. Comparing both lists therefore also proves which positions an update leaves alone.
    for (std::int32_t p = 1; p < 32; ++p)
        if (states.SetsEnabled(p) && states.IsEnabled(p) == on) positions.push_back(p);
    return positions;
}

using Positions = std::vector<std::int32_t>;

}  // namespace

TEST(FrameMenus, ItemsReadAsTheMenuBarShowsThem) {
    MenuPtr file(NewMenu("File", nullptr));
    ASSERT_EQ(BuildFileMenu(file.get(), nullptr), 0);
    // Counting the separators, this order gives New 1, Open 2, Close 3, Save 5, Save As 6, World
    // Info 8, Import 9, Export 10 and Exit 12, the numbers FileItemsFollowTheKindInFront expects.
    EXPECT_EQ(ShownItems(file.get()),
              (std::vector<std::string>{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close\tCtrl+W", "-",
                                        "&Save\tCtrl+S", "S&ave As...", "-", "&World Info",
                                        "Quake &Import", "&Quake Export", "-", "E&xit\tAlt+F4"}));
    EXPECT_EQ(file->Order(), 0);

    MenuPtr edit(NewMenu("Edit", nullptr));
    ASSERT_EQ(BuildEditItems(edit.get(), true), 0);
    // The positions here are Undo 1, Cut to Delete 3 to 7, Select All 9, Unselect All 10, Hide
    // Selected 11, Show All 12, Lock 13, Unlock All 14 and Preferences 16, with separators at 2, 8
    // and 15.
    EXPECT_EQ(ShownItems(edit.get()),
              (std::vector<std::string>{
                  "&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Duplicate\tCtrl+D",
                  "&Paste\tCtrl+V", "D&elete\tDel", "-", "&Select All\tCtrl+A", "Unselect &All",
                  "&Hide Selected\tCtrl+H", "Sho&w All", "&Lock Selected\tCtrl+J", "Unloc&k All",
                  "-", "Pre&ferences...\tCtrl+;"}));
    EXPECT_EQ(edit->Order(), 1);
    MenuPtr plain(NewMenu("Edit", nullptr));
    ASSERT_EQ(BuildEditItems(plain.get(), false), 0);
    // The flag passed to BuildEditItems changes texts but not these positions: with false,
    // Unselect All gains a shortcut and another mnemonic, and Preferences moves from Ctrl+; to
    // Ctrl+F.
    EXPECT_EQ(plain->FormatItemText(kEditItemUnselectAll), "&Unselect All\tCtrl+U");
    EXPECT_EQ(plain->FormatItemText(kEditItemPreferences), "&Preferences...\tCtrl+F");

    MenuPtr window(NewMenu("Window", nullptr));
    ASSERT_EQ(K_DocumentWindowMenu::Build(window.get(), nullptr), 0);
    EXPECT_EQ(ShownItems(window.get()),
              (std::vector<std::string>{"&Design", "&Walk", "&Tools", "&Layers", "-",
                                        "Tile &Horizontal", "Tile &Vertical"}));
    MenuPtr about(NewMenu("About", nullptr));
    ASSERT_EQ(BuildAboutMenu(about.get(), nullptr), 0);
    EXPECT_EQ(ShownItems(about.get()), (std::vector<std::string>{"&About Torvex Mazewright..."}));
    // Order keys put them on the bar as File, Edit, Window, About.
    EXPECT_LT(edit->Order(), window->Order());
    EXPECT_LT(window->Order(), about->Order());

    // A choice's id decodes back to its menu and position; ids below the first are no menu's.
    std::int32_t number = 0, position = 0;
    // Ids start at 5012 and each menu takes 64 of them. This id is 5209; 5209 - 5012 = 197, which
    // is 3 * 64 + 5, hence menu 3, position 5.
    DecodeMenuCommandId(5012 + 64 * 3 + 5, &number, &position);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(position, 5);
    // 5000 lies below 5012, so the menu number must come out negative. The position is not
    // checked, and a caller has to look at the number first.
    DecodeMenuCommandId(5000, &number, &position);
    EXPECT_LT(number, 0);
}

TEST(FrameMenus, TheOldDefaultMenusBuild) {
    MenuPtr about(NewMenu(kDefaultAboutTitle, nullptr));
    ASSERT_EQ(BuildDefaultAboutMenu(about.get()), 0);
    EXPECT_STREQ(about->Title(), "\x14");
    EXPECT_EQ(ShownItems(about.get()), std::vector<std::string>{"&About This Product ..."});
    EXPECT_TRUE(about->EndsWithPassOn());
    MenuPtr file(NewMenu("File", nullptr));
    ASSERT_EQ(BuildDefaultFileMenu(file.get()), 0);
    EXPECT_EQ(ShownItems(file.get()), std::vector<std::string>{"&Exit\tAlt+F4"});
    MenuPtr edit(NewMenu("Edit", nullptr));
    ASSERT_EQ(BuildDefaultEditMenu(edit.get()), 0);
    EXPECT_EQ(ShownItems(edit.get()),
              (std::vector<std::string>{"&Cut\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"}));
}

// The facts are the kind in front, then flags that the cases tell apart: the second marks a
// library, the third a modified document, the fourth low memory. Saved and modified design differ
// only in Save, position 5, while low memory turns off New, Open and Quake Import and leaves the
// rest as for a modified design.
TEST(FrameMenus, FileItemsFollowTheKindInFront) {
    struct Case {
        const char* name;
        FileMenuFacts facts;
        Positions on, off;
    };
    // Every position a file update sets. The separators 4, 7 and 11 and Exit at 12 are missing
    // because the update must not touch them.
    const Positions all{1, 2, 3, 5, 6, 8, 9, 10};
    const Case cases[] = {
        {"no document", {74, false, true, false}, {1, 2, 9}, {3, 5, 6, 8, 10}},
        {"scene host", {73, false, false, false}, {1, 2, 9}, {3, 5, 6, 8, 10}},
        {"preview", {81, false, false, false}, {1, 2, 9}, {3, 5, 6, 8, 10}},
        {"walk side", {80, false, true, false}, {1, 2, 3, 9}, {5, 6, 8, 10}},
        {"design, saved", {75, false, false, false}, {1, 2, 3, 6, 8, 9, 10}, {5}},
        {"design, modified", {75, false, true, false}, all, {}},
        {"tumble, modified", {77, false, true, false}, all, {}},
        {"library", {75, true, true, false}, {1, 2, 3, 9}, {5, 6, 8, 10}},
        {"low memory", {75, false, true, true}, {3, 5, 6, 8, 10}, {1, 2, 9}},
    };
    for (const Case& c : cases) {
        const MenuItemStates states = FileMenuStates(c.facts);
        EXPECT_EQ(Enabled(states, true), c.on) << c.name;
        EXPECT_EQ(Enabled(states, false), c.off) << c.name;
        EXPECT_FALSE(states.SetsEnabled(kFileItemExit)) << c.name;
    }
}

// Undo goes on only where the fifth fact suits the kind in front: 1 with kind 75, 2 with 76, 4
// with 77. The value 2 leaves it off in a design window, and 7 leaves it off for kinds 78 and 79.
// Cases that list five facts leave the sixth, a design view being shown, at its default.
TEST(FrameMenus, EditItemsFollowTheEditorSelectionAndUndoStep) {
    struct Case {
        const char* name;
        bool document;
        EditMenuFacts facts;
        Positions on, off;
    };
    // In a design window Unselect All, Hide Selected and Lock Selected need a selection, while
    // Select All, Show All and Unlock All are on without one. Paste follows the clipboard flag, as
    // the tumble and lighting cases show.
    const Case cases[] = {
        {"design, nothing selected",
         true,
         {75, true, false, false, 0},
         {9, 12, 14, 16},
         {1, 3, 4, 5, 6, 7, 10, 11, 13}},
        {"design, selection, clipboard, its undo step",
         true,
         {75, true, true, true, 1},
         {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16},
         {}},
        {"design, a surface editor's undo step",
         true,
         {75, true, false, false, 2},
         {9, 12, 14, 16},
         {1, 3, 4, 5, 6, 7, 10, 11, 13}},
        {"surface editor's own undo step",
         true,
         {76, true, false, false, 2},
         {1, 9, 12, 14, 16},
         {3, 4, 5, 6, 7, 10, 11, 13}},
        {"tumble, selection",
         true,
         {77, true, true, false, 4},
         {1, 3, 4, 5, 7, 16},
         {6, 9, 10, 11, 12, 13, 14}},
        {"lighting, its steps never undo",
         true,
         {79, true, true, true, 7},
         {3, 4, 5, 6, 7, 16},
         {1, 9, 10, 11, 12, 13, 14}},
        {"walk window",
         true,
         {78, true, true, true, 7},
         {16},
         {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}},
        {"walk window, a design view behind it: Select All reaches the view",
         true,
         {78, true, false, false, 0, true},
         {9, 16},
         {1, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14}},
        {"no window in front, a design view shown",
         true,
         {73, true, false, false, 0, true},
         {9, 16},
         {1, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14}},
        {"tumble, a design view shown: its own Select All stays off",
         true,
         {77, true, false, false, 0, true},
         {16},
         {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}},
        {"no document",
         true,
         {74, false, false, false, 0},
         {},
         {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16}},
        {"gallery walk, selection",
         false,
         {78, true, true, true, 0},
         {3, 4, 5, 6, 7, 9, 10, 16},
         {1, 11, 12, 13, 14}},
        {"gallery design, selection",
         false,
         {75, true, true, true, 0},
         {16},
         {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}},
        {"the empty frame: no document, no scene",
         false,
         {74, false, true, true, 0},
         {},
         {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16}},
    };
    for (const Case& c : cases) {
        // The two functions judge the same kind differently. With a selection and clipboard, kind
        // 78 gets only Preferences from DocumentEditMenuStates but the clipboard items and Select
        // All from EditMenuStates; for kind 75 it is the document version that enables the editing
        // items.
        const MenuItemStates states =
            c.document ? DocumentEditMenuStates(c.facts) : EditMenuStates(c.facts);
        EXPECT_EQ(Enabled(states, true), c.on) << c.name;
        EXPECT_EQ(Enabled(states, false), c.off) << c.name;
    }
}

TEST(FrameMenus, WindowItemsFollowTheDocumentsWindowsAndBars) {
    struct Case {
        const char* name;
        WindowMenuFacts facts;
        Positions on, off, checked;
    };
    // After the kind come pairs for the design and walk windows, whether each exists and whether
    // it is shown, then whether there is a palette, then the bar bits. With 0x81 the design case
    // checks both Tools and Layers, but the case without a palette checks only Layers. Tiling is
    // off when neither window exists.
    const Case cases[] = {
        {"no document", {74, true, true, true, true, false, 0x81}, {}, {1, 2, 3, 6, 7}, {4}},
        {"surface editor", {76, true, true, false, false, true, 0}, {2, 3, 6, 7}, {1}, {1}},
        {"design, walk hidden",
         {75, true, true, true, false, true, 0x81},
         {1, 2, 3, 6, 7},
         {},
         {1, 3, 4}},
        {"walk window, no palette",
         {78, false, false, true, true, false, 0},
         {1, 2, 6, 7},
         {3},
         {2}},
        {"no windows", {75, false, false, false, false, true, 0}, {1, 2, 3}, {6, 7}, {}},
    };
    for (const Case& c : cases) {
        const MenuItemStates states = WindowMenuStates(c.facts);
        EXPECT_EQ(Enabled(states, true), c.on) << c.name;
        EXPECT_EQ(Enabled(states, false), c.off) << c.name;
        // Layers may get a check mark from the update, yet its enabled state must stay untouched.
        EXPECT_FALSE(states.SetsEnabled(kWindowItemLayers)) << c.name;
        Positions checked;
        for (std::int32_t p = 1; p < 8; ++p)
            if (states.IsChecked(p)) checked.push_back(p);
        EXPECT_EQ(checked, c.checked) << c.name;
    }
    // No document: the check marks of Design and Walk stay as they were.
    const MenuItemStates none = WindowMenuStates(WindowMenuFacts{});
    // A position missing from the checked list could be either cleared or left alone, so
    // SetsChecked is asked directly.
    EXPECT_FALSE(none.SetsChecked(kWindowItemDesign));
    EXPECT_FALSE(none.SetsChecked(kWindowItemWalk));
}

// The arguments after the rectangle are the caption height 20, the width 54 and the height 171.
// The caption lies above the rectangle, so the top limit is 5 + 20, not 5.
TEST(FrameMenus, AToolPaletteOffTheScreenComesBackFivePixelsInside) {
    const IntRect screen{0, 0, 800, 600};
    IntRect moved;
    // Off the left edge: 5 pixels inside, its size kept.
    ASSERT_TRUE(BringRectOnScreen(IntRect{-100, 100, -46, 271}, 20, 54, 171, screen, &moved));
    // Left becomes 0 + 5 and right 5 + 54 = 59. The vertical edges stay, since 100 to 271 already
    // fits.
    EXPECT_EQ(moved, (IntRect{5, 100, 59, 271}));
    // Caption above the top, and past the right edge.
    ASSERT_TRUE(BringRectOnScreen(IntRect{780, 10, 834, 181}, 20, 54, 171, screen, &moved));
    // Both directions are corrected in one call: left is 800 - 5 - 54 = 741, top is 0 + 5 + 20 =
    // 25 and bottom 25 + 171 = 196.
    EXPECT_EQ(moved, (IntRect{741, 25, 795, 196}));
    // Below the bottom.
    ASSERT_TRUE(BringRectOnScreen(IntRect{100, 500, 154, 671}, 20, 54, 171, screen, &moved));
    // Top is 600 - 5 - 171 = 424, which puts the bottom at 595.
    EXPECT_EQ(moved, (IntRect{100, 424, 154, 595}));
    // False means the rectangle already fits and needs no move.
    EXPECT_FALSE(BringRectOnScreen(IntRect{100, 100, 154, 271}, 20, 54, 171, screen, &moved));
}

TEST(FrameMenus, NumberSuffixesAreCutOffAndRead) {
    struct Case {
        const char* text;
        std::int32_t number;
        const char* left;
    };
    // Only the last dash counts, and only when nothing but digits follows it: "A-B-08" leaves
    // "A-B", while "HOUSE-1a" stays whole. A number too large for 32 bits reads as 0 but is still
    // cut off, so a result of 0 does not tell whether the text was shortened.
    for (const Case& c : {Case{"HOUSE-12", 12, "HOUSE"}, Case{"HOUSE-", 0, "HOUSE"},
                          Case{"HOUSE-1a", 0, "HOUSE-1a"}, Case{"HOUSE", 0, "HOUSE"},
                          Case{"A-B-08", 8, "A-B"}, Case{"A-99999999999", 0, "A"}}) {
        // ParseNumberSuffix shortens the text in place, so it needs a writable copy of the
        // literal. strcpy checks no length; a new case may have at most 31 characters.
        char text[32];
        std::strcpy(text, c.text);
        EXPECT_EQ(ParseNumberSuffix(text), c.number) << c.text;
        EXPECT_STREQ(text, c.left) << c.text;
    }
}
