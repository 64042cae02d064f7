/*
 * Decides which File and Edit menu items can be chosen, and fills the menus with their rows. The
 * state functions turn a struct of facts into a MenuItemStates without touching a menu;
 * ApplyMenuItemStates then writes that result to a real one. The tables address items by position
 * alone, so the rows in BuildFileMenu and BuildEditItems must stay in step with the header's
 * position enums.
 */
#include "app/frame_window_menus.h"

namespace {

// The kinds of the windows in front that the menus tell apart.
constexpr std::int32_t kHostKind = 73;
constexpr std::int32_t kDesignKind = 75;
constexpr std::int32_t kSurfaceKind = 76;
constexpr std::int32_t kTumbleKind = 77;
constexpr std::int32_t kWalkKind = 78;
constexpr std::int32_t kLightingKind = 79;
constexpr std::int32_t kWalkSideKind = 80;
constexpr std::int32_t kPreviewKind = 81;

constexpr std::int32_t kExitShortcutWord = 0x9400;  // Alt with key name 20, "F4"

bool IsGalleryKind(std::int32_t kind) {
    return kind == kWalkKind || kind == kPreviewKind;
}

}  // namespace

// Two masks are kept so that an item nobody mentions differs from one set to off. Enable(3, true)
// sets 0x8 in both; a later Enable(3, false) clears it in enabled only, so the last call wins.
void MenuItemStates::Enable(std::int32_t position, bool on) {
    const std::uint32_t bit = 1u << position;
    setsEnabled |= bit;
    enabled = on ? (enabled | bit) : (enabled & ~bit);
}

void MenuItemStates::Check(std::int32_t position, bool on) {
    const std::uint32_t bit = 1u << position;
    setsChecked |= bit;
    checked = on ? (checked | bit) : (checked & ~bit);
}

void ApplyMenuItemStates(K_Menu* menu, const MenuItemStates& states) {
    // Positions count from 1, leaving bit 0 unused. The stop at 32 keeps the shifts inside the
    // 32-bit masks, and the item count drops states for positions a shorter menu lacks.
    for (std::int32_t position = 1; position <= menu->ItemCount() && position < 32; ++position) {
        if (states.SetsEnabled(position)) menu->EnableItem(position, states.IsEnabled(position));
        if (states.SetsChecked(position)) menu->CheckItem(position, states.IsChecked(position));
    }
}

MenuItemStates FileMenuStates(const FileMenuFacts& facts) {
    MenuItemStates states;
    for (std::int32_t item : {kFileItemNew, kFileItemOpen, kFileItemQuakeImport})
        states.Enable(item, !facts.lowMemory);
    // The starting values are the answer for a library and for kind 80: Close alone. The library
    // test comes first, so a library of kind 74 can still be closed, while other frames of kind
    // 73, 74 or 81 lose Close too.
    bool close = true, save = false, saveAs = false, exportItems = false;
    if (facts.library) {
        // close alone
    } else if (facts.kind == kHostKind || facts.kind == kNoSceneKind ||
               facts.kind == kPreviewKind) {
        close = false;
    } else if (facts.kind != kWalkSideKind) {
        save = facts.modified;
        saveAs = exportItems = true;
    }
    states.Enable(kFileItemClose, close);
    states.Enable(kFileItemSave, save);
    states.Enable(kFileItemSaveAs, saveAs);
    states.Enable(kFileItemWorldInfo, exportItems);
    states.Enable(kFileItemQuakeExport, exportItems);
    return states;
}

MenuItemStates EditMenuStates(const EditMenuFacts& facts) {
    MenuItemStates states;
    const bool gallery = IsGalleryKind(facts.kind);
    states.Enable(kEditItemUndo, false);
    for (std::int32_t item : {kEditItemCut, kEditItemCopy, kEditItemDelete, kEditItemDuplicate})
        states.Enable(item, gallery && facts.hasSelection);
    states.Enable(kEditItemPaste, gallery && facts.canPaste);
    states.Enable(kEditItemSelectAll, gallery);
    states.Enable(kEditItemUnselectAll, gallery);
    // Hide, Show, Lock and Unlock are the design editor's: a plain frame has nothing for them.
    for (std::int32_t item :
         {kEditItemHideSelected, kEditItemShowAll, kEditItemLockSelected, kEditItemUnlockAll})
        states.Enable(item, false);
    states.Enable(kEditItemPreferences, facts.hasScene);
    return states;
}

