// K_GalleryListPane: a gallery's items as a text list, 13-pixel rows of K_GalleryItem cells, and
// the base of the icon grid (K_GalleryPane), which replaces its drawing, layout and presses.
// The list holds what the two share: the owner window, the press and the pressed item, the
// release that opens the pressed item, and the removal of the selected item.  No window of the
// program shows the list itself.  Win32 (gallery_list_pane_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "gallery/gallery_pane_rules.h"
#include "gallery/library_item_cell.h"
#include "ui/item_list_pane.h"

class K_Controller;

// What the panes ask of the gallery walk window besides what the cells ask.
class K_GalleryPaneOwner : public K_IconBuildWindow {
public:
    // The pane's rectangle in the window's layout.
    virtual IntRect PaneRect(std::int32_t code) = 0;
    // Redraws the pane that shows the selected item's name.
    virtual void RedrawNamePane() = 0;
    // Whether the library file may not be written.
    virtual bool LibraryReadOnly() = 0;
    // Where the item menus send their commands.
    virtual K_Controller* CommandTarget() = 0;
    // The window's item command (copy, cut, paste, ...): 0 done, -1 refused.  A view that takes
    // a dragged item asks the copy of the selected item to the internal clipboard.
    virtual std::int32_t DoEditCommand(std::uint32_t code, std::int32_t value) = 0;
};

// The part code under which the list asks the window for its rectangle.
inline constexpr std::int32_t kGalleryListPart = 10;

class K_GalleryListPane : public K_ItemListPane, public K_GalleryGridHost {
public:
    // No owner, nothing pressed, the list pane's Init (page step 5, line step 1).
    void Init(std::int32_t creationFlags) override;
    // Stores the window (the cells that build pictures get it too).
    virtual void SetOwnerWindow(K_GalleryPaneOwner* window);
    // One K_GalleryItem per entry of the index, in order (a null entry gives none); the old
    // cells freed.
    virtual void SetLibrary(K_LibraryFile* library);

    // The rectangle of code 10 from the owner's layout.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // Notes the press's time and phase, selects the row under it and remembers it as pressed.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // A press held on its row for more than 60 ticks opens the list's item menu (its only item
    // "Change Name..." renames the item); then the list's pointer tracking.
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    // Clears the press phase; a pressed item is opened in the preview (the selected one) when
    // there are cells.
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Keys and commands pass on to other panes.
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override;
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    // The list shows no help.
    void ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) override {}

    // Frees the selected cell and selects the one before it; the pane is laid out again.  0
    // without cells, else 1.
    std::int32_t RemoveSelectedItem();
    // "Object %i" with the number of cells, cut to `size`.
    void DefaultItemName(char* buffer, std::size_t size) const;

    std::int32_t CellCount() const { return rows_.RowCount(); }
    std::int32_t SelectedIndex() const { return rows_.SelectedIndex(); }
    std::int32_t PressedItem() const { return pressedItem_; }
    std::int32_t PressPhase() const { return pressPhase_; }

    // ---- what the cells ask of their pane ----
    GalleryGrid Grid() const override;
    std::int32_t IndexOf(const K_ListCell* cell) const override;
    K_Drawable* DrawTarget() override { return this; }

protected:
    // The press time (16 ms ticks) and phase of a press.
    void NotePress(std::int32_t phase);
    // The menu of the selected cell at (h + 5, v); `renameOnly` for the list's own.
    void RunItemMenu(std::int32_t h, std::int32_t v, bool renameOnly);

    K_GalleryPaneOwner* ownerWindow_ = nullptr;
    std::uint32_t pressTime_ = 0;
    std::int32_t pressPhase_ = 0;
    std::int32_t pressedItem_ = -1;
};
