// Menus built in code: MenuItemRecord (one item), K_Menu (items numbered from 1, turned into a
// system pop-up menu only while it is shown), K_WindowMenu (a frame's Window menu) and
// K_MenuList (the menus a pane or window contributes to the menu bar, not owned).
//
// Command ids: an item's id is kFirstMenuCommandId + 64 x the menu's number + its position,
// where the position is its number plus the item counts of the menus its menu continues.  A
// system menu with its continuations holds entries up to position 63 only: later items are
// left out, so that no id decodes to another menu's number.
//
// Portable: the system menus are reached through ui/native_menu.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/array.h"
#include "ui/native_menu.h"

class K_Menu;
class K_MenuList;
class K_Pane;
class K_WindowHost;

inline constexpr std::int32_t kFirstMenuCommandId = 5012;
inline constexpr std::int32_t kLastMenuPosition = 63;
// Room for an item's text as written into it (63 characters and the NUL).
inline constexpr std::int32_t kMenuTextSize = 64;

// Shortcut words: the character in the low byte (letters in upper case), a key-name index in
// bits 8 to 12, and the modifier bits.
inline constexpr std::int32_t kShortcutShift = 0x2000;
inline constexpr std::int32_t kShortcutCtrl = 0x4000;
inline constexpr std::int32_t kShortcutAlt = 0x8000;
inline constexpr std::int32_t kShortcutDelete = 0x200;  // key name 2, "Del"

// Item flags.
inline constexpr std::int32_t kMenuItemEnabled = 1;
inline constexpr std::int32_t kMenuItemChecked = 2;

// The command id of a position in the menu numbered `number`, and the menu number and position
// an id names.
std::int32_t MenuCommandId(std::int32_t number, std::int32_t position);
void DecodeMenuCommandId(std::int32_t id, std::int32_t* number, std::int32_t* position);
// The key name of a shortcut word's bits 8 to 12: "Ins", "Del", "Tab", "BkSp", "Enter", "F1" to
// "F12", else "".
const char* ShortcutKeyName(std::int32_t shortcut);

struct MenuItemRecord {
    K_Menu* submenu = nullptr;  // owned
    char text[kMenuTextSize] = {};
    std::int32_t flags = kMenuItemEnabled;
    std::int32_t mnemonic = 0;  // index of the character marked with '&'; negative for none
    std::int32_t commandChar = 0;
    std::int32_t shortcut = 0;
    std::int32_t separator = 0;

    // A new enabled item (a separator line for a non-zero flag); null without memory.
    static MenuItemRecord* New(std::int32_t separatorFlag);
    // Disposes the submenu, then the record.
    void Free();
    // Copies at most kMenuTextSize - 1 characters.
    void SetText(const char* newText);
    void SetSubmenu(K_Menu* menu) { submenu = menu; }
    bool IsEnabled() const { return (flags & kMenuItemEnabled) != 0; }
};

class K_Menu : public K_Array {
public:
    // Empty item list, the title (cut at 63 characters), item mnemonics on, order 0, not built,
    // no list and no continuation.  `owner` is the frame or pane that made the menu, or null.
    virtual std::int32_t Init(const char* title, K_Object* owner);
    // Leaves its list, frees every item, takes down its system menu, leaves the registry and,
    // when continued by the owner frame's Window menu, disposes that too; then frees the menu.
    virtual void Dispose();
    // What the menu does with a chosen item; nothing in the base.
    virtual void HandleChoice(std::int32_t item, std::int32_t modifiers);
    // Sets enabled and checked states before the menu opens; nothing in the base.
    virtual void UpdateItems();

    // The append result (the new item's index from 0) or a negative array result.
    std::int32_t AppendItem(const char* text);
    std::int32_t AppendSeparator();
    // Inserts before item `position` (from 1); 0 or a negative array result.
    std::int32_t InsertItem(std::int32_t position, const char* text);
    std::int32_t DeleteItem(std::int32_t position);

    // Item access by number from 1; null outside the menu.
    MenuItemRecord* ItemAt(std::int32_t position) const;
    std::int32_t ItemCount() const { return Count(); }
    void SetItemSubmenu(std::int32_t position, K_Menu* menu);
    void SetItemShortcut(std::int32_t position, std::int32_t shortcut);
    void SetItemMnemonic(std::int32_t position, std::int32_t index);
    void SetItemCommandChar(std::int32_t position, std::int32_t character);
    // Changes to a built menu rewrite its entry as well.
    void SetItemText(std::int32_t position, const char* text);
    // The item's text, empty outside the menu.
    std::string GetItemText(std::int32_t position) const;
    void CheckItem(std::int32_t position, bool on);
    void EnableItem(std::int32_t position, bool on);
    // kMenuItemChecked or 0.
    std::int32_t IsItemChecked(std::int32_t position) const;

    void SetTitleMnemonicPosition(std::int32_t position) { titleMnemonicPosition_ = position; }
    void SetTitleMnemonicKey(std::int32_t key) { titleMnemonicKey_ = key; }
    void SetItemMnemonicsOn(bool on) { itemMnemonics_ = on ? 1 : 0; }
    bool ItemMnemonicsOn() const { return itemMnemonics_ != 0; }
    void SetOrder(std::int32_t key) { order_ = key; }
    std::int32_t Order() const { return order_; }
    const char* Title() const { return title_; }
    std::int32_t TitleMnemonicPosition() const { return titleMnemonicPosition_; }
    std::int32_t TitleMnemonicKey() const { return titleMnemonicKey_; }
    K_Object* Owner() const { return owner_; }