MenuItemStates DocumentEditMenuStates(const EditMenuFacts& facts) {
    MenuItemStates states;
    // A step can be undone where its kind shares a bit with the editor's mask. Kind 1 passes with
    // 5 (4 + 1) and 7 but not with 6 (4 + 2); kind 4 passes with all three. Other windows keep 0,
    // which greys Undo.
    std::int32_t undoBits = 0;
    if (facts.kind == kDesignKind) undoBits = 5;
    if (facts.kind == kSurfaceKind) undoBits = 6;
    if (facts.kind == kTumbleKind) undoBits = 7;
    states.Enable(kEditItemUndo, (facts.undoKind & undoBits) != 0);
    const bool editor = facts.kind == kDesignKind || facts.kind == kSurfaceKind;
    const bool none = facts.kind == kHostKind || facts.kind == kNoSceneKind ||
                      facts.kind == kWalkKind || facts.kind == kPreviewKind;
    for (std::int32_t item : {kEditItemCut, kEditItemCopy, kEditItemDelete, kEditItemDuplicate})
        states.Enable(item, !none && facts.hasSelection);
    states.Enable(kEditItemPaste, !none && facts.canPaste);
    // With kind 78 and a design view shown, Select All is enabled although Cut and Paste are
    // greyed, because the choice goes to that view.
    states.Enable(kEditItemSelectAll, editor || SelectAllReachesDesignView(facts));
    states.Enable(kEditItemUnselectAll, editor && facts.hasSelection);
    states.Enable(kEditItemHideSelected, editor && facts.hasSelection);
    states.Enable(kEditItemLockSelected, editor && facts.hasSelection);
    states.Enable(kEditItemShowAll, editor);
    states.Enable(kEditItemUnlockAll, editor);
    states.Enable(kEditItemPreferences, facts.hasScene);
    return states;
}

// Kinds 77 and 79 get false here and are not editors in DocumentEditMenuStates, so their Select
// All stays grey even when a design view is shown.
bool SelectAllReachesDesignView(const EditMenuFacts& facts) {
    // The editors with a selection of their own keep Select All to themselves.
    for (std::int32_t own : {kDesignKind, kSurfaceKind, kTumbleKind, kLightingKind})
        if (facts.kind == own) return false;
    return facts.designView;
}

std::int32_t BuildFileMenu(K_Menu* menu, K_FrameWindow*) {
    // A row's place is its position, and rows with a null title count: Close is 3, the null row 4,
    // Save 5. A row added in the middle shifts the later ones away from FileMenuItem.
    static constexpr MenuItemRow kItems[] = {
        {"New", 'N', 0, 0},        {"Open...", 'O', 0, 0},  {"Close", 'W', 0, 0},
        {nullptr, 0, 0, 0},        {"Save", 'S', 0, 0},     {"Save As...", 0, 1, 0},
        {nullptr, 0, 0, 0},        {"World Info", 0, 0, 0}, {"Quake Import", 0, 6, 0},
        {"Quake Export", 0, 0, 0}, {nullptr, 0, 0, 0},      {"Exit", kExitShortcutWord, 1, 0},
    };
    menu->SetOrder(0);
    return AppendMenuItems(menu, kItems, 12);
}

std::int32_t BuildAboutMenu(K_Menu* menu, K_FrameWindow*) {
    static constexpr MenuItemRow kItems[] = {{"About Torvex Mazewright...", 0, 0, 'A'}};
    menu->SetTitleMnemonicKey('A');
    menu->SetOrder(6);
    menu->SetHostPassOn();
    return AppendMenuItems(menu, kItems, 1);
}

std::int32_t BuildDefaultAboutMenu(K_Menu* menu) {
    static constexpr MenuItemRow kItems[] = {{"About This Product ...", 0, 0, 0}};
    menu->SetHostPassOn();
    return AppendMenuItems(menu, kItems);
}

std::int32_t BuildDefaultFileMenu(K_Menu* menu) {
    static constexpr MenuItemRow kItems[] = {{"Exit", kExitShortcutWord, 0, 0}};
    return AppendMenuItems(menu, kItems);
}

std::int32_t BuildDefaultEditMenu(K_Menu* menu) {
    static constexpr MenuItemRow kItems[] = {
        {"Cut", 'X', 0, 0}, {"Copy", 'C', 0, 0}, {"Paste", 'V', 0, 0}};
    return AppendMenuItems(menu, kItems);
}

std::int32_t BuildEditItems(K_Menu* menu, bool document) {
    // Built on each call because some cells depend on document. Titles and order are the same in
    // both variants, so one set of EditMenuItem positions serves both.
    const MenuItemRow items[] = {
        {"Undo", 'Z', 0, 'U'},
        {nullptr, 0, 0, 0},
        {"Cut", 'X', 2, 'T'},
        {"Copy", 'C', 0, 'C'},
        {"Duplicate", 'D', 0, 'D'},
        {"Paste", 'V', 0, 'P'},
        {"Delete", kShortcutDelete, 1, 'E'},
        {nullptr, 0, 0, 0},
        {"Select All", 'A', 0, 'A'},
        {"Unselect All", document ? 0 : 'U', document ? 9 : 0, 'N'},
        {"Hide Selected", 'H', 0, document ? 'H' : 0},
        {"Show All", document ? 0 : 'A', document ? 3 : 0, document ? 'W' : 0},
        {"Lock Selected", 'J', 0, document ? 'L' : 0},
        {"Unlock All", document ? 0 : 'K', document ? 5 : 0, document ? 'K' : 0},
        {nullptr, 0, 0, 0},
        {"Preferences...", document ? ';' : 'F', document ? 3 : 0, 'F'},
    };
    menu->SetTitleMnemonicKey('E');
    menu->SetOrder(1);
    return AppendMenuItems(menu, items, 16);
}
