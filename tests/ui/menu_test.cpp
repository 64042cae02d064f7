// The menu model: item texts as the system shows them, command ids across chained menus,
// shortcut matching and changes to built menus (read back through the system menu interface).
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/window_host.h"

namespace {

// A menu is given up through Dispose, so a unique_ptr needs this in place of its default delete.
struct MenuDisposer {
    void operator()(K_Menu* menu) const { menu->Dispose(); }
};
using MenuPtr = std::unique_ptr<K_Menu, MenuDisposer>;

MenuPtr MakeMenu(const char* title = "File") {
    MenuPtr menu(NewMenu(title, nullptr));
    EXPECT_NE(menu, nullptr);
    return menu;
}

// One item appended with its shortcut and mnemonic; the item's number.
std::int32_t AddItem(K_Menu* menu, const char* text, std::int32_t shortcut = 0,
                     std::int32_t mnemonic = 0) {
    // AppendItem answers a zero-based index, but the other item calls count from 1, hence the + 1.
    const std::int32_t number = menu->AppendItem(text) + 1;
    menu->SetItemShortcut(number, shortcut);
    menu->SetItemMnemonic(number, mnemonic);
    return number;
}

}  // namespace

TEST(MenuItemText, ShowsMnemonicAndShortcut) {
    struct Case {
        const char* text;
        std::int32_t shortcut;
        std::int32_t mnemonic;
        const char* shown;
    };
    // The mnemonic is the zero-based index of the character that gets the "&"; -1 means none, and
    // 9 in the two-letter "Ab" ends up behind the text. In the shortcut, 0x2000 shows as Shift,
    // 0x4000 as Ctrl and 0x8000 as Alt. A plain character gets Ctrl even without its bit, while
    // codes such as 0x200 (Del) show only the modifiers they carry: 0x9400 is Alt with 0x1400, F4.
    const Case cases[] = {
        {"Save", 'S', 0, "&Save\tCtrl+S"},
        {"Save As...", 0, 1, "S&ave As..."},
        {"Exit", 0x9400, 1, "E&xit\tAlt+F4"},
        {"Delete", 0x200, 1, "D&elete\tDel"},
        {"Help", 0x1100, -1, "Help\tF1"},
        {"Close", 'S' | 0x2000, -1, "Close\tCtrl+Shift+S"},
        {"Open", 'S' | 0x8000, -1, "Open\tAlt+Ctrl+S"},
        {"Ab", 0, 9, "Ab&"},
        {"Back", 0x400 | 0xE000, -1, "Back\tAlt+Ctrl+Shift+BkSp"},
    };
    for (const Case& c : cases) {
        MenuPtr menu = MakeMenu();
        const std::int32_t item = AddItem(menu.get(), c.text, c.shortcut, c.mnemonic);
        EXPECT_EQ(menu->FormatItemText(item), c.shown) << c.text;
    }
}

TEST(MenuItemText, MnemonicsOffAndLongTexts) {
    MenuPtr menu = MakeMenu();
    AddItem(menu.get(), "Save", 'S', 0);
    // Turning mnemonics off drops the "&" although the item still has mnemonic 0; the shortcut
    // text stays.
    menu->SetItemMnemonicsOn(false);
    EXPECT_EQ(menu->FormatItemText(1), "Save\tCtrl+S");

    const std::string longName(300, 'g');
    menu->AppendItem(longName.c_str());
    // An item keeps at most 63 characters of its text. Number 3 is past the last item and reads as
    // an empty text.
    EXPECT_EQ(menu->GetItemText(2), std::string(63, 'g'));
    EXPECT_EQ(menu->GetItemText(3), "");
    EXPECT_EQ(menu->FormatItemText(3), "");
}

TEST(MenuItems, InsertDeleteAndFlags) {
    MenuPtr menu = MakeMenu();
    menu->AppendItem("A");
    menu->AppendItem("B");
    // The new item goes in front of the item with the given number: A, B becomes X, A, B. Deleting
    // item 2 then removes A and leaves X, B.
    EXPECT_EQ(menu->InsertItem(1, "X"), 0);
    EXPECT_EQ(menu->GetItemText(1), "X");
    EXPECT_EQ(menu->GetItemText(2), "A");
    EXPECT_EQ(menu->DeleteItem(2), 0);
    EXPECT_EQ(menu->GetItemText(2), "B");
    EXPECT_LT(menu->DeleteItem(7), 0);
    menu->CheckItem(1, true);
    // The checked state reads as 2, not 1, so callers should test for nonzero.
    EXPECT_EQ(menu->IsItemChecked(1), 2);
    menu->CheckItem(1, false);
    EXPECT_EQ(menu->IsItemChecked(1), 0);
}

