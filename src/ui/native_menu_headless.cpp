/*
 * Keeps each menu as a heap object whose address is its handle, and registers it in one set for as
 * long as it lives. The operations look the handle up in that set first, so a null, destroyed or
 * foreign handle changes nothing and gets a neutral answer: false, 0, kNoNativeMenuId or an empty
 * list. Creating inserts into the set and destroying erases from it, so a test can tell from the
 * count whether menus were left behind. The set has no lock, so calls must not overlap between
 * threads.
 */
#include "ui/native_menu_headless.h"

#include <memory>
#include <set>

namespace {

struct HeadlessMenu {
    std::vector<HeadlessMenuEntry> entries;
};

std::set<HeadlessMenu*>& LiveMenus() {
    static std::set<HeadlessMenu*> menus;
    return menus;
}

// The pointer is only compared until the set is known to hold it, so a stale handle is not read.
HeadlessMenu* Find(NativeMenu menu) {
    auto* candidate = static_cast<HeadlessMenu*>(menu);
    return LiveMenus().count(candidate) ? candidate : nullptr;
}

// With three entries, positions 0 to 2 answer and -1 or 3 give null. The pointer goes into the
// vector, so it holds only until the menu's next append or removal.
HeadlessMenuEntry* EntryAt(NativeMenu menu, std::int32_t position) {
    HeadlessMenu* found = Find(menu);
    if (!found || position < 0 || position >= static_cast<std::int32_t>(found->entries.size()))
        return nullptr;
    return &found->entries[static_cast<std::size_t>(position)];
}

}  // namespace

NativeMenu CreateNativePopupMenu() {
    auto* menu = new HeadlessMenu;
    LiveMenus().insert(menu);
    return menu;
}

void DestroyNativeMenu(NativeMenu menu) {
    HeadlessMenu* found = Find(menu);
    // A submenu already destroyed on its own is no longer in the set, so the recursion from its
    // parent stops here.
    if (!found) return;
    // As USER32 does, a destroyed menu takes the submenus it still holds with it.
    for (const HeadlessMenuEntry& entry : found->entries)
        if (entry.flags & kNativeMenuPopup)
            DestroyNativeMenu(reinterpret_cast<NativeMenu>(entry.id));
    LiveMenus().erase(found);
    delete found;
}

bool AppendNativeMenuItem(NativeMenu menu, std::uint32_t flags, std::uintptr_t id,
                          const char* text) {
    HeadlessMenu* found = Find(menu);
    if (!found) return false;
    // A std::string cannot be built from a null pointer, so missing text is stored as empty.
    found->entries.push_back(HeadlessMenuEntry{flags, id, text ? text : ""});
    return true;
}

std::int32_t NativeMenuItemCount(NativeMenu menu) {
    HeadlessMenu* found = Find(menu);
    return found ? static_cast<std::int32_t>(found->entries.size()) : 0;
}

void RemoveNativeMenuItemAt(NativeMenu menu, std::int32_t position) {
    HeadlessMenu* found = Find(menu);
    // This test also fails for an unknown menu, so `found` is not null below it.
    if (!EntryAt(menu, position)) return;
    found->entries.erase(found->entries.begin() + position);
}

void ModifyNativeMenuItemAt(NativeMenu menu, std::int32_t position, std::uint32_t flags,
                            std::uintptr_t id, const char* text) {
    // The whole entry is replaced, so a check mark or grey state survives only if `flags` repeats
    // it.
    if (HeadlessMenuEntry* entry = EntryAt(menu, position)) *entry = {flags, id, text ? text : ""};
}

void CheckNativeMenuItemAt(NativeMenu menu, std::int32_t position, bool on) {
    if (HeadlessMenuEntry* entry = EntryAt(menu, position))
        entry->flags =
            on ? (entry->flags | kNativeMenuChecked) : (entry->flags & ~kNativeMenuChecked);
}

void EnableNativeMenuItemAt(NativeMenu menu, std::int32_t position, bool on) {
    if (HeadlessMenuEntry* entry = EntryAt(menu, position))
        entry->flags =
            on ? (entry->flags & ~kNativeMenuGrayed) : (entry->flags | kNativeMenuGrayed);
}

std::uint32_t NativeMenuItemIdAt(NativeMenu menu, std::int32_t position) {
    const HeadlessMenuEntry* entry = EntryAt(menu, position);
    if (!entry || (entry->flags & (kNativeMenuPopup | kNativeMenuSeparator)))
        return kNoNativeMenuId;
    return static_cast<std::uint32_t>(entry->id);
}

const std::vector<HeadlessMenuEntry>& HeadlessMenuEntries(NativeMenu menu) {
    static const std::vector<HeadlessMenuEntry> none;
    HeadlessMenu* found = Find(menu);
    return found ? found->entries : none;
}

// Submenus count on their own: a menu holding one live submenu makes 2.
std::int32_t HeadlessMenuCount() {
    return static_cast<std::int32_t>(LiveMenus().size());
}