    // Continuations: `next`'s items go on in this menu's system menu; null for none.
    void SetHost(K_Menu* next);
    // The owner frame's Window menu continues this menu.
    void SetHostWindowMenu();
    bool ContinuesWithWindowMenu() const { return hostWindowMenu_ != 0; }
    // The chain ends here with a hand-over: a position past this menu's items is passed on as
    // it came (PassChoice) and counts as taken.
    void SetHostPassOn();
    bool EndsWithPassOn() const { return hostPassOn_ != 0; }
    K_Menu* NextMenu() const { return next_; }
    K_Menu* PreviousMenu() const { return previous_; }

    void SetBuilt(bool built) { built_ = built ? 1 : 0; }
    bool IsBuilt() const { return built_ != 0; }
    // Builds the system menu (with its submenus and continuation) and answers it; `argument`
    // is handed on and changes nothing.
    NativeMenu BuildHmenu(std::int32_t argument);
    void DestroyHmenu();
    NativeMenu Hmenu() const { return hmenu_; }
    std::int32_t Number() const { return number_; }

    // The item's text as the system menu shows it: the mnemonic mark, a tab and the shortcut.
    std::string FormatItemText(std::int32_t position) const;
    // The position of item `index` (from 0) in the system menu, counted from 1 across the
    // menus this one continues.
    std::int32_t ItemPosition(std::int32_t index) const;
    // Refreshes submenus, this menu's items and the continuation.
    void Refresh();
    // The command id of the first enabled item whose shortcut matches, or 0.
    std::int32_t FindShortcut(std::int32_t key, std::int32_t modifiers) const;
    // Shows the menu at the pane's point (Win32); the chosen position, or 0.
    std::int32_t PopUpAt(K_Pane* pane, std::int32_t h, std::int32_t v, std::int32_t ignored);
    // The handler for items a menu leaves to others: nothing.
    void PassChoice(std::int32_t item);

    K_MenuList* List() const { return list_; }
    void SetList(K_MenuList* list) { list_ = list; }

protected:
    // The continuation to build, refresh or search after this menu, or null.
    K_Menu* Continuation() const;
    K_WindowHost* OwnerFrame() const;
    // The entry of item `position` in the built system menu, or -1.
    std::int32_t EntryIndex(std::int32_t position) const;
    std::uint32_t EntryFlags(const MenuItemRecord* item) const;
    void FreeItems();

    std::int32_t built_ = 0;
    char title_[kMenuTextSize] = {};
    std::int32_t titleMnemonicPosition_ = 0;
    std::int32_t titleMnemonicKey_ = 0;
    std::int32_t itemMnemonics_ = 1;
    NativeMenu hmenu_ = nullptr;
    std::int32_t number_ = 0;
    std::int32_t order_ = 0;
    K_Object* owner_ = nullptr;
    K_MenuList* list_ = nullptr;
    K_Menu* next_ = nullptr;
    std::int32_t hostWindowMenu_ = 0;  // the continuation is the owner frame's Window menu
    std::int32_t hostPassOn_ = 0;      // the chain ends in PassChoice
    K_Menu* previous_ = nullptr;
};

// A frame's Window menu: titled "Window" with mnemonic key 'W'; the frame handles its choices.
class K_WindowMenu : public K_Menu {
public:
    std::int32_t InitForFrame(K_WindowHost* frame);
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    K_WindowHost* Frame() const { return frame_; }

private:
    K_WindowHost* frame_ = nullptr;
};

class K_MenuList : public K_Array {
public:
    using K_Array::Init;
    std::int32_t Init();
    // Clears every menu's list link, then frees the list (not the menus).
    void Dispose();
    // Take the menu out of the list that holds it, then add it here.
    std::int32_t AppendMenu(K_Menu* menu);
    std::int32_t InsertMenu(std::int32_t position, K_Menu* menu);
    std::int32_t SetMenu(std::int32_t position, K_Menu* menu);
    std::int32_t RemoveMenu(K_Menu* menu);
    std::int32_t ReplaceMenu(K_Menu* oldMenu, K_Menu* newMenu);
    K_Menu* MenuAt(std::int32_t index) const { return static_cast<K_Menu*>(PointerAt(index)); }
    // Whether the list's menus are in the menu bar: always 0.
    std::int32_t IsInstalled() const { return 0; }
    std::int32_t FindShortcut(std::int32_t key, std::int32_t modifiers) const;
};

// Refreshes each menu of a list of menu pointers and answers the first shortcut match, or 0.
std::int32_t FindShortcutInMenus(const K_Array* menus, std::int32_t key, std::int32_t modifiers);
// The menus whose ids the shell decodes (the menu bar's), or null; owned by the shell.
extern K_Array* gMenuRegistry;
// Each menu that builds its own system menu takes this number and raises it.
extern std::int32_t gMenuNumberCounter;

K_Menu* NewMenu(const char* title, K_Object* owner);
K_MenuList* NewMenuList();

// One row of a menu's item table: its text (null: a separator), shortcut word, mnemonic and
// command character.
struct MenuItemRow {
    const char* text;
    std::int32_t shortcut;
    std::int32_t mnemonic;
    std::int32_t commandChar;
};
// Appends the rows in order after the menu's items; 0, or the first failing append's result.
std::int32_t AppendMenuItems(K_Menu* menu, const MenuItemRow* rows, std::int32_t count);
template <std::size_t N>
std::int32_t AppendMenuItems(K_Menu* menu, const MenuItemRow (&rows)[N]) {
    return AppendMenuItems(menu, rows, static_cast<std::int32_t>(N));
}
// The handler of command -128: the frame of the active document window, or the front frame,
// builds its menu bar (Win32).
void RebuildMenuBar();