TEST(MenuIds, EncodeAndDecode) {
    EXPECT_EQ(MenuCommandId(1, 1), 5077);
    std::int32_t number = 0, position = 0;
    // 64 * 3 + 5 is 197 past the base 5012; dividing by 64 gives menu 3 with remainder 5 as the
    // position. A position of 64 or more would therefore decode as one in a later menu.
    DecodeMenuCommandId(5012 + 64 * 3 + 5, &number, &position);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(position, 5);
}

TEST(MenuIds, ChainedMenusShareOneSystemMenu) {
    MenuPtr first = MakeMenu("First");
    MenuPtr second = MakeMenu("Second");
    for (const char* text : {"a", "b", "c"})
        first->AppendItem(text);
    for (const char* text : {"d", "e"})
        second->AppendItem(text);
    // The chain does not take over the second menu: its MenuPtr still disposes it.
    first->SetHost(second.get());

    // BuildHmenu numbers menus from this counter. The whole chain uses up one number, so both
    // menus share 4 and the counter moves to 5.
    gMenuNumberCounter = 4;
    NativeMenu built = first->BuildHmenu(0);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(second->Hmenu(), built);
    EXPECT_EQ(second->Number(), 4);
    EXPECT_EQ(gMenuNumberCounter, 5);
    // Three items and two more. The entries for "d" and "e" follow at positions 3 and 4, with ids
    // 5012 + 256 + 4 = 5272 and 5273.
    ASSERT_EQ(NativeMenuItemCount(built), 5);
    // Item k of the continuation of a menu numbered n with c items: 5012 + 64n + c + k.
    for (std::int32_t k = 1; k <= 2; ++k)
        EXPECT_EQ(NativeMenuItemIdAt(built, 3 + k - 1), 5012u + 64u * 4u + 3u + k);

    second->CheckItem(2, true);
    second->EnableItem(1, false);
    first->SetItemText(1, "A");
    // Destroying from the head of the chain also clears the second menu's handle. Texts and checks
    // are kept in the menu objects, so the changes made while built are still there afterwards.
    first->DestroyHmenu();
    EXPECT_FALSE(second->IsBuilt());
    EXPECT_EQ(second->Hmenu(), nullptr);
    EXPECT_EQ(second->IsItemChecked(2), 2);
    EXPECT_EQ(first->GetItemText(1), "A");
}

TEST(MenuIds, NoEntryPastPosition63) {
    MenuPtr first = MakeMenu("Galleries");
    MenuPtr second = MakeMenu("More");
    for (int i = 0; i < 60; ++i)
        first->AppendItem("gallery");
    for (int i = 0; i < 6; ++i)
        AddItem(second.get(), "more", 'A' + i, -1);
    first->SetHost(second.get());
    gMenuNumberCounter = 2;
    NativeMenu built = first->BuildHmenu(0);
    // Of the 66 items only 63 fit: the first three of "More", with shortcuts A, B and C, take
    // positions 61 to 63, and D, E and F get no entry. A 64th position would produce the id of
    // position 0 in the next menu.
    ASSERT_EQ(NativeMenuItemCount(built), 63);
    EXPECT_EQ(NativeMenuItemIdAt(built, 62), 5012u + 64u * 2u + 63u);
    // An item left out has no entry: its shortcut finds nothing to post, and changing it
    // touches no entry.
    EXPECT_EQ(first->FindShortcut('C', 0x4000), static_cast<std::int32_t>(5012 + 128 + 63));
    EXPECT_EQ(first->FindShortcut('D', 0x4000), 0);
    second->CheckItem(4, true);
    EXPECT_EQ(second->IsItemChecked(4), 2);
    first->DestroyHmenu();
}

