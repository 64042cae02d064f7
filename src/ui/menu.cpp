/*
 * Keeps menus as arrays of item records and turns them into native menus on demand. A menu is
 * filled first, then BuildHmenu creates the native entries with their command ids, and
 * DestroyHmenu takes them down again while the records stay. Menus can be chained: a continuation
 * adds its items to the native menu of the one before it and shares its handle and number, so
 * positions are counted across the chain. A shortcut search refreshes the item states, looks for a
 * matching item and answers the id of its native entry, so it finds items of built menus only.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cstring>

#include "ui/window_host.h"

K_Array* gMenuRegistry = nullptr;
// Starting at 1 makes 5077 (5012 + 64 + 1) the id of the first item in the first menu built.
std::int32_t gMenuNumberCounter = 1;

namespace {

// Six bits leave 64 ids for each menu number, which has to agree with kLastMenuPosition (63)
// serving as the position mask in DecodeMenuCommandId.
constexpr std::int32_t kMenuNumberShift = 6;
constexpr std::int32_t kCharacterMask = 0xFF;
constexpr std::int32_t kModifierMask = kShortcutShift | kShortcutCtrl | kShortcutAlt;

// A null source gives an empty string, and a longer one is cut to 63 characters so that the NUL
// still fits. The destination must have kMenuTextSize bytes, and the two must not overlap, because
// memcpy does the copying.
void CopyBounded(char* destination, const char* source) {
    std::size_t length = source ? std::strlen(source) : 0;
    length = std::min<std::size_t>(length, kMenuTextSize - 1);
    if (length) std::memcpy(destination, source, length);
    destination[length] = '\0';
}

// The modifier bits an item's shortcut asks for: a character always wants Ctrl.
std::int32_t ShortcutModifiers(std::int32_t shortcut) {
    std::int32_t modifiers = shortcut & kModifierMask;
    // For example 0x2053 (Shift and 'S') gives 0x6000, Ctrl with Shift.
    if (shortcut & kCharacterMask) modifiers |= kShortcutCtrl;
    return modifiers;
}

// A character shortcut needs exactly its modifiers, so Ctrl+Shift+S does not trigger Ctrl+S, and
// the key must come in the case stored in the word. Among words without a character only plain Del
// matches, whatever the modifiers are.
bool ShortcutMatches(std::int32_t shortcut, std::int32_t key, std::int32_t modifiers) {
    if (shortcut & kCharacterMask)
        return (modifiers & kModifierMask) == ShortcutModifiers(shortcut) &&
               key == (shortcut & kCharacterMask);
    return shortcut == kShortcutDelete && key == kShortcutDelete;
}

}  // namespace

// Number 1 and position 3 give 5012 + 64 + 3 = 5079. A position above 63 would carry into the
// number.
std::int32_t MenuCommandId(std::int32_t number, std::int32_t position) {
    return kFirstMenuCommandId + (number << kMenuNumberShift) + position;
}

// Reverses MenuCommandId: 5079 leaves 67, whose upper bits give number 1 and whose low six bits
// give position 3.
void DecodeMenuCommandId(std::int32_t id, std::int32_t* number, std::int32_t* position) {
    *number = (id - kFirstMenuCommandId) >> kMenuNumberShift;
    *position = (id - kFirstMenuCommandId) & kLastMenuPosition;
}

const char* ShortcutKeyName(std::int32_t shortcut) {
    static const char* const kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
    // The mask drops the modifier bits, which begin at bit 13. 0x200 gives index 2, "Del", and
    // 0x1100 gives 17, "F1".
    const std::int32_t index = (shortcut >> 8) & 0x1F;
    switch (index) {
        case 1:
            return "Ins";
        case 2:
            return "Del";
        case 3:
            return "Tab";
        case 4:
            return "BkSp";
        case 5:
            return "Enter";
        default:
            break;
    }
    if (index >= 17 && index <= 28) return kFunctionKeys[index - 17];
    return "";
}

// ---- MenuItemRecord ----------------------------------------------------------------------------

MenuItemRecord* MenuItemRecord::New(std::int32_t separatorFlag) {
    auto* item = new (std::nothrow) MenuItemRecord;
    if (item) item->separator = separatorFlag ? 1 : 0;
    return item;
}

// The submenu goes with the record, so neither pointer may be used after this call.
void MenuItemRecord::Free() {
    if (submenu) submenu->Dispose();
    delete this;
}

void MenuItemRecord::SetText(const char* newText) {
    CopyBounded(text, newText);
}

// ---- K_Menu ------------------------------------------------------------------------------------

K_Menu* NewMenu(const char* title, K_Object* owner) {
    auto* menu = new (std::nothrow) K_Menu;
    if (menu && menu->Init(title, owner) != kArrayOk) {
        menu->Dispose();
        return nullptr;
    }
    return menu;
}

std::int32_t AppendMenuItems(K_Menu* menu, const MenuItemRow* rows, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const MenuItemRow& row = rows[i];
        const std::int32_t index = row.text ? menu->AppendItem(row.text) : menu->AppendSeparator();
        // Rows appended before the failing one stay in the menu.
        if (index < 0) return index;
        if (!row.text) continue;
        // Appending answers an index from 0, while the setters count items from 1.
        const std::int32_t position = index + 1;
        menu->SetItemShortcut(position, row.shortcut);
        menu->SetItemMnemonic(position, row.mnemonic);
        menu->SetItemCommandChar(position, row.commandChar);
    }
    return 0;
}

// The base array is set up with pointer-sized elements, one MenuItemRecord pointer for each item;
// the other methods rely on this when they cast PointerAt.
std::int32_t K_Menu::Init(const char* title, K_Object* owner) {
    CopyBounded(title_, title);
    owner_ = owner;
    titleMnemonicPosition_ = titleMnemonicKey_ = 0;
    itemMnemonics_ = 1;
    order_ = 0;
    built_ = 0;
    list_ = nullptr;
    next_ = previous_ = nullptr;
    hostWindowMenu_ = 0;
    return K_Array::Init(0, kPointerSize, 4);
}

void K_Menu::Dispose() {
    if (list_) list_->RemoveMenu(this);
    // This has to come before FreeItems and before the links are cut, because DestroyHmenu walks
    // the items' submenus and the continuation.
    if (built_) DestroyHmenu();
    FreeItems();
    if (gMenuRegistry) {
        const std::int32_t index = gMenuRegistry->FindPointer(this);
        if (index >= 0) gMenuRegistry->Delete(index);
    }
    if (hostWindowMenu_) {
        if (K_WindowHost* frame = OwnerFrame(); frame && frame->WindowMenu()) {
            K_WindowMenu* windowMenu = frame->WindowMenu();
            windowMenu->hmenu_ = nullptr;  // it shared this menu's system menu
            // With built_ at 0 and no previous_, the Window menu's own Dispose neither takes down
            // the shared native menu nor reaches back into this menu.
            windowMenu->built_ = 0;
            windowMenu->previous_ = nullptr;
            frame->ForgetWindowMenu();
            windowMenu->Dispose();
        }
    }
    // No menu keeps pointing at this one.
    if (next_ && next_->previous_ == this) next_->previous_ = nullptr;
    // The check matters for a Window menu: BuildHmenu sets its previous_, but the menu before it
    // reaches it through the frame and has no next_ pointing to it.
    if (previous_ && previous_->next_ == this) previous_->next_ = nullptr;
    Destroy();
}

void K_Menu::HandleChoice(std::int32_t, std::int32_t) {}

void K_Menu::UpdateItems() {}

void K_Menu::FreeItems() {
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto* item = static_cast<MenuItemRecord*>(PointerAt(i));
        if (item) item->Free();
        const void* none = nullptr;
        // Set takes the address of the element, here a null pointer, so that no slot holds a freed
        // record while the loop runs.
        Set(i, &none);
    }
    SetCount(0);
}

// The array owns the record once the append succeeds; on failure it is freed here. Only the array
// changes, so a native menu that is already built does not gain the entry.
std::int32_t K_Menu::AppendItem(const char* text) {
    MenuItemRecord* item = MenuItemRecord::New(0);
    if (!item) return kArrayNoMemory;
    item->SetText(text);
    const std::int32_t result = AppendPointer(item);
    if (result < 0) item->Free();
    return result;
}

std::int32_t K_Menu::AppendSeparator() {
    MenuItemRecord* item = MenuItemRecord::New(1);
    if (!item) return kArrayNoMemory;
    const std::int32_t result = AppendPointer(item);
    if (result < 0) item->Free();
    return result;
}

std::int32_t K_Menu::InsertItem(std::int32_t position, const char* text) {
    MenuItemRecord* item = MenuItemRecord::New(0);
    if (!item) return kArrayNoMemory;
    item->SetText(text);
    // Item numbers start at 1 and array indexes at 0, so position 1 inserts at the front. Insert
    // copies the pointer from the address given.
    const std::int32_t result = Insert(position - 1, &item);
    if (result < 0) item->Free();
    return result;
}

std::int32_t K_Menu::DeleteItem(std::int32_t position) {
    MenuItemRecord* item = ItemAt(position);
    if (!item) return kArrayBadIndex;
    // ItemAt has already checked the range, so the record can be freed before its slot is removed.
    item->Free();
    return Delete(position - 1);
}

MenuItemRecord* K_Menu::ItemAt(std::int32_t position) const {
    // The setters depend on this null result to ignore a position outside the menu.
    if (position < 1 || position > Count()) return nullptr;
    return static_cast<MenuItemRecord*>(PointerAt(position - 1));
}

void K_Menu::SetItemSubmenu(std::int32_t position, K_Menu* menu) {
    MenuItemRecord* item = ItemAt(position);
    if (!item) return;
    // The replaced submenu loses its native menu but is not disposed, so it is the caller's to
    // dispose from here on.
    if (built_ && item->submenu) item->submenu->DestroyHmenu();
    item->submenu = menu;
}

void K_Menu::SetItemShortcut(std::int32_t position, std::int32_t shortcut) {
    if (MenuItemRecord* item = ItemAt(position)) item->shortcut = shortcut;
}

void K_Menu::SetItemMnemonic(std::int32_t position, std::int32_t index) {
    if (MenuItemRecord* item = ItemAt(position)) item->mnemonic = index;
}

void K_Menu::SetItemCommandChar(std::int32_t position, std::int32_t character) {
    if (MenuItemRecord* item = ItemAt(position)) item->commandChar = character;
}

void K_Menu::SetItemText(std::int32_t position, const char* text) {
    MenuItemRecord* item = ItemAt(position);
    if (!item) return;
    item->SetText(text);
    const std::int32_t entry = EntryIndex(position);
    // Submenu entries carry a native handle where plain items carry a command id, and separators
    // have no text, so neither may be rewritten as a plain item.
    if (entry < 0 || item->submenu || item->separator) return;
    ModifyNativeMenuItemAt(hmenu_, entry, EntryFlags(item),
                           static_cast<std::uintptr_t>(MenuCommandId(number_, entry + 1)),
                           FormatItemText(position).c_str());
}

std::string K_Menu::GetItemText(std::int32_t position) const {
    const MenuItemRecord* item = ItemAt(position);
    return item ? std::string(item->text) : std::string();
}

void K_Menu::CheckItem(std::int32_t position, bool on) {
    MenuItemRecord* item = ItemAt(position);
    if (!item) return;
    // The flag is kept even when nothing is built, and EntryFlags applies it at the next build.
    item->flags = on ? (item->flags | kMenuItemChecked) : (item->flags & ~kMenuItemChecked);
    const std::int32_t entry = EntryIndex(position);
    if (entry >= 0) CheckNativeMenuItemAt(hmenu_, entry, on);
}

void K_Menu::EnableItem(std::int32_t position, bool on) {
    if (MenuItemRecord* item = ItemAt(position))
        item->flags = on ? (item->flags | kMenuItemEnabled) : (item->flags & ~kMenuItemEnabled);
    const std::int32_t entry = EntryIndex(position);
    if (entry >= 0) EnableNativeMenuItemAt(hmenu_, entry, on);
}

std::int32_t K_Menu::IsItemChecked(std::int32_t position) const {
    const MenuItemRecord* item = ItemAt(position);
    return item ? (item->flags & kMenuItemChecked) : 0;
}

// A chain ends in one of three ways: a next menu, the owner frame's Window menu or a hand-over.
// Setting one clears the others, and the old next menu is unlinked only if it still points back
// here.
void K_Menu::SetHost(K_Menu* next) {
    if (next_ && next_->previous_ == this) next_->previous_ = nullptr;
    next_ = next;
    hostWindowMenu_ = 0;
    hostPassOn_ = 0;
    if (next_) next_->previous_ = this;
}

void K_Menu::SetHostWindowMenu() {
    SetHost(nullptr);
    // Set after SetHost, which would clear it again.
    hostWindowMenu_ = 1;
}

void K_Menu::SetHostPassOn() {
    SetHost(nullptr);
    hostPassOn_ = 1;
}

K_WindowHost* K_Menu::OwnerFrame() const {
    // Null when the owner is null or is not a frame, for instance a pane.
    return dynamic_cast<K_WindowHost*>(owner_);
}

K_Menu* K_Menu::Continuation() const {
    // An explicit next menu wins; the Window menu is asked of the frame at each call and not
    // stored.
    if (next_) return next_;
    if (!hostWindowMenu_) return nullptr;
    K_WindowHost* frame = OwnerFrame();
    return frame ? frame->WindowMenu() : nullptr;
}

// With 5 items in the menu before, index 2 gives 3 + 5 = 8. Separators count as well, since each
// takes up a native entry.
std::int32_t K_Menu::ItemPosition(std::int32_t index) const {
    std::int32_t position = index + 1;
    for (const K_Menu* before = previous_; before; before = before->previous_)
        position += before->Count();
    return position;
}

std::int32_t K_Menu::EntryIndex(std::int32_t position) const {
    if (!built_ || !hmenu_) return -1;
    const std::int32_t entry = ItemPosition(position - 1) - 1;
    // Entries count from 0, so position 63 is entry 62 and the last one accepted. This is the same
    // limit at which BuildHmenu stops adding items.
    if (entry < 0 || entry >= kLastMenuPosition) return -1;
    return entry;
}

std::uint32_t K_Menu::EntryFlags(const MenuItemRecord* item) const {
    std::uint32_t flags = 0;
    if (item->flags & kMenuItemChecked) flags |= kNativeMenuChecked;
    if (!item->IsEnabled()) flags |= kNativeMenuGrayed;
    if (item->separator) flags |= kNativeMenuSeparator;
    if (item->submenu) flags |= kNativeMenuPopup;
    return flags;
}

// Nothing here checks for an earlier build, so each build needs its DestroyHmenu before the next
// one; otherwise the old handle is overwritten.
NativeMenu K_Menu::BuildHmenu(std::int32_t argument) {
    built_ = 1;
    if (previous_) {
        // Sharing the handle and number lets the ids run on through the chain, so the previous
        // menu must have been built first.
        hmenu_ = previous_->hmenu_;
        number_ = previous_->number_;
    } else {
        // Each build of a chain's first menu takes a new number, so command ids must not be kept
        // from one build to the next.
        number_ = gMenuNumberCounter++;
        hmenu_ = CreateNativePopupMenu();
    }
    for (std::int32_t i = 0; i < Count() && hmenu_; ++i) {
        const std::int32_t position = ItemPosition(i);
        // Positions above 63 would decode to the next menu number: such items are left out.
        if (position > kLastMenuPosition) break;
        auto* item = static_cast<MenuItemRecord*>(PointerAt(i));
        if (item->submenu) {
            // The submenu is built first because the parent's entry needs its handle. It usually
            // has its own number, yet its entry still uses up a position in this menu.
            NativeMenu sub = item->submenu->BuildHmenu(argument);
            AppendNativeMenuItem(hmenu_, EntryFlags(item), reinterpret_cast<std::uintptr_t>(sub),
                                 FormatItemText(i + 1).c_str());
        } else if (item->separator) {
            AppendNativeMenuItem(hmenu_, EntryFlags(item), 0, "");
        } else {
            AppendNativeMenuItem(hmenu_, EntryFlags(item),
                                 static_cast<std::uintptr_t>(MenuCommandId(number_, position)),
                                 FormatItemText(i + 1).c_str());
        }
    }
    if (K_Menu* next = Continuation()) {
        // The link must be in place before the continuation builds, since it takes its handle,
        // number and positions from previous_. For the Window menu it is made here and not by
        // SetHost.
        next->previous_ = this;
        next->BuildHmenu(argument);
    }
    return hmenu_;
}

void K_Menu::DestroyHmenu() {
    if (!built_) return;
    // Cleared before the recursion, so a second call that arrives meanwhile returns at once.
    built_ = 0;
    if (hmenu_)
        for (std::int32_t n = NativeMenuItemCount(hmenu_); n > 0; --n)
            RemoveNativeMenuItemAt(hmenu_, 0);
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto* item = static_cast<MenuItemRecord*>(PointerAt(i));
        if (item->submenu) item->submenu->DestroyHmenu();
    }
    // Only the first menu of a chain created the handle; the continuations merely drop their copy.
    if (!previous_ && hmenu_) DestroyNativeMenu(hmenu_);
    hmenu_ = nullptr;
    if (K_Menu* next = Continuation()) next->DestroyHmenu();
}

// "Save" with mnemonic 0 and shortcut 0x2053 becomes "&Save", a tab and "Ctrl+Shift+S".
std::string K_Menu::FormatItemText(std::int32_t position) const {
    const MenuItemRecord* item = ItemAt(position);
    if (!item || item->separator) return std::string();
    const std::string plain = item->text;
    std::string text;
    if (itemMnemonics_ && item->mnemonic >= 0) {
        // An index past the end is cut to the text's length, which puts the mark last instead of
        // making substr throw.
        const std::size_t at =
            std::min<std::size_t>(static_cast<std::size_t>(item->mnemonic), plain.size());
        text = plain.substr(0, at) + "&" + plain.substr(at);
    } else {
        text = plain;
    }
    if (item->shortcut) {
        const std::int32_t modifiers = ShortcutModifiers(item->shortcut);
        text += '\t';
        if (modifiers & kShortcutAlt) text += "Alt+";
        if (modifiers & kShortcutCtrl) text += "Ctrl+";
        if (modifiers & kShortcutShift) text += "Shift+";
        // A low byte of zero means there is no character, so the key name is used: 0x200 adds
        // "Del".
        if (const char character = static_cast<char>(item->shortcut & kCharacterMask))
            text += character;
        else
            text += ShortcutKeyName(item->shortcut);
    }
    return text;
}

void K_Menu::Refresh() {
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto* item = static_cast<MenuItemRecord*>(PointerAt(i));
        if (item->submenu) item->submenu->Refresh();
    }
    UpdateItems();
    // This follows next_ and not Continuation, so the frame's Window menu is not refreshed from
    // here.
    if (next_) next_->Refresh();
}

std::int32_t K_Menu::FindShortcut(std::int32_t key, std::int32_t modifiers) const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto* item = static_cast<MenuItemRecord*>(PointerAt(i));
        // Skipping a disabled item skips its whole submenu too.
        if (!item->IsEnabled()) continue;
        if (ShortcutMatches(item->shortcut, key, modifiers)) {
            // The id of the entry in the built system menu; an item that has no entry (not
            // built, or left out past position 63) gives nothing to post.
            const std::int32_t entry = EntryIndex(i + 1);
            const std::uint32_t id =
                entry >= 0 ? NativeMenuItemIdAt(hmenu_, entry) : kNoNativeMenuId;
            // A match without a usable id does not end the search; the submenu, later items and
            // the continuation are still tried.
            if (id != kNoNativeMenuId && id != 0) return static_cast<std::int32_t>(id);
        }
        if (item->submenu)
            if (const std::int32_t id = item->submenu->FindShortcut(key, modifiers)) return id;
    }
    if (const K_Menu* next = Continuation()) return next->FindShortcut(key, modifiers);
    return 0;
}

void K_Menu::PassChoice(std::int32_t) {}

// ---- K_WindowMenu ------------------------------------------------------------------------------

std::int32_t K_WindowMenu::InitForFrame(K_WindowHost* frame) {
    frame_ = frame;
    const std::int32_t result = K_Menu::Init("Window", frame);
    // Has to follow Init, which sets the key to 0.
    SetTitleMnemonicKey('W');
    return result;
}

void K_WindowMenu::HandleChoice(std::int32_t, std::int32_t) {}

// ---- K_MenuList --------------------------------------------------------------------------------

K_MenuList* NewMenuList() {
    auto* list = new (std::nothrow) K_MenuList;
    if (list && list->Init() != kArrayOk) {
        list->Dispose();
        return nullptr;
    }
    return list;
}

std::int32_t K_MenuList::Init() {
    return K_Array::Init(0, kPointerSize, 16);
}

void K_MenuList::Dispose() {
    // A menu disposed later would otherwise call RemoveMenu on the freed list.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (K_Menu* menu = MenuAt(i); menu && menu->List() == this) menu->SetList(nullptr);
    Destroy();
}

std::int32_t K_MenuList::AppendMenu(K_Menu* menu) {
    // RemoveMenu clears the menu's link, so it has to run before SetList. A menu already in this
    // list moves to its end.
    if (menu->List()) menu->List()->RemoveMenu(menu);
    menu->SetList(this);
    return AppendPointer(menu);
}

// The position is an array index from 0 and applies after the removal. With A, B, C in the list,
// moving A to position 1 gives B, A, C.
std::int32_t K_MenuList::InsertMenu(std::int32_t position, K_Menu* menu) {
    if (menu->List()) menu->List()->RemoveMenu(menu);
    menu->SetList(this);
    return Insert(position, &menu);
}

// The menu overwritten in the slot keeps its list link; ReplaceMenu clears that link before
// calling this.
std::int32_t K_MenuList::SetMenu(std::int32_t position, K_Menu* menu) {
    menu->SetList(this);
    return Set(position, &menu);
}

std::int32_t K_MenuList::RemoveMenu(K_Menu* menu) {
    if (menu->List() == this) menu->SetList(nullptr);
    const std::int32_t index = FindPointer(menu);
    return index < 0 ? index : Delete(index);
}

std::int32_t K_MenuList::ReplaceMenu(K_Menu* oldMenu, K_Menu* newMenu) {
    const std::int32_t index = FindPointer(oldMenu);
    // An unknown old menu leaves both menus and the list unchanged.
    if (index < 0) return index;
    if (oldMenu->List() == this) oldMenu->SetList(nullptr);
    return SetMenu(index, newMenu);
}

std::int32_t K_MenuList::FindShortcut(std::int32_t key, std::int32_t modifiers) const {
    return FindShortcutInMenus(this, key, modifiers);
}

std::int32_t FindShortcutInMenus(const K_Array* menus, std::int32_t key, std::int32_t modifiers) {
    if (!menus) return 0;
    for (std::int32_t i = 0; i < menus->Count(); ++i) {
        auto* menu = static_cast<K_Menu*>(menus->PointerAt(i));
        if (!menu) continue;
        // Refreshing first lets UpdateItems set the enabled states that the search tests. The
        // first match ends the loop, so later menus are not refreshed.
        menu->Refresh();
        if (const std::int32_t id = menu->FindShortcut(key, modifiers)) return id;
    }
    return 0;
}
