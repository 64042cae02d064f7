// K_GalleryWalkWindow: the walk window of one gallery (the controller of the gallery host's
// window of kind 81).  It makes its parts itself through the host (the library index, the icon
// grid, the chooser, the name line, the tab strip, a blank pane, the rotate strip, and the
// preview from its own factory), lays them out in one column, titles itself "3-D Galleries" or
// "2-D Galleries", reads the selected item from the library file into the host's preview world
// and carries the item commands: copy, cut, paste, clear, duplicate and rename, each written to
// the library file at once.  Win32 (gallery_walk_window_win32.cpp); the portable rules are
// gallery_walk_window_rules.h's, the item commands gallery_item_commands.h's.
#pragma once

#include <cstdint>

#include "gallery/gallery.h"
#include "gallery/gallery_item_commands.h"
#include "gallery/gallery_pane.h"
#include "gallery/gallery_walk_window_rules.h"
#include "walk/window/walk_window.h"

class K_GalleryBlankPane;
class K_GalleryItemPane;
class K_GalleryNamePane;
class K_GalleryPopupPane;
class K_GalleryRotatePalette;
class K_GalleryTabStrip;
class K_LibraryFile;

// The divider position after Init (read by nothing).
inline constexpr std::int32_t kGalleryDividerStart = 135;

class K_GalleryWalkWindow : public K_WalkWindow,
                            public K_Gallery::WalkWindow,
                            public K_GalleryPaneOwner,
                            private GalleryItemSite {
public:
    // The controller (not the walk window's own set-up); the preview from its own factory, then
    // through the host: library index, grid, chooser, name line, tab strip, blank pane, rotate
    // strip.  The window tells the host it is its walk window.  0.
    std::int32_t Init(K_Object* owner) override;
    // The library index's entries and the panes that are in no window; then the controller.
    void Free() override;
    // Every event but 2 binds the panes to this window; 3 puts them into its window, titles it
    // and opens the first item.
    void WindowEvent(std::int32_t event) override;
    // 45 preview, 48 grid, 49 library index, 50 chooser, 51 name line, 52 rotate strip, 53
    // blank pane, 95 tab strip; null for other codes.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // The window of kind 81 (made once through the host), or the host's answer for other codes.
    K_Window* MakeWindow(std::int32_t code) override;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    void Notice(K_Object* sender, std::int32_t kind, std::int32_t code,
                std::int32_t value) override;
    // The walk window's settings, then the preview's viewport.
    void ApplySettings(K_Object* settings, std::int32_t forced) override;
    // "3-D Galleries" or "2-D Galleries", whatever the text.
    void SetTitle(const char* text) override;
    std::int32_t CanPaste(K_Stream* stream) override { return CanPasteIntoGallery(stream); }
    // The Edit menu's selection: the grid always has one of its cells selected.
    std::int32_t HasSelection() override { return HasItems(); }

    // 0 done, -1 refused (an empty grid, a clipboard that holds no item, a library that may not
    // be written); 0 for codes it does not know.
    std::int32_t DoEditCommand(std::uint32_t code, std::int32_t value) override;
    // 1 when the grid shows a cell.
    std::int32_t HasItems() const;
    std::int32_t IsEmpty() const { return HasItems() ? 0 : 1; }
    void SetDividerPosition(std::int32_t position);
    // Whether the host shows a 3-D gallery.
    bool ShowsThreeD() const;

    // ---- K_Gallery::WalkWindow ----
    std::int32_t TransferLibrary(K_Stream* stream) override;
    std::int32_t ItemCount() const override;
    // ---- K_GalleryPaneOwner ----
    K_Camera* PreviewCamera() override;
    K_File* LibraryFileObject() override;
    K_LibraryFile* Library() override { return library_; }
    // Loads item `index` into the preview (nothing when it is the open one) and puts the camera
    // at the selected cell's stored place.
    void OpenLibraryItem(std::int32_t index) override;
    IntRect PaneRect(std::int32_t code) override;
    // The tab strip's place (kind 95) in the column; the walk window's places otherwise.
    void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) override;
    void RedrawNamePane() override;
    bool LibraryReadOnly() override;
    K_Controller* CommandTarget() override { return this; }

    K_GalleryPane* GalleryPane() const { return grid_; }
    K_GalleryItemPane* ItemPane() const { return itemPane_; }
    K_GalleryNamePane* NamePane() const { return namePane_; }
    K_GalleryPopupPane* PopupPane() const { return popup_; }
    K_GalleryRotatePalette* RotatePalette() const { return rotate_; }
    K_Gallery* Host() const;
    K_Window* GalleryWindow() const { return window_; }
    std::int32_t OpenItem() const { return openItem_; }
    K_ModelObject* FeatureHolder() const { return featureHolder_; }
    std::int32_t DividerPosition() const { return divider_; }

private:
    K_Object* RequestPart(std::int32_t code);
    void BindPanes();
    void TakeShownRoot();
    void Redraw(K_Pane* pane);
    void RelayoutGrid();
    // Carries out the actions of a notice or a command (GalleryNoticeAction), in their order.
    void CarryActions(std::uint32_t actions);
    // The gallery's world shown, in the scene's background colour.
    void ShowBackgroundColour();
    // ---- GalleryItemSite ----
    GalleryCellGrid* Cells() override { return grid_; }
    void RefuseEdit() override;
    void ReopenItem(std::int32_t index) override;
    // The preview emptied after the last item went.
    void ResetPreview() override;
    void NoteItemAdded() override;
    void RedrawGridAndNames() override;
    // The chooser and the rotate strip (gallery_popup_pane.h, gallery_rotate_buttons.h).
    K_Object* CreateChooserPart(std::int32_t code);
    void BindChooserParts();
    K_Pane* PopupPaneAsPane() const;
    K_Pane* RotateAsPane() const;

    K_GalleryItemPane* itemPane_ = nullptr;
    K_GalleryPane* grid_ = nullptr;
    K_GalleryPopupPane* popup_ = nullptr;
    K_GalleryNamePane* namePane_ = nullptr;
    K_GalleryBlankPane* blank_ = nullptr;
    K_GalleryTabStrip* tabStrip_ = nullptr;
    K_GalleryRotatePalette* rotate_ = nullptr;
    K_LibraryFile* library_ = nullptr;
    K_ModelObject* featureHolder_ = nullptr;
    K_ModelObject* shownRoot_ = nullptr;
    K_Window* window_ = nullptr;
    std::int32_t divider_ = kGalleryDividerStart;
    std::int32_t openItem_ = -1;
};