TEST(MenuShortcuts, MatchCtrlCharactersAndTheDeleteKey) {
    MenuPtr menu = MakeMenu();
    MenuPtr sub = MakeMenu("Sub");
    AddItem(menu.get(), "Save", 'S');
    AddItem(menu.get(), "Help", 0x1100);
    const std::int32_t disabled = AddItem(menu.get(), "Gone", 'G');
    menu->EnableItem(disabled, false);
    AddItem(sub.get(), "Hidden", 'H');
    // release() hands the submenu over to the menu; if sub kept it as well, it would be disposed
    // twice.
    menu->SetItemSubmenu(disabled, sub.release());
    AddItem(menu.get(), "Delete", 0x200);
    AddItem(menu.get(), "Shifted", 'T' | 0x2000);

    gMenuNumberCounter = 1;
    menu->BuildHmenu(0);
    struct Case {
        std::int32_t key;
        std::int32_t modifiers;
        std::int32_t id;
    };
    // Modifiers must match exactly: 'S' needs 0x4000 alone and fails with Shift added, while 'T'
    // was stored with 0x2000 and needs 0x6000. The Delete key 0x200 matches with no modifier. Ids
    // count disabled items too, so Delete, the fourth item, is 5012 + 64 + 4 = 5080.
    const Case cases[] = {
        {'S', 0x4000, 5012 + 64 + 1},
        {'S', 0, 0},
        {'S', 0x6000, 0},
        {'G', 0x4000, 0},  // disabled
        {'H', 0x4000, 0},  // in a disabled item's submenu
        {0, 0, 0},         // 0x1100 is never matched
        {0x70, 0, 0},
        {0x200, 0, 5012 + 64 + 4},
        {'T', 0x6000, 5012 + 64 + 5},
        {'T', 0x4000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu->FindShortcut(c.key, c.modifiers), c.id) << c.key << " " << c.modifiers;

    K_MenuList* list = NewMenuList();
    ASSERT_NE(list, nullptr);
    list->AppendMenu(menu.get());
    EXPECT_EQ(menu->List(), list);
    EXPECT_EQ(list->FindShortcut('S', 0x4000), 5012 + 64 + 1);
    // The list does not own its menus: disposing it only clears the menu's link to it, and the
    // menu is still used below.
    list->Dispose();
    EXPECT_EQ(menu->List(), nullptr);
    menu->DestroyHmenu();
}

TEST(MenuShortcuts, FoundInAnEnabledSubmenu) {
    MenuPtr menu = MakeMenu();
    K_Menu* sub = NewMenu("Sub", nullptr);
    menu->AppendItem("More");
    AddItem(sub, "Inner", 'I');
    menu->SetItemSubmenu(1, sub);
    gMenuNumberCounter = 1;
    menu->BuildHmenu(0);
    // A submenu takes a number of its own after its parent's, so Inner gets 5012 + 2 * 64 + 1 =
    // 5141 rather than an id in menu 1.
    EXPECT_EQ(sub->Number(), 2);
    EXPECT_EQ(menu->FindShortcut('I', 0x4000), 5012 + 128 + 1);
    menu->DestroyHmenu();
}

TEST(MenuLists, MenusMoveBetweenListsAndLeaveTheRegistry) {
    K_MenuList* a = NewMenuList();
    K_MenuList* b = NewMenuList();
    K_Menu* menu = NewMenu("Edit", nullptr);
    a->AppendMenu(menu);
    // A menu belongs to one list at a time, so inserting it into b takes it out of a.
    b->InsertMenu(0, menu);
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(b->Count(), 1);
    EXPECT_EQ(menu->List(), b);

    K_Array registry;
    ASSERT_EQ(registry.Init(0, kPointerSize, 4), 0);
    registry.AppendPointer(menu);
    // Dispose looks for the menu in this registry, so it must be set beforehand. It is cleared
    // again because the array is local to the test and the global would be left dangling.
    gMenuRegistry = &registry;
    menu->Dispose();
    gMenuRegistry = nullptr;
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_EQ(b->Count(), 0);
    a->Dispose();
    b->Dispose();
}

namespace {

// A frame as menus see it: it only keeps a Window menu.
class MenuHost : public K_WindowHost {
public:
    NativeWindow Hwnd() const override { return nullptr; }
    NativeWindow ClientHwnd() const override { return nullptr; }
    void ApplyPlacement() override {}
    void Activate(K_Window*) override {}
    void RemoveWindow(K_Window*) override {}
    void Close() override {}
    K_Drawable* PrinterPort() override { return nullptr; }
    void WindowNotice(K_Window*, std::int32_t) override {}
    bool IsClosing() const override { return false; }
    void BuildMenuBar() override {}
    K_WindowMenu* WindowMenu() const override { return windowMenu; }
    void ForgetWindowMenu() override { windowMenu = nullptr; }
    K_WindowMenu* windowMenu = nullptr;
};

}  // namespace

TEST(MenuIds, TheFramesWindowMenuContinuesAMenu) {
    MenuHost host;
    host.windowMenu = new K_WindowMenu;
    ASSERT_EQ(host.windowMenu->InitForFrame(&host), 0);
    EXPECT_STREQ(host.windowMenu->Title(), "Window");
    EXPECT_EQ(host.windowMenu->TitleMnemonicKey(), 'W');
    AddItem(host.windowMenu, "Tile", 'T');

    K_Menu* view = NewMenu("View", &host);
    view->AppendItem("Top");
    view->AppendItem("Front");
    // Continues the menu with the frame's Window menu, as SetHost does with an ordinary one. Tile
    // follows Top and Front as position 3, with id 5012 + 384 + 3 = 5399.
    view->SetHostWindowMenu();
    gMenuNumberCounter = 6;
    NativeMenu built = view->BuildHmenu(0);
    EXPECT_EQ(host.windowMenu->Hmenu(), built);
    ASSERT_EQ(NativeMenuItemCount(built), 3);
    EXPECT_EQ(NativeMenuItemIdAt(built, 2), 5012u + 64u * 6u + 3u);
    EXPECT_EQ(view->FindShortcut('T', 0x4000), static_cast<std::int32_t>(5012 + 64 * 6 + 3));
    // Disposing the menu takes the shared Window menu with it; the frame forgets it.
    view->Dispose();
    EXPECT_EQ(host.windowMenu, nullptr);
}
