// The gallery walk window's item commands on its library, each written to the library file at
// once: copy to the clipboard, rename, paste from the clipboard and clear; when the library may
// be written; and reading an item into the preview.  The window (gallery_walk_window_win32.cpp)
// is the site they work on: its grid of cells and its preview.  Portable.
#pragma once

#include <cstdint>

#include "gallery/gallery_walk_window_rules.h"

class K_Camera;
class K_File;
class K_Gallery;
class K_LibraryFile;
class K_LibraryItemCell;
class K_Stream;
struct ItemPreview;

// The file kind and prompts under which the window opens its library file.
inline constexpr std::int32_t kGalleryLibraryFileKind = 5;
inline constexpr const char* kGalleryLoadPrompt = "Load Library:";
inline constexpr const char* kGalleryOpenPrompt = "Open Library:";

// Whether the library may not be written: no file, a read-only one, no library, or a library
// that is not whole (not editable).
bool GalleryLibraryReadOnly(const K_File* file, const K_LibraryFile* library);
// The library file opened for reading as kind 5 under `prompt`; null without a file or when it
// does not open.  The caller closes it.
K_File* OpenGalleryLibraryFile(K_File* file, const char* prompt);
// Item `index` read from the library file ("Open Library:") into a fresh preview world of
// `host` (LoadLibraryItem); false, with the preview untouched, when the file does not open.
bool ReadGalleryItem(K_Gallery* host, K_LibraryFile* library, K_File* file, std::int32_t index,
                     ItemPreview* preview);
// The camera put at an item's stored place and angles; left where it is when the item has no
// view of its own (HasStoredView) or there is no camera.
void PlaceCameraAtStoredView(K_Camera* camera, const IconRecord& position,
                             const IconRecord& angles);

// The grid of cells the gallery walk window shows its items in (K_GalleryPane), one cell per
// item of the library, in order.
class GalleryCellGrid {
public:
    virtual std::int32_t CellCount() const = 0;
    // The selected cell's index, -1 without one.
    virtual std::int32_t SelectedIndex() const = 0;
    virtual std::int32_t SelectIndex(std::int32_t index) = 0;
    virtual K_LibraryItemCell* CellAt(std::int32_t index) const = 0;
    // A new cell without an item before the selected one (at 0 without one), now selected; null
    // without memory.
    virtual K_LibraryItemCell* InsertItemCell() = 0;
    // Frees the selected cell and selects the one before it.  0 without cells, else 1.
    virtual std::int32_t RemoveSelectedItem() = 0;
    // The cells made afresh from the library's index.
    virtual void SetLibrary(K_LibraryFile* library) = 0;

protected:
    ~GalleryCellGrid() = default;
};

// What the item commands ask of the window: its grid, its library and its preview.
class GalleryItemSite {
public:
    // The grid; null without one.
    virtual GalleryCellGrid* Cells() = 0;
    virtual K_File* LibraryFileObject() = 0;
    virtual K_LibraryFile* Library() = 0;
    // An edit refused because the library may not be written (the window beeps).
    virtual void RefuseEdit() = 0;
    // Item `index` read into the preview, even when it is the one open.
    virtual void ReopenItem(std::int32_t index) = 0;
    // The preview emptied: the last item went.
    virtual void ResetPreview() = 0;
    // The window told that an item was added.
    virtual void NoteItemAdded() = 0;
    virtual void RedrawGridAndNames() = 0;

protected:
    ~GalleryItemSite() = default;
};

// The four single item commands on a site, with the clipboard stream (may be null).  Each is 0
// done, or -1 refused or failed; RunGalleryEditCommand joins them into cut and duplicate.
class GalleryItemCommands final : public GalleryItemEdits {
public:
    GalleryItemCommands(GalleryItemSite* site, K_Stream* clipboard)
        : site_(site), clipboard_(clipboard) {}

    // The selected item's body into the clipboard from position 0.  -1 without items, without a
    // clipboard, or when the file does not open or the copy fails.
    std::int32_t Copy() override;
    // The selected item written under its cell's name.  -1 without items or a cell, or when the
    // library may not be written (which beeps); else the library's answer.
    std::int32_t Rename() override;
    // The clipboard's item stored in front of the selected one, its cell shown, opened and given
    // its picture.  -1 without a grid, without an item on the clipboard, or when the library may
    // not be written (which beeps) or the write fails: then the new cell goes again and the
    // cells are made afresh.  An item whose objects would take more than one read of it may is
    // not stored: the alert names the bound and the answer is kResultPastReadBound.  The
    // clipboard's position is put back either way.
    std::int32_t Paste() override;
    // The selected item deleted from the library and its cell removed; the selection (the first
    // cell when none is left selected) opened, or the preview emptied after the last item.  -1
    // without items, when the library may not be written (which beeps) or the delete fails.
    std::int32_t Clear() override;

private:
    std::int32_t CellCount() const;
    // Whether there is an item to work on and the library may be written; beeps when not.
    bool MayEditSelection();
    bool MayEdit();
    // The library file opened ("Load Library:") and turned to writing; null when it does not
    // open.
    K_File* OpenForWriting();

    GalleryItemSite* site_;
    K_Stream* clipboard_;
};
