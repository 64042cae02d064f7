// K_GalleryItemMenu: the menu a right click on a gallery cell pops up, "Library...", with
// "Change Name..." and "Remove Object" (both grey while the library file may not be written).
// The choices go to the gallery walk window as commands.  Win32 (the name prompt and the
// question are dialogs).
#pragma once

#include <cstdint>

#include "app/notice_codes.h"
#include "ui/menu.h"

class K_Controller;
class K_GalleryItem;

// The commands the menu sends the window: (kind, code) of the rename, the redraw after it and
// the removal of the selected item.
inline constexpr std::int32_t kGalleryRenameKind = kNoticeEdit;
inline constexpr std::int32_t kGalleryRedrawKind = kNoticeChange;
inline constexpr std::int32_t kGalleryRemoveKind = kNoticeRemoval;
inline constexpr std::int32_t kGalleryItemCommandCode = kCodeLayers;
inline constexpr std::int32_t kGalleryRedrawCode = kCodeItemNames;

// `cell` takes `name`, then `window` renames the selected item in the library file and, with
// `redraw`, redraws the grid and the name line.
void NameGalleryItem(K_GalleryItem* cell, K_Controller* window, const char* name, bool redraw);

inline constexpr std::int32_t kGalleryMenuRename = 1;
inline constexpr std::int32_t kGalleryMenuRemove = 2;

class K_GalleryItemMenu : public K_Menu {
public:
    // The title and both items for `cell`, whose commands go to `window`; both disabled when
    // `readOnly`.  0, or the failing step's result.
    std::int32_t Build(K_GalleryItem* cell, K_Controller* window, bool readOnly);
    // The text list's menu: "Library..." with "Change Name..." alone, whose rename tells the
    // window only to rename the item (no redraw).
    std::int32_t BuildRenameOnly(K_GalleryItem* cell, K_Controller* window, bool readOnly);
    // 1: the name prompt "Change Name"; on OK the cell takes the name and the window renames
    // the item and redraws.  2: the question whether to delete; on "Remove" the window removes
    // the item.  Nothing for a disabled item.
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;

private:
    // The title and the rename item.
    std::int32_t BuildRename(K_GalleryItem* cell, K_Controller* window, bool readOnly);
    void Rename();
    void Remove();

    K_GalleryItem* cell_ = nullptr;
    K_Controller* window_ = nullptr;
    bool redrawAfterRename_ = true;
};
